// The About box, the system menu and help.

#include "ui/about_dlg.h"
#include "window_fixture.h"

namespace lv::test {
namespace {

using AboutTest = WindowTest;

// Windows uses the low four bits of a system command itself. With them masked off, 0x0017 and
// 0x001F are both 0x0010, so all three must open the box.
TEST_F(AboutTest, AboutCommandsOpenTheBoxOwnedByTheMainWindow) {
    for (unsigned command : {0x0010u, 0x0017u, 0x001Fu}) {
        SCOPED_TRACE(command);
        // The fake outlives each Run, so without this the second round would also find the first
        // round's dialogs.
        fake.dialogsShown.clear();
        // No template's id, so a handler that never ran fails the owner check below.
        int owner = -1;
        fake.OnModal(IDD_ABOUTBOX, [&](FakeHost& about) {
            owner = about.ownerTemplate;
            about.Click(kIdOk);
            EXPECT_TRUE(about.ended);
        });
        Run([&](FakeHost& w) { EXPECT_TRUE(w.SysCommand(command)); });
        EXPECT_EQ(fake.dialogsShown, (std::vector<int>{IDD_LOCKVANE_DIALOG, IDD_ABOUTBOX}));
        EXPECT_EQ(owner, IDD_LOCKVANE_DIALOG);
    }
}

TEST_F(AboutTest, OtherSystemCommandsGoToTheDefaultHandling) {
    Run([&](FakeHost& w) {
        // Masked to 0xFFF0, none of these is 0x0010. False hands the command on, and the list of
        // dialogs shows that no box opened.
        for (unsigned command : {0x0050u, 0x0000u, 0xF020u /* minimise */}) {
            EXPECT_FALSE(w.SysCommand(command)) << command;
        }
    });
    EXPECT_EQ(fake.dialogsShown, (std::vector<int>{IDD_LOCKVANE_DIALOG}));
}

// Two clicks must give two equal starts, which shows that the first neither ends the box nor uses
// up the button. The handler is registered before Run because the box plays it while it is open.
TEST_F(AboutTest, TheMakerPageStartsExplorerAndTheBoxStaysOpen) {
    fake.OnModal(IDD_ABOUTBOX, [&](FakeHost& about) {
        about.Click(IDC_MAKER_PAGE);
        about.Click(IDC_MAKER_PAGE);
        EXPECT_FALSE(about.ended);
        about.Click(kIdCancel);  // Esc and the close box
        EXPECT_EQ(about.result, kIdCancel);
    });
    Run([&](FakeHost& w) { w.SysCommand(IDM_ABOUTBOX); });
    ASSERT_EQ(fake.started.size(), 2u);
    EXPECT_EQ(fake.started[0].Text(), std::string("explorer ") + kMakerPage);
    EXPECT_EQ(fake.started[1].Text(), fake.started[0].Text());
}

TEST_F(AboutTest, F1InTheMainWindowShowsTheHelpBoxWithTheAboutText) {
    Run([&](FakeHost& w) {
        // Starts at 1, so that the 0 expected below can only come from the handler.
        std::intptr_t result = 1;
        HelpInfo info;
        Message m{msg::kHelp};
        m.help = &info;
        EXPECT_TRUE(w.Send(m, &result));
        EXPECT_EQ(result, 0);
    });
    EXPECT_EQ(fake.boxes, (std::vector<Box>{{kAboutText, "Help", mb::kOk, false}}));
    // The main window answers with its own message box and leaves the help viewer alone.
    EXPECT_TRUE(fake.helpRequests.empty());
}

TEST_F(AboutTest, F1InTheAboutBoxAsksTheViewerForTheProgramsHelpFile) {
    // The folder has a dot too: only the file's extension may change, from sitelist.exe to
    // sitelist.HLP.
    fake.executablePath = "C:\\Tools\\Lock.vane\\sitelist.exe";
    fake.OnModal(IDD_ABOUTBOX, [&](FakeHost& about) {
        about.Help();
        about.Help(/*modifierDown=*/true);  // goes to the system, not to the viewer
        fake.helpFails = true;
        about.Help();
    });
    Run([&](FakeHost& w) { w.SysCommand(IDM_ABOUTBOX); });
    // Of the three calls the first and the last arrive here. The failing one is recorded as well,
    // and it alone adds a box.
    ASSERT_EQ(fake.helpRequests.size(), 2u);
    EXPECT_EQ(fake.helpRequests[0].file, "C:\\Tools\\Lock.vane\\sitelist.HLP");
    EXPECT_EQ(fake.helpRequests[0].context, 0x20064u);
    EXPECT_EQ(
        fake.boxes,
        (std::vector<Box>{{"Failed to launch help.", "sitelist", mb::kIconExclamation, true}}));
    // The failure box belongs to the main window, although the About box asked for help.
    EXPECT_EQ(fake.boxes[0].ownerTemplate, IDD_LOCKVANE_DIALOG);
}

TEST_F(AboutTest, TheAboutTemplateNamesTheDataFile) {
    const DialogTemplate& t = CAboutDlg().Template();
    EXPECT_EQ(t.id, IDD_ABOUTBOX);
    EXPECT_EQ(t.caption, "About Lockvane");
    // Stops the test here if the count differs, as the next line indexes the sixth control.
    ASSERT_EQ(t.controls.size(), 6u);
    EXPECT_EQ(t.controls[5].text, kAboutText);
    EXPECT_NE(std::string(kAboutText).find("sitelist.txt"), std::string::npos);
    EXPECT_EQ(t.Find(IDC_MAKER_PAGE)->text, std::string("Freeware from ") + kMakerName);
}

}  // namespace
}  // namespace lv::test

// The system menu's import and export, as the user meets them: the file dialog, the one box
// before anything changes, and what the list and the files hold after.

#include "common/fill.h"
#include "ui/import_text.h"
#include "ui/merge_counts_text.h"
#include "window_fixture.h"

namespace lv::test {
namespace {

// Runs the import and export commands against a fake host whose file dialog and message boxes are
// scripted: fake.chosenFiles supplies the picks and fake.answers the replies, both set before the
// command runs. The tests then compare the boxes with texts built from the program's own
// templates, and check the rows, the store file or the exported file. A box with no scripted
// answer gets No, so a test that wants a merge or a written file must say Yes.
class ExchangeTest : public WindowTest {
protected:
    // A file the user picks in the dialog, and the path the box names.
    std::string Pick(const std::string& name, std::string_view bytes = {}) {
        const std::string path = dir.File(name).string();
        // Without bytes no file is made, which gives an export a path that is still free.
        if (!bytes.empty()) {
            WriteBytes(path, bytes);
        }
        fake.chosenFiles.push_back({path, 0});
        return path;
    }
    // The mark depends on the time, so expected rows and box texts are built with it rather than
    // written out.
    std::string Mark() const { return ImportMark(std::time(nullptr)); }
};

// Chrome's columns: one the list lacks, one it holds as it is, one with another password.
const std::string kChromeExport =
    "name,url,username,password,note\r\n"
    "b.com,https://b.com/,bu,bp,\r\n"
    "a.com,a.com,au,ap,\r\n"
    "a.com,a.com,au,other,\"two\nlines\"\r\n";

TEST_F(ExchangeTest, ImportAsksOnceWithTheCountsAndYesMergesAsACopyIs) {
    WriteStore(kOld);
    const std::string path = Pick("chrome.csv", kChromeExport);
    fake.answers = {kIdYes};
    Run([&](FakeHost& w) {
        ASSERT_TRUE(w.SysCommand(IDM_IMPORT));
        ASSERT_EQ(fake.fileDialogs.size(), 1u);
        EXPECT_EQ(fake.fileDialogs[0].title, kImportTitle);
        EXPECT_EQ(fake.fileDialogs[0].filters.at(0).patterns, kImportPatterns);
        ASSERT_EQ(fake.boxes.size(), 1u);
        const Box& box = fake.boxes[0];
        EXPECT_EQ(box.type, kOfferBox);
        // Each of the three rows lands in one count: b.com is added, au/ap is there already, and
        // au/other differs and becomes a marked row. The last count is for the note, whose quoted
        // line break does not end its row.
        EXPECT_EQ(box.text,
                  FillPercents(kAskImport, {path, kFromChromium}) + "\n\n" +
                      FillPercent1(kImportAdded, "1 entry") + "\n" +
                      FillPercent1(kImportAlreadyThere, "1 entry") + "\n" +
                      FillPercents(kImportDiffer, {"1 entry", Mark()}) + "\n" +
                      FillPercent1(kImportNotKept, FillPercent1(kNotKeptNotes, "1 entry")) +
                      kImportAnswers);
        EXPECT_EQ(w.rows, (Rows{"a.com", "a.com " + Mark(), "https://b.com/"}));
        ExpectRowsInStep(w);
        w.Click(kIdCancel);
    });
    // The exit saves the merged list as always.
    EXPECT_EQ(StoreBytes(),
              kOld + "a.com " + Mark() + "\r\nau\r\nother\r\nhttps://b.com/\r\nbu\r\nbp\r\n");
}

TEST_F(ExchangeTest, NoAtTheImportBoxOrCancelAtTheDialogChangesNothing) {
    WriteStore(kOld);
    Run([&](FakeHost& w) {
        w.SysCommand(IDM_IMPORT);  // the dialog cancelled: no box
        EXPECT_TRUE(fake.boxes.empty());
        Pick("chrome.csv", kChromeExport);
        w.SysCommand(IDM_IMPORT);  // No, the fake's answer once the script has none
        EXPECT_EQ(fake.boxes.size(), 1u);
        EXPECT_EQ(w.rows, (Rows{"a.com"}));
        EXPECT_TRUE(Dlg(w).Changes().Empty());
        w.Click(kIdCancel);
    });
    EXPECT_EQ(StoreBytes(), kOld);
}

struct RefusedImport {
    const char* name;
    std::string bytes;
    const char* text;
};

class RefusedImportTest : public ExchangeTest,
                          public ::testing::WithParamInterface<RefusedImport> {};

TEST_P(RefusedImportTest, IsNamedInItsBoxAndChangesNothing) {
    WriteStore(kOld);
    const std::string path = Pick("file.csv", GetParam().bytes);
    Run([&](FakeHost& w) {
        w.SysCommand(IDM_IMPORT);
        EXPECT_EQ(fake.boxes, (std::vector<Box>{Attention(FillPercent1(GetParam().text, path))}));
        EXPECT_EQ(w.rows, (Rows{"a.com"}));
    });
}

// The length 6 keeps the bytes after the \x00, which would otherwise end the string. In
// "UnfinishedQuote" the quote before au is still open at the end of the file.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedImportTest,
    ::testing::Values(
        RefusedImport{"UnknownColumns", "title,colour\r\nx,red\r\n", kImportNoColumns},
        RefusedImport{"UnfinishedQuote", "url,username,password\r\na.com,\"au,ap\r\n",
                      kImportUnfinishedQuote},
        RefusedImport{"NotText", std::string("\xff\xfe\x00\x01\x80\x81", 6), kImportNotText},
        // What the list itself holds is no export.
        RefusedImport{"StoreFile", kOld, kImportNoColumns}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, AFileWithNothingNewSaysSoInAnOkBox) {
    WriteStore(kOld);
    const std::string path =
        Pick("chrome.csv", "name,url,username,password\r\na.com,a.com,au,ap\r\n");
    Run([&](FakeHost& w) {
        w.SysCommand(IDM_IMPORT);
        ASSERT_EQ(fake.boxes.size(), 1u);
        // There is nothing to decide, so the box offers OK alone and no answer is scripted.
        EXPECT_EQ(fake.boxes[0].type, mb::kOk);
        EXPECT_EQ(fake.boxes[0].text, FillPercents(kImportNothingNew, {path, kFromChromium}) +
                                          "\n\n" + FillPercent1(kImportAlreadyThere, "1 entry"));
        EXPECT_TRUE(Dlg(w).Changes().Empty());
    });
}

TEST_F(ExchangeTest, RowsTheListCannotKeepAreCountedAndNamedNotCut) {
    WriteStore(kOld);
    Pick("chrome.csv",
         "name,url,username,password\r\n"
         "c.com,c.com,cu,\"c\np\"\r\n"
         "d.com,d.com,du,dp\r\n");
    fake.answers = {kIdYes};
    Run([&](FakeHost& w) {
        w.SysCommand(IDM_IMPORT);
        ASSERT_EQ(fake.boxes.size(), 1u);
        // The store gives each value a line of its own, so a password with a line feed cannot be
        // kept. c.com is left out whole and named in the box, while d.com still goes in.
        const std::string skipped =
            FillPercents(kImportSkipped, {"1 entry", FillPercent1(kSkippedLineBreak, "1 entry") +
                                                         FillPercent1(kSkippedSuch, "\"c.com\"")});
        EXPECT_NE(fake.boxes[0].text.find(skipped), std::string::npos) << fake.boxes[0].text;
        EXPECT_EQ(w.rows, (Rows{"a.com", "d.com"}));
    });
}

TEST_F(ExchangeTest, ExportAsksAboutThePlainTextWritesPrivatelyAndCounts) {
    // The blank third line is b.com's empty password, the one entry that kExportNoPassword counts
    // below.
    WriteStore(kOld + "b.com\r\nbu\r\n\r\n");
    const std::string path = Pick("out.csv");
    fake.answers = {kIdYes};
    Run([&](FakeHost& w) {
        ASSERT_TRUE(w.SysCommand(IDM_EXPORT));
        ASSERT_EQ(fake.fileDialogs.size(), 1u);
        EXPECT_EQ(fake.fileDialogs[0].title, kExportTitle);
        EXPECT_EQ(fake.fileDialogs[0].fileName, kExportFileName);
        EXPECT_EQ(
            fake.boxes,
            (std::vector<Box>{{FillPercent1(kAskExportPlain, path), kAttention, kOfferBox, false},
                              Attention(FillPercents(kExportDone, {"2 entries", path}) + "\n" +
                                        FillPercent1(kExportNoPassword, "1 entry"))}));
    });
    EXPECT_EQ(ReadBytes(path),
              "name,url,username,password,note\r\n"
              "a.com,https://a.com,au,ap,\r\n"
              "b.com,https://b.com,bu,,\r\n");
#ifndef _WIN32  // Windows keeps an access list instead: the store's export tests read it
    // The mask drops the set-id and sticky bits. What is left must be exactly read and write for
    // the owner, as the file holds plain passwords.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
}

TEST_F(ExchangeTest, ExportNeverReplacesAFileUnasked) {
    WriteStore(kOld);
    const std::string path = Pick("out.csv", "keep me");
    Run([&](FakeHost& w) {
        w.SysCommand(IDM_EXPORT);  // No, the answer Enter and Esc give
        EXPECT_EQ(fake.boxes, (std::vector<Box>{{FillPercent1(kAskExportReplace, path), kAttention,
                                                 kReplaceBox, false}}));
        EXPECT_EQ(ReadBytes(path), "keep me");
        fake.chosenFiles.push_back({path, 0});
        // The replace question comes before the plain-text one, which is why No above left a
        // single box. Going through with the export therefore takes two answers.
        fake.answers = {kIdYes, kIdYes};
        w.SysCommand(IDM_EXPORT);
        EXPECT_NE(ReadBytes(path), "keep me");
    });
}

TEST_F(ExchangeTest, TheXmlFilterExportsKeePassXml) {
    WriteStore(kOld);
    const std::string path = dir.File("out.xml").string();
    // Index 1 picks the XML filter, where Pick would give 0.
    fake.chosenFiles.push_back({path, 1});
    fake.answers = {kIdYes};
    Run([&](FakeHost& w) { w.SysCommand(IDM_EXPORT); });
    EXPECT_NE(ReadBytes(path).find("<KeePassFile>"), std::string::npos);
}

}  // namespace
}  // namespace lv::test

// Closing the window: the save, and what protects the file from it.

#include "store/file_error.h"
#include "store/os_file.h"
#include "store/os_seam.h"
#include "window_fixture.h"

namespace lv::test {
namespace {

constexpr char kOld[] = "a.com\r\nau\r\nap\r\n";
constexpr char kWithAdded[] = "a.com\r\nau\r\nap\r\nb.com\r\nbu\r\nbp\r\n";

class ExitTest : public WindowTest {
protected:
    static void AddB(FakeHost& w) {
        Fill(w, "b.com", "bu", "bp");
        w.Click(kIdOk);
    }
    std::string WithPath(std::string text) const {
        return text.replace(text.find("%1"), 2, StoreFile::Path());
    }
    // Holds the store file the way another copy of the program does while it reads.
    os::File Hold() const {
        std::error_code ec;
        os::File held = os::OpenForReading(StoreFile::Path(), ec);
        EXPECT_FALSE(ec) << ec.message();
        return held;
    }
};

TEST_F(ExitTest, CancelSavesTheListAndEndsTheDialog) {
    WriteStore(kOld);
    Run([&](FakeHost& w) {
        AddB(w);
        w.Type(IDC_URL, "typed.but.not.added");
        EXPECT_TRUE(w.Click(kIdCancel));  // the Exit button, Esc and closing all send it
        EXPECT_TRUE(w.ended);
        EXPECT_EQ(w.result, kIdCancel);
    });
    EXPECT_EQ(StoreBytes(), kWithAdded);
    EXPECT_TRUE(fake.boxes.empty());
}

TEST_F(ExitTest, TheCloseBoxGoesToTheDefaultHandlingWhichSendsCancel) {
    Run([&](FakeHost& w) {
        EXPECT_FALSE(w.SysCommand(kScClose));
        EXPECT_FALSE(w.ended);
    });
}

TEST_F(ExitTest, ASaveThatFailsKeepsTheWindowOpenAndALaterExitRetries) {
    WriteStore(kOld);
    Run([&](FakeHost& w) {
        AddB(w);
        {
            os::File held = Hold();
            w.Click(kIdCancel);
            EXPECT_FALSE(w.ended);
            const std::string expected =
                FileError(FileError::Cause::sharingViolation, StoreFile::Path()).what();
            EXPECT_EQ(fake.boxes, (std::vector<Box>{{expected, "sitelist", mb::kIconStop, true}}));
        }
        EXPECT_EQ(StoreBytes(), kOld);
        w.Click(kIdCancel);
        EXPECT_TRUE(w.ended);
    });
    EXPECT_EQ(StoreBytes(), kWithAdded);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename(), kStoreFileName);  // no temporary file left
    }
}

struct AskCase {
    const char* name;
    int answer;
    bool saved;
};

class AskTest : public ExitTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(AskTest, AFileChangedOnDiskIsOverwrittenOnlyWhenTheUserSaysYes) {
    const AskCase& c = GetParam();
    const std::string other = "written.by.another.copy\r\nu\r\np\r\n";
    WriteStore(kOld);
    fake.answers = {c.answer};
    Run([&](FakeHost& w) {
        AddB(w);
        WriteStore(other);
        w.Click(kIdCancel);
        EXPECT_EQ(w.ended, c.saved);
        EXPECT_EQ(
            fake.boxes,
            (std::vector<Box>{{WithPath(kAskOverwriteChanged), kAttention, mb::kYesNo, false}}));
    });
    EXPECT_EQ(StoreBytes(), c.saved ? std::string(kWithAdded) : other);
}

TEST_P(AskTest, RecordsPastTheEndOfTheListAreDroppedOnlyWhenTheUserSaysYes) {
    const AskCase& c = GetParam();
    const std::string file = std::string(kOld) + "\r\nhidden\r\nhu\r\nhp\r\n";
    WriteStore(file);
    fake.answers = {c.answer};
    Run([&](FakeHost& w) {
        w.Click(kIdCancel);
        EXPECT_EQ(w.ended, c.saved);
        EXPECT_EQ(fake.boxes,
                  (std::vector<Box>{{WithPath(kAskDropUnread), kAttention, mb::kYesNo, false}}));
    });
    EXPECT_EQ(StoreBytes(), c.saved ? std::string(kOld) : file);
}

TEST_P(AskTest, TextThatTheSaveWouldCutIsDroppedOnlyWhenTheUserSaysYes) {
    const AskCase& c = GetParam();
    const std::string file("a.com\r\nau\r\nap\0after the NUL\r\n", 30);
    WriteStore(file);
    fake.answers = {c.answer};
    Run([&](FakeHost& w) {
        w.Click(kIdCancel);
        EXPECT_EQ(w.ended, c.saved);
        EXPECT_EQ(fake.boxes,
                  (std::vector<Box>{{WithPath(kAskCutText), kAttention, mb::kYesNo, false}}));
    });
    EXPECT_EQ(StoreBytes(), c.saved ? std::string(kOld) : file);
}

TEST_P(AskTest, AFileWithAnotherNameIsPartedFromItOnlyWhenTheUserSaysYes) {
    const AskCase& c = GetParam();
    WriteStore(kOld);
    std::error_code ec;
    std::filesystem::create_hard_link(dir.File(kStoreFileName), dir.File("copy.txt"), ec);
    if (ec) {
        GTEST_SKIP() << "no hard links here: " << ec.message();
    }
    fake.answers = {c.answer};
    Run([&](FakeHost& w) {
        AddB(w);
        w.Click(kIdCancel);
        EXPECT_EQ(w.ended, c.saved);
        EXPECT_EQ(fake.boxes,
                  (std::vector<Box>{{WithPath(kAskPartNames), kAttention, mb::kYesNo, false}}));
    });
    EXPECT_EQ(StoreBytes(), c.saved ? kWithAdded : kOld);
    EXPECT_EQ(ReadBytes(dir.File("copy.txt")), kOld);
}

// Another copy saves after the exit's questions and before the replace: the exit asks again.
TEST_P(AskTest, AFileReplacedDuringTheSaveIsOverwrittenOnlyWhenTheUserSaysYes) {
    const AskCase& c = GetParam();
    const std::string other = "written.by.another.copy\r\nu\r\np\r\n";
    WriteStore(kOld);
    fake.answers = {c.answer};
    Run([&](FakeHost& w) {
        AddB(w);
        os::seam::Reset();
        os::seam::BeforeCall(os::seam::Call::open, 1, [&] {
            WriteBytes(dir.File("other.txt"), other);
            std::filesystem::rename(dir.File("other.txt"), dir.File(kStoreFileName));
        });
        w.Click(kIdCancel);
        os::seam::Reset();
        EXPECT_EQ(w.ended, c.saved);
        EXPECT_EQ(
            fake.boxes,
            (std::vector<Box>{{WithPath(kAskOverwriteChanged), kAttention, mb::kYesNo, false}}));
    });
    EXPECT_EQ(StoreBytes(), c.saved ? std::string(kWithAdded) : other);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename(), kStoreFileName);
    }
}

TEST_P(AskTest, ASecondFailedSaveOffersToCloseWithoutSaving) {
    const AskCase& c = GetParam();
    WriteStore(kOld);
    fake.answers = {c.answer};
    Run([&](FakeHost& w) {
        AddB(w);
        os::File held = Hold();  // a save that cannot get through
        const std::string failed =
            FileError(FileError::Cause::sharingViolation, StoreFile::Path()).what();
        const Box failure{failed, "sitelist", mb::kIconStop, true};
        w.Click(kIdCancel);
        EXPECT_FALSE(w.ended);
        EXPECT_EQ(fake.boxes, std::vector<Box>{failure});
        w.Click(kIdCancel);
        EXPECT_EQ(w.ended, c.saved);  // here: closed without saving
        EXPECT_EQ(fake.boxes,
                  (std::vector<Box>{
                      failure, failure, {kAskCloseUnsaved, kAttention, mb::kYesNo, false}}));
        if (!c.saved) {
            held = os::File();  // the next exit gets through
            w.Click(kIdCancel);
            EXPECT_TRUE(w.ended);
        }
    });
    EXPECT_EQ(StoreBytes(), c.saved ? std::string(kOld) : std::string(kWithAdded));
}

INSTANTIATE_TEST_SUITE_P(Answers, AskTest,
                         ::testing::Values(AskCase{"Yes", kIdYes, true},
                                           AskCase{"No", kIdNo, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExitTest, AFailedLoadIsReportedAndTheExitNeverOverwritesTheFile) {
    WriteStore(kOld);
    {
        os::File held = Hold();
        Run([&](FakeHost& w) {
            const std::string unknown =
                FileError(FileError::Cause::generic, StoreFile::Path()).what();
            EXPECT_EQ(fake.boxes, (std::vector<Box>{{unknown, "sitelist", mb::kIconStop, true}}));
            EXPECT_TRUE(w.rows.empty());
            AddB(w);
            fake.boxes.clear();
            w.Click(kIdCancel);
            EXPECT_TRUE(w.ended);  // and closes
            EXPECT_EQ(fake.boxes, (std::vector<Box>{Attention(WithPath(kLoadFailedAtExit))}));
        });
    }
    EXPECT_EQ(StoreBytes(), kOld);
}

#ifndef _WIN32
TEST_F(ExitTest, ADanglingLinkIsAFailedLoadAndNoFileAppears) {
    std::filesystem::create_symlink("NotMounted/sitelist.txt", dir.File(kStoreFileName));
    Run([&](FakeHost& w) {
        const std::string unknown = FileError(FileError::Cause::generic, StoreFile::Path()).what();
        EXPECT_EQ(fake.boxes, (std::vector<Box>{{unknown, "sitelist", mb::kIconStop, true}}));
        AddB(w);
        fake.boxes.clear();
        w.Click(kIdCancel);
        EXPECT_TRUE(w.ended);
        EXPECT_EQ(fake.boxes, (std::vector<Box>{Attention(WithPath(kLoadFailedAtExit))}));
    });
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File(kStoreFileName)));
    EXPECT_FALSE(std::filesystem::exists(dir.File("NotMounted")));
}
#endif

}  // namespace
}  // namespace lv::test

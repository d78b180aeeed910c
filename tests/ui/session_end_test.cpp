// A logout, a shutdown or a restart for updates with the window open: the list is saved when
// the save needs no question, and otherwise the file keeps what it held; no box either way.

#include <filesystem>
#include <optional>

#include "os/file.h"
#include "window_fixture.h"

namespace lv::test {
namespace {

constexpr char kOther[] = "written.by.another.copy\r\nu\r\np\r\n";

using SessionEndTest = WindowTest;

TEST_F(SessionEndTest, SavesTheListAsksNothingAndEndsTheWindowForGood) {
    WriteStore(kOld);
    Run([&](FakeHost& w) {
        AddB(w);
        w.Type(IDC_URL, "typed.but.not.added");
        EXPECT_EQ(w.EndSession(), 1) << "the session may end";
        EXPECT_TRUE(w.ended);
        EXPECT_EQ(w.result, kIdCancel);
        EXPECT_EQ(StoreBytes(), kWithAdded);

        // A close that still reaches the window neither saves again nor asks.
        WriteStore(kOther);
        w.Click(kIdCancel);
        w.EndSession();
    });
    EXPECT_EQ(StoreBytes(), kOther);
    EXPECT_TRUE(fake.boxes.empty());
}

TEST_F(SessionEndTest, AnEndCalledOffLeavesTheWindowAsItWas) {
    WriteStore(kOld);
    Run([&](FakeHost& w) {
        AddB(w);
        EXPECT_EQ(w.EndSession(false), 1);
        EXPECT_FALSE(w.ended);
        EXPECT_EQ(StoreBytes(), kOld);
        w.Click(kIdCancel);  // and the exit saves as ever
        EXPECT_TRUE(w.ended);
    });
    EXPECT_EQ(StoreBytes(), kWithAdded);
    EXPECT_TRUE(fake.boxes.empty());
}

// Each state of the file in which the exit would ask first, or would not save at all.
struct Pending {
    const char* name;
    std::string file;
    enum class Then { nothing, hardLink, changedOnDisk, loadFailed } then;
};

void PrintTo(const Pending& p, std::ostream* os) { *os << p.name; }

class PendingQuestionTest : public SessionEndTest, public ::testing::WithParamInterface<Pending> {};

TEST_P(PendingQuestionTest, LeavesTheFileByteForByteAndShowsNoBox) {
    const Pending& p = GetParam();
    using Then = Pending::Then;
    WriteStore(p.file);
    if (p.then == Then::hardLink) {
        if (const std::error_code ec = LinkCopy()) {
            GTEST_SKIP() << "no hard links here: " << ec.message();
        }
    }
    std::optional<os::File> held;  // only while the window loads
    if (p.then == Then::loadFailed) {
        held = Hold();
    }
    std::string expected = p.file;
    Run([&](FakeHost& w) {
        held.reset();
        fake.boxes.clear();  // a failed load has said so already
        AddB(w);
        if (p.then == Then::changedOnDisk) {
            WriteStore(kOther);
            expected = kOther;
        }
        EXPECT_EQ(w.EndSession(), 1);
        EXPECT_TRUE(w.ended);
    });
    EXPECT_EQ(StoreBytes(), expected);
    EXPECT_EQ(fake.boxes, std::vector<Box>{});
}

INSTANTIATE_TEST_SUITE_P(
    States, PendingQuestionTest,
    ::testing::Values(
        Pending{"RecordsAfterAnEmptyLine", std::string(kOld) + "\r\nhidden\r\nhu\r\nhp\r\n",
                Pending::Then::nothing},
        Pending{"ANulInALine", std::string("a.com\r\nau\r\nap\0after the NUL\r\n", 30),
                Pending::Then::nothing},
        Pending{"TwoAccountsUnderOneAddress", std::string(kOld) + "a.com\r\nau2\r\nap2\r\n",
                Pending::Then::nothing},
        Pending{"AnotherName", kOld, Pending::Then::hardLink},
        Pending{"ChangedOnDisk", kOld, Pending::Then::changedOnDisk},
        Pending{"AFailedLoad", kOld, Pending::Then::loadFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionEndTest, AFailedSaveShowsNothingAndLeavesTheOldFileWhole) {
    WriteStore(kOld);
    Run([&](FakeHost& w) {
        AddB(w);
        os::File held = Hold();  // a save that cannot get through
        w.EndSession();
        EXPECT_TRUE(w.ended);
    });
    EXPECT_EQ(StoreBytes(), kOld);
    EXPECT_EQ(fake.boxes, std::vector<Box>{});
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename(), kStoreFileName);  // no temporary file left
    }
}

// The exit asks whether to overwrite another copy's file; the session ends before the answer.
TEST_F(SessionEndTest, AnAnswerGivenAfterTheEndIsNotActedOn) {
    WriteStore(kOld);
    fake.answers = {kIdYes};
    Run([&](FakeHost& w) {
        AddB(w);
        WriteStore(kOther);
        fake.whileBoxUp = [&] { w.EndSession(); };
        w.Click(kIdCancel);
        EXPECT_TRUE(w.ended);
        EXPECT_EQ(fake.boxes.size(), 1U) << "the one question that was up";
    });
    EXPECT_EQ(StoreBytes(), kOther);
}

}  // namespace
}  // namespace lv::test

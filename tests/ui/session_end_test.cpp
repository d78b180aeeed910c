// A logout, a shutdown or a restart for updates with the window open: the list is saved when
// the save needs no question; otherwise the window's list goes into a recovery copy, which the
// next start offers. No box either way. A session manager's checkpoint does the same, and the
// window goes on.

#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "os/file.h"
#include "os/state_folder.h"
#include "platform/app.h"
#include "support/scoped_env.h"
#include "window_fixture.h"

#ifndef _WIN32
#include <sys/stat.h>

#include "support/mounts.h"
#endif

namespace lv::test {
namespace {
namespace fs = std::filesystem;

constexpr char kOther[] = "written.by.another.copy\r\nu\r\np\r\n";
const std::string kRecovery = std::string(kStoreFileName) + ".~lv-recovery";

class SessionEndTest : public WindowTest {
protected:
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_state, ignored);
    }
    std::set<std::string> Names() const { return NamesIn(dir.path()); }
    std::set<std::string> StateNames() const {
        std::error_code ec;
        return fs::exists(StateFolder(), ec) ? NamesIn(StateFolder()) : std::set<std::string>{};
    }
    static fs::path StateFolder() { return fs::path(os::StateFolder()); }
    std::string Recovery(const std::string& name = kRecovery) const {
        return ReadBytes(dir.File(name));
    }
    // The next start's question about the recovery copy at path.
    static Box Offer(const std::string& path) {
        return {AfxFormatString1(kAskMergeRecovery, path) + kCopyMergeRule + kOfferAnswers,
                kAttention, kOfferBox, false};
    }

private:
    // The user's state folder, this test's own: other tests run beside it.
    const std::string m_state = dir.path().string() + "-state";
#ifdef _WIN32
    ScopedEnv m_stateHome{"LOCALAPPDATA", m_state};
#else
    ScopedEnv m_stateHome{"XDG_STATE_HOME", m_state};
#endif
};

TEST_F(SessionEndTest, SavesTheListAsksNothingAndEndsTheWindowForGood) {
    WriteStore(kOld);
    Run([&](FakeHost& w) {
        AddB(w);
        w.Type(IDC_URL, "typed.but.not.added");
        EXPECT_EQ(w.EndSession(), 1) << "the session may end";
        EXPECT_TRUE(w.ended);
        EXPECT_EQ(w.result, kIdCancel);
        EXPECT_EQ(StoreBytes(), kWithAdded);
        // The system's shutdown screen said why it waited, and waits no more.
        EXPECT_EQ(w.shutdownReasons, std::vector<std::string>{kSavingAtSessionEnd});
        EXPECT_EQ(w.shutdownBlockedFor, "");

        // A close that still reaches the window neither saves again nor asks.
        WriteStore(kOther);
        w.Click(kIdCancel);
        w.EndSession();
    });
    EXPECT_EQ(StoreBytes(), kOther);
    EXPECT_TRUE(fake.boxes.empty());
    EXPECT_EQ(Names(), std::set<std::string>{kStoreFileName});  // no copy of a saved list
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
    std::string kept;  // the window's list, as the recovery copy holds it
};

void PrintTo(const Pending& p, std::ostream* os) { *os << p.name; }

class PendingQuestionTest : public SessionEndTest, public ::testing::WithParamInterface<Pending> {};

TEST_P(PendingQuestionTest, LeavesTheFileAndKeepsTheWindowsListInACopyWithNoBox) {
    const Pending& p = GetParam();
    using Then = Pending::Then;
    WriteStore(p.file);
    std::set<std::string> names{kStoreFileName, kRecovery};
    if (p.then == Then::hardLink) {
        if (const std::error_code ec = LinkCopy()) {
            GTEST_SKIP() << "no hard links here: " << ec.message();
        }
        names.insert("copy.txt");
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
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(Recovery(), p.kept);
}

INSTANTIATE_TEST_SUITE_P(
    States, PendingQuestionTest,
    ::testing::Values(
        Pending{"RecordsAfterAnEmptyLine", std::string(kOld) + "\r\nhidden\r\nhu\r\nhp\r\n",
                Pending::Then::nothing, kWithAdded},
        Pending{"ANulInALine", std::string("a.com\r\nau\r\nap\0after the NUL\r\n", 30),
                Pending::Then::nothing, kWithAdded},
        Pending{"TwoAccountsUnderOneAddress", std::string(kOld) + "a.com\r\nau2\r\nap2\r\n",
                Pending::Then::nothing,
                "a.com\r\nau2\r\nap2\r\na.com\r\nau2\r\nap2\r\nb.com\r\nbu\r\nbp\r\n"},
        Pending{"AnotherName", kOld, Pending::Then::hardLink, kWithAdded},
        Pending{"ChangedOnDisk", kOld, Pending::Then::changedOnDisk, kWithAdded},
        Pending{"AFailedLoad", kOld, Pending::Then::loadFailed, "b.com\r\nbu\r\nbp\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing of the window's is lost where it changed nothing: no copy then.
TEST_F(SessionEndTest, AWindowThatChangedNothingLeavesNoCopy) {
    WriteStore(kOld);
    Run([&](FakeHost& w) {
        WriteStore(kOther);
        w.EndSession();
    });
    EXPECT_EQ(StoreBytes(), kOther);
    EXPECT_EQ(Names(), std::set<std::string>{kStoreFileName});
}

// A logout with a question pending, then the next start: it offers the copy, and Yes brings the
// entry back.
TEST_F(SessionEndTest, TheNextStartOffersTheCopyAndYesBringsTheEntryBack) {
    WriteStore(kOld);
    Run([&](FakeHost& w) {
        AddB(w);
        WriteStore(kOther);
        w.EndSession();
    });
    fake.answers = {kIdYes};
    Run([&](FakeHost& w) {
        EXPECT_EQ(fake.boxes, std::vector<Box>{Offer(os::FullPath(kRecovery))});
        EXPECT_EQ(w.rows, (Rows{"a.com", "b.com", "written.by.another.copy"}));
        w.Click(kIdCancel);
        EXPECT_TRUE(w.ended);
    });
    EXPECT_EQ(fake.boxes.size(), 1u);  // the exit asks nothing
    EXPECT_EQ(StoreBytes(), kWithAdded + kOther);
    EXPECT_EQ(Names(), std::set<std::string>{kStoreFileName});  // the copy went with the save
}

// A copy not yet merged is never written over: each end that cannot save adds one.
TEST_F(SessionEndTest, ASecondEndUnsavedKeepsTheFirstCopy) {
    WriteStore(kOld);
    for (const char* url : {"b.com", "c.com"}) {
        fake.answers = {kIdNo};  // the first copy waits
        Run([&](FakeHost& w) {
            Fill(w, url, "u", "p");
            w.Click(kIdOk);
            WriteStore(kOther);
            w.EndSession();
        });
        WriteStore(kOld);
    }
    EXPECT_EQ(Names(), (std::set<std::string>{kStoreFileName, kRecovery, kRecovery + "-2"}));
    EXPECT_EQ(Recovery(), kOld + "b.com\r\nu\r\np\r\n");
    EXPECT_EQ(Recovery(kRecovery + "-2"), kOld + "c.com\r\nu\r\np\r\n");
}

TEST_F(SessionEndTest, AFailedSaveKeepsTheWindowsListInACopyAndTheOldFileWhole) {
    WriteStore(kOld);
    Run([&](FakeHost& w) {
        AddB(w);
        os::File held = Hold();  // a save that cannot get through
        w.EndSession();
        EXPECT_TRUE(w.ended);
    });
    EXPECT_EQ(StoreBytes(), kOld);
    EXPECT_EQ(fake.boxes, std::vector<Box>{});
    // The copy and the list alone: no temporary file left.
    EXPECT_EQ(Names(), (std::set<std::string>{kStoreFileName, kRecovery}));
    EXPECT_EQ(Recovery(), kWithAdded);
}

// The session ends while a box of the exit is up: its answer, given after, is not acted on.
TEST_F(SessionEndTest, AnAnswerGivenAfterTheEndIsNotActedOn) {
    const struct {
        const char* box;
        std::function<void()> before;  // what makes the exit ask
    } cases[] = {
        {"the merge with another copy's save", [&] { WriteStore(kOther); }},
        {"whether to part the file's names", [&] { LinkCopy(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        std::error_code ignored;
        fs::remove(dir.File("copy.txt"), ignored);
        fs::remove(dir.File(kRecovery), ignored);
        WriteStore(kOld);
        fake.boxes.clear();
        fake.answers = {kIdYes};
        std::string before;
        Run([&](FakeHost& w) {
            AddB(w);
            c.before();
            before = StoreBytes();
            fake.whileBoxUp = [&] { w.EndSession(); };
            w.Click(kIdCancel);
            EXPECT_TRUE(w.ended);
            EXPECT_EQ(fake.boxes.size(), 1U) << "the one box that was up";
        });
        EXPECT_EQ(StoreBytes(), before);
        EXPECT_EQ(Recovery(), kWithAdded);
    }
}

// A session manager's checkpoint: the list is saved and the window goes on, its later changes
// saved at the exit as ever.
TEST_F(SessionEndTest, ACheckpointSavesAndTheWindowGoesOn) {
    WriteStore(kOld);
    Run([&](FakeHost& w) {
        AddB(w);
        w.SaveSession();
        EXPECT_FALSE(w.ended);
        EXPECT_EQ(StoreBytes(), kWithAdded);
        Fill(w, "c.com", "cu", "cp");
        w.Click(kIdOk);
        w.Click(kIdCancel);
        EXPECT_TRUE(w.ended);
    });
    EXPECT_TRUE(fake.boxes.empty()) << "the file is the window's own since the checkpoint";
    EXPECT_EQ(StoreBytes(), kWithAdded + "c.com\r\ncu\r\ncp\r\n");
}

// A checkpoint with a question pending keeps a copy, and the window goes on; its exit decides,
// and the copy goes with that decision: the file holds its entries, or the user let them go.
TEST_F(SessionEndTest, ACheckpointsCopyGoesWithTheExitsAnswer) {
    for (const int answer : {kIdYes, kIdNo}) {
        SCOPED_TRACE(answer == kIdYes ? "Yes" : "No");
        WriteStore(kOld);
        if (const std::error_code ec = LinkCopy()) {
            GTEST_SKIP() << "no hard links here: " << ec.message();
        }
        fake.boxes.clear();
        Run([&](FakeHost& w) {
            AddB(w);
            w.SaveSession();
            EXPECT_FALSE(w.ended);
            EXPECT_EQ(StoreBytes(), kOld);
            EXPECT_EQ(Recovery(), kWithAdded);
            EXPECT_TRUE(fake.boxes.empty());
            // A second checkpoint leaves one copy, the newer.
            Fill(w, "c.com", "cu", "cp");
            w.Click(kIdOk);
            w.SaveSession();
            EXPECT_EQ(Names(),
                      (std::set<std::string>{kStoreFileName, "copy.txt", kRecovery + "-2"}));
            fake.answers = {answer};
            w.Click(kIdCancel);
            EXPECT_TRUE(w.ended);
        });
        EXPECT_EQ(fake.boxes.size(), 1U) << "the question about the file's other name";
        EXPECT_EQ(Names(), (std::set<std::string>{kStoreFileName, "copy.txt"}));
        EXPECT_EQ(StoreBytes(), answer == kIdYes ? kWithAdded + "c.com\r\ncu\r\ncp\r\n" : kOld);
        fs::remove(dir.File("copy.txt"));
    }
}

#ifndef _WIN32
// A stick whose write switch is set, or any folder that takes no new file: the copy waits in
// the user's own state folder, as private as can be, and the next start finds it there.
TEST_F(SessionEndTest, WhereTheFolderTakesNoFileTheCopyIsInTheStateFolder) {
    WriteStore(kOld);
    {
        Mounts mounts;
        std::string why;
        Run([&](FakeHost& w) {
            AddB(w);
            if (!mounts.Bind(dir.path(), dir.path(), true, why)) {
                return;
            }
            w.EndSession();
        });
        if (!why.empty()) {
            GTEST_SKIP() << why;
        }
        EXPECT_EQ(Names(), std::set<std::string>{kStoreFileName});
    }
    const std::set<std::string> kept = StateNames();
    ASSERT_EQ(kept.size(), 1u);
    const std::string name = *kept.begin();
    EXPECT_EQ(name.rfind(std::string(kStoreFileName) + ".", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 9), ".recovery") << name;
    const fs::path copy = StateFolder() / name;
    EXPECT_EQ(ReadBytes(copy), kWithAdded);
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    fake.answers = {kIdYes};
    fake.boxes.clear();
    Run([&](FakeHost& w) {
        EXPECT_EQ(fake.boxes, std::vector<Box>{Offer(copy.string())});
        w.Click(kIdCancel);
    });
    EXPECT_EQ(StoreBytes(), kWithAdded);
    EXPECT_TRUE(StateNames().empty());
}

// The copy beside the list is as private as the list, whatever the folder's defaults.
TEST_F(SessionEndTest, TheCopyBesideIsNoMoreOpenThanTheList) {
    WriteStore(kOld);
    ASSERT_EQ(::chmod(dir.File(kStoreFileName).c_str(), 0640), 0);
    Run([&](FakeHost& w) {
        AddB(w);
        WriteStore(kOther);
        w.EndSession();
    });
    struct stat st {};
    ASSERT_EQ(::stat(dir.File(kRecovery).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
#endif

}  // namespace
}  // namespace lv::test

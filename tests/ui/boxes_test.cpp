// Every question box that the start and the exit show, in one table: its caption and buttons,
// which answer Enter gives, and what each answer does to the file and the window. Yes does what
// the question offers, No closes without saving, Cancel goes back; where no save can be made, OK
// closes and Cancel goes back; Enter never gives an answer that loses anything.

#include <functional>
#include <string>
#include <vector>

#include "window_fixture.h"

namespace lv::test {
namespace {

// A list saved as UTF-16: no list this program reads.
const std::string kUtf16(
    "\xFF\xFE"
    "a\0\r\0\n\0",
    8);
constexpr char kSyncthingCopy[] = "sitelist.sync-conflict-20261217-083502-HD2C4H3.txt";

// The answer that Enter gives: the default button of the box's type.
int EnterAnswer(unsigned type) {
    static constexpr int kYesNoCancel[] = {kIdYes, kIdNo, kIdCancel};
    static constexpr int kOkCancel[] = {kIdOk, kIdCancel};
    const unsigned nth = (type & mb::kDefButtonMask) / mb::kDefButton2;
    switch (type & mb::kButtonsMask) {
        case mb::kYesNoCancel:
        case mb::kYesNo:
            return kYesNoCancel[nth];
        case mb::kOkCancel:
            return kOkCancel[nth];
        default:
            return kIdOk;
    }
}

// What an answer does: the window closes or stays; the file is written or left.
struct Effect {
    bool closes;
    bool writes;
};

// What the window does before its exit.
enum class Play {
    add,                     // adds b.com
    addThenOtherSaves,       // adds b.com; another copy saves a list meanwhile
    addThenOtherUnreadable,  // adds b.com; another program saves a file that reads as no list
    nothing,
};

struct BoxCase {
    const char* name;
    std::string file;  // the list at the start
    std::string copy;  // a sync service's conflict copy beside it, if any
    Play play;
    unsigned type;
    std::vector<std::pair<int, Effect>> answers;
};

const std::vector<std::pair<int, Effect>> kQuestionAnswers = {
    {kIdYes, {true, true}}, {kIdNo, {true, false}}, {kIdCancel, {false, false}}};
const std::vector<std::pair<int, Effect>> kCloseAnswers = {{kIdOk, {true, false}},
                                                           {kIdCancel, {false, false}}};
// The start's offer of a copy: the exit then saves the merged list, or has nothing to save.
const std::vector<std::pair<int, Effect>> kOfferAnswers = {{kIdYes, {true, true}},
                                                           {kIdNo, {true, false}}};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoxesTest : public WindowTest, public ::testing::WithParamInterface<BoxCase> {
protected:
    void PlayBeforeExit(FakeHost& w, Play play) {
        if (play == Play::nothing) {
            return;
        }
        AddB(w);
        if (play == Play::addThenOtherSaves) {
            WriteStore("other.com\r\nou\r\nop\r\n");
        } else if (play == Play::addThenOtherUnreadable) {
            WriteStore(kUtf16);
        }
    }
};

TEST_P(BoxesTest, EachAnswerAndEnterDoWhatTheBoxSays) {
    const BoxCase& c = GetParam();
    const Effect* enter = nullptr;
    for (const auto& [answer, effect] : c.answers) {
        if (answer == EnterAnswer(c.type)) {
            enter = &effect;
        }
    }
    ASSERT_NE(enter, nullptr) << "Enter gives no answer of the box";
    EXPECT_FALSE(c.copy.empty() && enter->closes) << "Enter leaves the window";
    for (const auto& [answer, effect] : c.answers) {
        SCOPED_TRACE(answer);
        WriteStore(c.file);
        if (!c.copy.empty()) {
            WriteBytes(dir.File(kSyncthingCopy), c.copy);
        }
        fake.boxes.clear();
        fake.answers = {answer, kIdYes};  // and Yes to any question after it
        std::size_t first = 0;
        bool ended = false;
        bool written = false;
        Run([&](FakeHost& w) {
            first = c.copy.empty() ? fake.boxes.size() : 0;  // past a failed load's own box
            PlayBeforeExit(w, c.play);
            const std::string before = StoreBytes();
            w.Click(kIdCancel);
            ended = w.ended;
            written = StoreBytes() != before;
            if (!ended) {
                w.Click(kIdCancel);  // back in the window: the next exit, whatever it asks
            }
        });
        ASSERT_GT(fake.boxes.size(), first);
        const Box& box = fake.boxes[first];
        EXPECT_EQ(box.caption, kAttention);
        EXPECT_EQ(box.type, c.type);
        EXPECT_EQ(ended, effect.closes);
        EXPECT_EQ(written, effect.writes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxesTest,
    ::testing::Values(BoxCase{"RecordsAfterAnEmptyLine", kOld + "\r\nhidden\r\nhu\r\nhp\r\n", "",
                              Play::add, kQuestionBox, kQuestionAnswers},
                      BoxCase{"ANul", std::string("a.com\r\nau\r\nap\0x\r\n", 17), "", Play::add,
                              kQuestionBox, kQuestionAnswers},
                      BoxCase{"TwoAccounts", kOld + "a.com\r\nau2\r\nap2\r\n", "", Play::add,
                              kQuestionBox, kQuestionAnswers},
                      BoxCase{"AnotherCopysSave", kOld, "", Play::addThenOtherSaves, kQuestionBox,
                              kQuestionAnswers},
                      BoxCase{"AnotherProgramsUnreadableSave", kOld, "",
                              Play::addThenOtherUnreadable, kQuestionBox, kQuestionAnswers},
                      BoxCase{"AFileThatStillCannotBeRead", kUtf16, "", Play::add, kCloseUnsavedBox,
                              kCloseAnswers},
                      BoxCase{"ASyncServicesConflictCopy", kOld, "b.com\r\nbu\r\nbp\r\n",
                              Play::nothing, kOfferBox, kOfferAnswers}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lv::test

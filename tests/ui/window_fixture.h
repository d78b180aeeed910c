#pragma once
// Runs the whole program on the fake backend, in a temporary current directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/lockvane_app.h"
#include "fake/fake_platform.h"
#include "os/file.h"
#include "resource.h"
#include "store/file/store.h"
#include "support/temp_dir.h"
#include "ui/lockvane_dlg.h"
#include "ui/box_types.h"
#include "ui/texts.h"

namespace lv::test {

// The list that most tests start from, and the same list after AddB, as its save writes it.
inline const std::string kOld = "a.com\r\nau\r\nap\r\n";
inline const std::string kWithAdded = kOld + "b.com\r\nbu\r\nbp\r\n";

// Texts in order: the three fields (URL, User Name, Password), or the list's rows.
using Texts = std::vector<std::string>;
using Rows = Texts;

// What an entry holds for its URL.
struct UserAndPassword {
    std::string user, password;
    bool operator==(const UserAndPassword&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const UserAndPassword& p) {
    return os << "user \"" << p.user << "\" password \"" << p.password << '"';
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { Collator::SetDefault(Collator::CaseFoldedBytes()); }

    void WriteStore(std::string_view bytes) { WriteBytes(dir.File(kStoreFileName), bytes); }
    std::string StoreBytes() const { return ReadBytes(dir.File(kStoreFileName)); }

    // Starts the program; script plays the user while the main window is open.
    void Run(std::function<void(FakeHost&)> script) {
        fake.OnModal(IDD_LOCKVANE_DIALOG, std::move(script));
        EXPECT_FALSE(app.InitInstance());
    }

    static CLockvaneDlg& Dlg(FakeHost& w) { return static_cast<CLockvaneDlg&>(w.dialog); }

    // The fields as the user sees them: URL, User Name, Password.
    static Texts Fields(FakeHost& w) {
        return {w.texts[IDC_URL], w.texts[IDC_USER_NAME], w.texts[IDC_PASSWORD]};
    }
    static void Fill(FakeHost& w, std::string url, std::string user, std::string password) {
        w.Type(IDC_URL, std::move(url));
        w.Type(IDC_USER_NAME, std::move(user));
        w.Type(IDC_PASSWORD, std::move(password));
    }
    // Adds b.com with user bu and password bp, as the user does.
    static void AddB(FakeHost& w) {
        Fill(w, "b.com", "bu", "bp");
        w.Click(kIdOk);
    }
    // Holds the store file the way another copy of the program does while it reads.
    static os::File Hold() {
        std::error_code ec;
        os::File held = os::OpenForReading(StoreFile::Path(), ec);
        EXPECT_FALSE(ec) << ec.message();
        return held;
    }
    // Gives the store file a second name, copy.txt; the error where the folder takes no hard
    // links.
    std::error_code LinkCopy() const {
        std::error_code ec;
        std::filesystem::create_hard_link(dir.File(kStoreFileName), dir.File("copy.txt"), ec);
        return ec;
    }
    // The list shows the entries' rows, row for row.
    static void ExpectRowsInStep(FakeHost& w) {
        const EntryList& entries = Dlg(w).Entries();
        ASSERT_EQ(static_cast<int>(w.rows.size()), entries.GetRowCount());
        for (int i = 0; i < entries.GetRowCount(); ++i) {
            EXPECT_EQ(w.rows[static_cast<std::size_t>(i)], entries.RowText(i)) << i;
        }
    }
    std::vector<Box> BoxesSince(std::size_t first) const {
        return {fake.boxes.begin() + static_cast<std::ptrdiff_t>(first), fake.boxes.end()};
    }

    TempDir dir;
    FakePlatform fake;
    CLockvaneApp app;
};

inline bool operator==(const Box& a, const Box& b) {
    return a.text == b.text && a.caption == b.caption && a.type == b.type &&
           a.application == b.application;
}
inline std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << (b.application ? "app box " : "owner box ") << '"' << b.text << "\" caption \""
              << b.caption << "\" type " << b.type;
}

inline Box Attention(std::string text) { return {std::move(text), kAttention, mb::kOk, false}; }

}  // namespace lv::test

// The export: the CSV's bytes for lists of every awkward kind, the KeePass XML's escapes, and
// the file as the save writes it: whole or not at all, the user's alone, never over a folder,
// a pipe or a device.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "collate/code_page.h"
#include "os/seam.h"
#include "store/exchange/export.h"
#include "store/file/file_error.h"
#include "support/store_common.h"
#include "support/temp_dir.h"

#ifdef _WIN32
#include "common/windows_api.h"

#include <aclapi.h>

#include <algorithm>
#else
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "support/access_list.h"
#include "support/mounts.h"
#endif

namespace lv {
namespace {
namespace fs = std::filesystem;

using test::NamesIn;
using test::ReadBytes;
using test::WriteBytes;

constexpr char kHead[] = "name,url,username,password,note\r\n";

struct Record {
    std::string text, userName, password;
};

// A text of the table, which spells it in UTF-8, as the list holds it: in the code page. Bytes
// that are no UTF-8 go in as they are.
std::string Local(const std::string& utf8) {
    std::optional<std::string> local = FromUtf8(utf8);
    return local ? *local : utf8;
}

// The list that the window would hold after adding these, rows of a repeated text included.
void Fill(EntryList& list, const std::vector<Record>& records) {
    for (const Record& r : records) {
        const std::string text = Local(r.text);
        list.InsertRow(text);
        list.userNames[text] = Local(r.userName);
        list.passwords[text] = Local(r.password);
    }
}

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Collator::SetDefault(Collator::CaseFoldedBytes());
        os::seam::Reset();
    }
    void TearDown() override { os::seam::Reset(); }
    std::string Target() const { return dir.File("passwords.csv").string(); }
    test::TempDir dir;
};

struct CsvCase {
    const char* name;
    std::vector<Record> records;
    std::string rows;  // what follows the head
    int entries, withoutPassword, notText;
};

class CsvBytesTest : public ExportTest, public ::testing::WithParamInterface<CsvCase> {};

TEST_P(CsvBytesTest, RowsAreChromesColumnsQuotedAsRfc4180Says) {
    const CsvCase& c = GetParam();
    EntryList list;
    Fill(list, c.records);
    const ExportCounts counts = ExportList(list, Target(), ExportFormat::csv);
    EXPECT_EQ(ReadBytes(Target()), kHead + c.rows);
    EXPECT_EQ(counts.entries, c.entries);
    EXPECT_EQ(counts.withoutPassword, c.withoutPassword);
    EXPECT_EQ(counts.notText, c.notText);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CsvBytesTest,
    ::testing::Values(
        CsvCase{"AnAddressWithoutScheme",
                {{"a.com", "ann", "pa"}},
                "a.com,https://a.com,ann,pa,\r\n",
                1,
                0,
                0},
        CsvCase{"ACommentAfterTheFirstBlank",
                {{"https://b.com/login my bank, the old one", "bob", "pb"}},
                "b.com,https://b.com/login,bob,pb,\"my bank, the old one\"\r\n",
                1,
                0,
                0},
        CsvCase{"QuotesDoubledAndBlanksKept",
                {{"c.com", "say \"hi\"", " pw "}, {"d.com x ", "\"", "a\rb"}},
                "c.com,https://c.com,\"say \"\"hi\"\"\",\" pw \",\r\n"
                "d.com,https://d.com,\"\"\"\",\"a\rb\",\"x \"\r\n",
                2,
                0,
                0},
        CsvCase{"NoPasswordAndThePlaceholdersOfOneAddedWithout",
                {{"e.com", "eve", ""}, {"f.com", kNoUserName, kNoPassword}},
                "e.com,https://e.com,eve,,\r\nf.com,https://f.com,,,\r\n",
                2,
                2,
                0},
        CsvCase{"HostOfAUserAPortAndAPath",
                {{"http://me@g.com:8080/a?b#c", "u", "p"}, {"localhost:3000/x", "u", "p"}},
                "g.com,http://me@g.com:8080/a?b#c,u,p,\r\nlocalhost,https://localhost:3000/x,u,p,"
                "\r\n",
                2,
                0,
                0},
        CsvCase{
            "HostOfAUserWithAPasswordAnIpv6AddressAndWhatFollowsTheHost",
            {{"ftp://me:pw@f.example/", "u", "p"},
             {"http://[::1]/x", "u", "p"},
             {"http://[::1]:8080/x", "u", "p"},
             {"https://a.example/x@y:1", "u", "p"},
             {"https://h.example#top:1", "u", "p"},
             {"https://q.example?at=@", "u", "p"}},
            "f.example,ftp://me:pw@f.example/,u,p,\r\n[::1],http://[::1]/x,u,p,\r\n"
            "[::1],http://[::1]:8080/x,u,p,\r\na.example,https://a.example/x@y:1,u,p,\r\n"
            "h.example,https://h.example#top:1,u,p,\r\nq.example,https://q.example?at=@,u,p,\r\n",
            6,
            0,
            0},
        CsvCase{"ASchemeWithoutSlashesKeptAndNamedByTheText",
                {{"mailto:h@h.com", "u", "p"}},
                "mailto:h@h.com,mailto:h@h.com,u,p,\r\n",
                1,
                0,
                0},
        CsvCase{"RowsOfOneTextWrittenOnce",
                {{"i.com", "u", "p"}, {"i.com", "u", "p"}, {"j.com", "v", "q"}},
                "i.com,https://i.com,u,p,\r\nj.com,https://j.com,v,q,\r\n",
                2,
                0,
                0},
        CsvCase {
            "UnicodeAsUtf8", {{"k\xC3\xA9.com caf\xC3\xA9", "\xC3\xBC", "\xE2\x82\xAC"}},
                "k\xC3\xA9.com,https://k\xC3\xA9.com,\xC3\xBC,\xE2\x82\xAC,caf\xC3\xA9\r\n", 1, 0, 0
        }
#ifndef _WIN32
        // Elsewhere the code page is UTF-8: these bytes are no text of it.
        ,
        CsvCase{"BytesThatAreNoTextLeftOut",
                {{"l.com", "u", "\xFF\xFE"}, {"m.com", "u", "p"}},
                "m.com,https://m.com,u,p,\r\n",
                1,
                0,
                1}
#endif
        ),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportTest, KeePassXmlEscapesWhatXmlWouldTakeForMarkupAndLeavesOutWhatItCannotCarry) {
    EntryList list;
    Fill(list, {{"n.com <&> note", "a&b", "<p>\r"}, {"o.com", "u", "bell\x07"}});
    const std::string path = dir.File("passwords.xml").string();
    const ExportCounts counts = ExportList(list, path, ExportFormat::keePassXml);
    const std::string xml = ReadBytes(path);
    EXPECT_EQ(counts.entries, 1);
    EXPECT_EQ(counts.notText, 1);
    EXPECT_NE(xml.find("<String><Key>Title</Key><Value>n.com</Value></String>"), std::string::npos);
    EXPECT_NE(xml.find("<Key>URL</Key><Value>https://n.com</Value>"), std::string::npos);
    EXPECT_NE(xml.find("<Key>UserName</Key><Value>a&amp;b</Value>"), std::string::npos);
    EXPECT_NE(xml.find("<Key>Password</Key><Value ProtectInMemory=\"True\">&lt;p&gt;&#13;</Value>"),
              std::string::npos);
    EXPECT_NE(xml.find("<Key>Notes</Key><Value>&lt;&amp;&gt; note</Value>"), std::string::npos);
    EXPECT_EQ(xml.find("o.com"), std::string::npos);
}

// The XML file's lines: its head, an entry a line, its tail, each ended by CR LF.
std::vector<std::string> LinesOf(const std::string& xml) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < xml.size();) {
        const std::size_t end = xml.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF at the end: " << xml.substr(at, 80);
            break;
        }
        lines.push_back(xml.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The entry line of the text whose URL is https://host, or none.
std::optional<std::string> EntryOf(const std::vector<std::string>& lines, const std::string& host) {
    const std::string url = "<Key>URL</Key><Value>https://" + host + "</Value>";
    for (const std::string& line : lines) {
        if (line.find(url) != std::string::npos) {
            return line;
        }
    }
    return std::nullopt;
}

struct XmlValueCase {
    const char* name;
    std::string piece;
    std::optional<std::string> content;  // as the Value holds it; none where XML cannot carry it
};

class KeePassXmlValueTest : public ExportTest,
                            public ::testing::WithParamInterface<XmlValueCase> {};

// The piece at each place of a word of eight bytes and past it, at a value's start or end or
// inside, in the user name and the password.
TEST_P(KeePassXmlValueTest, EachByteEscapedKeptOrRefusedWhereverItStands) {
    const XmlValueCase& c = GetParam();
    std::vector<Record> records;
    for (std::size_t before = 0; before <= 17; ++before) {
        for (const std::size_t after : {0, 5, 12}) {
            const std::string value = std::string(before, 'b') + c.piece + std::string(after, 'a');
            records.push_back(
                {"v" + std::to_string(before) + "-" + std::to_string(after) + ".example", value,
                 value});
        }
    }
    EntryList list;
    Fill(list, records);
    const std::string path = dir.File("passwords.xml").string();
    const ExportCounts counts = ExportList(list, path, ExportFormat::keePassXml);
    const int all = static_cast<int>(records.size());
    EXPECT_EQ(counts.entries, c.content ? all : 0);
    EXPECT_EQ(counts.notText, c.content ? 0 : all);
    const std::vector<std::string> lines = LinesOf(ReadBytes(path));
    for (const Record& r : records) {
        SCOPED_TRACE(r.text);
        const std::optional<std::string> entry = EntryOf(lines, r.text);
        ASSERT_EQ(entry.has_value(), c.content.has_value());
        if (!c.content) {
            continue;
        }
        const std::size_t before = r.userName.find(c.piece);
        const std::string content =
            r.userName.substr(0, before) + *c.content + r.userName.substr(before + c.piece.size());
        EXPECT_NE(entry->find("<Key>UserName</Key><Value>" + content + "</Value>"),
                  std::string::npos);
        EXPECT_NE(entry->find("<Key>Password</Key><Value ProtectInMemory=\"True\">" + content +
                              "</Value>"),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, KeePassXmlValueTest,
    ::testing::Values(
        XmlValueCase{"Ampersand", "&", "&amp;"}, XmlValueCase{"LessThan", "<", "&lt;"},
        XmlValueCase{"GreaterThan", ">", "&gt;"}, XmlValueCase{"TwoInARow", "<&", "&lt;&amp;"},
        XmlValueCase{"CarriageReturnAsAReference", "\r", "&#13;"},
        XmlValueCase{"TabKept", "\t", "\t"}, XmlValueCase{"DeleteKept", "\x7F", "\x7F"},
        XmlValueCase{"AccentKept", "\xC3\xA9", "\xC3\xA9"},
        XmlValueCase{"ControlCharacterRefused", "\x01", std::nullopt},
        XmlValueCase { "EscapeRefused", "\x1B", std::nullopt }
#ifndef _WIN32
        // Elsewhere the code page is UTF-8, which spells these.
        ,
        XmlValueCase{"ReplacementCharacterKept", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        XmlValueCase{"ByteOrderMarkKept", "\xEF\xBB\xBF", "\xEF\xBB\xBF"},
        XmlValueCase{"NonCharacterFffeRefused", "\xEF\xBF\xBE", std::nullopt},
        XmlValueCase{"NonCharacterFfffRefused", "\xEF\xBF\xBF", std::nullopt}
#endif
        ),
    [](const auto& info) { return std::string(info.param.name); });

// Values of many sizes, up to many times the writer's buffer, and one that XML cannot carry
// between them: each entry goes out whole, in row order, a line each, with a UUID of its own.
TEST_F(ExportTest, KeePassXmlOfEntriesOfEverySizeIsEachWholeOnItsLineWithItsOwnUuid) {
    std::vector<Record> records;
    for (int i = 0; i < 3000; ++i) {
        const std::string n = std::to_string(i);
        records.push_back({"w" + std::string(4 - n.size(), '0') + n + ".example", "user" + n,
                           std::string(static_cast<std::size_t>(i % 41), 'p') + "<" + n});
    }
    for (const std::size_t size : {10'000, 13'000, 13'100, 20'000, 100'000, 300'000}) {
        const std::string n = std::to_string(size);
        records.push_back({"x" + std::string(6 - n.size(), '0') + n + ".example", "big" + n,
                           std::string(size, '&') + n});
    }
    records.push_back({"x-refused.example", "u", std::string(200'000, 'r') + "\x01"});
    EntryList list;
    Fill(list, records);
    const std::string path = dir.File("passwords.xml").string();
    const ExportCounts counts = ExportList(list, path, ExportFormat::keePassXml);
    EXPECT_EQ(counts.entries, static_cast<int>(records.size()) - 1);
    EXPECT_EQ(counts.notText, 1);

    const std::vector<std::string> lines = LinesOf(ReadBytes(path));
    constexpr std::size_t kHead = 10, kTail = 3;
    ASSERT_EQ(lines.size(), kHead + records.size() - 1 + kTail);
    std::set<std::string> uuids{lines[8].substr(9, 24)};  // the group's: "\t\t\t<UUID>..."
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        const Record& r = records[i];  // the list's row order: the texts sort as they stand
        const std::string& line = lines[kHead + i];
        SCOPED_TRACE(r.text);
        ASSERT_EQ(line.substr(0, 16), "\t\t\t<Entry><UUID>");
        uuids.insert(line.substr(16, 24));
        std::string password;
        for (const char c : r.password) {
            password += c == '&' ? "&amp;" : c == '<' ? "&lt;" : std::string(1, c);
        }
        EXPECT_EQ(line.substr(40),
                  "</UUID><String><Key>Title</Key><Value>" + r.text +
                      "</Value></String><String><Key>URL</Key><Value>https://" + r.text +
                      "</Value></String><String><Key>UserName</Key><Value>" + r.userName +
                      "</Value></String><String><Key>Password</Key><Value "
                      "ProtectInMemory=\"True\">" +
                      password + "</Value></String></Entry>");
    }
    EXPECT_EQ(uuids.size(), records.size());  // the group's and one an entry, none twice
    EXPECT_EQ(lines.end()[-3], "\t\t</Group>");
}

TEST_F(ExportTest, TargetExistsForAFileAFolderOrALinkAndNotForNothing) {
    EXPECT_FALSE(ExportTargetExists(Target()));
    WriteBytes(Target(), "x");
    EXPECT_TRUE(ExportTargetExists(Target()));
    fs::create_directory(dir.File("folder"));
    EXPECT_TRUE(ExportTargetExists(dir.File("folder").string()));
#ifndef _WIN32
    fs::create_symlink(dir.File("nowhere"), dir.File("dangling"));
    EXPECT_TRUE(ExportTargetExists(dir.File("dangling").string()));
#endif
}

TEST_F(ExportTest, AFailureOfTheWriteTheSyncOrTheRenameLeavesWhatStoodAndNoTemporary) {
    using os::seam::Call;
    EntryList list;
    test::AddManyEntries(list);  // more than one buffer: the write fails past its first piece
    for (const bool oldFile : {true, false}) {
        for (const auto& [call, nth] : {std::pair{Call::write, 2}, std::pair{Call::sync, 1},
                                        std::pair{Call::close, 1}, std::pair{Call::replace, 1}}) {
            SCOPED_TRACE(std::string(os::seam::NameOf(call)) + (oldFile ? " over a file" : ""));
            fs::remove(Target());
            if (oldFile) {
                WriteBytes(Target(), "old bytes");
            }
            os::seam::Reset();
            os::seam::FailAt(call, nth, std::make_error_code(std::errc::io_error));
            EXPECT_THROW(ExportList(list, Target(), ExportFormat::csv), FileError);
            os::seam::Reset();
            if (oldFile) {
                EXPECT_EQ(ReadBytes(Target()), "old bytes");
            }
            EXPECT_EQ(NamesIn(dir.path()),
                      oldFile ? std::set<std::string>{"passwords.csv"} : std::set<std::string>{});
        }
    }
}

// An export far larger than one step of its syncs: its syncs go on while it is written, and a
// failure of one of them before the last is reported, never covered by a later one that works.
TEST_F(ExportTest, ALargeExportSyncsAsItGoesAndAnEarlySyncsFailureIsReported) {
    using os::seam::Call;
    EntryList list;
    {
        EntryList::Loader loader(list);
        const std::string password(100'000, 'p');
        for (int i = 0; i < 400; ++i) {
            loader.Add("site" + std::to_string(i) + ".example", "user", password);
        }
        loader.Finish();
    }
    ExportList(list, Target(), ExportFormat::csv);
    const std::vector<Call>& calls = os::seam::Calls();
    EXPECT_GT(std::count(calls.begin(), calls.end(), Call::sync), 1);
    const std::uint64_t size = fs::file_size(Target());
    EXPECT_GT(size, std::uint64_t{40'000'000});

    os::seam::Reset();
    os::seam::FailAt(Call::sync, 1, std::make_error_code(std::errc::io_error));
    EXPECT_THROW(ExportList(list, Target(), ExportFormat::keePassXml), FileError);
    os::seam::Reset();
    EXPECT_EQ(fs::file_size(Target()), size);  // the CSV stands
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"passwords.csv"});
}

#ifdef _WIN32

// The access list of the file at path, and whether it is protected from what its folder hands
// down.
struct Dacl {
    std::vector<std::string> allowed;  // each allowed entry's SID, as bytes
    int others = 0;                    // entries of any other kind
    bool isProtected = false;
};

Dacl DaclOf(const std::string& path) {
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    Dacl dacl;
    if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &acl, nullptr, &sd) != ERROR_SUCCESS) {
        ADD_FAILURE() << "no security information for " << path;
        return dacl;
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(sd, &control, &revision);
    dacl.isProtected = (control & SE_DACL_PROTECTED) != 0;
    for (DWORD i = 0; acl != nullptr && i < acl->AceCount; ++i) {
        void* ace = nullptr;
        GetAce(acl, i, &ace);
        auto* header = static_cast<ACE_HEADER*>(ace);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            ++dacl.others;
            continue;
        }
        auto* sid = reinterpret_cast<PSID>(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart);
        dacl.allowed.emplace_back(static_cast<const char*>(sid), GetLengthSid(sid));
    }
    LocalFree(sd);
    return dacl;
}

std::string CurrentUserSid() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    std::vector<std::uint64_t> buffer(64);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, buffer.data(), 512, &size);
    CloseHandle(token);
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    return std::string(static_cast<const char*>(sid), GetLengthSid(sid));
}

// Everyone's SID, S-1-1-0, as bytes.
const std::string kEveryone("\x01\x01\0\0\0\0\0\x01\0\0\0\0", 12);

// Wine keeps no access list of a file: it makes its Unix mode of the one given at the create,
// and tells one made of that mode.
bool UnderWine() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

TEST_F(ExportTest, TheNewFileIsOpenToTheUserAloneWhateverStoodThere) {
    WriteBytes(Target(), "old");  // made with the folder's inherited access list
    EntryList list;
    Fill(list, {{"a.com", "u", "p"}});
    ExportList(list, Target(), ExportFormat::csv);
    const Dacl dacl = DaclOf(Target());
    EXPECT_EQ(dacl.others, 0);
    if (UnderWine()) {
        EXPECT_NE(std::find(dacl.allowed.begin(), dacl.allowed.end(), CurrentUserSid()),
                  dacl.allowed.end());
        EXPECT_EQ(std::find(dacl.allowed.begin(), dacl.allowed.end(), kEveryone),
                  dacl.allowed.end());
        return;
    }
    EXPECT_TRUE(dacl.isProtected);
    EXPECT_EQ(dacl.allowed, std::vector<std::string>{CurrentUserSid()});
}

#else

mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

bool HasAccessList(const fs::path& path) {
    return ::getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) >= 0;
}

constexpr std::uint32_t kNobody = 65534;

struct Place {
    const char* name;
    // Arranges what stands at target and in its folder; false where this system cannot.
    bool (*arrange)(const fs::path& target);
};

class PrivateFileTest : public ExportTest, public ::testing::WithParamInterface<Place> {};

TEST_P(PrivateFileTest, TheNewFileIs0600WithNoAccessList) {
    const fs::path target = dir.File("export") / "passwords.csv";
    fs::create_directory(target.parent_path());
    if (!GetParam().arrange(target)) {
        GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
    }
    const mode_t mask = ::umask(0);  // a umask of 0 takes nothing off what the create asks
    EntryList list;
    Fill(list, {{"a.com", "u", "p"}});
    ExportList(list, target.string(), ExportFormat::csv);
    ::umask(mask);
    EXPECT_EQ(ModeOf(target), 0600u);
    EXPECT_FALSE(HasAccessList(target));
    EXPECT_EQ(ReadBytes(target), kHead + std::string("a.com,https://a.com,u,p,\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Places, PrivateFileTest,
    ::testing::Values(Place{"OverA0644File",
                            [](const fs::path& target) {
                                WriteBytes(target, "old");
                                return ::chmod(target.c_str(), 0644) == 0;
                            }},
                      Place{"OverAFileWithAnAccessList",
                            [](const fs::path& target) {
                                WriteBytes(target, "old");
                                const std::string acl = test::OwnerAndOneReader(kNobody);
                                return ::setxattr(target.c_str(), "system.posix_acl_access",
                                                  acl.data(), acl.size(), 0) == 0;
                            }},
                      Place{"InAFolderWhoseDefaultListLetsAnotherRead",
                            [](const fs::path& target) {
                                const std::string acl = test::OwnerAndOneReader(kNobody);
                                return ::setxattr(target.parent_path().c_str(),
                                                  "system.posix_acl_default", acl.data(),
                                                  acl.size(), 0) == 0;
                            }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportTest, AFolderAPipeOrADeviceIsRefusedAndStays) {
    fs::create_directory(dir.File("folder"));
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir.File("device"));  // a link: a wrong rename hits only it
    EntryList list;
    Fill(list, {{"a.com", "u", "p"}});
    for (const char* name : {"folder", "pipe", "device"}) {
        SCOPED_TRACE(name);
        try {
            ExportList(list, dir.File(name).string(), ExportFormat::csv);
            ADD_FAILURE() << "no refusal";
        } catch (const FileError& e) {
            EXPECT_EQ(e.cause(), FileError::Cause::notARegularFile);
        }
    }
    EXPECT_TRUE(fs::is_directory(dir.File("folder")));
    EXPECT_TRUE(fs::is_fifo(dir.File("pipe")));
    EXPECT_TRUE(fs::is_symlink(dir.File("device")));
    EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"device", "folder", "pipe"}));
}

TEST_F(ExportTest, AFullDiskLeavesTheOldFileAndNoTemporary) {
    const fs::path disk = dir.File("disk");
    fs::create_directory(disk);
    test::Mounts mounts;
    std::string why;
    if (!mounts.Tmpfs(disk, why)) {
        GTEST_SKIP() << why;
    }
    const fs::path target = disk / "passwords.csv";
    WriteBytes(target, "old bytes");
    {
        // Fills the disk but for a few pages.
        std::ofstream filler(disk / "filler", std::ios::binary);
        filler << std::string(1024 * 1024 - 5 * 4096, 'x');
    }
    EntryList list;
    test::AddManyEntries(list);
    try {
        ExportList(list, target.string(), ExportFormat::csv);
        ADD_FAILURE() << "the export fitted on a full disk";
    } catch (const FileError& e) {
        EXPECT_EQ(e.cause(), FileError::Cause::diskFull);
    }
    EXPECT_EQ(ReadBytes(target), "old bytes");
    EXPECT_EQ(NamesIn(disk), (std::set<std::string>{"filler", "passwords.csv"}));
}

#endif  // _WIN32

}  // namespace
}  // namespace lv

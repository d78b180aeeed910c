// What a screen reader's client reads of the running sitelist.exe through oleacc: each named
// control asked from this other process (AccessibleObjectFromWindow with OBJID_CLIENT, then
// get_accName), and what this Wine does with a name set through the annotation the program
// uses (IAccPropServices::SetHwndPropStr), tried on a button of this process.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "desktop.h"
#include "platform/win32/com.h"
#include "resource.h"

#include <oleacc.h>

namespace lv::e2e {
namespace {

using win32::ComPtr;

struct Named {
    int id;
    const char* name;
    bool field;  // an edit field, which the system names by the label before it
};
// The two little buttons carry no text: only the annotation names them.
constexpr Named kNamed[] = {
    {IDC_EDIT_ENTRY, "Edit", false},
    {IDC_DELETE_ENTRY, "Delete", false},
    {IDC_URL, "URL", true},
    {IDC_USER_NAME, "User Name", true},
    {IDC_PASSWORD, "Password", true},
    {IDC_URL_LIST, "Select URL to edit URL, User Name and Password", false}};

struct Answer {
    HRESULT object = E_FAIL;  // AccessibleObjectFromWindow's
    HRESULT name = E_FAIL;    // get_accName's
    std::optional<std::string> text;
    long role = 0;
};

std::string Narrow(const wchar_t* wide) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.resize(text.size() - 1);
    return text;
}

Answer Ask(HWND window) {
    Answer answer;
    ComPtr<IAccessible> object;
    answer.object = ::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                                 IID_IAccessible, object.PutVoid());
    if (FAILED(answer.object) || !object) {
        return answer;
    }
    VARIANT self;
    ::VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    answer.name = object->get_accName(self, &name);
    if (answer.name == S_OK && name != nullptr) {
        answer.text = Narrow(name);
    }
    ::SysFreeString(name);
    VARIANT role;
    ::VariantInit(&role);
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) {
        answer.role = role.lVal;
    }
    return answer;
}

std::string Show(const Answer& a) {
    char line[160];
    std::snprintf(line, sizeof line, "object 0x%08lx, name 0x%08lx %s%s%s, role %ld",
                  static_cast<unsigned long>(a.object), static_cast<unsigned long>(a.name),
                  a.text ? "\"" : "", a.text ? a.text->c_str() : "(none)", a.text ? "\"" : "",
                  a.role);
    return line;
}

// What this Wine makes of the annotation: set on a button of ours, then asked as a client.
struct Probe {
    HRESULT services = E_FAIL;  // CoCreateInstance of CLSID_AccPropServices
    HRESULT set = E_FAIL;       // SetHwndPropStr
    Answer answer;
    bool Honoured() const { return answer.text == std::optional<std::string>("probe name"); }
};

Probe TryAnnotation() {
    Probe probe;
    const HWND button = ::CreateWindowExA(0, "BUTTON", "", WS_POPUP | BS_PUSHBUTTON, 0, 0, 20, 20,
                                          nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ComPtr<IAccPropServices> services;
    probe.services = ::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IAccPropServices, services.PutVoid());
    if (SUCCEEDED(probe.services)) {
        probe.set = services->SetHwndPropStr(button, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                             PROPID_ACC_NAME, L"probe name");
    }
    probe.answer = Ask(button);
    ::DestroyWindow(button);
    return probe;
}

std::string Hex(HWND window) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    return text;
}

class AccessibleNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_com.Ok());
        m_app = std::make_unique<Sitelist>(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_app->WriteStore("https://bank.example.com\r\nbob\r\npw-bank\r\n");
        ASSERT_TRUE(m_app->Start()) << "no window came up";
    }
    void TearDown() override {
        if (m_app && m_app->Running()) {
            Key(m_app->Main(), "Escape");
            EXPECT_TRUE(m_app->WaitExit());
        }
    }
    HWND Item(int id) { return m_app->Item(id); }

    win32::ComScope m_com;
    std::unique_ptr<Sitelist> m_app;
};

// Where this Wine keeps the annotation, a client in another process reads the names.
TEST_F(AccessibleNamesTest, AClientReadsTheNamesOfTheLittleButtonsAndTheFields) {
    const Probe probe = TryAnnotation();
    if (!probe.Honoured()) {
        GTEST_SKIP() << "this Wine does not keep a name set through SetHwndPropStr: "
                     << "CoCreateInstance 0x" << std::hex << probe.services << ", SetHwndPropStr 0x"
                     << probe.set << ", then " << Show(probe.answer);
    }
    for (const Named& n : kNamed) {
        const Answer answer = Ask(Item(n.id));
        EXPECT_EQ(answer.text, std::optional<std::string>(n.name)) << Show(answer);
    }
}

// Wine's own client objects: every control answers another process, and a field takes its
// name from the label right before it in the template.
TEST_F(AccessibleNamesTest, EveryControlAnswersAndTheFieldsTakeTheirLabels) {
    for (const Named& n : kNamed) {
        EXPECT_EQ(Ask(Item(n.id)).object, S_OK) << n.name;
    }
    for (const Named& n : kNamed) {
        if (!n.field) {
            continue;
        }
        const Answer answer = Ask(Item(n.id));
        ASSERT_TRUE(answer.text) << n.name << ": " << Show(answer);
        std::string name = *answer.text;  // the annotated name, or the label with its colon
        if (!name.empty() && name.back() == ':') {
            name.pop_back();
        }
        EXPECT_EQ(name, n.name) << Show(answer);
    }
}

// What the program asks of oleacc, as Wine records it where it keeps nothing: the runner
// gives this run's standard error, with Wine's oleacc fixmes on, in LV_E2E_OLEACC_LOG.
TEST_F(AccessibleNamesTest, TheProgramAnnotatesEachNamedControl) {
    const char* log = std::getenv("LV_E2E_OLEACC_LOG");
    if (log == nullptr) {
        GTEST_SKIP() << "no LV_E2E_OLEACC_LOG: tests/wine/run.sh runs this one on its own";
    }
    if (TryAnnotation().Honoured()) {
        GTEST_SKIP() << "this Wine keeps the names: the client's test reads them";
    }
    for (const Named& n : kNamed) {
        const std::string call = "SetHwndPropStr (" + Hex(Item(n.id)) + " ";
        const std::string name = "L\"" + std::string(n.name) + "\")";
        auto annotated = [&] {
            for (const std::string& line : Lines(log)) {
                if (line.find(call) != std::string::npos && line.find(name) != std::string::npos) {
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(WaitUntil(annotated, 5000)) << n.name << ": no " << call << "... " << name;
    }
}

}  // namespace
}  // namespace lv::e2e

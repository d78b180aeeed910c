#include "ui/templates.h"

#include "resource.h"
#include "ui/texts.h"

namespace lv {
namespace {

using namespace style;
using K = ControlKind;

constexpr std::uint32_t kCtl = kChild | kVisible;
constexpr std::uint32_t kLabel = kCtl | kSsLeft | kGroup;
constexpr std::uint32_t kField = kCtl | kBorder | kTabStop | kEsLeft | kEsAutoHScroll;
constexpr std::uint32_t kButton = kCtl | kBsPushButton | kTabStop;

constexpr char kEditLabel[] = "Edit";
constexpr std::string_view kListHeading = "Select URL to edit URL, User Name and Password:";

constexpr ControlTemplate kMainControls[] = {
    {K::Static, IDC_STATIC, "URL:", 7, 186, 16, 8, kLabel},
    {K::Edit, IDC_URL, "", 7, 194, 378, 12, kField},
    {K::Static, IDC_STATIC, "User Name:", 7, 207, 39, 8, kLabel},
    {K::Edit, IDC_USER_NAME, "", 7, 216, 154, 12, kField},
    {K::Static, IDC_STATIC, "Password:", 169, 207, 34, 8, kLabel},
    {K::Edit, IDC_PASSWORD, "", 169, 216, 216, 12, kField},
    {K::Button, kIdOk, "&Add", 7, 236, 29, 14, kCtl | kBsDefPushButton | kTabStop},
    {K::Button, IDC_FIND_URL, "&Find URL", 42, 236, 41, 14, kButton},
    {K::Static, IDC_STATIC, kEditLabel, 91, 235, 13, 8, kLabel},
    {K::Button, IDC_EDIT_ENTRY, "", 95, 244, 6, 6, kButton},
    {K::Static, IDC_STATIC, "Del", 109, 235, 10, 8, kLabel},
    {K::Button, IDC_DELETE_ENTRY, "", 111, 244, 6, 6, kButton},
    {K::Button, IDC_COPY_USER_NAME, "U&ser Name => clipboard", 128, 236, 92, 14, kButton},
    {K::Button, IDC_OPEN_URL, "&Open URL && Password => clipboard", 227, 236, 128, 14, kButton},
    {K::Button, kIdCancel, "E&xit", 362, 236, 23, 14, kButton},
    {K::Static, IDC_STATIC, kListHeading, 7, 2, 378, 8, kCtl | kSsCenter | kGroup},
    {K::ListBox, IDC_URL_LIST, "", 7, 12, 378, 174,
     kCtl | kBorder | kVScroll | kTabStop | kLbsSort | kLbsNotify | kLbsNoIntegralHeight},
    // Ours: reveals the masked password.
    {K::CheckBox, IDC_SHOW_PASSWORD, kShowPasswordText, 300, 206, 85, 10,
     kCtl | kBsAutoCheckBox | kTabStop},
};

// The fields by their labels and the list by its heading, each without its colon; the little
// buttons, which carry no text, by the words above them ("Del" in full). The check box names
// itself.
constexpr ControlName kMainNames[] = {
    {IDC_URL, kUrlFieldName},
    {IDC_USER_NAME, kUserNameFieldName},
    {IDC_PASSWORD, kPasswordFieldName},
    {IDC_EDIT_ENTRY, kEditLabel},
    {IDC_DELETE_ENTRY, "Delete"},
    {IDC_URL_LIST, kListHeading.substr(0, kListHeading.size() - 1)},
};

constexpr ControlTemplate kAboutControls[] = {
    {K::Icon, IDC_STATIC, "", 7, 7, 21, 20, kCtl | kSsIcon, 0, IDR_MAINFRAME},
    {K::Static, IDC_STATIC, "Lockvane Version " LV_VERSION, 40, 7, 132, 8,
     kCtl | kSsLeft | kSsNoPrefix | kGroup},
    {K::Static, IDC_STATIC, LV_MAKER_NOTICE, 39, 17, 132, 16, kLabel},
    {K::Button, kIdOk, "OK", 200, 67, 28, 24, kCtl | kBsDefPushButton | kGroup | kTabStop},
    {K::Button, IDC_MAKER_PAGE, "Freeware from " LV_MAKER_NAME, 7, 74, 185, 17, kButton},
    {K::Static, IDC_STATIC, kAboutText, 7, 39, 213, 24, kLabel},
};

}  // namespace

const DialogTemplate kLockvaneDialogTemplate = {
    IDD_LOCKVANE_DIALOG,
    LV_TITLE_VERSION,
    0,
    0,
    392,
    257,
    kPopup | kVisible | kCaption | kSysMenu | kDsModalFrame | kDsSetFont,
    kExAppWindow,
    {"Verdana", 10, 400, false, 204},
    kMainControls,
    kMainNames,
};

const DialogTemplate kAboutDialogTemplate = {
    IDD_ABOUTBOX,
    "About Lockvane",
    0,
    0,
    235,
    98,
    kPopup | kCaption | kSysMenu | kDsModalFrame | kDsSetFont | kDsFixedSys,
    0,
    {"MS Shell Dlg", 8, 0, false, 1},
    kAboutControls,
};

}  // namespace lv

#pragma once
// The window system's numbers that the core speaks in: messages, notifications, styles and
// box types. They are Win32's values, so the Win32 backend passes them through as they are.

#include <cstdint>

namespace lv {

using IconHandle = std::intptr_t;

namespace msg {
inline constexpr unsigned kPaint = 0x000F;
inline constexpr unsigned kQueryEndSession = 0x0011;
inline constexpr unsigned kEndSession = 0x0016;
inline constexpr unsigned kQueryDragIcon = 0x0037;
inline constexpr unsigned kHelp = 0x0053;
inline constexpr unsigned kCommand = 0x0111;
inline constexpr unsigned kSysCommand = 0x0112;
inline constexpr unsigned kTimer = 0x0113;  // id: the timer's; a framework timer fires once
// Ours, in WM_APP's range: a session manager asks the program to save its state now, and the
// session may go on (Qt's commitDataRequest). Windows sends no such message.
inline constexpr unsigned kSaveSession = 0x8001;
}  // namespace msg

namespace notify {
inline constexpr int kClicked = 0;          // BN_CLICKED
inline constexpr int kSelChange = 1;        // LBN_SELCHANGE
inline constexpr int kShortcut = 1;         // a key's command, as an accelerator's WM_COMMAND
inline constexpr int kEditChange = 0x0300;  // EN_CHANGE
}  // namespace notify

namespace style {
inline constexpr std::uint32_t kPopup = 0x80000000;
inline constexpr std::uint32_t kChild = 0x40000000;
inline constexpr std::uint32_t kVisible = 0x10000000;
inline constexpr std::uint32_t kCaption = 0x00C00000;
inline constexpr std::uint32_t kBorder = 0x00800000;
inline constexpr std::uint32_t kVScroll = 0x00200000;
inline constexpr std::uint32_t kSysMenu = 0x00080000;
inline constexpr std::uint32_t kGroup = 0x00020000;
inline constexpr std::uint32_t kTabStop = 0x00010000;
inline constexpr std::uint32_t kDsSetFont = 0x00000040;
inline constexpr std::uint32_t kDsModalFrame = 0x00000080;
inline constexpr std::uint32_t kDsFixedSys = 0x00000008;
inline constexpr std::uint32_t kExAppWindow = 0x00040000;
inline constexpr std::uint32_t kSsLeft = 0x0000;
inline constexpr std::uint32_t kSsCenter = 0x0001;
inline constexpr std::uint32_t kSsRight = 0x0002;
inline constexpr std::uint32_t kSsIcon = 0x0003;
inline constexpr std::uint32_t kSsNoPrefix = 0x0080;
inline constexpr std::uint32_t kSsTypeMask = 0x001F;  // the kind of a static: its alignment
inline constexpr std::uint32_t kEsLeft = 0x0000;
inline constexpr std::uint32_t kEsAutoHScroll = 0x0080;
inline constexpr std::uint32_t kBsPushButton = 0x0000;
inline constexpr std::uint32_t kBsDefPushButton = 0x0001;
inline constexpr std::uint32_t kBsAutoCheckBox = 0x0003;
inline constexpr std::uint32_t kBsTypeMask = 0x000F;  // the kind of a button
inline constexpr std::uint32_t kLbsNotify = 0x0001;
inline constexpr std::uint32_t kLbsSort = 0x0002;
inline constexpr std::uint32_t kLbsNoIntegralHeight = 0x0100;
}  // namespace style

// Message box types and answers.
namespace mb {
inline constexpr unsigned kOk = 0x0000;
inline constexpr unsigned kOkCancel = 0x0001;
inline constexpr unsigned kYesNoCancel = 0x0003;
inline constexpr unsigned kYesNo = 0x0004;
inline constexpr unsigned kButtonsMask = 0x000F;
inline constexpr unsigned kIconStop = 0x0010;
inline constexpr unsigned kIconExclamation = 0x0030;
inline constexpr unsigned kIconMask = 0x00F0;
// The button that Enter presses and that has the focus when the box opens; the first without.
inline constexpr unsigned kDefButton2 = 0x0100;
inline constexpr unsigned kDefButton3 = 0x0200;
inline constexpr unsigned kDefButtonMask = 0x0F00;
inline constexpr unsigned kSystemModal = 0x1000;
}  // namespace mb

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

inline constexpr unsigned kScClose = 0xF060;
// A system command's own bits; the system uses the four low ones itself.
inline constexpr unsigned kScCommandMask = 0xFFF0;
inline constexpr int kIdHelp = 0xE146;                 // the framework's Help command
inline constexpr unsigned kHelpContextBase = 0x20000;  // dialog help: base + template id

}  // namespace lv

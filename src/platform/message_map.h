#pragma once
// A message map: a table from (message, control id, notification) to a member handler.

#include <cstdint>
#include <span>
#include <variant>

#include "platform/win_types.h"

namespace lv {

struct HelpInfo {
    int controlId = 0;
    bool modifierDown = false;  // Shift, Ctrl or Alt held with F1
};

struct Message {
    unsigned message = 0;
    int id = 0;    // WM_COMMAND: the control; WM_SYSCOMMAND: the command; WM_ENDSESSION: wParam
    int code = 0;  // WM_COMMAND: the notification
    std::intptr_t lParam = 0;
    const HelpInfo* help = nullptr;  // WM_HELP
};

template <class T>
struct MessageMapEntry {
    using Command = void (T::*)();
    using SysCommand = void (T::*)(unsigned, std::intptr_t);
    using Query = std::intptr_t (T::*)();
    using Help = bool (T::*)(const HelpInfo*);
    using Ending = void (T::*)(bool);

    unsigned message;
    int id;    // 0 for messages that are not commands
    int code;  // 0 for messages that are not commands
    std::variant<Command, SysCommand, Query, Help, Ending> handler;

    bool Matches(const Message& m) const {
        if (m.message != message) {
            return false;
        }
        return message != msg::kCommand || (m.id == id && m.code == code);
    }
};

// Runs the first entry that matches; false when none does. result takes what the handler
// returns (the icon of a drag query, the answer of a help request).
template <class T>
bool DispatchMessage(T& self, std::span<const MessageMapEntry<T>> map, const Message& m,
                     std::intptr_t& result) {
    for (const auto& entry : map) {
        if (!entry.Matches(m)) {
            continue;
        }
        using E = MessageMapEntry<T>;
        if (auto* f = std::get_if<typename E::Command>(&entry.handler)) {
            (self.**f)();
        } else if (auto* s = std::get_if<typename E::SysCommand>(&entry.handler)) {
            (self.**s)(static_cast<unsigned>(m.id), m.lParam);
        } else if (auto* q = std::get_if<typename E::Query>(&entry.handler)) {
            result = (self.**q)();
        } else if (auto* h = std::get_if<typename E::Help>(&entry.handler)) {
            result = (self.**h)(m.help) ? 1 : 0;
        } else if (auto* e = std::get_if<typename E::Ending>(&entry.handler)) {
            (self.**e)(m.id != 0);
        }
        return true;
    }
    return false;
}

}  // namespace lv

#pragma once
// The clipboard through Win32: one CF_TEXT item in GMEM_DDESHARE memory.

#include "platform/platform.h"
#include "platform/win32/handles.h"

namespace lv::win32 {

class Win32Clipboard final : public Clipboard {
public:
    bool Open(DialogHost* owner) override;
    bool Empty() override;
    bool Place(std::string_view text, bool sensitive) override;
    bool Close() override;
    bool HoldsLastPlaced() override { return false; }  // TODO(platform)

private:
    ClipboardSession m_session;
};

}  // namespace lv::win32

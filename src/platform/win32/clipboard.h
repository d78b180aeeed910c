#pragma once
// The clipboard through Win32: one CF_TEXT item in GMEM_DDESHARE memory. Whether it still
// holds that item is whether its sequence number moved since the Close that handed it over.

#include "platform/platform.h"
#include "platform/win32/handles.h"

namespace lv::win32 {

class Win32Clipboard final : public Clipboard {
public:
    bool Open(DialogHost* owner) override;
    bool Empty() override;
    bool Place(std::string_view text, bool sensitive) override;
    bool Close() override;
    bool HoldsLastPlaced() override;

private:
    ClipboardSession m_session;
    bool m_placing = false;    // a Place since this Open
    bool m_placed = false;     // the last Close handed over a Place
    DWORD m_placedNumber = 0;  // the clipboard's sequence number right after that Close
};

}  // namespace lv::win32

#include "platform/win32/clipboard.h"

#include <cstring>
#include <utility>

#include "platform/win32/dialog_host.h"

namespace lv::win32 {
namespace {

struct Mark {
    const char* format;
    DWORD value;
};

// The registered formats by which clipboard managers, the clipboard history and the cloud
// clipboard recognise a secret and leave it alone.
constexpr Mark kSensitiveMarks[] = {
    {"ExcludeClipboardContentFromMonitorProcessing", 1},
    {"CanIncludeInClipboardHistory", 0},
    {"CanUploadToCloudClipboard", 0},
    {"Clipboard Viewer Ignore", 1},
};

// Hands a block to the clipboard, which owns it from then on; false when no block could be had.
bool PlaceBlock(UINT format, const void* data, std::size_t size, UINT flags) {
    UniqueGlobal block(::GlobalAlloc(flags, size));
    if (!block) {
        return false;
    }
    {
        LockedGlobal lock(block.Get());
        if (lock.Data() == nullptr) {
            return false;
        }
        std::memcpy(lock.Data(), data, size);
    }
    if (::SetClipboardData(format, block.Get()) != nullptr) {
        block.Release();
    }
    return true;
}

}  // namespace

bool Win32Clipboard::Open(DialogHost* owner) {
    m_placing = false;
    return m_session.Open(HwndOf(owner));
}

bool Win32Clipboard::Empty() {
    m_placed = false;
    return ::EmptyClipboard() != FALSE;
}

bool Win32Clipboard::Place(std::string_view text, bool sensitive) {
    std::string item(text);  // the NUL goes along
    if (!PlaceBlock(CF_TEXT, item.c_str(), item.size() + 1, GMEM_DDESHARE)) {
        return false;
    }
    if (sensitive) {
        for (const Mark& mark : kSensitiveMarks) {
            if (const UINT format = ::RegisterClipboardFormatA(mark.format); format != 0) {
                PlaceBlock(format, &mark.value, sizeof mark.value, GMEM_MOVEABLE);
            }
        }
    }
    m_placing = true;
    return true;
}

bool Win32Clipboard::Close() {
    const bool closed = m_session.Close();
    m_placed = std::exchange(m_placing, false) && closed;
    m_placedNumber = ::GetClipboardSequenceNumber();
    return closed;
}

bool Win32Clipboard::HoldsLastPlaced() {
    return m_placed && ::GetClipboardSequenceNumber() == m_placedNumber;
}

}  // namespace lv::win32

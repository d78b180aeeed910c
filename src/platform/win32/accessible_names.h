#pragma once
// The names that a dialog's template gives its controls, set on their windows through the
// system's dynamic annotation, so that a screen reader announces a little button that
// carries no text. They stand while this object lives.

#include <vector>

#include "platform/dialog_template.h"
#include "platform/win32/com.h"

#include <oleacc.h>

namespace lv::win32 {

class AccessibleNames {
public:
    AccessibleNames(HWND dialog, const DialogTemplate& dialogTemplate);
    ~AccessibleNames();
    AccessibleNames(const AccessibleNames&) = delete;
    AccessibleNames& operator=(const AccessibleNames&) = delete;

private:
    ComScope m_com;
    ComPtr<IAccPropServices> m_services;
    std::vector<HWND> m_named;
};

}  // namespace lv::win32

#include "platform/win32/accessible_names.h"

#include <string>

#include "platform/win32/wide.h"

namespace lv::win32 {
namespace {

const DWORD kClient = static_cast<DWORD>(OBJID_CLIENT);

}  // namespace

AccessibleNames::AccessibleNames(HWND dialog, const DialogTemplate& dialogTemplate) {
    if (dialogTemplate.names.empty() || !m_com.Ok() ||
        FAILED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IAccPropServices, m_services.PutVoid()))) {
        return;  // without the annotation a control keeps the name the system gives it
    }
    for (const ControlName& name : dialogTemplate.names) {
        const HWND control = ::GetDlgItem(dialog, name.id);
        const std::wstring text = Wide(name.name);
        if (control != nullptr &&
            SUCCEEDED(m_services->SetHwndPropStr(control, kClient, CHILDID_SELF, PROPID_ACC_NAME,
                                                 text.c_str()))) {
            m_named.push_back(control);
        }
    }
}

AccessibleNames::~AccessibleNames() {
    MSAAPROPID name = PROPID_ACC_NAME;
    for (const HWND control : m_named) {
        m_services->ClearHwndProps(control, kClient, CHILDID_SELF, &name, 1);
    }
}

}  // namespace lv::win32

// The entry point on Windows: the one application object and the Win32 backend.

#include "app/lockvane_app.h"
#include "platform/win32/win32_platform.h"
#include "os/memory.h"
#include "common/windows_api.h"

// Constructed by the run time before WinMain, destroyed after it returns.
static lv::CLockvaneApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    lv::os::DisableCoreDumps();
    lv::win32::Win32Platform platform(instance);
    lv::SetPlatform(&platform);
    const int status = lv::AfxWinMain();
    lv::SetPlatform(nullptr);
    return status;
}

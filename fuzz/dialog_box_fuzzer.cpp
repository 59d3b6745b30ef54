// A modal dialog built from any template: DialogBoxParamW creates the dialog and its controls
// from the fuzzed bytes on the headless back end, the dialog procedure ends it at once with its
// result (or the creation fails with -1), and no GDI object or device context is left behind.
#include <stdio.h>
#include <stdlib.h>

#include <cstdint>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/user/dialog_template.h"
#include "platform/win32.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "dialog box property broken: %s\n", what);
        abort();
    }
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A .res image holding one record, the template as dialog 2003.
std::vector<uint8_t> ResImage(const uint8_t* data, size_t size) {
    std::vector<uint8_t> res;
    // The empty record that marks a 32-bit .res.
    Put32(res, 0);
    Put32(res, 32);
    Put16(res, 0xFFFF);
    Put16(res, 0);
    Put16(res, 0xFFFF);
    Put16(res, 0);
    for (int i = 0; i < 4; ++i) Put32(res, 0);
    Put32(res, static_cast<uint32_t>(size));
    Put32(res, 32);
    Put16(res, 0xFFFF);
    Put16(res, 5);  // RT_DIALOG
    Put16(res, 0xFFFF);
    Put16(res, 2003);
    Put32(res, 0);              // data version
    Put16(res, 0x1030);         // memory flags
    Put16(res, 0x0411);         // Japanese
    Put32(res, 0);              // version
    Put32(res, 0);              // characteristics
    res.insert(res.end(), data, data + size);
    return res;
}

INT_PTR CALLBACK EndAtOnce(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 7);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A dialog may be as large as the platform's largest surface (2^28 pixels, a gigabyte), which
    // under the sanitizers takes many seconds to allocate and free: those are left out. (Dialog
    // units are 2 pixels each way with the 8 x 16 dialog font.)
    const auto parsed = platform::user::dlg::ParseDialogTemplate(data, size);
    if (parsed && int64_t{2} * parsed->cx * 2 * parsed->cy > (int64_t{1} << 24)) return 0;
    const std::vector<uint8_t> image = ResImage(data, size);
    PlatformRegisterResources(image.data(), image.size());
    headless::Options options;
    options.width = 320;
    options.height = 240;
    options.timeLimitMs = 2000;
    headless::Start(options);
    const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(2003), nullptr, EndAtOnce, 0);
    // A template that names a window class of its own makes a window whose procedure is that
    // class's, which never calls the dialog procedure: on Windows too, nothing ends that dialog
    // but the quit message the run's time limit posts.
    if (parsed && parsed->className.kind != platform::user::dlg::NameOrOrdinal::Kind::None) {
        PlatformRegisterResources(nullptr, 0);
        return 0;
    }
    Check(!headless::TimedOut(), "the dialog ends by itself");
    Check(result == 7 || result == -1, "the dialog ends with its result, or fails");
    Check(PlatformLiveGdiObjects() == 0, "no GDI object is left");
    Check(PlatformLiveDeviceContexts() == 0, "no DC is left");
    PlatformRegisterResources(nullptr, 0);
    return 0;
}

/* Prints what a test cannot read from outside: every top-level dialog-class window of the
   desktop (dialogs and message boxes), one line each, with its title, its owner's title, whether
   it is enabled, and the texts of its static controls. Texts are UTF-8 in hexadecimal, so that no
   console code page stands in the way:

     box title=<hex> owner=<hex> enabled=<0|1> text=<hex>[,<hex>...] */
#include <stdio.h>
#include <windows.h>

static void PrintHex(const WCHAR* text) {
    char utf8[4096];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
    for (int i = 0; i + 1 < n; ++i) printf("%02x", (unsigned char)utf8[i]);
}

static BOOL CALLBACK PrintStatic(HWND child, LPARAM first) {
    WCHAR name[16], text[2048];
    if (!GetClassNameW(child, name, 16) || lstrcmpiW(name, L"Static") != 0) return TRUE;
    if (!GetWindowTextW(child, text, 2048)) return TRUE;
    if (!*(BOOL*)first) printf(",");
    *(BOOL*)first = FALSE;
    PrintHex(text);
    return TRUE;
}

static BOOL CALLBACK PrintBox(HWND window, LPARAM unused) {
    WCHAR name[16], title[256] = L"", ownerTitle[256] = L"";
    (void)unused;
    if (!GetClassNameW(window, name, 16) || lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    GetWindowTextW(window, title, 256);
    HWND owner = GetWindow(window, GW_OWNER);
    if (owner) GetWindowTextW(owner, ownerTitle, 256);
    printf("box title=");
    PrintHex(title);
    printf(" owner=");
    PrintHex(ownerTitle);
    printf(" enabled=%d text=", IsWindowEnabled(window) ? 1 : 0);
    BOOL first = TRUE;
    EnumChildWindows(window, PrintStatic, (LPARAM)&first);
    printf("\n");
    return TRUE;
}

int main(void) {
    EnumWindows(PrintBox, 0);
    return 0;
}

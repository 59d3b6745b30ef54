// GetWindowsDirectoryA: the folder where bare profile file names are looked up.
#include "platform/kernel/windows_directory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/codepage.h"
#include "platform/platform.h"
#include "platform/win32.h"

namespace platform::kernel {
namespace {

// An empty HOME counts as unset, so the password database is asked next; an empty result means
// neither names a folder.
std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

// mkdir -p: each missing component in turn.
void MakeDirectories(const std::string& path) {
    // The search starts at 1 to skip the root slash: "/a/b" makes "/a", then, with no slash left,
    // the whole path.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
        // The result is ignored, since a component that already exists merely fails with EEXIST
        // and the walk must go on.
        if (!prefix.empty()) mkdir(prefix.c_str(), 0755);
        if (slash == std::string::npos) break;
    }
}

}  // namespace

std::string WindowsDirectoryPath() {
    std::string config;
    // A relative value is passed over, as if the variable were unset.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        config = xdg;
    } else {
        std::string home = HomeDirectory();
        if (home.empty()) return {};
        config = home + "/.config";
    }
    while (config.size() > 1 && config.back() == '/') config.pop_back();
    return config + "/koparu";
}

// Unlike WindowsDirectoryPath, creates the folder when stat fails; the path is returned even if
// that fails.
std::string WindowsDirectory() {
    std::string folder = WindowsDirectoryPath();
    if (folder.empty()) return folder;
    struct stat st{};
    if (stat(folder.c_str(), &st) != 0) MakeDirectories(folder);
    return folder;
}

}  // namespace platform::kernel

const char* PlatformWindowsFolder(void) {
    // Static so the returned pointer outlives the call; the next call overwrites it.
    static std::string folder;
    folder = platform::kernel::WindowsDirectoryPath();
    return folder.c_str();
}

UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size) {
    std::string ansi = platform::text::ToAnsi(platform::text::FromUtf8(platform::kernel::WindowsDirectory()));
    if (ansi.empty()) return 0;
    // Too small a buffer gets nothing and learns the size it needs, terminator included.
    if (!buffer || size <= ansi.size()) return static_cast<UINT>(ansi.size() + 1);
    std::memcpy(buffer, ansi.c_str(), ansi.size() + 1);
    // Excludes the terminator: a 20-byte path returns 20 here, but 21 when size is 20.
    return static_cast<UINT>(ansi.size());
}

// Prints a text made from the saver's settings table, for the build to install beside the program:
//   describe_saver man VERSION [ja]   its section 6 manual page, in English or Japanese
//   describe_saver xscreensaver  its description file for xscreensaver-settings
#include <cstdio>
#include <cstring>
#include <string>

#include "savers/common/saver_description.h"

int main(int argc, char** argv) {
    std::string text;
    const bool japanese = argc == 4 && std::strcmp(argv[3], "ja") == 0;
    if ((argc == 3 || japanese) && std::strcmp(argv[1], "man") == 0) {
        text = ManualPage(saverDescription, argv[2], japanese ? TextLanguage::Japanese : TextLanguage::English);
    } else if (argc == 2 && std::strcmp(argv[1], "xscreensaver") == 0) {
        text = XScreenSaverConfig(saverDescription);
    } else {
        std::fprintf(stderr, "usage: %s man VERSION [ja] | xscreensaver\n", argc > 0 ? argv[0] : "describe_saver");
        return 2;
    }
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

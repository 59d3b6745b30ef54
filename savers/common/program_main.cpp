// The process start-up of every saver program: it runs ShellMain and exits with its result.
#include "shell/shell.h"
#ifndef _WIN32
#include "savers/common/native_start.h"
#endif

int main(int argc, char** argv) {
#ifndef _WIN32
    if (const int answered = StartNativeProgram(argc, argv); answered >= 0) return answered;
#else
    (void)argc;
    (void)argv;
#endif
    return ShellMain();
}

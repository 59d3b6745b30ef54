// Start-up of a native program: the command line from argv and the display back end.
#include "platform/kernel/process.h"
#include "platform/platform.h"

void PlatformInitialize(int argc, char** argv) {
    platform::kernel::SetCommandLine(platform::kernel::CommandLineFromArgs(argc, argv));
}

// Watches the end signals as the native programs do, then holds its main thread in the kernel
// the way a saver's can be held, so that only the signal thread's deadline can end it:
//   open-fifo PATH     opens a FIFO that no one writes to
//   read-endless PATH  reads a file that has no end (/dev/zero)
//   write-unread       writes to a pipe that no one reads, as to a stopped X server
//   wait               waits for the signal, as an idle program does, and returns: the clean way
// It prints "blocking" first, and "returned" if the block ever ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sdl/end_signals.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    platform::sdl::WatchEndSignals();
    const char* how = argv[1];
    std::puts("blocking");
    std::fflush(stdout);
    if (std::strcmp(how, "open-fifo") == 0 && argc == 3) {
        open(argv[2], O_RDONLY);
    } else if (std::strcmp(how, "read-endless") == 0 && argc == 3) {
        const int fd = open(argv[2], O_RDONLY);
        std::vector<char> buffer(1 << 16);
        while (read(fd, buffer.data(), buffer.size()) > 0) {
        }
    } else if (std::strcmp(how, "write-unread") == 0) {
        int ends[2];
        if (pipe(ends) != 0) return 2;
        const std::vector<char> block(1 << 16, 'x');
        while (write(ends[1], block.data(), block.size()) > 0) {
        }
    } else if (std::strcmp(how, "wait") == 0) {
        platform::sdl::WaitForEndSignal(-1);
    } else {
        return 2;
    }
    std::puts("returned");
    return 0;
}

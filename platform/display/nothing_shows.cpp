/*
 * Prints a reason to standard error, led by the program's name, which is "program" until
 * NameProgram gets a non-empty path.
 */
#include "platform/display/nothing_shows.h"

#include <cstdio>
#include <string>

namespace platform::display {

namespace {

std::string programName = "program";

}  // namespace

void SayWhyNothingShows(const char* why) { std::fprintf(stderr, "%s: %s\n", programName.c_str(), why); }

void SayWhyNothingShows(const std::string& why) { SayWhyNothingShows(why.c_str()); }

void NameProgram(const char* argv0) {
    if (argv0 == nullptr || *argv0 == '\0') return;
    const std::string path = argv0;
    // Without a slash, npos + 1 wraps to 0 and the whole string is kept.
    programName = path.substr(path.find_last_of('/') + 1);
}

}  // namespace platform::display

// The start of a native program, before the shell: the command line's front (help, version,
// options and the hack's switches), then the platform with what is left for the mode table.
#pragma once

#ifndef _WIN32
// The exit code when the command line has already been answered (help, version, a bad option);
// -1 when ShellMain is to run.
int StartNativeProgram(int argc, char** argv);
#endif

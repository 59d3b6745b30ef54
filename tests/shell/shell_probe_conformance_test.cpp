// The shell over the real platform (Windows, or Wine): the probe program runs each scenario to
// the exit code the shell gives.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// Runs shell_probe.exe, expected beside the test program, and returns its exit code. The scenario
// travels in an environment variable that the child inherits, the arguments on its command line. A
// result of 1000 means it could not be started and 1001 that no exit code was obtained, as when it
// is terminated after 60 seconds; neither is expected by a test.
DWORD RunProbe(const char* scenario, const wchar_t* arguments) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring probe(path, length);
    // Without a separator, npos + 1 wraps to 0 and the bare file name remains.
    probe = probe.substr(0, probe.find_last_of(L"\\/") + 1) + L"shell_probe.exe";
    std::wstring commandLine = L"\"" + probe + L"\" " + arguments;
    SetEnvironmentVariableA("KOPARU_PROBE", scenario);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(probe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return 1000;
    }
    DWORD code = 1001;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    else TerminateProcess(process.hProcess, 1002);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

struct Scenario {
    const char* name;
    const wchar_t* arguments;
    DWORD exitCode;
};

TEST(ShellOnThePlatform, EveryScenarioEndsWithTheShellsExitCode) {
    // Codes 5, 6 and 42 are the probe's own. In "move3" x stays within three of 300, so step 20
    // quits with 5; "move4" reaches 304 and closes with 0.
    const Scenario scenarios[] = {
        {"key", L"/s", 0},         {"altf4", L"/s", 0},   {"click", L"/s", 0},      {"move4", L"/s", 0},
        {"move3", L"/s", 5},       {"sysclose", L"/s", 6}, {"ok", L"/c", 1},         {"cancel", L"/c", 1},
        {"ok", L"", 1},            {"noclasses", L"/c", 1}, {"f1", L"/c", 42},       {"key", L"-S", 0},
    };
    for (const Scenario& s : scenarios) {
        EXPECT_EQ(RunProbe(s.name, s.arguments), s.exitCode) << s.name;
    }
}

TEST(ShellOnThePlatform, AClickLeavesTheCursorNudged) {
    ASSERT_EQ(RunProbe("click", L"/s"), 0u);
    POINT p{};
    GetCursorPos(&p);
    // The probe clicks at (200, 200), and the nudge goes one right and one up.
    EXPECT_EQ(p.x, 201);
    EXPECT_EQ(p.y, 199);
}

}  // namespace

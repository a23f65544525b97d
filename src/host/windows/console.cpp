#include "console.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <io.h>

namespace orvane::win {

namespace {

// A GUI program's stream has no handle unless its parent redirected it.
bool streamHasTarget(FILE *stream)
{
    const int fd = _fileno(stream);
    if (fd < 0) return false;
    const std::intptr_t handle = _get_osfhandle(fd);
    return handle != 0 && handle != -1 && handle != -2;
}

void reopenOnConsole(FILE *stream)
{
    if (streamHasTarget(stream)) return;
    FILE *ignored = nullptr;
    freopen_s(&ignored, "CONOUT$", "w", stream);
    setvbuf(stream, nullptr, _IONBF, 0);
}

} // namespace

bool attachConsoleForOutput()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!IsDebuggerPresent() || !AllocConsole()) return false;
    }
    reopenOnConsole(stdout);
    reopenOnConsole(stderr);
    return true;
}

void useUtf8ConsoleOutput()
{
    // The console is the user's (cmd, PowerShell): its code page goes back when the tool ends,
    // after the last output has been written.
    static const UINT previous = GetConsoleOutputCP();
    if (previous == 0 || previous == CP_UTF8) return;
    if (SetConsoleOutputCP(CP_UTF8)) {
        std::atexit([] {
            std::fflush(stdout);
            std::fflush(stderr);
            SetConsoleOutputCP(previous);
        });
    }
}

} // namespace orvane::win

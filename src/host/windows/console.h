#pragma once

// Console output for programs on Windows. Plain Win32, no Qt.

namespace orvane::win {

// orvane.exe is a GUI program, so it starts without a console. When it was started from one
// (cmd, PowerShell) it attaches to that console; otherwise, under a debugger, it opens its
// own. stdout and stderr are then reopened on the console, unless they already lead somewhere
// (a redirection to a file or pipe stays as it is). Answers whether a console is in use.
bool attachConsoleForOutput();

// orvanectl.exe prints names and paths in UTF-8; the console shows them as such until the
// program ends, when it gets its own code page back.
void useUtf8ConsoleOutput();

} // namespace orvane::win

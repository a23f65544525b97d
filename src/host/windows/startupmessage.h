#pragma once

// orvane.exe has no console of its own, so a start-up failure is also shown in a message box.
// Plain Win32, no Qt.

namespace orvane::win {

void showStartupFailure(const wchar_t *text);

} // namespace orvane::win

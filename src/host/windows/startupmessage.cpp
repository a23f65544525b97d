/*
 * Shows an error box without an owner window and blocks until it is dismissed.
 */
#include "startupmessage.h"

#include <windows.h>

namespace orvane::win {

void showStartupFailure(const wchar_t *text)
{
    MessageBoxW(nullptr, text, L"Orvane", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

} // namespace orvane::win

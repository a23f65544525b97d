/*
 * Carries the user's light or dark choice from the registry to one window's frame through DWM. A
 * setting that can't be read ends the chain before DWM is called.
 */
#include "titlebartheme.h"

#include <dwmapi.h>

namespace orvane::win {

std::optional<DWORD> readRegistryDword(HKEY root, const wchar_t *subKey, const wchar_t *name)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status = RegGetValueW(root, subKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return value;
}

std::optional<bool> systemWantsDarkTitleBar()
{
    return darkTitleBarFor(readRegistryDword(HKEY_CURRENT_USER, personalizeKey, appsUseLightThemeValue));
}

bool setDarkTitleBar(HWND window, bool dark)
{
    constexpr DWORD useImmersiveDarkMode = 20; // DWMWA_USE_IMMERSIVE_DARK_MODE, absent from older SDKs
    // DWM reads a four-byte BOOL here, so a one-byte C++ bool would not do.
    const BOOL value = dark ? TRUE : FALSE;
    return SUCCEEDED(DwmSetWindowAttribute(window, useImmersiveDarkMode, &value, sizeof value));
}

void applySystemTitleBarTheme(HWND window)
{
    if (const std::optional<bool> dark = systemWantsDarkTitleBar()) setDarkTitleBar(window, *dark);
}

} // namespace orvane::win

#pragma once

// The title bar follows the Windows app theme (Settings > Personalisation > Colours), which Qt
// 6.4 does not apply to the frame it draws through DWM. Plain Win32, no Qt.

#include <windows.h>

#include <optional>

namespace orvane::win {

// Where Windows keeps the app theme: 0 dark, 1 light.
inline constexpr const wchar_t *personalizeKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr const wchar_t *appsUseLightThemeValue = L"AppsUseLightTheme";

// 0 → dark title bar; any other value → light; nothing read → leave the title bar as it is.
constexpr std::optional<bool> darkTitleBarFor(std::optional<DWORD> appsUseLightTheme)
{
    if (!appsUseLightTheme) return std::nullopt;
    return *appsUseLightTheme == 0;
}

// A REG_DWORD under root\subKey; nothing when the key or value is missing or of another type.
std::optional<DWORD> readRegistryDword(HKEY root, const wchar_t *subKey, const wchar_t *name);

// The current user's choice, through darkTitleBarFor.
std::optional<bool> systemWantsDarkTitleBar();

// DWMWA_USE_IMMERSIVE_DARK_MODE (20, Windows 10 20H1 and later). False when DWM refused.
bool setDarkTitleBar(HWND window, bool dark);

// Reads the setting and applies it; called when the window exists and whenever Windows
// reports a colour or theme change.
void applySystemTitleBarTheme(HWND window);

} // namespace orvane::win

/*
 * Applies the system theme to one window on construction, then again whenever a native message
 * tells that window of a change. Every path answers false, so Qt goes on to handle the message.
 */
#include "titlebarthemefilter.h"

#include "titlebartheme.h"

#include <QByteArray>

#include <cwchar>

namespace orvane::win {

TitleBarThemeFilter::TitleBarThemeFilter(WId window)
    : m_window(window)
{
    applySystemTitleBarTheme(reinterpret_cast<HWND>(m_window));
}

bool TitleBarThemeFilter::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "windows_generic_MSG") return false;
    const MSG *msg = static_cast<const MSG *>(message);
    // Installed on the application, the filter also sees messages of other windows.
    if (reinterpret_cast<WId>(msg->hwnd) != m_window) return false;
    // WM_SETTINGCHANGE names what changed; "ImmersiveColorSet" is the light/dark switch.
    const bool themeChanged = msg->message == WM_SETTINGCHANGE && msg->lParam != 0
        && std::wcscmp(reinterpret_cast<const wchar_t *>(msg->lParam), L"ImmersiveColorSet") == 0;
    if (themeChanged || msg->message == WM_DWMCOLORIZATIONCOLORCHANGED) applySystemTitleBarTheme(msg->hwnd);
    return false;
}

} // namespace orvane::win

#pragma once

// The command line as Windows gives it (UTF-16), converted to UTF-8, so that arguments with
// letters outside the ANSI code page (Ṣ, ẹ, ọ, ŋ) arrive intact. Plain Win32, no Qt.

#include <string>
#include <string_view>
#include <vector>

namespace orvane::win {

// UTF-16 to UTF-8; text that is not valid UTF-16 (a lone surrogate) gives an empty string.
std::string utf16ToUtf8(std::wstring_view text);

// Every argument of the process, the program's own path first.
std::vector<std::string> commandLineArgumentsUtf8();

} // namespace orvane::win

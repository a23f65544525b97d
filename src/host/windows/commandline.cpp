/*
 * Turns the process's UTF-16 command line into UTF-8, argument by argument. One that fails to
 * convert stays in the list as an empty string, so the positions of the others hold.
 */
#include "commandline.h"

#include <windows.h>

#include <shellapi.h>

#include <climits>

namespace orvane::win {

std::string utf16ToUtf8(std::wstring_view text)
{
    if (text.empty() || text.size() > std::size_t(INT_MAX)) return {};
    const int length = int(text.size());
    // The first call only measures; the second must fill exactly that many bytes.
    const int needed =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string result(std::size_t(needed), '\0');
    const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, result.data(),
                                            needed, nullptr, nullptr);
    if (written != needed) return {};
    return result;
}

std::vector<std::string> commandLineArgumentsUtf8()
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) return {};
    std::vector<std::string> result;
    result.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) result.push_back(utf16ToUtf8(arguments[i]));
    // The array and its strings are one block, freed after the copying.
    LocalFree(arguments);
    return result;
}

} // namespace orvane::win

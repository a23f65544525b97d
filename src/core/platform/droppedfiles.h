#pragma once

// Which dropped files go to the import workspace. Plain C++ without Qt, so the Windows
// host's own checks and the application share one rule.

#include <cstddef>
#include <string_view>

namespace orvane {

// Whether a UTF-8 path ends in suffix (a lower-case dotted ending), comparing ASCII letters
// without case; the path itself is not changed.
constexpr bool endsWithFileSuffix(std::string_view utf8Path, std::string_view suffix)
{
    if (utf8Path.size() < suffix.size()) return false;
    const std::string_view tail = utf8Path.substr(utf8Path.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// The question-bank files the import workspace reads. ".json" alone counts; "json" without
// the dot does not.
constexpr bool isBankFilePath(std::string_view utf8Path)
{
    return endsWithFileSuffix(utf8Path, ".json") || endsWithFileSuffix(utf8Path, ".txt") ||
           endsWithFileSuffix(utf8Path, ".csv");
}

} // namespace orvane

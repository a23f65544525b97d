#pragma once

// Which dropped files go to the import workspace. Plain C++ without Qt, so the Windows
// host's own checks and the application share one rule.

#include <cstddef>
#include <string_view>

namespace orvane {

// A UTF-8 path whose last five bytes, lower-cased letter by letter (ASCII only), are ".json".
// ".json" alone counts; "json" without the dot does not; the case of the path is not changed.
constexpr bool isJsonFilePath(std::string_view utf8Path)
{
    constexpr std::string_view suffix = ".json";
    if (utf8Path.size() < suffix.size()) return false;
    const std::string_view tail = utf8Path.substr(utf8Path.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// A UTF-8 path ending (any ASCII case) in ".json", ".txt" or ".csv": the question-bank files
// the import workspace reads.
constexpr bool isBankFilePath(std::string_view utf8Path)
{
    const auto endsWith = [utf8Path](std::string_view suffix) {
        if (utf8Path.size() < suffix.size()) return false;
        const std::string_view tail = utf8Path.substr(utf8Path.size() - suffix.size());
        for (std::size_t i = 0; i < suffix.size(); ++i) {
            char c = tail[i];
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            if (c != suffix[i]) return false;
        }
        return true;
    };
    return endsWith(".json") || endsWith(".txt") || endsWith(".csv");
}

} // namespace orvane

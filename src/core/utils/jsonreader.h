#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace orvane {

// The outcome of reading one JSON text: the value, or a sentence saying where and why the
// text is not JSON ("line 12, column 5: expected ',' or '}' after an object member").
struct JsonReadResult {
    nlohmann::ordered_json value;
    std::optional<QString> error;
};

// Strict RFC 8259 reader for untrusted text. Keeps members in file order; a repeated member
// name keeps its first position and its last value. Never recurses on the input's nesting:
// anything nested deeper than maxDepth is refused, so hostile files end in an error.
class JsonReader {
public:
    static constexpr int maxDepth = 100;

    // utf8 must be valid UTF-8 (callers check it first). One leading byte-order mark is
    // ignored, as Notepad and spreadsheet exports write one.
    [[nodiscard]] static JsonReadResult read(std::string_view utf8);

    // The first problem of a text that is not JSON, as "line L, column C: what"; nothing
    // when the text is well-formed. Columns count characters, not bytes.
    [[nodiscard]] static std::optional<QString> describeProblem(std::string_view utf8);
};

} // namespace orvane

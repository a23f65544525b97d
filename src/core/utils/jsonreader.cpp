/*
 * Turns JSON text into an ordered value or, when that fails, into a sentence giving line, column
 * and cause. The text goes first through a fast hand-written reader and, if that gives up, through
 * nlohmann's SAX parser; each feeds its own builder, so a half-filled tree from the first attempt
 * is dropped with its builder. When the second attempt fails too, a separate state machine walks
 * the text from the start to word the problem. The builder and that state machine compare nesting
 * with the same JsonReader::maxDepth, and the two must stay in step for a depth refusal to be
 * explained correctly.
 */
#include "jsonreader.h"

#include <charconv>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvane {

namespace {

using Json = nlohmann::ordered_json;

// The mark is three bytes long, which is why the code that skips it moves on by 3 and shifts
// offsets by 3.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The four hex digits of a \u escape starting at i, or nothing.
std::optional<int> hex4At(std::string_view s, std::size_t i)
{
    // Requires all four places to lie inside the text, so an escape cut off by the end gives
    // nothing instead of reading past the view.
    if (i + 4 > s.size()) return std::nullopt;
    int value = 0;
    for (std::size_t k = i; k < i + 4; ++k) {
        const char h = s[k];
        int d;
        if (h >= '0' && h <= '9') d = h - '0';
        else if (h >= 'a' && h <= 'f') d = h - 'a' + 10;
        else if (h >= 'A' && h <= 'F') d = h - 'A' + 10;
        else return std::nullopt;
        // Each digit shifts the earlier ones up by four bits: "00E9" runs through 0, 0, 14 and
        // then 14 * 16 + 9 = 233, which is 0xE9. Four digits reach at most 65535, so the int
        // cannot overflow.
        value = value * 16 + d;
    }
    return value;
}

// Builds the value from nlohmann's (iterative) SAX events. Differs from the library's own
// builder in two ways that matter for untrusted files: it stops at maxDepth, and members
// are looked up through a hash index once an object grows, so an object with a million
// members costs linear time instead of quadratic.
class DomBuilder {
public:
    // Member count at which key() changes from scanning names to hashing them. Below it a scan of
    // at most 15 names is enough and no map is allocated.
    static constexpr std::size_t indexFrom = 16;

    // A false answer from an event stops the parse. put() returns the address of a stored value on
    // each of its paths, so scalars are accepted wherever the reader delivers them, and refusal is
    // left to open() and binary().
    bool null() { return put(Json(nullptr)) != nullptr; }
    bool boolean(bool v) { return put(Json(v)) != nullptr; }
    bool number_integer(Json::number_integer_t v) { return put(Json(v)) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)) != nullptr; }
    // The second argument is the number as written in the text; it is dropped, so just the
    // converted double is kept.
    bool number_float(Json::number_float_t v, const Json::string_t &) { return put(Json(v)) != nullptr; }
    // Copied, not moved: the lexer's buffer keeps its room for the next text instead of
    // growing again from nothing, character by character, for every long passage.
    bool string(Json::string_t &v) { return put(Json(v)) != nullptr; }
    bool binary(Json::binary_t &) { return false; } // JSON text has no binary values
    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // Decides where the next value of the innermost object will go, before that value is known. It
    // needs an open object on top of the stack, and exactly one value must follow through put() or
    // open(). For {"a":1,"b":2,"a":3} the third key finds slot 0, so the result is a = 3 followed
    // by b = 2: first position, last value.
    bool key(Json::string_t &name)
    {
        Frame &f = m_stack.back();
        auto &object = *f.value->get_ptr<Json::object_t *>();
        // Cleared for each name, because a slot left from an earlier repeated name would make the
        // next value overwrite that member.
        f.slot = npos;
        // The index is built once per object, when a name arrives and 16 members are already
        // stored; from then on put() keeps it up to date. It maps names to positions rather than
        // addresses, because the object's storage moves when it grows.
        if (!f.index && object.size() >= indexFrom) {
            f.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
            for (std::size_t i = 0; i < object.size(); ++i) f.index->emplace((object.begin() + i)->first, i);
        }
        if (f.index) {
            if (auto it = f.index->find(name); it != f.index->end()) f.slot = it->second;
        } else {
            // Stored names are unique, since a repeated one is replaced and not appended, so at
            // most one position can match and the loop needs no early exit.
            for (std::size_t i = 0; i < object.size(); ++i)
                if ((object.begin() + i)->first == name) f.slot = i;
        }
        // Taken over by move, which leaves the reader's buffer with unspecified content. The
        // lookups above need the name and so have to come first; QuickReader clears its buffer
        // before it reads the next string.
        f.key = std::move(name);
        return true;
    }

    // Keeps just the position. The library's wording is dropped, since JsonReader::read produces
    // its own messages; returning false ends the parse.
    bool parse_error(std::size_t position, const std::string &, const nlohmann::detail::exception &)
    {
        m_errorPosition = position;
        return false;
    }

    // Hands the finished tree out by move, so it is meant to be called once, after the reader has
    // reported success.
    [[nodiscard]] Json take() { return std::move(m_root); }
    [[nodiscard]] std::size_t errorPosition() const { return m_errorPosition; }

private:
    static constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();

    struct Frame {
        // Points into the tree owned by m_root; the frame owns nothing of the value it fills.
        Json *value;
        std::size_t slot = npos; // objects: the member the next value replaces, or npos to append
        std::string key;
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
    };

    // Places a finished (or just opened) value; the pointer stays valid while it is being
    // filled, because its parent does not grow meanwhile.
    Json *put(Json &&v)
    {
        // No open container means this is the top-level value, which becomes the root itself.
        if (m_stack.empty()) {
            m_root = std::move(v);
            return &m_root;
        }
        Frame &f = m_stack.back();
        // get_ptr gives null when the value has another type, which tells arrays from objects
        // here. Frames are pushed by open() alone, so whatever is not an array is an object.
        if (auto *array = f.value->get_ptr<Json::array_t *>()) {
            array->push_back(std::move(v));
            return &array->back();
        }
        auto &object = *f.value->get_ptr<Json::object_t *>();
        // A repeated name: the value is overwritten in place. Size and order stay as they were, so
        // the index needs no change.
        if (f.slot != npos) {
            auto it = object.begin() + f.slot;
            it->second = std::move(v);
            return &it->second;
        }
        object.emplace_back(std::move(f.key), std::move(v));
        // Must follow the append: the name was moved out of f.key and is read back from the stored
        // member, whose position is now size - 1.
        if (f.index) f.index->emplace(object.back().first, object.size() - 1);
        return &object.back().second;
    }

    // Places an empty container in its parent first and pushes its frame second. The other way
    // round, put() would take the new frame for the parent.
    bool open(Json::value_t type)
    {
        // With maxDepth 100, the hundredth nested container is still opened and the next one is
        // refused. No parse_error event belongs to this refusal, so m_errorPosition stays 0.
        if (m_stack.size() >= std::size_t(JsonReader::maxDepth)) return false;
        Json *value = put(Json(type));
        m_stack.push_back(Frame{value, npos, {}, nullptr});
        return true;
    }

    bool close()
    {
        // Nothing has to be stored here: the container has been in its place in the tree since
        // open() and was filled there.
        m_stack.pop_back();
        return true;
    }

    Json m_root;
    std::vector<Frame> m_stack;
    std::size_t m_errorPosition = 0;
};

// A quick reading of plain, well-formed JSON into the same builder. It gives up (answers
// false) on anything it does not read exactly as nlohmann's lexer does: fractions, exponents,
// integers out of range, a lone surrogate escape, a byte sequence that is not UTF-8, any
// syntax error. The caller then reads the text the thorough way, which finds the same value
// or the precise error. nlohmann scans strings one character at a time; long passages made
// that most of the time spent reading a bank.
class QuickReader {
public:
    // Keeps a view and a reference, so both the text and the builder must outlive the reader.
    QuickReader(std::string_view s, DomBuilder &builder) : m_s(s), m_builder(builder) {}

    // Alternates between two phases: the outer loop reads one value, the inner loop handles what
    // may follow it. Open containers live in a vector instead of on the call stack, so nesting
    // does not use up stack space. A false answer can leave the builder partly filled, and the
    // caller must then discard it.
    bool run()
    {
        // No JSON value begins with 0xEF, so a text starting with that byte either has the full
        // mark or is refused at once.
        if (!m_s.empty() && static_cast<unsigned char>(m_s[0]) == 0xEF) {
            if (m_s.substr(0, 3) != byteOrderMark) return false;
            m_pos = 3;
        }
        std::vector<char> open; // '{' or '[' of each container being read; the builder limits the depth
        for (;;) {
            // A value is due here.
            skipWhitespace();
            if (m_pos >= m_s.size()) return false;
            const char c = m_s[m_pos];
            if (c == '{' || c == '[') {
                ++m_pos;
                // npos tells the builder that the number of elements is not known in advance. The
                // false that can come back here is the depth limit.
                if (!(c == '{' ? m_builder.start_object(npos) : m_builder.start_array(npos))) return false;
                skipWhitespace();
                const char close = c == '{' ? '}' : ']';
                // An empty container is closed on the spot and never enters the vector, so the
                // inner loop can treat it like any other whole value.
                if (m_pos < m_s.size() && m_s[m_pos] == close) {
                    ++m_pos;
                    // The result is ignored because the builder's close() returns true in every
                    // case.
                    c == '{' ? m_builder.end_object() : m_builder.end_array();
                } else {
                    open.push_back(c);
                    // An object needs its first name and colon before a value is due; in an array
                    // the value comes next directly.
                    if (c == '{' && !member()) return false;
                    continue;
                }
            } else if (!scalar()) {
                return false;
            }
            // After a whole value: close what ends here, then go on with the next value.
            for (;;) {
                skipWhitespace();
                // With nothing left open the value is complete, and only whitespace may have
                // followed it. In "1 2" the position stops at the 2, short of the end, so the text
                // is refused.
                if (open.empty()) return m_pos == m_s.size();
                if (m_pos >= m_s.size()) return false;
                const char d = m_s[m_pos++];
                if (d == ',') {
                    // A trailing comma fails by itself: in an object member() finds '}' instead of
                    // a quote, and in an array scalar() finds ']' where a value is due.
                    if (open.back() == '{' && !member()) return false;
                    break;
                }
                // The closing character must match the innermost container, so [1} is refused
                // here.
                if (d != (open.back() == '{' ? '}' : ']')) return false;
                d == '}' ? m_builder.end_object() : m_builder.end_array();
                open.pop_back();
            }
        }
    }

private:
    static constexpr std::size_t npos = std::size_t(-1);

    void skipWhitespace()
    {
        while (m_pos < m_s.size()) {
            const char c = m_s[m_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++m_pos;
        }
    }

    // A member name and its colon.
    bool member()
    {
        skipWhitespace();
        // The quote is checked first because string() skips the character at m_pos without looking
        // at it.
        if (m_pos >= m_s.size() || m_s[m_pos] != '"' || !string()) return false;
        if (!m_builder.key(m_text)) return false;
        skipWhitespace();
        if (m_pos >= m_s.size() || m_s[m_pos] != ':') return false;
        ++m_pos;
        return true;
    }

    bool scalar()
    {
        const char c = m_s[m_pos];
        if (c == '"') return string() && m_builder.string(m_text);
        if (c == '-' || (c >= '0' && c <= '9')) return number();
        for (const std::string_view word : {std::string_view("true"), std::string_view("false"),
                                            std::string_view("null")}) {
            // Only the word itself is compared. In "trueX" the word matches, and the X is then
            // refused by run(), which expects a comma, a closing bracket or the end.
            if (m_s.substr(m_pos, word.size()) != word) continue;
            m_pos += word.size();
            return word == "null" ? m_builder.null() : m_builder.boolean(word == "true");
        }
        return false;
    }

    // Whole numbers only, stored as nlohmann stores them: unsigned without a sign, signed with one.
    bool number()
    {
        const std::size_t start = m_pos;
        const bool negative = m_s[m_pos] == '-';
        if (negative) ++m_pos;
        if (m_pos >= m_s.size() || m_s[m_pos] < '0' || m_s[m_pos] > '9') return false;
        // A leading 0 ends the digits. In "01" the 1 is left over and run() refuses it as
        // something that cannot follow a value.
        if (m_s[m_pos] == '0') {
            ++m_pos;
        } else {
            while (m_pos < m_s.size() && m_s[m_pos] >= '0' && m_s[m_pos] <= '9') ++m_pos;
        }
        // Fractions and exponents are left to the library, so that they are converted to a double
        // by its own code.
        if (m_pos < m_s.size() && (m_s[m_pos] == '.' || m_s[m_pos] == 'e' || m_s[m_pos] == 'E')) return false;
        const char *first = m_s.data() + start, *last = m_s.data() + m_pos;
        // The range passed to from_chars includes the minus sign, so the lowest signed value still
        // fits. One step below it reports an error and the text goes to the library, as does an
        // integer above the unsigned range.
        if (negative) {
            Json::number_integer_t value = 0;
            const auto [end, ec] = std::from_chars(first, last, value);
            return ec == std::errc() && end == last && m_builder.number_integer(value);
        }
        Json::number_unsigned_t value = 0;
        const auto [end, ec] = std::from_chars(first, last, value);
        return ec == std::errc() && end == last && m_builder.number_unsigned(value);
    }

    // The text of the string at m_pos into m_text, escapes decoded.
    bool string()
    {
        // Clearing keeps the capacity, so one buffer serves each name and text in turn.
        m_text.clear();
        ++m_pos; // the opening quote
        for (;;) {
            const std::size_t run = m_pos;
            // Finds the longest stretch of plain ASCII that can be copied in one append. It stops
            // at the closing quote, a backslash, a control character or the first byte of a
            // multi-byte character.
            while (m_pos < m_s.size()) {
                const auto b = static_cast<unsigned char>(m_s[m_pos]);
                if (b < 0x20 || b == '"' || b == '\\' || b >= 0x80) break;
                ++m_pos;
            }
            m_text.append(m_s.data() + run, m_pos - run);
            if (m_pos >= m_s.size()) return false;
            const auto b = static_cast<unsigned char>(m_s[m_pos]);
            if (b == '"') {
                ++m_pos;
                return true;
            }
            // Raw control characters are not allowed inside JSON strings; they have to be written
            // as escapes.
            if (b < 0x20) return false;
            if (b >= 0x80) {
                const std::size_t length = utf8Length(m_pos);
                if (length == 0) return false;
                m_text.append(m_s.data() + m_pos, length);
                m_pos += length;
                continue;
            }
            if (!escape()) return false;
        }
    }

    // Called with m_pos on the backslash. On success m_pos is behind the whole escape, which for a
    // surrogate pair means twelve characters, and the decoded character has been added to m_text
    // as UTF-8.
    bool escape()
    {
        if (m_pos + 1 >= m_s.size()) return false;
        const char e = m_s[m_pos + 1];
        m_pos += 2;
        switch (e) {
        case '"': m_text += '"'; return true;
        case '\\': m_text += '\\'; return true;
        case '/': m_text += '/'; return true;
        case 'b': m_text += '\b'; return true;
        case 'f': m_text += '\f'; return true;
        case 'n': m_text += '\n'; return true;
        case 'r': m_text += '\r'; return true;
        case 't': m_text += '\t'; return true;
        case 'u': break;
        default: return false;
        }
        auto unit = hex4();
        // A low surrogate cannot come first, so it is refused along with missing or bad digits.
        if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return false;
        char32_t cp = char32_t(*unit);
        if (*unit >= 0xD800 && *unit <= 0xDBFF) {
            if (m_s.substr(m_pos, 2) != "\\u") return false;
            m_pos += 2;
            const auto low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + char32_t(*low - 0xDC00);
        }
        // Writes the shortest UTF-8 form for the code point: 0xE9 takes two bytes, C3 A9, and
        // 0x1F600 takes four, F0 9F 98 80.
        if (cp < 0x80) {
            m_text += char(cp);
        } else if (cp < 0x800) {
            m_text += char(0xC0 | (cp >> 6));
            m_text += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            m_text += char(0xE0 | (cp >> 12));
            m_text += char(0x80 | ((cp >> 6) & 0x3F));
            m_text += char(0x80 | (cp & 0x3F));
        } else {
            m_text += char(0xF0 | (cp >> 18));
            m_text += char(0x80 | ((cp >> 12) & 0x3F));
            m_text += char(0x80 | ((cp >> 6) & 0x3F));
            m_text += char(0x80 | (cp & 0x3F));
        }
        return true;
    }

    std::optional<int> hex4()
    {
        const std::optional<int> value = hex4At(m_s, m_pos);
        // The position moves only past four valid digits; on failure it stays where it was.
        if (value) m_pos += 4;
        return value;
    }

    // The length of the well-formed UTF-8 sequence at i (RFC 3629, as nlohmann checks it), or 0.
    [[nodiscard]] std::size_t utf8Length(std::size_t i) const
    {
        // Places past the end read as 0, which lies outside every continuation range below, so a
        // sequence cut off by the end counts as malformed.
        const auto at = [&](std::size_t k) { return k < m_s.size() ? static_cast<unsigned char>(m_s[k]) : 0u; };
        const auto in = [](unsigned v, unsigned lo, unsigned hi) { return v >= lo && v <= hi; };
        const unsigned b0 = at(i), b1 = at(i + 1), b2 = at(i + 2), b3 = at(i + 3);
        if (in(b0, 0xC2, 0xDF)) return in(b1, 0x80, 0xBF) ? 2 : 0;
        // The second byte has a narrower range after some lead bytes. After E0 and F0 this shuts
        // out overlong forms, after ED the surrogates U+D800 to U+DFFF, and after F4 anything
        // above U+10FFFF.
        if (b0 == 0xE0) return in(b1, 0xA0, 0xBF) && in(b2, 0x80, 0xBF) ? 3 : 0;
        if (in(b0, 0xE1, 0xEC) || in(b0, 0xEE, 0xEF)) return in(b1, 0x80, 0xBF) && in(b2, 0x80, 0xBF) ? 3 : 0;
        if (b0 == 0xED) return in(b1, 0x80, 0x9F) && in(b2, 0x80, 0xBF) ? 3 : 0;
        if (b0 == 0xF0) return in(b1, 0x90, 0xBF) && in(b2, 0x80, 0xBF) && in(b3, 0x80, 0xBF) ? 4 : 0;
        if (in(b0, 0xF1, 0xF3)) return in(b1, 0x80, 0xBF) && in(b2, 0x80, 0xBF) && in(b3, 0x80, 0xBF) ? 4 : 0;
        if (b0 == 0xF4) return in(b1, 0x80, 0x8F) && in(b2, 0x80, 0xBF) && in(b3, 0x80, 0xBF) ? 4 : 0;
        return 0;
    }

    std::string_view m_s;
    DomBuilder &m_builder;
    std::size_t m_pos = 0;
    std::string m_text;
};

// "line L, column C: what" for the character at byte offset; columns count characters.
QString located(std::string_view s, std::size_t offset, const QString &what)
{
    // Clamping allows an offset at or beyond the end, which then means the place just after the
    // last character.
    offset = std::min(offset, s.size());
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (s[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    int column = 1;
    // Bytes of the form 10xxxxxx continue a character and are not counted. In a text whose second
    // line is a space, "é" in quotes, a space and 1, the 1 is at column 6, although six bytes
    // stand before it on that line.
    for (std::size_t i = lineStart; i < offset; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++column;
    // The message goes in last, so a percent sign and digit in text quoted from the document
    // cannot be taken for one of the place markers.
    return QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(what);
}

// Finds the first problem of a text that is not JSON and says it in words. Runs only when
// reading failed, so it favours clear messages over speed. Iterative, like the reader.
class ProblemFinder {
public:
    explicit ProblemFinder(std::string_view s) : m_s(s) {}

    // Returns the first problem, or nothing for a text it accepts. The stack says which containers
    // are open and the state says what may come next; each pass skips whitespace, looks at one
    // character and either moves both on or returns.
    std::optional<QString> run()
    {
        std::vector<char> stack;
        State state = State::Value;
        for (;;) {
            skipWhitespace();
            if (m_pos >= m_s.size()) {
                if (state == State::Done) return std::nullopt;
                // State::Value with an empty stack occurs just at the very start, so nothing but
                // whitespace, or nothing at all, has been seen.
                if (state == State::Value && stack.empty())
                    return at(m_pos, QStringLiteral("expected a JSON value, but the text is empty"));
                return at(m_pos, QStringLiteral("the text ends before the JSON is complete; expected %1")
                                     .arg(expectation(state)));
            }
            const char c = m_s[m_pos];
            switch (state) {
            case State::Done:
                return at(m_pos, QStringLiteral("found %1 after the end of the JSON value").arg(describe(m_pos)));
            case State::FirstKeyOrEnd:
            case State::KeyAfterComma:
                // The two key states differ in this one point: '}' is legal right after '{' but
                // not after a comma, where it gets its own message.
                if (c == '}' && state == State::FirstKeyOrEnd) {
                    ++m_pos;
                    stack.pop_back();
                    state = afterValue(stack);
                } else if (c == '"') {
                    if (auto p = scanString()) return p;
                    state = State::Colon;
                } else if (c == '}') {
                    return at(m_pos, QStringLiteral("expected a member name after ','; remove the comma before '}'"));
                } else {
                    return at(m_pos, QStringLiteral("expected a member name in double quotes, found %1").arg(describe(m_pos)));
                }
                break;
            case State::Colon:
                if (c != ':') return at(m_pos, QStringLiteral("expected ':' after the member name"));
                ++m_pos;
                state = State::Value;
                break;
            case State::AfterMember:
            case State::AfterElement: {
                const bool inObject = state == State::AfterMember;
                if (c == ',') {
                    ++m_pos;
                    state = inObject ? State::KeyAfterComma : State::ValueAfterComma;
                } else if (c == (inObject ? '}' : ']')) {
                    ++m_pos;
                    // Pop before asking for the next state: the closed container now counts as a
                    // finished value of the one around it.
                    stack.pop_back();
                    state = afterValue(stack);
                } else {
                    return at(m_pos, inObject ? QStringLiteral("expected ',' or '}' after an object member")
                                              : QStringLiteral("expected ',' or ']' after an array element"));
                }
                break;
            }
            case State::FirstValueOrEnd:
            case State::ValueAfterComma:
            case State::Value:
                if (c == ']' && state == State::FirstValueOrEnd) {
                    ++m_pos;
                    stack.pop_back();
                    state = afterValue(stack);
                    break;
                }
                if (c == ']' && state == State::ValueAfterComma)
                    return at(m_pos, QStringLiteral("expected a value after ','; remove the comma before ']'"));
                if (c == '{' || c == '[') {
                    // The same comparison as in DomBuilder::open, so a text refused there for its
                    // depth is reported here at the bracket that goes too far.
                    if (stack.size() >= std::size_t(JsonReader::maxDepth))
                        return at(m_pos, QStringLiteral("objects and arrays are nested more than %1 levels deep")
                                             .arg(JsonReader::maxDepth));
                    stack.push_back(c);
                    ++m_pos;
                    state = c == '{' ? State::FirstKeyOrEnd : State::FirstValueOrEnd;
                    break;
                }
                // On success the scan has moved m_pos behind the scalar; otherwise its message is
                // passed on unchanged.
                if (auto p = scanScalar()) return p;
                state = afterValue(stack);
                break;
            }
        }
    }

private:
    // The variants of "a value is due" and "a name is due" exist for the closing bracket: it is
    // legal straight after an opening one and an error after a comma.
    enum class State {
        Value, FirstValueOrEnd, ValueAfterComma, FirstKeyOrEnd, KeyAfterComma, Colon,
        AfterMember, AfterElement, Done
    };

    static State afterValue(const std::vector<char> &stack)
    {
        if (stack.empty()) return State::Done;
        return stack.back() == '{' ? State::AfterMember : State::AfterElement;
    }

    static QString expectation(State state)
    {
        switch (state) {
        case State::FirstValueOrEnd: return QStringLiteral("a value or ']'");
        case State::FirstKeyOrEnd: return QStringLiteral("a member name in double quotes or '}'");
        case State::KeyAfterComma: return QStringLiteral("a member name in double quotes");
        case State::Colon: return QStringLiteral("':'");
        case State::AfterMember: return QStringLiteral("',' or '}'");
        case State::AfterElement: return QStringLiteral("',' or ']'");
        // Covers Value and ValueAfterComma. Done does not get here, because run() returns earlier
        // for it.
        default: return QStringLiteral("a value");
        }
    }

    void skipWhitespace()
    {
        while (m_pos < m_s.size()) {
            const char c = m_s[m_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++m_pos;
        }
    }

    // Takes an index rather than a character and checks the bound itself, so callers may ask about
    // the place just past the end.
    [[nodiscard]] bool isDigit(std::size_t i) const { return i < m_s.size() && m_s[i] >= '0' && m_s[i] <= '9'; }
    [[nodiscard]] static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    std::optional<QString> scanScalar()
    {
        const char c = m_s[m_pos];
        if (c == '"') return scanString();
        if (c == '-' || isDigit(m_pos)) return scanNumber();
        if (isLetter(c)) {
            const std::size_t start = m_pos;
            while (m_pos < m_s.size() && isLetter(m_s[m_pos])) ++m_pos;
            // The whole run of letters is taken before comparing, so True or nullx is quoted in
            // full, up to 40 letters.
            const std::string_view word = m_s.substr(start, m_pos - start);
            if (word == "true" || word == "false" || word == "null") return std::nullopt;
            return at(start, QStringLiteral("unknown word '%1'; text must be written in double quotes, and the only "
                                            "bare words JSON allows are true, false and null")
                                 .arg(QString::fromUtf8(word.substr(0, 40))));
        }
        if (c == '\'')
            return at(m_pos, QStringLiteral("found a single quote; JSON text must be written in double quotes (\")"));
        const char32_t cp = codePointAt(m_pos);
        if (cp == U'\u201C' || cp == U'\u201D' || cp == U'\u2018' || cp == U'\u2019')
            return at(m_pos, QStringLiteral("found the curly quote %1; JSON needs straight double quotes (\"), which "
                                            "word processors often replace")
                                 .arg(describe(m_pos)));
        return at(m_pos, QStringLiteral("expected a value (text in double quotes, a number, true, false, null, an "
                                        "object or an array), found %1")
                             .arg(describe(m_pos)));
    }

    std::optional<QString> scanString()
    {
        // The opening quote's position is kept, because a missing closing quote is reported where
        // the text starts and not at the end of the file.
        const std::size_t start = m_pos++;
        for (;;) {
            if (m_pos >= m_s.size())
                return at(start, QStringLiteral("the text that starts here is never closed; a closing '\"' is missing"));
            const auto c = static_cast<unsigned char>(m_s[m_pos]);
            if (c == '"') {
                ++m_pos;
                return std::nullopt;
            }
            if (c < 0x20) {
                if (c == '\n' || c == '\r')
                    return at(m_pos, QStringLiteral("a line break inside text in double quotes must be written as \\n"));
                if (c == '\t')
                    return at(m_pos, QStringLiteral("a tab inside text in double quotes must be written as \\t"));
                return at(m_pos, QStringLiteral("text in double quotes cannot hold the control character %1")
                                     .arg(codePointName(c)));
            }
            // Stepping byte by byte is enough here: no byte of a multi-byte UTF-8 character equals
            // a quote or a backslash. The encoding itself is not checked.
            if (c != '\\') {
                ++m_pos;
                continue;
            }
            // Errors about an escape point at its backslash, even after m_pos has moved past it.
            const std::size_t escape = m_pos;
            if (m_pos + 1 >= m_s.size())
                return at(start, QStringLiteral("the text that starts here is never closed; a closing '\"' is missing"));
            const char e = m_s[m_pos + 1];
            if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos) {
                m_pos += 2;
                continue;
            }
            if (e != 'u')
                return at(escape, QStringLiteral("unknown escape '\\%1'; write a backslash itself as \\\\")
                                      .arg(describeBare(m_pos + 1)));
            const auto unit = hex4(m_pos + 2);
            if (!unit)
                return at(escape, QStringLiteral("'\\u' must be followed by four hexadecimal digits"));
            m_pos += 6;
            if (*unit >= 0xDC00 && *unit <= 0xDFFF)
                return at(escape, QStringLiteral("the escape \\u%1 is the second half of a surrogate pair and "
                                                 "cannot stand alone")
                                      .arg(hex(*unit)));
            if (*unit >= 0xD800 && *unit <= 0xDBFF) {
                const bool paired = m_pos + 1 < m_s.size() && m_s[m_pos] == '\\' && m_s[m_pos + 1] == 'u';
                const auto low = paired ? hex4(m_pos + 2) : std::nullopt;
                if (!low || *low < 0xDC00 || *low > 0xDFFF)
                    return at(escape, QStringLiteral("the escape \\u%1 must be followed by a second escape from "
                                                     "\\uDC00 to \\uDFFF")
                                          .arg(hex(*unit)));
                m_pos += 6;
            }
        }
    }

    [[nodiscard]] std::optional<int> hex4(std::size_t i) const { return hex4At(m_s, i); }

    std::optional<QString> scanNumber()
    {
        const std::size_t start = m_pos;
        // Quotes the number as the writer sees it: from its start over digits, letters, dots and
        // signs, at most 40 bytes, even where the scan stopped sooner. Thus 1.e5 is shown whole
        // although the fault is at the dot.
        auto invalid = [&](const QString &why) {
            std::size_t end = start;
            while (end < m_s.size() && end - start < 40 &&
                   (isDigit(end) || isLetter(m_s[end]) || m_s[end] == '.' || m_s[end] == '+' || m_s[end] == '-'))
                ++end;
            return at(start, QStringLiteral("invalid number '%1'; %2")
                                 .arg(QString::fromUtf8(m_s.substr(start, end - start)), why));
        };
        if (m_s[m_pos] == '-') ++m_pos;
        if (!isDigit(m_pos)) return invalid(QStringLiteral("a digit must follow '-'"));
        // The bounds of the integer and fraction digits are remembered for the size estimate at
        // the end, which runs only if the conversion is out of range.
        const std::size_t intStart = m_pos;
        if (m_s[m_pos] == '0') {
            ++m_pos;
            if (isDigit(m_pos)) return invalid(QStringLiteral("a number cannot start with 0 followed by more digits"));
        } else {
            while (isDigit(m_pos)) ++m_pos;
        }
        const std::size_t intEnd = m_pos;
        std::size_t fracStart = m_pos, fracEnd = m_pos;
        if (m_pos < m_s.size() && m_s[m_pos] == '.') {
            ++m_pos;
            if (!isDigit(m_pos)) return invalid(QStringLiteral("a digit must follow the decimal point"));
            fracStart = m_pos;
            while (isDigit(m_pos)) ++m_pos;
            fracEnd = m_pos;
        }
        long long exponent = 0;
        if (m_pos < m_s.size() && (m_s[m_pos] == 'e' || m_s[m_pos] == 'E')) {
            ++m_pos;
            bool negative = false;
            if (m_pos < m_s.size() && (m_s[m_pos] == '+' || m_s[m_pos] == '-')) negative = m_s[m_pos++] == '-';
            if (!isDigit(m_pos)) return invalid(QStringLiteral("a digit must follow the exponent"));
            while (isDigit(m_pos)) {
                // The cap keeps a very long exponent from overflowing the sum. It is applied
                // before the sign, so it limits both directions.
                exponent = std::min<long long>(exponent * 10 + (m_s[m_pos] - '0'), 1'000'000'000);
                ++m_pos;
            }
            if (negative) exponent = -exponent;
        }
        // The reader stores numbers it cannot hold exactly as doubles and refuses infinity.
        double value = 0;
        // Only the error code matters. On a range error from_chars leaves value untouched, so it
        // does not tell overflow from underflow, and the digits have to be examined.
        const auto [end, ec] = std::from_chars(m_s.data() + start, m_s.data() + m_pos, value);
        Q_UNUSED(end);
        if (ec == std::errc::result_out_of_range) {
            // Too large or too small for a double; only too large is an error.
            std::size_t firstDigit = intStart;
            while (firstDigit < intEnd && m_s[firstDigit] == '0') ++firstDigit;
            // Estimates the power of ten from the count of integer digits without leading zeros.
            // For 1e400 it is 400 + 1 = 401, too large; for 123e-400 it is -400 + 3 = -397, merely
            // tiny.
            long long magnitude = exponent + static_cast<long long>(intEnd - firstDigit);
            if (firstDigit == intEnd) {
                std::size_t z = fracStart;
                while (z < fracEnd && m_s[z] == '0') ++z;
                // With an integer part of zero, the zeros after the point lower the estimate
                // instead: 0.001e-400 gives -400 - 2 = -402, so it is accepted.
                magnitude = exponent - static_cast<long long>(z - fracStart);
            }
            if (magnitude > 0)
                return at(start, QStringLiteral("the number '%1' is too large")
                                     .arg(QString::fromUtf8(m_s.substr(start, std::min<std::size_t>(m_pos - start, 40)))));
        }
        return std::nullopt;
    }

    // The code point that starts at byte i (a replacement character for broken UTF-8).
    [[nodiscard]] char32_t codePointAt(std::size_t i) const
    {
        const auto b = static_cast<unsigned char>(m_s[i]);
        if (b < 0x80) return b;
        // The lead byte gives the length. A continuation byte standing alone gives 0 and, like a
        // sequence cut off by the end, becomes U+FFFD.
        const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > m_s.size()) return 0xFFFD;
        // The mask drops the length bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or
        // four bytes. E2 80 9C gives 2, then 0x80, then 0x201C, the opening curly quote.
        char32_t cp = b & (0x7F >> length);
        for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(m_s[i + k]) & 0x3F);
        return cp;
    }

    // Four is a minimum width: 10 becomes 000A, while 0x1F600 keeps its five digits.
    [[nodiscard]] static QString hex(uint value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }
    [[nodiscard]] static QString codePointName(char32_t cp) { return QStringLiteral("U+") + hex(uint(cp)); }

    // The character at byte i for a message, without quotes for plain ASCII.
    [[nodiscard]] QString describeBare(std::size_t i) const
    {
        const char32_t cp = codePointAt(i);
        if (cp >= 0x20 && cp < 0x7F) return QString(QChar(char16_t(cp)));
        return codePointName(cp);
    }

    [[nodiscard]] QString describe(std::size_t i) const
    {
        const char32_t cp = codePointAt(i);
        if (cp < 0x20 || cp == 0x7F) return QStringLiteral("the control character ") + codePointName(cp);
        if (cp < 0x7F) return QStringLiteral("'%1'").arg(QChar(char16_t(cp)));
        // This character and the byte-order mark are named in words, because shown in quotes they
        // would look like an ordinary space or like nothing.
        if (cp == 0xA0) return QStringLiteral("a non-breaking space (U+00A0)");
        if (cp == 0xFEFF) return QStringLiteral("a byte-order mark (U+FEFF)");
        return QStringLiteral("'%1' (%2)").arg(QString::fromUcs4(&cp, 1), codePointName(cp));
    }

    [[nodiscard]] QString at(std::size_t offset, const QString &what) const { return located(m_s, offset, what); }

    std::string_view m_s;
    std::size_t m_pos = 0;
};

} // namespace

std::optional<QString> JsonReader::describeProblem(std::string_view utf8)
{
    // Positions count from after the mark, which is not part of the text a person sees.
    if (utf8.substr(0, 3) == byteOrderMark) utf8.remove_prefix(3);
    // The finder works on this function's own copy of the view, so a caller that passed a marked
    // text still has the mark in its view.
    return ProblemFinder(utf8).run();
}

JsonReadResult JsonReader::read(std::string_view utf8)
{
    // nlohmann skips one leading byte-order mark itself, and takes a NUL byte for the end
    // of the text: a file with junk after a NUL would pass. JSON text never holds a raw NUL.
    const bool hasNul = utf8.find('\0') != std::string_view::npos;
    if (!hasNul) {
        DomBuilder quick;
        // A success here is final. A failure says nothing about the text being wrong, only that
        // the quick reader did not take it, so no message is made from it.
        if (QuickReader(utf8, quick).run()) return {quick.take(), std::nullopt};
    }
    DomBuilder builder;
    const char *begin = utf8.data();
    // A text with a NUL skips the parser and counts as failed. The finder then reports the NUL, or
    // an earlier problem, since no state accepts that character.
    const bool ok = !hasNul && Json::sax_parse(begin, begin + utf8.size(), &builder);
    if (ok) return {builder.take(), std::nullopt};
    // On failure the value returned is a JSON null, so callers have to look at error to tell it
    // from a text that says null.
    if (auto problem = describeProblem(utf8)) return {Json(), problem};
    // The reader refused something the finder accepts; point at where the reader stopped.
    std::size_t offset = builder.errorPosition() > 0 ? builder.errorPosition() - 1 : 0;
    // The parser's position counts the mark's three bytes. Removing them from both the text and
    // the offset makes the columns agree with those of describeProblem; an offset inside the mark
    // becomes 0.
    if (utf8.substr(0, 3) == byteOrderMark) {
        utf8.remove_prefix(3);
        offset = offset >= 3 ? offset - 3 : 0;
    }
    return {Json(), located(utf8, offset, QStringLiteral("the JSON text is not well formed here"))};
}

} // namespace orvane

// libFuzzer target: any bytes through parseBytes, with the result's promises checked.
// Built only with -DORVANE_FUZZ=ON (clang); run it with scripts/fuzz.sh.

#include "core/utils/jsonbankparser.h"
#include "core/utils/jsonreader.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const orvane::JsonBankParseResult r = orvane::JsonBankParser::parseBytes(bytes, QStringLiteral("fuzz_2024.json"));

    // Every file yields at least one question or one error, and accepted questions keep
    // their promises.
    require(!r.errors.isEmpty() || !r.questions.isEmpty());
    require(r.questions.size() <= orvane::JsonBankParser::maxQuestions);
    for (const auto &q : r.questions) {
        require(!q.id.isEmpty() && !q.questionText.isEmpty());
        require(q.options.size() >= 2 && q.options.size() <= 5);
        require(q.options.contains(q.correctOption));
        for (const auto &text : q.options) require(!text.isEmpty() && text == text.trimmed());
    }
    require(r.durationMinutes >= 5 && r.durationMinutes <= 300);

    // The reader and the problem finder agree on what is JSON, so a syntax error is always
    // described in words rather than by the fallback sentence.
    if (bytes.isValidUtf8()) {
        const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
        const auto read = orvane::JsonReader::read(text);
        const auto problem = orvane::JsonReader::describeProblem(text);
        require(read.error.has_value() == problem.has_value());
    }
    return 0;
}

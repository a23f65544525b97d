/*
 * Measures how well each question of a bank separates strong papers from weak ones, and writes the
 * figures as JSON or CSV. compute groups the answers by item and goes over each group twice: first
 * for counts and the mean rest score, then for the deviations behind the correlations. The
 * reliability of the whole bank is gathered in the same loop and finished after it. Answers name
 * papers and items by position, so those positions must be within the lists. A figure that cannot
 * be worked out stays empty and is never turned into zero.
 */
#include "itemstatistics.h"

#include "core/export/resultexporter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace orvane::itemstats {

namespace {

// One paper's place in an item's upper-lower ranking.
struct Ranked {
    // The share of correct answers on the paper's other questions, so that an item is not
    // correlated with itself.
    double rest;
    int paper;
    bool correct;
};

// Higher rest score first; the smaller paper id breaks a tie.
bool rankedBefore(const Ranked &a, const Ranked &b)
{
    // Without the tie-break, equal scores at a group's edge could fall on either side of it,
    // depending on the order of the answers.
    return a.rest > b.rest || (a.rest == b.rest && a.paper < b.paper);
}

// Pearson correlation of a 0/1 indicator with r, from centred sums: chosen counts the papers
// with the indicator set, chosenDeviation sums their r - mean(r), squares sums (r - mean(r))^2.
std::optional<double> pointBiserial(int papers, int chosen, double chosenDeviation, double squares, bool restVaries)
{
    // An option chosen by nobody or by everybody does not vary, and the root below would be zero.
    if (papers < 2 || !restVaries || chosen == 0 || chosen == papers || squares <= 0) return std::nullopt;
    const double p = double(chosen) / papers;
    // The indicator's own squared deviations sum to papers * p * (1 - p). Rest scores 1, 1, 0, 0
    // with the first two papers choosing give deviations summing to 1 and squares of 1, so 1 /
    // sqrt(4 * 0.5 * 0.5 * 1) = 1.
    return chosenDeviation / std::sqrt(papers * p * (1 - p) * squares);
}

std::optional<double> share(int count, int n)
{
    return n > 0 ? std::optional<double>(double(count) / n) : std::nullopt;
}

QStringList flagsFor(const QuestionStatistics &q, const QString &key)
{
    QStringList flags;
    if (q.n < flagMinimumPapers) return flags;
    // The key's own coefficient is the item's discrimination; an absent one is beaten by any.
    for (const OptionStatistics &o : q.options) {
        if (o.letter == key || o.letter == QLatin1String("none") || !o.discrimination) continue;
        // An option must pass 0.15 and also beat the key: 0.30 against a key of 0.20 is flagged,
        // 0.12 against a key of -0.10 is not.
        if (*o.discrimination > 0.15 && (!q.discrimination || *o.discrimination > *q.discrimination)) {
            flags << QStringLiteral("likely_wrong_key");
            break;
        }
    }
    if (q.discrimination && *q.discrimination < 0) flags << QStringLiteral("negative_discrimination");
    if (q.facility && *q.facility > 0.9) flags << QStringLiteral("too_easy");
    if (q.facility && *q.facility < 0.2) flags << QStringLiteral("too_hard");
    return flags;
}

} // namespace

BankStatistics compute(const QString &bankId, const QList<Item> &items, const std::vector<Paper> &papers,
                       const std::vector<Answer> &answers)
{
    BankStatistics out;
    out.bankId = bankId;
    out.sessions = int(papers.size());
    if (!papers.empty()) {
        double sum = 0;
        // A paper without questions counts as 0 percent and is not left out; the deviation below
        // has to follow the same rule.
        for (const Paper &p : papers) sum += p.totalQuestions > 0 ? 100.0 * p.correctCount / p.totalQuestions : 0.0;
        const double mean = sum / double(papers.size());
        double squares = 0;
        for (const Paper &p : papers) {
            const double d = (p.totalQuestions > 0 ? 100.0 * p.correctCount / p.totalQuestions : 0.0) - mean;
            squares += d * d;
        }
        out.meanPercent = mean;
        // Divides by the number of papers, not by one less, so a single paper gives 0.
        out.sdPercent = std::sqrt(squares / double(papers.size()));
    }

    // The answers grouped by item (a counting sort), so each item is one contiguous run.
    const qsizetype itemCount = items.size();
    // Item i will own the places from start[i] up to start[i + 1]. Counts go in one place higher
    // so that the running sum makes them starting points: answers to items 0, 2, 0 of three give
    // 0, 2, 0, 1 and then 0, 2, 2, 3.
    std::vector<int> start(size_t(itemCount) + 1, 0);
    for (const Answer &a : answers) ++start[size_t(a.item) + 1];
    for (qsizetype i = 0; i < itemCount; ++i) start[size_t(i) + 1] += start[size_t(i)];
    std::vector<int> byItem(answers.size());
    {
        // A copy that moves on as places fill, because start must keep its bounds for the loops
        // below. The example gives byItem 0, 2, 1.
        std::vector<int> next(start.begin(), start.end() - 1);
        for (size_t i = 0; i < answers.size(); ++i) byItem[size_t(next[size_t(answers[i].item)]++)] = int(i);
    }

    // Papers holding every question of the bank, for KR-20.
    std::vector<int> heldPerPaper(papers.size(), 0);
    // Comparing this count with the number of items relies on a paper having at most one answer to
    // each item.
    for (const Answer &a : answers) ++heldPerPaper[size_t(a.paper)];
    std::vector<int> bankScore(papers.size(), 0);
    int completePapers = 0;
    for (int held : heldPerPaper) completePapers += held == itemCount ? 1 : 0;
    double sumPq = 0;

    const auto restOf = [&papers](const Answer &a) -> std::optional<double> {
        const Paper &p = papers[size_t(a.paper)];
        // A paper of one question has no other questions to score. It still counts towards n and
        // the facility.
        if (p.totalQuestions <= 1) return std::nullopt;
        // With 7 of 10 correct, a correct answer leaves 6/9 and a wrong one 7/9.
        return double(p.correctCount - (a.correct ? 1 : 0)) / double(p.totalQuestions - 1);
    };

    std::vector<Ranked> ranked;
    out.questions.reserve(itemCount);
    for (qsizetype i = 0; i < itemCount; ++i) {
        const Item &item = items[i];
        const auto letters = item.letters.size();
        QuestionStatistics q;
        q.item = item;
        std::vector<int> chose(size_t(letters), 0), choseWithRest(size_t(letters), 0);
        std::vector<double> choseDeviation(size_t(letters), 0.0);
        int none = 0, correct = 0, withRest = 0, correctWithRest = 0, completeCorrect = 0;
        double restSum = 0, restMin = 0, restMax = 0;
        ranked.clear();
        for (int at = start[size_t(i)]; at < start[size_t(i) + 1]; ++at) {
            const Answer &a = answers[size_t(byItem[size_t(at)])];
            ++q.n;
            correct += a.correct ? 1 : 0;
            // A negative choice belongs to no letter, and only noChoice adds to the share of none.
            if (a.choice >= 0) ++chose[size_t(a.choice)];
            if (a.choice == Answer::noChoice) ++none;
            // KR-20 compares total scores over the same set of items, so partial papers stay out
            // of it.
            if (heldPerPaper[size_t(a.paper)] == itemCount && a.correct) {
                ++completeCorrect;
                ++bankScore[size_t(a.paper)];
            }
            if (const auto rest = restOf(a)) {
                // The first score sets both ends, so withRest may only be raised after these two
                // lines.
                restMin = withRest == 0 ? *rest : std::min(restMin, *rest);
                restMax = withRest == 0 ? *rest : std::max(restMax, *rest);
                ++withRest;
                restSum += *rest;
                ranked.push_back({*rest, a.paper, a.correct});
            }
        }
        // Second pass over the papers with a rest score: sums about its mean.
        const double restMean = withRest > 0 ? restSum / withRest : 0.0;
        double squares = 0, correctDeviation = 0;
        for (int at = start[size_t(i)]; at < start[size_t(i) + 1]; ++at) {
            const Answer &a = answers[size_t(byItem[size_t(at)])];
            const auto rest = restOf(a);
            if (!rest) continue;
            const double d = *rest - restMean;
            squares += d * d;
            if (a.correct) {
                correctDeviation += d;
                ++correctWithRest;
            }
            if (a.choice >= 0) {
                choseDeviation[size_t(a.choice)] += d;
                ++choseWithRest[size_t(a.choice)];
            }
        }
        // Compares the scores themselves, since rounding in the mean can leave squares just above
        // zero when all scores are equal.
        const bool restVaries = withRest > 0 && restMax > restMin;

        // Facility is over every answer to the item, while the correlations leave out papers
        // without a rest score.
        q.facility = share(correct, q.n);
        q.discrimination = pointBiserial(withRest, correctWithRest, correctDeviation, squares, restVaries);
        const int count = int(ranked.size());
        if (count >= 4) {
            // Gives 2 for 4 papers and 3 for 10. From four papers on, the two groups do not
            // overlap.
            const int k = (27 * count + 99) / 100; // ceil(0.27 * count), in whole numbers
            const auto sumCorrect = [](auto from, auto to) {
                int sum = 0;
                for (auto it = from; it != to; ++it) sum += it->correct ? 1 : 0;
                return sum;
            };
            // Only membership of the group matters, so a full sort is not needed: the first k
            // places now hold the k best papers.
            std::nth_element(ranked.begin(), ranked.begin() + (k - 1), ranked.end(), rankedBefore);
            const int upper = sumCorrect(ranked.begin(), ranked.begin() + k);
            // This reorders the list again, so the upper group must have been counted before it.
            // The last k places now hold the k weakest.
            std::nth_element(ranked.begin(), ranked.begin() + (count - k), ranked.end(), rankedBefore);
            const int lower = sumCorrect(ranked.begin() + (count - k), ranked.end());
            q.upperLower = double(upper) / k - double(lower) / k;
        }
        for (qsizetype l = 0; l < letters; ++l)
            q.options.append({item.letters[l], share(chose[size_t(l)], q.n),
                              pointBiserial(withRest, choseWithRest[size_t(l)], choseDeviation[size_t(l)], squares,
                                            restVaries)});
        // Must stay the last option, because toCsv takes the Share None column from there.
        q.options.append({QStringLiteral("none"), share(none, q.n), std::nullopt});
        q.flags = flagsFor(q, item.key);
        if (completePapers > 0) {
            const double p = double(completeCorrect) / completePapers;
            // The variance of a right-or-wrong score among the complete papers, added up over the
            // items.
            sumPq += p * (1 - p);
        }
        out.questions.append(std::move(q));
    }

    // One paper shows no variance, and one question would make the divisor below zero.
    if (completePapers >= 2 && itemCount >= 2) {
        double sum = 0;
        for (size_t p = 0; p < papers.size(); ++p)
            if (heldPerPaper[p] == itemCount) sum += bankScore[p];
        const double mean = sum / completePapers;
        double squares = 0;
        for (size_t p = 0; p < papers.size(); ++p)
            if (heldPerPaper[p] == itemCount) squares += (bankScore[p] - mean) * (bankScore[p] - mean);
        const double variance = squares / completePapers;
        // Two questions, both right on one paper and both wrong on the other, give scores 2 and 0,
        // a variance of 1 and a sumPq of 0.5, so 2 / 1 * (1 - 0.5) = 1. Equal scores throughout
        // leave the figure empty.
        if (variance > 0) out.kr20 = double(itemCount) / double(itemCount - 1) * (1 - sumPq / variance);
    }
    return out;
}

namespace {

using Json = nlohmann::ordered_json;

Json number(const std::optional<double> &value)
{
    return value ? Json(*value) : Json(nullptr);
}

} // namespace

QByteArray toJson(const BankStatistics &s, int indent)
{
    Json questions = Json::array();
    for (const QuestionStatistics &q : s.questions) {
        Json options = Json::object();
        for (const OptionStatistics &o : q.options)
            options[o.letter.toStdString()] = Json{{"share", number(o.share)}, {"discrimination", number(o.discrimination)}};
        Json flags = Json::array();
        for (const QString &f : q.flags) flags.push_back(f.toStdString());
        // The ordered JSON type keeps keys as they are added, so the order of these lines is the
        // order in the output.
        Json item = Json::object();
        item["questionId"] = q.item.questionId.toStdString();
        item["number"] = q.item.number;
        item["n"] = q.n;
        item["facility"] = number(q.facility);
        item["discrimination"] = number(q.discrimination);
        item["upperLower"] = number(q.upperLower);
        item["options"] = std::move(options);
        item["flags"] = std::move(flags);
        questions.push_back(std::move(item));
    }
    Json object = Json::object();
    object["bankId"] = s.bankId.toStdString();
    object["sessions"] = s.sessions;
    object["meanPercent"] = number(s.meanPercent);
    object["sdPercent"] = number(s.sdPercent);
    object["kr20"] = number(s.kr20);
    object["questions"] = std::move(questions);
    // With the replace handler, a badly encoded text gets a replacement character where dump would
    // otherwise throw.
    return QByteArray::fromStdString(object.dump(indent, ' ', false, Json::error_handler_t::replace));
}

QByteArray toCsv(const BankStatistics &s)
{
    // The letters any question of the bank offers, in first-seen order.
    QStringList letters;
    for (const QuestionStatistics &q : s.questions)
        for (const QString &l : q.item.letters)
            if (!letters.contains(l)) letters << l;
    // Texts get the sheet's formula guard; figures are written as they are, so that a negative
    // coefficient stays a number.
    const auto text = [](const QString &cell) { return ResultExporter::_csvCell(cell); };
    // Three decimals with a point in any locale, in quotes: 0.5 becomes "0.500", and a missing
    // figure an empty pair of quotes.
    const auto figure = [](const std::optional<double> &v) {
        return QLatin1Char('"') + (v ? QString::number(*v, 'f', 3) : QString()) + QLatin1Char('"');
    };
    const auto whole = [](int v) { return QStringLiteral("\"%1\"").arg(v); };
    QByteArray out;
    const auto line = [&out](const QStringList &cells) {
        out += cells.join(QLatin1Char(',')).toUtf8();
        out += '\n';
    };
    QStringList header;
    for (const char *name : {"Question", "Stem", "N", "Facility", "Discrimination", "Upper-Lower", "Key"})
        header << text(QLatin1String(name));
    // The share columns follow the order of letters, and the loop over the cells below must keep
    // to it.
    for (const QString &l : letters) header << text(QStringLiteral("Share %1").arg(l));
    header << text(QStringLiteral("Share None")) << text(QStringLiteral("Flags"));
    line(header);
    for (const QuestionStatistics &q : s.questions) {
        QStringList cells{whole(q.item.number),      text(q.item.stem),         whole(q.n),
                          figure(q.facility),         figure(q.discrimination), figure(q.upperLower),
                          text(q.item.key)};
        for (const QString &l : letters) {
            // Stays empty when the question does not offer this letter, which sets it apart from
            // an offered letter that nobody chose, shown as 0.000.
            std::optional<double> value;
            for (const OptionStatistics &o : q.options)
                if (o.letter == l) value = o.share;
            cells << figure(value);
        }
        cells << figure(q.options.isEmpty() ? std::nullopt : q.options.last().share)
              << text(q.flags.join(QLatin1Char(' ')));
        line(cells);
    }
    return out;
}

} // namespace orvane::itemstats

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvane {

// How each question of a bank did over the completed papers that held it, and how the bank
// did as a test. Per question, over those papers: x = 1 when the stored choice equals the key
// exactly; the rest score r = (correct answers of the paper - x) / (questions of the paper - 1),
// absent on a one-question paper. Coefficients are Pearson correlations with r; a figure that
// cannot be formed (too few papers, no variance) is absent. Variances are population ones.
namespace itemstats {

// One question of the bank, in bank order.
struct Item {
    QString questionId;
    int number = 0; // order_index + 1
    QString stem;
    QString key;
    QStringList letters; // its option letters, in stored order
};

// One completed paper holding at least one question of the bank; papers are listed in
// ascending id order (upper-lower ties go to the smaller id).
struct Paper {
    QString id;
    int correctCount = 0;
    int totalQuestions = 0;
};

// One answer row of a paper on a question of the bank.
struct Answer {
    int paper = 0; // index into papers
    int item = 0;  // index into items
    int choice = noChoice; // index into the item's letters, noChoice, or otherText
    bool correct = false;  // the stored choice equals the key exactly

    static constexpr int noChoice = -1;  // unanswered
    static constexpr int otherText = -2; // a choice that is none of the item's letters
};

struct OptionStatistics {
    QString letter; // "none" for unanswered
    std::optional<double> share;
    std::optional<double> discrimination; // never for "none"
};

struct QuestionStatistics {
    Item item;
    int n = 0;
    std::optional<double> facility;
    std::optional<double> discrimination;
    std::optional<double> upperLower;
    QList<OptionStatistics> options; // the item's letters in order, then "none"
    QStringList flags;               // likely_wrong_key, negative_discrimination, too_easy, too_hard
};

struct BankStatistics {
    QString bankId;
    QString title; // "{subject} {year}", for people
    int sessions = 0;
    std::optional<double> meanPercent;
    std::optional<double> sdPercent;
    std::optional<double> kr20; // over the papers holding every question of the bank
    QList<QuestionStatistics> questions; // in bank order
};

// Papers below this count get no flag.
constexpr int flagMinimumPapers = 20;

// Linear in the number of answers (upper-lower groups are found by selection, not sorting).
[[nodiscard]] BankStatistics compute(const QString &bankId, const QList<Item> &items, const std::vector<Paper> &papers,
                                     const std::vector<Answer> &answers);

// The figures as one JSON object: bankId, sessions, meanPercent, sdPercent, kr20, questions
// [{questionId, number, n, facility, discrimination, upperLower, options {letter: {share,
// discrimination}}, flags}]; absent figures are null, nothing is rounded.
[[nodiscard]] QByteArray toJson(const BankStatistics &statistics, int indent = 2);

// The per-question table as a spreadsheet: one row per question, option shares under the
// letters the bank uses, figures to three decimals, empty cells for absent figures.
[[nodiscard]] QByteArray toCsv(const BankStatistics &statistics);

} // namespace itemstats
} // namespace orvane

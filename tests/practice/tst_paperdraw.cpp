// Drawing a paper: the pure draw over scripted and seeded random sources.

#include "support/testsupport.h"

#include "core/database/connection.h"
#include "core/database/passagekeys.h"
#include "core/database/schema.h"
#include "features/admin/data/adminrepository.h"
#include "features/practice/data/practicerepository.h"

#include <QHash>
#include <QSet>

#include <random>

using namespace orvane;

namespace {

// Fisher-Yates with this source leaves every list as it is.
class IdentityRandom final : public UniformRandom {
public:
    quint32 below(quint32 bound) override { return bound - 1; }
};

// Always swaps with the first element: [a, b] becomes [b, a].
class ZeroRandom final : public UniformRandom {
public:
    quint32 below(quint32) override { return 0; }
};

// Repeatable pseudo-random draws for property checks.
class SeededRandom final : public UniformRandom {
public:
    explicit SeededRandom(unsigned seed) : m_engine(seed) {}
    quint32 below(quint32 bound) override { return std::uniform_int_distribution<quint32>(0, bound - 1)(m_engine); }

private:
    std::mt19937 m_engine;
};

// "id/bank/passage" (passage may be left out); order indices follow the list.
QList<db::Question> questions(const QStringList &entries)
{
    QList<db::Question> list;
    QHash<QString, int> nextIndex;
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(QLatin1Char('/'));
        db::Question q;
        q.id = parts[0];
        q.bankId = parts[1];
        q.orderIndex = nextIndex[q.bankId]++;
        if (parts.size() > 2) q.passage = parts[2];
        list.append(q);
    }
    return list;
}

QStringList ids(const QList<db::Question> &paper)
{
    QStringList out;
    for (const db::Question &q : paper) out.append(q.id);
    return out;
}

enum class Source { identity, zero };

struct DrawCase {
    const char *name;
    QStringList questions;
    bool spread;
    int count;
    bool shuffle;
    Source source;
    QStringList expected;
};

class PaperDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(PaperDraw, GivesThePaperInOrder)
{
    const DrawCase &c = GetParam();
    IdentityRandom identity;
    ZeroRandom zero;
    UniformRandom &random = c.source == Source::zero ? static_cast<UniformRandom &>(zero) : identity;
    EXPECT_EQ(ids(PracticeRepository::selectQuestionsForSession(questions(c.questions), c.spread, c.count, c.shuffle,
                                                                random)),
              c.expected);
}

const QStringList passageThenSingles{"p1/A/Story", "p2/A/Story", "p3/A/Story", "p4/A/Story", "s1/A", "s2/A", "s3/A"};
const QStringList longPassageThenSingles{"p1/A/Story", "p2/A/Story", "p3/A/Story", "p4/A/Story", "p5/A/Story",
                                         "s1/A",       "s2/A",       "s3/A"};

INSTANTIATE_TEST_SUITE_P(
    Scenarios, PaperDraw,
    ::testing::Values(
        DrawCase{"unshuffledCutsInsideAPassage", passageThenSingles, false, 2, false, Source::zero, {"p1", "p2"}},
        DrawCase{"unshuffledCountZeroKeepsAll", {"a/A", "b/B", "c/A"}, true, 0, false, Source::zero, {"a", "b", "c"}},
        DrawCase{"unshuffledCountAboveTotalKeepsAll", {"a/A", "b/A"}, false, 9, false, Source::zero, {"a", "b"}},
        DrawCase{"passageFirstFitsWholeThenOneSingle", passageThenSingles, false, 5, true, Source::identity,
                 {"p1", "p2", "p3", "p4", "s1"}},
        DrawCase{"passageTooBigIsSetAsideForSingles", longPassageThenSingles, false, 3, true, Source::identity,
                 {"s1", "s2", "s3"}},
        DrawCase{"setAsidePassageTopsUpWhenSinglesRunOut", {"p1/A/Story", "p2/A/Story", "p3/A/Story", "p4/A/Story", "s1/A"}, false,
                 3, true, Source::identity, {"s1", "p1", "p2"}},
        DrawCase{"passageGathersWhereItsFirstQuestionWas", {"p1/A/Story", "s1/A", "p2/A/ Story ", "s2/A"}, false, 0,
                 true, Source::identity, {"p1", "p2", "s1", "s2"}},
        DrawCase{"samePassageInTwoBanksMakesTwoGroups", {"x1/X/Story", "y1/Y/Story", "x2/X/Story", "y2/Y/Story"},
                 false, 0, true, Source::zero, {"y1", "y2", "x1", "x2"}},
        DrawCase{"blankPassageIsNoPassage", {"a/A/   ", "b/A/ "}, false, 0, true, Source::zero, {"b", "a"}},
        DrawCase{"spreadDealsBanksRoundRobin", {"a0/A", "b0/B", "a1/A", "b1/B", "a2/A", "a3/A"}, true, 0, true,
                 Source::identity, {"a0", "b0", "a1", "b1", "a2", "a3"}},
        // Each bank's units are shuffled first, then the bank order.
        DrawCase{"spreadShufflesEachBankThenTheBankOrder", {"a0/A", "b0/B", "a1/A", "b1/B", "a2/A", "a3/A"}, true, 0,
                 true, Source::zero, {"b1", "a1", "b0", "a2", "a3", "a0"}},
        DrawCase{"spreadWithOneBankShufflesOneList", {"a/A", "b/A", "c/A"}, true, 0, true, Source::zero,
                 {"b", "c", "a"}}),
    [](const ::testing::TestParamInfo<DrawCase> &info) { return std::string(info.param.name); });

// Banks of 10 and 2 single units under many random draws: the first two rounds alternate,
// the rest comes from the larger bank, and either bank may lead.
TEST(PaperDrawProperties, SpreadInterleavesYearsWhileTheyLast)
{
    QStringList entries;
    for (int i = 0; i < 10; ++i) entries << QStringLiteral("a%1/A").arg(i);
    entries << "b0/B" << "b1/B";
    const QList<db::Question> all = questions(entries);
    QSet<QString> leaders;
    for (unsigned seed = 0; seed < 40; ++seed) {
        SeededRandom random(seed);
        const QList<db::Question> paper = PracticeRepository::selectQuestionsForSession(all, true, 0, true, random);
        ASSERT_EQ(paper.size(), 12);
        EXPECT_NE(paper[0].bankId, paper[1].bankId);
        EXPECT_NE(paper[2].bankId, paper[3].bankId);
        for (int i = 4; i < 12; ++i) EXPECT_EQ(paper[i].bankId, "A");
        leaders.insert(paper[0].bankId);
    }
    EXPECT_EQ(leaders.size(), 2);
}

// Any count and any draw: exactly the requested number of distinct questions, and every
// passage group on the paper is a run of its first questions in their own order.
TEST(PaperDrawProperties, TrimsExactlyAndKeepsPassageGroupsTogether)
{
    const QList<db::Question> all = questions({"a1/A/Poem", "a2/A", "a3/A/Poem", "a4/A/Poem", "a5/A", "b1/B/Letter",
                                               "b2/B/Letter", "b3/B", "b4/B/Poem", "b5/B/Poem", "c1/C", "c2/C"});
    for (unsigned seed = 0; seed < 30; ++seed) {
        for (bool spread : {false, true}) {
            for (int count = 0; count <= all.size() + 1; ++count) {
                SeededRandom random(seed);
                const QList<db::Question> paper =
                    PracticeRepository::selectQuestionsForSession(all, spread, count, true, random);
                const qsizetype expected = count == 0 ? all.size() : std::min<qsizetype>(count, all.size());
                ASSERT_EQ(paper.size(), expected) << "seed " << seed << " count " << count;
                const QStringList drawn = ids(paper);
                ASSERT_EQ(QSet<QString>(drawn.cbegin(), drawn.cend()).size(), expected);

                QHash<QString, QList<int>> groups; // bank + passage -> positions on the paper
                for (int i = 0; i < paper.size(); ++i)
                    if (paper[i].passage) groups[paper[i].bankId + '|' + *paper[i].passage].append(i);
                for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
                    const QList<int> &at = it.value();
                    for (int k = 0; k < at.size(); ++k) {
                        EXPECT_EQ(at[k], at[0] + k) << "group split: " << it.key().toStdString();
                        // The k-th question of the group on the paper is its k-th question.
                        EXPECT_EQ(paper[at[k]].orderIndex, [&] {
                            QList<int> order;
                            for (const db::Question &q : all)
                                if (q.passage && q.bankId + '|' + *q.passage == it.key()) order.append(q.orderIndex);
                            return order[k];
                        }());
                    }
                }
            }
        }
    }
}

// Every order of three questions is equally likely with the secure source (a biased
// shuffle such as swapping with any position makes some orders half as likely again).
TEST(PaperDrawProperties, SecureShuffleIsUniform)
{
    const QList<db::Question> all = questions({"a/A", "b/A", "c/A"});
    QHash<QString, int> seen;
    const int draws = 6000;
    for (int i = 0; i < draws; ++i)
        ++seen[ids(PracticeRepository::selectQuestionsForSession(all, false, 0, true)).join(',')];
    ASSERT_EQ(seen.size(), 6);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        // 1000 expected, standard deviation about 29.
        EXPECT_GT(it.value(), 800) << it.key().toStdString();
        EXPECT_LT(it.value(), 1200) << it.key().toStdString();
    }
}

// Stored papers: the draw groups passages by the keys kept beside each question. Passages that
// differ only in surrounding white space (Qt's notion, NBSP and ideographic space included)
// are one passage; case or inner spacing make another; blank is none; banks never share.
const QStringList passageVariants{"Story", " Story ", "\tStory\n", "\u00a0Story\u3000", "story", "Sto ry",
                                  "Poem",  "   ",     "",          "Poem\n",              "Story"};

// One bank: question i carries passageVariants[i], or none when absent (written as NULL).
std::vector<std::optional<QString>> bankPassages(int shift)
{
    std::vector<std::optional<QString>> out;
    for (int i = 0; i < passageVariants.size(); ++i) out.push_back(passageVariants[(i + shift) % passageVariants.size()]);
    out.push_back(std::nullopt);
    return out;
}

// Questions as the draw reads them from the store: order index, then the chosen bank order.
QList<db::Question> storedQuestions(db::Connection &c, const QStringList &bankIds)
{
    QList<db::Question> all;
    for (const QString &bankId : bankIds) all += db::tables::questions.select(c, "WHERE bank_id = ? ORDER BY order_index, rowid", bankId);
    std::stable_sort(all.begin(), all.end(),
                     [](const db::Question &a, const db::Question &b) { return a.orderIndex < b.orderIndex; });
    return all;
}

// Equal keys within a bank exactly when the trimmed texts are equal; 0 exactly when blank.
void expectKeysGroupLikeText(const QList<db::Question> &questions)
{
    for (const db::Question &a : questions) {
        const QString textA = a.passage.value_or(QString()).trimmed();
        ASSERT_TRUE(a.passageKey.has_value()) << a.id.toStdString();
        EXPECT_EQ(*a.passageKey == 0, textA.isEmpty()) << a.id.toStdString();
        for (const db::Question &b : questions) {
            if (a.bankId != b.bankId || textA.isEmpty()) continue;
            EXPECT_EQ(*a.passageKey == *b.passageKey, textA == b.passage.value_or(QString()).trimmed())
                << a.id.toStdString() << " / " << b.id.toStdString();
        }
    }
}

class StoredDraw : public ::testing::Test {
protected:
    // Bank "imported" through the import (keyed as it is stored) and bank "hand" written
    // without keys, as an older version or a hand edit leaves them.
    void SetUp() override
    {
        m_db.open(true);
        JsonBankParseResult parsed;
        for (const std::optional<QString> &passage : bankPassages(0)) {
            ParsedQuestion q;
            q.id = QStringLiteral("i%1").arg(parsed.questions.size());
            q.passage = passage;
            q.questionText = QStringLiteral("Question");
            q.options = {{"A", "a"}, {"B", "b"}};
            q.correctOption = QStringLiteral("A");
            parsed.questions << q;
        }
        AdminRepository admin(m_db.database());
        m_bankIds << test::await(admin.importParsedBank(parsed, {"junior_waec", "JSS 3", "English", 2024, 30, "e.json"})).id;
        m_bankIds << QStringLiteral("hand");
        test::await(m_db.database().run([](db::Connection &c) {
            c.execute("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, "
                      "duration_minutes, source_file_name, question_count, imported_at) "
                      "SELECT 'hand', subject_id, exam_level_id, class_level, 2023, 'T', 30, 'h.json', 12, 0 "
                      "FROM question_banks");
            int i = 0;
            for (const std::optional<QString> &passage : bankPassages(3)) {
                c.execute("INSERT INTO questions (id, bank_id, external_id, order_index, passage, question_text, "
                          "options_json, correct_option) VALUES (?, 'hand', 'x', ?, ?, 'Q', '{}', 'A')",
                          QStringLiteral("h%1").arg(i), i, passage);
                ++i;
            }
        }));
    }

    QList<db::Question> stored()
    {
        return test::await(m_db.database().run([ids = m_bankIds](db::Connection &c) { return storedQuestions(c, ids); }));
    }

    test::TempDatabase m_db;
    QStringList m_bankIds;
};

TEST_F(StoredDraw, ImportKeysPassagesAsTheTextComparisonGroupsThem)
{
    QList<db::Question> imported = stored();
    imported.removeIf([](const db::Question &q) { return q.bankId == QLatin1String("hand"); });
    expectKeysGroupLikeText(imported);
}

// The stored paper is the paper the text comparison draws from the same questions with the
// same random source, for every count, with and without spread; unkeyed banks get keys first.
TEST_F(StoredDraw, StoredPaperIsThePaperOfTheTextComparison)
{
    for (unsigned seed = 0; seed < 12; ++seed) {
        for (bool mix : {false, true}) {
            for (int count : {0, 1, 3, 7, 20}) {
                SeededRandom storeRandom(seed), pureRandom(seed);
                PracticeRepository practice(m_db.database(), systemClock(), storeRandom);
                ExamSessionRequest request;
                request.bankIds = mix ? m_bankIds : QStringList{m_bankIds[1]};
                request.mixYears = mix;
                request.questionCount = count;
                request.shuffle = true;
                request.examLevelId = request.subjectId = request.subjectName = request.yearLabel = "x";
                const QString id = test::await(practice.createExamSession(request));
                const QStringList paper = test::await(m_db.database().run([id](db::Connection &c) {
                    QStringList ids;
                    for (const db::SessionAnswer &a :
                         db::tables::sessionAnswers.select(c, "WHERE session_id = ? ORDER BY order_index", id))
                        ids << a.questionId;
                    return ids;
                }));
                const QList<db::Question> questions = test::await(m_db.database().run(
                    [banks = request.bankIds](db::Connection &c) { return storedQuestions(c, banks); }));
                EXPECT_EQ(paper, ids(PracticeRepository::selectQuestionsForSession(questions, request.bankIds.size() > 1,
                                                                                   count, true, pureRandom)))
                    << "seed " << seed << " count " << count << " mix " << mix;
            }
        }
    }
    expectKeysGroupLikeText(stored());
}

// A file from before passage keys: the upgrade keys every question it already holds.
TEST(PassageKeys, UpgradedFileGetsKeys)
{
    test::TempDatabase temp;
    {
        db::Connection c(temp.path());
        c.inTransaction([&] {
            for (const auto &sql : db::schema::createTableStatements(2)) c.execScript(sql);
            c.execScript("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, "
                         "duration_minutes, source_file_name, question_count, imported_at) VALUES "
                         "('a', 's', 'junior_waec', 'JSS 3', 2020, 'T', 30, 'f', 0, 0), "
                         "('b', 's', 'junior_waec', 'JSS 3', 2021, 'T', 30, 'f', 0, 0)");
            int i = 0;
            for (const QString bank : {"a", "b"})
                for (const std::optional<QString> &passage : bankPassages(bank == "a" ? 0 : 5)) {
                    c.execute("INSERT INTO questions (id, bank_id, external_id, order_index, passage, question_text, "
                              "options_json, correct_option) VALUES (?, ?, 'x', ?, ?, 'Q', '{}', 'A')",
                              QStringLiteral("q%1").arg(i), bank, i, passage);
                    ++i;
                }
            c.execScript("PRAGMA user_version = 2");
        });
    }
    db::AppDatabase &database = temp.open(false);
    EXPECT_EQ(test::await(database.run([](db::Connection &c) { return db::schema::userVersion(c); })),
              db::schema::schemaVersion);
    const QList<db::Question> all = test::await(
        database.run([](db::Connection &c) { return storedQuestions(c, {QStringLiteral("a"), QStringLiteral("b")}); }));
    ASSERT_EQ(all.size(), 2 * qsizetype(bankPassages(0).size()));
    expectKeysGroupLikeText(all);
}

} // namespace


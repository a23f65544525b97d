/*
 * Checks the exam-level normaliser against a table of spellings, then checks the fixed catalogues
 * for size, order and consistency with each other. Neither test touches a database or shared
 * state, so they can run in any order. An unrecognised name falls back to junior_waec, so a lost
 * matching rule shows up as a wrong junior result, not as an error.
 */
#include "core/constants/nigeriancurriculum.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace orvane;

TEST(Curriculum, NormalizeExamLevelId)
{
    const std::vector<std::pair<const char *, const char *>> cases{
        {"Junior WAEC (BECE)", "junior_waec"},
        {"BECE", "junior_waec"},
        {"jss", "junior_waec"},
        {"JSS 3", "junior_waec"}, // jss_3: no rule, fallback
        {"  jsce ", "junior_waec"},
        {"SSCE", "senior_waec"},
        {"WAEC", "senior_waec"},
        {"Senior-WAEC", "senior_waec"},
        {"wassce", "senior_waec"},
        {"sss 2", "junior_waec"}, // sss_2 is not "sss": fallback
        {"junior waec", "junior_waec"},
        {"senior jamb", "senior_waec"}, // senior wins over jamb
        {"UTME", "jamb_utme"},
        {"JAMB (UTME)", "jamb_utme"},
        {"jamb_utme", "jamb_utme"},
        {"NECO", "junior_waec"},
        {"", "junior_waec"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(normalizeExamLevelId(QString::fromUtf8(input)), QString::fromLatin1(expected)) << input;
}

TEST(Curriculum, CatalogueShape)
{
    ASSERT_EQ(examLevelCatalogue().size(), 3u);
    ASSERT_EQ(subjectCatalogue().size(), 47u);
    EXPECT_EQ(classLevels(), QStringList({"JSS 1", "JSS 2", "JSS 3", "SSS 1", "SSS 2", "SSS 3"}));
    EXPECT_TRUE(examLevelCatalogue()[0].description.contains(QString::fromUtf8(" \u2013 ")));

    const QHash<QString, QString> prefix{{"junior_waec", "jw_"}, {"senior_waec", "sw_"}, {"jamb_utme", "jb_"}};
    QHash<QString, int> perLevel, corePerLevel;
    QSet<QString> ids;
    for (const auto &s : subjectCatalogue()) {
        // A subject id is the level prefix plus the lower-cased code: code ENG at junior_waec
        // would give jw_eng. A level missing from the table gets an empty prefix.
        EXPECT_EQ(s.id, prefix.value(s.examLevelId) + s.code.toLower()) << s.id.toStdString();
        ids.insert(s.id);
        ++perLevel[s.examLevelId];
        if (s.isCore) ++corePerLevel[s.examLevelId];
    }
    // The set drops duplicates, so a size of 47 means no two subjects share an id. The level
    // counts add up to the same total: 18 + 15 + 14.
    EXPECT_EQ(ids.size(), 47);
    EXPECT_EQ(perLevel.value("junior_waec"), 18);
    EXPECT_EQ(corePerLevel.value("junior_waec"), 15);
    EXPECT_EQ(perLevel.value("senior_waec"), 15);
    EXPECT_EQ(corePerLevel.value("senior_waec"), 3);
    EXPECT_EQ(perLevel.value("jamb_utme"), 14);
    EXPECT_EQ(corePerLevel.value("jamb_utme"), 1);
}

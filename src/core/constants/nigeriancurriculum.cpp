/*
 * Supplies the built-in exam levels, subjects and class names, and maps free text onto a level id.
 * Each catalogue is a function-local static, built on its first call and returned by reference, so
 * callers share one read-only copy. Subjects point to their level through the same id constants
 * that normalizeExamLevelId returns, which keeps the three in step.
 */
#include "nigeriancurriculum.h"

namespace orvane::NigerianCurriculum {

// The database seeding inserts these with OnConflict::Ignore, so editing a text here reaches new
// databases but does not overwrite a level already stored.
const std::vector<ExamLevelSeed> &examLevelCatalogue()
{
    // Values follow the field order of ExamLevelSeed: after the description come the minutes, the
    // enabled flag and the sort order. The sort orders run from 1 to 3 in list order.
    static const std::vector<ExamLevelSeed> levels{
        {juniorWaec, "Junior WAEC (BECE)", "Junior WAEC",
         QString::fromUtf8("Basic Education Certificate Examination for JSS 1 \u2013 JSS 3 students"), 45, true, 1},
        {seniorWaec, "Senior WAEC (WASSCE)", "Senior WAEC",
         QString::fromUtf8("West African Senior School Certificate Examination for SSS 1 \u2013 SSS 3"), 60, true, 2},
        {jambUtme, "JAMB (UTME)", "JAMB UTME", "Unified Tertiary Matriculation Examination practice", 40, true, 3},
    };
    return levels;
}

// A subject's id is its level's prefix plus its code in lower case: "sw_" and "BIO" give "sw_bio".
// Codes repeat between levels (ENG occurs in all three), so only the id identifies a subject. Keep
// ids stable, since stored rows carry them.
const std::vector<SubjectSeed> &subjectCatalogue()
{
    // The first five values are all strings, so swapping a name and a category still compiles. The
    // flag marks core subjects and the last number is minutes. Both can differ by level:
    // Mathematics is core with 60 minutes for the junior level, but not core with 40 for JAMB.
    static const std::vector<SubjectSeed> subjects{
        {"jw_eng", juniorWaec, "English Studies", "ENG", "Core", true, 45},
        {"jw_mth", juniorWaec, "Mathematics", "MTH", "Core", true, 60},
        {"jw_bsc", juniorWaec, "Basic Science", "BSC", "Basic Science & Tech", true, 45},
        {"jw_bth", juniorWaec, "Basic Technology", "BTH", "Basic Science & Tech", true, 45},
        {"jw_ict", juniorWaec, "Computer Studies (ICT)", "ICT", "Basic Science & Tech", true, 40},
        {"jw_phe", juniorWaec, "Physical & Health Education", "PHE", "Basic Science & Tech", true, 40},
        {"jw_sos", juniorWaec, "Social Studies", "SOS", "National Values", true, 40},
        {"jw_civ", juniorWaec, "Civic Education", "CIV", "National Values", true, 40},
        {"jw_cca", juniorWaec, "Cultural & Creative Arts", "CCA", "Core", true, 40},
        {"jw_crs", juniorWaec, "Christian Religious Studies", "CRS", "Religion", true, 40},
        {"jw_irs", juniorWaec, "Islamic Studies", "IRS", "Religion", true, 40},
        {"jw_fre", juniorWaec, "French", "FRE", "Languages", true, 40},
        {"jw_yor", juniorWaec, "Yoruba", "YOR", "Nigerian Languages", true, 40},
        {"jw_igb", juniorWaec, "Igbo", "IGB", "Nigerian Languages", true, 40},
        {"jw_hau", juniorWaec, "Hausa", "HAU", "Nigerian Languages", true, 40},
        {"jw_agr", juniorWaec, "Agricultural Science", "AGR", "Pre-Vocational", false, 45},
        {"jw_bus", juniorWaec, "Business Studies", "BUS", "Pre-Vocational", false, 45},
        {"jw_hec", juniorWaec, "Home Economics", "HEC", "Pre-Vocational", false, 40},
        {"sw_eng", seniorWaec, "English Language", "ENG", "Compulsory", true, 60},
        {"sw_mth", seniorWaec, "General Mathematics", "MTH", "Compulsory", true, 90},
        {"sw_bio", seniorWaec, "Biology", "BIO", "Science", false, 50},
        {"sw_chm", seniorWaec, "Chemistry", "CHM", "Science", false, 60},
        {"sw_phy", seniorWaec, "Physics", "PHY", "Science", false, 60},
        {"sw_eco", seniorWaec, "Economics", "ECO", "Business & Social", false, 60},
        {"sw_gov", seniorWaec, "Government", "GOV", "Humanities", false, 60},
        {"sw_lit", seniorWaec, "Literature-in-English", "LIT", "Humanities", false, 60},
        {"sw_com", seniorWaec, "Commerce", "COM", "Business", false, 50},
        {"sw_acc", seniorWaec, "Financial Accounting", "ACC", "Business", false, 60},
        {"sw_geo", seniorWaec, "Geography", "GEO", "Science & Humanities", false, 60},
        {"sw_agr", seniorWaec, "Agricultural Science", "AGR", "Science", false, 50},
        {"sw_fmt", seniorWaec, "Further Mathematics", "FMT", "Science", false, 90},
        {"sw_dpr", seniorWaec, "Data Processing", "DPR", "Trade", false, 60},
        {"sw_civ", seniorWaec, "Civic Education", "CIV", "Compulsory", true, 50},
        {"jb_eng", jambUtme, "Use of English", "ENG", "Compulsory", true, 45},
        {"jb_mth", jambUtme, "Mathematics", "MTH", "Science", false, 40},
        {"jb_bio", jambUtme, "Biology", "BIO", "Science", false, 35},
        {"jb_chm", jambUtme, "Chemistry", "CHM", "Science", false, 35},
        {"jb_phy", jambUtme, "Physics", "PHY", "Science", false, 35},
        {"jb_eco", jambUtme, "Economics", "ECO", "Social Science", false, 35},
        {"jb_gov", jambUtme, "Government", "GOV", "Arts & Humanities", false, 35},
        {"jb_lit", jambUtme, "Literature-in-English", "LIT", "Arts & Humanities", false, 35},
        {"jb_com", jambUtme, "Commerce", "COM", "Commercial", false, 35},
        {"jb_acc", jambUtme, "Principles of Accounts", "ACC", "Commercial", false, 35},
        {"jb_geo", jambUtme, "Geography", "GEO", "Science & Humanities", false, 35},
        {"jb_agr", jambUtme, "Agricultural Science", "AGR", "Science", false, 35},
        {"jb_crs", jambUtme, "Christian Religious Studies", "CRS", "Arts & Humanities", false, 35},
        {"jb_irs", jambUtme, "Islamic Studies", "IRS", "Arts & Humanities", false, 35},
    };
    return subjects;
}

// Ordered from the lowest class to the highest.
const QStringList &classLevels()
{
    static const QStringList levels{"JSS 1", "JSS 2", "JSS 3", "SSS 1", "SSS 2", "SSS 3"};
    return levels;
}

// Tests run from junior to JAMB and the first hit wins, so a text naming both junior and senior is
// junior. The three level ids map onto themselves, which makes a second pass harmless.
QString normalizeExamLevelId(const QString &text)
{
    QString t = text.trimmed().toLower();
    // Gives hyphens and spaces one form: " Senior-WAEC " becomes "senior_waec".
    t.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char(' '), QLatin1Char('_'));
    // Compares the whole text, unlike the contains tests, so these short words count only when
    // they stand alone.
    auto isOneOf = [&t](std::initializer_list<const char *> words) {
        for (const char *w : words)
            if (t == QLatin1String(w)) return true;
        return false;
    };
    if (t.contains(QLatin1String("junior")) || isOneOf({"bece", "jss", "jsce"})) return juniorWaec;
    // A bare "waec" means the senior level; "junior_waec" has already been caught above.
    if (t.contains(QLatin1String("senior")) || isOneOf({"wassce", "sss", "ssce", "waec"})) return seniorWaec;
    // Searching inside the text lets "jamb_(utme)" match although its brackets were kept.
    if (t.contains(QLatin1String("jamb")) || t.contains(QLatin1String("utme"))) return jambUtme;
    // Empty text also ends here. Callers always get a valid level id and can't tell a fallback
    // from a real junior match.
    return juniorWaec;
}

} // namespace orvane::NigerianCurriculum

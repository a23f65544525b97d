#include "support/testsupport.h"

#include "core/utils/jsonbankparser.h"

#include <QFile>
#include <QProcess>

#include <nlohmann/json.hpp>

using namespace orvane;
using orvane::test::CliRun;
using orvane::test::orvanectl;

namespace {

class OrvanectlBank : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QString templateFile() { return write("english_2025.json", JsonBankParser::sampleTemplateJson().toUtf8()); }
    // Valid, but names no subject.
    QString bareFile()
    {
        return write("maths_2019.json", R"([{"question": "2 + 2 = ?", "options": ["3", "4"], "answer": "B", "explanation": "Add."}])");
    }
    QString invalidFile() { return write("broken.json", R"({"questions": [{"question": "Q", "options": ["a"], "answer": "A"}, 7]})"); }
};

std::vector<std::string> keys(const nlohmann::ordered_json &object)
{
    std::vector<std::string> out;
    for (const auto &item : object.items()) out.push_back(item.key());
    return out;
}

} // namespace

TEST_F(OrvanectlBank, ValidateReportsEveryFileAndExitCode)
{
    const QString good = templateFile(), bad = invalidFile(), missing = dir.filePath("missing.json");

    const CliRun json = orvanectl({"bank", "validate", "--json", good, bad, missing});
    EXPECT_EQ(json.code, 2) << "an unreadable file is a usage-level failure";
    const auto all = nlohmann::ordered_json::parse(json.out.toStdString());
    ASSERT_EQ(all.size(), 3u);
    const std::vector<std::string> fileKeys{"file", "fileName", "valid", "examLevelId", "classLevel", "subjectName",
                                            "year", "durationMinutes", "instructions", "questions", "warnings", "errors"};
    for (const auto &file : all) EXPECT_EQ(keys(file), fileKeys);

    const auto &first = all[0];
    EXPECT_EQ(first["file"], good.toStdString());
    EXPECT_EQ(first["fileName"], "english_2025.json");
    EXPECT_EQ(first["valid"], true);
    EXPECT_EQ(first["subjectName"], "English Studies");
    EXPECT_EQ(first["year"], 2025);
    ASSERT_EQ(first["questions"].size(), 2u);
    const auto &question = first["questions"][0];
    EXPECT_EQ(keys(question), (std::vector<std::string>{"id", "section", "passage", "questionText", "options",
                                                        "correctOption", "explanation", "topic", "difficulty"}));
    EXPECT_TRUE(question["passage"].is_null());
    EXPECT_EQ(question["options"].dump(), R"({"A":"Lazy","B":"Hardworking","C":"Careless","D":"Forgetful"})");
    EXPECT_EQ(question["correctOption"], "B");

    EXPECT_EQ(all[1]["valid"], false);
    EXPECT_EQ(all[1]["errors"].size(), 2u);
    EXPECT_TRUE(all[1]["subjectName"].is_null());
    EXPECT_EQ(all[2]["valid"], false);
    EXPECT_EQ(all[2]["fileName"], "missing.json");
    ASSERT_EQ(all[2]["errors"].size(), 1u);
    EXPECT_NE(all[2]["errors"][0].get<std::string>().find("missing.json"), std::string::npos);

    const CliRun human = orvanectl({"bank", "validate", good, bad});
    EXPECT_EQ(human.code, 1);
    EXPECT_EQ(human.out, QString::fromUtf8("\u2713 english_2025.json: 2 valid questions\n"
                                           "\u2717 broken.json: Validation failed (2 error(s))\n"
                                           "    error: Question #1 must provide between 2 and 5 non-empty options.\n"
                                           "    error: Question #2 is not a JSON object.\n"));
    EXPECT_EQ(orvanectl({"bank", "validate", good}).code, 0);
    EXPECT_EQ(orvanectl({"bank", "validate"}).code, 2);
    EXPECT_EQ(orvanectl({"bank", "validate", "--strict", good}).code, 2);
}

TEST_F(OrvanectlBank, ImportIsAllOrNothingThenStoresWithOverrides)
{
    const QString dbPath = dir.filePath("data/orvane.sqlite");
    const QString good = templateFile(), bare = bareFile();

    const CliRun refused = orvanectl({"bank", "import", "--db", dbPath, good, bare});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.out.contains("Please enter or pick a Subject for maths_2019.json.")) << refused.out.toStdString();
    EXPECT_FALSE(QFile::exists(dbPath)) << "nothing is imported, not even the first file";
    EXPECT_EQ(orvanectl({"bank", "import", "--db", dbPath, good, invalidFile()}).code, 1);

    const CliRun imported = orvanectl({"bank", "import", "--db", dbPath, "--level", "WASSCE", "--class", "ss 2",
                                       "--subject", " physics ", "--year", "2019", "--duration", "500", good, bare});
    EXPECT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out, "Imported Physics 2019 (SSS 2): 2 questions\nImported Physics 2019 (SSS 2): 1 questions\n");

    const CliRun samples = orvanectl({"bank", "samples", "--db", dbPath});
    EXPECT_EQ(samples.out, "Imported 4 Junior WAEC sample question bank(s)!\n");
    EXPECT_EQ(orvanectl({"bank", "samples", "--db", dbPath}).out,
              "All bundled Junior WAEC sample banks are already imported.\n");

    const CliRun list = orvanectl({"bank", "list", "--db", dbPath});
    EXPECT_EQ(list.code, 0);
    const QStringList lines = list.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << list.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("2025 | ")) << "newest year first";
    EXPECT_EQ(lines[5], "2019 | Physics | Senior WAEC | SSS 2 | 2 questions | active | english_2025.json");

    // The rows the application will read: the built-in senior Physics, clamped duration.
    db::AppDatabase db(dbPath);
    const auto banks = test::await(db.run([](db::Connection &c) {
        return db::tables::questionBanks.select(c, "WHERE year = 2019 ORDER BY source_file_name");
    }));
    ASSERT_EQ(banks.size(), 2);
    for (const auto &b : banks) {
        EXPECT_EQ(b.subjectId, "sw_phy");
        EXPECT_EQ(b.examLevelId, "senior_waec");
        EXPECT_EQ(b.durationMinutes, 300);
    }
}

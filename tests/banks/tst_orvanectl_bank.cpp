/*
 * Runs the bank commands of orvanectl and checks their exit codes, their printed text and the
 * files and database rows they leave behind. Each test starts with an empty temporary directory,
 * writes small banks into it and hands their paths to the commands. Later commands in a test build
 * on the database filled by earlier ones, so their order matters. Exit code 0 means success, 1
 * that a bank was refused or not found, and 2 that the call itself was wrong or a file could not
 * be read.
 */
#include "support/testsupport.h"

#include "core/utils/bankfiles.h"
#include "core/utils/jsonbankparser.h"

#include <QFile>
#include <QProcess>

#include <nlohmann/json.hpp>

using namespace orvane;
using orvane::test::CliRun;
using orvane::test::orvanectl;

namespace {

// GoogleTest makes a new fixture object for each test, so each has its own directory, which
// QTemporaryDir removes at the end.
class OrvanectlBank : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // The QFile is closed when it goes out of scope, so the bytes are on disk before the path
    // reaches a command. The name matters too, since the parser may take the year from it.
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
        // A bare array has no room for a subject, and its year, 2019, comes from the file name.
        return write("maths_2019.json", R"([{"question": "2 + 2 = ?", "options": ["3", "4"], "answer": "B", "explanation": "Add."}])");
    }
    QString invalidFile() { return write("broken.json", R"({"questions": [{"question": "Q", "options": ["a"], "answer": "A"}, 7]})"); }
};

// ordered_json keeps members in the order they were written, so comparing these lists checks the
// order of the keys as well as their names.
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

    // The invalid file alone would give 1; the missing one raises the code to 2, and the report
    // still covers all three files.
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

    // Without the missing file the code drops to 1. In the calls below, naming no file and passing
    // an option the command does not accept both give 2, even though the file beside that option
    // is valid.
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

    // The first file is fine and only the second lacks a subject, so the absent database shows
    // that both files are checked before anything is stored.
    const CliRun refused = orvanectl({"bank", "import", "--db", dbPath, good, bare});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.out.contains("Please enter or pick a Subject for maths_2019.json.")) << refused.out.toStdString();
    EXPECT_FALSE(QFile::exists(dbPath)) << "nothing is imported, not even the first file";
    EXPECT_EQ(orvanectl({"bank", "import", "--db", dbPath, good, invalidFile()}).code, 1);

    // The options replace the values of both files, so the English template of 2025 and the bare
    // maths bank both become Physics 2019. Loose spellings are accepted: WASSCE becomes
    // senior_waec and "ss 2" becomes SSS 2. The 500 minutes are cut to the maximum of 300.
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
    // Two imported banks and four samples make six lines. The last line shows the year 2019 from
    // the options, while its file name still says english_2025.json.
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
        // The id shows that " physics " was trimmed and matched, whatever its case, to the
        // built-in subject.
        EXPECT_EQ(b.subjectId, "sw_phy");
        EXPECT_EQ(b.examLevelId, "senior_waec");
        EXPECT_EQ(b.durationMinutes, 300);
    }
}

// The plain-text and spreadsheet forms of the template report the same object as the JSON
// template (same keys, the same questions apart from the ids plain text has no place for), import
// like it, and a stored bank comes back out in each format and goes in again unchanged.
TEST_F(OrvanectlBank, TextAndSpreadsheetBanksValidateImportAndExport)
{
    const QString json = templateFile();
    const QString text = dir.filePath("english_2025.txt"), csv = dir.filePath("english_2025.csv");
    EXPECT_EQ(orvanectl({"bank", "template", "--format", "txt", "-o", text}).code, 0);
    EXPECT_EQ(orvanectl({"bank", "template", "-o", csv}).code, 0) << "the format follows the file's ending";
    EXPECT_EQ(orvanectl({"bank", "template", "--format", "xml"}).code, 2);

    const CliRun run = orvanectl({"bank", "validate", "--json", json, text, csv});
    EXPECT_EQ(run.code, 0) << run.out.toStdString();
    const auto all = nlohmann::ordered_json::parse(run.out.toStdString());
    ASSERT_EQ(all.size(), 3u);
    // Index 0 is the JSON template, the yardstick for the text (1) and the spreadsheet (2). Their
    // third question has no partner in the JSON template, so only the first two are compared with
    // it.
    for (std::size_t i : {1u, 2u}) {
        const auto &file = all[i];
        SCOPED_TRACE(file["fileName"].get<std::string>());
        EXPECT_EQ(keys(file), keys(all[0]));
        for (const char *key : {"valid", "examLevelId", "classLevel", "subjectName", "year", "durationMinutes",
                                "instructions", "warnings", "errors"})
            EXPECT_EQ(file[key], all[0][key]) << key;
        ASSERT_EQ(file["questions"].size(), 3u) << "the template's two questions and a passage";
        for (std::size_t q : {0u, 1u}) {
            // Both are copies, so overwriting the id leaves the parsed report as it was.
            auto got = file["questions"][q], want = all[0]["questions"][q];
            if (i == 1) got["id"] = want["id"]; // plain text carries no ids
            EXPECT_EQ(got, want);
        }
        EXPECT_FALSE(file["questions"][2]["passage"].is_null());
    }

    const QString dbPath = dir.filePath("data/orvane.sqlite");
    const CliRun imported = orvanectl({"bank", "import", "--db", dbPath, text, csv});
    EXPECT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out, "Imported English Studies 2025 (JSS 3): 3 questions\n"
                            "Imported English Studies 2025 (JSS 3): 3 questions\n");

    // Export by the imported file's name, then by id when the name is not unique.
    const CliRun bare = orvanectl({"bank", "export", "--db", dbPath, "english_2025.txt"});
    EXPECT_EQ(bare.code, 0) << bare.err.toStdString();
    const JsonBankParseResult stored = JsonBankParser::parseString(bare.out, "x.json");
    EXPECT_TRUE(stored.isValid());
    EXPECT_EQ(stored.questions.size(), 3);
    // Each round exports the same stored bank, imports the new file and parses it to compare with
    // the first export. The copies are imported from again.json, again.txt and again.csv, so
    // english_2025.txt still names a single bank in the next round.
    for (const char *format : {"json", "txt", "csv"}) {
        SCOPED_TRACE(format);
        const QString out = dir.filePath(QStringLiteral("again.%1").arg(QLatin1String(format)));
        const CliRun exported = orvanectl({"bank", "export", "english_2025.txt", "--db", dbPath, "-o", out});
        EXPECT_EQ(exported.code, 0) << exported.err.toStdString();
        EXPECT_EQ(exported.out, QStringLiteral("Exported 3 questions to \"%1\".\n").arg(out));
        EXPECT_EQ(orvanectl({"bank", "import", "--db", dbPath, out}).code, 0);
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const JsonBankParseResult back = BankFiles::parseBytes(file.readAll(), out);
        EXPECT_EQ(back.questions.size(), stored.questions.size());
        for (qsizetype q = 0; q < back.questions.size(); ++q) {
            ParsedQuestion expected = stored.questions[q];
            // Plain text carries no ids, so the id read back is copied into the expected question
            // and the other fields are still compared.
            if (QLatin1String(format) == QLatin1String("txt")) expected.id = back.questions[q].id;
            EXPECT_EQ(back.questions[q], expected);
        }
        EXPECT_EQ(back.subjectName, stored.subjectName);
        EXPECT_EQ(back.year, stored.year);
        EXPECT_EQ(back.instructions, stored.instructions);
    }
    const CliRun byName = orvanectl({"bank", "export", "--db", dbPath, "again.csv", "--format", "csv"});
    EXPECT_EQ(byName.code, 0) << "one bank was imported from again.csv";
    // A bank that is not found gives 1, while a call that names no bank gives 2.
    EXPECT_EQ(orvanectl({"bank", "export", "--db", dbPath, "no-such-bank"}).code, 1);
    EXPECT_EQ(orvanectl({"bank", "export", "--db", dbPath}).code, 2);
}

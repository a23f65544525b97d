// orvanectl results and slip, end to end on a temporary database.

#include "support/testsupport.h"

#include <QFile>
#include <QProcess>

using namespace orvane;
using orvane::test::CliRun;
using orvane::test::orvanectl;
using orvane::test::await;

namespace {

// Extracts a PDF's text with runs of white space reduced to one space, so phrases match whatever
// the column padding. If pdftotext can't start, the result is empty: a check that some text is
// absent would then pass, so it needs a check for present text beside it.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Fills a database with one student's completed paper, one guest's completed paper and one paper
// still in progress, which the sheet must omit and the slip must refuse.
class OrvanectlResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_temp.open();
        sql("INSERT INTO student_users (id, username, display_name, class_level, password_hash, created_at) "
            "VALUES ('u1', 'ada.obi', 'Ada Obi', 'JSS 3', 'h', 0)");
        // Opening seeded the subjects, so the bank borrows the id of a real one instead of relying
        // on a fixed value.
        sql("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, "
            "duration_minutes, source_file_name, question_count, imported_at) SELECT 'b1', id, exam_level_id, "
            "'JSS 3', 2024, 'T', 30, 'f.json', 1, 0 FROM subjects WHERE exam_level_id = 'junior_waec' LIMIT 1");
        // The topic is there for the slip, which must print "Cells" for the student's paper.
        sql("INSERT INTO questions (id, bank_id, external_id, order_index, question_text, options_json, "
            "correct_option, topic) VALUES ('q1', 'b1', 'x', 0, 'Text', '{\"A\":\"a\",\"B\":\"b\"}', 'A', "
            "'Cells')");
        // The student, guest and completion arguments are pasted in as SQL, so text brings its own
        // quotes and NULL goes without. The student's later completion time puts that paper first
        // in the sheet, and the spaces around the guest's name must be gone from the output.
        addSession("s-ada", "'u1'", "NULL", "completed", 7, "2000000000");
        addSession("s-guest", "NULL", "' Tolu '", "completed", 4, "1900000000");
        addSession("s-open", "'u1'", "NULL", "in_progress", 0, "NULL");
        sql("INSERT INTO session_answers (session_id, question_id, order_index, selected_option) "
            "VALUES ('s-ada', 'q1', 0, 'A')");
        // The results PDF must show this school name.
        sql("INSERT OR REPLACE INTO app_settings (key, value, updated_at) VALUES ('school_name', 'Hope Academy', 0)");
        // Closed so that the separate program works on a file this process no longer has open.
        m_temp.close();
    }
    void sql(const QString &statement)
    {
        // The statement is copied into the closure, so it doesn't depend on this function's
        // variables. Waiting keeps the inserts in order, and an SQL error is thrown here instead
        // of being lost.
        const std::string text = statement.toStdString();
        await(m_temp.database().run([text](db::Connection &c) { c.execute(text); }));
    }
    void addSession(const QString &id, const QString &student, const QString &guest, const QString &status,
                    int correct, const QString &completedAt)
    {
        // The first call replaces %1 to %4 in one pass, so a value containing a percent sign isn't
        // expanded again. The next two fill the lowest markers left, %5 and then %6. Each paper
        // has 10 questions and took 754 seconds.
        sql(QStringLiteral("INSERT INTO exam_sessions (id, student_id, guest_name, exam_level_id, subject_id, "
                           "subject_name, bank_ids_json, year_label, exam_look, practice_mode, status, "
                           "total_questions, correct_count, elapsed_seconds, duration_seconds, remaining_seconds, "
                           "started_at, completed_at, updated_at) VALUES ('%1', %2, %3, 'junior_waec', 'maths', "
                           "'Mathematics', '[]', '2024', 'waec', 'timedExam', '%4', 10, %5, 754, 0, 0, 0, %6, 0)")
                .arg(id, student, guest, status)
                .arg(correct)
                .arg(completedAt));
    }

    test::TempDatabase m_temp;
};

// Checks the sheet's order, its filters by class and by search text, and its two outputs, CSV and
// PDF. The unfinished paper must not appear.
TEST_F(OrvanectlResults, CsvListsTheFilteredRowsNewestFirst)
{
    const CliRun all = orvanectl({"results", "csv", "--db", m_temp.path()});
    ASSERT_EQ(all.code, 0) << all.err.toStdString();
    const QStringList lines = all.out.split('\n');
    ASSERT_EQ(lines.size(), 4); // header, two rows, and the empty text after the last LF
    EXPECT_TRUE(lines[0].startsWith("\"Candidate Name\",\"Username\""));
    // For this paper 7 correct of 10 gives 70.0 percent, and 754 seconds divided by 60 gives 12.6
    // minutes.
    EXPECT_TRUE(lines[1].startsWith("\"Ada Obi\",\"ada.obi\",\"JSS 3\",\"Junior WAEC\",\"Mathematics\",\"2024\","
                                    "\"Timed Exam\",\"7\",\"10\",\"70.0\",\"B2\",\"Distinction\",\"12.6\","));
    // With no account behind it, the paper shows "guest" as username and "Guest" as class, and its
    // name appears trimmed.
    EXPECT_TRUE(lines[2].startsWith("\"Tolu\",\"guest\",\"Guest\","));

    const QString file = m_temp.dirPath() + "/guests.csv";
    const CliRun guests = orvanectl({"results", "csv", "--db", m_temp.path(), "--class", "Guest", "-o", file});
    ASSERT_EQ(guests.code, 0) << guests.err.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Two line breaks mean the header and one row, so the class filter kept only the guest.
    EXPECT_EQ(f.readAll().count('\n'), 2);

    const QString pdf = m_temp.dirPath() + "/sheet.pdf";
    const CliRun sheet = orvanectl({"results", "pdf", "--db", m_temp.path(), "--search", "ada", "-o", pdf});
    ASSERT_EQ(sheet.code, 0) << sheet.err.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Hope Academy"));
    EXPECT_TRUE(text.contains("All Levels | Search: \"ada\" | Generated:"));
    EXPECT_TRUE(text.contains("Ada Obi"));
    // This means something only together with the line above, which proves that text was
    // extracted.
    EXPECT_FALSE(text.contains("Tolu"));

    // A PDF needs an output file, though CSV may go to standard output. An unknown format and a
    // missing database are usage errors too.
    EXPECT_EQ(orvanectl({"results", "pdf", "--db", m_temp.path()}).code, 2);
    EXPECT_EQ(orvanectl({"results", "xml", "--db", m_temp.path()}).code, 2);
    EXPECT_EQ(orvanectl({"results", "csv", "--db", m_temp.dirPath() + "/missing.sqlite"}).code, 2);
}

// A command that draws nothing needs no GUI platform: with one that cannot start (X11 without a
// display) the sheet is still written; the PDF commands pick the offscreen one themselves.
TEST_F(OrvanectlResults, OnlyTheDrawingCommandsStartAGuiPlatform)
{
    // The child inherits this process's environment, so the variables are changed here and their
    // old values kept for later.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM"), display = qgetenv("DISPLAY");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("DISPLAY");
    const CliRun csv = orvanectl({"results", "csv", "--db", m_temp.path()});
    // The display stays unset, so the PDF command can't fall back on a real one and must choose a
    // platform that works without it.
    qunsetenv("QT_QPA_PLATFORM");
    const QString pdf = m_temp.dirPath() + "/sheet.pdf";
    const CliRun sheet = orvanectl({"results", "pdf", "--db", m_temp.path(), "-o", pdf});
    // The environment is put back before the first assertion, because a failed ASSERT would leave
    // the test and pass the changed values on to later ones.
    qputenv("QT_QPA_PLATFORM", platform);
    if (!display.isEmpty()) qputenv("DISPLAY", display);

    EXPECT_EQ(csv.code, 0) << csv.err.toStdString();
    // Three line breaks: the header and the two completed papers.
    EXPECT_EQ(csv.out.count('\n'), 3) << csv.out.toStdString();
    EXPECT_EQ(csv.err, QString()) << "nothing about a platform or a display";
    ASSERT_EQ(sheet.code, 0) << sheet.err.toStdString();
    EXPECT_TRUE(pdfText(pdf).contains("Ada Obi"));
}

// Prints slips for a student and a guest, then tries a paper in progress, an unknown id, a missing
// output option and a folder that doesn't exist.
TEST_F(OrvanectlResults, SlipOfACompletedSession)
{
    const QString pdf = m_temp.dirPath() + "/slip.pdf";
    const CliRun slip = orvanectl({"slip", "s-ada", "-o", pdf, "--db", m_temp.path()});
    ASSERT_EQ(slip.code, 0) << slip.err.toStdString();
    const QString text = pdfText(pdf);
    for (const char *expected : {"Candidate: Ada Obi", "Class: JSS 3", "7 / 10", "B2 (Distinction)", "Cells"})
        EXPECT_TRUE(text.contains(expected)) << expected;

    const CliRun guest = orvanectl({"slip", "s-guest", "-o", pdf, "--db", m_temp.path()});
    ASSERT_EQ(guest.code, 0) << guest.err.toStdString();
    // The two labels stand in separate places on the page and become neighbours once the white
    // space is collapsed. A guest has no class, hence "N/A".
    EXPECT_TRUE(pdfText(pdf).contains("Candidate: Tolu Class: N/A"));

    // The command line is correct but this paper has no result yet, so the exit code is 1, the
    // same as for an unknown id.
    const CliRun open = orvanectl({"slip", "s-open", "-o", pdf, "--db", m_temp.path()});
    EXPECT_EQ(open.code, 1);
    EXPECT_TRUE(open.err.contains("has not been submitted yet")) << open.err.toStdString();
    const CliRun missing = orvanectl({"slip", "nope", "-o", pdf, "--db", m_temp.path()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains("There is no exam session with the id \"nope\".")) << missing.err.toStdString();
    EXPECT_EQ(orvanectl({"slip", "s-ada", "--db", m_temp.path()}).code, 2);
    // An output folder that doesn't exist exits with 2 here, whereas db backup exits with 1 in
    // that case.
    EXPECT_EQ(orvanectl({"slip", "s-ada", "-o", m_temp.dirPath() + "/no/such/dir/x.pdf", "--db", m_temp.path()}).code,
              2);
}

} // namespace

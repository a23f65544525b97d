// orvanectl pack between two lab computers' stores, end to end, with what follows a merge:
// the results sheet, a slip of an imported paper and the database check.

#include "support/labcomputers.h"
#include "support/rawsqlite.h"

#include <QFile>
#include <QProcess>

using namespace orvane;
using orvane::test::CliRun;
using orvane::test::orvanectl;

namespace {

// Stands for two lab computers, each with its own database in its own folder. Both are closed
// after filling, so the tool works on files that nobody else has open.
class OrvanectlPack : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::lab::fillComputerA(m_a.open());
        test::lab::fillComputerB(m_b.open());
        m_a.close();
        m_b.close();
    }
    // Packs, slips and other output go into the second computer's temporary folder and are removed
    // with it.
    QString file(const QString &name) const { return m_b.dirPath() + "/" + name; }

    test::TempDatabase m_a, m_b;
};

// Exports results from the first computer, imports the pack twice into the second, then uses the
// merged database for a results sheet, a slip and a check.
TEST_F(OrvanectlPack, resultsMergeOnceAndEverythingWorksAfterwards)
{
    const QString pack = file("lab-a.orvpack");
    const CliRun exported = orvanectl({"pack", "export", "-o", pack, "--db", m_a.path()});
    ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out, QStringLiteral("Results pack saved to %1: 6 paper(s), 2 student account(s), 5 bank(s).\n").arg(pack));

    // Each line accounts for the pack's six papers: 5 added and 1 present at first, then 0 added
    // and 6 present. Importing the same pack again must therefore change nothing.
    const char *const summaries[] = {
        "5 result(s) added, 1 already present, 1 new student account(s), 1 bank(s) added.\n",
        "0 result(s) added, 6 already present, 0 new student account(s), 0 bank(s) added.\n",
    };
    for (const char *summary : summaries) {
        const CliRun merged = orvanectl({"pack", "import", pack, "--db", m_b.path()});
        ASSERT_EQ(merged.code, 0) << merged.err.toStdString();
        // Only the ending is compared, so the tool may print other lines before its summary.
        EXPECT_TRUE(merged.out.endsWith(QLatin1String(summary))) << merged.out.toStdString();
    }

    // The sheet: a header and both computers' seven completed papers, each once.
    const CliRun csv = orvanectl({"results", "csv", "--db", m_b.path()});
    ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
    // Trimming removes the last line break, which would otherwise add an empty ninth entry. What
    // remains is one header and seven papers: five from the pack and two that were already here.
    const QStringList lines = csv.out.trimmed().split('\n');
    EXPECT_EQ(lines.size(), 8) << csv.out.toStdString();
    // Matching the name and username cells together ties each paper to the right account, not just
    // to a similar name.
    EXPECT_EQ(lines.filter("\"Chidi Okeke\",\"chidi\"").size(), 2);
    EXPECT_EQ(lines.filter("\"Ada Obi-Nwosu\",\"ada.obi\"").size(), 3); // a-1, moved-1, shared-1

    const QString slip = file("slip.pdf");
    // This paper came in with the pack, so its slip can be complete only if the merge brought
    // everything the slip draws on.
    const CliRun slipRun = orvanectl({"slip", "a-3", "-o", slip, "--db", m_b.path()});
    ASSERT_EQ(slipRun.code, 0) << slipRun.err.toStdString();
    QProcess text;
    text.start("pdftotext", {"-layout", slip, "-"});
    text.waitForFinished(60000);
    // The layout option pads columns with spaces; collapsing them lets the phrases below match. If
    // pdftotext can't start, the text is empty and the check fails.
    const QString slipText = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    EXPECT_TRUE(slipText.contains("Candidate: Chidi Okeke") && slipText.contains("Subject: Computer Studies (2024)") &&
                slipText.contains("50.0%"))
        << slipText.toStdString();

    // Exit code 0 also covers the foreign-key check, so no merged row may point to a missing one.
    const CliRun check = orvanectl({"db", "check", "--db", m_b.path()});
    EXPECT_EQ(check.code, 0) << check.out.toStdString() << check.err.toStdString();
}

// Sends banks to a computer that has no database, then checks that four bad requests are refused
// without leaving a pack or a paper behind.
TEST_F(OrvanectlPack, bankPackStartsANewComputerAndBadFilesAreRefused)
{
    const QString banks = file("banks.orvpack");
    const CliRun exported = orvanectl({"pack", "export", "--banks", "-o", banks, "--db", m_a.path()});
    ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out, QStringLiteral("Bank pack saved to %1: 5 bank(s).\n").arg(banks));

    // A computer with no database yet gets one, ready with the banks.
    const QString fresh = file("new-pc/orvane.sqlite");
    const CliRun merged = orvanectl({"pack", "import", banks, "--db", fresh});
    ASSERT_EQ(merged.code, 0) << merged.err.toStdString();
    EXPECT_TRUE(merged.out.contains("  added: Computer Studies 2024 (JSS 2)\n")) << merged.out.toStdString();
    EXPECT_TRUE(merged.out.endsWith("5 bank(s) added, 0 already present.\n")) << merged.out.toStdString();
    const CliRun listed = orvanectl({"bank", "list", "--db", fresh});
    // The separators are part of the match, so each bank listed as active counts once and the word
    // inside a title doesn't.
    EXPECT_EQ(listed.out.count(" | active | "), 5) << listed.out.toStdString();

    QFile notes(file("notes.orvpack"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a pack\n");
    // Closing writes out the buffered text before the tool opens the file.
    notes.close();
    // The first three are well-formed requests that can't be met and exit with 1. The last has a
    // date that can't be read, which is a usage error and exits with 2.
    const struct {
        QStringList args;
        int code;
        QString err;
    } refusals[] = {
        {{"pack", "import", notes.fileName(), "--db", m_b.path()}, 1,
         "This file is not an Orvane pack; choose a .orvpack file made by Export Results Pack or Export Banks.\n"},
        {{"pack", "export", "-o", file("none.orvpack"), "--since", "2030-01-01", "--db", m_a.path()}, 1,
         "No papers were completed on this computer since 1 Jan 2030; there is nothing to put in a pack.\n"},
        {{"pack", "export", "--banks", "no-such-bank", "-o", file("none.orvpack"), "--db", m_a.path()}, 1,
         "There is no question bank with the id \"no-such-bank\".\n"},
        {{"pack", "export", "-o", file("none.orvpack"), "--since", "last week", "--db", m_a.path()}, 2,
         "The option --since needs a date such as 2025-01-31, not \"last week\".\n"},
    };
    const qint64 rowsBefore = test::countRows(m_b.path(), "exam_sessions");
    for (const auto &r : refusals) {
        const CliRun run = orvanectl(r.args);
        EXPECT_EQ(run.code, r.code) << r.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(r.err)) << run.err.toStdString();
    }
    // The three refused exports share this output name, so one check covers them all.
    EXPECT_FALSE(QFile::exists(file("none.orvpack")));
    EXPECT_EQ(test::countRows(m_b.path(), "exam_sessions"), rowsBefore);
}

} // namespace

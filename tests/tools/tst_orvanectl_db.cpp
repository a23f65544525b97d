/*
 * Runs "orvanectl db check" as a separate program and fixes the meaning of its exit codes: 0 for a
 * healthy file, 1 for a database with problems, 2 for a wrong command line or a file that can't be
 * opened as a database. Tests that open a database close it before the tool reads it.
 */
#include "support/testsupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

using namespace orvane;
using orvane::test::CliRun;
using orvane::test::orvanectl;

TEST(OrvanectlDb, HealthyFileReportsEverything)
{
    test::TempDatabase temp;
    temp.open();
    temp.close();
    const CliRun r = orvanectl({"db", "check", "--db", temp.path()});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    for (const char *line : {"Schema version: 3", "Journal: write-ahead log", "Integrity check: ok", "Foreign-key check: ok", "Healthy."})
        EXPECT_TRUE(r.out.contains(line)) << line << "\n" << r.out.toStdString();
    // Opening seeds the file by default, which supplies the 47 subjects; no paper has been taken,
    // so there are no answers.
    EXPECT_TRUE(r.out.contains(QRegularExpression("subjects\\s+47\\n")));
    EXPECT_TRUE(r.out.contains(QRegularExpression("session_answers\\s+0\\n")));
}

TEST(OrvanectlDb, UnhealthyFilesExitOne)
{
    test::TempDatabase temp;
    auto &db = temp.open();
    // An answer row whose paper is gone: written with enforcement off, as an old tool might.
    test::await(db.run([](db::Connection &c) {
        c.execScript("PRAGMA foreign_keys = OFF");
        c.execute("INSERT INTO session_answers (session_id, question_id, order_index) VALUES ('gone', 'q', 0)");
        c.execScript("PRAGMA foreign_keys = ON");
    }));
    temp.close();
    const CliRun r = orvanectl({"db", "check", "--db", temp.path()});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains("Foreign-key check: 1 problem(s)")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Not healthy."));
}

TEST(OrvanectlDb, UsageAndUnopenableFilesExitTwo)
{
    test::TempDatabase temp;
    const QString missing = temp.dirPath() + "/missing.sqlite";
    const CliRun noFile = orvanectl({"db", "check", "--db", missing});
    EXPECT_EQ(noFile.code, 2);
    EXPECT_FALSE(QFile::exists(missing)); // never created
    EXPECT_TRUE(noFile.err.contains("There is no database file"));

    const QString junk = temp.dirPath() + "/junk.sqlite";
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("not a database at all, just some text\n").repeated(50));
    f.close();
    // Junk gives 2 and not 1: the tool couldn't open it as a database, so there is no health to
    // report.
    EXPECT_EQ(orvanectl({"db", "check", "--db", junk}).code, 2);

    // An unknown subcommand, an option without its value and an empty command line all count as
    // usage errors.
    EXPECT_EQ(orvanectl({"db", "inspect"}).code, 2);
    EXPECT_EQ(orvanectl({"db", "check", "--db"}).code, 2);
    EXPECT_EQ(orvanectl({}).code, 2);
}

/*
 * Checks that a database file has one running owner at a time, first with InstanceLock objects
 * inside the test process and then with the built program started as a child. The object cases
 * compare what tryLock, isHeld, signalRunning and claim report with the lock file on disk. The
 * program cases can only watch from outside: the PID in the lock file, row counts, exit codes and
 * stderr. Steps within a case build on each other, because later expectations count activations or
 * rows left by earlier ones, so their order matters.
 */
#include "support/rawsqlite.h"
#include "support/testsupport.h"

#include "core/platform/instancelock.h"
#include "core/utils/jsonbankparser.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QtConcurrent>

#include <sqlite3.h>

using namespace orvane;
using orvane::test::CliRun;
using orvane::test::orvanectl;
using orvane::test::waitFor;

using orvane::test::countRows;

namespace {

// Compared as exact text with the program's stderr: the restart after a crash must not print it,
// and the start against a silent owner must.
const QString refusal = QStringLiteral("Orvane is already open on this computer with the same database.");

// The PID of a process that has ended, as a crashed owner leaves it in its lock file.
qint64 deadPid()
{
    QProcess p;
    // The test binary itself serves as the short-lived child: with this flag GoogleTest prints the
    // test names and exits without running them.
    p.start(QCoreApplication::applicationFilePath(), {"--gtest_list_tests"});
    EXPECT_TRUE(p.waitForStarted());
    // Read before waiting for the end, because QProcess reports 0 once the process is gone.
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

// The owner of a lock file, 0 when there is none.
qint64 lockOwner(const QString &databasePath)
{
    qint64 pid = 0;
    // This QLockFile only reads. It never takes the lock, so destroying the temporary leaves the
    // owner's file in place.
    QLockFile(InstanceLock::lockFilePath(databasePath)).getLockInfo(&pid, nullptr, nullptr);
    return pid;
}

// The real program, run offscreen with its Documents folder in a temporary home; killed
// when the test ends, passed or not.
class Program {
public:
    explicit Program(const QString &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        // A user-dirs.dirs file in the tester's own configuration folder could name another
        // Documents folder, so the lookup is moved into the temporary home as well.
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.remove("XDG_DOCUMENTS_DIR");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(env);
        m_process.start(QCoreApplication::applicationDirPath() + "/orvane", QStringList());
        EXPECT_TRUE(m_process.waitForStarted());
    }
    ~Program() { kill(); }
    // On Unix this is SIGKILL, so the program cannot tidy up and its lock file stays behind, which
    // the crash step relies on. Waiting also reaps the child; until then its PID would still count
    // as existing. A second call, such as the destructor's after an explicit kill(), returns at
    // once.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished();
    }
    // False after 30 seconds, but also when QProcess has already seen the process end, so call it
    // once per program.
    bool finish() { return m_process.waitForFinished(30000); }
    [[nodiscard]] bool running() const { return m_process.state() == QProcess::Running; }
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    QString errors()
    {
        // Reading drains the pipe, so the text is collected in m_errors; a polling caller then
        // still sees what an earlier call fetched.
        m_errors += QString::fromUtf8(m_process.readAllStandardError());
        return m_errors;
    }

private:
    QProcess m_process;
    QString m_errors;
};

} // namespace

TEST(InstanceLock, TakesTheLockOnlyWhenNoLiveOwnerHasIt)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("school/orvane.sqlite");
    struct Case {
        const char *name;
        // Brings the lock file into the state under test; an owner that must stay alive during the
        // check is left in `other`.
        std::function<void(std::unique_ptr<InstanceLock> &other)> before;
        InstanceLock::State expected;
    };
    const std::vector<Case> cases{
        {"no owner (and no folder yet)", [](auto &) {}, InstanceLock::State::Held},
        {"another object holds it",
         [&](auto &other) {
             other = std::make_unique<InstanceLock>(db);
             ASSERT_EQ(other->tryLock(), InstanceLock::State::Held);
         },
         InstanceLock::State::HeldElsewhere},
        {"the other let go",
         [&](auto &other) {
             other = std::make_unique<InstanceLock>(db);
             ASSERT_EQ(other->tryLock(), InstanceLock::State::Held);
             other.reset();
         },
         InstanceLock::State::Held},
        {"left by a process that died",
         [&](auto &) {
             // Opening a file does not create folders, so this row needs the school folder that
             // tryLock made in the rows before it.
             QFile f(InstanceLock::lockFilePath(db));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The layout QLockFile reads: PID, application name and host name, one per line. The
             // host must be this computer, since a PID can only be looked up on its own machine.
             f.write(QByteArray::number(deadPid()) + "\norvane\n" + QSysInfo::machineHostName().toUtf8() + "\n");
         },
         InstanceLock::State::Held},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the inner block so that it outlives `lock`; the checks after the block
        // then show that a failed attempt does not remove the other owner's file.
        std::unique_ptr<InstanceLock> other;
        c.before(other);
        {
            InstanceLock lock(db);
            EXPECT_EQ(lock.tryLock(), c.expected);
            EXPECT_TRUE(InstanceLock::isHeld(db));
            if (c.expected == InstanceLock::State::Held) {
                EXPECT_EQ(lockOwner(db), QCoreApplication::applicationPid());
            }
        }
        // Ending the object lets go, unless another holds it.
        EXPECT_EQ(InstanceLock::isHeld(db), other != nullptr);
        EXPECT_EQ(QFile::exists(InstanceLock::lockFilePath(db)), other != nullptr);
    }

    // Every spelling of one file is one lock; another file is another.
    InstanceLock lock(dir.filePath("school/./../school/orvane.sqlite"));
    EXPECT_EQ(lock.tryLock(), InstanceLock::State::Held);
    EXPECT_TRUE(InstanceLock::isHeld(db));
    EXPECT_FALSE(InstanceLock::isHeld(dir.filePath("school/other.sqlite")));
    EXPECT_EQ(InstanceLock::serverName(dir.filePath("school/./orvane.sqlite")), InstanceLock::serverName(db));
    EXPECT_NE(InstanceLock::serverName(dir.filePath("school/other.sqlite")), InstanceLock::serverName(db));

    // A folder that cannot exist (a file is in the way) blocks nothing.
    QFile blocker(dir.filePath("notes.txt"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    InstanceLock nowhere(dir.filePath("notes.txt/orvane.sqlite"));
    // A state of its own, apart from HeldElsewhere: the lock cannot be taken, yet nobody owns it,
    // so isHeld stays false.
    EXPECT_EQ(nowhere.tryLock(), InstanceLock::State::Unavailable);
    EXPECT_FALSE(InstanceLock::isHeld(dir.filePath("notes.txt/orvane.sqlite")));
}

TEST(InstanceLock, ALaterStartReachesTheOwner)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("orvane.sqlite");
    InstanceLock owner(db);
    ASSERT_EQ(owner.tryLock(), InstanceLock::State::Held);
    ASSERT_TRUE(owner.listen());
    int activations = 0;
    QObject::connect(&owner, &InstanceLock::activationRequested, [&] { ++activations; });

    // The caller blocks, so it runs beside this thread's event loop, where the owner answers.
    auto signal = [](const QString &path) {
        auto future = QtConcurrent::run([path] { return InstanceLock::signalRunning(path); });
        return orvane::test::await(future);
    };
    EXPECT_TRUE(signal(db));
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(signal(dir.filePath("./orvane.sqlite")));
    EXPECT_EQ(activations, 2);
    EXPECT_FALSE(signal(dir.filePath("other.sqlite")));

    // A second start on the same file hands over; on another file it runs.
    auto claim = [](const QString &path) {
        auto future = QtConcurrent::run([path] {
            // Destroyed when the lambda returns, so a lock won on other.sqlite lasts no longer
            // than the call.
            InstanceLock later(path);
            return later.claim();
        });
        return orvane::test::await(future);
    };
    EXPECT_EQ(claim(db), InstanceLock::Claim::HandedOver);
    // Two signals and one handover make 3, so the failed signal to other.sqlite did not reach this
    // owner.
    EXPECT_EQ(activations, 3);
    EXPECT_EQ(claim(dir.filePath("other.sqlite")), InstanceLock::Claim::Running);

    // An owner that holds the lock but answers nobody: the later start gives up.
    owner.release();
    EXPECT_FALSE(signal(db));
    InstanceLock silent(db);
    // Takes the lock but never calls listen(), so the claim below finds an owner and gets no
    // answer.
    ASSERT_EQ(silent.tryLock(), InstanceLock::State::Held);
    EXPECT_EQ(claim(db), InstanceLock::Claim::Unreachable);
    EXPECT_EQ(activations, 3);
}

TEST(SingleInstance, RealProgramKeepsOneCopyPerDatabase)
{
    QTemporaryDir home;
    const QString db = home.filePath("Documents/orvane_offline_db.sqlite");
    const QString bank = home.filePath("english_2025.json");
    {
        QFile f(bank);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(JsonBankParser::sampleTemplateJson().toUtf8());
    }

    Program first(home.path());
    // Neither sign is enough alone: the PID says who owns the file, the 47 subjects say that
    // seeding is done. countRows gives -1 while the file or table is missing, so polling can begin
    // at once.
    ASSERT_TRUE(waitFor([&] { return lockOwner(db) == first.pid() && countRows(db, "subjects") == 47; }, 30000))
        << first.errors().toStdString();
    const qint64 questions = countRows(db, "questions");

    Program second(home.path());
    ASSERT_TRUE(second.finish());
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.errors().toStdString();
    EXPECT_TRUE(first.running());
    EXPECT_EQ(lockOwner(db), first.pid());

    // Writes wait for the program to close; reads go on.
    for (const QStringList &command : {QStringList{"bank", "import", "--db", db, bank}, {"bank", "samples", "--db", db}}) {
        const CliRun run = orvanectl(command);
        EXPECT_EQ(run.code, 1) << command.join(' ').toStdString();
        // The sentence must be the last line of stderr. Other lines may come before it, but it may
        // not be glued to the end of one.
        EXPECT_TRUE(run.err.endsWith("\nClose Orvane before importing.\n") || run.err == "Close Orvane before importing.\n")
            << run.err.toStdString();
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(countRows(db, "questions"), questions);
    // 0 rather than -1 also shows that the table exists and could be read.
    EXPECT_EQ(countRows(db, "question_banks"), 0);
    const CliRun list = orvanectl({"bank", "list", "--db", db});
    EXPECT_EQ(list.code, 0) << list.err.toStdString();
    EXPECT_EQ(list.out, "No question banks have been imported yet.\n");
    EXPECT_EQ(orvanectl({"db", "check", "--db", db}).code, 0);
    EXPECT_EQ(lockOwner(db), first.pid());

    // A crash leaves the lock file; the next start takes it over.
    first.kill();
    ASSERT_TRUE(QFile::exists(InstanceLock::lockFilePath(db)));
    Program again(home.path());
    // The file still names the killed program at first, so its mere existence proves nothing; the
    // PID has to change. The second condition ends the wait early if the new program quits.
    ASSERT_TRUE(waitFor([&] { return lockOwner(db) == again.pid() || !again.running(); }, 30000));
    EXPECT_TRUE(again.running());
    EXPECT_FALSE(again.errors().contains(refusal)) << again.errors().toStdString();
    again.kill();

    // With the program gone, the import writes.
    const CliRun import = orvanectl({"bank", "import", "--db", db, bank});
    EXPECT_EQ(import.code, 0) << import.err.toStdString();
    EXPECT_EQ(countRows(db, "question_banks"), 1);
}

TEST(SingleInstance, UnansweredOwnerGetsOneSentenceAndNoDatabase)
{
    QTemporaryDir home;
    const QString db = home.filePath("Documents/orvane_offline_db.sqlite");
    // Held here without answering, as by a program that hangs.
    InstanceLock holder(db);
    ASSERT_EQ(holder.tryLock(), InstanceLock::State::Held);

    Program program(home.path());
    // Stops at the message or at an early exit, and the checks below tell the two apart.
    ASSERT_TRUE(waitFor([&] { return program.errors().contains(refusal) || !program.running(); }, 30000));
    EXPECT_TRUE(program.errors().contains(refusal)) << program.errors().toStdString();
    // Its window explains and waits to be closed.
    EXPECT_TRUE(program.running());
    // The home began empty, so a database here could only mean that the program opened it before
    // settling the lock.
    EXPECT_FALSE(QFile::exists(db));
}

// Memory of one run that sits paper after paper, as a lab computer does all day: each paper is
// drawn from a 60-question bank (a 1-5 KB passage on half the questions), opened, answered,
// submitted and reviewed, then the app returns home. Prints the resident memory after each paper
// and the growth per paper after the second. Offscreen, like the screen tests.
//
// usage: orvane_papermemory [PAPERS]    (QT_QPA_PLATFORM=offscreen is set when unset)

#include "support/screenharness.h"

#include "core/platform/firstframeexit.h"
#include "core/platform/processmemory.h"
#include "features/practice/data/examsessionrequest.h"

#include <QGuiApplication>

#include <cstdio>
#include <random>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace orvane;

namespace {

void addBank(test::Screen &screen)
{
    screen.sql("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, instructions, "
               "duration_minutes, source_file_name, question_count, imported_at) VALUES ('b1', 'maths', "
               "'junior_waec', 'JSS 3', 2024, 'Mathematics 2024', 'Answer all questions.', 60, 'm.json', 60, 0)");
    std::mt19937 random(7);
    const QString words = QStringLiteral("market Onitsha harmattan traders yams cloth pepper rain roofs children ");
    for (int i = 0; i < 60; ++i) {
        QString passage = QStringLiteral("NULL");
        if (i % 2 == 0) {
            QString text;
            const int size = 1024 + int(random() % 4096);
            while (text.size() < size) text += words.mid(int(random() % 60), 12);
            passage = QLatin1Char('\'') + text + QLatin1Char('\'');
        }
        screen.sql(QStringLiteral("INSERT INTO questions (id, bank_id, external_id, order_index, section, passage, "
                                  "question_text, options_json, correct_option, explanation) VALUES ('q%1', 'b1', "
                                  "'x%1', %1, NULL, %2, 'What does line %1 of the passage say about the market?', "
                                  "'{\"A\":\"alpha\",\"B\":\"beta\",\"C\":\"gamma\",\"D\":\"delta\"}', 'A', "
                                  "'Because the passage says so.')")
                       .arg(i)
                       .arg(passage)
                       .toStdString());
    }
}

QString drawPaper(test::Screen &screen)
{
    ExamSessionRequest request;
    request.bankIds = {QStringLiteral("b1")};
    request.examLevelId = QStringLiteral("junior_waec");
    request.subjectId = QStringLiteral("maths");
    request.subjectName = QStringLiteral("Mathematics");
    request.yearLabel = QStringLiteral("2024");
    request.mode = PracticeMode::timedExam;
    request.look = ExamLook::waec;
    request.durationMinutes = 60;
    request.guestName = QStringLiteral("Ada Obi");
    auto future = screen.context()->practiceRepository().createExamSession(request);
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000)) return {}; // sit() then reports it
    return future.result();
}

bool sit(test::Screen &screen, const QString &sessionId)
{
    QQuickView *view = screen.view();
    screen.context()->router()->go(QStringLiteral("/exam/") + sessionId);
    const auto examReady = [&] {
        QQuickItem *keys = screen.item(QStringLiteral("ExamShortcutFocus"));
        return keys && keys->isVisible() && keys->hasActiveFocus();
    };
    if (!QTest::qWaitFor(examReady, 10000)) return false;
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(view, Qt::Key_A);
        QTest::keyClick(view, Qt::Key_N);
        QCoreApplication::processEvents();
    }
    QTest::keyClick(view, Qt::Key_S);
    if (!QTest::qWaitFor([&] { return screen.shown(QStringLiteral("submitDialog")); }, 10000)) return false;
    QTest::keyClick(view, Qt::Key_Y);
    if (!QTest::qWaitFor([&] { return screen.location() == QStringLiteral("/review/") + sessionId; }, 10000))
        return false;
    QTest::qWait(200); // the review's reads arrive
    screen.context()->router()->go(QStringLiteral("/"));
    QTest::qWait(200);
    return true;
}

// Items in the window, the overlay's popups included: a screen left behind shows up here.
int itemCount(const QQuickItem *item)
{
    int count = 1;
    for (const QQuickItem *child : item->childItems()) count += itemCount(child);
    return count;
}

qint64 settledResidentKiB()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
#ifdef __GLIBC__
    malloc_trim(0); // count what is held, not what the allocator keeps for later
#endif
    return FirstFrameExit::residentKiB();
}

} // namespace

int main(int argc, char *argv[])
{
    // The allocator as the app's own program sets it up.
    processmemory::useOneArena();
    processmemory::backHeapWithHugePages(std::size_t(16) << 20);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Entry::chooseRenderer(); // as the app's program draws
    QGuiApplication app(argc, argv);
    const int papers = argc > 1 ? std::max(3, std::atoi(argv[1])) : 6;

    test::Screen screen;
    addBank(screen);
    if (!screen.open(QStringLiteral("/"))) {
        std::fputs("The app did not open.\n", stderr);
        return 1;
    }
    screen.view()->resize(1280, 720);
    QList<qint64> rss{settledResidentKiB()};
    std::printf("start: %.1f MiB\n", rss.last() / 1024.0);
    for (int p = 1; p <= papers; ++p) {
        if (!sit(screen, drawPaper(screen))) {
            std::fprintf(stderr, "Paper %d did not run to its review.\n", p);
            return 1;
        }
        rss << settledResidentKiB();
        std::printf("paper %d: %.1f MiB (%+.1f), %d items in the window\n", p, rss.last() / 1024.0,
                    (rss.last() - rss[p - 1]) / 1024.0, itemCount(screen.view()->contentItem()));
        std::fflush(stdout);
    }
    std::printf("growth per paper after the second: %.2f MiB\n", (rss.last() - rss[2]) / 1024.0 / (papers - 2));
    return 0;
}

// LiveListModel and LiveListFilter fed by a real live query on a real database file: each
// new result must reach the view as inserts, removals, moves and dataChanged, never a reset.

#include "app/models/livelistfilter.h"
#include "app/models/livelistmodel.h"
#include "core/database/database.h"
#include "core/utils/sharedobjects.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvane;

namespace {

// One row as the query yields it. The pos column is left out, so a row's place is carried by the
// list order alone, and two items are equal only when both id and title match.
struct Item {
    QString id;
    QString title;
    bool operator==(const Item &) const = default;
};

// "a:Ant b:Bee" -> rows, in that order.
QList<Item> parse(const QString &text)
{
    // Empty text gives an empty list rather than one blank item, because empty parts are skipped.
    // An id must hold no colon and a title no space; a colon inside a title survives, since
    // everything after the first one is kept.
    QList<Item> items;
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        items.append({part.section(QLatin1Char(':'), 0, 0), part.section(QLatin1Char(':'), 1)});
    return items;
}

// Writes the rows in the form parse() reads, so a model can be compared directly with the before
// and after texts; a model with no rows gives "". Roles are found by name, so the same code reads
// both the source model and the filter.
QString describe(const QAbstractItemModel &model)
{
    const int title = model.roleNames().key("title");
    QStringList parts;
    for (int row = 0; row < model.rowCount(); ++row)
        parts << model.data(model.index(row, 0), model.roleNames().key("id")).toString() + QLatin1Char(':')
                     + model.data(model.index(row, 0), title).toString();
    return parts.join(QLatin1Char(' '));
}

QString describeItems(const QList<Item> &items)
{
    QStringList parts;
    for (const Item &item : items) parts << item.id + QLatin1Char(':') + item.title;
    return parts.join(QLatin1Char(' '));
}

// The rows whose title holds an "e", as the filter under test should show them.
QString withE(const QString &text)
{
    // Works the expected rows out from the text alone, without the filter: "a:Ant b:Bee c:Cat"
    // gives "b:Bee". Only the title is tested, so an id of "e" does not count.
    QStringList kept;
    for (const Item &item : parse(text))
        if (item.title.contains(QLatin1Char('e'), Qt::CaseInsensitive)) kept << item.id + QLatin1Char(':') + item.title;
    return kept.join(QLatin1Char(' '));
}

// A database file whose items table holds exactly these rows, in this order.
void store(db::Database &database, const QString &text)
{
    // The delete and the inserts share one transaction, so the live query sees the old rows or the
    // new ones, never the emptied table in between. The items are parsed before the call and owned
    // by the closure.
    auto done = database.transaction([items = parse(text)](db::Connection &c) {
        c.execute("DELETE FROM items");
        // The index becomes pos, which the queries sort by, so the text order is the row order.
        for (qsizetype i = 0; i < items.size(); ++i)
            c.execute("INSERT INTO items (id, title, pos) VALUES (?, ?, ?)", items[i].id, items[i].title, qint64(i));
    });
    // Waiting this way keeps the event loop turning. A timeout fails the test but returns from
    // this helper only, so the caller still runs its next line.
    QVERIFY(QTest::qWaitFor([&] { return done.isFinished(); }, 30000));
    // Does not block, as the work is finished by now; it rethrows an exception the transaction
    // ended with.
    done.waitForFinished();
}

// Counts what a model told its views.
struct Signals {
    explicit Signals(QAbstractItemModel *model)
        : reset(model, &QAbstractItemModel::modelReset), layout(model, &QAbstractItemModel::layoutChanged),
          moved(model, &QAbstractItemModel::rowsMoved), changed(model, &QAbstractItemModel::dataChanged)
    {
    }
    // Resets and layout changes are kept, so one sent during the first load still fails the checks
    // at the end of the test.
    void clear()
    {
        moved.clear();
        changed.clear();
    }
    QSignalSpy reset, layout, moved, changed;
};

} // namespace

// The macro specialises a Qt template, so it has to stand outside every namespace.
Q_DECLARE_METATYPE(Item)

class LiveListModelTest : public QObject {
    Q_OBJECT

private slots:
    // Kept rows that are not on the longest run already in order must move, so moves is the kept
    // rows less that run. changedRows counts rows that keep their id but get a new title.
    void appliesEachResultAsRowChanges_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("changedRows");
        QTest::newRow("insert") << "a:Ant c:Cat" << "a:Ant b:Bee c:Cat d:Deer" << 0 << 0;
        QTest::newRow("remove") << "a:Ant b:Bee c:Cat d:Deer" << "b:Bee d:Deer" << 0 << 0;
        // In the new order the old positions read 1 2 3 4 0. The run 1 2 3 4 stays put, leaving
        // one move.
        QTest::newRow("first to last") << "a:Ant b:Bee c:Cat d:Deer e:Eel" << "b:Bee c:Cat d:Deer e:Eel a:Ant" << 1
                                       << 0;
        QTest::newRow("last to first") << "a:Ant b:Bee c:Cat d:Deer e:Eel" << "e:Eel a:Ant b:Bee c:Cat d:Deer" << 1
                                       << 0;
        // Old positions 3 2 1 0 have a longest rising run of one, so three of the four rows move.
        QTest::newRow("reversed") << "a:Ant b:Bee c:Cat d:Deer" << "d:Deer c:Cat b:Bee a:Ant" << 3 << 0;
        QTest::newRow("change") << "a:Ant b:Bee c:Cat" << "a:Ant b:Bear c:Cat" << 0 << 1;
        // The source reports one change, but "Cheetah" now has an "e", so the filter has to gain a
        // row.
        QTest::newRow("change into the filter") << "a:Ant b:Bee c:Cat" << "a:Ant b:Bee c:Cheetah" << 0 << 1;
        // Rows c and e go and f is new. The kept rows d b a had positions 3 1 0, which takes two
        // moves, and only b has a new title.
        QTest::newRow("mixed") << "a:Ant b:Bee c:Cat d:Deer e:Eel" << "f:Fox d:Deer b:Bison a:Ant" << 2 << 1;
        QTest::newRow("to empty") << "a:Ant b:Bee" << "" << 0 << 0;
        QTest::newRow("from empty") << "" << "a:Ant b:Bee" << 0 << 0;
    }
    void appliesEachResultAsRowChanges()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, moves);
        QFETCH(int, changedRows);

        // Declared before the database so that it is destroyed after it, when the file is no
        // longer in use.
        QTemporaryDir dir;
        db::Database database(dir.filePath(QStringLiteral("list.sqlite")), [](db::Connection &c) {
            c.execScript("CREATE TABLE IF NOT EXISTS items (id TEXT PRIMARY KEY, title TEXT NOT NULL, pos INTEGER)");
        });
        store(database, before);
        auto *query = database.watch<QList<Item>>([](db::Connection &c) {
            QList<Item> items;
            auto st = c.prepare("SELECT id, title FROM items ORDER BY pos");
            while (st.step()) items.append({st.get<QString>(0), st.get<QString>(1)});
            return items;
        });
        // The query was made without a parent, so this pointer deletes it. It is declared after
        // the database and before the model, so the query goes before the first and after the
        // second.
        std::unique_ptr<db::LiveQuery<QList<Item>>> owner(query);

        LiveListModel model({"id", "title"});
        QAbstractItemModelTester modelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        LiveListFilter filter(&model, {"title"});
        // The spaces and the capital must make no difference: withE() looks for a plain "e" in
        // either case. The search is set before any row arrives, so the first load is filtered
        // too.
        filter.setSearch(QStringLiteral(" E "));
        QAbstractItemModelTester filterTester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy loading(&model, &LiveListModel::loadingChanged);
        Signals fromModel(&model), fromFilter(&filter);

        // The id is the key that identifies a row from one result to the next; the values follow
        // the order of the role names given to the model.
        bindLiveList(&model, query, [](const Item &item) {
            return LiveListModel::Row{item.id, {item.id, item.title}};
        });
        // An empty first result has to end loading as well, which the "from empty" row covers.
        QTRY_VERIFY(!model.loading());
        QCOMPARE(loading.count(), 1);
        QCOMPARE(describe(model), before);
        QCOMPARE(describe(filter), withE(before));

        // Moves and changes are counted for the second result only.
        fromModel.clear();
        store(database, after);
        QTRY_COMPARE(describe(model), after);
        QCOMPARE(model.count(), parse(after).size());
        QCOMPARE(fromModel.moved.count(), moves);
        QCOMPARE(fromModel.changed.count(), changedRows);
        QCOMPARE(describe(filter), withE(after));
        QCOMPARE(filter.count(), parse(withE(after)).size());
        // Pointers, because a QSignalSpy cannot be copied into the list.
        for (const Signals *spies : {&fromModel, &fromFilter}) {
            QCOMPARE(spies->reset.count(), 0);
            QCOMPARE(spies->layout.count(), 0);
        }
    }

    // A shared query runs while someone holds it: every holder gets the same one, a write
    // re-runs it once, and once the last holder lets go it is gone and writes no longer run it.
    void sharedQueryRunsOnlyWhileHeld()
    {
        QTemporaryDir dir;
        db::Database database(dir.filePath(QStringLiteral("list.sqlite")), [](db::Connection &c) {
            c.execScript("CREATE TABLE IF NOT EXISTS items (id TEXT PRIMARY KEY, title TEXT NOT NULL, pos INTEGER)");
        });
        // Atomic, so the count holds even if the query body runs on another thread.
        std::atomic<int> runs = 0;
        QObject owner;
        SharedObjects<db::LiveQuery<QList<Item>>> shared(&owner, [&](int, QObject *parent) {
            return database.watch<QList<Item>>(
                [&runs](db::Connection &c) {
                    ++runs;
                    QList<Item> items;
                    auto st = c.prepare("SELECT id, title FROM items ORDER BY pos");
                    while (st.step()) items.append({st.get<QString>(0), st.get<QString>(1)});
                    return items;
                },
                parent);
        });

        auto first = shared.acquire();
        auto second = shared.acquire();
        QCOMPARE(first, second);
        // The first run must be over before the write, or the two could not be told apart in the
        // count below.
        QTRY_VERIFY(first->value().has_value());
        store(database, QStringLiteral("a:Ant"));
        QTRY_COMPARE(describeItems(*first->value()), QStringLiteral("a:Ant"));
        // One first run and one re-run, although there are two holders and the write is several
        // statements.
        QCOMPARE(runs.load(), 2);

        // Turns null when the query is destroyed, without keeping it alive.
        QPointer<db::LiveQuery<QList<Item>>> watched = first.get();
        first.reset();
        QVERIFY(shared.held());
        second.reset();
        QVERIFY(!shared.held());
        // Retried, because the deletion may need a turn of the event loop.
        QTRY_VERIFY(watched.isNull());
        store(database, QStringLiteral("a:Ant b:Bee"));
        auto flushed = database.run([](db::Connection &) {}); // after any re-run the write queued
        QVERIFY(QTest::qWaitFor([&] { return flushed.isFinished(); }, 30000));
        QCOMPARE(runs.load(), 2);

        // A later holder gets a fresh query on the current rows.
        auto again = shared.acquire();
        QTRY_VERIFY(again->value().has_value());
        QCOMPARE(describeItems(*again->value()), QStringLiteral("a:Ant b:Bee"));
        QCOMPARE(runs.load(), 3);
    }

    // Typing a search changes which rows show; the source rows and their values stay.
    void searchOnlyRefiltersTheRowsAlreadyThere()
    {
        LiveListModel model({"id", "name", "level"});
        model.setRows({{"u1", {"u1", "Ada Obi", "SSS 2"}},
                       {"u2", {"u2", "Bola Ade", "JSS 2"}},
                       {"u3", {"u3", "Chidi", "SSS 1"}}});
        QVERIFY(!model.loading());
        LiveListFilter filter(&model, {"name", "level"});
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy sourceInserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy sourceRemoved(&model, &QAbstractItemModel::rowsRemoved);
        Signals fromFilter(&filter);
        QSignalSpy count(&filter, &LiveListFilter::countChanged);

        const auto ids = [&] {
            QStringList shown;
            for (int row = 0; row < filter.rowCount(); ++row)
                shown << filter.data(filter.index(row), LiveListModel::firstRole).toString();
            return shown;
        };
        // Order matters to the count check below. "ss 2" matches the level of u1 and u2 but not
        // "SSS 1"; "  ADE " matches only once trimmed and with case ignored.
        const std::pair<const char *, QStringList> searches[] = {
            {"sss", {"u1", "u3"}}, {"  ADE ", {"u2"}}, {"ss 2", {"u1", "u2"}}, {"nobody", {}}, {"", {"u1", "u2", "u3"}},
        };
        for (const auto &[search, expected] : searches) {
            filter.setSearch(QString::fromLatin1(search));
            QCOMPARE(ids(), expected);
            QCOMPARE(filter.count(), expected.size());
        }
        // The shown rows go from 3 to 2, 1, 2, 0 and 3, so each of the five searches changes the
        // count.
        QCOMPARE(count.count(), 5);
        QCOMPARE(sourceInserted.count() + sourceRemoved.count(), 0);
        QCOMPARE(fromFilter.reset.count() + fromFilter.layout.count(), 0);

        // A source row changing reaches the shown row as dataChanged; one leaving the search goes.
        filter.setSearch(QStringLiteral("sss"));
        fromFilter.clear();
        // u1 gets a new name and still matches. u3 goes from "SSS 1" to "JSS 1", which no longer
        // holds "sss", so it must be removed, not reported as changed.
        model.setRows({{"u1", {"u1", "Ada Obi-Eze", "SSS 2"}},
                       {"u2", {"u2", "Bola Ade", "JSS 2"}},
                       {"u3", {"u3", "Chidi", "JSS 1"}}});
        QCOMPARE(ids(), QStringList{"u1"});
        QCOMPARE(filter.data(filter.index(0), LiveListModel::firstRole + 1).toString(), QStringLiteral("Ada Obi-Eze"));
        QCOMPARE(fromFilter.changed.count(), 1);
        QCOMPARE(fromFilter.reset.count() + fromFilter.layout.count(), 0);
    }

    void longestIncreasingRun_data()
    {
        QTest::addColumn<QList<qsizetype>>("sequence");
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << QList<qsizetype>{} << 0;
        QTest::newRow("sorted") << QList<qsizetype>{0, 1, 2, 3} << 4;
        QTest::newRow("reversed") << QList<qsizetype>{3, 2, 1, 0} << 1;
        QTest::newRow("one out of place") << QList<qsizetype>{4, 0, 1, 2, 3} << 4;
        // Several runs of three exist, such as 2 3 4 and 0 1 4. The test checks length and order
        // only, so either will do.
        QTest::newRow("interleaved") << QList<qsizetype>{2, 0, 3, 1, 4} << 3;
    }
    void longestIncreasingRun()
    {
        QFETCH(QList<qsizetype>, sequence);
        QFETCH(int, length);
        // Gives one flag per position, true for the members of the chosen run.
        const QList<bool> member = KeyedListModel::longestIncreasing(sequence);
        QCOMPARE(member.size(), sequence.size());
        QCOMPARE(member.count(true), length);
        // Lies below the smallest value used, 0, so the first member passes.
        qsizetype last = -1;
        for (qsizetype i = 0; i < sequence.size(); ++i) {
            if (!member[i]) continue;
            QVERIFY(sequence[i] > last);
            last = sequence[i];
        }
    }
};

QTEST_MAIN(LiveListModelTest)
#include "tst_livelistmodel.moc"

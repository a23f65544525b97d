/*
 * Checks the rows a fresh database starts with, how administrator edits survive later starts, and
 * how settings and question counts follow changes in the database. Tests write through
 * AdminRepository or with SQL inside db.run and wait for the write with await. The live values
 * held by the providers and watchers arrive later than the write, so they are first settled and
 * then polled with waitFor. Reading one straight after a write could still give the old value.
 */
#include "support/testsupport.h"

#include "core/constants/nigeriancurriculum.h"
#include "core/database/settings.h"
#include "core/database/tables.h"
#include "features/admin/data/adminrepository.h"
#include "features/practice/data/practicerepository.h"

using namespace orvane;
using namespace orvane::db;
using orvane::test::await;

namespace {

// Stands still until a test moves it, so stored times can be compared exactly. The repository has
// to ask it at each write, because a test changes the time after handing the clock over.
class FakeClock : public Clock {
public:
    QDateTime time = QDateTime::fromSecsSinceEpoch(1750000000);
    [[nodiscard]] QDateTime now() const override { return time; }
};

// Turns the three seeded tables into lines such as "app_settings:school_name|Orvane Practice
// Centre|" followed by the time. Rows are sorted by their first column, so two dumps are equal
// only if no row was added, removed or changed, the update time included.
QStringList dump(Database &db)
{
    return await(db.run([](Connection &c) {
        QStringList rows;
        for (const char *table : {"app_settings", "exam_levels", "subjects"}) {
            auto st = c.prepare(std::string("SELECT * FROM ") + table + " ORDER BY 1");
            while (st.step()) {
                QStringList cells;
                for (int i = 0; i < st.columnCount(); ++i) cells << st.get<QString>(i);
                rows << QString::fromLatin1(table) + ":" + cells.join('|');
            }
        }
        return rows;
    }));
}

} // namespace

TEST(Seeding, InsertsTheCatalogueWithItsValues)
{
    test::TempDatabase temp;
    auto &db = temp.open();
    const auto levels = await(db.run([](Connection &c) { return tables::examLevels.select(c, "ORDER BY sort_order"); }));
    // Stops the test on a wrong count, so the loop below cannot read past the end of the list.
    ASSERT_EQ(levels.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto &seed = examLevelCatalogue()[i];
        // The literal true is the one value not taken from the catalogue: a level starts enabled.
        // The rows come sorted by sort_order, so the catalogue itself must be listed in that
        // order.
        EXPECT_EQ(levels[i], (ExamLevel{seed.id, seed.name, seed.shortName, seed.description,
                                        seed.defaultDurationMinutes, true, seed.sortOrder}));
    }
    // Insertion order has to equal catalogue order here, since the rows are compared by position.
    const auto subjects = await(db.run([](Connection &c) { return tables::subjects.select(c, "ORDER BY rowid"); }));
    ASSERT_EQ(subjects.size(), 47);
    for (int i = 0; i < 47; ++i) {
        const auto &seed = subjectCatalogue()[i];
        EXPECT_EQ(subjects[i], (Subject{seed.id, seed.examLevelId, seed.name, seed.code, seed.category,
                                        seed.isCore, true, seed.defaultDurationMinutes}));
    }
    EXPECT_EQ(subjects[2].category, "Basic Science & Tech");
    EXPECT_EQ(subjects[2].defaultDurationMinutes, 45);
    // Sorting by key puts default_exam_look at index 0 and school_name at index 1.
    const auto settingsRows = await(db.run([](Connection &c) { return tables::appSettings.select(c, "ORDER BY key"); }));
    ASSERT_EQ(settingsRows.size(), 2);
    EXPECT_EQ(settingsRows[0].key, "default_exam_look");
    EXPECT_EQ(settingsRows[0].value, "waec");
    EXPECT_EQ(settingsRows[1].value, "Orvane Practice Centre");
    EXPECT_EQ(settingsRows[0].updatedAt, settingsRows[1].updatedAt);
}

TEST(Seeding, SecondRunChangesNothingAndKeepsAdministratorEdits)
{
    test::TempDatabase temp;
    auto &db = temp.open();
    await(db.run([](Connection &c) {
        // Each edit differs from the seeded value, so seeding that overwrote existing rows would
        // change the dump.
        c.execute("UPDATE app_settings SET value = 'Kings College Lagos' WHERE key = 'school_name'");
        c.execute("UPDATE app_settings SET value = 'jamb' WHERE key = 'default_exam_look'");
        c.execute("UPDATE exam_levels SET is_enabled = 0 WHERE id = 'jamb_utme'");
        c.execute("UPDATE subjects SET is_active = 0 WHERE id = 'jw_fre'");
    }));
    const QStringList before = dump(db);
    temp.close();
    auto &again = temp.open();
    EXPECT_EQ(dump(again), before);

    // A row removed by hand comes back at the next start.
    await(again.run([](Connection &c) {
        c.execute("DELETE FROM subjects WHERE id = 'jb_irs'");
        c.execute("DELETE FROM app_settings WHERE key = 'school_name'");
    }));
    temp.close();
    auto &third = temp.open();
    const QStringList restored = dump(third);
    // Only the counts are compared, because the restored name row holds the default and not the
    // edited name.
    EXPECT_EQ(restored.size(), before.size());
    // The bar after the id ends the match there, so a longer id with the same beginning is not
    // counted.
    EXPECT_EQ(restored.filter("subjects:jb_irs|").size(), 1);
    EXPECT_EQ(restored.filter("app_settings:school_name|Orvane Practice Centre|").size(), 1);
}

TEST(Settings, LiveValuesAndFallbacks)
{
    test::TempDatabase temp;
    auto &db = temp.open();
    FakeClock clock;
    AdminRepository admin(db, clock);
    SettingsProviders providers(db);
    auto *name = providers.appSettingProvider(settings::schoolName);
    EXPECT_EQ(providers.appSettingProvider(settings::schoolName), name); // one holder per key
    // Waits for the first value from the database, so the checks below read loaded settings.
    test::settle(db, name);
    auto *logo = providers.appSettingProvider(settings::schoolLogoBase64);
    test::settle(db, logo);
    EXPECT_EQ(providers.schoolNameProvider(), "Orvane Practice Centre");
    EXPECT_EQ(providers.schoolMottoProvider(), "");
    EXPECT_FALSE(providers.schoolLogoBytesProvider().has_value());

    int brandingChanges = 0;
    QObject::connect(&providers, &SettingsProviders::brandingChanged, [&] { ++brandingChanges; });
    await(admin.updateSetting(settings::schoolName, "Government College Umuahia"));
    await(admin.updateSetting(settings::schoolMotto, "In Unum Luceant"));
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
    await(admin.updateSetting(settings::schoolLogoBase64, QString::fromLatin1(png.toBase64())));
    // The logo is written last, so its arrival is the signal to compare all three branding values
    // together.
    EXPECT_TRUE(test::waitFor([&] { return providers.schoolLogoBytesProvider().has_value(); }));
    EXPECT_EQ(providers.schoolBrandingProvider(),
              (SchoolBranding{"Government College Umuahia", "In Unum Luceant", png}));
    // Three writes may be reported in fewer signals, so only a lower bound is certain.
    EXPECT_GE(brandingChanges, 1);

    // Not base64: no logo, no error, the row stays.
    await(admin.updateSetting(settings::schoolLogoBase64, "this is *not* base64!"));
    EXPECT_TRUE(test::waitFor([&] { return !providers.schoolLogoBytesProvider().has_value(); }));
    EXPECT_FALSE(logo->hasError());
    // The stored text is still held unchanged. Only its decoding into a logo yields nothing, which
    // keeps a bad value from becoming an error.
    EXPECT_EQ(logo->value(), std::optional<std::optional<QString>>(QString("this is *not* base64!")));

    // Clearing the motto and deleting the name row fall back.
    await(admin.deleteSetting(settings::schoolMotto));
    await(admin.deleteSetting(settings::schoolName));
    // Deleting a key without a row must pass quietly, as await would rethrow a failure.
    await(admin.deleteSetting("no_such_key"));
    EXPECT_TRUE(test::waitFor([&] { return providers.schoolMottoProvider().isEmpty(); }));
    EXPECT_TRUE(test::waitFor([&] { return providers.schoolNameProvider() == "Orvane Practice Centre"; }));
}

TEST(Settings, DecodeLogo)
{
    // Decoding is strict: "QUJD" gives the three bytes ABC, but "QUJD!" gives nothing at all
    // instead of ABC with the last sign skipped. Missing, empty and padding-only input also mean
    // no logo. The bytes need not be an image.
    const std::vector<std::pair<std::optional<QString>, std::optional<QByteArray>>> cases{
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QString("QUJD"), QByteArray("ABC")},
        {QString("QUI="), QByteArray("AB")},
        {QString("QUJD!"), std::nullopt},
        {QString::fromUtf8("QUJ\u00e9"), std::nullopt},
        {QString("===="), std::nullopt},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(settings::decodeLogo(input), expected) << input.value_or("<none>").toStdString();
}

TEST(Settings, UpdateSettingUpsertsOneRowAndRefreshesItsTime)
{
    test::TempDatabase temp;
    auto &db = temp.open();
    FakeClock clock;
    AdminRepository admin(db, clock);
    await(admin.updateSetting("default_exam_look", "jamb"));
    // Moves the clock from 1750000000 to 1750000090, so a second write that kept the first time
    // would be noticed.
    clock.time = clock.time.addSecs(90);
    await(admin.updateSetting("default_exam_look", "waec"));
    const auto rows = await(db.run([](Connection &c) {
        return tables::appSettings.select(c, "WHERE key = ?", QStringLiteral("default_exam_look"));
    }));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value, "waec");
    EXPECT_EQ(rows[0].updatedAt, clock.time);
}

TEST(Practice, TotalImportedQuestionsCountIgnoresArchivedBanks)
{
    test::TempDatabase temp;
    auto &db = temp.open();
    PracticeRepository practice(db);
    auto *total = practice.watchTotalImportedQuestionsCount();
    // No value is there before the first query has answered. An empty database then gives 0, which
    // is a real value and not a missing one.
    EXPECT_TRUE(total->loading());
    test::settle(db, total);
    EXPECT_EQ(total->value(), std::optional<qint64>(0));
    await(db.run([](Connection &c) {
        // The two active banks give 30 + 12 = 42; with the archived one it would be 92. No
        // question rows are inserted, so the total comes from the question_count column.
        for (auto [id, n, archived] : {std::tuple{"b1", 30, 0}, std::tuple{"b2", 12, 0}, std::tuple{"b3", 50, 1}})
            c.execute("INSERT INTO question_banks (id, subject_id, exam_level_id, class_level, year, title, "
                      "duration_minutes, source_file_name, question_count, is_archived, imported_at) "
                      "VALUES (?, 'jw_eng', 'junior_waec', 'JSS 3', 2024, 't', 45, 'f', ?, ?, 0)",
                      QString(id), n, archived);
    }));
    EXPECT_TRUE(test::waitFor([&] { return total->value() == std::optional<qint64>(42); }));
    // The caller owns the watcher and removes it while the database still exists.
    delete total;
}

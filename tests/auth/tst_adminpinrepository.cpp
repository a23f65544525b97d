// The Admin PIN and recovery code operations on a real database file.

#include "features/admin/data/adminrepository.h"

#include "core/database/settings.h"
#include "core/security/passwordhasher.h"
#include "support/fakeclock.h"
#include "support/testsupport.h"

#include <QSet>

#include <stdexcept>

using namespace orvane;
using orvane::test::await;

namespace {

// Hands out the bytes it was given, in order.
class FixedRandom final : public RandomSource {
public:
    explicit FixedRandom(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    // Takes from the front, so successive calls walk through the supply. left() returns fewer
    // bytes when the supply runs short, so a test must provide enough for every draw; one code
    // uses eight.
    QByteArray bytes(int count) override
    {
        QByteArray out = m_bytes.left(count);
        m_bytes.remove(0, count);
        return out;
    }

private:
    QByteArray m_bytes;
};

// The argument-error message of a failed operation, or "" when it succeeded.
template <class T> std::string argumentErrorOf(QFuture<T> future)
{
    try {
        // Only std::invalid_argument is turned into text. Any other exception leaves the helper
        // and fails the test, so a database error can't pass for a refused argument.
        await(future);
        return {};
    } catch (const std::invalid_argument &e) {
        return e.what();
    }
}

// Each test gets a new fixture, and with it its own database file, clock and repository. The
// helpers wait for the returned future, so a test body reads as a plain sequence of steps.
// setting() looks at the stored rows directly, which lets a test compare what the repository
// answers with what it wrote.
class AdminPinTest : public ::testing::Test {
protected:
    std::optional<QString> setting(const QString &key)
    {
        // An empty optional means that there is no row for the key, which the tests tell apart
        // from a row with an empty value.
        return await(m_database.run([key](db::Connection &c) {
            return c.scalar<QString>("SELECT value FROM app_settings WHERE key = ?", key);
        }));
    }
    // Goes round the PIN rule and the hashing, so a test can store values that setAdminPin would
    // refuse.
    void writeSetting(const QString &key, const QString &value) { await(m_repository.updateSetting(key, value)); }
    bool verify(const char *pin) { return await(m_repository.verifyAdminPin(QLatin1String(pin))); }
    bool reset(const char *pin, const QString &code)
    {
        return await(m_repository.resetAdminPinWithRecoveryCode(QLatin1String(pin), code));
    }

    // Members are built in this order: the file must exist before it is opened, and the repository
    // takes references to the database and the clock, so it comes last and is destroyed first.
    test::TempDatabase m_db;
    db::AppDatabase &m_database = m_db.open();
    test::FakeClock m_clock;
    AdminRepository m_repository{m_database, m_clock};
};

} // namespace

TEST(RecoveryCode, MapsEachDrawnByteOntoTheAlphabet)
{
    // 0 -> A, 8 -> J (I is skipped), 13 -> P (O is skipped), 24 -> 2, 31 and 255 -> 9.
    FixedRandom fixed(QByteArray::fromHex("00080d18ff1f2038"));
    // The last two bytes show the wrap-around: 0x20 is 32 and falls back to 0 -> A, 0x38 is 56 and
    // falls back to 24 -> 2.
    EXPECT_EQ(AdminRepository::generateRecoveryCode(fixed), QStringLiteral("AJP2-99A2"));

    const QSet<QChar> alphabet(AdminRepository::recoveryCodeAlphabet.begin(),
                               AdminRepository::recoveryCodeAlphabet.end());
    // The set drops duplicates, so 32 also proves that the characters are distinct. As 256 is a
    // multiple of 32, each character is hit by exactly eight byte values and none is favoured.
    EXPECT_EQ(alphabet.size(), 32);
    QSet<QChar> seen;
    for (int i = 0; i < 200; ++i) {
        const QString code = AdminRepository::generateRecoveryCode();
        ASSERT_EQ(code.size(), 9) << code.toStdString();
        ASSERT_EQ(code[4], QLatin1Char('-')) << code.toStdString();
        // Joins the two halves around the hyphen at index 4.
        for (QChar ch : code.left(4) + code.mid(5)) {
            ASSERT_TRUE(alphabet.contains(ch)) << code.toStdString();
            seen.insert(ch);
        }
    }
    for (QChar excluded : {QLatin1Char('I'), QLatin1Char('O'), QLatin1Char('0'), QLatin1Char('1')})
        EXPECT_FALSE(alphabet.contains(excluded));
    // With even draws a given character stays unseen with a chance of (31/32)^1600, next to
    // nothing, so bad luck does not fail this.
    EXPECT_GT(seen.size(), 28); // 1600 draws reach nearly every character
}

TEST(RecoveryCode, Normalises)
{
    const std::pair<const char *, const char *> cases[] = {
        {"ABCD-EFGH", "ABCDEFGH"}, {"  abcd-efgh ", "ABCDEFGH"}, {"abcdefgh", "ABCDEFGH"},
        {"ab cd\tef-gh", "ABCDEFGH"}, {"--", ""}, {"", ""},
    };
    // Case, hyphens and white space, inside or around the code, make no difference. Input with
    // nothing else in it ends up empty, which a reset must refuse.
    for (const auto &[typed, normalised] : cases)
        EXPECT_EQ(AdminRepository::normalizeRecoveryCode(QLatin1String(typed)), QLatin1String(normalised)) << typed;
}

TEST_F(AdminPinTest, PinRule)
{
    const std::pair<QString, bool> cases[] = {
        {"1234", true},          {"12345678", true},  {" 2468 ", true},
        {"123", false},          {"123456789", false}, {"12a4", false},
        {"", false},             {"12 34", false},    {QString::fromUtf8("١٢٣٤"), false}, // Arabic-Indic digits
    };
    for (const auto &[pin, valid] : cases) {
        // The bare rule gets the trimmed text, while setAdminPin gets it as typed and has to trim
        // by itself: " 2468 " passes both, "12 34" neither.
        EXPECT_EQ(AdminRepository::isValidAdminPin(pin.trimmed()), valid) << pin.toStdString();
        EXPECT_EQ(argumentErrorOf(m_repository.setAdminPin(pin)), valid ? "" : "Admin PIN must be 4 to 8 digits.")
            << pin.toStdString();
    }
    // The valid entries were stored in turn, 1234, 12345678 and then 2468; the six refused ones
    // after them changed nothing.
    EXPECT_TRUE(verify("2468")); // the last valid PIN set, trimmed
}

TEST_F(AdminPinTest, SetupStoresBothHashesAndShowsTheCodeOnce)
{
    EXPECT_FALSE(await(m_repository.hasAdminPin()));
    EXPECT_FALSE(verify("2468")) << "no PIN stored";
    EXPECT_EQ(argumentErrorOf(m_repository.setupAdminPinWithRecovery(QStringLiteral("123"))),
              "Admin PIN must be 4 to 8 digits.");
    EXPECT_FALSE(setting(settings::adminPinHash)) << "a refused PIN writes nothing";

    const QString code = await(m_repository.setupAdminPinWithRecovery(QStringLiteral(" 2468 ")));
    EXPECT_TRUE(await(m_repository.hasAdminPin()));
    EXPECT_TRUE(verify("2468"));
    // The PIN is trimmed when it is checked too, not only when it is set.
    EXPECT_TRUE(verify(" 2468"));
    EXPECT_FALSE(verify("1357"));

    const QString pinHash = setting(settings::adminPinHash).value_or(QString());
    const QString recoveryHash = setting(settings::adminRecoveryHash).value_or(QString());
    EXPECT_EQ(pinHash.size(), 89);
    EXPECT_TRUE(PasswordHasher::verify(AdminRepository::normalizeRecoveryCode(code), recoveryHash));
    // The code itself is stored nowhere.
    const qint64 mentions = await(m_database.run([code](db::Connection &c) {
        // Looks for the code both with and without its hyphen, in every settings value. COUNT(*)
        // gives one row even when nothing matches, so the dereference holds.
        return *c.scalar<qint64>("SELECT COUNT(*) FROM app_settings WHERE instr(value, ?) OR instr(value, ?)", code,
                                 AdminRepository::normalizeRecoveryCode(code));
    }));
    EXPECT_EQ(mentions, 0);
}

TEST_F(AdminPinTest, ResetWithTheRecoveryCode)
{
    const QString code = await(m_repository.setupAdminPinWithRecovery(QStringLiteral("2468")));
    const QString recoveryHash = *setting(settings::adminRecoveryHash);
    QString wrong = code;
    wrong[0] = wrong[0] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    // A malformed PIN is an argument error even with the right code, whereas a wrong code is an
    // ordinary false.
    EXPECT_EQ(argumentErrorOf(m_repository.resetAdminPinWithRecoveryCode(QStringLiteral("12"), code)),
              "Admin PIN must be 4 to 8 digits.");
    EXPECT_FALSE(reset("5555", wrong));
    // Normalises to an empty code, which must not match anything.
    EXPECT_FALSE(reset("5555", QStringLiteral(" - ")));
    EXPECT_TRUE(verify("2468")) << "failed resets keep the PIN";

    // Lower case, without the hyphen.
    EXPECT_TRUE(reset("13579", code.toLower().remove(QLatin1Char('-'))));
    EXPECT_TRUE(verify("13579"));
    EXPECT_FALSE(verify("2468"));
    // The same code works again, typed with spaces.
    EXPECT_TRUE(reset("8642", QStringLiteral(" %1 %2 ").arg(code.left(4), code.mid(5))));
    EXPECT_TRUE(verify("8642"));
    EXPECT_EQ(setting(settings::adminRecoveryHash), recoveryHash) << "the recovery hash is kept";
}

TEST_F(AdminPinTest, ResetFailsWithoutAStoredRecoveryHash)
{
    // Setting a PIN this way stores no recovery hash, so there is no row to compare a code with.
    await(m_repository.setAdminPin(QStringLiteral("2468")));
    EXPECT_FALSE(reset("5555", QStringLiteral("ABCD-EFGH")));
    // Now the row exists but is empty; that has to be refused just like the missing one.
    writeSetting(settings::adminRecoveryHash, QString());
    EXPECT_FALSE(reset("5555", QStringLiteral("ABCD-EFGH")));
    EXPECT_TRUE(verify("2468"));
}

TEST_F(AdminPinTest, AnEmptyStoredPinCountsAsNone)
{
    writeSetting(settings::adminPinHash, QString());
    EXPECT_FALSE(await(m_repository.hasAdminPin()));
    EXPECT_FALSE(verify("1234"));
}

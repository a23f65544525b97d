// Student accounts on a real database file: every check of sign-up and sign-in with its
// message, what is stored, and last_login_at.

#include "features/auth/data/authexception.h"
#include "features/auth/data/authrepository.h"

#include "core/database/tables.h"
#include "core/security/passwordhasher.h"
#include "support/fakeclock.h"
#include "support/testsupport.h"

#include <algorithm>

using namespace std::chrono_literals;
using namespace orvane;
using orvane::test::await;

namespace {

// The AuthException message of a failed operation, or "" when it succeeded.
template <class T> QString failureOf(QFuture<T> future)
{
    try {
        // Only AuthException is turned into text; a database error leaves the helper and fails the
        // test instead of looking like a refusal.
        await(future);
        return {};
    } catch (const AuthException &e) {
        return e.message();
    }
}

// Runs sign-up and sign-in through the repository, then reads the student table directly to see
// what was stored. Each test starts with an empty table in its own file. The clock is a fake one
// that moves only when a test advances it, so stored times can be compared exactly to the second.
// Refusals are checked by their message, as the screen shows that sentence to the student.
class AuthRepositoryTest : public ::testing::Test {
protected:
    QList<db::StudentUser> rows()
    {
        // Nothing here fixes the row order, so a test with several accounts has to search by name;
        // first() is used only where one account exists.
        return await(m_db.database().run([](db::Connection &c) { return db::tables::studentUsers.select(c); }));
    }

    // Declaration order is the order of construction: the file, the database opened on it, the
    // clock, and last the repository that refers to both.
    test::TempDatabase m_db;
    db::AppDatabase &m_database = m_db.open();
    test::FakeClock m_clock;
    AuthRepository m_repository{m_database, m_clock};
};

} // namespace

// The cases share one table and run from top to bottom, so their order counts: "ADA.OBI" is taken
// only because "  Ada.Obi  " was accepted just before it.
TEST_F(AuthRepositoryTest, SignUpChecksInOrderAndStoresTheAccount)
{
    struct Case {
        const char *username;
        const char *displayName;
        const char *password;
        QString message; // "" = accepted
    };
    // Caps count after trimming (the name's spaces do not count) and the password as typed.
    const char *long33 = "  abcdefghijklmnopqrstuvwxyz0123456  ";
    // 26 letters and 6 digits make exactly 32, while the name above has 7 digits and stays at 33
    // once its spaces are trimmed.
    const char *long32 = "abcdefghijklmnopqrstuvwxyz012345";
    // The cases below hold bare pointers into these arrays, so the arrays must live as long as the
    // loop. name80 is 82 characters as typed and 80 after trimming.
    const QByteArray name81 = QByteArray(81, 'n'), name80 = " " + QByteArray(80, 'n') + " ";
    const QByteArray password129(129, 'p'), password128(128, 'p');
    const Case cases[] = {
        {"ab", "", "", "Username must be at least 3 characters."}, // the first failing check wins
        {"  ab  ", "Ada Obi", "secret", "Username must be at least 3 characters."},
        {"ab!", "Ada Obi", "secret", "Username may only contain letters, numbers, dots, hyphens, or underscores."},
        {"adé", "Ada Obi", "secret", "Username may only contain letters, numbers, dots, hyphens, or underscores."},
        {"ada obi", "Ada Obi", "secret", "Username may only contain letters, numbers, dots, hyphens, or underscores."},
        {"ada", " A ", "secret", "Please enter your full name or display name."},
        {"ada", "Ada Obi", "abc", "Password must be at least 4 characters."},
        {"  Ada.Obi  ", "  Ada Obi  ", "pass word ", ""},
        {"ADA.OBI", "Another Ada", "secret", "That username is already taken on this computer."},
        {"b_o-b.9", "Bo", "    ", ""}, // four spaces are a password too
        {long33, "Ada Obi", "secret", "Username must be 32 characters or fewer."},
        {"cap", name81.constData(), "secret", "Full name must be 80 characters or fewer."},
        {"cap", "Ada Obi", password129.constData(), "Password must be 128 characters or fewer."},
        {long32, name80.constData(), password128.constData(), ""}, // the longest accepted
    };
    // fromUtf8 is needed for "adé", whose last letter takes two bytes here. An accepted sign-up
    // yields a null QString, which compares equal to the "" in the table.
    for (const Case &c : cases)
        EXPECT_EQ(failureOf(m_repository.signUp({QString::fromUtf8(c.username), QString::fromUtf8(c.displayName),
                                                 QString::fromUtf8(c.password), QStringLiteral("JSS 2")})),
                  c.message)
            << c.username;

    const QList<db::StudentUser> stored = rows();
    // The three are ada.obi, b_o-b.9 and the 32-character name. ASSERT stops the test here, since
    // the searches below dereference what they find.
    ASSERT_EQ(stored.size(), 3); // failures wrote nothing
    const auto ada = *std::find_if(stored.begin(), stored.end(),
                                   [](const db::StudentUser &u) { return u.username == QLatin1String("ada.obi"); });
    // Only one accepted name is 32 characters long, so its length is enough to find it.
    const auto longest = *std::find_if(stored.begin(), stored.end(),
                                       [](const db::StudentUser &u) { return u.username.size() == 32; });
    EXPECT_EQ(longest.displayName, QString(80, QLatin1Char('n')));
    EXPECT_TRUE(PasswordHasher::verify(QString(128, QLatin1Char('p')), longest.passwordHash));
    EXPECT_EQ(ada.username, QStringLiteral("ada.obi"));
    EXPECT_EQ(ada.displayName, QStringLiteral("Ada Obi"));
    EXPECT_EQ(ada.classLevel, QStringLiteral("JSS 2"));
    EXPECT_EQ(ada.id.size(), 36);
    EXPECT_EQ(ada.id, ada.id.toLower());
    EXPECT_EQ(ada.passwordHash.size(), 89);
    EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("pass word "), ada.passwordHash)); // not trimmed
    EXPECT_EQ(ada.createdAt.toSecsSinceEpoch(), m_clock.now().toSecsSinceEpoch());
    // Signing up counts as the first sign-in, so both times are the same.
    EXPECT_EQ(ada.lastLoginAt, std::optional(ada.createdAt));
}

TEST_F(AuthRepositoryTest, SignUpAnswersTheNewStudent)
{
    const AuthUser user = await(m_repository.signUp({QStringLiteral(" Chinedu.Obi "), QStringLiteral("Chinedu Obi"),
                                                     QStringLiteral("1234"), QStringLiteral("SSS 1")}));
    // The answer carries the id of the stored row, and the name as it was stored: trimmed and in
    // lower case.
    EXPECT_EQ(user, (AuthUser{rows().first().id, "chinedu.obi", "Chinedu Obi", "SSS 1"}));
}

TEST_F(AuthRepositoryTest, SignInChecksAndRenewsLastLogin)
{
    const AuthUser created = await(m_repository.signUp({QStringLiteral("Ada.Obi"), QStringLiteral("Ada Obi"),
                                                        QStringLiteral("pass word "), QStringLiteral("JSS 3")}));
    // An hour passes, so a renewed last_login_at can be told from the value that sign-up wrote.
    m_clock.advance(3600s);

    struct Case {
        const char *username;
        const char *password;
        QString message;
    };
    const Case cases[] = {
        {"   ", "pass word ", "Enter both username and password."},
        {"ada.obi", "", "Enter both username and password."},
        {"nobody", "pass word ", "Invalid username or password."},
        {"ada.obi", "pass word", "Invalid username or password."}, // the trailing space counts
        {"ada.obi", "PASS WORD ", "Invalid username or password."},
    };
    // An unknown name and a wrong password get the same sentence, so the answer does not reveal
    // which names exist. Only blank input is told apart.
    for (const Case &c : cases)
        EXPECT_EQ(failureOf(m_repository.signIn(QLatin1String(c.username), QLatin1String(c.password))), c.message)
            << c.username << " / " << c.password;
    EXPECT_EQ(rows().first().lastLoginAt, std::optional(rows().first().createdAt)) << "failures write nothing";

    // The name may differ in case and outer spaces, but the password must match to the character,
    // trailing space included.
    const AuthUser user = await(m_repository.signIn(QStringLiteral(" ADA.OBI "), QStringLiteral("pass word ")));
    EXPECT_EQ(user, created);
    EXPECT_EQ(rows().first().lastLoginAt->toSecsSinceEpoch(), m_clock.now().toSecsSinceEpoch());
}

TEST_F(AuthRepositoryTest, OverlappingSignUpsOfOneNameStoreOneAccount)
{
    // Both uniqueness checks run before either insert; the passwords hash side by side, so
    // either insert may come first, and the table refuses the other.
    auto first = m_repository.signUp({QStringLiteral("kemi"), QStringLiteral("Kemi A"), QStringLiteral("1111"),
                                      QStringLiteral("JSS 1")});
    // Started without waiting for the first. Both spellings become "kemi", so the two compete for
    // one name.
    auto second = m_repository.signUp({QStringLiteral("KEMI"), QStringLiteral("Kemi B"), QStringLiteral("2222"),
                                       QStringLiteral("JSS 1")});
    int stored = 0, refused = 0;
    // The list holds copies of the futures, which share their result with the originals, so
    // waiting on a copy is enough.
    for (const auto &signUp : {first, second}) {
        try {
            await(signUp);
            ++stored;
        } catch (const db::DatabaseError &) {
            ++refused; // not an AuthException: the screen shows its fixed sentence
        }
    }
    // Which of the two won is left open on purpose; only the totals are certain.
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(rows().size(), 1);
}

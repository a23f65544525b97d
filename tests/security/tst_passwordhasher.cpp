// The stored hash text: its shape, what verifies against it, and the key derivation
// against independent published values.

#include "core/security/passwordhasher.h"

#include "support/testsupport.h"

#include <QStringList>

using orvane::PasswordHasher;
using orvane::test::await;

namespace {

QString piecesJoined(const QStringList &pieces)
{
    return pieces.join(QLatin1Char('$'));
}

// A valid text for secret whose piece at index is replaced.
QString withPiece(const QString &stored, int index, const QString &piece)
{
    // The split keeps empty pieces, so a text with an emptied piece still has four of them after
    // joining. Base64 has no '$', so salt and key are never cut. The index must lie within the
    // pieces, 0 to 3 for a hash text.
    QStringList pieces = stored.split(QLatin1Char('$'));
    pieces[index] = piece;
    return piecesJoined(pieces);
}

} // namespace

// RFC 7914 section 11: PBKDF2-HMAC-SHA-256 test vectors.
TEST(PasswordHasher, DerivesTheRfc7914Vectors)
{
    // 64 bytes are two SHA-256 outputs, so this also checks that the second block is derived and
    // appended correctly, which a 32-byte key would not show.
    const QByteArray first = QByteArray::fromHex(
        "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
        "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    EXPECT_EQ(PasswordHasher::derive("passwd", "salt", 1, 64).toHex(), first.toHex());

    const QByteArray second = QByteArray::fromHex(
        "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
        "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
    EXPECT_EQ(PasswordHasher::derive("Password", "NaCl", 80000, 64).toHex(), second.toHex());

    // The stored form of the first vector verifies: the iteration count and the key length
    // come from the text.
    const QString stored = QStringLiteral("pbkdf2_sha256$1$") + QLatin1String(QByteArray("salt").toBase64()) +
                           QLatin1Char('$') + QLatin1String(first.toBase64());
    EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("passwd"), stored));
    EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("Passwd"), stored));
}

TEST(PasswordHasher, WritesTheEightyNineCharacterText)
{
    const QString secret = QStringLiteral("chinedu2024");
    const QString first = PasswordHasher::hash(secret);
    const QString second = PasswordHasher::hash(secret);

    EXPECT_NE(first, second); // a new salt every time
    // The length adds up as 13 for the scheme, 5 for the iterations, 24 for the salt, 44 for the
    // key and 3 separators: 89. Base64 turns the 16 salt bytes into 24 characters and a 32-byte
    // key into 44.
    for (const QString &text : {first, second}) {
        EXPECT_EQ(text.size(), 89);
        const QStringList pieces = text.split(QLatin1Char('$'));
        // This has to stop the test on a wrong count, because the lines below index the pieces
        // directly.
        ASSERT_EQ(pieces.size(), 4);
        EXPECT_EQ(pieces[0], QStringLiteral("pbkdf2_sha256"));
        EXPECT_EQ(pieces[1], QStringLiteral("30000"));
        EXPECT_EQ(pieces[2].size(), 24);
        EXPECT_EQ(pieces[3].size(), 44);
        EXPECT_EQ(QByteArray::fromBase64(pieces[2].toLatin1()).size(), 16);
        EXPECT_TRUE(PasswordHasher::verify(secret, text));
    }
}

TEST(PasswordHasher, VerifiesOnlyTheRightSecretAndRejectsMalformedTexts)
{
    const QString secret = QStringLiteral("Secret1");
    // One hash serves as the base for the altered texts, so a rejected case differs from the
    // accepted first one only in the piece it changes.
    const QString good = PasswordHasher::hash(secret);
    const QString emptySecret = PasswordHasher::hash(QString());
    // The decomposed form looks the same on screen but has other code points, and so other UTF-8
    // bytes. The table expects it to fail, so the two forms count as different secrets.
    const QString accented = QString::fromUtf8("Adébáyọ̀ Ọlátúnjí");
    const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    // Built by hand with a fixed salt and a count other than the 30000 that hash() writes. It
    // verifies only if the count is taken from the text, so hashes stored with another count stay
    // usable.
    const QString tenThousand = QStringLiteral("pbkdf2_sha256$10000$") + QLatin1String(salt.toBase64()) +
                                QLatin1Char('$') +
                                QLatin1String(PasswordHasher::derive(secret.toUtf8(), salt, 10000, 32).toBase64());

    struct Case {
        const char *name;
        QString secret;
        QString stored;
        bool expected;
    };
    // Some rows need their numbers. 99999999999 is above 2147483647, the largest 32-bit int.
    // Chopping two characters from the salt removes the "==" that pads 16 bytes. An empty key must
    // be refused outright, since a derived key of length 0 would equal it for every secret. The 40
    // characters kept of the key decode to 30 bytes, and PBKDF2 output cut to 30 bytes is the
    // start of the 32-byte output, so that row verifies.
    const Case cases[] = {
        {"own secret", secret, good, true},
        {"one letter in another case", QStringLiteral("secret1"), good, false},
        {"empty secret", QString(), emptySecret, true},
        {"a space against the empty secret", QStringLiteral(" "), emptySecret, false},
        {"non-ASCII letters typed again", accented, PasswordHasher::hash(accented), true},
        {"decomposed form of those letters", accented.normalized(QString::NormalizationForm_D),
         PasswordHasher::hash(accented), false},
        {"10000 iterations", secret, tenThousand, true},
        {"five pieces", secret, good + QStringLiteral("$x"), false},
        {"three pieces", secret, good.section(QLatin1Char('$'), 0, 2), false},
        {"another scheme", secret, withPiece(good, 0, QStringLiteral("pbkdf2_sha1")), false},
        {"scheme in upper case", secret, withPiece(good, 0, QStringLiteral("PBKDF2_SHA256")), false},
        {"zero iterations", secret, withPiece(good, 1, QStringLiteral("0")), false},
        {"negative iterations", secret, withPiece(good, 1, QStringLiteral("-5")), false},
        {"letters for iterations", secret, withPiece(good, 1, QStringLiteral("abc")), false},
        {"iterations beyond int", secret, withPiece(good, 1, QStringLiteral("99999999999")), false},
        {"salt not Base64", secret, withPiece(good, 2, QStringLiteral("not*base64!!")), false},
        {"salt without padding", secret, withPiece(good, 2, good.split('$')[2].chopped(2)), false},
        {"key not Base64", secret, withPiece(good, 3, QStringLiteral("%%%%")), false},
        {"empty key", secret, withPiece(good, 3, QString()), false},
        {"empty key, empty secret", QString(), withPiece(emptySecret, 3, QString()), false},
        {"shorter key: its length is read from the text", secret, withPiece(good, 3, good.split('$')[3].left(40)), true},
        {"empty text", secret, QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PasswordHasher::verify(c.secret, c.stored), c.expected) << c.name;
}

TEST(PasswordHasher, AsyncVariantsDeliverTheSameAnswers)
{
    // await() yields the finished result, so the async calls can be checked like the plain ones.
    // The text must have the same 89 characters as one from hash().
    const QString stored = await(PasswordHasher::hashAsync(QStringLiteral("4821")));
    EXPECT_EQ(stored.size(), 89);
    EXPECT_TRUE(await(PasswordHasher::verifyAsync(QStringLiteral("4821"), stored)));
    EXPECT_FALSE(await(PasswordHasher::verifyAsync(QStringLiteral("4822"), stored)));
    // A malformed text also ends in a plain false, so a caller handles it just like a wrong
    // secret.
    EXPECT_FALSE(await(PasswordHasher::verifyAsync(QStringLiteral("4821"), QStringLiteral("garbage"))));
}

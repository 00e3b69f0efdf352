/*
 * Checks that PasswordHash turns a password into a text that can be stored and later recognises
 * only that password. The text made by create has four fields joined by '$': scheme, iteration
 * count, salt and key, the last two in base64. verify gets nothing but the password and that text,
 * so everything it needs must be in the fields. One test builds such a text by hand from a
 * published vector, and the malformed rows hold texts that isHash and verify must both refuse.
 */
#include "platform/PasswordHash.h"

#include <QByteArray>
#include <QStringList>
#include <QTest>

using zv::PasswordHash;

class TstPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    void verifiesOnlyTheRightPassword_data();
    void verifiesOnlyTheRightPassword();
    void hashTextIsSaltedAndSelfDescribing();
    void matchesStandardPbkdf2();
    void rejectsMalformedText_data();
    void rejectsMalformedText();
};

void TstPasswordHash::verifiesOnlyTheRightPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("wrong");

    // Each wrong password is a near miss: another case, a blank against nothing, a missing last
    // blank, one extra character. Trimming or case folding before hashing would make a wrong one
    // verify. The third row also puts '$' into the password, which must not disturb the field
    // layout.
    QTest::newRow("plain") << QStringLiteral("Geheim") << QStringLiteral("geheim");
    QTest::newRow("empty") << QString() << QStringLiteral(" ");
    QTest::newRow("umlauts and blanks") << QStringLiteral(" Grüße € ~$ ") << QStringLiteral(" Grüße € ~$");
    QTest::newRow("one character longer") << QStringLiteral("abc") << QStringLiteral("abcd");
}

void TstPasswordHash::verifiesOnlyTheRightPassword()
{
    QFETCH(QString, password);
    QFETCH(QString, wrong);

    const QString stored = PasswordHash::create(password);
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(PasswordHash::verify(password, stored));
    QVERIFY(!PasswordHash::verify(wrong, stored));
}

void TstPasswordHash::hashTextIsSaltedAndSelfDescribing()
{
    const QString first = PasswordHash::create(QStringLiteral("Kennwort"));
    const QString second = PasswordHash::create(QStringLiteral("Kennwort"));
    // Each call needs its own salt; with a fixed one, equal passwords would give equal texts.
    QVERIFY(first != second);

    for (const QString& stored : {first, second}) {
        QVERIFY(!stored.contains(u'~'));
        QVERIFY(!stored.contains(u'\n') && !stored.contains(u'\r'));
        // Base64 has no '$', so the split gives exactly four parts. The salt decodes to 16 bytes
        // and the key to 32, the length of one SHA-256 result.
        const QStringList parts = stored.split(u'$');
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(0), QStringLiteral("pbkdf2-sha256"));
        QCOMPARE(parts.at(1), QStringLiteral("100000"));
        QCOMPARE(QByteArray::fromBase64(parts.at(2).toLatin1()).size(), 16);
        QCOMPARE(QByteArray::fromBase64(parts.at(3).toLatin1()).size(), 32);
    }

    // The same password typed composed or decomposed is the same password.
    QVERIFY(PasswordHash::verify(QStringLiteral("Mu\u0308ller"), PasswordHash::create(QStringLiteral("Müller"))));
}

// RFC 7914 test vector for PBKDF2-HMAC-SHA256 (P="passwd", S="salt", c=1):
// a hash text from any standard implementation must verify.
void TstPasswordHash::matchesStandardPbkdf2()
{
    const QByteArray key = QByteArray::fromHex(
        "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
        "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    // The four salt bytes become c2FsdA== and the key has 64 bytes, twice what create writes.
    // verify must therefore take the iteration count and the key length from the text, not from
    // the values create uses.
    const QString stored = QStringLiteral("pbkdf2-sha256$1$%1$%2")
                               .arg(QString::fromLatin1(QByteArray("salt").toBase64()),
                                    QString::fromLatin1(key.toBase64()));
    QVERIFY(PasswordHash::verify(QStringLiteral("passwd"), stored));
    QVERIFY(!PasswordHash::verify(QStringLiteral("Passwd"), stored));
}

void TstPasswordHash::rejectsMalformedText_data()
{
    QTest::addColumn<QString>("stored");

    // Salt and key are well formed and have the sizes create produces, so a row that swaps one
    // field is refused because of that field alone.
    const QString salt = QString::fromLatin1(QByteArray("0123456789abcdef").toBase64());
    const QString key = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    auto text = [&](const QString& scheme, const QString& count, const QString& s, const QString& k) {
        return QStringLiteral("%1$%2$%3$%4").arg(scheme, count, s, k);
    };
    const QString scheme = QStringLiteral("pbkdf2-sha256");

    QTest::newRow("empty") << QString();
    QTest::newRow("plain password") << QStringLiteral("geheim");
    QTest::newRow("empty fields") << QStringLiteral("pbkdf2-sha256$100000$$");
    QTest::newRow("other scheme") << text(QStringLiteral("pbkdf2-sha1"), QStringLiteral("1000"), salt, key);
    QTest::newRow("zero iterations") << text(scheme, QStringLiteral("0"), salt, key);
    QTest::newRow("negative iterations") << text(scheme, QStringLiteral("-5"), salt, key);
    QTest::newRow("iterations with sign") << text(scheme, QStringLiteral("+5"), salt, key);
    QTest::newRow("iterations not a number") << text(scheme, QStringLiteral("viele"), salt, key);
    // Larger than 2147483647, the highest 32-bit signed int, so the count must neither wrap around
    // nor be run.
    QTest::newRow("absurd iterations") << text(scheme, QStringLiteral("99999999999"), salt, key);
    QTest::newRow("salt not base64") << text(scheme, QStringLiteral("1000"), QStringLiteral("!!!!"), key);
    QTest::newRow("key not base64") << text(scheme, QStringLiteral("1000"), salt, QStringLiteral("a b"));
    // Valid base64, but it decodes to only three bytes.
    QTest::newRow("key too short") << text(scheme, QStringLiteral("1000"), salt, QStringLiteral("AAAA"));
    QTest::newRow("extra field") << text(scheme, QStringLiteral("1000"), salt, key) + QStringLiteral("$x");
    QTest::newRow("line break appended") << text(scheme, QStringLiteral("1000"), salt, key) + QStringLiteral("\n");
}

void TstPasswordHash::rejectsMalformedText()
{
    QFETCH(QString, stored);
    QVERIFY(!PasswordHash::isHash(stored));
    // The same word as in the "plain password" row, so comparing the stored text directly with the
    // password would be noticed.
    QVERIFY(!PasswordHash::verify(QStringLiteral("geheim"), stored));
    // In the "empty" row password and stored text are both empty, and even that pair must not
    // count as a match.
    QVERIFY(!PasswordHash::verify(QString(), stored));
}

QTEST_GUILESS_MAIN(TstPasswordHash)
#include "tst_passwordhash.moc"

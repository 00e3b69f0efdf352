/*
 * Turns a password into a storable text and later checks a password against such a text. Both ways
 * meet in derive(): create() feeds it fresh salt and the current constants, while verify() feeds
 * it the salt, iteration count and key length that parse() read from the text. Hashes made with
 * other counts or lengths inside the bounds therefore still verify. A text that fails to parse
 * ends as false.
 */
#include "platform/PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <array>
#include <optional>

namespace zv {

namespace {

const QLatin1String kScheme("pbkdf2-sha256");

// Bounds for texts read back: a tampered iteration count must not stall the
// program, and key sizes outside SHA-256's sensible range are not ours.
constexpr int kMaxIterations = 10'000'000;
constexpr qsizetype kMinKeyBytes = 16;
constexpr qsizetype kMaxKeyBytes = 64;

struct Parsed
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

std::optional<QByteArray> strictBase64(const QString& text)
{
    // Qt decodes an empty text without an error, so it has to be turned away separately.
    if (text.isEmpty())
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

std::optional<Parsed> parse(const QString& stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return std::nullopt;
    const QString& count = parts.at(1);
    // toInt() alone would also take a sign or blanks, as in "+5". An empty count passes this loop
    // and fails in toInt().
    for (const QChar c : count) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int iterations = count.toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return std::nullopt;
    const auto salt = strictBase64(parts.at(2));
    const auto key = strictBase64(parts.at(3));
    if (!salt || !key || salt->isEmpty() || key->size() < kMinKeyBytes || key->size() > kMaxKeyBytes)
        return std::nullopt;
    return Parsed{iterations, *salt, *key};
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterations, qsizetype keyBytes)
{
    // Normal form C gives "é" the same bytes whether it was entered as one code point or as "e"
    // plus an accent.
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.normalized(QString::NormalizationForm_C).toUtf8(), salt,
        iterations, static_cast<quint64>(keyBytes));
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Collects differing bits without an early exit: 0x41 against 0x43 leaves 0x02 here, and no
    // later pair can clear it.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

QString PasswordHash::create(const QString& password)
{
    // The generator fills whole 32-bit words, four for 16 bytes. A salt size not divisible by 4
    // would make the copy below read past the array.
    std::array<quint32, kSaltBytes / sizeof(quint32)> words{};
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const QByteArray salt(reinterpret_cast<const char*>(words.data()), kSaltBytes);
    const QByteArray key = derive(password, salt, kIterations, kKeyBytes);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool PasswordHash::verify(const QString& password, const QString& stored)
{
    const std::optional<Parsed> parsed = parse(stored);
    if (!parsed)
        return false;
    return constantTimeEquals(derive(password, parsed->salt, parsed->iterations, parsed->key.size()),
                              parsed->key);
}

bool PasswordHash::isHash(const QString& stored)
{
    return parse(stored).has_value();
}

} // namespace zv

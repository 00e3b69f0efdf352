#pragma once

#include <QString>

namespace zv {

// Salted password hashes for passwords that are only compared, stored as the
// self-describing text "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
// The text holds only letters, digits and "$+/=-", never "~" or a line break,
// so it can stand in an ini value or a list separated by "~".
class PasswordHash
{
public:
    static constexpr int kIterations = 100000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kKeyBytes = 32;

    // PBKDF2-HMAC-SHA256 over the UTF-8 bytes of the password in Unicode
    // normal form C, with fresh random salt.
    static QString create(const QString& password);
    // Compares in constant time; a malformed hash text gives false.
    static bool verify(const QString& password, const QString& stored);
    // True when stored is a well-formed hash text.
    static bool isHash(const QString& stored);
};

} // namespace zv

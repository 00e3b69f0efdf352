#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

namespace zv {

// Per-user settings store in the manner of the user's registry hive, kept with
// QSettings in one ini file (by default <config folder>/Zelvaris/Registry.ini).
//
// Key paths such as "Software\VeskSoft\Zelvaris\Ansicht\Formulare\TFAdressen"
// accept "\" and "/" as separators. A path that starts with a separator is
// taken from the root, any other path relative to the open key (from the root
// when no key is open). Key and value names are matched without regard to
// case, as in the registry. A key exists once it holds a value or a subkey.
// Reading a missing or unsuitable value returns the given default.
class Registry
{
public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Redirects registries created afterwards to another file (tests); an
    // empty string returns to the default file.
    static void setStorageFile(const QString& file);
    static QString storageFile();

    // Makes the key current. Without canCreate a missing key is not opened.
    bool openKey(const QString& path, bool canCreate);
    // Writes pending changes to the file and returns to the root.
    void closeKey();
    // The open key as a "/"-separated path, "" for the root.
    QString currentPath() const;

    bool keyExists(const QString& path) const;
    bool valueExists(const QString& name) const;

    int readInteger(const QString& name, int defaultValue = 0) const;
    QString readString(const QString& name, const QString& defaultValue = {}) const;
    bool readBool(const QString& name, bool defaultValue = false) const;
    QByteArray readBinaryData(const QString& name) const;

    // Value names containing "\" or "/", and the empty name, cannot be stored:
    // the writers return false for them.
    bool writeInteger(const QString& name, int value);
    bool writeString(const QString& name, const QString& value);
    bool writeBool(const QString& name, bool value);
    bool writeBinaryData(const QString& name, const QByteArray& value);

    // Removes the key with all its values and subkeys; the root cannot be removed.
    bool deleteKey(const QString& path);
    bool deleteValue(const QString& name);

    // Names of the open key's subkeys and values.
    QStringList getKeyNames() const;
    QStringList getValueNames() const;

    // Writes pending changes; false when the file could not be written.
    bool flush();

private:
    struct Resolved
    {
        QStringList parts; // spelled as stored where the key exists
        bool exists = true;
    };
    Resolved resolve(const QString& path) const;
    QStringList childGroups(const QString& group) const;
    QStringList childKeys(const QString& group) const;
    // Full settings key of a value of the open key; empty for invalid names.
    QString valueKey(const QString& name) const;
    bool write(const QString& name, const QVariant& value);

    std::unique_ptr<QSettings> m_settings;
    QStringList m_current;
};

} // namespace zv

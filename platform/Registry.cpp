/*
 * Keeps a tree of keys and values in an ini file through QSettings, with a current key to which
 * relative paths and value names refer. Names match regardless of case: resolve() walks a path
 * group by group and takes over the stored spelling, and valueKey() does the same for a value name
 * before it is accessed. openKey() has to come before value access, or the values belong to the
 * top level. closeKey(), flush() and the destructor write pending changes to the file.
 */
#include "platform/Registry.h"

#include <QSettings>
#include <QStandardPaths>

#include <utility>

namespace zv {

namespace {

QString& storageOverride()
{
    static QString file;
    return file;
}

// An empty result means no match. If two names differ only in case, the first in the list wins.
QString findCaseInsensitive(const QStringList& names, const QString& name)
{
    for (const QString& candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

QString joinKey(const QString& group, const QString& name)
{
    return group.isEmpty() ? name : group + u'/' + name;
}

} // namespace

Registry::Registry()
    : m_settings(std::make_unique<QSettings>(storageFile(), QSettings::IniFormat))
{
}

Registry::~Registry()
{
    m_settings->sync();
}

void Registry::setStorageFile(const QString& file)
{
    // Affects only Registry objects constructed afterwards, since the constructor opens the file.
    storageOverride() = file;
}

QString Registry::storageFile()
{
    if (!storageOverride().isEmpty())
        return storageOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Zelvaris/Registry.ini");
}

QStringList Registry::childGroups(const QString& group) const
{
    if (group.isEmpty())
        return m_settings->childGroups();
    // beginGroup() changes the shared QSettings object, so endGroup() must follow on every way
    // out. A group left open would be put before all later keys.
    m_settings->beginGroup(group);
    const QStringList groups = m_settings->childGroups();
    m_settings->endGroup();
    return groups;
}

QStringList Registry::childKeys(const QString& group) const
{
    if (group.isEmpty())
        return m_settings->childKeys();
    m_settings->beginGroup(group);
    const QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    return keys;
}

Registry::Resolved Registry::resolve(const QString& path) const
{
    QString normalized = path;
    normalized.replace(u'\\', u'/');
    // With "Zelvaris/Fenster" open, "Haupt" means "Zelvaris/Fenster/Haupt" and "\Haupt" means
    // "Haupt" at the top. An empty path stands for the current key itself.
    QStringList wanted = normalized.startsWith(u'/') ? QStringList() : m_current;
    wanted += normalized.split(u'/', Qt::SkipEmptyParts);

    Resolved result;
    for (const QString& part : std::as_const(wanted)) {
        // After the first missing part nothing below can exist, so the rest keeps the given
        // spelling. With "Zelvaris/Fenster" stored, "zelvaris/FENSTER/Neu" becomes
        // "Zelvaris/Fenster/Neu" with exists false.
        if (result.exists) {
            const QString stored = findCaseInsensitive(childGroups(result.parts.join(u'/')), part);
            if (stored.isEmpty())
                result.exists = false;
            result.parts.append(stored.isEmpty() ? part : stored);
        } else {
            result.parts.append(part);
        }
    }
    return result;
}

QString Registry::valueKey(const QString& name) const
{
    // QSettings would read a '/' as a step into a subgroup. The callers take the empty result as a
    // refused name.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\'))
        return {};
    const Resolved key = resolve(QString());
    const QString group = key.parts.join(u'/');
    QString stored;
    if (key.exists)
        stored = findCaseInsensitive(childKeys(group), name);
    // The stored spelling is preferred, so writing "farbe" replaces an existing "Farbe" instead of
    // adding a second value.
    return joinKey(group, stored.isEmpty() ? name : stored);
}

bool Registry::openKey(const QString& path, bool canCreate)
{
    const Resolved key = resolve(path);
    if (!key.exists && !canCreate)
        return false;
    // Nothing is written for a new key: an ini group exists only through its values, so
    // keyExists() stays false until one is written below it. A failed call leaves the current key
    // as it was.
    m_current = key.parts;
    return true;
}

void Registry::closeKey()
{
    m_settings->sync();
    m_current.clear();
}

QString Registry::currentPath() const
{
    return m_current.join(u'/');
}

bool Registry::keyExists(const QString& path) const
{
    return resolve(path).exists;
}

bool Registry::valueExists(const QString& name) const
{
    const QString key = valueKey(name);
    return !key.isEmpty() && m_settings->contains(key);
}

int Registry::readInteger(const QString& name, int defaultValue) const
{
    const QString key = valueKey(name);
    if (key.isEmpty())
        return defaultValue;
    const QVariant value = m_settings->value(key);
    // Binary data is refused by type, because toInt() would turn the bytes "12" into the number
    // 12.
    if (!value.isValid() || value.typeId() == QMetaType::QByteArray)
        return defaultValue;
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : defaultValue;
}

QString Registry::readString(const QString& name, const QString& defaultValue) const
{
    const QString key = valueKey(name);
    if (key.isEmpty())
        return defaultValue;
    const QVariant value = m_settings->value(key);
    if (!value.isValid() || value.typeId() == QMetaType::QByteArray)
        return defaultValue;
    // An unquoted "a, b" edited into the file reads back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

bool Registry::readBool(const QString& name, bool defaultValue) const
{
    const QString key = valueKey(name);
    if (key.isEmpty())
        return defaultValue;
    const QVariant value = m_settings->value(key);
    if (!value.isValid() || value.typeId() == QMetaType::QByteArray)
        return defaultValue;
    bool ok = false;
    const int number = value.toInt(&ok);
    // Any number other than 0 counts as true. Texts are looked at only if they are no number, and
    // "ja" gives the default.
    if (ok)
        return number != 0;
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return defaultValue;
}

QByteArray Registry::readBinaryData(const QString& name) const
{
    const QString key = valueKey(name);
    if (key.isEmpty())
        return {};
    const QVariant value = m_settings->value(key);
    // The ini format marks byte arrays, so their type survives the file. A text under this name
    // gives the same empty result as a missing value.
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

bool Registry::write(const QString& name, const QVariant& value)
{
    const QString key = valueKey(name);
    if (key.isEmpty())
        return false;
    m_settings->setValue(key, value);
    // True means only that the name was accepted. Errors in writing the file show up in flush().
    return true;
}

bool Registry::writeInteger(const QString& name, int value)
{
    return write(name, value);
}

bool Registry::writeString(const QString& name, const QString& value)
{
    return write(name, value);
}

bool Registry::writeBool(const QString& name, bool value)
{
    return write(name, value ? 1 : 0); // stored as a number, as the registry does
}

bool Registry::writeBinaryData(const QString& name, const QByteArray& value)
{
    return write(name, value);
}

// QSettings removes a value together with a group of the same name; the
// registry keeps values and subkeys apart, so the other one is put back.
namespace {

void removeOnly(QSettings& settings, const QString& key, bool keepGroup)
{
    QList<std::pair<QString, QVariant>> keep;
    // Deleting the value "Farbe" would also take "Farbe/Rot" along, so with keepGroup the subkeys
    // are saved first. Without it a key is being deleted, and the value of the same name is saved.
    if (keepGroup) {
        settings.beginGroup(key);
        const QStringList sub = settings.allKeys();
        // allKeys() gives names relative to the open group, so the full key is put together again
        // for writing back.
        for (const QString& k : sub)
            keep.append({joinKey(key, k), settings.value(k)});
        settings.endGroup();
    } else if (settings.contains(key)) {
        keep.append({key, settings.value(key)});
    }
    settings.remove(key);
    for (const auto& [k, v] : std::as_const(keep))
        settings.setValue(k, v);
}

} // namespace

bool Registry::deleteKey(const QString& path)
{
    const Resolved key = resolve(path);
    // The top level cannot be deleted: its key would be an empty string, for which
    // QSettings::remove() clears everything.
    if (key.parts.isEmpty() || !key.exists)
        return false;
    removeOnly(*m_settings, key.parts.join(u'/'), false);
    return true;
}

bool Registry::deleteValue(const QString& name)
{
    const QString key = valueKey(name);
    if (key.isEmpty() || !m_settings->contains(key))
        return false;
    removeOnly(*m_settings, key, true);
    return true;
}

QStringList Registry::getKeyNames() const
{
    const Resolved key = resolve(QString());
    // A key opened with canCreate but still without values does not exist yet and gives an empty
    // list.
    return key.exists ? childGroups(key.parts.join(u'/')) : QStringList();
}

QStringList Registry::getValueNames() const
{
    const Resolved key = resolve(QString());
    return key.exists ? childKeys(key.parts.join(u'/')) : QStringList();
}

bool Registry::flush()
{
    // Must come before status(), which otherwise could not report an error from this write.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace zv

#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace zv {

// Kinds of the entries of a value tree.
enum TJSONKind : quint8 {
    jkString = 0,
    jkNumber = 1,
    jkBoolean = 2,
    jkObject = 3,
    jkDate = 4,
    jkArray = 5,
    jkNull = 6,
};

class TJSONObject;

struct TJSONEntry
{
    QString Name; // compared without regard to case
    quint8 Kind = jkString;
    QVariant Value; // strings hold their escaped text
    // The sub-object of an object entry, or the holder of an array's elements
    // (one unnamed entry per element).
    std::unique_ptr<TJSONObject> Child;
};

// An in-memory tree of named values, addressed by a "/"-separated path of
// object names ("Adressen/Filter:2", ":n" picking the n-th object of that
// name) and a value name.
class TJSONObject
{
public:
    explicit TJSONObject(const QString& name = {}, TJSONObject* parent = nullptr);
    ~TJSONObject();
    TJSONObject(const TJSONObject&) = delete;
    TJSONObject& operator=(const TJSONObject&) = delete;

    TJSONObject* Parent() const { return m_parent; }
    const QString& Name() const { return m_name; }
    const std::vector<TJSONEntry>& Entries() const { return m_entries; }

private:
    friend struct TJSONAccess;

    TJSONObject* m_parent = nullptr;
    QString m_name;
    std::vector<TJSONEntry> m_entries;
};

// Writes Value under Name in the object at Path, creating the objects of the
// path. An unsupported value type is refused with a message; the tree stays
// as it was.
void WriteValue(TJSONObject& Tree, const QString& Path, const QString& Name, const QVariant& Value);
// The value under Name at Path (arrays as a QVariantList), or Default.
QVariant ReadValue(const TJSONObject& Tree, const QString& Path, const QString& Name,
                   const QVariant& Default = {});
bool ValueExists(const TJSONObject& Tree, const QString& Path, const QString& Name);
// The kind of the last entry named Name at Path; 0 when there is none.
quint8 ValueKind(const TJSONObject& Tree, const QString& Path, const QString& Name);
void DeleteValue(TJSONObject& Tree, const QString& Path, const QString& Name);
int EntryCount(const TJSONObject& Object);

// The tree's own string escapes (not those of JSON text); UnescapeText
// gives back exactly what EscapeText was given.
QString EscapeText(const QString& Text);
QString UnescapeText(const QString& Text);

} // namespace zv

/*
 * Keeps typed values in a tree of named objects and finds them by path and name. Reading, testing
 * and deleting go through walk, which returns nullptr for a missing object, while WriteValue goes
 * through walkCreating, which adds it. Strings are escaped on their way into an entry and
 * unescaped on their way out, so code that looks at entries directly sees the escaped form. Array
 * elements sit as unnamed entries in a child object of their own. Paths are upper-cased before the
 * search, and names are compared without regard to case.
 */
#include "components/zubJSON.h"

#include "database/Decimal.h"
#include "platform/Prompt.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <optional>

namespace zv {

TJSONObject::TJSONObject(const QString& name, TJSONObject* parent) : m_parent(parent), m_name(name) {}

// Frees the whole subtree, because an entry owns its child through a unique_ptr.
TJSONObject::~TJSONObject() = default;

// The tree operations reach the entries through this one door.
struct TJSONAccess
{
    static std::vector<TJSONEntry>& entries(TJSONObject& o) { return o.m_entries; }
};

namespace {

bool sameName(const QString& a, const QString& b)
{
    // Upper-cased as the path is, so that "Größe" and "GRÖSSE" are one name.
    return a.compare(b, Qt::CaseInsensitive) == 0 || a.toUpper() == b.toUpper();
}

// One path segment: the object name and which object of that name (from 1).
struct Segment
{
    QString name;
    int index = 1;
};

// The number after the last colon picks the object: "FILTER:2" gives FILTER and 2, "A:B:3" gives
// "A:B" and 3. Without a valid number the colon stays part of the name, and a number below 1
// counts as 1.
Segment parseSegment(const QString& segment)
{
    const qsizetype colon = segment.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool ok = false;
        const int n = segment.mid(colon + 1).toInt(&ok);
        if (ok)
            return {segment.left(colon), qMax(1, n)};
    }
    return {segment, 1};
}

// Empty parts are dropped, so "/A//B/" means the same as "A/B" and an empty path names the tree
// itself. Objects created from these segments carry the upper-cased name.
QList<Segment> parsePath(const QString& path)
{
    QList<Segment> segments;
    for (const QString& part : path.toUpper().split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments.append(parseSegment(part));
    return segments;
}

// The n-th object entry named like the segment, or nullptr.
TJSONObject* findObject(const TJSONObject& object, const Segment& segment, int* found = nullptr)
{
    // The counter rises only on objects with the right name, as it is the last operand tested;
    // values of the same name are passed over.
    int count = 0;
    for (const TJSONEntry& entry : object.Entries()) {
        if (entry.Kind == jkObject && sameName(entry.Name, segment.name) && ++count == segment.index)
            return entry.Child.get();
    }
    // Set only when the search fails. It then holds how many objects of that name exist, which
    // tells walkCreating how many to add.
    if (found)
        *found = count;
    return nullptr;
}

const TJSONObject* walk(const TJSONObject& tree, const QString& path)
{
    const TJSONObject* current = &tree;
    for (const Segment& segment : parsePath(path)) {
        current = findObject(*current, segment);
        if (!current)
            return nullptr;
    }
    return current;
}

// Walks the path and creates what is missing. Objects are added until the
// n-th one of a name exists, so that "Filter:3" is found again on reading.
TJSONObject& walkCreating(TJSONObject& tree, const QString& path)
{
    TJSONObject* current = &tree;
    for (const Segment& segment : parsePath(path)) {
        int existing = 0;
        TJSONObject* next = findObject(*current, segment, &existing);
        // With one FILTER present and "Filter:3" wanted, existing starts at 1. The loop adds the
        // second and the third object, and the third, where existing + 1 is 3, becomes the next
        // step of the walk.
        for (; !next && existing < segment.index; ++existing) {
            TJSONEntry entry;
            entry.Name = segment.name;
            entry.Kind = jkObject;
            entry.Child = std::make_unique<TJSONObject>(segment.name, current);
            // The address is taken before the entry is moved into the vector. It stays valid when
            // the vector grows, since the object itself lives on the heap.
            TJSONObject* created = entry.Child.get();
            TJSONAccess::entries(*current).push_back(std::move(entry));
            if (existing + 1 == segment.index)
                next = created;
        }
        current = next;
    }
    return *current;
}

// An invalid or nullptr variant is a null value, dates and times share one kind, and an empty
// result marks a type the tree doesn't store.
std::optional<quint8> scalarKind(const QVariant& value)
{
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
        return jkNull;
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return jkString;
    case QMetaType::Bool:
        return jkBoolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return jkNumber;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return jkDate;
    default:
        break;
    }
    // The id of this type isn't a constant of QMetaType, so it can't be a case label above and is
    // compared here.
    if (value.metaType() == QMetaType::fromType<db::Decimal>())
        return jkNumber;
    return std::nullopt;
}

bool isArray(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

void refuseType(const QVariant& value)
{
    prompts().message(PromptKind::Plain, QStringLiteral("JSON: Unzulässiger Datentyp: %1").arg(value.typeId()));
}

// Kind and stored form of a value that is not an array.
void storeScalar(TJSONEntry& entry, quint8 kind, const QVariant& value)
{
    entry.Kind = kind;
    // Text is stored escaped and null without a value; other kinds keep the variant as given, with
    // its own type.
    entry.Value = kind == jkString ? QVariant(EscapeText(value.toString())) : kind == jkNull ? QVariant() : value;
}

// Turns a stored entry back into what was written. Array elements pass through the same function,
// so strings inside an array are unescaped too.
QVariant readEntry(const TJSONEntry& entry)
{
    switch (entry.Kind) {
    case jkArray: {
        QVariantList list;
        if (entry.Child) {
            for (const TJSONEntry& element : entry.Child->Entries())
                list.append(readEntry(element));
        }
        return list;
    }
    case jkString:
        return UnescapeText(entry.Value.toString());
    default:
        return entry.Value;
    }
}

} // namespace

void WriteValue(TJSONObject& Tree, const QString& Path, const QString& Name, const QVariant& Value)
{
    // Check first so that a refused value changes nothing, not even the path.
    const QVariantList elements = isArray(Value) ? Value.toList() : QVariantList();
    // Stays empty for an array; the second half of the function tells the two cases apart by this.
    std::optional<quint8> kind;
    if (isArray(Value)) {
        for (const QVariant& element : elements) {
            if (isArray(element) || !scalarKind(element)) {
                refuseType(element);
                return;
            }
        }
    } else {
        kind = scalarKind(Value);
        if (!kind) {
            refuseType(Value);
            return;
        }
    }

    TJSONObject& object = walkCreating(Tree, Path);
    auto& entries = TJSONAccess::entries(object);
    // A value never takes the place of a sub-object of the same name.
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const TJSONEntry& e) { return e.Kind != jkObject && sameName(e.Name, Name); });
    if (it == entries.end()) {
        entries.push_back(TJSONEntry{Name, jkString, {}, nullptr});
        // Adding an entry may move the vector's storage, so the iterator is taken anew.
        it = entries.end() - 1;
    }
    TJSONEntry& entry = *it;
    // An array that stood here before loses its elements, also when a plain value follows. The
    // entry keeps its place and the spelling of its name.
    entry.Child.reset();
    if (kind) {
        storeScalar(entry, *kind, Value);
        return;
    }
    entry.Kind = jkArray;
    entry.Value = QVariant();
    entry.Child = std::make_unique<TJSONObject>(QString(), &object);
    for (const QVariant& element : elements) {
        TJSONEntry item;
        // The kind can be taken without a test, as the loop at the top has returned on an element
        // that has none.
        storeScalar(item, *scalarKind(element), element);
        TJSONAccess::entries(*entry.Child).push_back(std::move(item));
    }
}

// Default comes back when the path or the name is missing. A stored null is found and returned as
// an invalid variant, not as Default.
QVariant ReadValue(const TJSONObject& Tree, const QString& Path, const QString& Name, const QVariant& Default)
{
    const TJSONObject* object = walk(Tree, Path);
    if (!object)
        return Default;
    for (const TJSONEntry& entry : object->Entries()) {
        if (entry.Kind != jkObject && sameName(entry.Name, Name))
            return readEntry(entry);
    }
    return Default;
}

// Sub-objects count here too, whereas ReadValue passes over them.
bool ValueExists(const TJSONObject& Tree, const QString& Path, const QString& Name)
{
    const TJSONObject* object = walk(Tree, Path);
    return object && std::any_of(object->Entries().begin(), object->Entries().end(),
                                 [&](const TJSONEntry& e) { return sameName(e.Name, Name); });
}

// A missing entry gives the same result as a string; ValueExists tells the two apart.
quint8 ValueKind(const TJSONObject& Tree, const QString& Path, const QString& Name)
{
    const TJSONObject* object = walk(Tree, Path);
    if (!object)
        return jkString;
    const auto& entries = object->Entries();
    const auto it = std::find_if(entries.rbegin(), entries.rend(),
                                 [&](const TJSONEntry& e) { return sameName(e.Name, Name); });
    return it == entries.rend() ? quint8(jkString) : it->Kind;
}

// Removes the first entry of that name, be it a value or a sub-object, which takes its whole
// subtree along. A missing path or name changes nothing.
void DeleteValue(TJSONObject& Tree, const QString& Path, const QString& Name)
{
    auto* object = const_cast<TJSONObject*>(walk(Tree, Path));
    if (!object)
        return;
    auto& entries = TJSONAccess::entries(*object);
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const TJSONEntry& e) { return sameName(e.Name, Name); });
    if (it != entries.end())
        entries.erase(it);
}

int EntryCount(const TJSONObject& Object)
{
    return static_cast<int>(Object.Entries().size());
}

QString EscapeText(const QString& Text)
{
    QString out;
    out.reserve(Text.size());
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\r':
            out += QStringLiteral("\\n");
            break;
        case u'"':
            out += QStringLiteral("\\g");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'%':
            // "%" starts a hexadecimal escape on the way out, so it is escaped too.
            out += QStringLiteral("%25");
            break;
        default:
            if (c.unicode() < 32)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 2, 10, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

namespace {

// Limited to ASCII because the callers compute with the digit's code.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Takes upper-case digits only, so "%2F" is an escape while "%2f" stays as it stands.
int hexValue(QChar c)
{
    if (isAsciiDigit(c))
        return c.unicode() - u'0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - u'A' + 10;
    return -1;
}

} // namespace

// Works from left to right and consumes an escape as a whole. A written backslash followed by "n"
// is stored as two backslashes and "n"; the pair is consumed first, so the "n" isn't taken for a
// carriage return. Sequences that match no escape are copied unchanged.
QString UnescapeText(const QString& Text)
{
    QString out;
    out.reserve(Text.size());
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c == QLatin1Char('\\') && i + 1 < n) {
            const QChar next = Text[i + 1];
            if (next == QLatin1Char('\\') || next == QLatin1Char('g') || next == QLatin1Char('n') || next == QLatin1Char('t')) {
                out += next == QLatin1Char('\\') ? QChar(u'\\')
                     : next == QLatin1Char('g')  ? QChar(u'"')
                     : next == QLatin1Char('n')  ? QChar(u'\r')
                                                 : QChar(u'\t');
                ++i;
                continue;
            }
            if (next == QLatin1Char('u') && i + 3 < n && isAsciiDigit(Text[i + 2]) && isAsciiDigit(Text[i + 3])) {
                out += QChar(static_cast<char16_t>(Text.mid(i + 2, 2).toInt()));
                i += 3;
                continue;
            }
        } else if (c == QLatin1Char('%') && i + 2 < n && hexValue(Text[i + 1]) >= 0 && hexValue(Text[i + 2]) >= 0) {
            // "%25" gives 2 * 16 + 5 = 37, the percent sign.
            out += QChar(static_cast<char16_t>(hexValue(Text[i + 1]) * 16 + hexValue(Text[i + 2])));
            i += 2;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace zv

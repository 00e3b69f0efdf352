#pragma once

// The rights data of the rights component: five small in-memory tables of
// text rows (users, forms, groups, rights, child rights), the data module
// that holds them, the stored text of all of it, and the helpers for grid
// columns and stored passwords.

#include "core/Datenmodul.h"

#include <QChar>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QAbstractItemModel;
class QAbstractItemView;
class QTimer;

namespace zv {

class TApplicationGuard;
class TApplicationGuardTable;

// Raised by the rights tables for a misuse (wrong state, unknown field,
// filter arrays of different length); carries the German text.
class ApplicationGuardError : public std::runtime_error
{
public:
    explicit ApplicationGuardError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A text with a number attached (a string list entry with its object).
struct AGStringEntry
{
    QString text;
    int object = 0;
    bool operator==(const AGStringEntry&) const = default;
};
using AGStrings = QList<AGStringEntry>;

// The commands of a rights table; 1 and 2 exist and are never issued.
enum class TApplicationGuardTableCommand : quint8 {
    Open = 0,
    Close = 3,
    Append = 4,
    Edit = 5,
    Cancel = 6,
    Post = 7,
    Delete = 8,
};

// The right of a group on a form, component or grid column.
enum class TAGRight : quint8 {
    All = 0,     // "änderbar und sichtbar"
    Disable = 1, // "nicht änderbar"
    Hide = 2,    // "nicht sichtbar"
};

// One field of a rights table: a text value with a default.
class TwwTextField
{
public:
    TwwTextField(TApplicationGuardTable* table, const QString& name, int index);

    TApplicationGuardTable* Table() const { return m_table; }
    QString Name() const { return m_name; }
    int Index() const { return m_index; }
    bool Modified() const { return m_modified; }
    QString DefaultValue() const { return m_default; }
    void setDefaultValue(const QString& value) { m_default = value; }

    QString AsString() const { return m_value; }
    int AsInteger() const; // 0 when the value is not a number
    bool AsBoolean() const { return AsInteger() != 0; }

    // Only in the insert or edit state, else ApplicationGuardError. Writing
    // the table's auto-increment field is ignored.
    void setAsString(const QString& value);
    void setAsInteger(int value);
    void setAsBoolean(bool value);
    void Clear();

private:
    friend class TApplicationGuardTable;

    TApplicationGuardTable* m_table;
    QString m_name;
    int m_index;
    QString m_value;
    QString m_default;
    bool m_modified = false;
};

// An in-memory table of text rows. A row string holds the values of all
// fields in field order, each followed by the separator. The view is the
// rows that pass the filter, in stored order; the current row is an index
// into the view (-1 = none).
class TApplicationGuardTable : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Insert, Edit };
    // Bit of Locate's options: compare exactly instead of without regard to case.
    static constexpr int LocateCaseSensitive = 1;

    using BeforeCommandHandler = std::function<void(TApplicationGuardTable* sender,
                                                    TApplicationGuardTableCommand command,
                                                    bool& AContinue)>;
    using AfterCommandHandler =
        std::function<void(TApplicationGuardTable* sender, TApplicationGuardTableCommand command)>;

    explicit TApplicationGuardTable(QObject* parent = nullptr);
    ~TApplicationGuardTable() override;

    bool Active() const { return m_state != State::Inactive; }
    void setActive(bool active);
    QChar FieldSeperator() const { return m_separator; }
    void setFieldSeperator(QChar separator) { m_separator = separator; }
    QString DefFieldNames() const { return m_defFieldNames; }
    void setDefFieldNames(const QString& names);
    bool Filtered() const { return m_filtered; }
    void setFiltered(bool filtered);
    QString AutoIncrementField() const { return m_autoIncrementField; }
    void setAutoIncrementField(const QString& field);

    // Asked before each command (AContinue starts true; false cancels it
    // silently) and told after it.
    BeforeCommandHandler OnBeforeCommand;
    AfterCommandHandler OnAfterCommand;

    State state() const { return m_state; }
    void Open();
    void Close();
    void Append();
    void Edit();
    void Cancel();
    bool Post();
    void Delete();
    void First();
    void GoToRecord(int index);
    int RecNo() const { return m_current; }
    int RecordCount() const;

    TwwTextField& FieldByName(const QString& name);
    int FieldCount() const { return int(m_fields.size()); }
    TwwTextField& Fields(int index) { return *m_fields.at(std::size_t(index)); }

    QString RecordText() const;
    void AddRecordText(const QString& text);
    bool Locate(const QStringList& fieldNames, const QVariantList& values, int options);
    void SetFilter(const QStringList& fieldNames, const QVariantList& values);
    void FillStrings(const QStringList& fieldNames, AGStrings& strings, const QString& separator);

    // The highest number handed out or seen in the auto-increment field.
    int Counter() const { return m_counter; }

protected:
    virtual bool DoBeforeCommand(TApplicationGuardTableCommand command);
    virtual void DoAfterCommand(TApplicationGuardTableCommand command);

private:
    friend class TwwTextField;

    int fieldIndex(const QString& name) const; // -1 when unknown
    int autoIncrementIndex() const;
    QString buildRowText() const;
    void readRow(const QString& row);
    void readCurrent();
    void clearValues();
    void clearModified();
    bool accepts(const QString& row) const;
    void rebuildView();
    void recomputeCounter();
    static QString valueText(const QVariant& value);

    std::vector<std::unique_ptr<TwwTextField>> m_fields;
    QString m_defFieldNames;
    QChar m_separator = u'~';
    bool m_filtered = false;
    QString m_autoIncrementField;
    State m_state = State::Inactive;
    QStringList m_rows;
    QList<int> m_view; // indexes into m_rows
    int m_current = -1;
    QList<QPair<int, QString>> m_filter; // field index, upper-cased value
    int m_counter = 0;
};

// The five rights tables; one instance per process, created by the first
// rights component and reachable through DataApplicationGuard.
class TDataApplicationGuard;
inline TDataApplicationGuard* DataApplicationGuard = nullptr;

class TDataApplicationGuard : public Datenmodul<TDataApplicationGuard>
{
    Q_OBJECT

public:
    explicit TDataApplicationGuard(QObject* parent = nullptr);
    ~TDataApplicationGuard() override;

    TApplicationGuardTable* TTabUser;
    TApplicationGuardTable* TTabFormulare;
    TApplicationGuardTable* TTabGruppen;
    TApplicationGuardTable* TTabRechte;
    TApplicationGuardTable* TTabChildRechte;
    QTimer* TimerModalForm;

    // The rights component whose data is marked modified by Post and Delete.
    TApplicationGuard* Owner() const { return m_owner; }
    void setOwner(TApplicationGuard* owner) { m_owner = owner; }

    int FormNumberByClassName(const QString& className);
    int GetComponentRights(int formNr, int groupNr, AGStrings& list);
    void CloseTables();

private:
    TApplicationGuardTable* createTable(const QString& name, const QString& fields,
                                        const QStringList& defaultZero);
    void markModified(TApplicationGuardTable* table, TApplicationGuardTableCommand command,
                      bool& AContinue);

    TApplicationGuard* m_owner = nullptr;
};

// A line of the stored text that could not be read: its number (from 1)
// and its text after the decryption event.
struct AGDamagedLine
{
    int number = 0;
    QString text;
};

// The stored text of the rights data: one line per row, the table's tag
// letter, "~" and the row string (U users, F forms, G groups, C child
// rights, R rights).
class TApplicationGuardCustomData
{
public:
    explicit TApplicationGuardCustomData(TApplicationGuard* owner);

    // Lines that the last loads could not read (unknown or empty tag). The
    // loading goes on after them; they are written back at the end of the
    // text until DiscardDamagedLines is called, so nothing is dropped
    // without being asked.
    const QList<AGDamagedLine>& DamagedLines() const { return m_damaged; }
    // The line numbers and beginnings of the damaged lines, for a report.
    QString DamageReport(int maxLines = 10) const;
    // Forgets the damaged lines; the next save writes the text without them.
    void DiscardDamagedLines();

    TApplicationGuard* Owner() const { return m_owner; }
    // 1 once a table row was posted or deleted; nothing sets it back.
    quint8 Modified = 0;

    // True when every line was read; false when a line was set aside
    // (see DamagedLines), the readable lines being loaded all the same.
    bool LoadFromText(const QString& text);
    // Replaces all rows of the five tables (and the damaged lines) by those
    // of text, as the first load does.
    bool ReloadFromText(const QString& text);
    bool LoadFromStrings(const QStringList& lines);
    void SaveToStrings(QStringList& lines);
    void SaveTable(QStringList& lines, const QString& tag, TApplicationGuardTable* table);
    // The lines of SaveToStrings, each followed by CR LF: the text to store.
    QString SaveToText();

private:
    TApplicationGuard* m_owner;
    QList<AGDamagedLine> m_damaged;
};

// The user record passed to the user events and the user dialog.
struct TUserEditRec
{
    TApplicationGuard* Guard = nullptr;
    QString AnmeldeName;
    QString Name;
    QString Passwort;
    QString Arbeitsverzeichnis;
    QString GruppenName;
    bool UserAendern = false;
    bool ProgrammAendern = false;
    QString GruppenListe; // all group names, one per line
    int Nummer = -1;      // -1 for a new user
};

// The logged-in user.
class TApplicationGuardUser
{
public:
    explicit TApplicationGuardUser(TApplicationGuard* owner);

    bool IsAdmin = false;
    QString Arbeitsverzeichnis;
    QString Name;
    QString Passwort; // the stored form (hash), never the typed text
    QString AnmeldeName;
    int GruppenNr = -1;
    int Nummer = -1;
    bool UserAendern = false;
    bool ProgrammAendern = false;
    bool LoggedIn = false;

    void Clear();
    // Stores a new password of this user (hashed) in the user table. An
    // empty password is refused (false): nobody could log in with it.
    bool SetPassword(const QString& NewPassword);

private:
    TApplicationGuard* m_owner;
};

// The user services of the rights component.
class TApplicationGuardUsers
{
public:
    explicit TApplicationGuardUsers(TApplicationGuard* owner);

    // Runs the login dialog until a login succeeds, the user cancels or the
    // failure event ends it. Implemented with the rights component.
    bool LogIn();
    // The login names of all stored users in stored order, empty ones
    // included, each with its row index; the built-in administrator is not
    // among them.
    void GetLoginNames(AGStrings& strings);
    QStringList GetLoginNames();
    // The login name of the first stored user other than the one numbered
    // exceptNummer whose login name equals name, both trimmed, without regard
    // to letter case; "" when there is none.
    QString LoginNameInUse(const QString& name, int exceptNummer);

private:
    bool checkLogIn(const QString& name, const QString& password);
    void logOut();

    TApplicationGuard* m_owner;
};

// ---- stored passwords -------------------------------------------------
// A password is stored as a PasswordHash text. Without case sensitivity the
// hash is taken over the password with a to z folded to upper case, so that
// those letters compare without regard to case (other letters, such as
// umlauts, keep their case). A stored value that is no hash text is clear
// text of older data and is compared directly.

QString AGFoldCase(const QString& text);
QString AGStoredPassword(const QString& password, bool caseSensitive);
// An empty password never matches.
bool AGPasswordMatches(const QString& password, const QString& stored, bool caseSensitive);
// Equality of names under the same rule (a to z without regard to case).
bool AGNamesEqual(const QString& a, const QString& b, bool caseSensitive);

// ---- grid columns -----------------------------------------------------

// Header data role under which a grid's model may name the field of a
// column; a DataSetModel names its fields itself. Without either the
// header text stands for the field name.
inline constexpr int GridFieldNameRole = Qt::UserRole + 1;

// True when key holds "/S/": the grid name before it, the field name after.
bool SplitColumnKey(const QString& key, QString& gridName, QString& fieldName);
// Reads one column entry (field name, tab, width, tab, title, tab, ...).
// An entry that cannot be read shows an error box and gives false.
bool ParseGridColumn(const QString& entry, QString& fieldName, QString& title);
QString GridColumnFieldName(const QAbstractItemModel* model, int section);
// The column list of a grid as entries that ParseGridColumn reads.
QStringList GridColumnList(const QAbstractItemView* grid);
// Title of the first column whose field name equals fieldName without
// regard to case; "" when there is none.
bool GetGridColumnTitle(const QAbstractItemView* grid, const QString& fieldName, QString& title);
// The column of a grid showing fieldName (without regard to case), or -1.
int GridColumnOfField(const QAbstractItemView* grid, const QString& fieldName);

// False, after an error box, when text may not go into the rights data:
// it contains "~" or a control character (line break, tab and the like).
bool CheckRightsText(const QString& text);

// One value as it stands in a row string: the separator, "~", control
// characters and a "%" that would be read as a sequence are written as "%"
// and two upper-case hex digits, everything else as it is. Values without
// those characters, and so every text of older data, read the same. The
// separator must be a Latin-1 character.
QString AGEncodeValue(const QString& value, QChar separator = u'~');
QString AGDecodeValue(const QString& text, QChar separator = u'~');

} // namespace zv

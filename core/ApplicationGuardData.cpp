#include "core/ApplicationGuardData.h"

#include "core/ApplicationGuard.h"
#include "database/Zeichen.h"
#include "database/ui/DataSetModel.h"
#include "platform/PasswordHash.h"
#include "platform/Prompt.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace zv {

namespace {

const QString kNichtImEinfuegemodus = QStringLiteral("Datenquelle befindet sich nicht im Einfügemodus!");

// Piece index of a row string cut at the separator, decoded; "" beyond
// the last one.
QString piece(const QString& row, int index, QChar separator)
{
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype next = row.indexOf(separator, start);
        if (next < 0)
            return {};
        start = next + 1;
    }
    const qsizetype end = row.indexOf(separator, start);
    return AGDecodeValue(end < 0 ? row.mid(start) : row.mid(start, end - start), separator);
}

// Characters that would break a stored row or line: the separator, "~",
// and control characters (C0, DEL, C1) such as the line break.
bool mustEncode(char16_t c, QChar separator)
{
    return c == u'~' || c == separator.unicode() || c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1; // only upper case is ever written
}

// The character that "%" and the two characters at text[pos] stand for, or
// -1 when they are no sequence that AGEncodeValue writes.
int encodedAt(const QString& text, qsizetype pos, QChar separator)
{
    if (pos + 1 >= text.size())
        return -1;
    const int hi = hexDigit(text.at(pos));
    const int lo = hexDigit(text.at(pos + 1));
    if (hi < 0 || lo < 0)
        return -1;
    const int code = hi * 16 + lo;
    return code == u'%' || mustEncode(char16_t(code), separator) ? code : -1;
}

} // namespace

QString AGEncodeValue(const QString& value, QChar separator)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        // A "%" is written as a sequence only where it would otherwise be
        // read as one, so that older texts and plain values stay as they are.
        if (mustEncode(c, separator) || (c == u'%' && encodedAt(value, i + 1, separator) >= 0))
            out += u'%' + QString::number(c, 16).toUpper().rightJustified(2, u'0');
        else
            out += QChar(c);
    }
    return out;
}

QString AGDecodeValue(const QString& text, QChar separator)
{
    if (!text.contains(u'%'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'%') {
            const int code = encodedAt(text, i + 1, separator);
            if (code >= 0) {
                out += QChar(char16_t(code));
                i += 2;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

ApplicationGuardError::ApplicationGuardError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

// ---- TwwTextField -----------------------------------------------------

TwwTextField::TwwTextField(TApplicationGuardTable* table, const QString& name, int index)
    : m_table(table)
    , m_name(name)
    , m_index(index)
{
}

int TwwTextField::AsInteger() const
{
    bool ok = false;
    const int value = m_value.toInt(&ok);
    return ok ? value : 0;
}

void TwwTextField::setAsString(const QString& value)
{
    const auto state = m_table->state();
    if (state != TApplicationGuardTable::State::Insert && state != TApplicationGuardTable::State::Edit)
        throw ApplicationGuardError(kNichtImEinfuegemodus);
    if (m_index == m_table->autoIncrementIndex())
        return; // numbered by Post
    m_value = value;
    m_modified = true;
}

void TwwTextField::setAsInteger(int value)
{
    setAsString(QString::number(value));
}

void TwwTextField::setAsBoolean(bool value)
{
    setAsString(value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TwwTextField::Clear()
{
    setAsString(QString());
}

// ---- TApplicationGuardTable -------------------------------------------

TApplicationGuardTable::TApplicationGuardTable(QObject* parent)
    : QObject(parent)
{
}

TApplicationGuardTable::~TApplicationGuardTable() = default;

void TApplicationGuardTable::setActive(bool active)
{
    if (active == Active())
        return;
    if (active)
        Open();
    else
        Close();
}

void TApplicationGuardTable::setDefFieldNames(const QString& names)
{
    m_defFieldNames = names;
    m_fields.clear();
    for (const QString& name : names.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            m_fields.push_back(std::make_unique<TwwTextField>(this, trimmed, int(m_fields.size())));
    }
}

void TApplicationGuardTable::setFiltered(bool filtered)
{
    m_filtered = filtered;
    rebuildView();
}

void TApplicationGuardTable::setAutoIncrementField(const QString& field)
{
    m_autoIncrementField = field;
    recomputeCounter();
}

bool TApplicationGuardTable::DoBeforeCommand(TApplicationGuardTableCommand command)
{
    bool cont = true;
    if (OnBeforeCommand)
        OnBeforeCommand(this, command, cont);
    return cont;
}

void TApplicationGuardTable::DoAfterCommand(TApplicationGuardTableCommand command)
{
    if (OnAfterCommand)
        OnAfterCommand(this, command);
}

int TApplicationGuardTable::fieldIndex(const QString& name) const
{
    for (const auto& field : m_fields) {
        if (field->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return field->m_index;
    }
    return -1;
}

int TApplicationGuardTable::autoIncrementIndex() const
{
    return m_autoIncrementField.isEmpty() ? -1 : fieldIndex(m_autoIncrementField);
}

TwwTextField& TApplicationGuardTable::FieldByName(const QString& name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw ApplicationGuardError(QStringLiteral("Feld \"%1\" nicht vorhanden!").arg(name));
    return *m_fields.at(std::size_t(index));
}

QString TApplicationGuardTable::buildRowText() const
{
    QString row;
    for (const auto& field : m_fields) {
        row += AGEncodeValue(field->m_value, m_separator);
        row += m_separator;
    }
    return row;
}

void TApplicationGuardTable::readRow(const QString& row)
{
    const QStringList pieces = row.split(m_separator);
    for (const auto& field : m_fields)
        field->m_value = AGDecodeValue(pieces.value(field->m_index), m_separator);
}

void TApplicationGuardTable::readCurrent()
{
    if (m_current >= 0 && m_current < m_view.size())
        readRow(m_rows.at(m_view.at(m_current)));
}

void TApplicationGuardTable::clearValues()
{
    for (const auto& field : m_fields)
        field->m_value.clear();
}

void TApplicationGuardTable::clearModified()
{
    for (const auto& field : m_fields)
        field->m_modified = false;
}

bool TApplicationGuardTable::accepts(const QString& row) const
{
    if (!m_filtered)
        return true;
    for (const auto& [index, value] : m_filter) {
        if (piece(row, index, m_separator).toUpper() != value)
            return false;
    }
    return true;
}

void TApplicationGuardTable::rebuildView()
{
    m_view.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (accepts(m_rows.at(i)))
            m_view.append(i);
    }
    if (!m_filtered)
        recomputeCounter();
    m_current = m_view.isEmpty() ? -1 : 0;
    readCurrent();
}

void TApplicationGuardTable::recomputeCounter()
{
    m_counter = 0;
    const int index = autoIncrementIndex();
    if (index < 0 || !Active())
        return;
    for (const int row : std::as_const(m_view)) {
        bool ok = false;
        const int value = piece(m_rows.at(row), index, m_separator).toInt(&ok);
        if (ok && value > m_counter)
            m_counter = value;
    }
    if (!m_view.isEmpty()) {
        m_current = 0;
        readCurrent();
    }
}

void TApplicationGuardTable::Open()
{
    if (Active() || !DoBeforeCommand(TApplicationGuardTableCommand::Open))
        return;
    m_current = -1;
    m_state = State::Browse;
    recomputeCounter();
    DoAfterCommand(TApplicationGuardTableCommand::Open);
}

void TApplicationGuardTable::Close()
{
    if (!Active() || !DoBeforeCommand(TApplicationGuardTableCommand::Close))
        return;
    m_state = State::Inactive;
    m_rows.clear();
    m_view.clear();
    clearValues();
    m_current = -1;
    clearModified();
    DoAfterCommand(TApplicationGuardTableCommand::Close);
}

void TApplicationGuardTable::Append()
{
    if (m_state != State::Browse || !DoBeforeCommand(TApplicationGuardTableCommand::Append))
        return;
    clearModified();
    for (const auto& field : m_fields)
        field->m_value = field->m_default;
    m_state = State::Insert;
    DoAfterCommand(TApplicationGuardTableCommand::Append);
}

void TApplicationGuardTable::Edit()
{
    if (m_state != State::Browse || !DoBeforeCommand(TApplicationGuardTableCommand::Edit))
        return;
    clearModified();
    m_state = State::Edit;
    DoAfterCommand(TApplicationGuardTableCommand::Edit);
}

void TApplicationGuardTable::Cancel()
{
    if (m_state != State::Insert && m_state != State::Edit)
        throw ApplicationGuardError(kNichtImEinfuegemodus);
    if (!DoBeforeCommand(TApplicationGuardTableCommand::Cancel))
        return;
    readCurrent();
    m_state = State::Browse;
    DoAfterCommand(TApplicationGuardTableCommand::Cancel);
}

bool TApplicationGuardTable::Post()
{
    if (m_state != State::Insert && m_state != State::Edit)
        throw ApplicationGuardError(kNichtImEinfuegemodus);
    if (!DoBeforeCommand(TApplicationGuardTableCommand::Post))
        return false;
    if (m_state == State::Insert) {
        const int ai = autoIncrementIndex();
        if (ai >= 0) {
            TwwTextField& field = *m_fields.at(std::size_t(ai));
            if (field.m_value == field.m_default)
                field.m_value = QString::number(++m_counter);
        }
        const QString row = buildRowText();
        m_rows.append(row);
        if (accepts(row)) {
            m_view.append(int(m_rows.size()) - 1);
            m_current = int(m_view.size()) - 1;
        }
    } else if (m_current >= 0) {
        // Edit without a current row has no row to replace.
        const QString row = buildRowText();
        m_rows[m_view.at(m_current)] = row;
        if (!accepts(row)) {
            m_view.removeAt(m_current);
            m_current = std::min(m_current, int(m_view.size()) - 1);
            readCurrent();
        }
    }
    m_state = State::Browse;
    DoAfterCommand(TApplicationGuardTableCommand::Post);
    return true;
}

void TApplicationGuardTable::Delete()
{
    if (m_state != State::Browse || m_current < 0
        || !DoBeforeCommand(TApplicationGuardTableCommand::Delete))
        return;
    const int row = m_view.at(m_current);
    m_rows.removeAt(row);
    m_view.removeAt(m_current);
    for (int& r : m_view) {
        if (r > row)
            --r;
    }
    m_current = std::min(m_current, int(m_view.size()) - 1);
    readCurrent();
    m_state = State::Browse;
    DoAfterCommand(TApplicationGuardTableCommand::Delete);
}

void TApplicationGuardTable::First()
{
    if (m_view.isEmpty())
        return;
    m_current = 0;
    readCurrent();
}

void TApplicationGuardTable::GoToRecord(int index)
{
    clearValues();
    m_current = std::clamp(index, -1, int(m_view.size()) - 1);
    readCurrent();
}

int TApplicationGuardTable::RecordCount() const
{
    return Active() ? int(m_view.size()) : 0;
}

QString TApplicationGuardTable::RecordText() const
{
    if (!Active() || m_current < 0)
        return {};
    return m_rows.at(m_view.at(m_current));
}

void TApplicationGuardTable::AddRecordText(const QString& text)
{
    if (m_state != State::Browse)
        return;
    readRow(text);
    const int ai = autoIncrementIndex();
    if (ai >= 0)
        m_counter = std::max(m_counter, m_fields.at(std::size_t(ai))->AsInteger());
    const QString row = buildRowText();
    m_rows.append(row);
    if (accepts(row)) {
        m_view.append(int(m_rows.size()) - 1);
        m_current = int(m_view.size()) - 1;
    }
}

QString TApplicationGuardTable::valueText(const QVariant& value)
{
    return value.toString();
}

bool TApplicationGuardTable::Locate(const QStringList& fieldNames, const QVariantList& values, int options)
{
    if (m_state != State::Browse || m_view.isEmpty())
        return false;
    QList<int> indexes;
    for (const QString& name : fieldNames)
        indexes.append(FieldByName(name).m_index);
    QString key;
    for (const QVariant& value : values)
        key += valueText(value) + u'~';
    const Qt::CaseSensitivity cs =
        (options & LocateCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int i = 0; i < m_view.size(); ++i) {
        const QString& row = m_rows.at(m_view.at(i));
        QString rowKey;
        for (const int index : std::as_const(indexes))
            rowKey += piece(row, index, m_separator) + u'~';
        if (rowKey.compare(key, cs) == 0) {
            m_current = i;
            readCurrent();
            return true;
        }
    }
    readCurrent();
    return false;
}

void TApplicationGuardTable::SetFilter(const QStringList& fieldNames, const QVariantList& values)
{
    if (fieldNames.size() != values.size())
        throw ApplicationGuardError(
            QStringLiteral("Parameteranzahl ist unterschiedlich! (%1.SetFilter").arg(objectName()));
    QList<QPair<int, QString>> pairs;
    for (qsizetype i = 0; i < fieldNames.size(); ++i)
        pairs.append({FieldByName(fieldNames.at(i)).m_index, valueText(values.at(i)).toUpper()});
    m_filter = pairs;
    if (!pairs.isEmpty())
        m_filtered = true;
    rebuildView();
}

void TApplicationGuardTable::FillStrings(const QStringList& fieldNames, AGStrings& strings,
                                         const QString& separator)
{
    strings.clear();
    QList<TwwTextField*> fields;
    for (const QString& name : fieldNames)
        fields.append(&FieldByName(name));
    for (int i = 0; i < m_view.size(); ++i) {
        GoToRecord(i);
        QStringList parts;
        for (const TwwTextField* field : std::as_const(fields))
            parts.append(field->AsString());
        strings.append({parts.join(separator), i});
    }
}

// ---- TDataApplicationGuard --------------------------------------------

TDataApplicationGuard::TDataApplicationGuard(QObject* parent)
    : Datenmodul(this, DataApplicationGuard, QStringLiteral("DataApplicationGuard"), parent)
{
    TimerModalForm = new QTimer(this);
    TimerModalForm->setObjectName(QStringLiteral("TimerModalForm"));
    TimerModalForm->setInterval(500);

    TTabUser = createTable(QStringLiteral("TTabUser"),
                           QStringLiteral("Nummer;Name;Passwort;GruppenNr;ProgrammAendern;UserAendern;"
                                          "Arbeitsverzeichnis;AnmeldeName"),
                           {QStringLiteral("Nummer"), QStringLiteral("GruppenNr"),
                            QStringLiteral("ProgrammAendern"), QStringLiteral("UserAendern")});
    TTabFormulare = createTable(QStringLiteral("TTabFormulare"),
                                QStringLiteral("Nummer;FormularName;KlassenName"), {QStringLiteral("Nummer")});
    TTabGruppen = createTable(QStringLiteral("TTabGruppen"), QStringLiteral("Nummer;GruppenName;Default"),
                              {QStringLiteral("Nummer"), QStringLiteral("Default")});
    TTabRechte = createTable(QStringLiteral("TTabRechte"),
                             QStringLiteral("Nummer;GruppenNr;FormularNR;Komponente;Recht"),
                             {QStringLiteral("Nummer"), QStringLiteral("GruppenNr"),
                              QStringLiteral("FormularNR"), QStringLiteral("Recht")});
    TTabChildRechte = createTable(QStringLiteral("TTabChildRechte"),
                                  QStringLiteral("Nummer;GruppenNr;FormularNR;ChildName;Recht;ParentKomponent"),
                                  {QStringLiteral("Nummer"), QStringLiteral("GruppenNr"),
                                   QStringLiteral("FormularNR"), QStringLiteral("Recht")});
}

TDataApplicationGuard::~TDataApplicationGuard()
{
    m_owner = nullptr;
}

TApplicationGuardTable* TDataApplicationGuard::createTable(const QString& name, const QString& fields,
                                                           const QStringList& defaultZero)
{
    auto* table = new TApplicationGuardTable(this);
    table->setObjectName(name);
    table->setFieldSeperator(u'~');
    table->setDefFieldNames(fields);
    for (const QString& field : defaultZero)
        table->FieldByName(field).setDefaultValue(QStringLiteral("0"));
    table->setAutoIncrementField(QStringLiteral("Nummer"));
    table->OnBeforeCommand = [this](TApplicationGuardTable* sender, TApplicationGuardTableCommand command,
                                    bool& AContinue) { markModified(sender, command, AContinue); };
    table->Open();
    return table;
}

void TDataApplicationGuard::markModified(TApplicationGuardTable*, TApplicationGuardTableCommand command,
                                         bool&)
{
    if (m_owner
        && (command == TApplicationGuardTableCommand::Post || command == TApplicationGuardTableCommand::Delete))
        m_owner->CustomData().Modified = 1;
}

int TDataApplicationGuard::FormNumberByClassName(const QString& className)
{
    if (TTabFormulare->Locate({QStringLiteral("KlassenName")}, {className}, 0))
        return TTabFormulare->FieldByName(QStringLiteral("Nummer")).AsInteger();
    return -1;
}

int TDataApplicationGuard::GetComponentRights(int formNr, int groupNr, AGStrings& list)
{
    list.clear();
    TTabRechte->SetFilter({QStringLiteral("FormularNr"), QStringLiteral("GruppenNr")}, {formNr, groupNr});
    for (int i = 0; i < TTabRechte->RecordCount(); ++i) {
        TTabRechte->GoToRecord(i);
        list.append({TTabRechte->FieldByName(QStringLiteral("Komponente")).AsString(),
                     TTabRechte->FieldByName(QStringLiteral("Recht")).AsInteger()});
    }
    TTabRechte->SetFilter({}, {});
    return int(list.size());
}

void TDataApplicationGuard::CloseTables()
{
    for (TApplicationGuardTable* table : {TTabUser, TTabFormulare, TTabRechte, TTabGruppen, TTabChildRechte})
        table->Close();
}

// ---- TApplicationGuardCustomData --------------------------------------

TApplicationGuardCustomData::TApplicationGuardCustomData(TApplicationGuard* owner)
    : m_owner(owner)
{
}

bool TApplicationGuardCustomData::LoadFromText(const QString& text)
{
    // Lines end with CR LF; a lone LF also ends one, and a line break at
    // the very end starts no further line.
    QStringList lines;
    if (!text.isEmpty()) {
        lines = text.split(u'\n');
        if (lines.last().isEmpty())
            lines.removeLast();
        for (QString& line : lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
        }
    }
    return LoadFromStrings(lines);
}

bool TApplicationGuardCustomData::ReloadFromText(const QString& text)
{
    TDataApplicationGuard* data = m_owner->Data();
    for (TApplicationGuardTable* table :
         {data->TTabUser, data->TTabFormulare, data->TTabGruppen, data->TTabRechte, data->TTabChildRechte}) {
        table->Close();
        table->Open();
    }
    m_damaged.clear();
    return LoadFromText(text);
}

bool TApplicationGuardCustomData::LoadFromStrings(const QStringList& lines)
{
    // A line that cannot be read is set aside and the loading goes on, so
    // that one damaged row costs no other row; the set-aside lines are
    // written back unchanged unless DiscardDamagedLines is called.
    TDataApplicationGuard* data = m_owner->Data();
    bool ok = true;
    int number = 0;
    for (QString line : lines) {
        ++number;
        try {
            m_owner->DoDecrypteData(line);
            const qsizetype pos = line.indexOf(u'~');
            const QString tag = pos < 0 ? line : line.left(pos);
            TApplicationGuardTable* table = nullptr;
            switch (tag.isEmpty() ? 0 : tag.at(0).unicode()) {
            case u'C':
                table = data->TTabChildRechte;
                break;
            case u'F':
                table = data->TTabFormulare;
                break;
            case u'G':
                table = data->TTabGruppen;
                break;
            case u'R':
                table = data->TTabRechte;
                break;
            case u'U':
                table = data->TTabUser;
                break;
            default:
                break;
            }
            if (table && table->state() == TApplicationGuardTable::State::Browse) {
                table->AddRecordText(pos < 0 ? QString() : line.mid(pos + 1));
                continue;
            }
        } catch (const std::exception&) {
        }
        m_damaged.append({number, line});
        ok = false;
    }
    return ok;
}

QString TApplicationGuardCustomData::DamageReport(int maxLines) const
{
    // Only the beginning of each line up to its first "~": a line may be
    // the rest of a user row, and its further values are none of the
    // report's business.
    QStringList report;
    for (const AGDamagedLine& damaged : m_damaged) {
        if (report.size() == maxLines) {
            report.append(QStringLiteral("..."));
            break;
        }
        QString start = damaged.text.section(u'~', 0, 0);
        if (db::zeichenAnzahl(start) > 30)
            start = db::zeichenKuerzen(start, 30) + QStringLiteral("...");
        for (QChar& c : start) {
            if (c.category() == QChar::Other_Control)
                c = u' ';
        }
        report.append(QStringLiteral("Zeile %1: \"%2\"").arg(damaged.number).arg(start));
    }
    return report.join(QStringLiteral("\r\n"));
}

void TApplicationGuardCustomData::SaveToStrings(QStringList& lines)
{
    TDataApplicationGuard* data = m_owner->Data();
    lines.clear();
    SaveTable(lines, QStringLiteral("U"), data->TTabUser);
    SaveTable(lines, QStringLiteral("F"), data->TTabFormulare);
    SaveTable(lines, QStringLiteral("G"), data->TTabGruppen);
    SaveTable(lines, QStringLiteral("C"), data->TTabChildRechte);
    SaveTable(lines, QStringLiteral("R"), data->TTabRechte);
    for (const AGDamagedLine& damaged : std::as_const(m_damaged)) {
        if (damaged.text.isEmpty())
            continue; // an empty line held nothing
        QString line = damaged.text;
        m_owner->DoEncrypteData(line);
        lines.append(line);
    }
}

void TApplicationGuardCustomData::DiscardDamagedLines()
{
    if (m_damaged.isEmpty())
        return;
    m_damaged.clear();
    Modified = 1;
}

void TApplicationGuardCustomData::SaveTable(QStringList& lines, const QString& tag, TApplicationGuardTable* table)
{
    table->setFiltered(false);
    table->SetFilter({}, {});
    for (int i = 0; i < table->RecordCount(); ++i) {
        table->GoToRecord(i);
        QString line = tag + u'~' + table->RecordText();
        m_owner->DoEncrypteData(line);
        lines.append(line);
    }
}

QString TApplicationGuardCustomData::SaveToText()
{
    QStringList lines;
    SaveToStrings(lines);
    QString text;
    for (const QString& line : std::as_const(lines))
        text += line + QStringLiteral("\r\n");
    return text;
}

// ---- TApplicationGuardUser --------------------------------------------

TApplicationGuardUser::TApplicationGuardUser(TApplicationGuard* owner)
    : m_owner(owner)
{
}

void TApplicationGuardUser::Clear()
{
    IsAdmin = false;
    Arbeitsverzeichnis.clear();
    Name.clear();
    Passwort.clear();
    AnmeldeName.clear();
    GruppenNr = -1;
    Nummer = -1;
    UserAendern = false;
    ProgrammAendern = false;
    LoggedIn = false;
}

bool TApplicationGuardUser::SetPassword(const QString& NewPassword)
{
    if (NewPassword.isEmpty())
        return false;
    const bool caseSensitive = m_owner->PasswordCaseSensitive();
    if (PasswordHash::isHash(Passwort) && AGPasswordMatches(NewPassword, Passwort, caseSensitive))
        return true; // unchanged
    const QString stored = AGStoredPassword(NewPassword, caseSensitive);
    Passwort = stored;
    TApplicationGuardTable* users = m_owner->Data()->TTabUser;
    users->setFiltered(false);
    if (!users->Locate({QStringLiteral("Nummer")}, {Nummer}, 0))
        return false;
    users->Edit();
    if (users->state() != TApplicationGuardTable::State::Edit)
        return false;
    users->FieldByName(QStringLiteral("Passwort")).setAsString(stored);
    return users->Post();
}

// ---- TApplicationGuardUsers -------------------------------------------

TApplicationGuardUsers::TApplicationGuardUsers(TApplicationGuard* owner)
    : m_owner(owner)
{
}

void TApplicationGuardUsers::GetLoginNames(AGStrings& strings)
{
    TApplicationGuardTable* users = m_owner->Data()->TTabUser;
    users->setFiltered(false);
    users->FillStrings({QStringLiteral("AnmeldeName")}, strings, QString());
}

QStringList TApplicationGuardUsers::GetLoginNames()
{
    AGStrings strings;
    GetLoginNames(strings);
    QStringList names;
    for (const AGStringEntry& entry : std::as_const(strings))
        names.append(entry.text);
    return names;
}

QString TApplicationGuardUsers::LoginNameInUse(const QString& name, int exceptNummer)
{
    AGStrings strings;
    TApplicationGuardTable* users = m_owner->Data()->TTabUser;
    users->setFiltered(false);
    // The values of a row never hold the separator "~".
    users->FillStrings({QStringLiteral("Nummer"), QStringLiteral("AnmeldeName")}, strings, QStringLiteral("~"));
    const QString gesucht = name.trimmed();
    for (const AGStringEntry& entry : std::as_const(strings)) {
        const QString login = entry.text.section(u'~', 1);
        if (entry.text.section(u'~', 0, 0).toInt() != exceptNummer && login.trimmed().compare(gesucht, Qt::CaseInsensitive) == 0)
            return login;
    }
    return {};
}

// ---- stored passwords -------------------------------------------------

QString AGFoldCase(const QString& text)
{
    QString folded = text;
    for (QChar& c : folded) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return folded;
}

QString AGStoredPassword(const QString& password, bool caseSensitive)
{
    return PasswordHash::create(caseSensitive ? password : AGFoldCase(password));
}

bool AGPasswordMatches(const QString& password, const QString& stored, bool caseSensitive)
{
    if (password.isEmpty())
        return false;
    if (!PasswordHash::isHash(stored))
        return AGNamesEqual(password, stored, caseSensitive); // clear text of older data
    // The password as typed matches a hash taken with regard to case (as
    // the setup tool takes the administrator's); the folded form matches
    // one taken without.
    if (PasswordHash::verify(password, stored))
        return true;
    const QString folded = AGFoldCase(password);
    return !caseSensitive && folded != password && PasswordHash::verify(folded, stored);
}

bool AGNamesEqual(const QString& a, const QString& b, bool caseSensitive)
{
    return caseSensitive ? a == b : AGFoldCase(a) == AGFoldCase(b);
}

// ---- grid columns -----------------------------------------------------

namespace {

// ParseGridColumn without the error box.
bool parseColumn(const QString& entry, QString& fieldName, QString& title)
{
    fieldName.clear();
    title.clear();
    if (entry.isEmpty())
        return false;
    const qsizetype tab1 = entry.indexOf(u'\t');
    fieldName = tab1 < 0 ? entry : entry.left(tab1);
    if (fieldName.trimmed().isEmpty()) {
        fieldName.clear();
        return false;
    }
    if (tab1 >= 0) {
        const qsizetype tab2 = entry.indexOf(u'\t', tab1 + 1); // the width is skipped
        if (tab2 >= 0) {
            const QString rest = entry.mid(tab2 + 1);
            const qsizetype tab3 = rest.indexOf(u'\t');
            title = tab3 < 0 ? rest : rest.left(tab3);
            title.remove(u'~');
        }
    }
    title = title.trimmed();
    if (title.isEmpty())
        title = fieldName;
    return true;
}

QHeaderView* columnHeader(const QAbstractItemView* grid)
{
    if (const auto* table = qobject_cast<const QTableView*>(grid))
        return table->horizontalHeader();
    if (const auto* tree = qobject_cast<const QTreeView*>(grid))
        return tree->header();
    return nullptr;
}

} // namespace

bool SplitColumnKey(const QString& key, QString& gridName, QString& fieldName)
{
    gridName.clear();
    fieldName.clear();
    const qsizetype pos = key.indexOf(QLatin1String("/S/"));
    if (pos < 0)
        return false;
    gridName = key.left(pos);
    fieldName = key.mid(pos + 3);
    return true;
}

bool ParseGridColumn(const QString& entry, QString& fieldName, QString& title)
{
    if (entry.isEmpty()) {
        fieldName.clear();
        title.clear();
        return false;
    }
    if (parseColumn(entry, fieldName, title))
        return true;
    error(QStringLiteral("Problem beim Entschlüsseln der Grid-Spalte \r\n%1").arg(entry));
    return false;
}

QString GridColumnFieldName(const QAbstractItemModel* model, int section)
{
    if (!model)
        return {};
    if (const auto* dataSetModel = qobject_cast<const db::DataSetModel*>(model))
        return dataSetModel->feldVon(section);
    const QString named = model->headerData(section, Qt::Horizontal, GridFieldNameRole).toString();
    if (!named.isEmpty())
        return named;
    return model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
}

QStringList GridColumnList(const QAbstractItemView* grid)
{
    QStringList entries;
    const QAbstractItemModel* model = grid ? grid->model() : nullptr;
    if (!model)
        return entries;
    const QHeaderView* header = columnHeader(grid);
    for (int column = 0; column < model->columnCount(); ++column) {
        entries.append(QStringLiteral("%1\t%2\t%3")
                           .arg(GridColumnFieldName(model, column))
                           .arg(header ? header->sectionSize(column) : 0)
                           .arg(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()));
    }
    return entries;
}

bool GetGridColumnTitle(const QAbstractItemView* grid, const QString& fieldName, QString& title)
{
    title.clear();
    for (const QString& entry : GridColumnList(grid)) {
        QString field;
        QString columnTitle;
        if (parseColumn(entry, field, columnTitle) && field.compare(fieldName, Qt::CaseInsensitive) == 0) {
            title = columnTitle;
            return true;
        }
    }
    return false;
}

int GridColumnOfField(const QAbstractItemView* grid, const QString& fieldName)
{
    const QAbstractItemModel* model = grid ? grid->model() : nullptr;
    if (!model || fieldName.isEmpty())
        return -1;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (GridColumnFieldName(model, column).compare(fieldName, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

bool CheckRightsText(const QString& text)
{
    if (text.contains(u'~')) {
        error(QStringLiteral("Der Text darf kein \"~\" enthalten!"));
        return false;
    }
    const bool steuerzeichen = std::any_of(text.begin(), text.end(), [](QChar c) {
        const auto category = c.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph;
    });
    if (steuerzeichen) {
        error(QStringLiteral("Der Text darf keine Zeilenumbrüche, Tabulatoren oder anderen Steuerzeichen enthalten!"));
        return false;
    }
    return true;
}

} // namespace zv

#include "core/GridExport.h"

#include "database/Decimal.h"
#include "database/ValueText.h"
#include "database/ui/DataSetModel.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMimeData>
#include <QSaveFile>
#include <QTableView>
#include <QTextStream>
#include <QTreeView>
#include <QXmlStreamWriter>

#include <stdexcept>

namespace zv {

namespace {

const char* const kEinstellungen = "zvExportEinstellungen";
const QString kSylkMime = QStringLiteral("application/x-openoffice-sylk;windows_formatname=\"Sylk\"");

// Number formats a SYLK file declares, by their place in its "P" records.
enum SylkFormat { SylkStandard = 0, SylkDatum = 1, SylkDatumZeit = 2 };

struct Zelle
{
    QString text;
    QString zahl;        // the value as a C-locale number; empty when it is no number
    bool rechts = false; // shown right-aligned
    SylkFormat format = SylkStandard; // a date: zahl is its day number
};

// A date as the spreadsheet's day number (days since 30.12.1899, the time
// as the fraction of the day).
QString tagesZahl(const QDate& datum, const QTime& zeit = {})
{
    const qint64 tage = QDate(1899, 12, 30).daysTo(datum);
    if (!zeit.isValid() || zeit == QTime(0, 0))
        return QString::number(tage);
    return QString::number(static_cast<double>(tage) + zeit.msecsSinceStartOfDay() / 86400000.0, 'g', 17);
}

QString zahlText(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<db::Decimal>())
        return v.value<db::Decimal>().toString(QLatin1Char('.'));
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// The grid as it is shown: visible columns in visual order, visible rows,
// or the selected ones.
class Quelle
{
public:
    Quelle(const QAbstractItemView& grid, bool nurAuswahl)
        : m_model(grid.model())
        , m_wurzel(grid.rootIndex())
    {
        if (!m_model)
            return;
        // A list still being read is read to its end first.
        db::alleZeilenLesen(grid.model(), m_wurzel);
        const int spaltenAnzahl = m_model->columnCount(m_wurzel);
        const QHeaderView* kopf = nullptr;
        if (auto* tabelle = qobject_cast<const QTableView*>(&grid))
            kopf = tabelle->horizontalHeader();
        else if (auto* baum = qobject_cast<const QTreeView*>(&grid))
            kopf = baum->header();
        for (int v = 0; v < spaltenAnzahl; ++v) {
            const int logisch = kopf ? kopf->logicalIndex(v) : v;
            if (logisch < 0 || (kopf && kopf->isSectionHidden(logisch)))
                continue;
            m_spalten.append(logisch);
        }

        const int zeilenAnzahl = m_model->rowCount(m_wurzel);
        QVector<bool> gewaehlt;
        if (nurAuswahl) {
            gewaehlt.fill(false, zeilenAnzahl);
            if (const QItemSelectionModel* auswahl = grid.selectionModel()) {
                for (const QItemSelectionRange& bereich : auswahl->selection()) {
                    if (bereich.parent() != m_wurzel)
                        continue;
                    for (int z = bereich.top(); z <= bereich.bottom() && z < zeilenAnzahl; ++z)
                        gewaehlt[z] = true;
                }
            }
        }
        auto* tabelle = qobject_cast<const QTableView*>(&grid);
        m_zeilen.reserve(zeilenAnzahl);
        for (int z = 0; z < zeilenAnzahl; ++z) {
            if (nurAuswahl && !gewaehlt[z])
                continue;
            if (tabelle && tabelle->isRowHidden(z))
                continue;
            m_zeilen.append(z);
        }
    }

    int spalten() const { return static_cast<int>(m_spalten.size()); }
    const QVector<int>& zeilen() const { return m_zeilen; }

    QString titel(int spalte) const
    {
        return m_model->headerData(m_spalten[spalte], Qt::Horizontal, Qt::DisplayRole).toString();
    }

    // The text the grid shows; check boxes as "J" and "N".
    QString text(int zeile, int spalte) const
    {
        const QModelIndex i = index(zeile, spalte);
        return anzeige(i, i.data(Qt::DisplayRole));
    }

    // The text, whether it is shown right-aligned (numbers), and with
    // mitZahl the value of a number in C notation. A number is a numeric
    // value, or a right-aligned text that reads as a German number (the
    // grid model shows exact decimals as text).
    Zelle zelle(int zeile, int spalte, bool mitZahl) const
    {
        const QModelIndex i = index(zeile, spalte);
        const QVariant v = i.data(Qt::DisplayRole);
        Zelle z{anzeige(i, v), {}, false};
        if (z.text.isEmpty())
            return z;
        // Dates by the value behind the shown text.
        const QVariant wert = i.data(Qt::EditRole);
        if (wert.metaType().id() == QMetaType::QDate && wert.toDate().isValid()) {
            z.format = SylkDatum;
            if (mitZahl)
                z.zahl = tagesZahl(wert.toDate());
            return z;
        }
        if (wert.metaType().id() == QMetaType::QDateTime && wert.toDateTime().isValid()) {
            const QDateTime dt = wert.toDateTime();
            z.format = dt.time() == QTime(0, 0) ? SylkDatum : SylkDatumZeit;
            if (mitZahl)
                z.zahl = tagesZahl(dt.date(), dt.time());
            return z;
        }
        if (db::isNumber(v)) {
            z.rechts = true;
            if (mitZahl)
                z.zahl = zahlText(v);
        } else if (i.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight) {
            z.rechts = true;
            if (mitZahl) {
                bool ok = false;
                const double d = m_deutsch.toDouble(z.text, &ok);
                if (ok)
                    z.zahl = QString::number(d, 'g', 15);
            }
        }
        return z;
    }

private:
    const QAbstractItemModel* m_model;
    QModelIndex m_wurzel;
    QVector<int> m_spalten;
    QVector<int> m_zeilen;
    QLocale m_deutsch{QLocale::German, QLocale::Germany};

    QModelIndex index(int zeile, int spalte) const { return m_model->index(zeile, m_spalten[spalte], m_wurzel); }

    static QString anzeige(const QModelIndex& i, const QVariant& v)
    {
        if (v.metaType().id() == QMetaType::QString)
            return v.toString();
        if (!v.isValid()) {
            const QVariant haken = i.data(Qt::CheckStateRole);
            if (haken.isValid())
                return haken.toInt() == Qt::Checked ? QStringLiteral("J") : QStringLiteral("N");
        }
        return db::displayText(v);
    }
};

// Line breaks and tabs become blanks where a value must stay on one line.
QString einzeilig(QString s)
{
    if (!s.contains(QLatin1Char('\r')) && !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\t')))
        return s;
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : s) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return s;
}

// Characters that XML 1.0 does not allow are left out.
QString xmlTauglich(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x20 || u == 0x09 || u == 0x0A || u == 0x0D)
            if (u != 0xFFFE && u != 0xFFFF)
                r.append(c);
    }
    return r;
}

void pruefe(QTextStream& out)
{
    out.flush();
    if (out.status() != QTextStream::Ok)
        throw std::runtime_error("Die Exportdaten konnten nicht geschrieben werden.");
}

// SYLK: one C record per filled cell; numbers as numbers; in texts ";" is
// doubled, a line break is ESC " :" and other control characters blanks.
void schreibeSylk(const Quelle& q, const TExportEinstellungen& e, QTextStream& out)
{
    out << "ID;PCALCOOO32;N;E\r\n";
    // The number formats, in the order of SylkFormat.
    out << "P;PGeneral\r\nP;Pdd.mm.yyyy\r\nP;Pdd.mm.yyyy hh:mm:ss\r\n";
    auto text = [](QString s) {
        s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QString r;
        r.reserve(s.size() + 8);
        for (QChar c : s) {
            if (c == QLatin1Char(';'))
                r += QLatin1String(";;");
            else if (c == QLatin1Char('\n'))
                r += QLatin1String("\x1b :");
            else if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
                r += QLatin1Char(' ');
            else
                r += c;
        }
        return r;
    };
    int y = 1;
    if (e.Ueberschriften) {
        for (int s = 0; s < q.spalten(); ++s) {
            const QString t = q.titel(s);
            if (!t.isEmpty())
                out << "C;Y" << y << ";X" << (s + 1) << ";K\"" << text(t) << "\"\r\n";
        }
        ++y;
    }
    for (int zeile : q.zeilen()) {
        for (int s = 0; s < q.spalten(); ++s) {
            const Zelle z = q.zelle(zeile, s, true);
            if (z.text.isEmpty())
                continue;
            if (z.format != SylkStandard && !z.zahl.isEmpty())
                out << "F;P" << int(z.format) << ";FG0G;Y" << y << ";X" << (s + 1) << "\r\n";
            out << "C;Y" << y << ";X" << (s + 1) << ";K";
            if (!z.zahl.isEmpty())
                out << z.zahl << "\r\n";
            else
                out << '"' << text(z.text) << "\"\r\n";
        }
        ++y;
    }
    out << "E\r\n";
}

// Separated text: CSV quotes a value that holds the separator, a quote or a
// line break (or every value when the grid asks for it), doubling quotes;
// tab text has no quoting, so tabs and line breaks become blanks.
// A text that a spreadsheet would run as a formula gets a leading
// apostrophe; numbers stay as they are.
QString alsText(const Zelle& z)
{
    if (!z.zahl.isEmpty() || z.text.isEmpty())
        return z.text;
    switch (z.text.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
        return QLatin1Char('\'') + z.text;
    default:
        return z.text;
    }
}

void schreibeGetrennt(const Quelle& q, const TExportEinstellungen& e, const QString& trenner, QTextStream& out)
{
    const bool tab = trenner == QLatin1String("\t");
    auto feld = [&](const QString& wert) {
        if (tab)
            return einzeilig(wert);
        const bool noetig = e.Anfuehrungszeichen || wert.contains(trenner) || wert.contains(QLatin1Char('"'))
            || wert.contains(QLatin1Char('\n')) || wert.contains(QLatin1Char('\r'));
        if (!noetig)
            return wert;
        QString r = wert;
        r.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + r + QLatin1Char('"');
    };
    auto zeileSchreiben = [&](auto wert) {
        for (int s = 0; s < q.spalten(); ++s) {
            if (s > 0)
                out << trenner;
            out << feld(wert(s));
        }
        out << "\r\n";
    };
    if (e.Ueberschriften)
        zeileSchreiben([&](int s) { return q.titel(s); });
    for (int zeile : q.zeilen())
        zeileSchreiben([&](int s) { return alsText(q.zelle(zeile, s, true)); });
}

// Formatted text: fixed-width columns as wide as their widest value,
// numbers right-aligned, one blank between columns.
void schreibeFormatiert(const Quelle& q, const TExportEinstellungen& e, QTextStream& out)
{
    QVector<qsizetype> breite(q.spalten(), 0);
    if (e.Ueberschriften)
        for (int s = 0; s < q.spalten(); ++s)
            breite[s] = einzeilig(q.titel(s)).size();
    for (int zeile : q.zeilen())
        for (int s = 0; s < q.spalten(); ++s)
            breite[s] = std::max(breite[s], einzeilig(q.text(zeile, s)).size());

    auto zeileSchreiben = [&](auto zelle) {
        QString zeile;
        for (int s = 0; s < q.spalten(); ++s) {
            const Zelle z = zelle(s);
            const QString t = einzeilig(z.text);
            if (s > 0)
                zeile += QLatin1Char(' ');
            zeile += z.rechts ? t.rightJustified(breite[s]) : t.leftJustified(breite[s]);
        }
        while (zeile.endsWith(QLatin1Char(' ')))
            zeile.chop(1);
        out << zeile << '\n';
    };
    if (e.Ueberschriften)
        zeileSchreiben([&](int s) { return Zelle{q.titel(s), {}, false}; });
    for (int zeile : q.zeilen())
        zeileSchreiben([&](int s) { return q.zelle(zeile, s, false); });
}

void schreibeHtml(const Quelle& q, const TExportEinstellungen& e, QTextStream& out)
{
    const QString titel = e.Titel.isEmpty() ? QStringLiteral("Export") : e.Titel;
    out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << titel.toHtmlEscaped()
        << "</title>\n</head>\n<body>\n";
    if (!e.Titel.isEmpty())
        out << "<h1>" << e.Titel.toHtmlEscaped() << "</h1>\n";
    out << "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n";
    // One pass: entities, and line breaks as <br>.
    QString puffer;
    auto html = [&puffer](const QString& s) -> const QString& {
        puffer.clear();
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            switch (c.unicode()) {
            case '<': puffer += QLatin1String("&lt;"); break;
            case '>': puffer += QLatin1String("&gt;"); break;
            case '&': puffer += QLatin1String("&amp;"); break;
            case '"': puffer += QLatin1String("&quot;"); break;
            case '\r':
                if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\n'))
                    ++i;
                puffer += QLatin1String("<br>");
                break;
            case '\n': puffer += QLatin1String("<br>"); break;
            default: puffer += c;
            }
        }
        return puffer;
    };
    if (e.Ueberschriften) {
        out << "<tr>";
        for (int s = 0; s < q.spalten(); ++s)
            out << "<th>" << html(q.titel(s)) << "</th>";
        out << "</tr>\n";
    }
    qsizetype nr = 0;
    for (int zeile : q.zeilen()) {
        out << (e.WechselndeFarben && nr++ % 2 ? "<tr bgcolor=\"#E8E8E8\">" : "<tr>");
        for (int s = 0; s < q.spalten(); ++s) {
            const Zelle z = q.zelle(zeile, s, false);
            out << (z.rechts ? "<td align=\"right\">" : "<td>") << html(z.text) << "</td>";
        }
        out << "</tr>\n";
    }
    out << "</table>\n</body>\n</html>\n";
}

void schreibeXml(const Quelle& q, const TExportEinstellungen& e, QIODevice& ziel)
{
    QXmlStreamWriter xml(&ziel);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Export"));
    if (!e.Titel.isEmpty())
        xml.writeAttribute(QStringLiteral("Titel"), xmlTauglich(e.Titel));
    QStringList namen;
    for (int s = 0; s < q.spalten(); ++s)
        namen.append(xmlTauglich(q.titel(s)));
    for (int zeile : q.zeilen()) {
        xml.writeStartElement(QStringLiteral("Datensatz"));
        for (int s = 0; s < q.spalten(); ++s) {
            const QString wert = xmlTauglich(q.text(zeile, s));
            if (wert.isEmpty()) {
                xml.writeEmptyElement(QStringLiteral("Feld"));
                xml.writeAttribute(QStringLiteral("Name"), namen[s]);
            } else {
                xml.writeStartElement(QStringLiteral("Feld"));
                xml.writeAttribute(QStringLiteral("Name"), namen[s]);
                xml.writeCharacters(wert);
                xml.writeEndElement();
            }
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError())
        throw std::runtime_error("Die Exportdaten konnten nicht geschrieben werden.");
}

QString ohneBom(const QByteArray& daten)
{
    return QString::fromUtf8(daten.startsWith("\xEF\xBB\xBF") ? daten.mid(3) : daten);
}

} // namespace

void setzeExportEinstellungen(QAbstractItemView* grid, const TExportEinstellungen& einstellungen)
{
    grid->setProperty(kEinstellungen, QVariant::fromValue(einstellungen));
}

TExportEinstellungen exportEinstellungen(const QAbstractItemView* grid)
{
    const QVariant v = grid ? grid->property(kEinstellungen) : QVariant();
    return v.canConvert<TExportEinstellungen>() ? v.value<TExportEinstellungen>() : TExportEinstellungen{};
}

bool mehrfachAuswahlMoeglich(const QAbstractItemView& grid)
{
    switch (grid.selectionMode()) {
    case QAbstractItemView::MultiSelection:
    case QAbstractItemView::ExtendedSelection:
    case QAbstractItemView::ContiguousSelection:
        return true;
    default:
        return false;
    }
}

void _Grid_Exportieren(const QAbstractItemView& grid, const TExportAuftrag& auftrag, QIODevice& ziel)
{
    const Quelle q(grid, auftrag.NurAuswahl);
    const TExportEinstellungen e = exportEinstellungen(&grid);
    if (auftrag.Typ == TExportTyp::Xml) {
        schreibeXml(q, e, ziel);
        return;
    }
    QTextStream out(&ziel);
    out.setEncoding(QStringConverter::Utf8);
    switch (auftrag.Typ) {
    case TExportTyp::Sylk:
        schreibeSylk(q, e, out);
        break;
    case TExportTyp::Html:
        schreibeHtml(q, e, out);
        break;
    case TExportTyp::Text:
        if (auftrag.Trennzeichen.isEmpty()) {
            schreibeFormatiert(q, e, out);
        } else {
            out.setGenerateByteOrderMark(true);
            schreibeGetrennt(q, e, auftrag.Trennzeichen, out);
        }
        break;
    case TExportTyp::Xml:
        break;
    }
    pruefe(out);
}

void _Grid_In_Datei(const QAbstractItemView& grid, const TExportAuftrag& auftrag, const QString& datei)
{
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Die Datei %1 konnte nicht angelegt werden: %2")
                                     .arg(datei, f.errorString())
                                     .toStdString());
    try {
        _Grid_Exportieren(grid, auftrag, f);
    } catch (...) {
        f.cancelWriting();
        throw;
    }
    if (!f.commit())
        throw std::runtime_error(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2")
                                     .arg(datei, f.errorString())
                                     .toStdString());
}

QByteArray _Grid_Als_Daten(const QAbstractItemView& grid, const TExportAuftrag& auftrag)
{
    QByteArray daten;
    QBuffer puffer(&daten);
    puffer.open(QIODevice::WriteOnly);
    _Grid_Exportieren(grid, auftrag, puffer);
    return daten;
}

QMimeData* _Grid_Als_MimeData(const QAbstractItemView& grid, const TExportAuftrag& auftrag)
{
    auto* mime = new QMimeData;
    const QByteArray daten = _Grid_Als_Daten(grid, auftrag);
    auto tabText = [&] {
        return ohneBom(_Grid_Als_Daten(grid, TExportAuftrag{TExportTyp::Text, QStringLiteral("\t"), auftrag.NurAuswahl}));
    };
    switch (auftrag.Typ) {
    case TExportTyp::Sylk:
        mime->setData(kSylkMime, daten);
        mime->setText(tabText());
        break;
    case TExportTyp::Html:
        mime->setHtml(QString::fromUtf8(daten));
        mime->setText(tabText());
        break;
    case TExportTyp::Xml:
        mime->setData(QStringLiteral("application/xml"), daten);
        mime->setText(QString::fromUtf8(daten));
        break;
    case TExportTyp::Text:
        mime->setText(ohneBom(daten));
        break;
    }
    return mime;
}

void _Grid_In_Zwischenablage(const QAbstractItemView& grid, const TExportAuftrag& auftrag)
{
    QGuiApplication::clipboard()->setMimeData(_Grid_Als_MimeData(grid, auftrag));
}

} // namespace zv

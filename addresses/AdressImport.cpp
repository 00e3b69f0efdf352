#include "addresses/AdressImport.h"

#include "core/dataGlobal.h"
#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "database/Zeichen.h"
#include "platform/Arbeitsmappe.h"
#include "platform/IniDatei.h"

#include <QDate>
#include <QRegularExpression>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace zv {

namespace {

const QString kNichts = QStringLiteral(" Es wurde nichts importiert.");

constexpr int kPlz = 4;
constexpr int kSuchname = 0;
constexpr int kLand = 8;
constexpr int kBemerkung = 13;

QStringList namen(const QString& teil)
{
    QStringList n;
    for (const QString& s : teil.split(u'+')) {
        const QString t = s.trimmed();
        if (!t.isEmpty())
            n << t;
    }
    return n;
}

// The engine's message without its status lines (exception number and name,
// the trigger's position), so that a rule's own text reads as a sentence.
QString datenbankText(const QString& meldung)
{
    static const QRegularExpression ohneWert(QStringLiteral("^(exception \\d+|[A-Z0-9_$]+|At (trigger|procedure|block) .*)$"));
    QStringList teile;
    for (QString zeile : meldung.split(u'\n')) {
        zeile = zeile.trimmed();
        if (zeile.startsWith(u'-'))
            zeile.remove(0, 1);
        if (!zeile.isEmpty() && !ohneWert.match(zeile).hasMatch())
            teile << zeile;
    }
    return teile.isEmpty() ? meldung.trimmed() : teile.join(QStringLiteral(": "));
}

bool leer(const ImportSatz& satz)
{
    for (const auto& feld : satz)
        if (!feld.second.trimmed().isEmpty())
            return false;
    return true;
}

class TextQuelle final : public ImportQuelle
{
public:
    explicit TextQuelle(const ImportAuftrag& a)
        : m_leser(a.datei, a.umlaute)
        , m_ueberspringen(std::max(a.startzeile, 1) - 1 + (a.ueberschrift ? 1 : 0))
    {
        if (ImportTextLeser::istArbeitsmappe(a.datei))
            throw ImportFehler(QStringLiteral("Die Datei %1 ist eine Exceldatei, keine Textdatei.").arg(a.datei));
    }

    bool naechster(ImportSatz& satz, int& zeile) override
    {
        QStringList felder;
        for (;;) {
            if (!m_leser.zeile(felder))
                return false;
            if (m_leser.trenner().isNull())
                throw ImportFehler(
                    QStringLiteral("Die Quelldatei liegt nicht im CSV-Format (Trennung durch Komma/Strichpunkt) vor!"));
            if (m_ueberspringen > 0) {
                --m_ueberspringen;
                continue;
            }
            break;
        }
        satz.clear();
        for (qsizetype k = 0; k < felder.size(); ++k)
            satz.append({QStringLiteral("Feld%1").arg(k + 1), felder[k]});
        zeile = m_leser.zeilenNummer();
        return true;
    }

    int promille() const override
    {
        return m_leser.groesse() > 0 ? int(m_leser.gelesen() * 1000 / m_leser.groesse()) : 1000;
    }

private:
    ImportTextLeser m_leser;
    int m_ueberspringen;
};

// Rows of one sheet in ascending order, columns A to Z, up to the first row
// without a filled cell there.
class ExcelQuelle final : public ImportQuelle
{
public:
    explicit ExcelQuelle(const ImportAuftrag& a)
        : m_zeile(std::max(a.startzeile, 1) + (a.ueberschrift ? 1 : 0))
    {
        try {
            m_mappe = Arbeitsmappe::oeffnen(a.datei);
        } catch (const std::exception& e) {
            throw ImportFehler(QStringLiteral("Die Quelldatei könnte nicht geöffnet werden: %1.")
                                   .arg(QString::fromStdString(e.what())));
        }
        m_blatt = a.blatt.trimmed().isEmpty() ? 0 : m_mappe->blattIndex(a.blatt);
        if (m_blatt < 0 || m_blatt >= m_mappe->blattNamen().size())
            throw ImportFehler(QStringLiteral("Das Arbeitsblatt „%1“ fehlt in der Datei.").arg(a.blatt));
    }

    bool naechster(ImportSatz& satz, int& zeile) override
    {
        if (m_fertig)
            return false;
        satz.clear();
        const Tabellenzeile* z = nullptr;
        try {
            z = m_mappe->zeile(m_blatt, m_zeile);
        } catch (const std::exception& e) {
            throw ImportFehler(
                QStringLiteral("Zeile %1: die Datei ist beschädigt: %2.").arg(m_zeile).arg(QString::fromStdString(e.what())));
        }
        // A cell the import would take but cannot read stops it, rather than
        // an address going in without that value.
        QString grund;
        if (const int spalte = z ? z->ersteUnlesbare(1, 26, &grund) : 0)
            throw ImportFehler(unlesbareZelleText(m_mappe->blattNamen().value(m_blatt), m_zeile, spalte, grund));
        if (z)
            for (int spalte = 1; spalte <= 26; ++spalte) {
                const QString text = importZellText(z->wert(spalte));
                if (!text.trimmed().isEmpty())
                    satz.append({QString(QChar(u'A' + spalte - 1)), text});
            }
        if (satz.isEmpty()) {
            m_fertig = true;
            return false;
        }
        zeile = m_zeile++;
        return true;
    }

    int promille() const override { return -1; }

private:
    std::unique_ptr<Arbeitsmappe> m_mappe;
    int m_blatt = 0;
    int m_zeile;
    bool m_fertig = false;
};

} // namespace

const std::array<ImportZiel, 14>& importZiele()
{
    static const std::array<ImportZiel, 14> ziele{{
        {"Suchname", "SUCHNAME", 20},
        {"Name", "NAME", 40},
        {"Bezeichnung", "BEZEICH", 35},
        {"Abteilung", "ABTEILUNG", 35},
        {"Plz", "PLZ", 10},
        {"Ort", "ORT", 45},
        {"Telefon", "TELEFON", 25},
        {"Fax", "FAX", 25},
        {"Land", "LAND", 3},
        {"eMail", "EMAIL", 60},
        {"Homepage", "HOMEPAGE", 60},
        {"Strasse", "STRASSE", 80},
        {"Kundennr.", "KUNDENNR", 15},
        {"Bemerkung", "BEMERKUNG", 0},
    }};
    return ziele;
}

namespace {

int zielIndex(const QString& label)
{
    const QString l = label.trimmed();
    for (std::size_t i = 0; i < importZiele().size(); ++i)
        if (l.compare(QLatin1String(importZiele()[i].label), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Remarks up to this many characters are passed as text (VARCHAR(8191) is
// the most a message field holds in UTF-8); longer ones as a blob.
constexpr int kBemerkungText = 8191;

// One address per call: the ADRESS row and, with a firm chosen, its ADRVERT
// row, in one block. A blob written by a plain statement, whether made by the
// client or converted from a text parameter, keeps about 260 bytes of the
// engine's memory until the transaction ends: over 250 MB for an import of a
// million lines. Passed as text and turned into the blob inside the block, it
// keeps nothing. In the block the variables are written as quoted names
// (:"NAME"), so that only the block's own parameters are bound from outside.
QString einfuegeBlock()
{
    QStringList parameter, spalten, werte;
    const auto variable = [](const QString& n) { return QStringLiteral(":\"%1\"").arg(n); };
    for (const ImportZiel& z : importZiele()) {
        const QString n = QString::fromLatin1(z.spalte);
        spalten << n;
        if (n == QLatin1String("BEMERKUNG")) {
            parameter << QStringLiteral("BEMERKUNG varchar(%1) = :BEMERKUNG").arg(kBemerkungText)
                      << QStringLiteral("BEMERKUNG_BLOB blob sub_type text = :BEMERKUNG_BLOB");
            werte << QStringLiteral("coalesce(%1, %2)").arg(variable(QStringLiteral("BEMERKUNG_BLOB")), variable(n));
            continue;
        }
        parameter << QStringLiteral("%1 type of column ADRESS.%1 = :%1").arg(n);
        werte << variable(n);
    }
    for (const char* s : {"KATEGORIENR", "GRUPPENR", "STATUSNR", "KENNZEICHNUNGNR", "REGION", "USERNAME"}) {
        const QString n = QString::fromLatin1(s);
        parameter << QStringLiteral("%1 type of column ADRESS.%1 = :%1").arg(n);
        spalten << n;
        werte << variable(n);
    }
    parameter << QStringLiteral("VERTNR type of column ADRVERT.VERTNR = :VERTNR");
    return QStringLiteral("execute block (%1) as declare NR integer; begin "
                          "insert into ADRESS (NUMMER, %2) values (next value for GEN_ADRESS, %3) returning NUMMER into %4; "
                          "if (%5 is not null) then insert into ADRVERT (ADRESSNR, VERTNR) values (%4, %5); end")
        .arg(parameter.join(QStringLiteral(", ")), spalten.join(QStringLiteral(", ")), werte.join(QStringLiteral(", ")),
             variable(QStringLiteral("NR")), variable(QStringLiteral("VERTNR")));
}

} // namespace

QString importSpalte(const QString& label)
{
    const int i = zielIndex(label);
    return i < 0 ? QString() : QString::fromLatin1(importZiele()[std::size_t(i)].spalte);
}

QString importKonstante(const QString& spezifikation, bool* ok)
{
    if (ok)
        *ok = true;
    const qsizetype von = spezifikation.indexOf(u'"');
    if (von < 0)
        return {};
    const qsizetype bis = spezifikation.indexOf(u'"', von + 1);
    if (bis < 0) {
        if (ok)
            *ok = false;
        return {};
    }
    return spezifikation.mid(von + 1, bis - von - 1);
}

QList<ImportTeil> importTeile(const QString& spezifikation)
{
    QList<ImportTeil> teile;
    const qsizetype von = spezifikation.indexOf(u'"');
    const qsizetype bis = von < 0 ? -1 : spezifikation.indexOf(u'"', von + 1);
    const auto felder = [&teile](const QString& text) {
        for (const QString& n : namen(text))
            teile.append({n, false});
    };
    if (bis < 0) {
        // Without a whole constant only the field names before a stray quote count.
        felder(von < 0 ? spezifikation : spezifikation.left(von));
        return teile;
    }
    felder(spezifikation.left(von));
    teile.append({spezifikation.mid(von + 1, bis - von - 1), true});
    felder(spezifikation.mid(bis + 1));
    return teile;
}

std::array<QString, 14> importAnwenden(const QList<ImportZuordnung>& zuordnung, const ImportSatz& satz)
{
    std::array<QString, 14> werte;
    for (const ImportZuordnung& z : zuordnung) {
        const int ziel = zielIndex(z.ziel);
        if (ziel < 0)
            continue;
        QStringList teile;
        for (const ImportTeil& t : importTeile(z.quelle)) {
            if (t.konstant) {
                if (!t.text.isEmpty())
                    teile << t.text;
                continue;
            }
            for (const auto& [name, wert] : satz) {
                if (name.compare(t.text, Qt::CaseInsensitive) != 0)
                    continue;
                if (!wert.trimmed().isEmpty())
                    teile << (ziel == kPlz ? db::zeichenKuerzen(wert, 5) : wert);
                break;
            }
        }
        if (teile.isEmpty())
            continue;
        QString& w = werte[std::size_t(ziel)];
        w = w.isEmpty() ? teile.join(u' ') : w + u' ' + teile.join(u' ');
    }
    for (std::size_t i = 0; i < werte.size(); ++i) {
        QString& w = werte[i];
        if (int(i) != kBemerkung) {
            w.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            w.replace(u'\r', u' ');
            w.replace(u'\n', u' ');
        }
        if (int(i) == kSuchname)
            w = T_dataGlobal::_GrossBuchstaben(w);
        // Width 0 is the memo, which takes any length.
        if (importZiele()[i].breite > 0)
            w = db::zeichenKuerzen(w, importZiele()[i].breite);
    }
    return werte;
}

QString importZellText(const QVariant& wert)
{
    if (!wert.isValid() || wert.isNull())
        return {};
    switch (wert.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const double d = wert.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15).replace(u'.', u',');
    }
    case QMetaType::Bool:
        return wert.toBool() ? QStringLiteral("WAHR") : QStringLiteral("FALSCH");
    case QMetaType::QDate:
        return wert.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return wert.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    case QMetaType::QTime:
        return wert.toTime().toString(QStringLiteral("hh:mm"));
    default:
        return wert.toString();
    }
}

// ------------------------------------------------------------------ run

AdressImport::AdressImport(db::Connection& verbindung, ImportAuftrag auftrag)
    : m_verbindung(verbindung)
    , m_auftrag(std::move(auftrag))
{
}

AdressImport::~AdressImport()
{
    abbrechen();
}

void AdressImport::starten()
{
    try {
        if (m_auftrag.art == ImportAuftrag::Art::Text)
            m_quelle = std::make_unique<TextQuelle>(m_auftrag);
        else
            m_quelle = std::make_unique<ExcelQuelle>(m_auftrag);
    } catch (const ImportFehler& e) {
        throw ImportFehler(e.text() + kNichts);
    }
    if (const QString c = firstNonWindows1252(m_auftrag.benutzer); !c.isEmpty())
        throw ImportFehler(QStringLiteral("Feld zuständig: das Zeichen „%1“ kann nicht gespeichert werden.").arg(c) + kNichts);

    m_transaktion = std::make_unique<db::Transaction>(&m_verbindung);
    try {
        m_einfuegen = std::make_unique<db::Query>(&m_verbindung, m_transaktion.get());
        m_einfuegen->setSql(einfuegeBlock());
        m_einfuegen->prepare();
        const auto nullOder = [](int n) { return n > 0 ? QVariant(n) : QVariant(); };
        m_einfuegen->setParam(QStringLiteral("KATEGORIENR"),
                              nullOder(m_auftrag.kategorie > 0 ? m_auftrag.kategorie : m_auftrag.standardKategorie));
        m_einfuegen->setParam(QStringLiteral("GRUPPENR"), nullOder(m_auftrag.gruppe));
        m_einfuegen->setParam(QStringLiteral("STATUSNR"), nullOder(m_auftrag.status));
        m_einfuegen->setParam(QStringLiteral("KENNZEICHNUNGNR"), nullOder(m_auftrag.kennzeichnung));
        m_einfuegen->setParam(QStringLiteral("REGION"), nullOder(m_auftrag.region));
        m_einfuegen->setParam(QStringLiteral("USERNAME"),
                              m_auftrag.benutzer.isEmpty() ? QVariant() : QVariant(m_auftrag.benutzer));
        m_einfuegen->setParam(QStringLiteral("VERTNR"), nullOder(m_auftrag.vertretung));
        m_transaktion->start();
    } catch (const std::exception& e) {
        abbrechen();
        throw ImportFehler(QStringLiteral("Der Import konnte nicht beginnen: %1.").arg(QString::fromUtf8(e.what())) + kNichts);
    }
}

void AdressImport::scheitern(const QString& text)
{
    abbrechen();
    throw ImportFehler(text + kNichts);
}

bool AdressImport::schritt(int maxSaetze)
{
    if (!m_quelle || !m_transaktion)
        return false;
    ImportSatz satz;
    int zeile = 0;
    for (int n = 0; n < maxSaetze; ++n) {
        bool weiter = false;
        try {
            weiter = m_quelle->naechster(satz, zeile);
        } catch (const ImportFehler& e) {
            scheitern(e.text());
        }
        if (!weiter)
            return false;
        if (!leer(satz))
            schreiben(satz, zeile);
    }
    return true;
}

void AdressImport::schreiben(const ImportSatz& satz, int zeile)
{
    std::array<QString, 14> werte = importAnwenden(m_auftrag.zuordnung, satz);
    if (werte[kLand].isEmpty())
        werte[kLand] = m_auftrag.land.isEmpty() ? QStringLiteral("D") : m_auftrag.land;
    for (std::size_t i = 0; i < werte.size(); ++i) {
        if (const QString c = firstNonWindows1252(werte[i]); !c.isEmpty())
            scheitern(QStringLiteral("Zeile %1, Feld %2: das Zeichen „%3“ kann nicht gespeichert werden.")
                          .arg(zeile)
                          .arg(QString::fromLatin1(importZiele()[i].label), c));
        const QVariant wert = werte[i].isEmpty() ? QVariant() : QVariant(werte[i]);
        if (int(i) != kBemerkung) {
            m_einfuegen->setParam(QString::fromLatin1(importZiele()[i].spalte), wert);
            continue;
        }
        // A remark goes as text; only one too long for that goes as a blob.
        const bool lang = werte[i].size() > kBemerkungText;
        m_einfuegen->setParam(QStringLiteral("BEMERKUNG"), lang ? QVariant() : wert);
        m_einfuegen->setParam(QStringLiteral("BEMERKUNG_BLOB"), lang ? wert : QVariant());
    }
    try {
        m_einfuegen->exec();
    } catch (const db::DatabaseError& e) {
        scheitern(QStringLiteral("Zeile %1: die Adresse wurde nicht gespeichert: %2.").arg(zeile).arg(datenbankText(e.message())));
    } catch (const std::exception& e) {
        scheitern(QStringLiteral("Zeile %1: die Adresse wurde nicht gespeichert: %2.").arg(zeile).arg(QString::fromUtf8(e.what())));
    }
    ++m_anzahl;
    m_letzte = werte[kSuchname] + u'/' + werte[1];
}

int AdressImport::abschliessen()
{
    if (m_transaktion) {
        try {
            m_transaktion->commit();
        } catch (const std::exception& e) {
            scheitern(QStringLiteral("Die Adressen konnten nicht gespeichert werden: %1.").arg(QString::fromUtf8(e.what())));
        }
    }
    m_einfuegen.reset();
    m_transaktion.reset();
    m_quelle.reset();
    return m_anzahl;
}

void AdressImport::abbrechen()
{
    m_einfuegen.reset();
    if (m_transaktion) {
        try {
            if (m_transaktion->isActive())
                m_transaktion->rollback();
        } catch (const std::exception&) {
            // The engine drops a transaction whose connection is gone anyway.
        }
        m_transaktion.reset();
    }
    m_quelle.reset();
}

int AdressImport::promille() const
{
    return m_quelle ? m_quelle->promille() : 1000;
}

int AdressImport::ausfuehren(db::Connection& verbindung, const ImportAuftrag& auftrag)
{
    AdressImport import(verbindung, auftrag);
    import.starten();
    while (import.schritt(500)) {
    }
    return import.abschliessen();
}

} // namespace zv

#include "reports/ReportEngine.h"

#include "database/DatabaseError.h"
#include "database/Decimal.h"
#include "database/Query.h"
#include "database/ValueText.h"

#include <QDateTime>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <stdexcept>

namespace zv::reports {

namespace {

// Layout measures text at the resolution the PDF is written with, so that
// wrapped lines break where they will print.
constexpr int Aufloesung = 1200;
constexpr double MmProZoll = 25.4;

QFont schrift(const Element& e)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(e.schriftgroesse);
    f.setBold(e.fett);
    return f;
}

int textFlags(const Element& e)
{
    return int(e.ausrichtung) | Qt::AlignTop | (e.wachsend ? Qt::TextWordWrap : Qt::TextSingleLine);
}

// Height in mm that a growing text needs at the element's width.
double textHoehe(const Element& e, const QString& text)
{
    static QImage messflaeche = [] {
        QImage bild(1, 1, QImage::Format_Mono);
        const int proMeter = qRound(Aufloesung / MmProZoll * 1000);
        bild.setDotsPerMeterX(proMeter);
        bild.setDotsPerMeterY(proMeter);
        return bild;
    }();
    const QFontMetricsF metrik(schrift(e), &messflaeche);
    const double proMm = Aufloesung / MmProZoll;
    const QRectF r = metrik.boundingRect(QRectF(0, 0, e.mm.width() * proMm, 1e9), textFlags(e), text);
    return r.height() / proMm;
}

double zahlWert(const QVariant& wert)
{
    if (wert.metaType() == QMetaType::fromType<db::Decimal>())
        return wert.value<db::Decimal>().toDouble();
    return wert.toDouble();
}

QString rtfText(const QString& rtf)
{
    static const QStringList verborgen = {QStringLiteral("fonttbl"), QStringLiteral("colortbl"),
                                          QStringLiteral("stylesheet"), QStringLiteral("info"),
                                          QStringLiteral("pict"), QStringLiteral("header"), QStringLiteral("footer")};
    QStringDecoder cp1252("windows-1252");
    QString aus;
    QVector<bool> stapel;
    bool ueberspringen = false;
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = rtf[i];
        if (c == u'{') {
            stapel << ueberspringen;
        } else if (c == u'}') {
            ueberspringen = stapel.isEmpty() ? false : stapel.takeLast();
        } else if (c == u'\\' && i + 1 < n) {
            const QChar z = rtf[i + 1];
            if (z == u'\\' || z == u'{' || z == u'}') {
                if (!ueberspringen)
                    aus += z;
                ++i;
            } else if (z == u'*') {
                ueberspringen = true;
                ++i;
            } else if (z == u'\'') {
                const QByteArray byte = QByteArray::fromHex(rtf.mid(i + 2, 2).toLatin1());
                if (!ueberspringen)
                    aus += cp1252.decode(byte);
                i += 3;
            } else if (z.isLetter()) {
                qsizetype j = i + 1;
                while (j < n && rtf[j].isLetter())
                    ++j;
                const QString wort = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < n && (rtf[k] == u'-' || rtf[k].isDigit()))
                    ++k;
                while (k < n && rtf[k].isDigit())
                    ++k;
                const int zahl = rtf.mid(j, k - j).toInt();
                if (k < n && rtf[k] == u' ')
                    ++k;
                i = k - 1;
                if (verborgen.contains(wort))
                    ueberspringen = true;
                else if (ueberspringen)
                    continue;
                else if (wort == u"par" || wort == u"line")
                    aus += u'\n';
                else if (wort == u"tab")
                    aus += u'\t';
                else if (wort == u"u") {
                    aus += QChar(char16_t(zahl < 0 ? zahl + 65536 : zahl));
                    // The stand-in character for older readers follows.
                    if (i + 1 < n && rtf[i + 1] == u'\\' && i + 2 < n && rtf[i + 2] == u'\'')
                        i += 4;
                    else if (i + 1 < n)
                        ++i;
                }
            } else {
                if (z == u'~' && !ueberspringen)
                    aus += u' ';
                ++i;
            }
        } else if (c != u'\r' && c != u'\n' && !ueberspringen) {
            aus += c;
        }
    }
    return aus.trimmed();
}

} // namespace

QString klartext(const QString& text)
{
    const QString anfang = text.left(64).trimmed();
    if (anfang.startsWith(u"{\\rtf"))
        return rtfText(text);
    if (anfang.startsWith(u'<') && Qt::mightBeRichText(text))
        return QTextDocumentFragment::fromHtml(text).toPlainText().trimmed();
    return text;
}

QString wertText(const QVariant& wert, const QString& format)
{
    if (!wert.isValid() || wert.isNull())
        return {};
    if (format.isEmpty())
        return wert.typeId() == QMetaType::QString ? klartext(wert.toString()) : db::displayText(wert);
    switch (wert.typeId()) {
    case QMetaType::QDate:
        return QLocale(QLocale::German).toString(wert.toDate(), format);
    case QMetaType::QDateTime:
        return QLocale(QLocale::German).toString(wert.toDateTime(), format);
    case QMetaType::QTime:
        return QLocale(QLocale::German).toString(wert.toTime(), format);
    default:
        break;
    }
    if (wert.metaType() == QMetaType::fromType<db::Decimal>())
        return db::formatNumber(format, wert.value<db::Decimal>());
    if (db::isNumber(wert)) {
        if (wert.typeId() == QMetaType::Double || wert.typeId() == QMetaType::Float)
            return db::formatNumber(format, db::Decimal::fromDouble(wert.toDouble(), 6));
        return db::formatNumber(format, db::Decimal{wert.toLongLong(), 0});
    }
    return klartext(wert.toString());
}

Layout::Layout(const Bericht& bericht, db::Connection* verbindung, db::Transaction* transaktion,
               const QHash<QString, QVariant>& parameter)
    : m_bericht(bericht)
    , m_abfrage(std::make_unique<db::Query>(verbindung, transaktion))
    , m_gruppen(bericht.gruppen())
{
    for (auto it = parameter.begin(); it != parameter.end(); ++it)
        m_parameter.insert(it.key().toUpper(), it.value());
    // Every report can print the day it was made without the caller's help.
    if (!m_parameter.contains(QStringLiteral("DRUCKDATUM")))
        m_parameter.insert(QStringLiteral("DRUCKDATUM"), QDate::currentDate());
    if (bericht.sql.isEmpty())
        throw std::runtime_error(QStringLiteral("Der Bericht „%1“ hat keine Datenabfrage.").arg(bericht.name).toStdString());
    m_abfrage->setSql(bericht.sql);
    m_abfrage->prepare();
    // A definition only reads; a statement that would change data is refused.
    if (!m_abfrage->isSelect())
        throw std::runtime_error(QStringLiteral("Die Datenabfrage des Berichts „%1“ muss eine SELECT-Abfrage sein.")
                                     .arg(bericht.name)
                                     .toStdString());
    for (const QString& name : m_abfrage->paramNames()) {
        const QString gross = name.toUpper();
        if (!m_parameter.contains(gross))
            throw std::runtime_error(QStringLiteral("Der Parameter „%1“ des Berichts „%2“ hat keinen Wert.")
                                         .arg(name, bericht.name)
                                         .toStdString());
        m_abfrage->setParam(name, m_parameter.value(gross));
    }
    const auto& spalten = m_abfrage->columns();
    for (int i = 0; i < spalten.size(); ++i)
        m_spalten.insert(spalten[i].name.toUpper(), i);
    auto spalte = [&](const QString& name) {
        if (!m_spalten.contains(name))
            throw std::runtime_error(QStringLiteral("Das Feld „%1“ fehlt in den Daten des Berichts „%2“.")
                                         .arg(name, bericht.name)
                                         .toStdString());
        return m_spalten.value(name);
    };
    for (const QString& g : std::as_const(m_gruppen))
        m_gruppenSpalte << spalte(g);
    for (const Band& b : bericht.baender)
        for (const Element& e : b.elemente)
            if (e.art == Element::Art::Feld || e.art == Element::Art::Summe) {
                spalte(e.name);
                if (e.art == Element::Art::Summe && !m_summenFelder.contains(e.name))
                    m_summenFelder << e.name;
            }
    m_summen.resize(m_gruppen.size() + 1);
}

Layout::~Layout() = default;

double Layout::nutzhoehe() const
{
    return (m_bericht.quer ? 210.0 : 297.0) - m_bericht.randOben - m_bericht.randUnten;
}

bool Layout::weiter()
{
    if (m_fertig)
        return false;
    const int ziel = m_fertigeSeiten + 1;
    if (!m_begonnen) {
        m_begonnen = true;
        m_abfrage->exec();
        neueSeite();
        platzieren(m_bericht.band(Band::Art::Berichtskopf), {}, -1);
    }
    const Band* detail = m_bericht.band(Band::Art::Detail);
    while (m_fertigeSeiten < ziel) {
        if (!m_abfrage->next()) {
            if (m_hatZeile)
                gruppenfuesse(0);
            platzieren(m_bericht.band(Band::Art::Berichtsfuss), m_letzteZeile, -1);
            seiteAbschliessen();
            m_abfrage->close();
            m_fertig = true;
            return true;
        }
        const QVector<QVariant> zeile = m_abfrage->row();
        int wechsel = m_hatZeile ? -1 : 0;
        for (int i = 0; m_hatZeile && i < m_gruppen.size(); ++i) {
            const int s = m_gruppenSpalte[i];
            if (!db::sameValue(zeile[s], m_letzteZeile[s]) || zeile[s].isNull() != m_letzteZeile[s].isNull()) {
                wechsel = i;
                break;
            }
        }
        if (wechsel >= 0) {
            if (m_hatZeile)
                gruppenfuesse(wechsel);
            // Group headers stay on one page with their first row.
            double bedarf = detail ? detail->hoehe : 0;
            for (int i = wechsel; i < m_gruppen.size(); ++i)
                if (const Band* kopf = m_bericht.band(Band::Art::Gruppenkopf, m_gruppen[i]))
                    bedarf += kopf->hoehe;
            platzSchaffen(bedarf);
            for (int i = wechsel; i < m_gruppen.size(); ++i)
                platzieren(m_bericht.band(Band::Art::Gruppenkopf, m_gruppen[i]), zeile, i);
        }
        zeileZaehlen(zeile);
        platzieren(detail, zeile, int(m_gruppen.size()));
        m_letzteZeile = zeile;
        m_hatZeile = true;
    }
    return true;
}

void Layout::gruppenfuesse(int abStufe)
{
    for (int i = int(m_gruppen.size()) - 1; i >= abStufe; --i) {
        platzieren(m_bericht.band(Band::Art::Gruppenfuss, m_gruppen[i]), m_letzteZeile, i);
        m_summen[i] = {};
    }
}

void Layout::zeileZaehlen(const QVector<QVariant>& zeile)
{
    for (Summen& s : m_summen) {
        ++s.anzahl;
        for (const QString& name : std::as_const(m_summenFelder))
            s.summe[name] += zahlWert(zeile[m_spalten.value(name)]);
    }
}

void Layout::neueSeite()
{
    m_seiten.append(Seite{});
    m_y = 0;
    const Band* kopf = m_bericht.band(Band::Art::Seitenkopf);
    if (kopf) {
        Platzierung p{kopf, 0, kopf->hoehe, {}};
        for (const Element& e : kopf->elemente)
            p.texte << elementText(e, m_letzteZeile, -1);
        m_seiten.last().baender << p;
        m_y = kopf->hoehe;
    }
}

void Layout::seiteAbschliessen()
{
    if (const Band* fuss = m_bericht.band(Band::Art::Seitenfuss)) {
        Platzierung p{fuss, nutzhoehe() - fuss->hoehe, fuss->hoehe, {}};
        for (const Element& e : fuss->elemente)
            p.texte << elementText(e, m_letzteZeile, -1);
        m_seiten.last().baender << p;
    }
    ++m_fertigeSeiten;
}

void Layout::platzieren(const Band* band, const QVector<QVariant>& zeile, int gruppenStufe)
{
    if (!band)
        return;
    Platzierung p{band, 0, band->hoehe, {}};
    for (const Element& e : band->elemente) {
        p.texte << elementText(e, zeile, gruppenStufe);
        if (e.wachsend && e.istText())
            p.hoehe = qMax(p.hoehe, e.mm.y() + textHoehe(e, p.texte.last()));
    }
    platzSchaffen(p.hoehe);
    p.y = m_y;
    m_y += p.hoehe;
    m_seiten.last().baender << p;
}

void Layout::platzSchaffen(double hoehe)
{
    const Band* fuss = m_bericht.band(Band::Art::Seitenfuss);
    const double unten = nutzhoehe() - (fuss ? fuss->hoehe : 0);
    const Band* kopf = m_bericht.band(Band::Art::Seitenkopf);
    const double oben = kopf ? kopf->hoehe : 0;
    // What does not fit starts a new page, unless the page is still empty:
    // then it prints cut off rather than forever moving on.
    if (m_y + hoehe > unten && m_y > oben) {
        seiteAbschliessen();
        neueSeite();
    }
}

QString Layout::elementText(const Element& e, const QVector<QVariant>& zeile, int gruppenStufe) const
{
    using A = Element::Art;
    const int stufe = (e.bereich == Element::Bereich::Bericht || gruppenStufe < 0 || gruppenStufe >= m_gruppen.size())
                          ? int(m_gruppen.size())
                          : gruppenStufe;
    switch (e.art) {
    case A::Text:
        return e.text;
    case A::Feld: {
        const int i = m_spalten.value(e.name, -1);
        return i >= 0 && i < zeile.size() ? wertText(zeile[i], e.format) : QString();
    }
    case A::Parameter:
        return wertText(m_parameter.value(e.name), e.format);
    case A::Summe:
        return wertText(m_summen[stufe].summe.value(e.name, 0.0), e.format);
    case A::Anzahl:
        return QString::number(m_summen[stufe].anzahl);
    case A::Seitenzahl:
    case A::Linie:
    case A::Rahmen:
        break;
    }
    return {};
}

void Layout::seiteMalen(int index, QPainter& maler) const
{
    if (index < 0 || index >= m_seiten.size())
        return;
    const double proMm = maler.device()->logicalDpiY() / MmProZoll;
    auto px = [proMm](const QRectF& mm, double y) {
        return QRectF(mm.x() * proMm, (mm.y() + y) * proMm, mm.width() * proMm, mm.height() * proMm);
    };
    const QString seiten = m_fertig ? QString::number(m_seiten.size()) : QStringLiteral("…");
    maler.save();
    for (const Platzierung& p : m_seiten[index].baender) {
        for (int i = 0; i < p.band->elemente.size(); ++i) {
            const Element& e = p.band->elemente[i];
            QRectF r = px(e.mm, p.y);
            if (e.art == Element::Art::Linie || e.art == Element::Art::Rahmen) {
                maler.setPen(QPen(Qt::black, e.staerke * proMm));
                maler.setBrush(Qt::NoBrush);
                if (e.art == Element::Art::Linie)
                    maler.drawLine(r.topLeft(), r.bottomRight());
                else
                    maler.drawRect(r);
                continue;
            }
            if (e.wachsend)
                r.setHeight(qMax(r.height(), (p.hoehe - e.mm.y()) * proMm));
            const QString text = e.art == Element::Art::Seitenzahl
                                     ? QStringLiteral("Seite %1 von %2").arg(index + 1).arg(seiten)
                                     : p.texte.value(i);
            maler.setPen(Qt::black);
            maler.setFont(schrift(e));
            maler.drawText(r, textFlags(e), text);
        }
    }
    maler.restore();
}

QImage Layout::seiteAlsBild(int index, int dpi) const
{
    const double proMm = dpi / MmProZoll;
    const QSizeF blatt = m_bericht.quer ? QSizeF(297, 210) : QSizeF(210, 297);
    QImage bild(qRound(blatt.width() * proMm), qRound(blatt.height() * proMm), QImage::Format_RGB32);
    bild.setDotsPerMeterX(qRound(proMm * 1000));
    bild.setDotsPerMeterY(qRound(proMm * 1000));
    bild.fill(Qt::white);
    QPainter maler(&bild);
    maler.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    maler.translate(m_bericht.randLinks * proMm, m_bericht.randOben * proMm);
    seiteMalen(index, maler);
    return bild;
}

ReportProjekt::ReportProjekt() = default;
ReportProjekt::~ReportProjekt() = default;

bool ReportProjekt::oeffnen(const QString& datei)
{
    // A file that cannot be read leaves the open project as it was.
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        m_fehler = QStringLiteral("Die Berichtsdatei „%1“ kann nicht geöffnet werden.").arg(datei);
        return false;
    }
    QString fehler;
    auto projekt = projektLesen(f, &fehler);
    if (!projekt) {
        m_fehler = QStringLiteral("Die Berichtsdatei „%1“ ist fehlerhaft. %2").arg(datei, fehler);
        return false;
    }
    schliessen();
    m_projekt = std::move(projekt);
    m_datei = datei;
    return true;
}

void ReportProjekt::schliessen()
{
    m_projekt.reset();
    m_datei.clear();
    m_fehler.clear();
    m_auswahl = -1;
    m_parameter.clear();
}

QStringList ReportProjekt::berichtNamen() const
{
    QStringList namen;
    if (m_projekt)
        for (const Bericht& b : m_projekt->berichte)
            namen << b.name;
    return namen;
}

bool ReportProjekt::berichtWaehlen(const QString& name)
{
    const QStringList namen = berichtNamen();
    int j = int(namen.indexOf(name));
    for (int i = 0; j < 0 && i < namen.size(); ++i)
        if (namen[i].compare(name, Qt::CaseInsensitive) == 0)
            j = i;
    if (j < 0) {
        m_fehler = QStringLiteral("Den Bericht „%1“ gibt es in „%2“ nicht.").arg(name, m_datei);
        return false;
    }
    m_auswahl = j;
    m_parameter.clear();
    const Bericht& b = m_projekt->berichte[j];
    for (auto it = b.parameter.begin(); it != b.parameter.end(); ++it)
        m_parameter.insert(it.key(), it.value());
    return true;
}

const Bericht* ReportProjekt::bericht() const
{
    return m_projekt && m_auswahl >= 0 ? &m_projekt->berichte[m_auswahl] : nullptr;
}

void ReportProjekt::setParameter(const QString& name, const QVariant& wert)
{
    m_parameter.insert(name.toUpper(), wert);
}

QVariant ReportProjekt::parameter(const QString& name) const
{
    return m_parameter.value(name.toUpper());
}

bool ReportProjekt::pdfSchreiben(db::Connection* verbindung, db::Transaction* transaktion, const QString& datei)
{
    const Bericht* b = bericht();
    if (!b) {
        m_fehler = QStringLiteral("Es ist kein Bericht ausgewählt.");
        return false;
    }
    try {
        Layout layout(*b, verbindung, transaktion, m_parameter);
        while (layout.weiter()) {
        }
        // Written through a save file: a failed run leaves an older file intact.
        QSaveFile ziel(datei);
        if (!ziel.open(QIODevice::WriteOnly)) {
            m_fehler = QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(datei);
            return false;
        }
        {
            QPdfWriter pdf(&ziel);
            pdf.setResolution(Aufloesung);
            pdf.setTitle(b->name);
            pdf.setCreator(QStringLiteral("Zelvaris"));
            pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                          b->quer ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF(b->randLinks, b->randOben, b->randRechts, b->randUnten),
                                          QPageLayout::Millimeter));
            QPainter maler(&pdf);
            for (int i = 0; i < layout.seiten().size(); ++i) {
                if (i > 0)
                    pdf.newPage();
                layout.seiteMalen(i, maler);
            }
        }
        if (!ziel.commit()) {
            m_fehler = QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(datei);
            return false;
        }
    } catch (const db::DatabaseError& e) {
        m_fehler = QStringLiteral("Der Bericht „%1“ kann nicht gelesen werden: %2").arg(b->name, e.message());
        return false;
    } catch (const std::exception& e) {
        m_fehler = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

} // namespace zv::reports

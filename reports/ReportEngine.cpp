#include "reports/ReportEngine.h"

#include "reports/Ausgabesystem.h"

#include "database/DatabaseError.h"
#include "database/Decimal.h"
#include "database/Query.h"
#include "database/ValueText.h"
#include "reports/Zeilenquelle.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPainter>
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
    const QStringView anfang = QStringView(text).left(64).trimmed();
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
    // Memo bytes (a binary blob holding RTF or text): UTF-8 when they are, else Windows-1252.
    if (wert.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = wert.toByteArray();
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        if (utf8.hasError())
            text = QStringDecoder("windows-1252").decode(bytes);
        return klartext(text);
    }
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
        // A key column under "0" prints its digits: spared the format's parse on every row.
        if (format == u'0')
            return QString::number(wert.toLongLong());
        return db::formatNumber(format, db::Decimal{wert.toLongLong(), 0});
    }
    return klartext(wert.toString());
}

namespace {

// A key as text, so that an INTEGER key finds a BIGINT or NUMERIC column of
// the same value and a CHAR key its padded twin; NULL finds nothing.
QString schluesselText(const QVariant& wert)
{
    if (!wert.isValid() || wert.isNull())
        return {};
    if (wert.metaType() == QMetaType::fromType<db::Decimal>() || db::isNumber(wert))
        return QString::number(zahlWert(wert), 'g', 17);
    switch (wert.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return db::displayText(wert);
    default:
        break;
    }
    QString text = wert.toString();
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

QHash<QString, int> spaltenIndex(const QStringList& spalten)
{
    QHash<QString, int> index;
    for (int i = 0; i < spalten.size(); ++i)
        index.insert(spalten[i], i);
    return index;
}

const QString HauptPraefix = QStringLiteral("HAUPT.");

} // namespace

Layout::Layout(const Bericht& bericht, db::Connection* verbindung, db::Transaction* transaktion,
               const QHash<QString, QVariant>& parameter)
    : m_bericht(bericht)
    , m_gruppen(bericht.gruppen())
{
    for (auto it = parameter.begin(); it != parameter.end(); ++it)
        m_parameter.insert(it.key().toUpper(), it.value());
    // Every report can print the day it was made without the caller's help.
    if (!m_parameter.contains(QStringLiteral("DRUCKDATUM")))
        m_parameter.insert(QStringLiteral("DRUCKDATUM"), QDate::currentDate());
    m_quelle = zeilenquelle(bericht.hauptdaten(), bericht.name, verbindung, transaktion, m_parameter);
    m_spalten = spaltenIndex(m_quelle->spalten());

    auto fehlt = [&](const QString& name, const QString& daten) {
        return std::runtime_error(
            (daten.isEmpty() ? QStringLiteral("Das Feld „%1“ fehlt in den Daten des Berichts „%2“.").arg(name, bericht.name)
                             : QStringLiteral("Das Feld „%1“ fehlt in den Daten „%2“ des Berichts „%3“.")
                                   .arg(name, daten, bericht.name))
                .toStdString());
    };
    auto spalte = [&](const QString& name) {
        if (!m_spalten.contains(name))
            throw fehlt(name, {});
        return m_spalten.value(name);
    };
    for (const QString& g : std::as_const(m_gruppen))
        m_gruppenSpalte << spalte(g);

    // Sub-detail bands with their further data; errors show before the run.
    for (const Band& b : bericht.baender) {
        if (b.art != Band::Art::Unterdetail)
            continue;
        const Daten* daten = bericht.weitere(b.daten);
        if (!daten)
            throw std::runtime_error(QStringLiteral("Die Daten „%1“ des Berichts „%2“ sind nicht beschrieben.")
                                         .arg(b.daten, bericht.name)
                                         .toStdString());
        Unterdaten u;
        u.band = &b;
        u.quelle = zeilenquelle(*daten, bericht.name, verbindung, transaktion, m_parameter);
        u.spalten = spaltenIndex(u.quelle->spalten());
        if (!b.schluessel.isEmpty()) {
            if (!u.spalten.contains(b.schluessel))
                throw fehlt(b.schluessel, b.daten);
            spalte(b.hauptfeld);
        }
        m_unter.push_back(std::move(u));
    }
    for (const Band& b : bericht.baender) {
        const Unterdaten* unter = nullptr;
        for (const Unterdaten& u : m_unter)
            if (!b.daten.isEmpty() && u.band->daten == b.daten)
                unter = &u;
        for (const Element& e : b.elemente) {
            if (e.art == Element::Art::Bild && !e.datei.isEmpty()) {
                // Unreadable pictures print as nothing.
                m_bilder.insert(&e, QImage(QDir(bericht.ordner).filePath(e.datei)));
                continue;
            }
            const bool feld = e.art == Element::Art::Feld || (e.art == Element::Art::Bild && !e.name.isEmpty());
            if (feld && unter && !e.name.startsWith(HauptPraefix)) {
                if (!unter->spalten.contains(e.name))
                    throw fehlt(e.name, b.daten);
            } else if (feld || e.art == Element::Art::Summe) {
                spalte(feld && unter ? e.name.mid(HauptPraefix.size()) : e.name);
                if (e.art == Element::Art::Summe && !m_summenFelder.contains(e.name))
                    m_summenFelder << e.name;
            }
        }
    }
    m_summen.resize(m_gruppen.size() + 1);
}

Layout::~Layout() = default;

double Layout::nutzhoehe() const
{
    return m_bericht.blatt().height() - m_bericht.randOben - m_bericht.randUnten;
}

void Layout::unterdatenLesen()
{
    for (Unterdaten& u : m_unter) {
        const int schluessel = u.band->schluessel.isEmpty() ? -1 : u.spalten.value(u.band->schluessel);
        QVector<QVariant> zeile;
        u.quelle->starten();
        while (u.quelle->naechste(zeile)) {
            if (schluessel < 0) {
                u.alle << zeile;
                continue;
            }
            const QString k = schluesselText(zeile[schluessel]);
            if (!k.isNull())
                u.nachSchluessel[k] << zeile;
        }
        u.quelle.reset();
    }
}

bool Layout::weiter()
{
    if (m_fertig)
        return false;
    const int ziel = m_fertigeSeiten + 1;
    if (!m_begonnen) {
        m_begonnen = true;
        unterdatenLesen();
        m_quelle->starten();
        neueSeite();
        platzieren(m_bericht.band(Band::Art::Berichtskopf), QVector<QVariant>{}, -1);
    }
    const Band* detail = m_bericht.band(Band::Art::Detail);
    const double detailHoehe = m_bericht.etiketten ? m_bericht.etiketten->hoehe : detail ? detail->hoehe : 0;
    QVector<QVariant> zeile;
    while (m_fertigeSeiten < ziel) {
        if (!m_quelle->naechste(zeile)) {
            if (m_hatZeile)
                gruppenfuesse(0);
            platzieren(m_bericht.band(Band::Art::Berichtsfuss), m_letzteZeile, -1);
            seiteAbschliessen();
            m_quelle.reset();
            m_fertig = true;
            return true;
        }
        int wechsel = m_hatZeile ? -1 : 0;
        for (int i = 0; m_hatZeile && i < m_gruppen.size(); ++i) {
            const int s = m_gruppenSpalte[i];
            if (!db::sameValue(zeile[s], m_letzteZeile[s]) || zeile[s].isNull() != m_letzteZeile[s].isNull()) {
                wechsel = i;
                break;
            }
        }
        if (!m_hatZeile)
            m_ersteZeile = zeile;
        if (wechsel >= 0) {
            if (m_hatZeile)
                gruppenfuesse(wechsel);
            // Group headers stay on one page with their first row.
            double bedarf = detailHoehe;
            for (int i = wechsel; i < m_gruppen.size(); ++i)
                if (const Band* kopf = m_bericht.band(Band::Art::Gruppenkopf, m_gruppen[i]))
                    bedarf += kopf->hoehe;
            platzSchaffen(bedarf);
            for (int i = wechsel; i < m_gruppen.size(); ++i)
                platzieren(m_bericht.band(Band::Art::Gruppenkopf, m_gruppen[i]), zeile, i);
        }
        zeileZaehlen(zeile);
        platzieren(detail, zeile, int(m_gruppen.size()));
        for (const Unterdaten& u : m_unter)
            unterdetails(u, zeile);
        m_letzteZeile = zeile;
        m_hatZeile = true;
    }
    return true;
}

void Layout::unterdetails(const Unterdaten& u, const QVector<QVariant>& haupt)
{
    const QVector<QVector<QVariant>>* zeilen = &u.alle;
    if (!u.band->hauptfeld.isEmpty()) {
        // A NULL key finds nothing (a null QString would find the empty text's rows).
        const QString schluessel = schluesselText(haupt[m_spalten.value(u.band->hauptfeld)]);
        const auto it = schluessel.isNull() ? u.nachSchluessel.cend() : u.nachSchluessel.constFind(schluessel);
        if (it == u.nachSchluessel.cend())
            return;
        zeilen = &*it;
    }
    if (zeilen->isEmpty())
        return;
    // The sub header moves to the next page together with the first sub row.
    const Band* kopf = m_bericht.unterband(Band::Art::Unterkopf, u.band->daten);
    platzSchaffen((kopf ? kopf->hoehe : 0) + u.band->hoehe);
    platzieren(kopf, Zeile{&zeilen->first(), &u.spalten, &haupt}, -1);
    for (const QVector<QVariant>& z : *zeilen)
        platzieren(u.band, Zeile{&z, &u.spalten, &haupt}, -1);
    platzieren(m_bericht.unterband(Band::Art::Unterfuss, u.band->daten), Zeile{&zeilen->last(), &u.spalten, &haupt}, -1);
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
    // A page mostly holds as many bands as the one before: room for them at once.
    const qsizetype davor = m_seiten.isEmpty() ? 0 : m_seiten.last().baender.size();
    m_seiten.append(Seite{});
    m_seiten.last().baender.reserve(davor);
    m_y = 0;
    m_etikettSpalte = 0;
    if (const Band* kopf = m_bericht.band(Band::Art::Seitenkopf)) {
        platzieren(kopf, m_letzteZeile, -1);
        m_seiten.last().baender.last().y = 0;
        m_y = kopf->hoehe;
    }
}

void Layout::seiteAbschliessen()
{
    // The program's own items of the first page show the first row's values.
    if (m_fertigeSeiten == 0)
        if (const Band* erste = m_bericht.band(Band::Art::ErsteSeite)) {
            platzieren(erste, m_ersteZeile, -1);
            m_seiten.last().baender.last().y = 0;
        }
    if (const Band* fuss = m_bericht.band(Band::Art::Seitenfuss)) {
        platzieren(fuss, m_letzteZeile, -1);
        m_seiten.last().baender.last().y = nutzhoehe() - fuss->hoehe;
    }
    ++m_fertigeSeiten;
}

void Layout::platzieren(const Band* band, const QVector<QVariant>& zeile, int gruppenStufe)
{
    platzieren(band, Zeile{&zeile, &m_spalten, nullptr}, gruppenStufe);
}

void Layout::platzieren(const Band* band, const Zeile& zeile, int gruppenStufe)
{
    if (!band)
        return;
    Platzierung p;
    p.band = band;
    p.hoehe = band->hoehe;
    p.texte.reserve(band->elemente.size());
    for (int i = 0; i < band->elemente.size(); ++i) {
        const Element& e = band->elemente[i];
        if (e.art == Element::Art::Bild) {
            p.texte << QString();
            if (!e.name.isEmpty()) {
                p.bilder.resize(band->elemente.size());
                p.bilder[i] = feldWert(e, zeile).toByteArray();
            }
            continue;
        }
        p.texte << elementText(e, zeile, gruppenStufe);
        if (e.wachsend && e.istText())
            p.hoehe = qMax(p.hoehe, e.mm.y() + textHoehe(e, p.texte.last()));
    }
    // Page bands and the program's first-page items take their places themselves.
    const bool seitenband = band->art == Band::Art::Seitenkopf || band->art == Band::Art::Seitenfuss
                            || band->art == Band::Art::ErsteSeite;
    if (seitenband) {
        m_seiten.last().baender << std::move(p);
        return;
    }
    if (band->art == Band::Art::Detail && m_bericht.etiketten) {
        // Labels: across the columns, then down; a row of labels that does
        // not fit starts the next page, so a label is never cut.
        const Etiketten& et = *m_bericht.etiketten;
        if (m_etikettSpalte == 0) {
            platzSchaffen(et.hoehe);
            m_etikettY = m_y;
            m_y += et.hoehe + et.abstandY;
        }
        p.x = m_etikettSpalte * (et.breite + et.abstandX);
        p.y = m_etikettY;
        p.hoehe = et.hoehe;
        m_etikettSpalte = (m_etikettSpalte + 1) % et.spalten;
        m_seiten.last().baender << std::move(p);
        return;
    }
    m_etikettSpalte = 0;
    platzSchaffen(p.hoehe);
    p.y = m_y;
    m_y += p.hoehe;
    m_seiten.last().baender << std::move(p);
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

QVariant Layout::feldWert(const Element& e, const Zeile& zeile) const
{
    const QVector<QVariant>* werte = zeile.werte;
    const QHash<QString, int>* spalten = zeile.spalten;
    QString name = e.name;
    if (zeile.haupt && name.startsWith(HauptPraefix)) {
        werte = zeile.haupt;
        spalten = &m_spalten;
        name = name.mid(HauptPraefix.size());
    }
    const int i = spalten ? spalten->value(name, -1) : -1;
    return werte && i >= 0 && i < werte->size() ? werte->at(i) : QVariant();
}

QString Layout::elementText(const Element& e, const Zeile& zeile, int gruppenStufe) const
{
    using A = Element::Art;
    const int stufe = (e.bereich == Element::Bereich::Bericht || gruppenStufe < 0 || gruppenStufe >= m_gruppen.size())
                          ? int(m_gruppen.size())
                          : gruppenStufe;
    switch (e.art) {
    case A::Text:
        return e.text;
    case A::Feld:
        return wertText(feldWert(e, zeile), e.format);
    case A::Parameter:
        return wertText(m_parameter.value(e.name), e.format);
    case A::Summe:
        return wertText(m_summen[stufe].summe.value(e.name, 0.0), e.format);
    case A::Anzahl:
        return QString::number(m_summen[stufe].anzahl);
    case A::Seitenzahl:
    case A::Linie:
    case A::Rahmen:
    case A::Bild:
        break;
    }
    return {};
}

void Layout::seiteMalen(int index, QPainter& maler) const
{
    if (index < 0 || index >= m_seiten.size())
        return;
    const double proMm = maler.device()->logicalDpiY() / MmProZoll;
    auto px = [proMm](const QRectF& mm, double x, double y) {
        return QRectF((mm.x() + x) * proMm, (mm.y() + y) * proMm, mm.width() * proMm, mm.height() * proMm);
    };
    const QString seiten = m_fertig ? QString::number(m_seiten.size()) : QStringLiteral("…");
    maler.save();
    for (const Platzierung& p : m_seiten[index].baender) {
        for (int i = 0; i < p.band->elemente.size(); ++i) {
            const Element& e = p.band->elemente[i];
            QRectF r = px(e.mm, p.x, p.y);
            if (e.art == Element::Art::Bild) {
                const QImage bild = e.datei.isEmpty() ? QImage::fromData(p.bilder.value(i)) : m_bilder.value(&e);
                if (bild.isNull())
                    continue;
                // Scaled into its box, keeping its proportions, in the middle of it.
                const QSizeF groesse = QSizeF(bild.size()).scaled(r.size(), Qt::KeepAspectRatio);
                maler.drawImage(QRectF(r.center() - QPointF(groesse.width() / 2, groesse.height() / 2), groesse), bild);
                continue;
            }
            if (e.art == Element::Art::Linie || e.art == Element::Art::Rahmen) {
                maler.setPen(QPen(e.farbe, e.staerke * proMm));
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
            maler.setPen(e.farbe);
            maler.setFont(schrift(e));
            maler.drawText(r, textFlags(e), text);
        }
    }
    maler.restore();
}

QImage Layout::seiteAlsBild(int index, int dpi) const
{
    const double proMm = dpi / MmProZoll;
    const QSizeF blatt = m_bericht.blatt();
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

QVector<const Element*> ReportProjekt::elemente(Element::Art art) const
{
    QVector<const Element*> liste;
    if (const Bericht* b = bericht())
        for (const Band& band : b->baender)
            for (const Element& e : band.elemente)
                if (e.art == art)
                    liste << &e;
    return liste;
}

bool ReportProjekt::datentextHinzufuegen(const QString& bericht, const QString& kennung, const QString& feld, QRectF mm,
                                         double groesse, QColor farbe)
{
    Bericht* ziel = nullptr;
    if (m_projekt)
        for (Bericht& b : m_projekt->berichte)
            if (b.name.compare(bericht, Qt::CaseInsensitive) == 0)
                ziel = &b;
    if (!ziel) {
        m_fehler = QStringLiteral("Den Bericht „%1“ gibt es in „%2“ nicht.").arg(bericht, m_datei);
        return false;
    }
    Element* text = nullptr;
    for (Band& band : ziel->baender)
        for (Element& e : band.elemente)
            if (!kennung.isEmpty() && e.kennung.compare(kennung, Qt::CaseInsensitive) == 0)
                text = &e;
    if (!text) {
        Band* erste = nullptr;
        for (Band& band : ziel->baender)
            if (band.art == Band::Art::ErsteSeite)
                erste = &band;
        if (!erste) {
            ziel->baender << Band{};
            erste = &ziel->baender.last();
            erste->art = Band::Art::ErsteSeite;
            erste->hoehe = 0;
        }
        erste->elemente << Element{};
        text = &erste->elemente.last();
        text->kennung = kennung;
    }
    static const QString param = QStringLiteral("Param.");
    const bool istParameter = feld.startsWith(param, Qt::CaseInsensitive);
    text->art = istParameter ? Element::Art::Parameter : Element::Art::Feld;
    text->name = (istParameter ? feld.mid(param.size()) : feld).toUpper();
    text->mm = mm;
    text->schriftgroesse = groesse;
    text->farbe = farbe;
    return true;
}

bool ReportProjekt::pdfSchreiben(db::Connection* verbindung, db::Transaction* transaktion, const QString& datei)
{
    Ausgabesystem ausgabe;
    ausgabe.ziel = Ausgabesystem::Ziel::Datei;
    ausgabe.ausgabeDatei = datei;
    if (ausgabe.ausfuehren(*this, verbindung, transaktion))
        return true;
    m_fehler = ausgabe.fehler();
    return false;
}

} // namespace zv::reports

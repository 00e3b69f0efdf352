#include "activities/dataOleOffice.h"

#include "platform/Arbeitsmappe.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QUrl>

namespace zv {

namespace {

// One record per column letter.
static_assert(std::tuple_size_v<arrExcelZellen> == 26);

// "A" to "Z" (either case) as 1 to 26; 0 for anything else.
int spaltenNummer(const QString& buchstabe)
{
    if (buchstabe.size() != 1)
        return 0;
    const char16_t c = buchstabe[0].unicode();
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 1;
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 1;
    return 0;
}

} // namespace

bool T_dataOleOffice::_Excel_Datei_Oeffnen(const QString& Dateiname)
{
    const QFileInfo info(Dateiname);
    if (Dateiname.trimmed().isEmpty() || !info.isFile())
        return false;
    // The name may come from data: a workbook is shown, a program never runs.
    if (istAusfuehrbareDatei(info.absoluteFilePath()))
        return false;
    m_excelVerbunden = true;
    return shell().oeffnen(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool T_dataOleOffice::_Excel_Mappe_Oeffnen(ExcelMappe& Mappe, const QString& Dateiname)
{
    if (Dateiname.trimmed().isEmpty())
        return false;
    m_excelVerbunden = true;
    const QString pfad = QFileInfo(Dateiname).absoluteFilePath();
    if (m_excelMappe && m_excelMappe->pfad() == pfad) {
        Mappe.verbinden(m_excelMappe);
        return true;
    }
    // Another file: the open workbook is given up first, as a spreadsheet
    // program closes it before it opens the next.
    m_excelMappe.reset();
    try {
        m_excelMappe = Arbeitsmappe::oeffnen(pfad);
    } catch (const std::exception&) {
        return false;
    }
    Mappe.verbinden(m_excelMappe);
    return true;
}

void T_dataOleOffice::_Excel_Beenden(bool Warnungen)
{
    Q_UNUSED(Warnungen);
    if (!m_excelVerbunden)
        return;
    ExcelWorkbook1.trennen();
    ExcelWorksheet1.trennen();
    m_excelMappe.reset();
    m_excelVerbunden = false;
}

bool T_dataOleOffice::_Excel_Tabellen_Ermitteln(ExcelMappe& Mappe, QComboBox* Liste)
{
    if (Liste)
        Liste->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto mappe = Mappe.mappe();
    if (Liste && mappe) {
        Liste->addItems(mappe->blattNamen());
        QApplication::restoreOverrideCursor();
        return true;
    }
    QApplication::restoreOverrideCursor();
    error(QStringLiteral("Die Tabellen in der Exceldatei konnten nicht ermittelt werden!"));
    return false;
}

void T_dataOleOffice::_Excel_Zelle_Lesen(ExcelBlatt& Blatt, const QString& Adresse, QVariant& Wert)
{
    const auto mappe = Blatt.mappe();
    if (!mappe || Blatt.index() < 0)
        throw ArbeitsmappenFehler("Kein Tabellenblatt verbunden");
    QString adresse = Adresse;
    adresse.remove(u'$');
    int spalte = 0, zeile = 0;
    if (!zellAdresseLesen(adresse, spalte, zeile))
        throw ArbeitsmappenFehler(QStringLiteral("Ungültige Zelladresse %1").arg(Adresse).toStdString());
    const Tabellenzeile* z = mappe->zeile(Blatt.index(), zeile);
    QString grund;
    if (z && z->ersteUnlesbare(spalte, spalte, &grund))
        throw ArbeitsmappenFehler(
            unlesbareZelleText(mappe->blattNamen().value(Blatt.index()), zeile, spalte, grund).toStdString());
    Wert = z ? z->wert(spalte) : QVariant();
}

int T_dataOleOffice::_Excel_Zeile_Lesen(ExcelMappe& Mappe, const QString& Tabelle, int Zeile, const QString& VonSpalte,
                                        const QString& BisSpalte, arrExcelZellen& Werte)
{
    for (recExcelZellen& r : Werte)
        r = recExcelZellen{};
    const auto mappe = Mappe.mappe();
    if (!mappe)
        return -1;
    const int blatt = mappe->blattIndex(Tabelle.trimmed().isEmpty() ? QStringLiteral("Tabelle1") : Tabelle);
    if (blatt < 0)
        return -1;
    ExcelWorksheet1.verbinden(mappe, blatt);
    // At most the 26 letters, forwards: anything else would run past the records.
    const int von = spaltenNummer(VonSpalte);
    const int bis = spaltenNummer(BisSpalte);
    if (von == 0 || bis == 0 || von > bis || Zeile < 1)
        return -1;

    int anzahl = 0;
    try {
        // The row is looked up once; the cells are those _Excel_Zelle_Lesen gives.
        const Tabellenzeile* zeile = mappe->zeile(blatt, Zeile);
        // A cell of the range that cannot be read fails the row, as a damaged
        // sheet does: its value is never taken for an empty one.
        if (zeile && zeile->ersteUnlesbare(von, bis))
            return -1;
        for (int spalte = von; spalte <= bis; ++spalte) {
            recExcelZellen& r = Werte[std::size_t(spalte - von)];
            r.Zeile = Zeile;
            r.Spalte = QChar(u'A' + (spalte - 1));
            const QVariant wert = zeile ? zeile->wert(spalte) : QVariant();
            r.Wert = wert.isValid() && !wert.isNull() ? wert : QVariant(QString());
            if (!r.Wert.toString().trimmed().isEmpty())
                ++anzahl;
        }
    } catch (const std::exception&) {
        return -1;
    }
    return anzahl;
}

bool T_dataOleOffice::_Excel_Kopfzeile_Lesen(ExcelMappe& Mappe, const QString& Tabelle, int VonZeile, int BisZeile,
                                             const QString& VonSpalte, const QString& BisSpalte, arrExcelZellen& Werte,
                                             int& Zeile)
{
    Zeile = 0;
    bool gefunden = false;
    int beste = 0;
    for (int r = VonZeile; r <= BisZeile; ++r) {
        const int n = _Excel_Zeile_Lesen(Mappe, Tabelle, r, VonSpalte, BisSpalte, Werte);
        if (n > beste) {
            Zeile = r;
            beste = n;
            gefunden = true;
        }
    }
    if (Zeile > 0)
        _Excel_Zeile_Lesen(Mappe, Tabelle, Zeile, QStringLiteral("A"), QStringLiteral("Z"), Werte);
    return gefunden;
}

} // namespace zv

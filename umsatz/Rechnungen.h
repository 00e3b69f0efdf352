#pragma once

#include "core/VeskForm.h"
#include "umsatz/UmsatzAbfrage.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>

class QAbstractButton;
class QLabel;
class QListWidget;
class QMenu;
class QComboBox;
class QRadioButton;
class QTabWidget;

namespace zv {

class TNachschlageGrid;
class TNachschlagCombo;
class TzubDatePicker;

namespace db {
class DataSet;
class DataSetModel;
} // namespace db

namespace umsatz {
class UmsatzDiagramm;
}

// Turnover lines per customer, firm and article under a filter that also
// proposes the values of new lines; the list with its count and total, and a
// chart of the filtered turnover by year, month, firm, customer, article group
// or article. Every post and delete is committed at once.
class TFRechnungen : public TFVeskForm
{
    Q_OBJECT

public:
    // Opened on the firm in T_dataGlobal.AuswahlNummer (0: none) and the
    // address in AdressNr_Anzeigen (greater than 0: an address).
    explicit TFRechnungen(QWidget* parent = nullptr);
    ~TFRechnungen() override;

    // A child window of the main window that frees itself when closed.
    static TFRechnungen* zeigen();

    db::DataSet* ibUmsatz;
    db::DataSet* ibVertFirm;
    db::DataSet* ibVertFirm2;
    db::DataSet* ibAdress;
    db::DataSet* ibAdressname;
    db::DataSet* ibArtikel;
    db::DataSet* ibArtikel2;
    db::DataSet* ibArtGruppe;
    db::DataSet* ibRegion;
    db::DataSet* ibLand;
    db::DataSet* ibGrafik;
    db::DataSetModel* dsUmsatz;

    QAbstractButton* BtEnde;
    TzubDatePicker* vonDatum;
    TzubDatePicker* bisDatum;
    TNachschlagCombo* lcFilterVertretung;
    TNachschlagCombo* lcFilterKunde;
    TNachschlagCombo* lcFilterArtikelgruppe;
    TNachschlagCombo* lcFilterArtikelNr;
    TNachschlagCombo* lcRegion;
    TNachschlagCombo* lcLand;
    QAbstractButton* BtAktualisieren;
    QComboBox* cbFelder;
    QAbstractButton* BtHinzu;
    QListWidget* lbSortierung;
    QMenu* PopupSortierung;

    QTabWidget* PageControl1;
    QLabel* lbAnzahl;
    QLabel* lUmsatzGesamt;
    QAbstractButton* BtNeu;
    QAbstractButton* BtLoeschen;
    QAbstractButton* BtErster;
    QAbstractButton* BtZurueck;
    QAbstractButton* BtVor;
    QAbstractButton* BtLetzter;
    QAbstractButton* BtDrucken;
    TNachschlageGrid* grdRechnung;
    QMenu* PopupMenu1;

    QAbstractButton* BtGrafikAktualisieren;
    QAbstractButton* BtGrafikDrucken;
    QRadioButton* rbGruppeJahr;
    QRadioButton* rbGruppeMonat;
    QRadioButton* rbGruppeVertretung;
    QRadioButton* rbGruppeKunde;
    QRadioButton* rbGruppeArtGruppe;
    QRadioButton* rbGruppeArtikel;
    QRadioButton* rbFormSaeulen;
    QRadioButton* rbFormKreis;
    umsatz::UmsatzDiagramm* Chart1;

    // The filter as the controls hold it.
    umsatz::UmsatzFilter filter() const;

    void BtAktualisierenClick();
    void BtHinzuClick();
    void BtNeuClick();
    void BtLoeschenClick();
    void BtDruckenClick();
    void Export1Click();
    void Grafikstarten();
    void GrafikDruckenClick();
    // A click on a column title: the line's address, firm or article.
    void grdRechnungTitleButtonClick(int spalte);

    // The first size shows every column of the grid.
    QSize sizeHint() const override { return QSize(1130, 640); }

protected:
    void done(int ergebnis) override;

private:
    void datenmengenAnlegen();
    void aufbauen();
    QWidget* filterTeilAnlegen();
    QWidget* datenSeiteAnlegen();
    QWidget* grafikSeiteAnlegen();
    bool speichern();
    void summenLesen();
    void neuerSatz(db::DataSet& ds);
    void vorDemSpeichern(db::DataSet& ds);
    // The German message for an amount the column cannot hold; empty when it can.
    static QString betragsFehler(const QVariant& wert);
    // Refuses such an amount in a field just changed: message, previous value back.
    bool betragAblehnen(int feld);
    umsatz::Gruppierung gruppierung() const;
    // The name of a firm, address or article for the grid, read once per number.
    QString name(QHash<int, QString>& speicher, int nummer, const std::function<QString(int)>& lesen) const;

    QVariant m_datum; // the date of new lines
    mutable QHash<int, QString> m_firmen;
    mutable QHash<int, QString> m_adressen;
    mutable QHash<int, QString> m_artikel;
    bool m_kundenNrSetzen = false;
};

} // namespace zv

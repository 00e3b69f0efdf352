#pragma once

#include "core/VeskForm.h"

class QAbstractButton;
class QLineEdit;
class QMenu;

namespace zv {

class TNachschlageGrid;
class TNachschlagCombo;
class NachschlageDelegate;

namespace db {
class DataSet;
class DataSetModel;
} // namespace db

// The articles, narrowed by the beginning of the article number and by a
// group. Every post and delete is committed at once.
class TFArtikel : public TFVeskForm
{
    Q_OBJECT

public:
    explicit TFArtikel(QWidget* parent = nullptr);
    ~TFArtikel() override;

    // A child window of the main window that frees itself when closed.
    static TFArtikel* zeigen();

    db::DataSet* ibArtikel;
    db::DataSet* ibArtGruppe;
    db::DataSetModel* dsArtikel;
    QLineEdit* edArtikelNr;
    TNachschlagCombo* lcFilterArtikelgruppe;
    TNachschlageGrid* grdArtikel;
    QMenu* PopupMenu1;
    QAbstractButton* BtNeu;
    QAbstractButton* BtZurueck;
    QAbstractButton* BtVor;
    QAbstractButton* BtLoeschen;
    // The turnover window sets edArtikelNr and clicks this button.
    QAbstractButton* BtAktualisieren;
    QAbstractButton* BtEnde;

    // Saves, appends a row and puts the cursor into its article number.
    void Neuer_Satz();
    void BtLoeschenClick();
    void BtAktualisierenClick();
    void Export1Click();

    // The first size shows every column of the grids.
    QSize sizeHint() const override { return QSize(940, 520); }

protected:
    void done(int ergebnis) override;

private:
    void aufbauen();
    void gruppenLesen();
    bool speichern();
    void fokusGewechselt(QWidget* alt, QWidget* neu);

    NachschlageDelegate* m_gruppen = nullptr;
};

} // namespace zv

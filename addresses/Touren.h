#pragma once

#include "core/VeskForm.h"

#include <QString>

class QAbstractButton;

namespace zv {

class TNachschlageGrid;

namespace db {
class DataSet;
class DataSetModel;
} // namespace db

// The tours on the left and the stops of the current tour on the right, in
// their order. Every stop posted or deleted is committed at once; tours are
// committed by the next save.
class TFTouren : public TFVeskForm
{
    Q_OBJECT

public:
    explicit TFTouren(QWidget* parent = nullptr);
    ~TFTouren() override;

    // From the main window (or without owner) a child window that frees
    // itself; from another window modal, centred, freed when it closes.
    static TFTouren* zeigen(QWidget* owner = nullptr);

    db::DataSet* ibTouren;
    db::DataSet* ibTourAdr;
    db::DataSetModel* dsTouren;
    db::DataSetModel* dsTourAdr;
    TNachschlageGrid* wwDBGrid1;
    TNachschlageGrid* brTourAdr;
    QAbstractButton* AGBtnNeu2;
    QAbstractButton* AGBtnLoeschen2;
    QAbstractButton* AGBtnAktualisieren2;
    QAbstractButton* AGBtnNeu;
    QAbstractButton* AGBtnLoeschen;
    QAbstractButton* AGBtnAktualisieren;
    QAbstractButton* AGBtnSpeichern;
    QAbstractButton* AGBtnDrucken;
    QAbstractButton* AGBtnBeenden;

    void AGBtnNeu2Click();
    void AGBtnLoeschen2Click();
    void AGBtnNeuClick();
    void AGBtnLoeschenClick();
    void AGBtnAktualisierenClick();
    // Both data sets posted and committed; false when the database refused.
    bool AGBtnSpeichernClick();
    void AGBtnDruckenClick();
    // The description of the current tour in the rich-text editor.
    void bezeichnungBearbeiten();

    // The highest FOLGENR among the current tour's stops; 0 without stops.
    double hoechsteFolgeNr() const;

    // The first size shows every column of the grids.
    QSize sizeHint() const override { return QSize(980, 560); }

protected:
    void done(int ergebnis) override;

private:
    void aufbauen();
    // Posts a tour being typed, so that its stops get its number; false
    // when there is no stored tour.
    bool tourGespeichert();
    void stopsNeuLesen();
};

} // namespace zv

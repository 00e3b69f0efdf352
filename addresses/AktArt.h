#pragma once

#include "addresses/Nachschlagefenster.h"
#include "core/VeskForm.h"

#include <QString>
#include <QStringList>

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;

namespace zv {

namespace db {
class DataSet;
class DataSetModel;
} // namespace db

// The two kinds of activity types: actions (outgoing) and reactions (incoming).
enum class VorgangsArt { Aktion, Reaktion };

// What tells the two type windows apart.
struct ArtFenster
{
    VorgangsArt art;
    QString formName;    // object name, the form class name of the kept layout
    QString tabelle;     // AKTART or REART
    QString dataSetName; // IBDSAktionArt or IBDSReaArt
    QString gridName;    // grdAktionArt or grdReaktionArt
    QString titel;
    bool nurSystemmenue; // no minimise or maximise box
    int hilfeKontext;
    QString einleitung;  // first line of the top text
    QStringList erklaerungen; // heading, text, heading, text, ...
    QString vorlageNeuName;   // object name of the button for a new built-in template
    QString vorlageNeuText;
    bool tastenNeuLoeschen;   // Insert and Delete keys of the list add and delete rows
    QString loeschFrage;
    bool loeschWarnung;       // the question comes as a warning, else as a question
    QString loeschMeldung;
};

const ArtFenster& artFenster(VorgangsArt art);

// The texts of the template rules.
QString falschesVerzeichnisText();
QString wordWarnungText();
// With `verworfen` the text adds that the input is dropped.
QString pfadWarnungText(bool verworfen);
QString vorlageFehltText(const QString& pfad);

// The marker of a built-in template in DATEI.
inline const QString kIntern = QStringLiteral("i n t e r n");

// The list grid: Enter goes to the next cell; with the keys switched on,
// Insert asks for a new row and Delete for the deletion.
class TArtGrid : public TNachschlageGrid
{
    Q_OBJECT

public:
    using TNachschlageGrid::TNachschlageGrid;
    bool einfuegeTaste = false;

signals:
    void neuAngefordert();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The action or reaction types with their templates: a file in the template
// folder or a rich-text template in the database written in the editor
// window. Rows are posted as they are left; every save commits.
class TFVorgangsArt : public TFVeskForm
{
    Q_OBJECT

public:
    ~TFVorgangsArt() override;

    const ArtFenster& fenster() const { return m_fenster; }

    db::DataSet* ibDaten;
    db::DataSetModel* modell;
    TArtGrid* grid;
    QMenu* popupGrid;
    QLabel* lText;
    QAbstractButton* AGBtnFelder;
    QAbstractButton* btnVorlageNeu;
    QAbstractButton* AGBtnNeu;
    QAbstractButton* AGBtnLoeschen;
    QAbstractButton* AGBtnAktualisieren;
    QAbstractButton* AGBtnSpeichern;
    QAbstractButton* AGBtnBeenden;
    QAction* mnuVorlageAnzeigen;
    QAction* mnuInternesVorlagedokument;
    QAction* mnuexternesDokumentZuordnen;
    QAction* Export1;

    void AGBtnNeuClick();
    void AGBtnLoeschenClick();
    void AGBtnAktualisierenClick();
    // Posts and commits; false when the database refused.
    bool AGBtnSpeichernClick();
    void AGBtnFelderClick();
    // New built-in template for the current row.
    void vorlageInternNeu();
    // Assigns a file of the template folder to the current row.
    void BtDokumentClick();
    void cdDateiDblClick();
    void mnuVorlageAnzeigenClick();
    void Export1Click();

    // The first size shows every column of the list.
    QSize sizeHint() const override { return m_ersteGroesse; }

protected:
    TFVorgangsArt(VorgangsArt art, QWidget* parent);
    void done(int ergebnis) override;

private:
    void aufbauen();
    void feldGeaendert(int feld);
    void vorDemPosten(db::DataSet& ds);
    // The editor window on the current row's template; true when saved.
    bool editorOeffnen();
    // Opens VorlagenPfad + DATEI, or warns when DATEI is no bare file name.
    void vorlageDateiOeffnen(const QString& datei);

    const ArtFenster& m_fenster;
    QSize m_ersteGroesse;
    bool m_regelnAus = false; // field rules paused for an assignment of their own
};

class TFAktArt : public TFVorgangsArt
{
    Q_OBJECT
public:
    explicit TFAktArt(QWidget* parent = nullptr) : TFVorgangsArt(VorgangsArt::Aktion, parent) {}
    // Opens a new window as a child of the main window.
    static TFAktArt* zeigen(QWidget* owner = nullptr);
};

class TFReaArt : public TFVorgangsArt
{
    Q_OBJECT
public:
    explicit TFReaArt(QWidget* parent = nullptr) : TFVorgangsArt(VorgangsArt::Reaktion, parent) {}
    static TFReaArt* zeigen(QWidget* owner = nullptr);
};

} // namespace zv

#pragma once

#include "core/VeskForm.h"
#include "database/ui/DataSetModel.h"

#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVector>

#include <functional>

class QAbstractButton;
class QLabel;
class QMenu;

namespace zv {

namespace db {
class DataSet;
} // namespace db

// The lookup lists that classify addresses and activities.
enum class NachschlageArt { Wertung, Land, Region, Status, Kennzeichnung, Kategorie, Projekt, Gruppe, Artikelgruppe };

// How a window of the family asks before deleting a row.
enum class LoeschRegel {
    NurJa,           // a question; only Yes deletes
    AllesAusserNein, // a question; anything but No deletes
    Referenzen       // counts the addresses that refer to the row first
};

// What a window does with pending changes when it closes.
enum class SchliessRegel {
    Posten,   // a pending edit is posted; the next commit anywhere stores it
    Speichern // posted and committed
};

enum class NeuRegel { Anhaengen, AmEndeAnhaengen, Einfuegen };

// One member of the family: the table, the texts and its differences.
struct NachschlageMitglied
{
    NachschlageArt art;
    QString tabelle;
    QString ordnung;        // "order by" column, empty for none
    QString titel;          // caption
    QVector<db::DataSetModel::Spalte> spalten;
    QString kopfText;       // the top text, lines separated by "\n"
    bool infoPanels;        // side and footer panels instead of a tool bar
    bool modal;             // shown modally (and on top) by its opener
    bool stayOnTop;
    bool einfacheForm;      // a plain form: no kept layout, 400 x 400
    bool gridLoeschen;      // the grid's Delete key runs "Löschen"
    QString neuFrage;       // asked before "Neu", empty for none
    NeuRegel neu;
    QString neuFeld;        // column focused after "Neu", empty for the first
    LoeschRegel loeschRegel;
    QString loeschFrage;    // NurJa and AllesAusserNein
    bool loeschWarnung;     // the question comes as a warning
    QString loeschHinweis;  // hint of the tool bar's delete button
    QString referenzSpalte; // Referenzen: the column of ADRESS
    bool kategorieTexte;    // Referenzen: Kategorie texts instead of the Status texts
    SchliessRegel schliessen;
};

// The member table, one entry per NachschlageArt.
const NachschlageMitglied& nachschlageMitglied(NachschlageArt art);
// The texts of the reference check for n referring addresses.
QString referenzWarnung(bool kategorie, int n);

// A grid that moves to the next cell on Enter (after an edit too) and hands
// the Delete key to its window.
class TNachschlageGrid : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;
    bool loeschTaste = false;

    void zurNaechstenZelle();
    // Hands the text of an open cell editor to the row and closes the editor.
    void editorUebernehmen();

signals:
    void loeschenAngefordert();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};

// The family of the lookup windows: one table in an editable grid with new,
// delete and refresh or browse commands, and an "Export" pop-up on the grid.
// Each member is a class of its own only for its form class name.
class TFNachschlag : public TFVeskForm
{
    Q_OBJECT

public:
    ~TFNachschlag() override;

    const NachschlageMitglied& mitglied() const { return m_mitglied; }

    db::DataSet* ibDaten;
    db::DataSetModel* modell;
    TNachschlageGrid* wwDBGrid1;
    QLabel* lText;
    QMenu* popupGrid;
    // Tool bar members: "&Neu", "&Löschen", previous, next, "&Ende".
    // Panel members: "Neu", "Löschen", "Aktualisieren", "Speichern", "Beenden".
    QAbstractButton* btnNeu = nullptr;
    QAbstractButton* btnLoeschen = nullptr;
    QAbstractButton* btnZurueck = nullptr;
    QAbstractButton* btnVor = nullptr;
    QAbstractButton* btnAktualisieren = nullptr;
    QAbstractButton* btnSpeichern = nullptr;
    QAbstractButton* btnBeenden = nullptr;

    void neu();
    void loeschen();
    void aktualisieren();
    // Posts and commits ("Speichern"); false when the database refused.
    bool speichern();
    void exportieren();
    // Moves to the row with this NUMMER; false when there is none.
    bool aufNummer(int nummer);

protected:
    TFNachschlag(NachschlageArt art, QWidget* parent);
    void done(int ergebnis) override;

    // Posts a pending edit without committing; false when it was refused.
    bool posten();

private:
    void aufbauen();
    void oeffnen();
    bool loeschenBestaetigt();
    void fokusGewechselt(QWidget* alt, QWidget* neu);

    const NachschlageMitglied& m_mitglied;
};

class TFWertung : public TFNachschlag
{
    Q_OBJECT
public:
    explicit TFWertung(QWidget* parent = nullptr) : TFNachschlag(NachschlageArt::Wertung, parent) {}
};

class TFLand : public TFNachschlag
{
    Q_OBJECT
public:
    explicit TFLand(QWidget* parent = nullptr) : TFNachschlag(NachschlageArt::Land, parent) {}
};

class TFRegion : public TFNachschlag
{
    Q_OBJECT
public:
    explicit TFRegion(QWidget* parent = nullptr) : TFNachschlag(NachschlageArt::Region, parent) {}
};

class TFStatus : public TFNachschlag
{
    Q_OBJECT
public:
    explicit TFStatus(QWidget* parent = nullptr) : TFNachschlag(NachschlageArt::Status, parent) {}
};

class TFKennzeichnung : public TFNachschlag
{
    Q_OBJECT
public:
    explicit TFKennzeichnung(QWidget* parent = nullptr) : TFNachschlag(NachschlageArt::Kennzeichnung, parent) {}
};

class TFKategorie : public TFNachschlag
{
    Q_OBJECT
public:
    explicit TFKategorie(QWidget* parent = nullptr) : TFNachschlag(NachschlageArt::Kategorie, parent) {}
};

class TFGruppe : public TFNachschlag
{
    Q_OBJECT
public:
    explicit TFGruppe(QWidget* parent = nullptr) : TFNachschlag(NachschlageArt::Gruppe, parent) {}
};

// The article groups; new rows are committed when the window closes.
class TFArtikelgruppen : public TFNachschlag
{
    Q_OBJECT
public:
    explicit TFArtikelgruppen(QWidget* parent = nullptr) : TFNachschlag(NachschlageArt::Artikelgruppe, parent) {}
};

// The projects; an opener may position it on one project.
class TFProjekt : public TFNachschlag
{
    Q_OBJECT
public:
    explicit TFProjekt(QWidget* parent = nullptr, int projektNr = 0);

    // Opens the remark of the current project for editing (the remark
    // window, once the program provides one). Without it the cell is
    // edited in the grid.
    static inline std::function<void(TFProjekt& fenster, db::DataSet& projekt)> BemerkungOeffnen;

    void bemerkungBearbeiten();
};

// A new window of the member: the class of that member.
TFNachschlag* nachschlagefensterAnlegen(NachschlageArt art, QWidget* parent = nullptr);
// Opens a member as the main menu does: the rating and project windows
// modally (freed afterwards, nullptr returned), the others as child windows
// of the frame that free themselves when closed.
TFNachschlag* nachschlagefensterZeigen(NachschlageArt art);

} // namespace zv

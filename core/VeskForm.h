#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVector>

class QAction;
class QHeaderView;
class QMdiSubWindow;

namespace zv {

enum class TDokumentMode { dmIgnorieren, dmAkzeptieren, dmAblehnen };
enum class TFormSaveMode { smNo, smSize, smPos, smSizePos };
enum class TSplitterSave { spNo, spYes };
enum class TGridSave { sgNo, sgYes };
enum class TActivePageSave { saNo, saYes };

// Base of the windows that keep their layout per user and form class in the
// registry: bounds ("PosSize"), splitter positions ("\Splitter\<name>"), grid
// column layouts ("\Grids") and the active page of tab widgets
// ("\ActivePages"). Components are found by objectName; unnamed ones are not
// kept.
//
// The layout is read at the first show (the derived constructor has built
// every component and set the models by then) and written when the window is
// hidden by the program (close, accept, reject) and, for a window destroyed
// while still shown, in the destructor. A window inside a QMdiSubWindow keeps
// the subwindow's geometry. Width and height are those of the window without
// the window manager's frame; the position is that of the frame.
//
// The reset command ("Anzeige zurücksetzen (Standardeinstellungen)") stands in
// the window menu of an MDI subwindow and in the window's context menu; the
// main window can put aktionAnsichtZuruecksetzen() of the active child into
// its "Fenster" menu.
class TFVeskForm : public QDialog
{
    Q_OBJECT

public:
    // Command identifiers of the window menu entries.
    static constexpr int SC_ANSICHT_ZURUECKSETZEN = 0xF200;
    static constexpr int SC_TRENNLINIE = 0xF201;

    explicit TFVeskForm(QWidget* parent = nullptr);
    ~TFVeskForm() override;

    // Which parts of the layout are kept. The first three start as "keep";
    // a derived window sets zVeskActivePageSave in its constructor.
    TDokumentMode zVeskDokuMode = TDokumentMode::dmIgnorieren; // kept for the windows, not used here
    TFormSaveMode zVeskFormSave = TFormSaveMode::smSizePos;
    TSplitterSave zVeskSplitterSave = TSplitterSave::spYes;
    TGridSave zVeskGridSave = TGridSave::sgYes;
    TActivePageSave zVeskActivePageSave = TActivePageSave::saNo;

    // "Software\VeskSoft\Zelvaris\Ansicht\Formulare\" + the form class name.
    static QString ansichtSchluessel(const QString& klassenName);
    QString ansichtSchluessel() const;

    // A command of the window menu: SC_ANSICHT_ZURUECKSETZEN asks whether the
    // design layout is to be shown from the next opening on and resets it.
    void WMSysCommand(int befehl);
    // Deletes the class's key and stops keeping bounds, splitters and grids
    // for this window, so that closing it writes none of them.
    void _Ansicht_Zuruecksetzen(const QString& klassenName);

    QAction* aktionAnsichtZuruecksetzen() const { return m_aktionZuruecksetzen; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void _Ansicht_Laden();
    void _ActivePages_Laden();
    void _Ansicht_Speichern();

    // The widget whose geometry is kept: the MDI subwindow, the window
    // itself, or nullptr for a form embedded in another widget.
    QWidget* rahmen() const;
    QString klassenName() const;
    void grenzenLaden(const QString& schluessel);
    QSize ersteGroesse(const QWidget* r, QSize g) const;
    void startPositionSetzen();
    void splitterLaden(const QString& schluessel);
    void gridsLaden(const QString& schluessel);
    void gridAnwenden(QHeaderView* kopf, const QString& name, const QString& text);
    void systemMenueErgaenzen();

    QString m_klassenName;
    QAction* m_aktionZuruecksetzen = nullptr;
    QPointer<QMdiSubWindow> m_systemMenueVon;
    bool m_gezeigt = false;      // the first show has run
    bool m_ungesichert = false;  // shown since the last save
    bool m_grenzenGemerkt = false;
    QPoint m_startPos;           // kept Left and Top, 0 where none was kept
    QRect m_grenzen;             // bounds after loading or the last save
    QHash<QString, QVector<int>> m_splitterMerk; // positions after loading (tarrMerkInfo)
    QHash<QString, QString> m_gridMerk;          // layout text after loading
    QHash<QString, QString> m_gridOffen;         // read but not yet applied (no columns yet)
};

} // namespace zv

/*
 * Splits the editor into a frame, which holds the controls and the selection state, and a window,
 * which holds the frame through SetFrame and TakeFrame, so the same frame object can be handed
 * from one place to another. The selection consists of a form, an element in it and possibly a
 * column, each with a string key or number next to the object pointer. Groups are addressed in two
 * ways, by grid row and by Nummer, and the private helpers translate between them. The objects
 * observed from outside are held through QPointer, so these pointers turn null when the object
 * dies.
 */
#pragma once

// The rights editor: the rights window and the editor frame in it (groups,
// users, and the rights of the selected element per group).

#include "core/ApplicationGuardData.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

class QAbstractItemView;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;

namespace zv {

// A forward declaration is enough because this class appears here behind pointers; TUserEditRec is
// held by value below and so needs the full definition from the included header.
class TApplicationGuard;

// Small pictures of the editor, drawn by the program.
namespace AGBilder {
QPixmap rechtBild(TAGRight right); // imgAll, imgDisable, imgHide
QPixmap haken(bool gesetzt);       // imgchecked, ImgUncheck
} // namespace AGBilder

// The controls are public raw pointers without initialisers, so the constructor has to set them
// before anything reads them. The selection state stays private and is handed out through const
// accessors.
class TFrameApplicationGuardWindow : public QFrame
{
    Q_OBJECT

public:
    explicit TFrameApplicationGuardWindow(QWidget* parent = nullptr);
    ~TFrameApplicationGuardWindow() override;

    // Takes the colour of the rights window and builds the group grid.
    void Init(TApplicationGuard* guard);
    void ShowForm(QWidget* form);
    void SelectElement(QObject* component);
    void FrameResize();

    QGroupBox* pnlTypeInfo;
    QLabel* ImgTypeImage;
    QLabel* lbComponentName;
    QWidget* panGridSpalten;
    QComboBox* cbGridSpalten;
    QLabel* pnlFormName;
    QToolButton* btnSelectParent;
    QToolButton* btFormularAuswaehlen;
    QGroupBox* gbGruppen;
    QLabel* imgAll;
    QLabel* imgDisable;
    QLabel* imgHide;
    QTableWidget* GrdGruppen;
    QTabWidget* PageControl1;
    QWidget* TSAnwender;
    QCheckBox* chkNurGruppenanwender;
    QListWidget* lbUsers;
    QWidget* TSElemente;
    QCheckBox* check1;
    QListWidget* LBGruppenElemente;
    QLabel* lSpaltenNichtWiedereinblenden;
    QPushButton* btTest;
    QPushButton* btOK;
    QTimer* FlashTimer;

    QMenu* PopGruppen;
    QAction* mnuGruppeNeu;
    QAction* mnuGruppeBearbeiten;
    QAction* mnuGruppeEntfernen;
    QMenu* PopAnwender;
    QAction* mnuAnwenderNeu;
    QAction* mnuAnwenderBearbeiten;
    QAction* mnuAnwenderEntfernen;
    QAction* mnuAnwenderKopieren;
    QAction* mnuAnwenderEinfuegen;
    QMenu* PopElemente;
    QAction* mnuElementAuswaehlen;
    QAction* mnuElementEntfernen;

    // State, readable for the rights component and the tests.
    QWidget* ShownForm() const { return m_form; }
    // Is -1 as long as no form number has been set.
    int FormNummer() const { return m_formNr; }
    // Null when nothing is selected, and also once the selected object has been destroyed.
    // ElementKey() is a plain string and does not clear itself in that case.
    QObject* SelectedElement() const { return m_element; }
    QString ElementKey() const { return m_elementKey; }
    QString ColumnKey() const { return m_columnKey; }
    int SelectedGroup() const; // the group's Nummer, -1 for none
    bool IsTesting() const { return m_testing; }

    // Handlers.
    void GrdGruppenMouseUp(int row, int column);
    void cbGridSpaltenChange();
    void GruppeNeuClick();
    void GruppeBearbeitenClick();
    void GruppeEntfernenClick();
    void AnwenderNeuClick();
    void AnwenderBearbeitenClick();
    void AnwenderEntfernenClick();
    void AnwenderKopierenClick();
    void AnwenderEinfuegenClick();
    void ElementAuswaehlenClick();
    void ElementEntfernenClick();
    void chkNurGruppenanwenderClick();
    // Moves the user onto the group of the grid row (dragging a user).
    bool AnwenderAufGruppe(int userNummer, int row);
    void btTestClick();
    void btOKClick();
    void btnSelectParentClick();
    void btFormularAuswaehlenClick();
    void FlashTimerTimer();
    void UpdateMenus();

protected:
    // Receives events of those objects on which this frame was installed as a filter; returning
    // true keeps the event from reaching the watched object.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TApplicationGuardTable* users() const;
    TApplicationGuardTable* groups() const;
    TApplicationGuardTable* rights() const;
    TApplicationGuardTable* forms() const;

    // Takes a group's Nummer, not a row index; selectGroupRow takes the row.
    void buildGroupGrid(int selectNummer);
    void selectGroupRow(int row);
    void selectGroup(); // filters and lists for the selected group
    int groupRowOf(int nummer) const;
    QString groupName(int nummer);
    QStringList groupNames();
    int groupNumber(const QString& name);
    void resetMarks();
    void setMarks(int row, int right);
    void markGroups(const QString& key);
    void rebuildUserList();
    void rebuildElementList();
    void fillColumnCombo();
    void indentColumn(const QString& fieldName, bool indent);
    bool hasRight(int group, const QString& key);
    void storeRight(int group, const QString& key, int right);
    QString currentKey() const;
    // The second parameter is an out pointer through which the component can be handed back along
    // with the text.
    QString elementText(const QString& key, QObject** component);
    QObject* componentByName(const QString& name) const;
    void showSelectionText();
    int selectedUserNummer() const;
    bool readUser(int nummer, TUserEditRec& rec);
    void writeUser(const TUserEditRec& rec, bool neu);
    void setTestPanel(bool on);

    // The QPointer members of this class own nothing. Test them before use, since the guard, the
    // form, the element or the grid may be deleted while the frame lives on.
    QPointer<TApplicationGuard> m_guard;
    QPointer<QWidget> m_form;
    int m_formNr = -1;
    QPointer<QObject> m_element;
    QString m_elementKey;
    QPointer<QAbstractItemView> m_grid;
    QString m_gridKey;
    QString m_columnKey;
    bool m_rebuilding = false;
    // A row index, not a Nummer; -1 stands for no row.
    int m_selectedRow = -1;
    // A record object exists here from the start, so its presence says nothing; m_copied starts as
    // false and tells the two states apart.
    TUserEditRec m_copy;
    bool m_copied = false;
    bool m_testing = false;
    bool m_flashOn = false;
    QString m_testColumn;
};

// The rights window: a tool window that stays on top and holds the editor
// frame.
class TFrmApplicationGuardWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmApplicationGuardWindow(TApplicationGuard* guard);

    // Can be null, because the window keeps a QPointer and the frame may be gone or not yet set.
    TFrameApplicationGuardWindow* Frame() const { return m_frame; }
    void SetFrame(TFrameApplicationGuardWindow* frame);
    TFrameApplicationGuardWindow* TakeFrame();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<TApplicationGuard> m_guard;
    QPointer<TFrameApplicationGuardWindow> m_frame;
};

} // namespace zv

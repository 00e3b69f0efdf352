#pragma once

#include <QColor>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QScreen;
class QTimer;

namespace zv {

class TzubTaskBar;
class TzubTaskBarItem;

// The button of one child window on the task bar.
class TzubTaskBarButton : public QWidget
{
    Q_OBJECT

public:
    TzubTaskBarButton(TzubTaskBar* bar, TzubTaskBarItem* item);

    int Index() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool Down() const { return m_down; }
    void SetDown(bool down);
    bool UnDocked() const { return m_undocked; }
    void SetUnDocked(bool undocked);
    bool Hover() const { return m_hover; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TzubTaskBar* m_bar;
    TzubTaskBarItem* m_item;
    int m_index = -1;
    QString m_caption;
    bool m_down = false;
    bool m_undocked = false;
    bool m_hover = false;
};

// One child window of the bar: its button, the window and what undocking
// keeps of it (bounds, maximised state, the program's own window-menu items).
// While the window is docked or undocked the item holds back its show, hide
// and activation events, so that the window's own handlers (a kept layout
// written when hidden, read at the first show) do not take the move for a
// close or a first show.
class TzubTaskBarItem : public QObject
{
    Q_OBJECT

public:
    TzubTaskBarItem(TzubTaskBar* bar, QMdiSubWindow* rahmen);
    ~TzubTaskBarItem() override;

    TzubTaskBarButton* Button() const { return m_button; }
    // The window the bar knows: the MDI subwindow while docked, the window
    // itself while undocked.
    QWidget* Handle() const { return m_handle; }
    // The child's own window, the subwindow's content.
    QWidget* Fenster() const { return m_fenster; }
    QMdiSubWindow* Rahmen() const { return m_rahmen; }
    bool UnDocked() const { return m_undocked; }
    // The context menu of the undocked window (its window menu).
    QMenu* FensterMenue() const { return m_fensterMenue; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TzubTaskBar;
    friend class TzubTaskBarButton;

    void ButtonClick();
    void ButtonRechts(const QPoint& globalPos);
    void MausHinein();
    void MausHinaus();
    void FensterMenueZeigen(const QPoint& globalPos);

    TzubTaskBar* m_bar;
    TzubTaskBarButton* m_button;
    QPointer<QWidget> m_fenster;
    QPointer<QMdiSubWindow> m_rahmen;
    QPointer<QWidget> m_handle;
    bool m_alive = true;
    bool m_undocked = false;
    bool m_abgehaengt = false;
    QRect m_grenzen;
    bool m_maximiert = false;
    bool m_rahmenLoeschen = true;
    bool m_eigenesLoeschen = false;
    // The program's items of the window menu; nullptr stands for a separator.
    QList<QPointer<QAction>> m_menue;
    QMenu* m_fensterMenue = nullptr;
};

// A bar of one button per child window of an MDI area: it follows the
// children by polling, marks the active one, previews a child under the
// mouse and undocks a child into a window of its own and docks it back.
class TzubTaskBar : public QWidget
{
    Q_OBJECT

public:
    explicit TzubTaskBar(QWidget* parent = nullptr);
    ~TzubTaskBar() override;

    // The area whose children the bar shows.
    void SetMdiArea(QMdiArea* flaeche);
    // A new bar above the area, the two as the column that fills the
    // container (the area is put into it).
    static TzubTaskBar* UeberFlaeche(QWidget* behaelter, QMdiArea* flaeche);
    QMdiArea* MdiArea() const { return m_flaeche; }

    int MaxButtonWidth = 200;
    int ButtonHeight = 45;
    int ButtonSpace = 10;
    bool ModifySystemMenu = true;
    int MaxScreenshotHeight = 250;
    int MaxScreenshotWidth = 400;
    int ScreenshotDelay = 2500;
    QColor ButtonColorInaktiv = QColor(202, 216, 245);
    QColor ButtonColorAktiv = Qt::white;
    QColor ButtonColorHover = QColor(225, 240, 245);
    QColor ButtonColorUndocked = QColor(0, 255, 255);
    QColor Color = QColor(191, 205, 218);
    std::function<void(TzubTaskBarButton* button, int index)> OnButtonClick;

    // Narrowest button: with many children the buttons take further rows
    // rather than shrinking to nothing.
    static constexpr int MinButtonWidth = 24;

    int FormCount() const { return static_cast<int>(m_items.size()); }
    TzubTaskBarItem* Item(int index) const;
    bool Busy() const { return m_busy; }

    // Adds an item for a child; its index, -1 while busy.
    int AddForm(QMdiSubWindow* form);
    // Removes an item (nothing while busy).
    void RemoveItem(int index);
    // The item whose window (subwindow or undocked window) this is, -1 if none.
    int IndexOfHandle(const QWidget* handle) const;
    // Brings the items in step with the area's children.
    void SyncForms();
    void LayoutButtons();
    void UndockForm(int index);
    void DockForm(int index);

    // Closes every child, first to last, each through its own close
    // handling, and frees it; stops at the first child that refuses, which
    // is then brought to the front. True when none is left.
    bool AlleSchliessen();
    // The undocked children, which are windows of their own.
    QList<QWidget*> UndockedForms() const;

    // The buttons' pop-up menu and the preview.
    QMenu* PopupMenu() const { return m_menue; }
    QWidget* Vorschau() const { return m_vorschau; }
    QLabel* VorschauBild() const { return m_vorschauBild; }
    QLabel* VorschauTitel() const { return m_vorschauTitel; }
    QTimer* RefreshTimer() const { return m_timer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TzubTaskBarItem;

    void Tick();
    void VorschauVerbergen();
    void VorschauVorbereiten(TzubTaskBarItem* item);
    void MenueAufbauen(TzubTaskBarItem* item);
    void SyncSpaeter();
    QScreen* ZielBildschirm() const;

    QPointer<QMdiArea> m_flaeche;
    QPointer<QWidget> m_viewport;
    QList<TzubTaskBarItem*> m_items;
    QTimer* m_timer;
    QTimer* m_vorschauTimer;
    QMenu* m_menue;
    QWidget* m_vorschau;
    QLabel* m_vorschauBild;
    QLabel* m_vorschauTitel;
    bool m_busy = false;
    bool m_syncVorgemerkt = false;
    int m_normaleHoehe = 50;
};

} // namespace zv

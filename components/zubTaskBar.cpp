/*
 * Shows a button for each child window of an MDI area and moves a child out into a window of its
 * own and back. The list of items is matched to the area's children by SyncForms, which runs
 * queued after children come or go and from the timer when a window has vanished. Buttons hand
 * mouse events to their item, which works on its window and uses the bar's shared preview and
 * menu. While a window moves, m_busy keeps items from being added, removed or matched. An item's
 * m_handle is the frame while docked and the window itself while undocked, and lookups go by it.
 */
#include "components/zubTaskBar.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

// Gap above the first row of buttons and between further rows.
constexpr int kButtonTop = 5;

// Undocking and docking switch the window's own handlers off until the
// window is shown again, also when a step fails on the way.
struct Umzug
{
    bool& busy;
    QWidget* fenster;
    bool& abgehaengt;

    ~Umzug()
    {
        // Shown before the flags are cleared, so that the item's event filter still holds the Show
        // event back from the window.
        if (fenster)
            fenster->show();
        busy = false;
        abgehaengt = false;
    }
};

} // namespace

// --- button -----------------------------------------------------------------

TzubTaskBarButton::TzubTaskBarButton(TzubTaskBar* bar, TzubTaskBarItem* item)
    : QWidget(bar)
    , m_bar(bar)
    , m_item(item)
{
    // A starting size; LayoutButtons sets the real one once the item is in the list.
    setGeometry(0, kButtonTop, 100, 37);
    setAttribute(Qt::WA_Hover);
}

void TzubTaskBarButton::SetCaption(const QString& caption)
{
    // The bar's timer calls this ten times a second, so an unchanged caption must not cause a
    // repaint.
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void TzubTaskBarButton::SetDown(bool down)
{
    if (down == m_down)
        return;
    m_down = down;
    update();
}

void TzubTaskBarButton::SetUnDocked(bool undocked)
{
    if (undocked == m_undocked)
        return;
    m_undocked = undocked;
    update();
}

void TzubTaskBarButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor farbe = m_bar->ButtonColorInaktiv;
    if (m_hover)
        farbe = m_bar->ButtonColorHover;
    // Tested after the hover state, so an active button keeps its colour under the mouse.
    if (m_down)
        farbe = m_bar->ButtonColorAktiv;
    p.fillRect(rect(), farbe);
    if (m_undocked)
        p.fillRect(QRect(0, 1, width(), 3), m_bar->ButtonColorUndocked);
    p.setFont(m_bar->font());
    p.setPen(m_bar->palette().color(QPalette::WindowText));
    // "&" stands as it is; long captions wrap, and the lines that fit are
    // centred, the last one shortened with "…" when more would follow.
    const QRect text(QPoint(2, 5), QPoint(width() - 4 - 1, height() - 7 - 1));
    // On a button of 100 by 37 the text area spans x 2 to 95 and y 5 to 29, which is 94 by 25
    // pixels.
    const QFontMetrics fm(m_bar->font());
    QTextLayout satz(m_caption, m_bar->font());
    QStringList zeilen;
    int letzteZeile = 0;
    satz.beginLayout();
    for (QTextLine z = satz.createLine(); z.isValid(); z = satz.createLine()) {
        z.setLineWidth(text.width());
        // Tests whether one more line fits. With a line spacing of 12 and a height of 25 two lines
        // need 24, a third would need 36 and ends the loop. The first line is kept even when it is
        // too high.
        if ((zeilen.size() + 1) * fm.lineSpacing() > text.height() && !zeilen.isEmpty()) {
            // The last kept line is built again from its start to the end of the caption, so that
            // the shortening sees the text that no longer fits.
            zeilen.last() = fm.elidedText(m_caption.mid(letzteZeile).trimmed(), Qt::ElideRight, text.width());
            break;
        }
        letzteZeile = z.textStart();
        zeilen << m_caption.mid(z.textStart(), z.textLength()).trimmed();
    }
    satz.endLayout();
    p.setClipRect(text);
    // Half of the height left over goes above the text: one line of 12 in 25 pixels starts at 5 +
    // 6 = 11. drawText expects the baseline, hence the ascent added below.
    const int oben = text.top() + (text.height() - static_cast<int>(zeilen.size()) * fm.lineSpacing()) / 2;
    for (int i = 0; i < zeilen.size(); ++i)
        p.drawText(text.left(), oben + i * fm.lineSpacing() + fm.ascent(), zeilen[i]);
}

void TzubTaskBarButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        m_item->ButtonRechts(event->globalPosition().toPoint());
}

void TzubTaskBarButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The click counts on release inside the button, so dragging the mouse off it cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_item->ButtonClick();
}

void TzubTaskBarButton::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
    m_item->MausHinein();
}

void TzubTaskBarButton::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
    m_item->MausHinaus();
}

// --- item -------------------------------------------------------------------

TzubTaskBarItem::TzubTaskBarItem(TzubTaskBar* bar, QMdiSubWindow* rahmen)
    : QObject(bar)
    , m_bar(bar)
    , m_button(new TzubTaskBarButton(bar, this))
    , m_fenster(rahmen->widget() ? rahmen->widget() : rahmen)
    , m_rahmen(rahmen)
    , m_handle(rahmen)
    , m_fensterMenue(new QMenu(bar))
{
    m_fensterMenue->setObjectName(QStringLiteral("FensterMenue"));
    m_button->SetCaption(rahmen->windowTitle());
    m_button->show();
    // A frame without an inner widget stands for its own window and gets no filter; UndockForm
    // refuses such an item.
    if (m_fenster != rahmen)
        m_fenster->installEventFilter(this);
}

TzubTaskBarItem::~TzubTaskBarItem()
{
    if (m_fenster)
        m_fenster->removeEventFilter(this);
    // Both are children of the bar, which lives on when a single item is removed, so they are
    // deleted here.
    delete m_button;
    delete m_fensterMenue;
}

bool TzubTaskBarItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_fenster)
        return false;
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // Swallowed while the window is being moved, so that the window's own handlers don't see
        // the change of parent as showing, hiding or activation. At other times the events pass.
        return m_abgehaengt;
    case QEvent::ContextMenu:
        // A docked window keeps its own context menu; the one built here is for a window outside
        // the area.
        if (!m_undocked || m_abgehaengt)
            return false;
        FensterMenueZeigen(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default:
        return false;
    }
}

void TzubTaskBarItem::ButtonClick()
{
    m_bar->VorschauVerbergen();
    // A preview still waiting for its delay would otherwise appear over the window just brought
    // forward.
    m_bar->m_vorschauTimer->stop();
    // A minimised child comes back in the state it had before; a
    // maximised one stays maximised.
    if (m_undocked && m_fenster) {
        // Clearing this one bit leaves a maximised state intact, which showNormal would drop.
        if (m_fenster->isMinimized())
            m_fenster->setWindowState(m_fenster->windowState() & ~Qt::WindowMinimized);
        m_fenster->raise();
        m_fenster->activateWindow();
    } else if (m_rahmen) {
        if (m_rahmen->isMinimized())
            m_rahmen->showNormal();
        if (m_bar->m_flaeche)
            m_bar->m_flaeche->setActiveSubWindow(m_rahmen);
        m_rahmen->raise();
    }
    if (m_bar->OnButtonClick)
        m_bar->OnButtonClick(m_button, m_button->Index());
}

void TzubTaskBarItem::ButtonRechts(const QPoint& globalPos)
{
    // One menu serves all items, and its entries depend on whether this one is docked, so it is
    // built anew before it opens.
    m_bar->MenueAufbauen(this);
    m_bar->m_menue->popup(globalPos);
}

void TzubTaskBarItem::MausHinein()
{
    m_bar->VorschauVerbergen();
    // The picture is taken when the mouse enters, not when the delay ends.
    m_bar->VorschauVorbereiten(this);
    // A delay of zero or less shows the preview at once.
    if (m_bar->ScreenshotDelay > 0) {
        m_bar->m_vorschauTimer->start(m_bar->ScreenshotDelay);
    } else {
        m_bar->m_vorschau->show();
        m_bar->m_vorschau->raise();
    }
}

void TzubTaskBarItem::MausHinaus()
{
    m_bar->VorschauVerbergen();
    m_bar->m_vorschauTimer->stop();
}

void TzubTaskBarItem::FensterMenueZeigen(const QPoint& globalPos)
{
    // Deletes the separators and the docking entry, which belong to this menu. The program's
    // actions have other owners and are merely taken out.
    m_fensterMenue->clear();
    for (const QPointer<QAction>& a : std::as_const(m_menue)) {
        // A null pointer stands for a separator. An action deleted in the meantime also reads as
        // null and leaves a separator in its place.
        if (a)
            m_fensterMenue->addAction(a);
        else
            m_fensterMenue->addSeparator();
    }
    if (m_bar->ModifySystemMenu) {
        m_fensterMenue->addSeparator();
        QAction* andocken = m_fensterMenue->addAction(QStringLiteral("In Anwendung andocken"));
        andocken->setObjectName(QStringLiteral("mnuInAnwendungAndocken"));
        // Docking moves this window: it runs after the menu has closed.
        connect(andocken, &QAction::triggered, m_bar, [bar = m_bar, fenster = m_fenster] {
            // The index is looked up when the call runs, as positions may have shifted by then. A
            // window no longer listed gives -1, which DockForm ignores.
            QMetaObject::invokeMethod(
                bar, [bar, fenster] { bar->DockForm(bar->IndexOfHandle(fenster)); }, Qt::QueuedConnection);
        });
    }
    if (!m_fensterMenue->isEmpty())
        m_fensterMenue->popup(globalPos);
}

// --- bar --------------------------------------------------------------------

TzubTaskBar::TzubTaskBar(QWidget* parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
    , m_vorschauTimer(new QTimer(this))
    , m_menue(new QMenu(this))
    , m_vorschau(new QWidget(parent ? parent : this))
    , m_vorschauBild(new QLabel(m_vorschau))
    , m_vorschauTitel(new QLabel(m_vorschau))
{
    setFixedHeight(m_normaleHoehe);
    setAutoFillBackground(false);
    setWindowTitle(QStringLiteral(" "));
    m_menue->setObjectName(QStringLiteral("PopupMenu"));

    // The panel belongs to the bar's parent where there is one, since a child of the bar would be
    // clipped to the bar's small height.
    m_vorschau->hide();
    m_vorschau->setAutoFillBackground(true);
    QPalette pal = m_vorschau->palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Active, QPalette::HighlightedText));
    m_vorschau->setPalette(pal);
    m_vorschauBild->setObjectName(QStringLiteral("Bild"));
    m_vorschauBild->setScaledContents(true);
    // Leaves 30 pixels above for the title and 10 at the left; VorschauVorbereiten adds 20 to the
    // width and 40 to the height to leave 10 at the right and below.
    m_vorschauBild->move(10, 30);
    m_vorschauTitel->setObjectName(QStringLiteral("Titel"));
    m_vorschauTitel->move(10, 10);
    m_vorschauTitel->setPalette(pal);
    connect(this, &QObject::objectNameChanged, m_vorschau,
            [this](const QString& name) { m_vorschau->setObjectName(name + QStringLiteral("_1")); });

    m_vorschauTimer->setSingleShot(true);
    connect(m_vorschauTimer, &QTimer::timeout, this, [this] {
        m_vorschau->show();
        m_vorschau->raise();
    });
    // The current child and the window titles are polled, so a change shows on the buttons within
    // about a tenth of a second.
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &TzubTaskBar::Tick);
    m_timer->start();
}

TzubTaskBar::~TzubTaskBar()
{
    m_timer->stop();
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    // The items go before the bar's widgets; undocked windows are not the
    // bar's and stay.
    qDeleteAll(m_items);
    m_items.clear();
    // A panel owned by the bar goes with it; one owned by the parent would stay behind.
    if (m_vorschau->parent() != this)
        delete m_vorschau;
}

void TzubTaskBar::SetMdiArea(QMdiArea* flaeche)
{
    // The old area must stop reporting before the pointer changes, or its children would still
    // trigger a sync.
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    m_flaeche = flaeche;
    m_viewport = flaeche ? flaeche->viewport() : nullptr;
    // Children that come and go are taken up at once, not only at the next tick.
    if (m_viewport)
        m_viewport->installEventFilter(this);
    // With no area set, this sync drops the docked items and keeps the undocked windows that still
    // exist.
    SyncSpaeter();
}

// Puts a new bar above the area in a column layout. The container must not have a layout yet, as
// Qt accepts one per widget; it becomes the owner of the bar.
TzubTaskBar* TzubTaskBar::UeberFlaeche(QWidget* behaelter, QMdiArea* flaeche)
{
    auto* spalte = new QVBoxLayout(behaelter);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);
    auto* bar = new TzubTaskBar(behaelter);
    bar->SetMdiArea(flaeche);
    spalte->addWidget(bar);
    spalte->addWidget(flaeche);
    return bar;
}

// Gives nullptr outside the list, so callers can pass on the -1 of a failed search.
TzubTaskBarItem* TzubTaskBar::Item(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

int TzubTaskBar::AddForm(QMdiSubWindow* form)
{
    // During a move the frame comes or goes without the window being new or gone, so nothing is
    // taken up then.
    if (m_busy || !form)
        return -1;
    auto* item = new TzubTaskBarItem(this, form);
    m_items.append(item);
    const int index = FormCount() - 1;
    item->m_button->SetIndex(index);
    LayoutButtons();
    return index;
}

void TzubTaskBar::RemoveItem(int index)
{
    if (m_busy || !Item(index))
        return;
    // A preview of a window that is gone is not shown.
    VorschauVerbergen();
    m_vorschauTimer->stop();
    delete m_items.takeAt(index);
    // The buttons behind the removed one move up by one. Their places are set by LayoutButtons,
    // which SyncForms calls after its removals.
    for (int i = index; i < FormCount(); ++i)
        m_items[i]->m_button->SetIndex(i);
    update();
}

int TzubTaskBar::IndexOfHandle(const QWidget* handle) const
{
    if (!handle)
        return -1;
    for (int i = 0; i < FormCount(); ++i)
        if (m_items[i]->m_handle == handle)
            return i;
    return -1;
}

void TzubTaskBar::SyncForms()
{
    // Cleared even when the sync is put off by a move, so that the next child event can queue
    // another one.
    m_syncVorgemerkt = false;
    if (m_busy)
        return;
    bool geaendert = false;
    // Undocked windows are missing from the area's list, so they count as alive while their handle
    // exists. Docked ones start as dead and are marked when the area lists them.
    for (TzubTaskBarItem* item : std::as_const(m_items))
        item->m_alive = item->m_undocked && item->m_handle;
    if (m_flaeche) {
        const QList<QMdiSubWindow*> kinder = m_flaeche->subWindowList();
        for (QMdiSubWindow* kind : kinder) {
            const int index = IndexOfHandle(kind);
            if (index >= 0) {
                m_items[index]->m_alive = true;
            } else {
                AddForm(kind);
                geaendert = true;
            }
        }
    }
    // Runs backwards, so a removal doesn't shift the items still to be checked.
    for (int i = FormCount() - 1; i >= 0; --i) {
        if (!m_items[i]->m_alive) {
            RemoveItem(i);
            geaendert = true;
        }
    }
    if (geaendert)
        LayoutButtons();
}

void TzubTaskBar::LayoutButtons()
{
    // No children, no buttons to share the width.
    if (m_items.isEmpty()) {
        setFixedHeight(m_normaleHoehe);
        return;
    }
    const int anzahl = FormCount();
    // Four buttons on a width of 820 get a share of 800 / 4 = 200 and, less the gap of 10, a width
    // of 190 unless MaxButtonWidth is smaller.
    const int anteil = (width() - 20) / anzahl;
    int breite = std::min(MaxButtonWidth, anteil - 10);
    int jeZeile = anzahl;
    if (breite < MinButtonWidth) {
        // Too many for one row at the narrowest width: further rows, so that
        // every button stays within reach.
        breite = MinButtonWidth;
        // At least one per row, even on a bar narrower than a button; zero would break the
        // divisions below.
        jeZeile = std::max(1, (width() - ButtonSpace / 2) / (breite + ButtonSpace));
    }
    // Rounds up: 7 buttons at 2 per row give (7 + 2 - 1) / 2 = 4 rows.
    const int zeilen = (anzahl + jeZeile - 1) / jeZeile;
    // A changed height leads back here through resizeEvent. The width is the same then, so the
    // second pass finds the same height and the calls end.
    setFixedHeight(m_normaleHoehe + (zeilen - 1) * (ButtonHeight + kButtonTop));
    for (int i = 0; i < anzahl; ++i) {
        TzubTaskBarButton* b = m_items[i]->m_button;
        const int spalte = i % jeZeile;
        const int zeile = i / jeZeile;
        b->SetIndex(i);
        b->setGeometry(ButtonSpace / 2 + spalte * (breite + ButtonSpace), kButtonTop + zeile * (ButtonHeight + kButtonTop), breite,
                       ButtonHeight);
    }
}

void TzubTaskBar::Tick()
{
    // The current child, also while the main window itself is not active.
    QMdiSubWindow* aktiv = m_flaeche ? m_flaeche->currentSubWindow() : nullptr;
    bool weg = false;
    for (TzubTaskBarItem* item : std::as_const(m_items)) {
        if (!item->m_handle) {
            weg = true;
            continue;
        }
        // An undocked window is not part of the area, so its button doesn't appear pressed.
        item->m_button->SetDown(!item->m_undocked && item->m_handle == aktiv);
        item->m_button->SetCaption(item->m_handle->windowTitle());
    }
    // Done after the loop, since SyncForms changes the list being walked.
    if (weg)
        SyncForms();
}

void TzubTaskBar::SyncSpaeter()
{
    // Several child events in a row lead to one sync. It is queued because a child may not be
    // fully constructed when Qt reports it as added.
    if (m_syncVorgemerkt)
        return;
    m_syncVorgemerkt = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct SyncForms in between has cleared the flag and done the work already.
            if (m_syncVorgemerkt)
                SyncForms();
        },
        Qt::QueuedConnection);
}

bool TzubTaskBar::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) && watched == m_viewport)
        SyncSpaeter();
    return QWidget::eventFilter(watched, event);
}

bool TzubTaskBar::event(QEvent* event)
{
    // The preview stands in the bar's parent, below the bar.
    if (event->type() == QEvent::ParentChange && parentWidget() && m_vorschau->parentWidget() != parentWidget()) {
        m_vorschau->setParent(parentWidget());
        m_vorschau->hide();
    }
    return QWidget::event(event);
}

void TzubTaskBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Color);
}

void TzubTaskBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutButtons();
}

void TzubTaskBar::VorschauVerbergen()
{
    // Leaves the delay timer alone; code that ends the preview has to stop it as well, or the
    // panel comes back.
    m_vorschau->hide();
}

void TzubTaskBar::VorschauVorbereiten(TzubTaskBarItem* item)
{
    QWidget* fenster = item->m_fenster;
    if (!fenster)
        return;
    // The child's client area as it is drawn now.
    const QPixmap bild = fenster->grab();
    m_vorschauBild->setPixmap(bild);
    QWidget* eltern = m_vorschau->parentWidget();
    // The position is needed in the coordinates of the panel's parent, which may be the bar or the
    // widget around it.
    const QPoint buttonPos = item->m_button->mapTo(eltern == this ? this : eltern, QPoint(0, 0));
    int links = buttonPos.x() - 2;
    const int oben = (eltern == this ? 0 : y()) + height() + 1;
    m_vorschauTitel->setText(item->m_button->Caption());

    int bildBreite = bild.width();
    int bildHoehe = bild.height();
    // An empty picture has no ratio and would divide by zero.
    if (bildBreite > 0 && bildHoehe > 0) {
        if (MaxScreenshotWidth < bildBreite) {
            bildHoehe = static_cast<int>(std::lround(double(bild.height()) / bild.width() * MaxScreenshotWidth));
            bildBreite = MaxScreenshotWidth + 20;
        }
        if (MaxScreenshotHeight < bildHoehe) {
            bildBreite = static_cast<int>(std::lround(double(bild.width()) / bild.height() * MaxScreenshotHeight));
            bildHoehe = MaxScreenshotHeight + 40;
        }
    }
    m_vorschauBild->resize(bildBreite, bildHoehe);
    const int panelBreite = bildBreite + 20;
    const int panelHoehe = bildHoehe + 40;
    m_vorschauTitel->resize(panelBreite - 20, m_vorschauTitel->sizeHint().height());
    // Moves a panel that would pass the right edge to 20 pixels inside it: a panel of 240 in a
    // parent of 1000 then starts at 740.
    if (eltern && links + panelBreite > eltern->width())
        links = eltern->width() - panelBreite - 20;
    m_vorschau->setGeometry(links, oben, panelBreite, panelHoehe);
}

void TzubTaskBar::MenueAufbauen(TzubTaskBarItem* item)
{
    m_menue->clear();
    // The window may close while the menu is open and take its item along; the handlers test this
    // guarded pointer before they use it.
    const QPointer<TzubTaskBarItem> wer(item);
    auto eintrag = [this](const QString& text, const char* name, auto&& handler) {
        QAction* a = m_menue->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QAction* vorne = eintrag(QStringLiteral("In den Vordergrund"), "mnuVordergrund", [wer] {
        if (wer)
            wer->ButtonClick();
    });
    m_menue->setDefaultAction(vorne);
    m_menue->addSeparator();
    // Docking moves windows: it runs after the menu has closed.
    if (item->m_undocked)
        eintrag(QStringLiteral("Andocken"), "mnuAndocken", [this, wer] {
            QMetaObject::invokeMethod(
                this, [this, wer] { if (wer) DockForm(m_items.indexOf(wer.data())); }, Qt::QueuedConnection);
        });
    else
        eintrag(QStringLiteral("Ausdocken"), "mnuAusdocken", [this, wer] {
            QMetaObject::invokeMethod(
                this, [this, wer] { if (wer) UndockForm(m_items.indexOf(wer.data())); }, Qt::QueuedConnection);
        });
    m_menue->addSeparator();
    eintrag(QStringLiteral("Minimieren"), "mnuMinimieren", [wer] {
        if (!wer || !wer->m_handle)
            return;
        // The handle is the frame or the free window, so this serves both states.
        wer->m_handle->showMinimized();
    });
    eintrag(QStringLiteral("Schließen"), "mnuSchliessen", [this, wer] {
        VorschauVerbergen();
        m_vorschauTimer->stop();
        if (wer && wer->m_handle)
            wer->m_handle->close();
    });
    eintrag(QStringLiteral("Alle Schließen"), "mnuAlleSchliessen", [this] {
        VorschauVerbergen();
        m_vorschauTimer->stop();
        // Queued because closing deletes windows and items, which must not happen inside the
        // menu's own signal.
        QMetaObject::invokeMethod(this, &TzubTaskBar::AlleSchliessen, Qt::QueuedConnection);
    });
}

// Closes the windows one after another and stops at the first refusal; those closed before it stay
// closed. True means that none refused, also when there was none to close.
bool TzubTaskBar::AlleSchliessen()
{
    SyncForms();
    // Guarded pointers, since closing one window may delete it or another one in the list.
    QList<QPointer<QWidget>> fenster;
    for (TzubTaskBarItem* item : std::as_const(m_items))
        fenster.append(item->m_handle);
    // Children the bar has not taken up yet (while a window moves) as well.
    if (m_flaeche)
        for (QMdiSubWindow* kind : m_flaeche->subWindowList())
            if (!fenster.contains(kind))
                fenster.append(kind);
    bool alle = true;
    for (const QPointer<QWidget>& f : std::as_const(fenster)) {
        if (!f)
            continue;
        const bool geschlossen = f->close();
        if (!f)
            continue;
        if (!geschlossen) {
            // Refused: that child stays open and in front, the rest too.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(f.data()); sub && m_flaeche)
                m_flaeche->setActiveSubWindow(sub);
            else
                f->activateWindow();
            alle = false;
            break;
        }
        // Freed now rather than at the next turn of the event loop, so that
        // the bar and the main window see it gone at once.
        delete f.data();
    }
    SyncForms();
    return alle;
}

QList<QWidget*> TzubTaskBar::UndockedForms() const
{
    QList<QWidget*> liste;
    for (TzubTaskBarItem* item : m_items)
        if (item->m_undocked && item->m_fenster)
            liste.append(item->m_fenster);
    return liste;
}

QScreen* TzubTaskBar::ZielBildschirm() const
{
    const QList<QScreen*> schirme = QGuiApplication::screens();
    if (schirme.isEmpty())
        return nullptr;
    if (schirme.size() == 1)
        return schirme.first();
    // The other monitor than the one the main window starts on.
    const QPoint ecke = window()->frameGeometry().topLeft();
    // Only the first two monitors are considered: a main window on the second sends the child to
    // the first, one anywhere else to the second.
    return schirme[1]->geometry().contains(ecke) ? schirme[0] : schirme[1];
}

void TzubTaskBar::UndockForm(int index)
{
    TzubTaskBarItem* item = Item(index);
    if (m_busy || !item || item->m_undocked || !item->m_rahmen || !item->m_fenster || item->m_fenster == item->m_rahmen)
        return;
    QWidget* fenster = item->m_fenster;
    QMdiSubWindow* rahmen = item->m_rahmen;
    m_busy = true;
    item->m_abgehaengt = true;
    // Restores both flags and shows the window on either way out of this function, also on the
    // early return without a monitor.
    const Umzug umzug{m_busy, fenster, item->m_abgehaengt};

    // DockForm puts the new frame back to this place and state.
    item->m_grenzen = rahmen->geometry();
    item->m_maximiert = rahmen->isMaximized();
    // The program's own items of the window menu: those after the frame's
    // standard commands.
    item->m_menue.clear();
    if (QMenu* menue = rahmen->systemMenu()) {
        const QList<QAction*> eintraege = menue->actions();
        // The frame's standard commands have the frame or its menu as parent. The first action
        // with another parent starts the program's part, and what follows it is kept too.
        const auto erstes = std::find_if(eintraege.begin(), eintraege.end(), [rahmen, menue](QAction* a) {
            return !a->isSeparator() && a->parent() != rahmen && a->parent() != menue;
        });
        // With the separator that stands before them.
        auto von = erstes;
        if (von != eintraege.begin() && von != eintraege.end() && (*(von - 1))->isSeparator())
            --von;
        // Separators may be deleted with the frame's menu, so a null marks their place and new
        // ones are made when a menu is filled.
        for (auto it = von; it != eintraege.end(); ++it)
            item->m_menue.append((*it)->isSeparator() ? nullptr : *it);
    }
    VorschauVerbergen();
    m_vorschauTimer->stop();
    item->m_undocked = true;

    const QSize groesse = fenster->size();
    // The two settings are kept apart so that DockForm can give each back to its owner. The free
    // window takes the place of both and deletes itself on closing if either did.
    item->m_rahmenLoeschen = rahmen->testAttribute(Qt::WA_DeleteOnClose);
    item->m_eigenesLoeschen = fenster->testAttribute(Qt::WA_DeleteOnClose);
    // Takes the window out first; deleting the frame would otherwise delete its content too.
    rahmen->setWidget(nullptr);
    // A window of its own, still owned by the main window: it goes with the
    // main window and does not keep the program running.
    fenster->setParent(window(), Qt::Window);
    fenster->setAttribute(Qt::WA_DeleteOnClose, item->m_rahmenLoeschen || item->m_eigenesLoeschen);
    delete rahmen;
    item->m_rahmen = nullptr;
    // From here on lookups, captions and the alive test follow the window itself, as the frame is
    // gone.
    item->m_handle = fenster;
    item->m_button->SetUnDocked(true);
    item->m_button->SetDown(false);

    // Centred with its frame on the target monitor, and no larger than it.
    QScreen* ziel = ZielBildschirm();
    if (!ziel) {
        fenster->resize(groesse);
        return;
    }
    const QRect frei = ziel->availableGeometry();
    // Creates the native window before it is shown, so that its screen can be set and its frame
    // margins asked for.
    fenster->createWinId();
    QMargins rand;
    if (QWindow* w = fenster->windowHandle()) {
        w->setScreen(ziel);
        rand = w->frameMargins();
    }
    // The size covers the content plus its frame. With margins of 8 left, right and below and 31
    // above, a content of 800 by 600 gives 816 by 639; on a free area of 1920 by 1040 the content
    // is held to 1904 by 1001.
    QRect g(QPoint(0, 0), groesse.boundedTo(frei.size().shrunkBy(rand)).grownBy(rand));
    g.moveCenter(frei.center());
    // resize takes the content's size while move places the outer frame, so the margins come off
    // here but not in the next line.
    fenster->resize(g.size().shrunkBy(rand));
    fenster->move(g.topLeft());
}

void TzubTaskBar::DockForm(int index)
{
    TzubTaskBarItem* item = Item(index);
    if (m_busy || !item || !item->m_undocked || !item->m_fenster || !m_flaeche)
        return;
    QWidget* fenster = item->m_fenster;
    m_busy = true;
    VorschauVerbergen();
    m_vorschauTimer->stop();
    item->m_abgehaengt = true;
    item->m_fensterMenue->hide();
    const Umzug umzug{m_busy, fenster, item->m_abgehaengt};

    // Hidden before it changes its parent, so it doesn't appear half moved; the guard shows it
    // again at the end.
    fenster->hide();
    item->m_undocked = false;
    fenster->setAttribute(Qt::WA_DeleteOnClose, item->m_eigenesLoeschen);
    QMdiSubWindow* rahmen = m_flaeche->addSubWindow(fenster);
    rahmen->setAttribute(Qt::WA_DeleteOnClose, item->m_rahmenLoeschen);
    item->m_rahmen = rahmen;
    // Adding the frame to the area queues a sync. It runs after the move and finds the frame under
    // this handle, so no second item is made.
    item->m_handle = rahmen;
    item->m_button->SetUnDocked(false);
    if (QMenu* menue = rahmen->systemMenu()) {
        // The new frame has a fresh menu with the standard commands only, so the program's entries
        // are appended again.
        for (const QPointer<QAction>& a : std::as_const(item->m_menue)) {
            if (a)
                menue->addAction(a);
            else
                menue->addSeparator();
        }
    }
    rahmen->setGeometry(item->m_grenzen);
    rahmen->show();
    // Maximised after the normal geometry is set, so that restoring the window later returns it to
    // that place.
    if (item->m_maximiert)
        rahmen->showMaximized();
    m_flaeche->setActiveSubWindow(rahmen);
}

} // namespace zv

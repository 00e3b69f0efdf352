/*
 * Saves and restores a window's layout in the registry, in four parts that are switched
 * separately: bounds, splitters, grid columns and active tab pages. At the first show the size is
 * applied first, because splitter positions depend on it; the position and the tab pages follow
 * once the base class has handled the show event. What is in place after loading is remembered,
 * and saving compares bounds, splitters and grids with it, so that untouched parts are not
 * written. A flag set by showing and cleared by saving keeps hiding and destroying from saving the
 * same state twice.
 */
#include "core/VeskForm.h"

#include "core/Programm.h"
#include "database/ui/DataSetModel.h"
#include "platform/Prompt.h"
#include "platform/Registry.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QtEndian>

namespace zv {

namespace {

const QString kPosSize = QStringLiteral("PosSize");
// Indexed by handle number. The array has three names, so the loops that read positions or collect
// them must stop after three handles.
const QString kSplitterWerte[] = {QStringLiteral("SplitterMainPos"), QStringLiteral("Splitter2Pos"),
                                  QStringLiteral("Splitter3Pos")};
const QString kTrenner = QStringLiteral(";;");

// Puts the leading backslash in front that ansichtSchluessel() leaves out: "A" and "Grids" give
// "\A\Grids". For splitters the second part ends in a backslash itself, so that the component name
// can be appended directly.
QString unterSchluessel(const QString& schluessel, const QString& unter)
{
    return QStringLiteral("\\") + schluessel + QStringLiteral("\\") + unter;
}

// --- bounds ---------------------------------------------------------------

QRect grenzenVon(const QWidget* w)
{
    // Loading and saving both measure with this function. Mixing it with geometry() would make an
    // unmoved window with a frame look changed.
    return QRect(w->pos(), w->size());
}

// Packs the four numbers as 32-bit little-endian values, 16 bytes in all, whatever the byte order
// of the machine. A left edge of 300 becomes 2C 01 00 00; negative coordinates keep their sign.
QByteArray posSizeKodieren(const QRect& r)
{
    QByteArray daten(16, '\0');
    const qint32 werte[4] = {r.left(), r.top(), r.width(), r.height()};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint32>(werte[i], daten.data() + 4 * i);
    return daten;
}

// Left, Top, Width, Height; all 0 for a missing or malformed value.
QRect posSizeDekodieren(const QByteArray& daten)
{
    // The exact size check also keeps the loop below from reading past the end of a shorter value.
    if (daten.size() != 16)
        return QRect(0, 0, 0, 0);
    qint32 w[4];
    for (int i = 0; i < 4; ++i)
        w[i] = qFromLittleEndian<qint32>(daten.constData() + 4 * i);
    return QRect(w[0], w[1], w[2], w[3]);
}

// A window can be reached when a good part of its top strip (where the title
// bar is) lies on one of the areas.
bool erreichbar(const QRect& r, const QList<QRect>& flaechen)
{
    const QRect kopf(r.left(), r.top(), r.width(), qMin(r.height(), 30));
    for (const QRect& f : flaechen) {
        const QRect teil = kopf.intersected(f);
        // At least 100 pixels of the strip's width and its full height must lie on one area. A
        // window 800 wide at x = 1850 on a screen 1920 wide shows only 70 pixels and counts as out
        // of reach. A window narrower than 100 must be visible in its full width.
        if (teil.width() >= qMin(100, r.width()) && teil.height() >= kopf.height())
            return true;
    }
    return false;
}

// --- splitters --------------------------------------------------------------

// Handle positions of the first three splitter handles.
QVector<int> splitterPositionen(const QSplitter* s)
{
    // A position is the sum of the panes before the handle plus the handles in between. Panes of
    // 200, 300 and 400 with handles 5 wide give 200 and 505.
    QVector<int> positionen;
    const QList<int> groessen = s->sizes();
    int summe = 0;
    for (int i = 0; i + 1 < groessen.size() && i < 3; ++i) {
        summe += groessen[i];
        positionen.append(summe + i * s->handleWidth());
    }
    return positionen;
}

// The reverse of splitterPositionen(): turns handle positions into pane sizes. With positions 200
// and 505, handles 5 wide and 910 pixels in all, the panes become 200, 505 - 205 = 300 and 910 -
// 510 = 400.
void splitterSetzen(QSplitter* s, const QVector<int>& positionen)
{
    QList<int> groessen = s->sizes();
    const int n = static_cast<int>(groessen.size());
    // The last pane has no handle behind it, so n panes can use at most n - 1 positions. With no
    // position or a single pane the splitter stays as it is.
    const int k = qMin(static_cast<int>(positionen.size()), n - 1);
    if (k <= 0)
        return;
    const int griff = s->handleWidth();
    const QRect innen = s->contentsRect();
    const int gesamt = s->orientation() == Qt::Horizontal ? innen.width() : innen.height();
    int anfang = 0;
    for (int i = 0; i < k; ++i) {
        // Positions that do not ascend would give a negative size; such a pane gets 0.
        groessen[i] = qMax(0, positionen[i] - anfang);
        anfang = positionen[i] + griff;
    }
    // Panes behind pane k have no stored position and keep their size. Pane k takes what remains
    // after them and their handles, so that the sizes add up to the inner length of the splitter.
    int danach = 0;
    for (int i = k + 1; i < n; ++i)
        danach += groessen[i] + griff;
    groessen[k] = qMax(0, gesamt - anfang - danach);
    s->setSizes(groessen);
}

// --- grids ------------------------------------------------------------------

QHeaderView* gridKopf(QAbstractItemView* v)
{
    if (auto* t = qobject_cast<QTableView*>(v))
        return t->horizontalHeader();
    if (auto* t = qobject_cast<QTreeView*>(v))
        return t->header();
    return nullptr;
}

// The model behind proxies that keep the columns as they are.
const QAbstractItemModel* quellModell(const QAbstractItemModel* m)
{
    // Stops at a proxy whose column count differs from its source, because a column number of the
    // header would then mean another column in the model below.
    while (auto* p = qobject_cast<const QAbstractProxyModel*>(m)) {
        if (!p->sourceModel() || p->sourceModel()->columnCount() != p->columnCount())
            break;
        m = p->sourceModel();
    }
    return m;
}

// A grid that shows every field of its data set has no column list of its
// own, so there is no layout to keep.
bool layoutFaehig(const QHeaderView* kopf)
{
    // A header without a model, or with a model that has no columns yet, is not ready either.
    // Saving relies on this: an unfilled grid does not overwrite its stored layout with an empty
    // text.
    const QAbstractItemModel* m = kopf->model() ? quellModell(kopf->model()) : nullptr;
    if (!m || m->columnCount() == 0)
        return false;
    if (auto* d = qobject_cast<const db::DataSetModel*>(m))
        return !d->spalten().isEmpty();
    return true;
}

// Columns are known by field name; other models by their header text.
QString spaltenName(const QHeaderView* kopf, int spalte)
{
    const QAbstractItemModel* m = quellModell(kopf->model());
    if (auto* d = qobject_cast<const db::DataSetModel*>(m))
        return d->feldVon(spalte);
    return m->headerData(spalte, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Field, width and title of every column in the order shown, joined by ";;".
QString gridKodieren(const QHeaderView* kopf)
{
    // Two columns might give "ORT;;80;;Ort;;NAME;;120;;Name". The loop runs over visual positions,
    // so the order of the entries is the order the user sees.
    QStringList teile;
    for (int sichtbar = 0; sichtbar < kopf->count(); ++sichtbar) {
        const int spalte = kopf->logicalIndex(sichtbar);
        QString titel = kopf->model()->headerData(spalte, Qt::Horizontal, Qt::DisplayRole).toString();
        // A title such as "A;;B" would split into two entries and shift the triples behind it, so
        // it is stored as "A;B".
        titel.replace(kTrenner, QStringLiteral(";"));
        teile << spaltenName(kopf, spalte) << QString::number(kopf->sectionSize(spalte)) << titel;
    }
    return teile.join(kTrenner);
}

} // namespace

TFVeskForm::TFVeskForm(QWidget* parent)
    : QDialog(parent)
{
    // The action belongs to the form and is merely lent to the menus. When the form is destroyed,
    // Qt takes the action out of them, which also ends the connection to this.
    m_aktionZuruecksetzen = new QAction(QStringLiteral("Anzeige zurücksetzen (Standardeinstellungen)"), this);
    m_aktionZuruecksetzen->setObjectName(QStringLiteral("mnuAnsichtZuruecksetzen"));
    connect(m_aktionZuruecksetzen, &QAction::triggered, this,
            [this] { WMSysCommand(SC_ANSICHT_ZURUECKSETZEN); });
}

TFVeskForm::~TFVeskForm()
{
    // A window destroyed while shown (the main window closing) keeps its layout
    // too; the components are still there, only the derived part is gone.
    if (m_ungesichert)
        _Ansicht_Speichern();
}

QString TFVeskForm::ansichtSchluessel(const QString& klassenName)
{
    return QStringLiteral("Software\\VeskSoft\\Zelvaris\\Ansicht\\Formulare\\") + klassenName;
}

QString TFVeskForm::ansichtSchluessel() const
{
    return ansichtSchluessel(klassenName());
}

// Before the first show the name is asked from the living object; afterwards the name kept by
// showEvent() is used, so that loading and saving meet under the same key.
QString TFVeskForm::klassenName() const
{
    return m_klassenName.isEmpty() ? formKlassenName(this) : m_klassenName;
}

// The cast drops const because callers resize and move the returned widget. With nullptr the
// bounds are neither loaded, placed nor saved.
QWidget* TFVeskForm::rahmen() const
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return isWindow() ? const_cast<TFVeskForm*>(this) : nullptr;
}

void TFVeskForm::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They must not load the layout again over what the user has arranged.
    const bool erstesMal = !event->spontaneous() && !m_gezeigt;
    if (erstesMal) {
        // The class name is taken now: in the destructor only the base is left.
        m_klassenName = formKlassenName(this);
        m_gezeigt = true;
        systemMenueErgaenzen();
        _Ansicht_Laden();
    }
    // A dialog without a kept position is centred in its restored size.
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Set at every show by the program, not just the first, so that a window hidden and shown
    // again is saved again.
    m_ungesichert = true;
    if (!erstesMal)
        return;
    // Has to follow QDialog::showEvent(), which places a dialog itself and would otherwise
    // override the kept position.
    startPositionSetzen();
    // Comes last because switching pages can run the window's page handlers, which then find size
    // and position settled.
    if (zVeskActivePageSave == TActivePageSave::saYes)
        _ActivePages_Laden();
}

void TFVeskForm::hideEvent(QHideEvent* event)
{
    // Minimising also hides a window, but spontaneously, and is no reason to save. The state is
    // read before the base class handles the event.
    if (!event->spontaneous() && m_ungesichert)
        _Ansicht_Speichern();
    QDialog::hideEvent(event);
}

void TFVeskForm::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menue(this);
    menue.addAction(m_aktionZuruecksetzen);
    menue.exec(event->globalPos());
}

void TFVeskForm::systemMenueErgaenzen()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The remembered subwindow keeps the separator and the entry from being added twice to the
    // same menu. A window outside an MDI area has no such menu and offers the command in its
    // context menu.
    if (!sub || sub == m_systemMenueVon || !sub->systemMenu())
        return;
    m_systemMenueVon = sub;
    sub->systemMenu()->addSeparator();
    sub->systemMenu()->addAction(m_aktionZuruecksetzen);
}

void TFVeskForm::WMSysCommand(int befehl)
{
    // Other identifiers, SC_TRENNLINIE among them, are ignored. The command just asks and resets
    // the stored layout; the open window keeps its present look.
    if (befehl != SC_ANSICHT_ZURUECKSETZEN)
        return;
    const PromptButton antwort = question(QStringLiteral("Wollen Sie dieses Formular ab dem nächsten Aufruf wieder\r\n"
                                                         "in der Standard-Ansicht sehen?"));
    if (antwort == PromptButton::Yes)
        _Ansicht_Zuruecksetzen(klassenName());
}

void TFVeskForm::_Ansicht_Zuruecksetzen(const QString& klassenName)
{
    {
        Registry reg;
        reg.deleteKey(QStringLiteral("\\") + ansichtSchluessel(klassenName));
    }
    // Without these switches the next hide would write the present layout back under the key just
    // deleted. The active page has its own switch, which stays as it is.
    zVeskFormSave = TFormSaveMode::smNo;
    zVeskGridSave = TGridSave::sgNo;
    zVeskSplitterSave = TSplitterSave::spNo;
}

// --- loading ----------------------------------------------------------------

void TFVeskForm::_Ansicht_Laden()
{
    // Bounds come first: splitterSetzen() computes with the splitter's present length, which has
    // to be the final one.
    const QString schluessel = ansichtSchluessel();
    if (zVeskFormSave != TFormSaveMode::smNo)
        grenzenLaden(schluessel);
    if (zVeskSplitterSave == TSplitterSave::spYes)
        splitterLaden(schluessel);
    if (zVeskGridSave == TGridSave::sgYes)
        gridsLaden(schluessel);
}

// The size is applied before the window is placed, so that a dialog without a
// kept position is centred in its restored size; the position follows in
// startPositionSetzen().
void TFVeskForm::grenzenLaden(const QString& schluessel)
{
    QWidget* r = rahmen();
    // m_grenzenGemerkt stays false for an embedded form, so startPositionSetzen() and saving leave
    // its bounds alone as well.
    if (!r)
        return;
    QRect gespeichert(0, 0, 0, 0);
    {
        Registry reg;
        if (reg.openKey(QStringLiteral("\\") + schluessel, false))
            gespeichert = posSizeDekodieren(reg.readBinaryData(kPosSize));
    }
    const bool pos = zVeskFormSave == TFormSaveMode::smPos || zVeskFormSave == TFormSaveMode::smSizePos;
    const bool groesse = zVeskFormSave == TFormSaveMode::smSize || zVeskFormSave == TFormSaveMode::smSizePos;
    // 0 means that no value was kept.
    m_startPos = QPoint(pos ? gespeichert.left() : 0, pos ? gespeichert.top() : 0);

    QSize g = r->size();
    if (groesse) {
        // The limit comes from the screen that holds the kept corner, or from the primary one if
        // no screen does. A kept width of 2560 on a screen 1920 wide is cut to 1920. Width and
        // height count separately, so a 0 in one leaves that side at its present value.
        const QScreen* bildschirm = QGuiApplication::screenAt(gespeichert.topLeft());
        if (!bildschirm)
            bildschirm = QGuiApplication::primaryScreen();
        const QSize maximal = bildschirm ? bildschirm->geometry().size() : QSize(INT_MAX, INT_MAX);
        if (gespeichert.width() != 0)
            g.setWidth(qMin(gespeichert.width(), maximal.width()));
        if (gespeichert.height() != 0)
            g.setHeight(qMin(gespeichert.height(), maximal.height()));
    }
    if (!groesse || (gespeichert.width() == 0 && gespeichert.height() == 0))
        g = ersteGroesse(r, g);
    if (g != r->size())
        r->resize(g);
    // Lay the components out in the new size now, so that splitter positions
    // are applied to the final sizes.
    for (QWidget* w : {r, static_cast<QWidget*>(this)}) {
        if (QLayout* l = w->layout()) {
            l->invalidate();
            l->activate();
        }
    }
    m_grenzenGemerkt = true;
}

// Without a kept size the window opens at least as large as its layout asks
// for, so that every field can be read, but no larger than the frame area
// (inside the main window) or the screen.
QSize TFVeskForm::ersteGroesse(const QWidget* r, QSize g) const
{
    const QSize gewuenscht = r->sizeHint().expandedTo(r->minimumSizeHint());
    // A window already large enough in both directions is left alone, as is one whose layout names
    // no wish.
    if (!gewuenscht.isValid() || (g.width() >= gewuenscht.width() && g.height() >= gewuenscht.height()))
        return g;
    QSize flaeche;
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(r)) {
        if (sub->mdiArea())
            flaeche = sub->mdiArea()->viewport()->size();
    } else if (const QScreen* bildschirm = r->screen()) {
        // The window manager's frame comes on top of the window's size.
        const QSize rahmen = r->frameGeometry().size() - r->size();
        flaeche = bildschirm->availableGeometry().size() - rahmen;
    }
    QSize neu = g.expandedTo(gewuenscht);
    // Limits growth to the available area, but does not shrink the window below its present size
    // g. From 600 x 400 with a wish of 1500 x 700 in an area of 1200 x 800 it becomes 1200 x 700.
    if (flaeche.width() > 0 && flaeche.height() > 0)
        neu = neu.boundedTo(flaeche.expandedTo(g));
    return neu;
}

// Places the window after the show. A coordinate of 0 in m_startPos leaves the one the window
// already has, so a dialog without a kept position stays where it was centred.
void TFVeskForm::startPositionSetzen()
{
    QWidget* r = rahmen();
    if (!r || !m_grenzenGemerkt)
        return;
    QRect g = grenzenVon(r);
    if (m_startPos.x() != 0)
        g.moveLeft(m_startPos.x());
    if (m_startPos.y() != 0)
        g.moveTop(m_startPos.y());

    // A position stored on a screen that is gone (or outside the MDI area)
    // would leave the window out of reach: it goes back onto the visible area.
    QList<QRect> flaechen;
    auto* sub = qobject_cast<QMdiSubWindow*>(r);
    // The coordinate systems differ: a subwindow's position counts from the viewport of its MDI
    // area, that of a top-level window from the desktop.
    if (sub) {
        if (sub->mdiArea())
            flaechen.append(sub->mdiArea()->viewport()->rect());
    } else {
        for (const QScreen* s : QGuiApplication::screens())
            flaechen.append(s->availableGeometry());
    }
    if (!flaechen.isEmpty() && !erreichbar(g, flaechen)) {
        QRect ziel = flaechen.first();
        if (auto* primaer = QGuiApplication::primaryScreen(); primaer && !sub)
            ziel = primaer->availableGeometry();
        // The size is cut before centring; a window larger than the target would otherwise be
        // centred with its title bar outside.
        g.setSize(g.size().boundedTo(ziel.size()));
        g.moveCenter(ziel.center());
        if (g.size() != r->size())
            r->resize(g.size());
    }
    if (g.topLeft() != r->pos())
        r->move(g.topLeft());
    // Taken after any correction, so that a window moved back into view counts as unchanged until
    // its bounds change again.
    m_grenzen = grenzenVon(r);
}

void TFVeskForm::splitterLaden(const QString& schluessel)
{
    Registry reg;
    const QList<QSplitter*> splitter = findChildren<QSplitter*>();
    for (QSplitter* s : splitter) {
        // Unnamed splitters have no key to be found under, and with fewer than two panes there is
        // no handle to store.
        if (s->objectName().isEmpty() || s->count() < 2)
            continue;
        if (reg.openKey(unterSchluessel(schluessel, QStringLiteral("Splitter\\")) + s->objectName(), false)) {
            QVector<int> positionen;
            for (int i = 0; i < 3 && i + 1 < s->count(); ++i) {
                // Stops at the first missing value, because splitterSetzen() matches positions to
                // handles by their index and a gap would shift the rest.
                if (!reg.valueExists(kSplitterWerte[i]))
                    break;
                positionen.append(reg.readInteger(kSplitterWerte[i]));
            }
            splitterSetzen(s, positionen);
        }
        // Measured again instead of taking over the values read, since the splitter may adjust
        // sizes to the limits of its panes. Recorded for splitters without a stored key too.
        m_splitterMerk.insert(s->objectName(), splitterPositionen(s));
    }
}

void TFVeskForm::gridsLaden(const QString& schluessel)
{
    Registry reg;
    const bool vorhanden = reg.openKey(unterSchluessel(schluessel, QStringLiteral("Grids")), false);
    const QList<QAbstractItemView*> grids = findChildren<QAbstractItemView*>();
    for (QAbstractItemView* grid : grids) {
        QHeaderView* kopf = gridKopf(grid);
        const QString name = grid->objectName();
        if (!kopf || name.isEmpty())
            continue;
        // An empty text changes nothing in the grid, but still goes through gridAnwenden(), which
        // records the layout to compare with when saving.
        const QString text = vorhanden ? reg.readString(name) : QString();
        if (kopf->count() > 0) {
            gridAnwenden(kopf, name, text);
            continue;
        }
        // No columns yet (the model is filled later): apply them when they come.
        m_gridOffen.insert(name, text);
        QPointer<QHeaderView> k(kopf);
        // take() removes the entry, so the layout is applied just once, when columns first appear.
        // Later changes of the column count find nothing and leave the user's arrangement alone.
        connect(kopf, &QHeaderView::sectionCountChanged, this, [this, k, name](int, int neu) {
            if (k && neu > 0 && m_gridOffen.contains(name))
                gridAnwenden(k, name, m_gridOffen.take(name));
        });
    }
}

// Walks the stored triples and moves each column found to the next visual place. With columns
// NAME, ORT and the text "ORT;;80;;Ort;;NAME;;120;;Name", ORT moves from place 1 to 0 and gets
// width 80; NAME then stands at 1 already and just gets width 120.
void TFVeskForm::gridAnwenden(QHeaderView* kopf, const QString& name, const QString& text)
{
    if (!layoutFaehig(kopf))
        return;
    const QStringList teile = text.split(kTrenner);
    int ziel = 0;
    // Marks columns already placed, so that two columns of the same name are matched to two stored
    // entries in turn.
    QVector<bool> gesetzt(kopf->count(), false);
    for (int i = 0; i + 1 < teile.size() && !text.isEmpty(); i += 3) {
        int spalte = -1;
        for (int c = 0; c < kopf->count() && spalte < 0; ++c) {
            if (!gesetzt[c] && spaltenName(kopf, c).compare(teile[i], Qt::CaseInsensitive) == 0)
                spalte = c;
        }
        // A field that the grid no longer shows is skipped; new fields keep
        // their place behind the stored ones.
        if (spalte < 0)
            continue;
        gesetzt[spalte] = true;
        // moveSection() takes visual places and resizeSection() the logical column; after a move
        // the two differ.
        const int von = kopf->visualIndex(spalte);
        if (von != ziel)
            kopf->moveSection(von, ziel);
        bool ok = false;
        const int breite = teile[i + 1].toInt(&ok);
        // A width of 0, which Qt reports for a hidden column, or one that is no number leaves the
        // present width.
        if (ok && breite > 0)
            kopf->resizeSection(spalte, breite);
        ++ziel;
    }
    m_gridMerk.insert(name, gridKodieren(kopf));
}

void TFVeskForm::_ActivePages_Laden()
{
    Registry reg;
    if (!reg.openKey(unterSchluessel(ansichtSchluessel(), QStringLiteral("ActivePages")), false))
        return;
    const QList<QTabWidget*> reiter = findChildren<QTabWidget*>();
    for (QTabWidget* t : reiter) {
        if (t->objectName().isEmpty() || !reg.valueExists(t->objectName()))
            continue;
        const QString seite = reg.readString(t->objectName());
        for (int i = 0; i < t->count(); ++i) {
            // A stored page that is disabled, hidden or no longer there is passed over, and the
            // page shown at the moment stays.
            if (t->widget(i)->objectName() != seite || !t->isTabEnabled(i) || !t->isTabVisible(i))
                continue;
            // Setting the index that is already current would emit nothing, hence the signal by
            // hand.
            if (t->currentIndex() == i)
                emit t->currentChanged(i); // the window's page handler runs as after a change
            else
                t->setCurrentIndex(i);
            break;
        }
    }
}

// --- saving -----------------------------------------------------------------

void TFVeskForm::_Ansicht_Speichern()
{
    // Cleared before anything else, so that the destructor does not save again after a hide.
    m_ungesichert = false;
    if (!m_gezeigt)
        return;
    const QString schluessel = ansichtSchluessel();
    Registry reg;

    if (zVeskFormSave != TFormSaveMode::smNo && m_grenzenGemerkt) {
        QWidget* r = rahmen();
        // Minimised and maximised bounds are not the ones to reopen with, so the stored value
        // stays.
        if (r && !r->isMinimized() && !r->isMaximized() && grenzenVon(r) != m_grenzen) {
            const QRect g = grenzenVon(r);
            const bool pos = zVeskFormSave == TFormSaveMode::smPos || zVeskFormSave == TFormSaveMode::smSizePos;
            const bool groesse = zVeskFormSave == TFormSaveMode::smSize || zVeskFormSave == TFormSaveMode::smSizePos;
            // Parts not kept are written as 0, which grenzenLaden() reads as "no value": with
            // smSize a window of 800 x 600 is stored as 0, 0, 800, 600.
            const QRect wert(pos ? g.left() : 0, pos ? g.top() : 0, groesse ? g.width() : 0, groesse ? g.height() : 0);
            // The remembered bounds move on only after a successful write; after a failed one the
            // next save tries again.
            if (reg.openKey(QStringLiteral("\\") + schluessel, true) && reg.writeBinaryData(kPosSize, posSizeKodieren(wert)))
                m_grenzen = g;
        }
    }

    if (zVeskSplitterSave == TSplitterSave::spYes) {
        const QList<QSplitter*> splitter = findChildren<QSplitter*>();
        for (QSplitter* s : splitter) {
            if (s->objectName().isEmpty() || s->count() < 2)
                continue;
            const QVector<int> positionen = splitterPositionen(s);
            // A splitter not known at loading compares with an empty list and is therefore
            // written.
            if (positionen == m_splitterMerk.value(s->objectName()))
                continue;
            if (!reg.openKey(unterSchluessel(schluessel, QStringLiteral("Splitter\\")) + s->objectName(), true))
                continue;
            for (int i = 0; i < positionen.size(); ++i)
                reg.writeInteger(kSplitterWerte[i], positionen[i]);
            m_splitterMerk.insert(s->objectName(), positionen);
        }
    }

    if (zVeskGridSave == TGridSave::sgYes) {
        const QList<QAbstractItemView*> grids = findChildren<QAbstractItemView*>();
        for (QAbstractItemView* grid : grids) {
            QHeaderView* kopf = gridKopf(grid);
            const QString name = grid->objectName();
            if (!kopf || name.isEmpty() || !layoutFaehig(kopf))
                continue;
            const QString text = gridKodieren(kopf);
            // Only a grid whose columns were moved or resized is written.
            if (m_gridMerk.contains(name) && text == m_gridMerk.value(name))
                continue;
            if (reg.openKey(unterSchluessel(schluessel, QStringLiteral("Grids")), true) && reg.writeString(name, text))
                m_gridMerk.insert(name, text);
        }
    }

    if (zVeskActivePageSave == TActivePageSave::saYes) {
        const QList<QTabWidget*> reiter = findChildren<QTabWidget*>();
        for (QTabWidget* t : reiter) {
            if (t->objectName().isEmpty() || !t->currentWidget() || t->currentWidget()->objectName().isEmpty())
                continue;
            // The key is opened, and created if needed, only once there is a page to write. Pages
            // are written at each save without comparison.
            if (reg.openKey(unterSchluessel(schluessel, QStringLiteral("ActivePages")), true))
                reg.writeString(t->objectName(), t->currentWidget()->objectName());
        }
    }
    reg.flush();
}

} // namespace zv

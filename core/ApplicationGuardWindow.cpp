/*
 * Lets an administrator set, for each group of users, which elements of a form are usable,
 * disabled or hidden, and manage the groups and users themselves. The frame holds the editor; the
 * small window around it carries the frame and saves its own geometry. ShowForm and SelectElement
 * set the current form and element, selectGroupRow the current group, and the lists and marks are
 * rebuilt from these. Changes go straight into the guard's tables, whose filter and current row
 * are shared state, so methods set the filter they need before they search. Numbered DoEvent calls
 * report steps to the guard; some can be refused.
 */
#include "core/ApplicationGuardWindow.h"

#include "core/ApplicationGuard.h"
#include "core/ApplicationGuardUser.h"
#include "core/Programm.h"
#include "platform/Prompt.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zv {

namespace {

const QString kAlleSpalten = QStringLiteral("<alle Spalten>");
const QString kTesting = QStringLiteral("T E S T I N G");
// The leading space sorts the default group before names that start with a letter or digit.
// GruppeEntfernenClick finds the group by this text, so it must match what buildGroupGrid stores.
const QString kDefault = QStringLiteral(" Default");
// Roles of the data kept with list and grid entries. Qt::UserRole + 3 is in use as well, for the
// rights key of an entry in the element list.
constexpr int kNummerRole = Qt::UserRole;
constexpr int kRechtRole = Qt::UserRole + 1;
constexpr int kKlasseRole = Qt::UserRole + 2;
// Width of the three right columns together, 73 pixels; it has to match the widths set for columns
// 1 to 3 in the constructor, since FrameResize subtracts it.
constexpr int kRechtSpalten = 25 + 24 + 24;

const QString F_Nummer = QStringLiteral("Nummer");
const QString F_GruppenName = QStringLiteral("GruppenName");
const QString F_Default = QStringLiteral("Default");
const QString F_GruppenNr = QStringLiteral("GruppenNr");
const QString F_FormularNr = QStringLiteral("FormularNR");
const QString F_Komponente = QStringLiteral("Komponente");
const QString F_Recht = QStringLiteral("Recht");
const QString F_KlassenName = QStringLiteral("KlassenName");

QString feld(TApplicationGuardTable* table, const QString& name)
{
    return table->FieldByName(name).AsString();
}

int zahl(TApplicationGuardTable* table, const QString& name)
{
    return table->FieldByName(name).AsInteger();
}

// Calls fn for every row of the table's view, the row being current.
template <typename Fn>
void jedeZeile(TApplicationGuardTable* table, Fn fn)
{
    // The view must keep its rows while fn runs: fn may edit the current row, but if it deleted
    // rows or changed the filter, the counter could skip some. GruppeEntfernenClick therefore
    // deletes in a loop of its own that runs backwards.
    for (int i = 0; i < table->RecordCount(); ++i) {
        table->GoToRecord(i);
        fn();
    }
}

bool istFormular(const QObject* object)
{
    return object && object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow();
}

// A grid whose columns can get rights of their own.
QAbstractItemView* alsGitter(QObject* object)
{
    auto* grid = qobject_cast<QAbstractItemView*>(object);
    // A view without a model or without columns is treated as an ordinary element, so no column
    // list is offered for it.
    if (!grid || !grid->model() || grid->model()->columnCount() < 1)
        return nullptr;
    return grid;
}

// Entries of the sorted lists, ordered without regard to case.
class SortierEintrag : public QListWidgetItem
{
public:
    using QListWidgetItem::QListWidgetItem;

    bool operator<(const QListWidgetItem& other) const override
    {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

// The three right columns show a check picture instead of "0" or "1".
class GruppenDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Column 0 is the group name and is drawn as usual; the others are painted whole here,
        // without the highlight of a selected row.
        if (index.column() == 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->fillRect(option.rect, option.palette.base());
        const QPixmap bild = AGBilder::haken(index.data().toString() == QLatin1String("1"));
        const QRect ziel(option.rect.center() - QPoint(bild.width() / 2, bild.height() / 2), bild.size());
        painter->drawPixmap(ziel, bild);
    }
};

// The element list: the right's picture, the class picture, the text.
class ElementDelegate : public QStyledItemDelegate
{
public:
    // Takes the address of the frame's guard pointer, not its value, because the delegate is made
    // in the frame's constructor, before Init sets the guard.
    ElementDelegate(TFrameApplicationGuardWindow* frame, QPointer<TApplicationGuard>* guard)
        : QStyledItemDelegate(frame)
        , m_guard(guard)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        const QRect r = option.rect;
        // An entry is laid out in three strips: the right's picture centred in the first 30
        // pixels, the class picture from 30 on, the text from 60. A 16 pixel picture thus starts 7
        // pixels from the left edge.
        const auto recht = static_cast<TAGRight>(index.data(kRechtRole).toInt());
        if (recht != TAGRight::All) {
            const QPixmap bild = AGBilder::rechtBild(recht);
            painter->drawPixmap(r.left() + (30 - bild.width()) / 2, r.top() + (r.height() - bild.height()) / 2, bild);
        }
        if (*m_guard) {
            const QPixmap klasse = (*m_guard)->ClassPicture(index.data(kKlasseRole).toString());
            if (!klasse.isNull()) {
                const QPixmap klein = klasse.scaled(28, r.height() - 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                painter->drawPixmap(r.left() + 30, r.top() + 1, klein);
            }
        }
        painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        painter->drawText(r.adjusted(60, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The 60 pixels are the two picture strips that paint puts before the text; at least 18
        // pixels of height leave room for the 16 pixel picture.
        return {s.width() + 60, std::max(s.height(), 18)};
    }

private:
    QPointer<TApplicationGuard>* m_guard;
};

} // namespace

// ---- pictures ------------------------------------------------------------

QPixmap AGBilder::rechtBild(TAGRight right)
{
    QPixmap bild(16, 16);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    switch (right) {
    case TAGRight::All: // an open eye
        p.setPen(QPen(QColor(0x20, 0x80, 0x20), 1.5));
        p.drawEllipse(QRectF(1.5, 4.5, 13, 7));
        p.setBrush(QColor(0x20, 0x80, 0x20));
        p.drawEllipse(QRectF(6, 6, 4, 4));
        break;
    case TAGRight::Disable: // a padlock
        p.setPen(QPen(QColor(0xb0, 0x80, 0x00), 1.5));
        p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
        p.setBrush(QColor(0xe0, 0xb0, 0x20));
        p.drawRect(QRectF(3, 7, 10, 7));
        break;
    case TAGRight::Hide: // a crossed-out eye
        p.setPen(QPen(QColor(0xb0, 0x20, 0x20), 1.5));
        p.drawEllipse(QRectF(1.5, 4.5, 13, 7));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
        break;
    }
    return bild;
}

QPixmap AGBilder::haken(bool gesetzt)
{
    QPixmap bild(14, 14);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    if (gesetzt) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x10, 0x10, 0x10));
        p.drawEllipse(QRectF(4.5, 4.5, 5, 5));
    }
    return bild;
}

// ---- editor frame ----------------------------------------------------------

TFrameApplicationGuardWindow::TFrameApplicationGuardWindow(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FrameApplicationGuardWindow"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setMinimumWidth(225);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    pnlTypeInfo = new QGroupBox(QStringLiteral(" ausgewähltes Element "), this);
    pnlTypeInfo->setObjectName(QStringLiteral("pnlTypeInfo"));
    pnlTypeInfo->setToolTip(QStringLiteral("Element auswählen -> Strg+Maus-Klick"));
    ImgTypeImage = new QLabel(pnlTypeInfo);
    ImgTypeImage->setObjectName(QStringLiteral("ImgTypeImage"));
    ImgTypeImage->setFixedSize(32, 32);
    ImgTypeImage->hide();
    lbComponentName = new QLabel(pnlTypeInfo);
    lbComponentName->setObjectName(QStringLiteral("lbComponentName"));
    panGridSpalten = new QWidget(pnlTypeInfo);
    panGridSpalten->setObjectName(QStringLiteral("panGridSpalten"));
    cbGridSpalten = new QComboBox(panGridSpalten);
    cbGridSpalten->setObjectName(QStringLiteral("cbGridSpalten"));
    cbGridSpalten->setEditable(false);
    cbGridSpalten->setMaxVisibleItems(30);
    cbGridSpalten->setToolTip(QStringLiteral("Auswahl einer Gitter-Spalte.") + kCrLf
                              + QStringLiteral("Spalten für die schon Rechte gesetzt wurden") + kCrLf
                              + QStringLiteral("werden eingerückt dargestellt."));
    auto* spalten = new QHBoxLayout(panGridSpalten);
    spalten->setContentsMargins(0, 0, 0, 0);
    spalten->addWidget(new QLabel(QStringLiteral("Spalte:"), panGridSpalten));
    spalten->addWidget(cbGridSpalten, 1);
    panGridSpalten->hide();
    auto* info = new QVBoxLayout(pnlTypeInfo);
    auto* infoZeile = new QHBoxLayout;
    infoZeile->addWidget(ImgTypeImage);
    infoZeile->addWidget(lbComponentName, 1);
    info->addLayout(infoZeile);
    info->addWidget(panGridSpalten);
    layout->addWidget(pnlTypeInfo);

    pnlFormName = new QLabel(this);
    pnlFormName->setObjectName(QStringLiteral("pnlFormName"));
    pnlFormName->setToolTip(QStringLiteral("ausgewähltes Formular"));
    pnlFormName->setFrameShape(QFrame::Panel);
    pnlFormName->setFrameShadow(QFrame::Sunken);
    pnlFormName->setAutoFillBackground(true);
    pnlFormName->setMinimumHeight(22);
    pnlFormName->installEventFilter(this);
    btnSelectParent = new QToolButton(this);
    btnSelectParent->setObjectName(QStringLiteral("btnSelectParent"));
    btnSelectParent->setArrowType(Qt::UpArrow);
    btnSelectParent->setToolTip(QStringLiteral("übergeordnetes Element auswählen"));
    btFormularAuswaehlen = new QToolButton(this);
    btFormularAuswaehlen->setObjectName(QStringLiteral("btFormularAuswaehlen"));
    btFormularAuswaehlen->setText(QStringLiteral("F"));
    btFormularAuswaehlen->setToolTip(QStringLiteral("Formular auswählen"));
    btFormularAuswaehlen->setEnabled(false);
    auto* formZeile = new QHBoxLayout;
    formZeile->addWidget(pnlFormName, 1);
    formZeile->addWidget(btnSelectParent);
    formZeile->addWidget(btFormularAuswaehlen);
    layout->addLayout(formZeile);

    gbGruppen = new QGroupBox(QStringLiteral(" Gruppen "), this);
    gbGruppen->setObjectName(QStringLiteral("gbGruppen"));
    auto* gruppen = new QVBoxLayout(gbGruppen);
    auto bild = [this](const char* name, TAGRight right, const char* hint) {
        auto* l = new QLabel(gbGruppen);
        l->setObjectName(QLatin1String(name));
        l->setPixmap(AGBilder::rechtBild(right));
        l->setToolTip(QString::fromUtf8(hint));
        l->setFixedWidth(24);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    imgAll = bild("imgAll", TAGRight::All, "Sichtbar und aktiv");
    imgDisable = bild("imgDisable", TAGRight::Disable, "Nicht aktiv");
    imgHide = bild("imgHide", TAGRight::Hide, "Nicht sichtbar");
    auto* bilder = new QHBoxLayout;
    bilder->addStretch();
    bilder->addWidget(imgAll);
    bilder->addWidget(imgDisable);
    bilder->addWidget(imgHide);
    bilder->addSpacing(18);
    gruppen->addLayout(bilder);

    GrdGruppen = new QTableWidget(0, 4, gbGruppen);
    GrdGruppen->setObjectName(QStringLiteral("GrdGruppen"));
    GrdGruppen->horizontalHeader()->hide();
    GrdGruppen->verticalHeader()->hide();
    GrdGruppen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdGruppen->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdGruppen->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdGruppen->setColumnWidth(0, 190);
    GrdGruppen->setColumnWidth(1, 25);
    GrdGruppen->setColumnWidth(2, 24);
    GrdGruppen->setColumnWidth(3, 24);
    // The view does not take ownership of a delegate; the grid is passed as parent so that the
    // delegate is freed with it.
    GrdGruppen->setItemDelegate(new GruppenDelegate(GrdGruppen));
    GrdGruppen->setToolTip(QStringLiteral("Rechte für ausgwähltes Element:") + kCrLf + kCrLf
                           + QStringLiteral("- änderbar und sichtbar") + kCrLf + QStringLiteral("- nicht änderbar") + kCrLf
                           + QStringLiteral("- nicht sichtbar"));
    GrdGruppen->setContextMenuPolicy(Qt::CustomContextMenu);
    GrdGruppen->viewport()->setAcceptDrops(true);
    // Drag and mouse events of an item view arrive at its viewport, not at the view, so the filter
    // for dropped users has to sit there.
    GrdGruppen->viewport()->installEventFilter(this);
    gruppen->addWidget(GrdGruppen, 1);

    PageControl1 = new QTabWidget(gbGruppen);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Made without a parent: addTab below takes the page into the tab widget, which then owns it.
    TSAnwender = new QWidget;
    TSAnwender->setObjectName(QStringLiteral("TSAnwender"));
    chkNurGruppenanwender = new QCheckBox(QStringLiteral("Nur Benutzer dieser Gruppe zeigen"), TSAnwender);
    chkNurGruppenanwender->setObjectName(QStringLiteral("chkNurGruppenanwender"));
    chkNurGruppenanwender->setChecked(true);
    lbUsers = new QListWidget(TSAnwender);
    lbUsers->setObjectName(QStringLiteral("lbUsers"));
    lbUsers->setSortingEnabled(true);
    lbUsers->setContextMenuPolicy(Qt::CustomContextMenu);
    lbUsers->setDragEnabled(true);
    lbUsers->setDragDropMode(QAbstractItemView::DragOnly);
    auto* anwender = new QVBoxLayout(TSAnwender);
    anwender->addWidget(chkNurGruppenanwender);
    anwender->addWidget(lbUsers, 1);
    PageControl1->addTab(TSAnwender, QStringLiteral("Benutzer"));
    TSElemente = new QWidget;
    TSElemente->setObjectName(QStringLiteral("TSElemente"));
    check1 = new QCheckBox(QStringLiteral("Nur Elemente dieser Gruppe zeigen"), TSElemente);
    check1->setObjectName(QStringLiteral("check1"));
    check1->setChecked(true);
    check1->setEnabled(false);
    LBGruppenElemente = new QListWidget(TSElemente);
    LBGruppenElemente->setObjectName(QStringLiteral("LBGruppenElemente"));
    LBGruppenElemente->setSortingEnabled(true);
    LBGruppenElemente->setItemDelegate(new ElementDelegate(this, &m_guard));
    LBGruppenElemente->setToolTip(
        QStringLiteral("Diese Elemente wurden auf \"nicht änderbar\" oder \"unsichtbar\" gesetzt."));
    LBGruppenElemente->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* elemente = new QVBoxLayout(TSElemente);
    elemente->addWidget(check1);
    elemente->addWidget(LBGruppenElemente, 1);
    PageControl1->addTab(TSElemente, QStringLiteral("nicht änderbare / unsichtbare Elemente"));
    PageControl1->setCurrentWidget(TSAnwender);
    gruppen->addWidget(PageControl1, 1);
    layout->addWidget(gbGruppen, 1);

    lSpaltenNichtWiedereinblenden
        = new QLabel(QStringLiteral("NachTestphase ist Wiedereinblendung ") + kCrLf + QStringLiteral("von Spalten nicht möglich!"), this);
    lSpaltenNichtWiedereinblenden->setObjectName(QStringLiteral("lSpaltenNichtWiedereinblenden"));
    lSpaltenNichtWiedereinblenden->setStyleSheet(QStringLiteral("color: red;"));
    lSpaltenNichtWiedereinblenden->hide();
    btTest = new QPushButton(QStringLiteral("Test"), this);
    btTest->setObjectName(QStringLiteral("btTest"));
    btTest->setToolTip(QStringLiteral("startet den Test-Modus"));
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    auto* unten = new QHBoxLayout;
    unten->addWidget(lSpaltenNichtWiedereinblenden, 1);
    unten->addWidget(btTest);
    unten->addWidget(btOK);
    layout->addLayout(unten);

    FlashTimer = new QTimer(this);
    FlashTimer->setObjectName(QStringLiteral("FlashTimer"));
    FlashTimer->setInterval(500);

    // Pop-up menus; their shortcuts work while their list has the focus.
    auto menu = [this](const char* name, QWidget* owner) {
        auto* m = new QMenu(this);
        m->setObjectName(QLatin1String(name));
        connect(m, &QMenu::aboutToShow, this, &TFrameApplicationGuardWindow::UpdateMenus);
        connect(owner, &QWidget::customContextMenuRequested, this, [this, m, owner](const QPoint& pos) {
            if (owner == GrdGruppen && m_testing)
                return; // the grid has no menu while testing
            UpdateMenus();
            m->popup(owner->mapToGlobal(pos));
        });
        return m;
    };
    auto eintrag = [this](QMenu* m, QWidget* owner, const char* name, const QString& text, const QKeySequence& key,
                          void (TFrameApplicationGuardWindow::*handler)()) {
        auto* a = m->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // Ctrl+N, Ctrl+O and Delete are each used twice, for groups and for users. Without
            // this context and the action being added to its list, Qt would treat them as
            // ambiguous and trigger neither.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            owner->addAction(a);
        }
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    PopGruppen = menu("PopGruppen", GrdGruppen);
    mnuGruppeNeu = eintrag(PopGruppen, GrdGruppen, "mnuGruppeNeu", QStringLiteral("Neu"), QKeySequence(Qt::CTRL | Qt::Key_N),
                           &TFrameApplicationGuardWindow::GruppeNeuClick);
    mnuGruppeBearbeiten = eintrag(PopGruppen, GrdGruppen, "mnuGruppeBearbeiten", QStringLiteral("Bearbeiten"),
                                  QKeySequence(Qt::CTRL | Qt::Key_O), &TFrameApplicationGuardWindow::GruppeBearbeitenClick);
    mnuGruppeEntfernen = eintrag(PopGruppen, GrdGruppen, "mnuGruppeEntfernen", QStringLiteral("Entfernen"),
                                 QKeySequence(Qt::Key_Delete), &TFrameApplicationGuardWindow::GruppeEntfernenClick);
    PopAnwender = menu("PopAnwender", lbUsers);
    mnuAnwenderNeu = eintrag(PopAnwender, lbUsers, "mnuAnwenderNeu", QStringLiteral("Neu"), QKeySequence(Qt::CTRL | Qt::Key_N),
                             &TFrameApplicationGuardWindow::AnwenderNeuClick);
    mnuAnwenderBearbeiten = eintrag(PopAnwender, lbUsers, "mnuAnwenderBearbeiten", QStringLiteral("Bearbeiten"),
                                    QKeySequence(Qt::CTRL | Qt::Key_O), &TFrameApplicationGuardWindow::AnwenderBearbeitenClick);
    mnuAnwenderEntfernen = eintrag(PopAnwender, lbUsers, "mnuAnwenderEntfernen", QStringLiteral("Entfernen"),
                                   QKeySequence(Qt::Key_Delete), &TFrameApplicationGuardWindow::AnwenderEntfernenClick);
    PopAnwender->addSeparator();
    mnuAnwenderKopieren = eintrag(PopAnwender, lbUsers, "mnuAnwenderKopieren", QStringLiteral("Kopieren"),
                                  QKeySequence(Qt::CTRL | Qt::Key_C), &TFrameApplicationGuardWindow::AnwenderKopierenClick);
    mnuAnwenderEinfuegen = eintrag(PopAnwender, lbUsers, "mnuAnwenderEinfuegen", QStringLiteral("Einfügen"),
                                   QKeySequence(Qt::CTRL | Qt::Key_V), &TFrameApplicationGuardWindow::AnwenderEinfuegenClick);
    mnuAnwenderEinfuegen->setEnabled(false);
    PopElemente = menu("PopElemente", LBGruppenElemente);
    mnuElementAuswaehlen = eintrag(PopElemente, LBGruppenElemente, "mnuElementAuswaehlen", QStringLiteral("Auswählen"),
                                   QKeySequence(), &TFrameApplicationGuardWindow::ElementAuswaehlenClick);
    PopElemente->addSeparator();
    mnuElementEntfernen = eintrag(PopElemente, LBGruppenElemente, "mnuElementEntfernen", QStringLiteral("Enfernen"),
                                  QKeySequence(), &TFrameApplicationGuardWindow::ElementEntfernenClick);

    connect(GrdGruppen, &QTableWidget::cellClicked, this, &TFrameApplicationGuardWindow::GrdGruppenMouseUp);
    connect(GrdGruppen, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // The edited group is SelectedGroup, not the clicked row, so both have to agree before the
        // dialog opens.
        if (row == m_selectedRow && !m_testing) {
            UpdateMenus();
            if (mnuGruppeBearbeiten->isEnabled())
                GruppeBearbeitenClick();
        }
    });
    connect(lbUsers, &QListWidget::itemDoubleClicked, this, [this] {
        if (lbUsers->isEnabled())
            AnwenderBearbeitenClick();
    });
    connect(lbUsers, &QListWidget::currentItemChanged, this, &TFrameApplicationGuardWindow::UpdateMenus);
    connect(LBGruppenElemente, &QListWidget::itemDoubleClicked, this, &TFrameApplicationGuardWindow::ElementAuswaehlenClick);
    connect(LBGruppenElemente, &QListWidget::currentItemChanged, this, &TFrameApplicationGuardWindow::UpdateMenus);
    // activated and clicked are sent only for actions of the user. Code that sets the column or
    // the check box itself has to call the handler too, as btTestClick does for the column.
    connect(cbGridSpalten, &QComboBox::activated, this, &TFrameApplicationGuardWindow::cbGridSpaltenChange);
    connect(chkNurGruppenanwender, &QCheckBox::clicked, this, &TFrameApplicationGuardWindow::chkNurGruppenanwenderClick);
    connect(btTest, &QPushButton::clicked, this, &TFrameApplicationGuardWindow::btTestClick);
    connect(btOK, &QPushButton::clicked, this, &TFrameApplicationGuardWindow::btOKClick);
    connect(btnSelectParent, &QToolButton::clicked, this, &TFrameApplicationGuardWindow::btnSelectParentClick);
    connect(btFormularAuswaehlen, &QToolButton::clicked, this, &TFrameApplicationGuardWindow::btFormularAuswaehlenClick);
    connect(FlashTimer, &QTimer::timeout, this, &TFrameApplicationGuardWindow::FlashTimerTimer);
    // No guard is set yet: UpdateMenus copes with that and, with no group chosen, disables editing
    // and removing one.
    UpdateMenus();
}

TFrameApplicationGuardWindow::~TFrameApplicationGuardWindow() = default;

// This and the next three accessors follow m_guard without a test; callers have to make sure that
// Init has run and the guard still exists.
TApplicationGuardTable* TFrameApplicationGuardWindow::users() const
{
    return m_guard->Data()->TTabUser;
}

TApplicationGuardTable* TFrameApplicationGuardWindow::groups() const
{
    return m_guard->Data()->TTabGruppen;
}

TApplicationGuardTable* TFrameApplicationGuardWindow::rights() const
{
    return m_guard->Data()->TTabRechte;
}

TApplicationGuardTable* TFrameApplicationGuardWindow::forms() const
{
    return m_guard->Data()->TTabFormulare;
}

// Has to run before the editor is used: until then there is no guard, and so no tables. The -1
// asks for no particular group, so the first row gets chosen.
void TFrameApplicationGuardWindow::Init(TApplicationGuard* guard)
{
    m_guard = guard;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, guard->WindowOptions().Color);
    setPalette(pal);
    pnlFormName->setPalette(pal);
    buildGroupGrid(-1);
}

// ---- groups ----------------------------------------------------------------

void TFrameApplicationGuardWindow::buildGroupGrid(int selectNummer)
{
    // Reads all groups, sorts them by name and fills the grid anew. selectNummer is the group to
    // choose afterwards; if it is not found, the first row is taken.
    TApplicationGuardTable* g = groups();
    g->setFiltered(false);
    // At least one group has to exist, because the users of a removed group are moved to the
    // default one. An empty table therefore gets it here, marked with "1" in the Default field,
    // which UpdateMenus reads to lock it against editing and removal.
    if (g->RecordCount() == 0) {
        g->Append();
        g->FieldByName(F_GruppenName).setAsString(kDefault);
        g->FieldByName(F_Default).setAsString(QStringLiteral("1"));
        g->Post();
    }
    QList<QPair<QString, int>> liste;
    jedeZeile(g, [&] { liste.append({feld(g, F_GruppenName), zahl(g, F_Nummer)}); });
    std::stable_sort(liste.begin(), liste.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });

    m_rebuilding = true;
    GrdGruppen->clearContents();
    GrdGruppen->setRowCount(int(liste.size()));
    for (int row = 0; row < liste.size(); ++row) {
        auto* name = new QTableWidgetItem(liste.at(row).first);
        name->setData(kNummerRole, liste.at(row).second);
        GrdGruppen->setItem(row, 0, name);
        for (int col = 1; col <= 3; ++col)
            GrdGruppen->setItem(row, col, new QTableWidgetItem);
    }
    m_rebuilding = false;
    resetMarks();
    const int row = groupRowOf(selectNummer);
    selectGroupRow(row >= 0 ? row : 0);
    // The new rows start out unrestricted; the marks of the element that is still selected have to
    // be put back from the table.
    if (!m_elementKey.isEmpty())
        markGroups(currentKey());
}

// Gives -1 for a number that is not in the grid. Callers may pass that straight on to setMarks,
// which ignores it.
int TFrameApplicationGuardWindow::groupRowOf(int nummer) const
{
    for (int row = 0; row < GrdGruppen->rowCount(); ++row) {
        if (GrdGruppen->item(row, 0)->data(kNummerRole).toInt() == nummer)
            return row;
    }
    return -1;
}

// The chosen group is the one in m_selectedRow, which can differ from the grid's current cell. -1
// means that none is chosen.
int TFrameApplicationGuardWindow::SelectedGroup() const
{
    if (m_selectedRow < 0 || m_selectedRow >= GrdGruppen->rowCount())
        return -1;
    return GrdGruppen->item(m_selectedRow, 0)->data(kNummerRole).toInt();
}

void TFrameApplicationGuardWindow::selectGroupRow(int row)
{
    if (row < 0 || row >= GrdGruppen->rowCount()) {
        m_selectedRow = -1;
        selectGroup();
        return;
    }
    m_selectedRow = row;
    {
        // The current cell is set without signals; the work that follows a change of group is done
        // once, by selectGroup below.
        const QSignalBlocker block(GrdGruppen);
        GrdGruppen->setCurrentCell(row, 0);
    }
    selectGroup();
}

// Everything that depends on the chosen group is renewed here. Event 4 tells the guard its number,
// or -1 for none; it comes last, when the editor already shows the new group.
void TFrameApplicationGuardWindow::selectGroup()
{
    FrameResize();
    rebuildUserList();
    rebuildElementList();
    UpdateMenus();
    if (m_guard)
        m_guard->DoEvent(4, SelectedGroup());
}

QString TFrameApplicationGuardWindow::groupName(int nummer)
{
    // The search takes the filter off and moves the current row of the groups table. Whoever was
    // working on a row there has to find it again afterwards.
    TApplicationGuardTable* g = groups();
    g->setFiltered(false);
    return g->Locate({F_Nummer}, {nummer}, 0) ? feld(g, F_GruppenName) : QString();
}

// Gives 0 for an empty or unknown name. Case counts here, as it does when the user dialog looks up
// the group in its list.
int TFrameApplicationGuardWindow::groupNumber(const QString& name)
{
    TApplicationGuardTable* g = groups();
    g->setFiltered(false);
    if (name.isEmpty() || !g->Locate({F_GruppenName}, {name}, TApplicationGuardTable::LocateCaseSensitive))
        return 0;
    return zahl(g, F_Nummer);
}

QStringList TFrameApplicationGuardWindow::groupNames()
{
    QStringList names;
    for (int row = 0; row < GrdGruppen->rowCount(); ++row)
        names.append(GrdGruppen->item(row, 0)->text());
    return names;
}

void TFrameApplicationGuardWindow::resetMarks()
{
    for (int row = 0; row < GrdGruppen->rowCount(); ++row)
        setMarks(row, 0);
}

// right is the stored number: 0 for usable, 1 for disabled, 2 for hidden. It stands for column
// right + 1, so 2 puts "1" into column 3 and "0" into columns 1 and 2. A row outside the grid is
// ignored.
void TFrameApplicationGuardWindow::setMarks(int row, int right)
{
    if (row < 0 || row >= GrdGruppen->rowCount())
        return;
    for (int col = 1; col <= 3; ++col)
        GrdGruppen->item(row, col)->setText(col - 1 == right ? QStringLiteral("1") : QStringLiteral("0"));
}

// Shows for each group what it may do with the given element. The rows start as unrestricted,
// since the table has a row only for a restriction, and each right stored for this form and key
// then overrides its group's row.
void TFrameApplicationGuardWindow::markGroups(const QString& key)
{
    resetMarks();
    if (m_formNr < 0 || key.isEmpty())
        return;
    TApplicationGuardTable* r = rights();
    r->setFiltered(false);
    jedeZeile(r, [&] {
        if (zahl(r, F_FormularNr) == m_formNr && feld(r, F_Komponente).compare(key, Qt::CaseInsensitive) == 0)
            setMarks(groupRowOf(zahl(r, F_GruppenNr)), zahl(r, F_Recht));
    });
}

void TFrameApplicationGuardWindow::GruppeNeuClick()
{
    // Event 7 comes before the question for a name: a negative answer refuses the new group.
    if (m_testing || m_guard->DoEvent(7, 0) < 0)
        return;
    const std::optional<QString> name
        = prompts().inputText(QStringLiteral("Neue Gruppe"), QStringLiteral("Bitte neuen Gruppenbezeichner eingeben!"));
    if (!name || name->trimmed().isEmpty() || !CheckRightsText(*name))
        return;
    TApplicationGuardTable* g = groups();
    g->setFiltered(false);
    if (g->Locate({F_GruppenName}, {*name}, 0)) {
        warning(QStringLiteral("Der Gruppenbezeichner ist bereits vergeben!"));
        return;
    }
    g->Append();
    g->FieldByName(F_GruppenName).setAsString(*name);
    g->FieldByName(F_Default).setAsString(QStringLiteral("0"));
    g->Post();
    // Read while the new row is still current; buildGroupGrid moves the table.
    const int nummer = zahl(g, F_Nummer);
    buildGroupGrid(nummer);
    m_guard->DoEvent(8, nummer);
}

void TFrameApplicationGuardWindow::GruppeBearbeitenClick()
{
    // The menu state doubles as the permission check. It is worked out anew because the method can
    // also be reached by shortcut or double click, without the menu having been opened.
    UpdateMenus();
    if (!mnuGruppeBearbeiten->isEnabled())
        return;
    const int nummer = SelectedGroup();
    const QString alt = groupName(nummer);
    if (m_guard->DoEvent(11, nummer) < 0)
        return;
    const std::optional<QString> name
        = prompts().inputText(QStringLiteral("Gruppe ändern"), QStringLiteral("Bitte neuen Gruppenbezeichner eingeben!"), alt);
    if (!name || name->trimmed().isEmpty() || !CheckRightsText(*name))
        return;
    TApplicationGuardTable* g = groups();
    g->setFiltered(false);
    // The second search also has a purpose beyond the test: it makes the group's own row current
    // again for Edit.
    if (g->Locate({F_GruppenName}, {*name}, 0) || !g->Locate({F_Nummer}, {nummer}, 0))
        return; // a name that exists already changes nothing
    g->Edit();
    g->FieldByName(F_GruppenName).setAsString(*name);
    g->Post();
    buildGroupGrid(nummer);
    m_guard->DoEvent(12, nummer);
}

void TFrameApplicationGuardWindow::GruppeEntfernenClick()
{
    UpdateMenus();
    if (!mnuGruppeEntfernen->isEnabled())
        return;
    TApplicationGuardTable* g = groups();
    g->setFiltered(false);
    if (!g->Locate({F_GruppenName}, {kDefault}, 0))
        return;
    const int standard = zahl(g, F_Nummer);
    const int nummer = SelectedGroup();
    if (nummer == standard)
        return;
    const QString name = groupName(nummer);
    if (m_guard->DoEvent(9, nummer) < 0)
        return;
    if (question(QStringLiteral("Die Gruppe \"%1\" löschen?").arg(name) + kCrLf
                 + QStringLiteral("Anwender dieser Gruppe werden der Gruppe: \"Default\" zugeordnet!"))
        != PromptButton::Yes)
        return;
    // The users are moved before the group goes, so that none refers to a number without a group.
    TApplicationGuardTable* u = users();
    // The view must be unfiltered here: filtered by group, a changed user could drop out of it,
    // and the loop over the rows would skip the next one.
    u->setFiltered(false);
    jedeZeile(u, [&] {
        if (zahl(u, F_GruppenNr) == nummer) {
            u->Edit();
            u->FieldByName(F_GruppenNr).setAsInteger(standard);
            u->Post();
        }
    });
    // The rights of the group go with it: a later group may get its number.
    TApplicationGuardTable* r = rights();
    r->setFiltered(false);
    // Backwards, because a deletion moves up the rows behind it: with row 2 gone, the former row 3
    // becomes row 2, and a forward loop would go on with 3 and miss it.
    for (int i = r->RecordCount() - 1; i >= 0; --i) {
        r->GoToRecord(i);
        if (zahl(r, F_GruppenNr) == nummer)
            r->Delete();
    }
    g->setFiltered(false);
    if (g->Locate({F_Nummer}, {nummer}, 0))
        g->Delete();
    buildGroupGrid(standard);
    m_guard->DoEvent(10, nummer);
}

// ---- users -----------------------------------------------------------------

void TFrameApplicationGuardWindow::rebuildUserList()
{
    const int vorher = selectedUserNummer();
    lbUsers->clear();
    if (!m_guard)
        return;
    TApplicationGuardTable* u = users();
    // The filter stays on after this method. Anyone who then searches for a user by number has to
    // take it off first, or would find only those of the chosen group.
    if (chkNurGruppenanwender->isChecked())
        u->SetFilter({F_GruppenNr}, {SelectedGroup()});
    else
        u->setFiltered(false);
    jedeZeile(u, [&] {
        QString text = feld(u, QStringLiteral("Name"));
        if (text.isEmpty())
            text = feld(u, QStringLiteral("AnmeldeName"));
        auto* item = new SortierEintrag(text);
        item->setData(kNummerRole, zahl(u, F_Nummer));
        lbUsers->addItem(item);
        // setCurrentItem sets off UpdateMenus in the middle of this loop. That moves only the
        // groups table, so the walk over the users goes on undisturbed.
        if (item->data(kNummerRole).toInt() == vorher)
            lbUsers->setCurrentItem(item);
    });
    UpdateMenus();
}

int TFrameApplicationGuardWindow::selectedUserNummer() const
{
    const QListWidgetItem* item = lbUsers->currentItem();
    return item ? item->data(kNummerRole).toInt() : -1;
}

// Loads a user into rec; false leaves rec as it was. rec.Passwort stays empty because the table
// holds only the hash, and writeUser takes an empty password of an existing user as unchanged.
bool TFrameApplicationGuardWindow::readUser(int nummer, TUserEditRec& rec)
{
    TApplicationGuardTable* u = users();
    u->setFiltered(false);
    if (nummer < 0 || !u->Locate({F_Nummer}, {nummer}, 0))
        return false;
    rec = TUserEditRec{};
    rec.Guard = m_guard;
    rec.Nummer = zahl(u, F_Nummer);
    rec.AnmeldeName = feld(u, QStringLiteral("AnmeldeName"));
    rec.Name = feld(u, QStringLiteral("Name"));
    rec.Arbeitsverzeichnis = feld(u, QStringLiteral("Arbeitsverzeichnis"));
    rec.UserAendern = u->FieldByName(QStringLiteral("UserAendern")).AsBoolean();
    rec.ProgrammAendern = u->FieldByName(QStringLiteral("ProgrammAendern")).AsBoolean();
    const int gruppe = zahl(u, F_GruppenNr);
    rec.GruppenName = groupName(gruppe);
    rec.GruppenListe = groupNames().join(u'\n');
    return true;
}

// Writes the record into the current row of the user table, which is in
// insert or edit state. The password is stored as a hash; an empty one
// keeps the stored password of an existing user.
void TFrameApplicationGuardWindow::writeUser(const TUserEditRec& rec, bool neu)
{
    TApplicationGuardTable* u = users();
    // The separator of the stored rows is taken out once more at the last step before the table,
    // as the record passes through event handlers between the dialog and this point.
    const auto text = [](QString value) { return value.remove(u'~'); };
    const int gruppe = groupNumber(rec.GruppenName);
    u->FieldByName(QStringLiteral("AnmeldeName")).setAsString(text(rec.AnmeldeName));
    u->FieldByName(QStringLiteral("Name")).setAsString(text(rec.Name));
    if (!rec.Passwort.isEmpty())
        u->FieldByName(QStringLiteral("Passwort"))
            .setAsString(AGStoredPassword(rec.Passwort, m_guard->PasswordCaseSensitive()));
    else if (neu)
        u->FieldByName(QStringLiteral("Passwort")).Clear();
    u->FieldByName(QStringLiteral("Arbeitsverzeichnis")).setAsString(text(rec.Arbeitsverzeichnis));
    u->FieldByName(QStringLiteral("UserAendern")).setAsBoolean(rec.UserAendern);
    u->FieldByName(QStringLiteral("ProgrammAendern")).setAsBoolean(rec.ProgrammAendern);
    u->FieldByName(F_GruppenNr).setAsInteger(gruppe);
}

void TFrameApplicationGuardWindow::AnwenderNeuClick()
{
    UpdateMenus();
    if (!mnuAnwenderNeu->isEnabled())
        return;
    TUserEditRec rec;
    rec.Guard = m_guard;
    // -1 marks a user without a row in the table; the dialog then insists on a password.
    rec.Nummer = -1;
    rec.GruppenName = groupName(SelectedGroup());
    rec.GruppenListe = groupNames().join(u'\n');
    // Event 13 is asked first and can refuse; only then does the dialog open. Both a refusal and
    // Cancel leave the table unchanged.
    if (m_guard->DoEvent(13, rec) < 0 || !TFrmApplicationGuardUser::Execute(rec))
        return;
    TApplicationGuardTable* u = users();
    u->setFiltered(false);
    u->Append();
    m_guard->DoEvent(14, rec);
    try {
        writeUser(rec, true);
        u->Post();
    } catch (...) {
        // Gives up the begun row, so that the table does not stay in insert state when the
        // exception travels on.
        u->Cancel();
        throw;
    }
    rebuildUserList();
}

void TFrameApplicationGuardWindow::AnwenderBearbeitenClick()
{
    UpdateMenus();
    TUserEditRec rec;
    if (!mnuAnwenderBearbeiten->isEnabled() || !readUser(selectedUserNummer(), rec))
        return;
    if (m_guard->DoEvent(17, rec) < 0 || !TFrmApplicationGuardUser::Execute(rec))
        return;
    m_guard->DoEvent(18, rec);
    TApplicationGuardTable* u = users();
    u->setFiltered(false);
    // The row is searched again: the dialog and the event handlers have run since readUser. If the
    // user is gone, nothing is written.
    if (u->Locate({F_Nummer}, {rec.Nummer}, 0)) {
        u->Edit();
        try {
            writeUser(rec, false);
            u->Post();
        } catch (...) {
            u->Cancel();
            throw;
        }
    }
    rebuildUserList();
}

void TFrameApplicationGuardWindow::AnwenderEntfernenClick()
{
    UpdateMenus();
    TUserEditRec rec;
    if (!mnuAnwenderEntfernen->isEnabled() || !readUser(selectedUserNummer(), rec))
        return;
    // Event 15 can refuse the removal before the user is asked; event 16 follows the answer but
    // comes while the row still exists.
    if (m_guard->DoEvent(15, rec) < 0)
        return;
    // A user without display name is named by the login name, as in the list.
    const QString name = rec.Name.isEmpty() ? rec.AnmeldeName : rec.Name;
    if (question(QStringLiteral("Den Benutzer \"%1\" entfernen?").arg(name)) != PromptButton::Yes)
        return;
    m_guard->DoEvent(16, rec);
    TApplicationGuardTable* u = users();
    u->setFiltered(false);
    if (u->Locate({F_Nummer}, {rec.Nummer}, 0))
        u->Delete();
    rebuildUserList();
}

void TFrameApplicationGuardWindow::AnwenderKopierenClick()
{
    UpdateMenus();
    // readUser fills m_copy directly; the login name and the password are then cleared, because a
    // pasted user needs ones of his own. With Nummer -1 the dialog keeps OK disabled until both
    // are entered.
    if (!mnuAnwenderKopieren->isEnabled() || !readUser(selectedUserNummer(), m_copy))
        return;
    m_copy.AnmeldeName.clear();
    m_copy.Passwort.clear();
    m_copy.Nummer = -1;
    m_copied = true;
    UpdateMenus();
}

void TFrameApplicationGuardWindow::AnwenderEinfuegenClick()
{
    UpdateMenus();
    if (!mnuAnwenderEinfuegen->isEnabled())
        return;
    // A copy can be pasted once: it is used up here, even if the dialog is cancelled afterwards.
    m_copied = false;
    UpdateMenus();
    // The new user goes into the group chosen now, not the one he was copied from.
    m_copy.GruppenName = groupName(SelectedGroup());
    m_copy.GruppenListe = groupNames().join(u'\n');
    if (m_guard->DoEvent(13, m_copy) < 0 || !TFrmApplicationGuardUser::Execute(m_copy))
        return;
    TApplicationGuardTable* u = users();
    u->setFiltered(false);
    u->Append();
    try {
        writeUser(m_copy, true);
        u->Post();
    } catch (...) {
        u->Cancel();
        throw;
    }
    rebuildUserList();
    m_guard->DoEvent(14, m_copy);
}

bool TFrameApplicationGuardWindow::AnwenderAufGruppe(int userNummer, int row)
{
    // Dropping on the chosen group is refused: the drag starts only from a list limited to that
    // group, so its users are already in it.
    if (row < 0 || row >= GrdGruppen->rowCount() || row == m_selectedRow)
        return false;
    TUserEditRec rec;
    if (!readUser(userNummer, rec) || m_guard->DoEvent(17, rec) < 0)
        return false;
    TApplicationGuardTable* u = users();
    u->setFiltered(false);
    // Searched again, because the handler of event 17 has run since readUser and may have moved
    // the table.
    if (!u->Locate({F_Nummer}, {userNummer}, 0))
        return false;
    u->Edit();
    u->FieldByName(F_GruppenNr).setAsInteger(GrdGruppen->item(row, 0)->data(kNummerRole).toInt());
    u->Post();
    rebuildUserList();
    return true;
}

void TFrameApplicationGuardWindow::chkNurGruppenanwenderClick()
{
    // Users can be dragged only while the list shows a single group, since the drop test compares
    // the target with the chosen group.
    lbUsers->setDragEnabled(chkNurGruppenanwender->isChecked());
    selectGroup();
}

// ---- elements and rights ---------------------------------------------------

QObject* TFrameApplicationGuardWindow::componentByName(const QString& name) const
{
    return m_form && m_guard ? m_guard->FindComponent(m_form, name) : nullptr;
}

// Turns a stored key into the text for the list. There are three kinds: "*" and the class name for
// the form itself, grid name, "/S/" and field name for a column, and otherwise a component's name.
// If a component or grid cannot be found, the key itself is the text, so the entry stays visible
// and can be removed.
QString TFrameApplicationGuardWindow::elementText(const QString& key, QObject** component)
{
    *component = nullptr;
    QString text;
    if (key.startsWith(u'*')) {
        *component = m_form;
        m_guard->GetDisplayText(m_form, text);
        return text;
    }
    QString gridName;
    QString fieldName;
    if (SplitColumnKey(key, gridName, fieldName)) {
        auto* grid = qobject_cast<QAbstractItemView*>(componentByName(gridName));
        if (!grid)
            return key;
        *component = grid;
        QString title;
        GetGridColumnTitle(grid, fieldName, title);
        return grid->objectName() + QStringLiteral("/S/") + (title.isEmpty() ? fieldName : title);
    }
    *component = componentByName(key);
    if (!*component)
        return key;
    m_guard->GetDisplayText(*component, text);
    return text;
}

void TFrameApplicationGuardWindow::rebuildElementList()
{
    LBGruppenElemente->clear();
    if (!m_guard || m_formNr < 0 || SelectedGroup() < 0)
        return;
    TApplicationGuardTable* r = rights();
    // Only the restrictions of this form and this group are listed. The filter stays on
    // afterwards, so other methods reset it before they search the rights.
    r->SetFilter({F_FormularNr, F_GruppenNr}, {m_formNr, SelectedGroup()});
    struct Zeile
    {
        QString key;
        int recht;
        int nummer;
    };
    QList<Zeile> zeilen;
    // The rows are copied out before the texts are made, so that the walk over the table is
    // finished before the guard is called.
    jedeZeile(r, [&] { zeilen.append({feld(r, F_Komponente), zahl(r, F_Recht), zahl(r, F_Nummer)}); });
    for (const Zeile& z : std::as_const(zeilen)) {
        QObject* component = nullptr;
        auto* item = new SortierEintrag(elementText(z.key, &component));
        item->setData(kNummerRole, z.nummer);
        item->setData(kRechtRole, z.recht);
        item->setData(kKlasseRole, istFormular(component) ? QStringLiteral("TForm") : formKlassenName(component));
        // Kept with the entry because the shown text cannot be turned back into the key.
        item->setData(Qt::UserRole + 3, z.key);
        LBGruppenElemente->addItem(item);
    }
    UpdateMenus();
}

// The key under which a click in the grid is stored: the chosen column's if there is one, else the
// whole element's.
QString TFrameApplicationGuardWindow::currentKey() const
{
    return m_columnKey.isEmpty() ? m_elementKey : m_columnKey;
}

void TFrameApplicationGuardWindow::showSelectionText()
{
    QString text;
    if (m_element)
        m_guard->GetDisplayText(m_element, text);
    lbComponentName->setText(text);
    const QPixmap bild = m_element ? m_guard->ClassPicture(istFormular(m_element) ? QStringLiteral("TForm")
                                                                                 : formKlassenName(m_element))
                                   : QPixmap();
    ImgTypeImage->setPixmap(bild.isNull() ? QPixmap() : bild.scaled(32, 32, Qt::KeepAspectRatio));
    ImgTypeImage->setVisible(!bild.isNull());
}

// Makes a component the target of the right columns; null clears the selection. The old grid and
// column are forgotten first, so that no right can land on a column of the former grid.
void TFrameApplicationGuardWindow::SelectElement(QObject* component)
{
    m_element = component;
    m_elementKey.clear();
    m_grid = nullptr;
    m_gridKey.clear();
    m_columnKey.clear();
    panGridSpalten->hide();
    if (component) {
        // Keys are in upper case. A form goes by a star and its class, so the class name TFrmMain
        // gives "*TFRMMAIN"; a component goes by its object name, so btOk gives "BTOK".
        m_elementKey = istFormular(component) ? u'*' + formKlassenName(component).toUpper()
                                              : component->objectName().toUpper();
        if (QAbstractItemView* grid = alsGitter(component)) {
            // Both are needed before the list is filled: fillColumnCombo reads the columns from
            // m_grid and builds their keys from m_gridKey.
            m_grid = grid;
            m_gridKey = m_elementKey;
            fillColumnCombo();
            panGridSpalten->show();
        }
    }
    showSelectionText();
    markGroups(m_elementKey);
    if (window())
        window()->raise();
}

bool TFrameApplicationGuardWindow::hasRight(int group, const QString& key)
{
    TApplicationGuardTable* r = rights();
    r->setFiltered(false);
    return r->Locate({F_FormularNr, F_Komponente, F_GruppenNr}, {m_formNr, key, group}, 0);
}

void TFrameApplicationGuardWindow::fillColumnCombo()
{
    const QSignalBlocker block(cbGridSpalten);
    cbGridSpalten->clear();
    // Entry 0 carries an empty field name and stands for the whole grid; cbGridSpaltenChange and
    // btTestClick rely on it.
    cbGridSpalten->addItem(kAlleSpalten, QString());
    for (const QString& entry : GridColumnList(m_grid)) {
        QString fieldName;
        QString title;
        if (!ParseGridColumn(entry, fieldName, title))
            continue;
        const bool eingerueckt = hasRight(SelectedGroup(), m_gridKey + QStringLiteral("/S/") + fieldName);
        // Two spaces in front of a title mark a column restricted for the chosen group. The field
        // name goes along as data, so that the column can be found whatever its text looks like.
        cbGridSpalten->addItem(eingerueckt ? QStringLiteral("  ") + title : title, fieldName);
    }
    cbGridSpalten->setCurrentIndex(0);
}

void TFrameApplicationGuardWindow::indentColumn(const QString& fieldName, bool indent)
{
    const int index = cbGridSpalten->findData(fieldName);
    // Not found gives -1, and 0 is the entry for the whole grid; neither gets a mark.
    if (index <= 0)
        return;
    QString text = cbGridSpalten->itemText(index);
    // Old spaces are taken off first, so repeated calls do not push the title further in.
    if (text.startsWith(QLatin1String("  ")))
        text = text.mid(2);
    cbGridSpalten->setItemText(index, indent ? QStringLiteral("  ") + text : text);
}

void TFrameApplicationGuardWindow::cbGridSpaltenChange()
{
    resetMarks();
    const QString fieldName = cbGridSpalten->currentData().toString();
    if (!fieldName.isEmpty()) {
        // A column's key is made of the grid's key and the field name: grid GRID1 and field Ort
        // give "GRID1/S/Ort".
        m_columnKey = m_gridKey + QStringLiteral("/S/") + fieldName;
        markGroups(m_columnKey);
    } else {
        m_columnKey.clear();
        markGroups(m_gridKey);
    }
    rights()->SetFilter({}, {});
}

// No row in the table means unrestricted. A right of 1 or 2 is therefore written into the existing
// row or a new one, while 0 deletes the row if there is one and otherwise does nothing.
void TFrameApplicationGuardWindow::storeRight(int group, const QString& key, int right)
{
    TApplicationGuardTable* r = rights();
    r->setFiltered(false);
    const bool found = r->Locate({F_FormularNr, F_Komponente, F_GruppenNr}, {m_formNr, key, group}, 0);
    if (found && right != 0) {
        r->Edit();
        r->FieldByName(F_Recht).setAsInteger(right);
        r->Post();
    } else if (found) {
        r->Delete();
    } else if (right != 0) {
        r->Append();
        r->FieldByName(F_FormularNr).setAsInteger(m_formNr);
        r->FieldByName(F_Komponente).setAsString(key);
        r->FieldByName(F_Recht).setAsInteger(right);
        r->FieldByName(F_GruppenNr).setAsInteger(group);
        r->Post();
    }
}

void TFrameApplicationGuardWindow::GrdGruppenMouseUp(int row, int column)
{
    if (m_rebuilding || row < 0 || row >= GrdGruppen->rowCount())
        return;
    // A click on a group's row chooses that group.
    if (row != m_selectedRow)
        selectGroupRow(row);
    // Choosing a group needs none of this; changing a right also takes prepare state and a
    // selected element, and a click on the name column changes none.
    if (column < 1 || column > 3 || !m_guard || m_guard->State() != TAGState::Prepare || !m_element)
        return;
    // Columns 1, 2 and 3 stand for 0, 1 and 2: usable, disabled, hidden. A click on column 3 thus
    // stores 2.
    int right = column - 1;
    setMarks(row, right);
    if (m_formNr < 0)
        return;
    if (!m_columnKey.isEmpty()) {
        // A single column cannot be disabled, only hidden. The choice is turned into 2 after the
        // notice, and the mark just set in column 2 moves on to column 3.
        if (right == 1) {
            info(QStringLiteral("Das Setzen des Schreibschutzes für Spalten ist bei diesem Datengitter") + kCrLf
                 + QStringLiteral("nicht erlaubt. Stellen Sie die Spalte statt dessen auf unsichtbar."));
            right = 2;
            setMarks(row, right);
        }
        indentColumn(cbGridSpalten->currentData().toString(), right != 0);
    }
    storeRight(GrdGruppen->item(row, 0)->data(kNummerRole).toInt(), currentKey(), right);
    rebuildElementList();
}

void TFrameApplicationGuardWindow::ElementAuswaehlenClick()
{
    const QListWidgetItem* item = LBGruppenElemente->currentItem();
    if (!item)
        return;
    const QString key = item->data(Qt::UserRole + 3).toString();
    if (key.startsWith(u'*')) {
        SelectElement(m_form);
        return;
    }
    QString gridName;
    QString fieldName;
    if (SplitColumnKey(key, gridName, fieldName))
        return; // columns are chosen in the column list of their grid
    if (QObject* component = componentByName(key))
        SelectElement(component);
}

void TFrameApplicationGuardWindow::ElementEntfernenClick()
{
    QListWidgetItem* item = LBGruppenElemente->currentItem();
    if (!item)
        return;
    if (question(QStringLiteral("Das ausgwählte Element aus der Gruppe entfernen?")) != PromptButton::Yes)
        return;
    TApplicationGuardTable* r = rights();
    r->setFiltered(false);
    if (r->Locate({F_Nummer}, {item->data(kNummerRole).toInt()}, 0))
        r->Delete();
    // Deleting the item also takes it out of the list widget, so no rebuild is needed.
    delete item;
    // The removed right may belong to the element selected above, so its marks are read again.
    if (!m_elementKey.isEmpty())
        markGroups(currentKey());
    UpdateMenus();
}

// ---- form, parent, test, OK ------------------------------------------------

void TFrameApplicationGuardWindow::ShowForm(QWidget* form)
{
    if (!m_guard)
        return;
    // A form that got no right leaves the forms table again.
    if (m_formNr >= 0 && form != m_form.data()) {
        TApplicationGuardTable* r = rights();
        // The filter has to go first: with the one left by rebuildElementList only the chosen
        // group's rights would be seen, and a form restricted for another group would lose its
        // row.
        r->setFiltered(false);
        if (!r->Locate({F_FormularNr}, {m_formNr}, 0)) {
            TApplicationGuardTable* f = forms();
            f->setFiltered(false);
            if (f->Locate({F_Nummer}, {m_formNr}, 0))
                f->Delete();
        }
    }
    SelectElement(nullptr);
    m_form = form;
    m_formNr = -1;
    QString text;
    if (form) {
        const QString klasse = formKlassenName(form).toUpper();
        // A negative number means that the form's class has no row yet. One is appended now, since
        // rights refer to the form by number; if no right follows, the next call for another form
        // deletes it again.
        m_formNr = m_guard->Data()->FormNumberByClassName(klasse);
        if (m_formNr < 0) {
            TApplicationGuardTable* f = forms();
            f->setFiltered(false);
            f->Append();
            f->FieldByName(F_KlassenName).setAsString(klasse);
            f->Post();
            m_formNr = zahl(f, F_Nummer);
        }
        m_guard->GetDisplayText(form, text);
    }
    // While testing, the panel belongs to the blinking text of FlashTimerTimer.
    if (!m_testing)
        pnlFormName->setText(text);
    resetMarks();
    // The same group stays chosen; the call is needed to rebuild the element list for the new
    // form.
    selectGroupRow(m_selectedRow >= 0 ? m_selectedRow : 0);
    btFormularAuswaehlen->setEnabled(form != nullptr);
}

void TFrameApplicationGuardWindow::btFormularAuswaehlenClick()
{
    if (m_form)
        SelectElement(m_form);
}

void TFrameApplicationGuardWindow::btnSelectParentClick()
{
    // A form is the top: going further would leave the form whose rights are being edited.
    if (!m_element || m_element == m_form.data() || istFormular(m_element))
        return;
    QObject* parent = m_element->parent();
    if (!parent)
        return;
    SelectElement(parent);
}

void TFrameApplicationGuardWindow::setTestPanel(bool on)
{
    QPalette pal = pnlFormName->palette();
    pal.setColor(QPalette::Window, on ? QColor(Qt::red) : m_guard->WindowOptions().Color);
    pnlFormName->setPalette(pal);
}

void TFrameApplicationGuardWindow::btTestClick()
{
    if (!m_guard)
        return;
    const QString spalte = m_grid && cbGridSpalten->currentIndex() > 0 ? cbGridSpalten->currentData().toString() : QString();
    if (!m_testing && m_guard->State() == TAGState::Prepare) {
        m_testColumn = spalte;
        if (!m_testColumn.isEmpty())
            lSpaltenNichtWiedereinblenden->show();
        // Starting a test locks what would change users or close the editor. This flag and the
        // disabled user list have to be set before UpdateMenus, which reads both.
        m_testing = true;
        btTest->setText(QStringLiteral("Test beenden"));
        btOK->setEnabled(false);
        lbUsers->setEnabled(false);
        chkNurGruppenanwender->setEnabled(false);
        UpdateMenus();
        setTestPanel(true);
        pnlFormName->setText(kTesting);
        m_flashOn = true;
        lbComponentName->clear();
        // Event 3 is sent at the start of a test and event 4 then hands over the chosen group, in
        // this order; event 5 is its counterpart at the end.
        m_guard->DoEvent(3);
        m_guard->DoEvent(4, SelectedGroup());
        FlashTimer->start();
    } else if (m_testing) {
        m_testColumn = spalte;
        FlashTimer->stop();
        m_guard->DoEvent(5);
        // Has to be false before ShowForm, which puts the form's name back into the panel only
        // outside a test.
        m_testing = false;
        btTest->setText(QStringLiteral("Test"));
        btOK->setEnabled(true);
        lbUsers->setEnabled(true);
        chkNurGruppenanwender->setEnabled(true);
        setTestPanel(false);
        // ShowForm clears the selected element, so it is remembered here and chosen again
        // afterwards. The weak pointer turns null if the element is destroyed in between.
        QPointer<QObject> element = m_element;
        const QString column = m_testColumn;
        ShowForm(m_form);
        if (element)
            SelectElement(element);
        // SelectElement filled the column list anew and left it on the whole grid. Setting the
        // index by code does not send activated, hence the direct call of the handler.
        if (!column.isEmpty()) {
            const int index = cbGridSpalten->findData(column);
            if (index > 0) {
                cbGridSpalten->setCurrentIndex(index);
                cbGridSpaltenChange();
            }
        }
        lSpaltenNichtWiedereinblenden->hide();
        UpdateMenus();
    }
}

// Shows the test text and nothing by turns; btTestClick starts with m_flashOn true, so the first
// tick blanks the panel.
void TFrameApplicationGuardWindow::FlashTimerTimer()
{
    m_flashOn = !m_flashOn;
    pnlFormName->setText(m_flashOn ? kTesting : QString());
}

void TFrameApplicationGuardWindow::btOKClick()
{
    panGridSpalten->hide();
    if (!m_guard)
        return;
    // Code outside the editor expects the tables unfiltered.
    users()->setFiltered(false);
    rights()->setFiltered(false);
    // Lines of the stored text that could not be read stay in it until the
    // user, having repaired what they held, lets them go.
    TApplicationGuardCustomData& daten = m_guard->CustomData();
    if (!daten.DamagedLines().isEmpty()
        && question(QStringLiteral("Die gespeicherten Rechtedaten enthalten %1 unlesbare Zeile(n):")
                            .arg(daten.DamagedLines().size())
                        + kCrLf + daten.DamageReport(5) + kCrLf + kCrLf
                        + QStringLiteral("Sollen diese Zeilen jetzt entfernt werden? Bei \"Nein\" bleiben "
                                         "sie unverändert gespeichert.")) == PromptButton::Yes)
        daten.DiscardDamagedLines();
    m_guard->EndPrepare();
}

// Works out from the current selection which actions are allowed; several click handlers call it
// and then test their action. It unfilters the groups table and moves its current row, so a group
// row is not to be kept current across a call.
void TFrameApplicationGuardWindow::UpdateMenus()
{
    const bool gruppe = SelectedGroup() >= 0;
    // Stays true when there is no guard or the group is not found, so that editing and removing
    // are off in doubt.
    bool standard = true;
    if (gruppe && m_guard) {
        TApplicationGuardTable* g = groups();
        g->setFiltered(false);
        if (g->Locate({F_Nummer}, {SelectedGroup()}, 0))
            standard = feld(g, F_Default) == QLatin1String("1");
    }
    mnuGruppeNeu->setEnabled(!m_testing);
    mnuGruppeBearbeiten->setEnabled(!m_testing && gruppe && !standard);
    mnuGruppeEntfernen->setEnabled(!m_testing && gruppe && !standard);
    const bool benutzer = lbUsers->isEnabled() && lbUsers->currentItem() != nullptr;
    // With the list limited to one group, a new user needs a chosen group to go into.
    mnuAnwenderNeu->setEnabled(lbUsers->isEnabled() && !(chkNurGruppenanwender->isChecked() && !gruppe));
    mnuAnwenderBearbeiten->setEnabled(benutzer);
    mnuAnwenderEntfernen->setEnabled(benutzer);
    mnuAnwenderKopieren->setEnabled(benutzer);
    mnuAnwenderEinfuegen->setEnabled(lbUsers->isEnabled() && m_copied);
    const bool element = LBGruppenElemente->currentItem() != nullptr;
    mnuElementAuswaehlen->setEnabled(element);
    mnuElementEntfernen->setEnabled(element);
}

void TFrameApplicationGuardWindow::FrameResize()
{
    // The name column gets what the right columns and 20 spare pixels leave, but at least 40. A
    // grid 300 pixels wide gives 300 - 73 - 20 = 207; one of 110 would give 17 and gets 40.
    GrdGruppen->setColumnWidth(0, std::max(40, GrdGruppen->width() - kRechtSpalten - 20));
}

void TFrameApplicationGuardWindow::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    FrameResize();
}

bool TFrameApplicationGuardWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the form panel does the same as the form button, but is swallowed without
    // effect during a test.
    if (watched == pnlFormName && event->type() == QEvent::MouseButtonDblClick) {
        if (!m_testing)
            btFormularAuswaehlenClick();
        return true;
    }
    if (watched == GrdGruppen->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const int row = GrdGruppen->rowAt(drag->position().toPoint().y());
            // Accepted only for a user from this frame's own list, over a group other than the
            // chosen one. Returning true keeps the grid's own drag handling out.
            const bool ok = drag->source() == lbUsers && chkNurGruppenanwender->isChecked() && row >= 0
                            && row != m_selectedRow;
            if (ok)
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const int row = GrdGruppen->rowAt(drop->position().toPoint().y());
            if (drop->source() == lbUsers && AnwenderAufGruppe(selectedUserNummer(), row))
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// ---- rights window ---------------------------------------------------------

TFrmApplicationGuardWindow::TFrmApplicationGuardWindow(TApplicationGuard* guard)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_guard(guard)
{
    setObjectName(QStringLiteral("FrmApplicationGuardWindow"));
    // The window deletes itself on closing, and with it any child. A frame that is to live on has
    // to be fetched with TakeFrame first.
    setAttribute(Qt::WA_DeleteOnClose);
    const TAGPrepareWindowOptions& o = guard->WindowOptions();
    setGeometry(o.Left, o.Top, o.Width, o.Height);
    setWindowTitle(!o.Caption.isEmpty() ? o.Caption
                                        : QStringLiteral("Applicationguard V")
                                              + QString::number(TApplicationGuard::Version, 'f', 2));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TFrmApplicationGuardWindow::SetFrame(TFrameApplicationGuardWindow* frame)
{
    m_frame = frame;
    frame->setParent(this);
    layout()->addWidget(frame);
    // setParent hides a widget, so it has to be shown again.
    frame->show();
}

// Gives the frame back without a parent: the caller owns it from then on. Null if there is none;
// m_frame is cleared, so a second call gives null too.
TFrameApplicationGuardWindow* TFrmApplicationGuardWindow::TakeFrame()
{
    TFrameApplicationGuardWindow* frame = m_frame;
    if (frame) {
        layout()->removeWidget(frame);
        frame->setParent(nullptr);
    }
    m_frame = nullptr;
    return frame;
}

void TFrmApplicationGuardWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setWindowTitle(QStringLiteral("Application-Guard V 2.1"));
    resize(width() + 1, height());
    if (m_frame)
        m_frame->FrameResize();
}

// Position and size go back into the guard's options, from which the constructor takes the
// geometry of the next window.
void TFrmApplicationGuardWindow::closeEvent(QCloseEvent* event)
{
    if (m_guard) {
        TAGPrepareWindowOptions& o = m_guard->WindowOptions();
        o.Left = x();
        o.Top = y();
        o.Width = width();
        o.Height = height();
    }
    QWidget::closeEvent(event);
}

} // namespace zv

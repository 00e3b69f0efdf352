/*
 * Shows a lookup list that is read in parts and lets a row be chosen before the list has reached
 * it. A choice is held either as the current index or, while the index is -1, as a noted number
 * with its text; the readers and the painting check the index first and then the note. waehlen
 * decides between the two forms, and opening the list or moving through it turns a note into a
 * real index by reading on. A second data set fetches single rows, so the list keeps its position
 * meanwhile.
 */
#include "components/NachschlagCombo.h"

#include "database/DataSet.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTableView>

#include <algorithm>

namespace zv {

namespace {

const QString kNummer = QStringLiteral("NUMMER");

} // namespace

// The list's data set is only borrowed and must outlive the box; the one for single rows is owned
// as a child.
TNachschlagCombo::TNachschlagCombo(db::DataSet* ds, const QString& anzeigeFeld, const QVector<db::DataSetModel::Spalte>& spalten,
                                   QWidget* parent)
    : QComboBox(parent)
    , m_ds(ds)
    , m_zeile(new db::DataSet(nullptr, nullptr, this))
    , m_anzeigeFeld(anzeigeFeld)
{
    auto* modell = new db::DataSetModel(ds, this);
    modell->setSpalten(spalten);
    setModel(modell);
    // A display field missing from the columns gives a negative position, and the first column is
    // shown instead.
    setModelColumn(std::max(0, modell->spalteVon(anzeigeFeld)));
    if (spalten.size() > 1) {
        // Several columns: the drop-down is a small table.
        auto* tabelle = new QTableView(this);
        tabelle->setSelectionBehavior(QAbstractItemView::SelectRows);
        const bool titel = std::any_of(spalten.begin(), spalten.end(), [](const auto& s) { return !s.titel.isEmpty(); });
        tabelle->horizontalHeader()->setVisible(titel);
        tabelle->verticalHeader()->hide();
        tabelle->setShowGrid(false);
        tabelle->setWordWrap(false);
        tabelle->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        setView(tabelle);
        int breite = 0;
        for (int c = 0; c < spalten.size(); ++c) {
            // Widths are given in characters and measured in letters "n", with four as the
            // minimum: a width of 2 still gets the room of "nnnn".
            tabelle->setColumnWidth(c, fontMetrics().horizontalAdvance(QString(std::max(4, spalten[c].breite), QLatin1Char('n'))));
            breite += tabelle->columnWidth(c);
        }
        tabelle->setMinimumWidth(breite + 24);
    }
    // Long lists are not measured for the width.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    setMaxVisibleItems(20);
    // A real index replaces the note. An index of -1 must leave it alone, because a noted choice
    // is held at exactly that index.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_vorgemerkt = 0;
    });
}

int TNachschlagCombo::nummer() const
{
    if (currentIndex() < 0)
        return m_vorgemerkt;
    // The index of the box is used directly as the row of the data set, as the model lies over the
    // same set. A closed set or a missing key field gives 0.
    const int feld = m_ds->isActive() ? m_ds->fieldIndex(kNummer) : -1;
    return feld < 0 ? 0 : m_ds->valueAt(currentIndex(), feld).toInt();
}

QString TNachschlagCombo::anzeigeText() const
{
    return currentIndex() >= 0 ? currentText() : m_vorgemerkt > 0 ? m_vorgemerktText : QString();
}

// Tries the cheapest way first: the present choice, then the rows already fetched, then a query
// for one row. With 100 rows fetched and number 500 not among them, the index becomes -1 and 500
// is noted.
bool TNachschlagCombo::waehlen(int nummer)
{
    const int feld = m_ds->isActive() ? m_ds->fieldIndex(kNummer) : -1;
    if (nummer <= 0 || feld < 0) {
        leeren();
        return false;
    }
    if (this->nummer() == nummer)
        return true;
    // Going through fetched rows only keeps this loop from reading more. If the set is complete, a
    // miss here is final and no query follows.
    for (int r = 0; r < m_ds->fetchedCount(); ++r) {
        if (m_ds->valueAt(r, feld).toInt() == nummer) {
            setCurrentIndex(r);
            return true;
        }
    }
    // Not read yet: the row alone, rather than every row before it.
    if (m_ds->isComplete() || !zeile(nummer)) {
        leeren();
        return false;
    }
    setCurrentIndex(-1);
    m_vorgemerkt = nummer;
    // The single-row set is still open on the row that zeile has just read.
    m_vorgemerktText = m_zeile->value(m_anzeigeFeld).toString();
    // The index may have been -1 before, in which case setting it again triggers no repaint.
    update();
    return true;
}

void TNachschlagCombo::leeren()
{
    // The note goes first, so that whoever reacts to the index change already gets 0 from nummer.
    m_vorgemerkt = 0;
    m_vorgemerktText.clear();
    setCurrentIndex(-1);
    update();
}

// The result points to the box's own data set: the next call, also one made by waehlen, replaces
// its row, so callers should not keep it.
const db::DataSet* TNachschlagCombo::zeile(int nummer)
{
    if (nummer <= 0)
        return nullptr;
    // The list's own statement narrowed to one key: the engine takes the
    // condition into it and reads the row by its key.
    m_zeile->close();
    m_zeile->setConnection(m_ds->connection());
    m_zeile->setTransaction(m_ds->transaction());
    // The list's statement becomes an inner select and so must return a NUMMER column. Its
    // parameters remain in the text, which is why their current values are copied before the key
    // is added.
    m_zeile->setSelectSql(QStringLiteral("select * from (") + m_ds->selectSql() + QStringLiteral(") where NUMMER = :ZV_NACHSCHLAG_NUMMER"));
    for (const QString& name : m_ds->paramNames())
        m_zeile->setParam(name, m_ds->param(name));
    m_zeile->setParam(QStringLiteral("ZV_NACHSCHLAG_NUMMER"), nummer);
    m_zeile->open();
    return m_zeile->isEmpty() ? nullptr : m_zeile;
}

void TNachschlagCombo::vormerkungEinlesen()
{
    if (m_vorgemerkt <= 0 || currentIndex() >= 0 || !m_ds->isActive())
        return;
    // Reading on to a distant row can take a while. Override cursors are stacked, so this one has
    // to be taken off on the error path as well.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const int nummer = m_vorgemerkt;
        // If the row cannot be found, the note stays and the box goes on showing its text.
        if (m_ds->locate(kNummer, nummer))
            setCurrentIndex(m_ds->currentRow());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void TNachschlagCombo::showPopup()
{
    vormerkungEinlesen();
    QComboBox::showPopup();
}

void TNachschlagCombo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        leeren();
        emit geleert();
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Letters typed in quick succession add up, "m" then "e" searching for "me"; after a
        // longer pause the search starts afresh with the new letter.
        if (!m_suchUhr.isValid() || m_suchUhr.elapsed() > QApplication::keyboardInputInterval())
            m_suche.clear();
        m_suchUhr.start();
        m_suche += text;
        if (m_ds->isActive() && m_ds->locate(m_anzeigeFeld, m_suche, db::DataSet::CaseInsensitive | db::DataSet::PartialKey)
            && m_ds->currentRow() != currentIndex()) {
            setCurrentIndex(m_ds->currentRow());
            // As a plain combo box does: a choice made by typing is a choice.
            emit activated(currentIndex());
        }
        // Printable keys end here even without a match, so the combo box's own key handling does
        // not act on them as well.
        return;
    }
    // Moving through the list starts from the noted row, not from its top.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
        vormerkungEinlesen();
        break;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
}

void TNachschlagCombo::wheelEvent(QWheelEvent* event)
{
    // The wheel steps from the noted row too.
    vormerkungEinlesen();
    QComboBox::wheelEvent(event);
}

// Draws the box itself because at index -1 the standard painting has no text to show; the noted
// text is put into the style option only, not into the model.
void TNachschlagCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    if (currentIndex() < 0 && m_vorgemerkt > 0)
        opt.currentText = m_vorgemerktText;
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

} // namespace zv

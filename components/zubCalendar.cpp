/*
 * Draws a month grid on a widget and lets the user pick a date, a set of days or a whole week with
 * the mouse. Calendars linked through m_prev and m_next act as one: the first holds the selection
 * and the date that Date() reads, each keeps its own look, flags and handlers, and layoutChain
 * gives them consecutive months. A click on a day goes through dateAt, which inverts the geometry
 * that cellRect gives the painting, and then into clickDay, which changes the shared state and
 * requests repaints. Days enter the selection through addSelectedDay, which applies the weekday
 * and holiday rules.
 */
#include "components/zubCalendar.h"

#include "components/Uhr.h"
#include "platform/Prompt.h"

#include <QActionGroup>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QSet>
#include <QToolTip>

#include <algorithm>

namespace zv {

namespace {

const QColor schwarz(Qt::black);
const QColor rot(0xFF, 0x00, 0x00);

// Monday first, to match the grid: paintEvent reads entry column - 1 for the columns 1 to 7.
const char* const weekDayNames[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

} // namespace

// One bit per weekday, so that a day can be tested against a mask: Monday (1) gives 1, Wednesday
// (3) gives 4, Sunday (7) gives 64. The date must be valid, because dayOfWeek() is 0 for an
// invalid one and the shift count would be negative.
TWeekDay weekDayOf(const QDate& date)
{
    return TWeekDay(1 << (date.dayOfWeek() - 1));
}

// The palette is read once, here; a look that already exists does not follow a later palette
// change.
TCalendarLook defaultCalendarLook()
{
    TCalendarLook look;
    const QPalette palette = QApplication::palette();
    look.selectedColor = palette.color(QPalette::Highlight);
    look.titleColor = palette.color(QPalette::Button);
    look.weekColor = look.titleColor;
    look.weekDayColor = look.titleColor;
    look.titleFont.setBold(true);
    look.weekDayFont.setBold(true);
    return look;
}

// m_month and m_year are computed from m_date, so m_date has to be declared before them in the
// class, as members are initialised in order of declaration.
TzubCalendar::TzubCalendar(QWidget* parent)
    : QWidget(parent)
    , m_look(defaultCalendarLook())
    , m_date(Heute())
    , m_month(m_date.month())
    , m_year(m_date.year())
{
    resize(195, 140);
    setFocusPolicy(Qt::ClickFocus);
    // Move events are needed without a held button, for the holiday hints.
    setMouseTracking(true);
    // Qt no longer erases the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TzubCalendar::~TzubCalendar() = default;

// Months count from 1; a number outside 1 to 12 gives an empty string.
QString TzubCalendar::monthName(int month)
{
    static const QStringList names = {
        QStringLiteral("Januar"), QStringLiteral("Februar"), QStringLiteral("März"),
        QStringLiteral("April"), QStringLiteral("Mai"), QStringLiteral("Juni"),
        QStringLiteral("Juli"), QStringLiteral("August"), QStringLiteral("September"),
        QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
    return month >= 1 && month <= 12 ? names[month - 1] : QString();
}

// --- Chain -----------------------------------------------------------------

TzubCalendar* TzubCalendar::first() const
{
    auto* current = const_cast<TzubCalendar*>(this);
    // The set ends the walk if the m_prev links form a loop; the result is then the last calendar
    // reached before one would repeat.
    QSet<const TzubCalendar*> seen{current};
    while (current->m_prev && !seen.contains(current->m_prev)) {
        current = current->m_prev;
        seen.insert(current);
    }
    return current;
}

// Goes back to the first calendar, then collects along m_next until the end or the first repeat,
// so it terminates on a loop too.
QList<TzubCalendar*> TzubCalendar::chain() const
{
    QList<TzubCalendar*> result;
    for (TzubCalendar* k = first(); k && !result.contains(k); k = k->m_next)
        result.append(k);
    return result;
}

bool TzubCalendar::chainHasCycle() const
{
    // Any loop, not only one through this calendar: back from here, and
    // forward from where that walk ends.
    QSet<const TzubCalendar*> seen{this};
    const TzubCalendar* k = this;
    for (; k->m_prev; k = k->m_prev) {
        if (seen.contains(k->m_prev))
            return true;
        seen.insert(k->m_prev);
    }
    // Starts afresh, because the way forward passes the same calendars that the way back has just
    // recorded.
    seen = {k};
    for (; k->m_next; k = k->m_next) {
        if (seen.contains(k->m_next))
            return true;
        seen.insert(k->m_next);
    }
    return false;
}

int TzubCalendar::positionInChain() const
{
    // indexOf gives -1 if the m_next links from the first calendar do not lead here; that counts
    // as position 0.
    return std::max<int>(0, int(chain().indexOf(const_cast<TzubCalendar*>(this))));
}

void TzubCalendar::setShownMonth(int year, int month)
{
    m_year = year;
    m_month = month;
    update();
}

// Makes this calendar show the given month and spreads the months before and after it over the
// rest of the chain.
void TzubCalendar::layoutChain(int year, int month)
{
    // Months are counted as year * 12 + month - 1, which makes year changes plain arithmetic.
    // January 2024 in the second calendar: 24288 - 1 = 24287 for the first one, and 24287 / 12 =
    // 2023 with remainder 11, so December 2023.
    const int firstMonth = year * 12 + (month - 1) - positionInChain();
    int offset = 0;
    for (TzubCalendar* k : chain()) {
        const int shown = firstMonth + offset++;
        k->setShownMonth(shown / 12, shown % 12 + 1);
    }
}

void TzubCalendar::Loaded()
{
    // Only the head of a chain lays it out, from its own month; the calendars after it take their
    // months from that. The links must be set by then.
    if (!m_prev && m_next)
        layoutChain(m_year, m_month);
}

// Runs from this calendar forward; those before it are reached only when it is called on first().
void TzubCalendar::RepaintChain()
{
    QSet<TzubCalendar*> seen;
    for (TzubCalendar* k = this; k && !seen.contains(k); k = k->m_next) {
        seen.insert(k);
        k->update();
    }
}

QDate TzubCalendar::Date() const
{
    return first()->m_date;
}

// Writes the date to the whole chain but leaves the shown months as they are. An invalid date is
// accepted and means no date, as Clear() uses it. With looped links a message appears and nothing
// changes.
void TzubCalendar::SetDate(const QDate& date)
{
    if (chainHasCycle()) {
        prompts().message(PromptKind::Plain,
                          QStringLiteral("Zirkulare Verkettung von zubCalender-Komponenten"));
        return;
    }
    for (TzubCalendar* k : chain()) {
        k->m_date = date;
        k->update();
    }
}

// Takes months outside 1 to 12 and carries them into the year, which the arrows rely on: 0 becomes
// December of the year before, 13 January of the next. The rest of the chain shifts along.
void TzubCalendar::SetMonth(int month)
{
    int year = m_year;
    while (month > 12) {
        month -= 12;
        ++year;
    }
    while (month < 1) {
        month += 12;
        --year;
    }
    if (month == m_month && year == m_year)
        return;
    layoutChain(year, month);
}

void TzubCalendar::SetYear(int year)
{
    // Years before 1900 are ignored without a message.
    if (year < 1900 || year == m_year)
        return;
    layoutChain(year, m_month);
}

// --- Look ------------------------------------------------------------------

void TzubCalendar::SetLook(const TCalendarLook& look)
{
    if (m_look == look)
        return;
    m_look = look;
    RepaintChain();
}

void TzubCalendar::SetMultiSelect(bool v)
{
    // The stored days are kept when this is switched off; Selected(), SelectedCount() and
    // IndexOfSelected() then just report none.
    m_multiSelect = v;
    update();
}

// Takes over look, multi-select, cursor and the mouse, focus and colour handlers. OnChange,
// OnGetHoliday, the key handlers, m_rangeSelect and m_controlKeys stay this calendar's own.
void TzubCalendar::CopyPropertiesFromPrevCalendar()
{
    if (!m_prev)
        return;
    // Kept because domAuto depends on the position in the chain, and each calendar may set it
    // differently.
    const TDaysOutsideMonth own = m_look.daysOutsideMonth;
    m_look = m_prev->m_look;
    m_look.daysOutsideMonth = own;
    m_multiSelect = m_prev->m_multiSelect;
    setCursor(m_prev->cursor());
    OnCalcCellColor = m_prev->OnCalcCellColor;
    OnClick = m_prev->OnClick;
    OnDblClick = m_prev->OnDblClick;
    OnEnter = m_prev->OnEnter;
    OnExit = m_prev->OnExit;
    OnMouseDown = m_prev->OnMouseDown;
    OnMouseOverDate = m_prev->OnMouseOverDate;
    OnMouseUp = m_prev->OnMouseUp;
    RepaintChain();
}

// --- Selection -------------------------------------------------------------

void TzubCalendar::fire(const TNotifyEvent& event, QObject* sender)
{
    // Without an explicit sender the calendar reports itself; the month menu passes its action
    // instead.
    if (event)
        event(sender ? sender : this);
}

void TzubCalendar::ClearSelection()
{
    if (!m_multiSelect)
        return;
    // The list lives in the first calendar only, so this empties it for the whole chain. OnChange
    // fires even if it was empty already.
    first()->m_selection.clear();
    fire(OnChange);
    RepaintChain();
}

int TzubCalendar::SelectedCount() const
{
    return m_multiSelect ? int(first()->m_selection.size()) : 0;
}

int TzubCalendar::IndexOfSelected(const QDate& date) const
{
    return m_multiSelect ? int(first()->m_selection.indexOf(date)) : -1;
}

QList<QDate> TzubCalendar::Selected() const
{
    return m_multiSelect ? first()->m_selection : QList<QDate>();
}

// The handler runs after GetHoliday and is passed its result; whatever the two variables hold
// afterwards is returned. cellStyle calls this for every painted day, so an OnGetHoliday handler
// should be quick and must not trigger a repaint.
bool TzubCalendar::holidayOf(const QDate& date, QString* name)
{
    QString holidayName;
    bool holiday = GetHoliday(m_look.bundesland, holidayName, date);
    if (OnGetHoliday)
        OnGetHoliday(this, date, holiday, holidayName);
    if (name)
        *name = holidayName;
    return holiday;
}

// Returns true only if the day was really added. It neither fires OnChange nor repaints, so that
// callers adding many days can do both once.
bool TzubCalendar::addSelectedDay(const QDate& date)
{
    // Validity comes first, as weekDayOf needs a valid date.
    if (!date.isValid() || !(m_look.selectedWeekdays & weekDayOf(date)))
        return false;
    // In range mode holidays are let in, so a range is not broken up by them; the weekday mask
    // above still applies.
    if (!m_look.selectHoliday && !m_rangeSelect && holidayOf(date))
        return false;
    QList<QDate>& selection = first()->m_selection;
    if (selection.contains(date))
        return false;
    selection.append(date);
    return true;
}

void TzubCalendar::AddSelected(const QDate& date)
{
    if (!m_multiSelect)
        return;
    if (addSelectedDay(date)) {
        fire(OnChange);
        RepaintChain();
    }
}

void TzubCalendar::RemoveSelected(const QDate& date)
{
    if (!m_multiSelect)
        return;
    // A range has no single days to take out, so removing one drops the whole selection.
    if (m_rangeSelect) {
        ClearSelection();
        return;
    }
    if (first()->m_selection.removeAll(date) > 0) {
        fire(OnChange);
        RepaintChain();
    }
}

// Adds the days from the first to the last, both included; in range mode they replace the old
// selection. The ends must be in order, since nothing is added if from lies after to.
void TzubCalendar::SelectRange(const QDate& from, const QDate& to)
{
    if (!m_multiSelect)
        return;
    if (m_rangeSelect)
        first()->m_selection.clear();
    bool changed = false;
    // Both ends have to be valid: a null date stays null under addDays and compares less than a
    // valid one, so the loop would never end. addSelectedDay stands left of the || because
    // otherwise it would be skipped after the first success.
    for (QDate d = from; from.isValid() && to.isValid() && d <= to; d = d.addDays(1))
        changed = addSelectedDay(d) || changed;
    if (changed)
        fire(OnChange);
    RepaintChain();
}

QDate TzubCalendar::MinSelected() const
{
    // The selection is in the order of clicking, not sorted, hence the search.
    const QList<QDate> s = Selected();
    return s.isEmpty() ? QDate() : *std::min_element(s.begin(), s.end());
}

QDate TzubCalendar::MaxSelected() const
{
    const QList<QDate> s = Selected();
    return s.isEmpty() ? QDate() : *std::max_element(s.begin(), s.end());
}

// --- Filter value ----------------------------------------------------------

void TzubCalendar::Clear()
{
    // Empties the list directly, so unlike ClearSelection() it works without multi-select and does
    // not fire OnChange.
    first()->m_selection.clear();
    SetDate(QDate());
}

// A single text without multi-select or with exactly one selected day, otherwise a list of texts,
// which is empty if nothing is selected. ApplyFilterValue reads both forms.
QVariant TzubCalendar::FilterValue() const
{
    if (!m_multiSelect)
        return DateText(Date());
    const QList<QDate> selection = Selected();
    if (selection.size() == 1)
        return DateText(selection.front());
    QStringList texts;
    for (const QDate& d : selection)
        texts.append(DateText(d));
    return texts;
}

// Counterpart of FilterValue: replaces the selection and makes the first date the current one.
// Texts that do not parse become invalid dates, which addSelectedDay rejects. OnChange is not
// fired.
void TzubCalendar::ApplyFilterValue(const QVariant& value)
{
    const auto toDate = [](const QString& text) {
        const auto dt = DateTextToDateTime(text);
        return dt ? dt->date() : QDate();
    };
    first()->m_selection.clear();
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList) {
        const QStringList texts = value.toStringList();
        SetDate(texts.isEmpty() ? QDate() : toDate(texts.front()));
        for (const QString& text : texts)
            addSelectedDay(toDate(text));
    } else {
        const QDate date = toDate(value.toString());
        SetDate(date);
        if (m_multiSelect)
            addSelectedDay(date);
    }
    RepaintChain();
}

// --- Geometry --------------------------------------------------------------

QDate TzubCalendar::gridStart() const
{
    const QDate firstOfMonth(m_year, m_month, 1);
    // Monday on or before the 1st: if that is a Wednesday (3), 1 - 3 goes back two days; if it is
    // a Monday, 0 days.
    return firstOfMonth.addDays(1 - firstOfMonth.dayOfWeek());
}

bool TzubCalendar::showsDaysBefore() const
{
    // With domAuto only the first calendar of a chain shows the days before its month, and only
    // the last one those after it, so neighbours do not repeat each other's days.
    return m_look.daysOutsideMonth == TDaysOutsideMonth::domYes
           || (m_look.daysOutsideMonth == TDaysOutsideMonth::domAuto && !m_prev);
}

bool TzubCalendar::showsDaysAfter() const
{
    return m_look.daysOutsideMonth == TDaysOutsideMonth::domYes
           || (m_look.daysOutsideMonth == TDaysOutsideMonth::domAuto && !m_next);
}

int TzubCalendar::weekRows() const
{
    const QDate firstOfMonth(m_year, m_month, 1);
    // Leading days plus days of the month, rounded up to whole weeks. 31 days from a Wednesday: (2
    // + 31 + 6) / 7 = 5 rows; from a Sunday: (6 + 31 + 6) / 7 = 6; 28 days from a Monday: 4.
    return int((gridStart().daysTo(firstOfMonth) + firstOfMonth.daysInMonth() + 6) / 7);
}

bool TzubCalendar::isShown(const QDate& date) const
{
    if (!date.isValid())
        return false;
    if (date.year() == m_year && date.month() == m_month)
        return true;
    // Days of other months count only inside the week rows that the month itself needs.
    const qint64 offset = gridStart().daysTo(date);
    if (offset < 0 || offset >= weekRows() * 7)
        return false;
    return date < QDate(m_year, m_month, 1) ? showsDaysBefore() : showsDaysAfter();
}

// Cell of the grid position index (0 = Monday of the first week row).
QRect TzubCalendar::cellRect(int index) const
{
    const int cw = cellWidth();
    const int rh = rowHeight();
    // Column 0 holds the week numbers, rows 0 and 1 the title and the weekday names. Index 9 is
    // therefore column 3, row 3.
    const int column = index % 7 + 1;
    const int row = index / 7 + 2;
    // Both corners belong to a QRect, so the cell is cw wide but rh + 1 high and reaches one pixel
    // into the row below.
    return QRect(QPoint(cw * column, rh * row), QPoint(cw * (column + 1) - 1, rh * (row + 1)));
}

// Lies in row 8, under the two header rows and the six week rows.
QRect TzubCalendar::todayLineRect() const
{
    const int cw = cellWidth();
    const int rh = rowHeight();
    return QRect(QPoint(cw + 5, 8 * rh + 2), QPoint(2 * cw, 9 * rh + 2));
}

QPoint TzubCalendar::cellCenter(const QDate& date) const
{
    if (!isShown(date))
        return {};
    return cellRect(int(gridStart().daysTo(date))).center();
}

QPoint TzubCalendar::weekCellCenter(const QDate& monday) const
{
    const qint64 offset = gridStart().daysTo(monday);
    // Accepts only the Mondays of the six rows (42 days), all of which carry a week number, even
    // if the month needs fewer rows.
    if (offset < 0 || offset % 7 != 0 || offset >= 42)
        return {};
    const int rh = rowHeight();
    const int row = int(offset / 7) + 2;
    return QRect(0, rh * row, cellWidth(), rh).center();
}

QPoint TzubCalendar::todayLineCenter() const
{
    return todayLineRect().center();
}

// Inverse of cellRect. Gives an invalid date for the week number column, the headers, the pixels
// right of the seventh column and days that are not shown.
QDate TzubCalendar::dateAt(const QPoint& pos) const
{
    const int cw = cellWidth();
    const int rh = rowHeight();
    if (cw <= 0 || rh <= 0 || pos.x() < cw)
        return {};
    const int row = pos.y() / rh - 2;
    const int column = pos.x() / cw;
    if (row < 0 || row > 5 || column > 7)
        return {};
    const QDate date = gridStart().addDays(row * 7 + column - 1);
    return isShown(date) ? date : QDate();
}

// Largest point size at which two wide letters and the line height still fit a cell, at least 4.
// Only the family comes from the look; its point size is ignored, and callers add bold and italic.
QFont TzubCalendar::dayFont() const
{
    QFont font(m_look.font.family());
    const int cw = cellWidth();
    const int rh = rowHeight();
    int best = 4;
    for (int size = 4; size < 200; ++size) {
        font.setPointSize(size);
        const QFontMetrics fm(font);
        if (fm.horizontalAdvance(QStringLiteral("XX")) >= cw - 2 || fm.height() >= rh - 2)
            break;
        best = size;
    }
    font.setPointSize(best);
    return font;
}

// --- Painting --------------------------------------------------------------

TzubCalendar::CellStyle TzubCalendar::cellStyle(const QDate& date)
{
    CellStyle style{QBrush(m_look.color), QPen(Qt::NoPen), dayFont(), m_look.fontColor};
    const TWeekDay weekDay = weekDayOf(date);
    if (m_look.shaddowWeekdays & weekDay)
        style.brush = QBrush(m_look.dayShadeColor);
    style.font.setBold(m_look.font.bold());
    style.font.setItalic(m_look.font.italic());
    if (weekDay == TWeekDay::Sunday)
        style.fontColor = m_look.sundayFontColor;
    if (holidayOf(date))
        style.brush = QBrush(m_look.holidayColor);
    // A single selected day is not filled; the ellipse that paintEvent draws around the current
    // date marks it.
    if (m_multiSelect && SelectedCount() > 1 && IndexOfSelected(date) >= 0) {
        style.brush = QBrush(m_look.selectedColor);
        style.fontColor = palette().color(QPalette::HighlightedText);
    }
    if (m_look.showCurrentDate && date == Heute())
        style.pen = QPen(m_look.currentDateColor, 2);
    return style;
}

void TzubCalendar::paintCell(QPainter& painter, const QRect& rect, const QDate& date, bool ownMonth)
{
    CellStyle style = cellStyle(date);
    if (ownMonth) {
        // Fills first, so that the normal colour shows through if the handler sets a brush that
        // does not cover the cell; the final brush is painted over it below.
        painter.fillRect(rect, style.brush);
        if (OnCalcCellColor)
            OnCalcCellColor(this, date, style.brush, style.pen, style.font, style.fontColor);
        // An invalid text colour means automatic: white on a brush with a luminance below 129,
        // black on a lighter one.
        if (!style.fontColor.isValid())
            style.fontColor = ColorLuminance(style.brush.color()) < 129 ? QColor(Qt::white) : schwarz;
    } else {
        style.brush = QBrush(ShadeColor(style.brush.color(), 40));
        style.fontColor = ShadeColor(style.fontColor, 40);
        if (style.pen.style() != Qt::NoPen)
            style.pen.setColor(ShadeColor(style.pen.color(), 40));
    }
    painter.fillRect(rect, style.brush);
    painter.setFont(style.font);
    painter.setPen(style.fontColor);
    painter.drawText(rect.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(date.day()));
    if (style.pen.style() != Qt::NoPen) {
        // The pen is centred on the outline, so half its width is taken off each side to keep the
        // frame in the cell: width 2 gives 1, width 4 gives 2.
        const int inset = std::max(1, int(style.pen.widthF() / 2));
        painter.setPen(style.pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(inset, inset, -inset, -inset));
    }
}

void TzubCalendar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const int cw = cellWidth();
    const int rh = rowHeight();
    if (cw <= 0 || rh <= 0)
        return;

    painter.fillRect(rect(), m_look.color);
    // These three areas overlap and rely on their order: the weekday row covers the lower half of
    // the title strip, and the week number column then covers the left end of the weekday row.
    painter.fillRect(QRect(QPoint(0, 0), QPoint(w, 2 * rh)), m_look.titleColor);
    painter.fillRect(QRect(QPoint(0, rh), QPoint(w, 2 * rh)), m_look.weekDayColor);
    painter.fillRect(QRect(QPoint(0, rh), QPoint(cw, h)), m_look.weekColor);

    const QFont base = dayFont();
    const QFontMetrics fm(base);

    // Title row with the month arrows.
    QFont titleFont = base;
    titleFont.setBold(m_look.titleFont.bold());
    titleFont.setItalic(m_look.titleFont.italic());
    painter.setFont(base);
    painter.setPen(schwarz);
    painter.drawText(QPoint(5, 2 + fm.ascent()), QStringLiteral("<"));
    painter.drawText(QPoint(8 * cw - fm.horizontalAdvance(QStringLiteral(">")) - 4, 2 + fm.ascent()),
                     QStringLiteral(">"));
    painter.setFont(titleFont);
    painter.setPen(m_look.titleFontColor);
    painter.drawText(QRect(0, 0, w, rh), Qt::AlignCenter,
                     monthName(m_month) + u' ' + QString::number(m_year));

    // Weekday row.
    QFont weekDayFont = base;
    weekDayFont.setBold(m_look.weekDayFont.bold());
    weekDayFont.setItalic(m_look.weekDayFont.italic());
    painter.setFont(weekDayFont);
    painter.setPen(m_look.weekDayFontColor);
    painter.drawText(QRect(0, rh, cw - 4, rh), Qt::AlignCenter, QStringLiteral("KW"));
    for (int column = 1; column <= 7; ++column) {
        painter.setPen(column == 7 ? m_look.sundayFontColor : m_look.weekDayFontColor);
        painter.drawText(QRect(cw * column, rh, cw, rh), Qt::AlignCenter,
                         QString::fromLatin1(weekDayNames[column - 1]));
    }

    // Week numbers of the six rows, shaded weekday columns.
    const QDate start = gridStart();
    painter.setFont(base);
    painter.setPen(schwarz);
    for (int row = 0; row < 6; ++row) {
        const QDate monday = start.addDays(row * 7);
        // The 1st lies in the same Monday-to-Sunday week as the Monday of row 0, so the ISO week
        // number is the same for both.
        const QDate labelled = row == 0 ? QDate(m_year, m_month, 1) : monday;
        painter.drawText(QRect(0, rh * (row + 2), cw - 3, rh), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(labelled.weekNumber()));
    }
    // Has to come before the day cells, which paint over it; the shade stays visible where no day
    // is shown.
    for (int column = 1; column <= 7; ++column) {
        if (m_look.shaddowWeekdays & TWeekDay(1 << (column - 1)))
            painter.fillRect(QRect(QPoint(cw * column, 2 * rh), QPoint(cw * (column + 1) - 1, h - 2)),
                             m_look.dayShadeColor);
    }

    // Day cells, with the neighbouring months' days where they are shown.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int index = 0; index < weekRows() * 7; ++index) {
        const QDate date = start.addDays(index);
        if (!isShown(date))
            continue;
        // Comparing the month is enough, as at most 42 days are shown and the same month of
        // another year cannot occur.
        const bool ownMonth = date.month() == m_month;
        paintCell(painter, cellRect(index), date, ownMonth);
    }

    const QDate today = Heute();
    const QDate date = Date();
    // Drawn after the cells, so no neighbouring cell covers it, and in full colour even on another
    // month's day, where paintCell has shaded the frame.
    if (m_look.showCurrentDate && isShown(today)) {
        painter.setPen(QPen(m_look.currentDateColor, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cellRect(int(start.daysTo(today))).adjusted(1, 1, -1, -1));
    }
    if (isShown(date)) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(rot, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(cellRect(int(start.daysTo(date))).adjusted(1, 1, -1, -1));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    // The "Heute" line.
    const QRect line = todayLineRect();
    painter.setPen(QPen(m_look.currentDateColor, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(line.adjusted(1, 1, -1, -1));
    painter.setFont(base);
    painter.setPen(schwarz);
    painter.drawText(line.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(today.day()));
    const QString text = QStringLiteral(" = Heute (") + DateText(today) + u')';
    painter.drawText(QRect(2 * cw + 2, line.top(), w - 2 * cw - 4, line.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    // Kept for mousePressEvent, which widens the clickable area of this line to the end of the
    // text.
    m_todayTextWidth = fm.horizontalAdvance(text);

    painter.setPen(schwarz);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- Mouse and keys --------------------------------------------------------

void TzubCalendar::goToday()
{
    const QDate today = Heute();
    // Brings today's month into this calendar, not the first one. The caller fires OnChange.
    layoutChain(today.year(), today.month());
    ClearSelection();
    SetDate(today);
}

// Shift selects a range, Ctrl toggles one day, and any other click starts again with that day. A
// modifier counts only if m_controlKeys allows it, and range mode treats Ctrl as a plain click.
void TzubCalendar::clickDay(const QDate& date, Qt::KeyboardModifiers modifiers)
{
    TzubCalendar* head = first();
    if ((modifiers & Qt::ShiftModifier) && (m_controlKeys & TKey::ShiftKey)) {
        if (m_rangeSelect) {
            // The earliest selected day is the anchor. With the 10th to 15th selected, Shift on
            // the 20th gives the 10th to 20th, and Shift on the 5th gives the 5th to 10th.
            const QDate anchor = SelectedCount() > 0 ? MinSelected() : Date();
            SelectRange(std::min(anchor, date), std::max(anchor, date));
        } else {
            // Outside range mode the days are added to the selection, starting from the current
            // date.
            const QDate from = Date().isValid() ? Date() : date;
            SelectRange(std::min(from, date), std::max(from, date));
        }
        // Only now, because the range above starts from the old date.
        SetDate(date);
    } else if ((modifiers & Qt::ControlModifier) && (m_controlKeys & TKey::ControlKey) && !m_rangeSelect) {
        if (IndexOfSelected(date) >= 0)
            RemoveSelected(date);
        else
            AddSelected(date);
        SetDate(date);
    } else {
        ClearSelection();
        SetDate(date);
        AddSelected(date);
        // With multi-select, ClearSelection has already fired, and AddSelected too if it took the
        // day, so handlers see several calls per click. Without multi-select this is the only one.
        fire(OnChange);
    }
    // From the head, since the calls above repaint only from this calendar onwards.
    head->RepaintChain();
}

// Selects the seven days from Monday, including days this calendar does not show, except those
// addSelectedDay refuses. Without multi-select only the date moves to the Monday.
void TzubCalendar::clickWeek(const QDate& monday)
{
    ClearSelection();
    SetDate(monday);
    for (int day = 0; day < 7; ++day)
        AddSelected(monday.addDays(day));
    first()->RepaintChain();
}

void TzubCalendar::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int w = width();
    const int h = height();
    const bool inHeader = pos.y() < 2 * rowHeight();
    if (event->button() == Qt::RightButton) {
        if (inHeader)
            MonthMenu()->popup(event->globalPosition().toPoint());
    } else if (inHeader) {
        // The arrows react in the outer eighths of the width and the top eighth of the height. The
        // header works even if the look is not enabled.
        if (QRect(QPoint(0, 0), QPoint(w / 8, h / 8)).contains(pos))
            SetMonth(m_month - 1);
        else if (QRect(QPoint(w / 8 * 7, 0), QPoint(w, h / 8)).contains(pos))
            SetMonth(m_month + 1);
    } else if (m_look.enabled) {
        QRect line = todayLineRect();
        line.setRight(std::max(line.right(), 2 * cellWidth() + 2 + m_todayTextWidth));
        const int row = pos.y() / rowHeight() - 2;
        if (line.contains(pos)) {
            goToday();
            fire(OnChange);
        } else if (pos.x() < cellWidth() && row >= 0 && row <= 5) {
            clickWeek(gridStart().addDays(row * 7));
        } else if (const QDate date = dateAt(pos); date.isValid()) {
            clickDay(date, event->modifiers());
        }
    }
    // Runs last and for every button, so the handler already sees the new date and selection.
    if (OnMouseDown)
        OnMouseDown(this, event);
}

void TzubCalendar::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(this, event);
    // Qt sends the release to the widget that was pressed, even if the pointer has left it; such a
    // release is not a click.
    if (event->button() != Qt::RightButton && m_look.enabled
        && event->position().y() >= 2 * rowHeight() && rect().contains(event->position().toPoint()))
        fire(OnClick);
}

void TzubCalendar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_look.enabled && event->position().y() >= 2 * rowHeight())
        fire(OnDblClick);
}

void TzubCalendar::mouseMoveEvent(QMouseEvent* event)
{
    // This setting also governs OnMouseOverDate, which is not called while it is off.
    if (!m_look.showHolidayAsHint)
        return;
    const QDate date = dateAt(event->position().toPoint());
    if (!date.isValid()) {
        setToolTip({});
        return;
    }
    if (OnMouseOverDate)
        OnMouseOverDate(this, date);
    QString name;
    if (holidayOf(date, &name))
        setToolTip(DateText(date) + u'\n' + name);
    else
        setToolTip({});
}

bool TzubCalendar::event(QEvent* event)
{
    // The calendar takes Tab itself instead of leaving it to focus changes.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void TzubCalendar::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown)
        OnKeyDown(this, event);
    if (OnKeyPress && !event->text().isEmpty())
        OnKeyPress(this, event);
    // The base class ignores the key and so passes it on to the parent; with a handler set the
    // event stays accepted and ends here.
    if (!OnKeyDown && !OnKeyPress)
        QWidget::keyPressEvent(event);
}

void TzubCalendar::keyReleaseEvent(QKeyEvent* event)
{
    if (OnKeyUp)
        OnKeyUp(this, event);
    else
        QWidget::keyReleaseEvent(event);
}

void TzubCalendar::focusInEvent(QFocusEvent* event)
{
    fire(OnEnter);
    QWidget::focusInEvent(event);
}

void TzubCalendar::focusOutEvent(QFocusEvent* event)
{
    fire(OnExit);
    QWidget::focusOutEvent(event);
}

// --- Month menu ------------------------------------------------------------

QMenu* TzubCalendar::MonthMenu()
{
    if (!m_monthMenu)
        m_monthMenu = new QMenu(this);
    // Refilled on every call, as the year entries and the check marks depend on the month shown.
    // The menu belongs to the calendar and is reused, so callers must not delete it.
    m_monthMenu->clear();

    QAction* heute = m_monthMenu->addAction(QStringLiteral("Heute"));
    connect(heute, &QAction::triggered, this, [this, heute] {
        const QDate today = Heute();
        SetDate(today);
        layoutChain(today.year(), today.month());
        fire(OnClick, heute);
        fire(OnChange);
    });
    m_monthMenu->addSeparator();

    const auto addYears = [this](const QString& title, int step) {
        QMenu* sub = m_monthMenu->addMenu(title);
        for (int i = 0; i <= 10; ++i) {
            // Eleven entries including the current year: from 2024 the past menu runs from 2024
            // down to 2014. SetYear ignores those before 1900.
            const int year = m_year + step * i;
            QAction* item = sub->addAction(QString::number(year));
            item->setCheckable(true);
            item->setChecked(year == m_year);
            connect(item, &QAction::triggered, this, [this, year] {
                SetYear(year);
                fire(OnChange);
            });
        }
    };
    addYears(QStringLiteral("vergangene Jahre..."), -1);
    addYears(QStringLiteral("folgende Jahre..."), +1);
    m_monthMenu->addSeparator();
    for (int month = 1; month <= 12; ++month) {
        QAction* item = m_monthMenu->addAction(monthName(month));
        item->setCheckable(true);
        item->setChecked(month == m_month);
        connect(item, &QAction::triggered, this, [this, month] {
            SetMonth(month);
            fire(OnChange);
        });
    }
    return m_monthMenu;
}

} // namespace zv

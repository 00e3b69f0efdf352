/*
 * Runs an editable date box with a drop-down of one to three chained calendars, in which the text
 * of the line edit is the value that GetDate parses. Keys in the box and in the open calendars
 * meet in the same helpers, which rewrite that text in place at a one-character caret; the
 * calendars are brought into line afterwards. Pickers linked as start and end of a period also
 * share a menu of named periods, kept as number codes that PeriodForCode turns into dates. SetDate
 * drops such a code, so code that applies a period has to store it after calling SetDate.
 */
#include "components/zubDatePicker.h"

#include "components/Feiertage.h"
#include "components/Uhr.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>

#include <algorithm>

namespace zv {

namespace {

constexpr int calendarWidth = 195;
constexpr int calendarHeight = 160;

bool isSeparator(QChar c)
{
    return c == u'.' || c == u' ' || c == u':';
}

// The index is the number itself; the first two entries are fillers, since the menu loop starts at
// 2.
const QStringList numberWords = {
    QString(), QString(), QStringLiteral("zwei"), QStringLiteral("drei"), QStringLiteral("vier"),
    QStringLiteral("fünf"), QStringLiteral("sechs"), QStringLiteral("sieben"),
    QStringLiteral("acht"), QStringLiteral("neun")};

const QDateTime endOfDay(const QDate& date)
{
    return QDateTime(date, QTime(23, 59, 59));
}

} // namespace

std::optional<std::pair<QDateTime, QDateTime>> PeriodForCode(int code, const QDate& today)
{
    // Widening before qAbs keeps the smallest int from overflowing. Short numbers are padded with
    // zeros and so fail the test for a leading 9: -5 becomes 00005. Longer ones fail the length
    // test.
    const QString digits = QString::number(qAbs(qint64(code))).rightJustified(5, u'0');
    if (digits.size() != 5 || digits[0] != u'9')
        return std::nullopt;
    const QChar unit = digits[2];
    int n = digits[3].digitValue();
    // "Letzte n Monate/Wochen bis heute": the fourth digit is 4, the fifth n.
    const bool upToToday = n == 4 && (unit == u'1' || unit == u'0');
    // In this form the 4 is a marker, not a count: -91143 means three months up to today.
    if (upToToday)
        n = digits[4].digitValue();
    QDate from;
    QDate to;
    const auto block = [&](int months) {
        // Integer division finds the first month of today's block. In August with blocks of 6, 7 /
        // 6 * 6 + 1 is 7, so n = 0 starts on 1 July and n = 1 on 1 January. The end is the day
        // before the next block starts, which copes with months of different length.
        const int firstMonth = (today.month() - 1) / months * months + 1;
        from = QDate(today.year(), firstMonth, 1).addMonths(-months * n);
        to = from.addMonths(months).addDays(-1);
    };
    if (upToToday) {
        from = unit == u'1' ? today.addMonths(-n) : today.addDays(-7 * n);
        to = today;
    } else if (unit == u'4') {
        from = QDate(today.year() - n, 1, 1);
        to = QDate(today.year() - n, 12, 31);
    } else if (unit == u'3') {
        block(6);
    } else if (unit == u'2') {
        block(3);
    } else if (unit == u'1') {
        block(1);
    } else if (unit == u'0') {
        // Goes back to Monday and then n weeks. On a Wednesday (day 3) n = 0 gives -2 days and n =
        // 1 gives -9.
        from = today.addDays(1 - today.dayOfWeek() - 7 * n);
        to = from.addDays(6);
    } else if (unit == u'9') {
        from = to = today.addDays(-n);
    } else {
        return std::nullopt;
    }
    return std::pair(QDateTime(from, QTime(0, 0)), endOfDay(to));
}

TDropForm::TDropForm(TzubDatePicker* picker)
    : QWidget(picker, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("DropForm"));
}

TzubDatePicker::TzubDatePicker(QWidget* parent)
    : QComboBox(parent)
    , m_look(defaultCalendarLook())
{
    // Has to be set before buildCalendars, which hands this look to each calendar.
    m_look.showCurrentDate = true;
    // Creates the line edit; before this call lineEdit() returns null and the event filter could
    // not be installed.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->installEventFilter(this);
    m_dropForm = new TDropForm(this);
    m_dropForm->hide();
    buildCalendars(1, calendarWidth);
    m_dropForm->resize(197, calendarHeight);
}

// The calendars are children of the drop form and the form is a child of the picker, so Qt's
// parent ownership deletes them.
TzubDatePicker::~TzubDatePicker() = default;

// Replaces all calendars by count new ones, placed spacing pixels apart and linked into a chain.
// It needs count >= 1, because the first calendar is used at the end. The old calendars' date is
// lost unless the caller restores it, as SetMonCount does.
void TzubDatePicker::buildCalendars(int count, int spacing)
{
    // Deletion is immediate, so this must not run from inside a handler of one of these calendars.
    qDeleteAll(m_calendars);
    m_calendars.clear();
    for (int i = 0; i < count; ++i) {
        auto* k = new TzubCalendar(m_dropForm);
        k->setObjectName(QStringLiteral("Kalender%1").arg(i + 1));
        k->setGeometry(i * spacing, 0, calendarWidth, calendarHeight);
        k->SetLook(m_look);
        k->setFocusPolicy(Qt::StrongFocus);
        // The picker keeps the filter value; its calendars keep none.
        k->SetIsFilter(false);
        k->OnClick = [this](QObject*) { calendarClicked(); };
        // The picker's handler is looked up at each call, so one assigned after the calendars were
        // built still takes effect. The same holds for OnCalcCellColor below.
        k->OnGetHoliday = [this](TzubCalendar* sender, const QDate& d, bool& holiday, QString& name) {
            if (OnGetHoliday)
                OnGetHoliday(sender, d, holiday, name);
        };
        k->OnCalcCellColor = [this](TzubCalendar* sender, const QDate& d, QBrush& brush, QPen& pen,
                                    QFont& font, QColor& fontColor) {
            if (OnCalcCellColor)
                OnCalcCellColor(sender, d, brush, pen, font, fontColor);
        };
        k->OnChange = [this](QObject*) { fireChange(); };
        k->OnKeyDown = [this](TzubCalendar*, QKeyEvent* e) { calendarKeyDown(e); };
        k->OnKeyUp = [this](TzubCalendar*, QKeyEvent* e) { calendarKeyUp(e); };
        k->OnKeyPress = [this](TzubCalendar*, QKeyEvent* e) { calendarKeyPress(e); };
        // Linked before the append, while back() is still the preceding calendar.
        if (!m_calendars.isEmpty()) {
            k->SetPrevCalendar(m_calendars.back());
            m_calendars.back()->SetNextCalendar(k);
        }
        m_calendars.append(k);
    }
    // Needs the finished chain, since it gives the followers their months.
    m_calendars.front()->Loaded();
}

// Counts outside 1 to 3 are ignored and leave the calendars untouched.
void TzubDatePicker::SetMonCount(int count)
{
    if (count < 1 || count > 3 || count == MonCount())
        return;
    const QDate kept = m_calendars.front()->Date();
    buildCalendars(count, 200);
    m_dropForm->resize(count * 200, calendarHeight);
    m_calendars.front()->SetDate(kept);
}

// Builds the period menu once, and only for a picker already linked to a start or end picker; the
// links must therefore be set before this call.
void TzubDatePicker::Loaded()
{
    if (m_periodMenu || (!m_dateFrom && !m_dateTo))
        return;
    m_periodMenu = new QMenu(this);
    m_periodMenu->setObjectName(QStringLiteral("PeriodenMenu"));
    const auto item = [this](QMenu* menu, const QString& caption, int code) {
        QAction* action = menu->addAction(u' ' + caption);
        action->setData(code);
        connect(action, &QAction::triggered, this, [this, code] { ChoosePeriod(code); });
    };
    // Three entries for n = 0, 1 and 2, with n in the tens digit: -91400, -91410 and -91420 for
    // this year, the last one and the one before.
    const auto group = [&](const QStringList& captions, int code) {
        for (int n = 0; n < 3; ++n)
            item(m_periodMenu, captions[n], code - 10 * n);
    };
    // Here n is in the last digit, behind the marker 4: base -91140 gives -91141 to -91149. Entry
    // 1 has its own caption because it is singular.
    const auto upToToday = [&](const QString& title, const QString& one, const QString& many, int code) {
        QMenu* sub = m_periodMenu->addMenu(u' ' + title);
        item(sub, one, code - 1);
        for (int n = 2; n <= 9; ++n)
            item(sub, many.arg(numberWords[n]), code - n);
    };
    group({QStringLiteral("Dieses Jahr"), QStringLiteral("Letztes Jahr"), QStringLiteral("Vorletztes Jahr")}, -91400);
    m_periodMenu->addSeparator();
    group({QStringLiteral("Dieses Halbjahr"), QStringLiteral("Letztes Halbjahr"),
           QStringLiteral("Vorletztes Halbjahr")}, -91300);
    m_periodMenu->addSeparator();
    group({QStringLiteral("Dieses Quartal"), QStringLiteral("Letztes Quartal"),
           QStringLiteral("Vorletztes Quartal")}, -91200);
    m_periodMenu->addSeparator();
    group({QStringLiteral("Dieser Monat"), QStringLiteral("Letzter Monat"), QStringLiteral("Vorletzter Monat")}, -91100);
    upToToday(QStringLiteral("Letzte n Monate bis heute"), QStringLiteral("Letzter Monat"),
              QStringLiteral("Letzte %1 Monate"), -91140);
    m_periodMenu->addSeparator();
    group({QStringLiteral("Diese Woche"), QStringLiteral("Letzte Woche"), QStringLiteral("Vorletzte Woche")}, -91000);
    upToToday(QStringLiteral("Letzte n Wochen bis heute"), QStringLiteral("Letzte Woche"),
              QStringLiteral("Letzte %1 Wochen"), -91040);
    m_periodMenu->addSeparator();
    group({QStringLiteral("Heute"), QStringLiteral("Gestern"), QStringLiteral("Vorgestern")}, -91900);
    // With this policy Qt leaves the right click to the parent, so it reaches contextMenuEvent of
    // the picker instead of opening the line edit's own menu.
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
}

// --- Date and text -------------------------------------------------------

QString TzubDatePicker::format(const QDateTime& value) const
{
    if (!value.isValid())
        return {};
    return value.toString(m_mode == TDatePickerMode::dpmDate ? QStringLiteral("dd.MM.yyyy")
                                                             : QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

void TzubDatePicker::fireChange()
{
    if (OnChange)
        OnChange(this);
    emit Changed();
}

// Sets calendar, text, colour and caret before reporting the change, so handlers already read the
// new value. An invalid value empties the box and the calendar's date.
void TzubDatePicker::SetDate(const QDateTime& value)
{
    m_periodCode = -1;
    m_calendars.front()->SetDate(value.date());
    lineEdit()->setText(format(value));
    showValidity();
    SetCaret(std::min(m_caret, lastPosition()));
    fireChange();
}

QDateTime TzubDatePicker::GetDate() const
{
    const QString text = lineEdit()->text();
    if (!HasDateTextFormat(text))
        return {};
    return DateTextToDateTime(text).value_or(QDateTime());
}

// An empty box counts as valid: it means no date and must not turn red.
bool TzubDatePicker::textIsValid() const
{
    const QString text = lineEdit()->text();
    if (text.isEmpty())
        return true;
    // With time, every part of the time must be there.
    if (m_mode == TDatePickerMode::dpmDateTime && text.size() != 19)
        return false;
    return IsValidDateText(text);
}

// Also refreshes m_invalid, which calendarKeyUp reads right after calling this.
void TzubDatePicker::showValidity()
{
    m_invalid = !textIsValid();
    QPalette palette = lineEdit()->palette();
    palette.setColor(QPalette::Text, m_invalid ? QColor(0xFF, 0x00, 0x00) : QColor(Qt::black));
    lineEdit()->setPalette(palette);
}

// Index of the last character: 10 characters for dd.MM.yyyy, 19 with the time.
int TzubDatePicker::lastPosition() const
{
    return m_mode == TDatePickerMode::dpmDate ? 9 : 18;
}

// Shows the caret as a selection of one character, the one that the next digit overwrites. The
// position is clamped to the text, so m_caret is 0 for an empty box.
void TzubDatePicker::SetCaret(int position)
{
    const QString text = lineEdit()->text();
    m_caret = std::clamp(position, 0, std::max(0, int(text.size()) - 1));
    if (text.isEmpty())
        lineEdit()->setCursorPosition(0);
    else
        lineEdit()->setSelection(m_caret, 1);
}

// Returns the next position in the direction of step that is not a separator, or the old position
// if there is none. In 15.03.2024 a step of 1 from position 1 meets the dot at 2 and lands on 3;
// from 9 it stays at 9.
int TzubDatePicker::moveCaret(int position, int step) const
{
    const QString text = lineEdit()->text();
    const int last = std::min(lastPosition(), int(text.size()) - 1);
    int p = position + step;
    while (p > 0 && p < last && isSeparator(text[p]))
        p += step;
    // The range tests come first and guard text[p]. For an empty text last is -1, so text is not
    // indexed.
    if (p < 0 || p > last || isSeparator(text[p]))
        return position;
    return p;
}

// Overwrites one character and steps on, so the length and the separators stay as they are. The
// text may be impossible in between, such as 35.03.2024, and is then shown in red. Reporting the
// change is left to the caller.
void TzubDatePicker::typeDigit(QChar digit)
{
    QString text = lineEdit()->text();
    // Without a date in the box there is nothing to overwrite, so the text of Jetzt() serves as
    // template and the digit replaces its first character.
    if (text.isEmpty() || !text.contains(u'.')) {
        text = format(Jetzt());
        m_caret = 0;
    }
    if (m_caret < text.size() && isSeparator(text[m_caret]))
        m_caret = moveCaret(m_caret, 1);
    if (m_caret < text.size())
        text[m_caret] = digit;
    lineEdit()->setText(text);
    m_periodCode = -1;
    SetCaret(moveCaret(m_caret, 1));
    showValidity();
}

// Changes the day, month or year under the caret by delta. With carry the day and month roll over:
// 31.12.2024 plus one day becomes 01.01.2025. Without carry day 32 makes an invalid date and the
// text stays. Nothing happens on the time part or when the text does not parse.
void TzubDatePicker::shiftPart(int delta, bool carry)
{
    const QString text = lineEdit()->text();
    const auto current = DateTextToDateTime(text);
    if (!current || text.size() < 10 || m_caret > 9)
        return;
    const QDate d = current->date();
    QDate shifted;
    if (m_caret <= 1) {
        shifted = carry ? d.addDays(delta) : QDate(d.year(), d.month(), d.day() + delta);
    } else if (m_caret <= 4) {
        shifted = carry ? d.addMonths(delta) : QDate(d.year(), d.month() + delta, d.day());
    } else {
        // addYears turns 29 February into the 28th in a common year; the day comparison below then
        // rejects the step. addMonths shortens days in the same way.
        shifted = d.addYears(delta);
        if (!carry && (shifted.year() < 1900 || shifted.year() > 9999))
            shifted = {};
    }
    // A day that the new month lacks leaves the date as it was.
    if (!shifted.isValid() || (m_caret > 1 && shifted.day() != d.day()))
        return;
    // The first ten characters are replaced and the rest kept, so a time survives the change of
    // date.
    lineEdit()->setText(DateText(shifted) + text.mid(10));
    m_periodCode = -1;
    SetCaret(m_caret);
    showValidity();
}

// --- Keys in the box -----------------------------------------------------

bool TzubDatePicker::eventFilter(QObject* watched, QEvent* event)
{
    // Keys of the line edit go to the picker's own handlers and stop here, so QLineEdit does not
    // edit the text itself and the fixed positions hold.
    if (watched == lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
        if (event->type() == QEvent::KeyRelease) {
            keyReleaseEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TzubDatePicker::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_F4 || (key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showPopup();
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter
        || key == Qt::Key_Escape) {
        // An ignored key travels on to the parent widgets, which can move the focus or, in a
        // dialog, react to Enter and Escape.
        event->ignore();
        return;
    }
    event->accept();
    // Stands before the m_dateEdit test, so the box can be emptied even when typing is switched
    // off.
    if (key == Qt::Key_Delete) {
        lineEdit()->clear();
        m_calendars.front()->SetDate(QDate());
        m_periodCode = -1;
        m_caret = 0;
        SetCaret(0);
        showValidity();
        fireChange();
        return;
    }
    if (!m_dateEdit)
        return;
    const QString text = lineEdit()->text();
    if (m_caret < text.size() && text[m_caret] == u'.')
        m_caret = moveCaret(m_caret, 1);
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Left:
        SetCaret(moveCaret(m_caret, -1));
        return;
    case Qt::Key_Right:
        SetCaret(moveCaret(m_caret, 1));
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        shiftPart(key == Qt::Key_Up ? 1 : -1, true);
        fireChange();
        return;
    default:
        break;
    }
    const QString typed = event->text();
    // isDigit also accepts digits of other scripts; the limit of 128 leaves 0 to 9.
    if (typed.size() == 1 && typed[0].isDigit() && typed[0].unicode() < 128) {
        typeDigit(typed[0]);
        fireChange();
    }
}

void TzubDatePicker::keyReleaseEvent(QKeyEvent* event)
{
    showValidity();
    event->accept();
}

// The base handler runs first, so that the one-character selection set here is the one that
// remains.
void TzubDatePicker::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    const QString text = lineEdit()->text();
    if (m_caret < text.size() && text[m_caret] == u'.')
        m_caret = moveCaret(m_caret, 1);
    SetCaret(m_caret);
}

// Brings text and calendar into line when editing ends. Opening the drop-down also takes the focus
// away but does not end the edit, hence the early return.
void TzubDatePicker::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || m_dropForm->isVisible())
        return;
    const QString text = lineEdit()->text();
    if (const auto value = DateTextToDateTime(text); value && textIsValid()) {
        // SetDate drops the period code and reports a change, so it is called only if the text
        // needs rewriting. Otherwise just the calendar follows, and a chosen period survives
        // moving through the fields.
        if (format(*value) != text)
            SetDate(*value);
        else
            m_calendars.front()->SetDate(value->date());
    }
    // An impossible date stays as typed and stays red.
    showValidity();
}

void TzubDatePicker::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_periodMenu)
        m_periodMenu->popup(event->globalPos());
    else
        QComboBox::contextMenuEvent(event);
}

// --- Periods -------------------------------------------------------------

void TzubDatePicker::applyPeriod(int code)
{
    const auto period = PeriodForCode(code, Heute());
    if (!period)
        return;
    // The link tells the role: a picker that knows the end is the start and takes the first date,
    // one that knows the start takes the second. A picker with both links takes the first date.
    // The code is stored after SetDate, which resets it to -1.
    if (m_dateTo) {
        SetDate(period->first);
        m_periodCode = code;
    } else if (m_dateFrom) {
        SetDate(period->second);
        m_periodCode = code;
    }
}

// Each linked picker decides by its own links which end it takes, so start and end must be linked
// in both directions.
void TzubDatePicker::ChoosePeriod(int code)
{
    applyPeriod(code);
    m_periodCode = code;
    if (m_dateFrom)
        m_dateFrom->applyPeriod(code);
    if (m_dateTo)
        m_dateTo->applyPeriod(code);
}

// A day picked by hand ends the named period for the linked pickers too; otherwise their filter
// values would still carry the code.
void TzubDatePicker::clearPeriodCodes()
{
    m_periodCode = -1;
    if (m_dateFrom)
        m_dateFrom->m_periodCode = -1;
    if (m_dateTo)
        m_dateTo->m_periodCode = -1;
}

// --- Drop-down -----------------------------------------------------------

void TzubDatePicker::placeDropForm()
{
    if (m_touch) {
        const QScreen* screen = this->screen();
        const int h = screen ? screen->availableGeometry().height() / 2 : calendarHeight;
        // Scales the normal 197 pixels per calendar with the height: at 540 pixels for one
        // calendar, 540 / 160 * 197 gives 664.
        const int w = int(double(h) / calendarHeight * 197 * MonCount());
        m_dropForm->resize(w, h);
        const int each = w / MonCount();
        for (int i = 0; i < MonCount(); ++i)
            m_calendars[i]->setGeometry(i * each, 0, each, h);
    }
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // right() is the last pixel inside, hence the + 1: on an area 1920 wide starting at 0, a
        // form of 197 starts at 1723 at most. The outer max wins for a form wider than the screen,
        // which then sticks to the left edge.
        pos.setX(std::max(area.left(), std::min(pos.x(), area.right() + 1 - m_dropForm->width())));
        pos.setY(std::max(area.top(), std::min(pos.y(), area.bottom() + 1 - m_dropForm->height())));
    }
    m_dropForm->move(pos);
}

// Replaces the combo box's list with the calendars, prepared from the current text each time. With
// both links set it shows the period as a selected range, otherwise a single date.
void TzubDatePicker::showPopup()
{
    const bool period = m_dateFrom && m_dateTo;
    // Must come before the selection calls below, which do nothing without MultiSelect.
    for (TzubCalendar* k : std::as_const(m_calendars)) {
        k->SetMultiSelect(period);
        k->SetRangeSelect(period);
    }
    TzubCalendar* head = m_calendars.front();
    QDate shown = GetDate().date();
    if (period) {
        head->ClearSelection();
        head->SelectRange(m_dateFrom->GetDate().date(), m_dateTo->GetDate().date());
        shown = m_dateFrom->GetDate().date();
    }
    if (GetDate().isValid())
        head->SetDate(GetDate().date());
    if (!shown.isValid())
        shown = Heute();
    // Set after SetDate, so that a period opens at the month of its start even if this picker's
    // own date lies elsewhere.
    head->SetYear(shown.year());
    head->SetMonth(shown.month());
    placeDropForm();
    m_dropForm->show();
    m_dropForm->raise();
    // While the form is open the calendar has the focus, so keys arrive through the calendarKey
    // handlers, which work on the text of the box.
    head->setFocus(Qt::PopupFocusReason);
    SetCaret(m_caret);
}

void TzubDatePicker::hidePopup()
{
    m_dropForm->hide();
}

// Reads the chain's first calendar, whichever one was clicked, because it keeps the date and
// selection for all of them.
void TzubDatePicker::calendarClicked()
{
    TzubCalendar* head = m_calendars.front();
    lineEdit()->setText(DateText(head->Date()));
    showValidity();
    clearPeriodCodes();
    fireChange();
    // One selected day gives start and end the same date. Both pickers report their own changes
    // through SetDate, after this picker has reported its own.
    if (m_dateFrom && m_dateTo && head->SelectedCount() > 0) {
        m_dateFrom->SetDate(head->MinSelected());
        m_dateTo->SetDate(head->MaxSelected());
    }
    // With multiple selection the form stays open, so the range can still be changed.
    if (!head->MultiSelect())
        hidePopup();
}

void TzubDatePicker::calendarKeyPress(QKeyEvent* event)
{
    const QString typed = event->text();
    if (m_dateEdit && typed.size() == 1 && typed[0].isDigit() && typed[0].unicode() < 128) {
        typeDigit(typed[0]);
        fireChange();
    }
}

// Enter and Escape both just close the form; neither restores an earlier date.
void TzubDatePicker::calendarKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The form is closed and the focus returned to the box first, so that the tab order
        // continues from the picker. Backtab and Shift+Tab go backwards.
        hidePopup();
        setFocus(Qt::TabFocusReason);
        focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        hidePopup();
        SetCaret(m_caret);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        SetCaret(moveCaret(m_caret, event->key() == Qt::Key_Left ? -1 : 1));
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m_dateEdit) {
            // Without carry, unlike the arrow keys in the box: at the last day of a month the date
            // stays put.
            shiftPart(event->key() == Qt::Key_Up ? 1 : -1, false);
            fireChange();
        }
        break;
    default:
        break;
    }
    event->accept();
}

// Lets the calendars follow the text once the key is released. Half-typed or impossible dates are
// skipped, so the calendars keep the last valid one.
void TzubDatePicker::calendarKeyUp(QKeyEvent* event)
{
    showValidity();
    if (const QDateTime value = GetDate(); value.isValid() && !m_invalid) {
        TzubCalendar* head = m_calendars.front();
        head->SetDate(value.date());
        head->SetYear(value.date().year());
        head->SetMonth(value.date().month());
    }
    event->accept();
}

// --- Filter value --------------------------------------------------------

QVariant TzubDatePicker::FilterValue() const
{
    const QDateTime date = GetDate();
    if (!date.isValid())
        return {};
    // -1 stands for no period; the codes from the menu are far below it.
    if (m_periodCode < -1)
        return m_periodCode;
    if (!m_storeRelative)
        return DateText(date.date());
    return int(Heute().daysTo(date.date()));
}

// Tells the stored forms apart by trial: a number that PeriodForCode knows is a period, any other
// is a day offset if m_storeRelative is set, and the rest is read as date text. Thus -91400 is a
// period, while -5 is not.
void TzubDatePicker::ApplyFilterValue(const QVariant& value)
{
    bool isNumber = false;
    const int number = value.toString().trimmed().toInt(&isNumber);
    // A period is applied again, so that "Dieses Jahr" is always this year.
    // Only a number that names a period counts as one: with StoreRelative a
    // date some days back is a negative number too.
    if (isNumber && number < -1 && PeriodForCode(number, Heute())) {
        m_periodCode = number;
        applyPeriod(number);
        return;
    }
    if (m_storeRelative) {
        // A text that is no number clears the box in this mode, even if it is a date.
        SetDate(isNumber ? QDateTime(Heute().addDays(number), QTime(0, 0)) : QDateTime());
        return;
    }
    // Empty or unreadable text gives an invalid date and so clears the box.
    SetDate(DateTextToDateTime(value.toString()).value_or(QDateTime()));
}

} // namespace zv

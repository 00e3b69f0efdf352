#pragma once

// The month calendar: one month as a grid of day cells with ISO week
// numbers, the public holidays of one federal state, shaded weekday
// columns, a line for today, single or multiple selection and a header
// with month arrows and a month/year menu. Calendars chained through
// PrevCalendar/NextCalendar show consecutive months and share the date
// and the selection of the chain's first calendar.

#include "components/Feiertage.h"
#include "components/vqcControls.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QFlags>
#include <QFont>
#include <QList>
#include <QPen>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class QMenu;
class QKeyEvent;
class QMouseEvent;

namespace zv {

class TzubCalendar;

enum class TDaysOutsideMonth : quint8 { domNo, domYes, domAuto };

enum class TWeekDay : quint8 {
    Monday = 0x01,
    Tuesday = 0x02,
    Wednesday = 0x04,
    Thursday = 0x08,
    Friday = 0x10,
    Saturday = 0x20,
    Sunday = 0x40,
};
Q_DECLARE_FLAGS(TWeekDays, TWeekDay)

enum class TKey : quint8 { ControlKey = 0x1, ShiftKey = 0x2 };
Q_DECLARE_FLAGS(TKeys, TKey)

// The flag of a date's weekday (QDate::dayOfWeek: Monday 1 .. Sunday 7).
TWeekDay weekDayOf(const QDate& date);
inline constexpr TWeekDays allWeekDays() { return TWeekDays(0x7F); }

using TNotifyEvent = std::function<void(QObject* sender)>;
using TCalendarEvent = std::function<void(QObject* sender, const QDate& date)>;
// fontColor is the text colour; an invalid colour asks for black or white
// by the fill's luminance.
using TCalcCellColor = std::function<void(TzubCalendar* sender, const QDate& date, QBrush& brush,
                                          QPen& pen, QFont& font, QColor& fontColor)>;
using TGetHoliday = std::function<void(TzubCalendar* sender, const QDate& date, bool& isHoliday,
                                       QString& holidayName)>;
using TCalendarKeyEvent = std::function<void(TzubCalendar* sender, QKeyEvent* event)>;
using TCalendarMouseEvent = std::function<void(TzubCalendar* sender, QMouseEvent* event)>;

// What the picker hands to each of its calendars and what
// CopyPropertiesFromPrevCalendar copies (with the handlers).
struct TCalendarLook
{
    TBundesland bundesland = TBundesland::Bayern;
    QColor color{0xFF, 0xFF, 0xFF};
    QColor dayShadeColor{0xF0, 0xF0, 0xF0};
    QColor holidayColor{0xFF, 0xB3, 0xB3};
    QColor selectedColor;
    QColor sundayFontColor{0xFF, 0x00, 0x00};
    QColor titleColor;
    QColor weekColor;
    QColor weekDayColor;
    QColor currentDateColor{0x32, 0x8D, 0xF2};
    QFont font;
    QColor fontColor{Qt::black};
    QFont titleFont;
    QColor titleFontColor{Qt::black};
    QFont weekDayFont;
    QColor weekDayFontColor{Qt::black};
    TWeekDays selectedWeekdays = allWeekDays();
    TWeekDays shaddowWeekdays = TWeekDays(TWeekDay::Saturday) | TWeekDay::Sunday;
    bool selectHoliday = true;
    bool showHolidayAsHint = true;
    bool showCurrentDate = false;
    bool enabled = true;
    TDaysOutsideMonth daysOutsideMonth = TDaysOutsideMonth::domNo;

    bool operator==(const TCalendarLook&) const = default;
};
// Sets one field of a look; true when the value changed.
template <typename T>
bool setLookField(TCalendarLook& look, T TCalendarLook::*field, const T& value)
{
    if (look.*field == value)
        return false;
    look.*field = value;
    return true;
}

// The look of a new calendar: the colours above, button face and
// highlight colours of the palette, bold title and weekday fonts.
TCalendarLook defaultCalendarLook();

class TzubCalendar : public QWidget, public TvqcFilterBase
{
    Q_OBJECT

public:
    explicit TzubCalendar(QWidget* parent = nullptr);
    ~TzubCalendar() override;

    static QString monthName(int month);

    // The chain's date; writing it sets every calendar of the chain.
    QDate Date() const;
    void SetDate(const QDate& date);
    int Month() const { return m_month; }
    void SetMonth(int month);
    int Year() const { return m_year; }
    void SetYear(int year);

    TzubCalendar* PrevCalendar() const { return m_prev; }
    void SetPrevCalendar(TzubCalendar* calendar) { m_prev = calendar; }
    TzubCalendar* NextCalendar() const { return m_next; }
    void SetNextCalendar(TzubCalendar* calendar) { m_next = calendar; }
    // A chain's first calendar gives each follower the next month.
    void Loaded();
    void RepaintChain();

    const TCalendarLook& Look() const { return m_look; }
    void SetLook(const TCalendarLook& look);
    void CopyPropertiesFromPrevCalendar();

    TBundesland Bundesland() const { return m_look.bundesland; }
    void SetBundesland(TBundesland v) { setLook(&TCalendarLook::bundesland, v); }
    TDaysOutsideMonth DaysOutsideMonth() const { return m_look.daysOutsideMonth; }
    void SetDaysOutsideMonth(TDaysOutsideMonth v) { setLook(&TCalendarLook::daysOutsideMonth, v); }
    QColor Color() const { return m_look.color; }
    void SetColor(const QColor& v) { setLook(&TCalendarLook::color, v); }
    QColor DayShadeColor() const { return m_look.dayShadeColor; }
    void SetDayShadeColor(const QColor& v) { setLook(&TCalendarLook::dayShadeColor, v); }
    QColor HolidayColor() const { return m_look.holidayColor; }
    void SetHolidayColor(const QColor& v) { setLook(&TCalendarLook::holidayColor, v); }
    QColor SelectedColor() const { return m_look.selectedColor; }
    void SetSelectedColor(const QColor& v) { setLook(&TCalendarLook::selectedColor, v); }
    QColor SundayFontColor() const { return m_look.sundayFontColor; }
    void SetSundayFontColor(const QColor& v) { setLook(&TCalendarLook::sundayFontColor, v); }
    QColor TitleColor() const { return m_look.titleColor; }
    void SetTitleColor(const QColor& v) { setLook(&TCalendarLook::titleColor, v); }
    QColor WeekColor() const { return m_look.weekColor; }
    void SetWeekColor(const QColor& v) { setLook(&TCalendarLook::weekColor, v); }
    QColor WeekDayColor() const { return m_look.weekDayColor; }
    void SetWeekDayColor(const QColor& v) { setLook(&TCalendarLook::weekDayColor, v); }
    QColor CurrentDateColor() const { return m_look.currentDateColor; }
    void SetCurrentDateColor(const QColor& v) { setLook(&TCalendarLook::currentDateColor, v); }
    QFont Font() const { return m_look.font; }
    void SetFont(const QFont& v) { setLook(&TCalendarLook::font, v); }
    QColor FontColor() const { return m_look.fontColor; }
    void SetFontColor(const QColor& v) { setLook(&TCalendarLook::fontColor, v); }
    QFont TitleFont() const { return m_look.titleFont; }
    void SetTitleFont(const QFont& v) { setLook(&TCalendarLook::titleFont, v); }
    QFont WeekDayFont() const { return m_look.weekDayFont; }
    void SetWeekDayFont(const QFont& v) { setLook(&TCalendarLook::weekDayFont, v); }
    TWeekDays SelectedWeekdays() const { return m_look.selectedWeekdays; }
    void SetSelectedWeekdays(TWeekDays v) { setLook(&TCalendarLook::selectedWeekdays, v); }
    TWeekDays ShaddowWeekdays() const { return m_look.shaddowWeekdays; }
    void SetShaddowWeekdays(TWeekDays v) { setLook(&TCalendarLook::shaddowWeekdays, v); }
    bool SelectHoliday() const { return m_look.selectHoliday; }
    void SetSelectHoliday(bool v) { setLook(&TCalendarLook::selectHoliday, v); }
    bool ShowHolidayAsHint() const { return m_look.showHolidayAsHint; }
    void SetShowHolidayAsHint(bool v) { setLook(&TCalendarLook::showHolidayAsHint, v); }
    bool ShowCurrentDate() const { return m_look.showCurrentDate; }
    void SetShowCurrentDate(bool v) { setLook(&TCalendarLook::showCurrentDate, v); }
    // The calendar's own flag: False ignores clicks in the day area.
    bool Enabled() const { return m_look.enabled; }
    void SetEnabled(bool v) { setLook(&TCalendarLook::enabled, v); }

    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool v);
    bool RangeSelect() const { return m_rangeSelect; }
    void SetRangeSelect(bool v) { m_rangeSelect = v; }
    TKeys ControlKeys() const { return m_controlKeys; }
    void SetControlKeys(TKeys v) { m_controlKeys = v; }

    // Selection of the chain (kept by its first calendar); every call does
    // nothing without MultiSelect.
    void ClearSelection();
    int SelectedCount() const;
    int IndexOfSelected(const QDate& date) const;
    void AddSelected(const QDate& date);
    void RemoveSelected(const QDate& date);
    void SelectRange(const QDate& from, const QDate& to);
    // Invalid when nothing is selected.
    QDate MinSelected() const;
    QDate MaxSelected() const;
    QList<QDate> Selected() const;

    // Holiday of the calendar's state or of OnGetHoliday.
    bool holidayOf(const QDate& date, QString* name = nullptr);

    // Value of the filter contract: the date.
    QVariant GetValue() const { return Date(); }
    void SetValue(const QVariant& value) { SetDate(value.toDate()); }

    // IvqcFilterControl. Only the first calendar of a chain keeps a filter
    // value: the date as "dd.mm.yyyy", or with MultiSelect the selected
    // day or the list of the selected days.
    bool GetIsFilter() const override { return m_isFilter; }
    void SetIsFilter(bool v) override { m_isFilter = v; }
    bool IsEmpty() const override { return !m_multiSelect || SelectedCount() == 0; }
    void Clear() override;

    // The month menu, rebuilt for each use; the right mouse button in the
    // header shows it.
    QMenu* MonthMenu();
    // The day font after fitting it to the cell size.
    QFont dayFont() const;
    // Centre of a day's cell or of a week-number cell (for the row of the
    // given Monday); a null point when not shown.
    QPoint cellCenter(const QDate& date) const;
    QPoint weekCellCenter(const QDate& monday) const;
    QPoint todayLineCenter() const;
    // The date under a point (day cells only), invalid elsewhere.
    QDate dateAt(const QPoint& pos) const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TCalendarMouseEvent OnMouseDown;
    TCalendarMouseEvent OnMouseUp;
    TCalendarEvent OnMouseOverDate;
    TCalcCellColor OnCalcCellColor;
    TGetHoliday OnGetHoliday;
    TCalendarKeyEvent OnKeyDown;
    TCalendarKeyEvent OnKeyUp;
    TCalendarKeyEvent OnKeyPress;

protected:
    bool TakesPartInFilter() const override { return m_isFilter && !m_prev; }
    QVariant FilterValue() const override;
    void ApplyFilterValue(const QVariant& value) override;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct CellStyle
    {
        QBrush brush;
        QPen pen;
        QFont font;
        QColor fontColor;
    };

    template <typename T>
    void setLook(T TCalendarLook::*field, const T& value)
    {
        if (setLookField(m_look, field, value))
            RepaintChain();
    }

    // Cycle-safe walks of the chain.
    TzubCalendar* first() const;
    QList<TzubCalendar*> chain() const;
    bool chainHasCycle() const;
    int positionInChain() const;
    void layoutChain(int year, int month);
    void setShownMonth(int year, int month);

    int cellWidth() const { return width() / 8; }
    int rowHeight() const { return height() / 9; }
    QDate gridStart() const;
    bool showsDaysBefore() const;
    bool showsDaysAfter() const;
    int weekRows() const;
    bool isShown(const QDate& date) const;
    QRect cellRect(int index) const;
    QRect todayLineRect() const;
    CellStyle cellStyle(const QDate& date);
    void paintCell(class QPainter& painter, const QRect& rect, const QDate& date, bool ownMonth);
    void fire(const TNotifyEvent& event, QObject* sender = nullptr);
    void clickDay(const QDate& date, Qt::KeyboardModifiers modifiers);
    void clickWeek(const QDate& monday);
    void goToday();
    // Adds a day without firing OnChange; true when it was taken.
    bool addSelectedDay(const QDate& date);

    TCalendarLook m_look;
    QDate m_date;
    int m_month = 1;
    int m_year = 1900;
    QPointer<TzubCalendar> m_prev;
    QPointer<TzubCalendar> m_next;
    bool m_multiSelect = false;
    bool m_rangeSelect = false;
    TKeys m_controlKeys = TKeys(TKey::ControlKey) | TKey::ShiftKey;
    bool m_isFilter = true;
    QList<QDate> m_selection;
    QMenu* m_monthMenu = nullptr;
    int m_todayTextWidth = 0;
};

} // namespace zv

Q_DECLARE_OPERATORS_FOR_FLAGS(zv::TWeekDays)
Q_DECLARE_OPERATORS_FOR_FLAGS(zv::TKeys)

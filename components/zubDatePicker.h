#pragma once

// A combo box that edits a date as "dd.mm.yyyy" (optionally with a time)
// and drops down one to three chained calendars. Two pickers linked as
// the start (DateFrom) and end (DateTo) of a period offer ready periods in
// a popup menu and select a range in the drop-down.

#include "components/zubCalendar.h"

#include <QComboBox>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

class QMenu;

namespace zv {

class TzubDatePicker;

enum class TDatePickerMode : quint8 { dpmDate, dpmDateTime };

// The first and last moment of a period code (-91400 "Dieses Jahr" ...)
// counted from today; std::nullopt for codes that name no period.
std::optional<std::pair<QDateTime, QDateTime>> PeriodForCode(int code, const QDate& today);

// The borderless drop-down window of the picker.
class TDropForm : public QWidget
{
    Q_OBJECT

public:
    explicit TDropForm(TzubDatePicker* picker);
};

class TzubDatePicker : public QComboBox, public TvqcFilterBase
{
    Q_OBJECT

public:
    explicit TzubDatePicker(QWidget* parent = nullptr);
    ~TzubDatePicker() override;

    // After the owner has set the links: builds the period menu when the
    // picker is part of a period.
    void Loaded();

    void SetDate(const QDateTime& value);
    void SetDate(const QDate& value) { SetDate(value.isValid() ? QDateTime(value, QTime(0, 0)) : QDateTime()); }
    // The date of the text; invalid for an empty text and for any text that
    // is no real date (31.02.2024).
    QDateTime GetDate() const;

    TDatePickerMode DatePickerMode() const { return m_mode; }
    void SetDatePickerMode(TDatePickerMode mode) { m_mode = mode; }
    bool DateEdit() const { return m_dateEdit; }
    void SetDateEdit(bool v) { m_dateEdit = v; }
    int MonCount() const { return int(m_calendars.size()); }
    void SetMonCount(int count);
    TzubDatePicker* DateFrom() const { return m_dateFrom; }
    void SetDateFrom(TzubDatePicker* picker) { m_dateFrom = picker; }
    TzubDatePicker* DateTo() const { return m_dateTo; }
    void SetDateTo(TzubDatePicker* picker) { m_dateTo = picker; }
    bool StoreRelative() const { return m_storeRelative; }
    void SetStoreRelative(bool v) { m_storeRelative = v; }
    bool Touch() const { return m_touch; }
    void SetTouch(bool v) { m_touch = v; }
    // Period code of the last chosen period; -1 when typed or picked.
    int PeriodCode() const { return m_periodCode; }

    const TCalendarLook& Look() const { return m_look; }
    TBundesland Bundesland() const { return m_look.bundesland; }
    void SetBundesland(TBundesland v) { setLook(&TCalendarLook::bundesland, v); }
    void SetDaysOutsideMonth(TDaysOutsideMonth v) { setLook(&TCalendarLook::daysOutsideMonth, v); }
    void SetColor(const QColor& v) { setLook(&TCalendarLook::color, v); }
    void SetCurrentDateColor(const QColor& v) { setLook(&TCalendarLook::currentDateColor, v); }
    void SetDayShadeColor(const QColor& v) { setLook(&TCalendarLook::dayShadeColor, v); }
    void SetHolidayColor(const QColor& v) { setLook(&TCalendarLook::holidayColor, v); }
    void SetSelectedColor(const QColor& v) { setLook(&TCalendarLook::selectedColor, v); }
    void SetSelectedWeekDays(TWeekDays v) { setLook(&TCalendarLook::selectedWeekdays, v); }
    void SetSelectHoliday(bool v) { setLook(&TCalendarLook::selectHoliday, v); }
    void SetShaddowWeekDays(TWeekDays v) { setLook(&TCalendarLook::shaddowWeekdays, v); }
    void SetShowCurrentDate(bool v) { setLook(&TCalendarLook::showCurrentDate, v); }
    void SetShowHolidayAsHint(bool v) { setLook(&TCalendarLook::showHolidayAsHint, v); }
    void SetSundayFontColor(const QColor& v) { setLook(&TCalendarLook::sundayFontColor, v); }
    void SetTitleColor(const QColor& v) { setLook(&TCalendarLook::titleColor, v); }
    void SetWeekColor(const QColor& v) { setLook(&TCalendarLook::weekColor, v); }
    void SetWeekDayColor(const QColor& v) { setLook(&TCalendarLook::weekDayColor, v); }

    // Value of the filter contract: the date.
    QVariant GetValue() const { return GetDate(); }
    void SetValue(const QVariant& value) { SetDate(value.toDateTime()); }

    // IvqcFilterControl. The filter keeps a period code (int), the date as
    // "dd.mm.yyyy", or with StoreRelative the days from today (int); an
    // empty picker removes its value.
    bool GetIsFilter() const override { return m_isFilter; }
    void SetIsFilter(bool v) override { m_isFilter = v; }
    bool IsEmpty() const override { return !GetDate().isValid(); }
    void Clear() override { SetDate(QDateTime()); }

    // Chooses a period as its menu item does.
    void ChoosePeriod(int code);
    QMenu* PeriodMenu() const { return m_periodMenu; }
    TDropForm* DropForm() const { return m_dropForm; }
    QList<TzubCalendar*> Calendars() const { return m_calendars; }
    // The caret: the one selected character of the text.
    int Caret() const { return m_caret; }
    void SetCaret(int position);
    // The text is shown red while it is no valid date.
    bool TextIsInvalid() const { return m_invalid; }

    void showPopup() override;
    void hidePopup() override;

    TGetHoliday OnGetHoliday;
    TCalcCellColor OnCalcCellColor;
    TNotifyEvent OnChange;

signals:
    void Changed();

protected:
    QVariant FilterValue() const override;
    void ApplyFilterValue(const QVariant& value) override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    template <typename T>
    void setLook(T TCalendarLook::*field, const T& value)
    {
        if (!setLookField(m_look, field, value))
            return;
        for (TzubCalendar* k : std::as_const(m_calendars))
            k->SetLook(m_look);
    }

    void buildCalendars(int count, int spacing);
    void fireChange();
    QString format(const QDateTime& value) const;
    bool textIsValid() const;
    void showValidity();
    int lastPosition() const;
    int moveCaret(int position, int step) const;
    void typeDigit(QChar digit);
    // Up/Down on the part under the caret; with carry the date moves over
    // month and year ends, without it the text changes only when the result
    // is a real date.
    void shiftPart(int delta, bool carry);
    void applyPeriod(int code);
    void clearPeriodCodes();
    void calendarClicked();
    void calendarKeyDown(QKeyEvent* event);
    void calendarKeyUp(QKeyEvent* event);
    void calendarKeyPress(QKeyEvent* event);
    void placeDropForm();

    TDatePickerMode m_mode = TDatePickerMode::dpmDate;
    TCalendarLook m_look;
    bool m_dateEdit = true;
    QPointer<TzubDatePicker> m_dateFrom;
    QPointer<TzubDatePicker> m_dateTo;
    bool m_isFilter = true;
    bool m_storeRelative = false;
    bool m_touch = false;
    TDropForm* m_dropForm = nullptr;
    QList<TzubCalendar*> m_calendars;
    QMenu* m_periodMenu = nullptr;
    int m_periodCode = -1;
    int m_caret = 0;
    bool m_invalid = false;
};

} // namespace zv

/*
 * Drives a date picker through key presses, mouse clicks and direct calls, and checks its text,
 * its date, its drop-down calendars and the values it keeps in a filter tree. A fixed clock
 * replaces today, so results that depend on the current day can be written as constants. Each test
 * builds its own pickers inside a window that the fixture makes beforehand and destroys
 * afterwards. Some tests link pickers as the start and end of a range, because period menus and
 * range selection depend on those links. The later tests write values to a tree, move the clock
 * and load them again.
 */
#include "components/Uhr.h"
#include "tests/components/MenuSuche.h"
#include "components/vqcCheckBox.h"
#include "components/vqcComboBox.h"
#include "components/vqcEdit.h"
#include "components/zubDatePicker.h"
#include "tests/components/FilterHandler.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <memory>

using namespace zv;

namespace {

// Omitted time parts give midnight, which is also what a picker in plain date mode returns from
// GetDate.
QDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, n, s));
}

} // namespace

// Qt Test calls init and cleanup around every test function and every data row, so no picker,
// clock or counter value carries over.
class TstZubDatePicker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void setAndGetDate();
    void typingFillsTodayAndOverwrites();
    void impossibleDateIsRefused();
    void upDownInTheBox_data();
    void upDownInTheBox();
    void periods_data();
    void periods();
    void periodMenuFillsBothPickers();
    void dropDownPicksADay();
    void dropDownSelectsAPeriod();
    void keysInTheDropDown();
    void monCount();
    void filterValues();
    void panelShowsWhileAPickerHoldsADate();
    void formWithFilterControlsAndPickers();

private:
    // Declared before the window, so the clock outlives the pickers even when the members are
    // destroyed without cleanup.
    std::unique_ptr<FesteUhr> m_uhr;
    // Parent of the pickers made by picker(), which are deleted with it.
    std::unique_ptr<QWidget> m_window;
    // Counts OnChange calls from all pickers made by picker() together, not per picker.
    int m_changes = 0;

    TzubDatePicker* picker(const QString& name);
    void type(TzubDatePicker* p, const QString& keys);
};

// Makes today Saturday, 15.06.2024, 10:30. The weekday matters for the week periods and the date
// for typed digits and relative offsets.
void TstZubDatePicker::init()
{
    m_uhr = std::make_unique<FesteUhr>(at(2024, 6, 15, 10, 30));
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 300);
    m_changes = 0;
}

// The window goes first, taking its pickers along, so they are destroyed while the fixed clock
// still exists.
void TstZubDatePicker::cleanup()
{
    m_window.reset();
    m_uhr.reset();
}

// Makes a picker owned by the window. The object name matters to tests that search or store by
// name; the raw pointer is valid until cleanup.
TzubDatePicker* TstZubDatePicker::picker(const QString& name)
{
    auto* p = new TzubDatePicker(m_window.get());
    p->setObjectName(name);
    // The new picker is already a child and counts itself, so the first sits at y = 40 and the
    // second at 70. With a height of 24 they do not overlap.
    p->setGeometry(10, 10 + 30 * m_window->findChildren<TzubDatePicker*>().size(), 120, 24);
    p->OnChange = [this](QObject*) { ++m_changes; };
    return p;
}

// Sends one key click per character to the picker itself, not to its line edit, so the picker's
// own key handling is what gets tested. Characters outside Latin-1 would arrive as 0.
void TstZubDatePicker::type(TzubDatePicker* p, const QString& keys)
{
    for (QChar c : keys)
        QTest::keyClick(p, c.toLatin1());
}

// Follows one date through text, GetDate and calendar. In the initial mode the time is dropped, so
// 13:45:07 goes in and midnight comes out.
void TstZubDatePicker::setAndGetDate()
{
    TzubDatePicker* p = picker(QStringLiteral("edTermin_Von"));
    p->SetDate(at(2024, 5, 12, 13, 45, 7));
    QCOMPARE(p->currentText(), QStringLiteral("12.05.2024"));
    QCOMPARE(p->GetDate(), at(2024, 5, 12));
    QCOMPARE(p->Calendars().front()->Date(), QDate(2024, 5, 12));
    // One SetDate reports one change, although text and calendar are both updated.
    QCOMPARE(m_changes, 1);
    // The mode alone does not bring the time back, so the date is set again before the text is
    // checked for it.
    p->SetDatePickerMode(TDatePickerMode::dpmDateTime);
    p->SetDate(at(2024, 5, 12, 13, 45, 7));
    QCOMPARE(p->currentText(), QStringLiteral("12.05.2024 13:45:07"));
    QCOMPARE(p->GetDate(), at(2024, 5, 12, 13, 45, 7));
    // An invalid QDateTime is the way to empty the picker.
    p->SetDate(QDateTime());
    QCOMPARE(p->currentText(), QString());
    QVERIFY(!p->GetDate().isValid());
    QVERIFY(p->IsEmpty());
    // Bypasses SetDate, which shows that GetDate depends on the text and gives an invalid value
    // when it cannot be read as a date.
    p->lineEdit()->setText(QStringLiteral("kein Datum"));
    QVERIFY(!p->GetDate().isValid());
}

// Covers overwrite typing: digits replace the character at the caret, and the caret jumps over the
// dots.
void TstZubDatePicker::typingFillsTodayAndOverwrites()
{
    TzubDatePicker* p = picker(QStringLiteral("edDatum"));
    type(p, QStringLiteral("3"));
    // The first digit typed into an empty field brings in today, 15.06.2024, and then replaces its
    // first character, giving day 35. Such an intermediate state must be allowed, or 31 could not
    // be typed over 15.
    QCOMPARE(p->currentText(), QStringLiteral("35.06.2024"));
    QVERIFY(p->TextIsInvalid());
    QCOMPARE(p->Caret(), 1);
    type(p, QStringLiteral("1"));
    QCOMPARE(p->Caret(), 3); // past the dot
    // From caret 3, 07 replaces the month, the caret skips the dot at 5, and 12 replaces the first
    // half of 2024, giving 1224.
    type(p, QStringLiteral("0712"));
    QCOMPARE(p->currentText(), QStringLiteral("31.07.1224"));
    QVERIFY(!p->TextIsInvalid());
    // Characters that are not digits are swallowed and leave the caret where it was, at 8.
    type(p, QStringLiteral("a-"));
    QCOMPARE(p->currentText(), QStringLiteral("31.07.1224"));
    // Three steps lead from 8 to 7, to 6 and then to 4, since the dot at 5 is skipped in this
    // direction too.
    QTest::keyClick(p, Qt::Key_Left);
    QTest::keyClick(p, Qt::Key_Left);
    QTest::keyClick(p, Qt::Key_Left);
    QCOMPARE(p->Caret(), 4);
    // Delete empties the whole field, wherever the caret stands, and the calendar loses its date
    // as well.
    QTest::keyClick(p, Qt::Key_Delete);
    QCOMPARE(p->currentText(), QString());
    QVERIFY(!p->Calendars().front()->Date().isValid());

    // With date editing off, a digit typed into the empty field no longer brings in today.
    p->SetDateEdit(false);
    type(p, QStringLiteral("1"));
    QCOMPARE(p->currentText(), QString());
}

// A well-formed text that names no real day stays visible for correction but never counts as a
// date. The window has to be exposed because the test depends on real focus changes.
void TstZubDatePicker::impossibleDateIsRefused()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    TzubDatePicker* p = picker(QStringLiteral("edTermin_Bis"));
    TzubDatePicker* other = picker(QStringLiteral("edAnderes"));
    p->show();
    other->show();
    p->SetDate(QDate(2024, 1, 10));
    p->setFocus();
    // Clears 10.01.2024, so typing starts from an empty field with the caret at the front.
    QTest::keyClick(p, Qt::Key_Delete);
    type(p, QStringLiteral("31022024"));
    QCOMPARE(p->currentText(), QStringLiteral("31.02.2024"));
    QVERIFY(p->TextIsInvalid());
    QCOMPARE(p->lineEdit()->palette().color(QPalette::Text), QColor(0xFF, 0x00, 0x00));
    QVERIFY(!p->GetDate().isValid());
    // Leaving the field keeps the text, red, and takes no date from it.
    other->setFocus();
    // Focus changes may need the event loop, so the check is retried instead of made once.
    QTRY_VERIFY(!p->hasFocus());
    QCOMPARE(p->currentText(), QStringLiteral("31.02.2024"));
    QVERIFY(p->TextIsInvalid());
    QVERIFY(!p->GetDate().isValid());
    QVERIFY(!p->Calendars().front()->Date().isValid());
    // A real date typed over it is taken on leaving.
    p->setFocus();
    // Position 3 is the first digit of the month; typing 03 there turns 31.02.2024 into
    // 31.03.2024, which exists.
    p->SetCaret(3);
    type(p, QStringLiteral("03"));
    other->setFocus();
    QTRY_VERIFY(!p->hasFocus());
    QCOMPARE(p->GetDate(), at(2024, 3, 31));
    QCOMPARE(p->Calendars().front()->Date(), QDate(2024, 3, 31));
    // The red colour has to go away again once the text is a real date.
    QCOMPARE(p->lineEdit()->palette().color(QPalette::Text), QColor(Qt::black));
}

// The caret selects what is stepped: positions 0 and 1 the day, 3 and 4 the month, 6 to 9 the
// year. A day step carries into the neighbouring month or year. A month or year step keeps the day
// and is refused if that day does not exist.
void TstZubDatePicker::upDownInTheBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("result");
    QTest::newRow("day over month end") << "31.01.2024" << 0 << int(Qt::Key_Up) << "01.02.2024";
    QTest::newRow("day back over year") << "01.01.2024" << 1 << int(Qt::Key_Down) << "31.12.2023";
    // The month carries into the year: one step up from December 2024 is January 2025.
    QTest::newRow("month over year") << "15.12.2024" << 3 << int(Qt::Key_Up) << "15.01.2025";
    // The result would be 31.02.2024, and the day is not shortened to 29 to make it fit.
    QTest::newRow("31 February stays") << "31.01.2024" << 4 << int(Qt::Key_Up) << "31.01.2024";
    QTest::newRow("year") << "15.06.2024" << 8 << int(Qt::Key_Down) << "15.06.2023";
    // 2025 has no 29 February, so the year step is refused as well.
    QTest::newRow("29 February stays") << "29.02.2024" << 9 << int(Qt::Key_Up) << "29.02.2024";
    // Text that is no date offers nothing to count from, so even a day step leaves it alone.
    QTest::newRow("invalid text stays") << "31.02.2024" << 0 << int(Qt::Key_Up) << "31.02.2024";
}

void TstZubDatePicker::upDownInTheBox()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(QString, result);
    TzubDatePicker* p = picker(QStringLiteral("edDatum"));
    // Written straight into the line edit, because a row may hold text that no date value could
    // express.
    p->lineEdit()->setText(text);
    p->SetCaret(caret);
    QTest::keyClick(p, Qt::Key(key));
    QCOMPARE(p->currentText(), result);
    // The caret stays put, so pressing the key again steps the same part.
    QCOMPARE(p->Caret(), caret);
}

// In these codes the hundreds digit picks the unit: 0 week, 1 month, 2 quarter, 3 half-year, 4
// year, 9 day. The tens digit counts whole units back, so -91110 is last month. A tens digit of 4
// means up to today, with the length in the last digit. Every period ends at 23:59:59 of its last
// day.
void TstZubDatePicker::periods_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("code");
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    // Weeks run from Monday to Sunday, so the period may end after today: Saturday the 15th gives
    // the 10th to the 16th.
    QTest::newRow("Diese Woche on a Saturday") << QDate(2024, 6, 15) << -91000 << at(2024, 6, 10)
                                               << at(2024, 6, 16, 23, 59, 59);
    QTest::newRow("Vorletzte Woche") << QDate(2024, 6, 15) << -91020 << at(2024, 5, 27)
                                     << at(2024, 6, 2, 23, 59, 59);
    // The last day of March must still fall into the first quarter.
    QTest::newRow("Dieses Quartal") << QDate(2024, 3, 31) << -91200 << at(2024, 1, 1)
                                    << at(2024, 3, 31, 23, 59, 59);
    QTest::newRow("Letztes Quartal over year") << QDate(2024, 2, 1) << -91210 << at(2023, 10, 1)
                                               << at(2023, 12, 31, 23, 59, 59);
    QTest::newRow("Dieses Halbjahr") << QDate(2024, 12, 15) << -91300 << at(2024, 7, 1)
                                     << at(2024, 12, 31, 23, 59, 59);
    // December 2024 lies in the second half-year; two halves back is the second half of 2023.
    QTest::newRow("Vorletztes Halbjahr") << QDate(2024, 12, 15) << -91320 << at(2023, 7, 1)
                                         << at(2023, 12, 31, 23, 59, 59);
    QTest::newRow("Dieses Jahr") << QDate(2024, 12, 15) << -91400 << at(2024, 1, 1)
                                 << at(2024, 12, 31, 23, 59, 59);
    QTest::newRow("Letztes Jahr") << QDate(2024, 12, 15) << -91410 << at(2023, 1, 1)
                                  << at(2023, 12, 31, 23, 59, 59);
    QTest::newRow("Letzter Monat in January") << QDate(2024, 1, 10) << -91110 << at(2023, 12, 1)
                                              << at(2023, 12, 31, 23, 59, 59);
    // Going back two months from the 30th must not stumble over the missing 30 February; the
    // period ends on the 29th in this leap year.
    QTest::newRow("Vorletzter Monat to February") << QDate(2024, 4, 30) << -91120 << at(2024, 2, 1)
                                                  << at(2024, 2, 29, 23, 59, 59);
    // Two days before 1 March is 28 February, because 2024 has a 29th.
    QTest::newRow("Vorgestern") << QDate(2024, 3, 1) << -91920 << at(2024, 2, 28)
                                << at(2024, 2, 28, 23, 59, 59);
    // -91143 goes back three months from the current day, to 15.03., not to the first of a month.
    QTest::newRow("Letzte drei Monate bis heute") << QDate(2024, 6, 15) << -91143 << at(2024, 3, 15)
                                                  << at(2024, 6, 15, 23, 59, 59);
    // Two weeks are 14 days back, from the 15th to the 1st, regardless of weekday.
    QTest::newRow("Letzte zwei Wochen bis heute") << QDate(2024, 6, 15) << -91042 << at(2024, 6, 1)
                                                  << at(2024, 6, 15, 23, 59, 59);
    // Invalid dates in a row mean that the code must give no period at all.
    QTest::newRow("no period") << QDate(2024, 6, 15) << -81400 << QDateTime() << QDateTime();
    QTest::newRow("unknown unit") << QDate(2024, 6, 15) << -91500 << QDateTime() << QDateTime();
}

void TstZubDatePicker::periods()
{
    QFETCH(QDate, today);
    QFETCH(int, code);
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    // Today is passed in here, so this test does not depend on the fixture's clock.
    const auto period = PeriodForCode(code, today);
    QCOMPARE(period.has_value(), from.isValid());
    if (period) {
        QCOMPARE(period->first, from);
        QCOMPARE(period->second, to);
    }
}

// Choosing a period in either picker of a linked pair sets both: the start goes into the first,
// the end into the second, and each remembers the code.
void TstZubDatePicker::periodMenuFillsBothPickers()
{
    TzubDatePicker* von = picker(QStringLiteral("edTermin_Von"));
    TzubDatePicker* bis = picker(QStringLiteral("edTermin_Bis"));
    von->SetDatePickerMode(TDatePickerMode::dpmDateTime);
    bis->SetDatePickerMode(TDatePickerMode::dpmDateTime);
    // Each picker is linked to its partner separately; setting one side does not stand in for the
    // other in this test.
    von->SetDateTo(bis);
    bis->SetDateFrom(von);
    TzubDatePicker* alone = picker(QStringLiteral("edAllein"));
    // Loaded comes after the links are made, since a period menu is expected just for pickers that
    // have a partner by then.
    for (TzubDatePicker* p : {von, bis, alone})
        p->Loaded();
    QVERIFY(!alone->PeriodMenu());
    QVERIFY(von->PeriodMenu());
    // The leading space belongs to the menu caption and is needed for the lookup to match.
    QAction* woche = findAction(von->PeriodMenu(), QStringLiteral(" Diese Woche"));
    QVERIFY(woche);
    QVERIFY(findAction(von->PeriodMenu(), QStringLiteral(" Letzte fünf Monate")));
    woche->trigger();
    QCOMPARE(von->currentText(), QStringLiteral("10.06.2024 00:00:00"));
    QCOMPARE(bis->currentText(), QStringLiteral("16.06.2024 23:59:59"));
    QCOMPARE(von->PeriodCode(), -91000);
    QCOMPARE(bis->PeriodCode(), -91000);
    // Started from the end picker this time, to show that its menu reaches back to the start
    // picker.
    findAction(bis->PeriodMenu(), QStringLiteral(" Letztes Jahr"))->trigger();
    QCOMPARE(von->GetDate(), at(2023, 1, 1));
    QCOMPARE(bis->GetDate(), at(2023, 12, 31, 23, 59, 59));
    // Typing forgets the period.
    von->SetCaret(0);
    type(von, QStringLiteral("0"));
    // The typed 0 replaces the 0 of 01.01.2023, so the text is the same as before, yet the code is
    // dropped. An edited date counts as a fixed one.
    QCOMPARE(von->PeriodCode(), -1);
}

// A picker without partners selects a single day: the click takes the date, reports a change and
// closes the drop-down.
void TstZubDatePicker::dropDownPicksADay()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    TzubDatePicker* p = picker(QStringLiteral("edTermin_Von"));
    p->SetMonCount(3);
    p->show();
    p->SetDate(QDate(2024, 1, 20));
    // SetDate has already counted a change; after the reset, the count can only come from what
    // follows.
    m_changes = 0;
    p->showPopup();
    QVERIFY(p->DropForm()->isVisible());
    const QList<TzubCalendar*> calendars = p->Calendars();
    QCOMPARE(calendars.size(), 3);
    // The calendars show consecutive months starting with that of the current date, here January
    // to March 2024.
    QCOMPARE(std::pair(calendars[0]->Year(), calendars[0]->Month()), std::pair(2024, 1));
    QCOMPARE(std::pair(calendars[2]->Year(), calendars[2]->Month()), std::pair(2024, 3));
    QVERIFY(!calendars[0]->MultiSelect());
    QCOMPARE(calendars[0]->Bundesland(), TBundesland::Bayern);
    QVERIFY(calendars[1]->ShowCurrentDate());

    // Clicks in the second calendar, so a day outside the first month has to reach the picker too.
    QTest::mouseClick(calendars[1], Qt::LeftButton, {}, calendars[1]->cellCenter(QDate(2024, 2, 29)));
    QCOMPARE(p->currentText(), QStringLiteral("29.02.2024"));
    QCOMPARE(p->GetDate(), at(2024, 2, 29));
    QVERIFY(m_changes > 0);
    QVERIFY(!p->DropForm()->isVisible());

    // An empty picker opens on today's month.
    p->SetDate(QDateTime());
    p->showPopup();
    // June 2024 comes from the fixed clock. The calendars fetched before the first opening are
    // still the ones in use.
    QCOMPARE(std::pair(calendars[0]->Year(), calendars[0]->Month()), std::pair(2024, 6));
    p->hidePopup();
}

// A third picker linked to a start and an end picker selects a range for both. They are not linked
// back to it, so the dates flow from its drop-down into them.
void TstZubDatePicker::dropDownSelectsAPeriod()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    TzubDatePicker* von = picker(QStringLiteral("edTermin_Von"));
    TzubDatePicker* bis = picker(QStringLiteral("edTermin_Bis"));
    TzubDatePicker* zeitraum = picker(QStringLiteral("edZeitraum"));
    zeitraum->SetMonCount(2);
    zeitraum->SetDateFrom(von);
    zeitraum->SetDateTo(bis);
    // Set before opening, because the range shown in the drop-down is taken from these two
    // pickers.
    von->SetDate(QDate(2024, 4, 29));
    bis->SetDate(QDate(2024, 5, 3));
    zeitraum->show();
    zeitraum->showPopup();
    TzubCalendar* april = zeitraum->Calendars()[0];
    TzubCalendar* may = zeitraum->Calendars()[1];
    QVERIFY(april->MultiSelect() && april->RangeSelect());
    QCOMPARE(april->Month(), 4);
    // 29.04. to 03.05. is five days; the count covers the whole range, although three of the days
    // lie in the May calendar.
    QCOMPARE(april->SelectedCount(), 5);

    // A plain click starts a new range and drops the old one; the click with Shift then extends it
    // to the 10th.
    QTest::mouseClick(may, Qt::LeftButton, {}, may->cellCenter(QDate(2024, 5, 6)));
    QTest::mouseClick(may, Qt::LeftButton, Qt::ShiftModifier, may->cellCenter(QDate(2024, 5, 10)));
    QCOMPARE(von->GetDate(), at(2024, 5, 6));
    QCOMPARE(bis->GetDate(), at(2024, 5, 10));
    // The picker's own text shows the end of the range, which is also the day clicked last.
    QCOMPARE(zeitraum->currentText(), QStringLiteral("10.05.2024"));
    QVERIFY(zeitraum->DropForm()->isVisible()); // stays open for a range
    zeitraum->hidePopup();
}

// While the drop-down is open the keys go to the calendar, but they edit the picker's text at the
// picker's caret.
void TstZubDatePicker::keysInTheDropDown()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    TzubDatePicker* p = picker(QStringLiteral("edDatum"));
    p->show();
    p->SetDate(QDate(2024, 1, 31));
    p->showPopup();
    TzubCalendar* k = p->Calendars().front();
    p->SetCaret(3);
    QTest::keyClick(k, Qt::Key_Up); // 31.02.2024 is no date
    QCOMPARE(p->currentText(), QStringLiteral("31.01.2024"));
    p->SetCaret(1);
    // Unlike in the closed box, where Up on 31.01.2024 moves to 01.02.2024, the day does not carry
    // into the next month here.
    QTest::keyClick(k, Qt::Key_Up); // 32 neither
    QCOMPARE(p->currentText(), QStringLiteral("31.01.2024"));
    QTest::keyClick(k, Qt::Key_Down);
    QCOMPARE(p->currentText(), QStringLiteral("30.01.2024"));
    // The four digits turn 30.01. into 10.01., 12.01., again 12.01. and finally 12.03.; the caret
    // skips the dot between 2 and 0.
    p->SetCaret(0);
    QTest::keyClick(k, Qt::Key_1);
    QTest::keyClick(k, Qt::Key_2);
    QTest::keyClick(k, Qt::Key_0);
    QTest::keyClick(k, Qt::Key_3);
    QCOMPARE(p->currentText(), QStringLiteral("12.03.2024"));
    // The calendar follows the typed text in both its date and the month it shows.
    QCOMPARE(k->Date(), QDate(2024, 3, 12));
    QCOMPARE(k->Month(), 3);
    QTest::keyClick(k, Qt::Key_Escape);
    QVERIFY(!p->DropForm()->isVisible());
}

void TstZubDatePicker::monCount()
{
    TzubDatePicker* p = picker(QStringLiteral("edDatum"));
    p->SetDate(QDate(2024, 8, 8));
    // Calendars added after SetDate must take over the date already set.
    p->SetMonCount(3);
    QCOMPARE(p->MonCount(), 3);
    // Each calendar gets a column of 200 and is 195 wide, so the third starts at 400 and leaves a
    // gap of 5.
    QCOMPARE(p->DropForm()->width(), 600);
    QCOMPARE(p->Calendars()[2]->geometry(), QRect(400, 0, 195, 160));
    QCOMPARE(p->Calendars()[2]->Date(), QDate(2024, 8, 8));
    QCOMPARE(p->Calendars()[2]->PrevCalendar(), p->Calendars()[1]);
    // Both 4 and 0 are refused, and the previous count of 3 stays.
    p->SetMonCount(4);
    p->SetMonCount(0);
    QCOMPARE(p->MonCount(), 3);
    p->SetHolidayColor(QColor(1, 2, 3));
    for (TzubCalendar* k : p->Calendars())
        QCOMPARE(k->HolidayColor(), QColor(1, 2, 3));
}

// Checks the forms a picker's value can take in the tree: a date as text, a day offset as a
// number, or a period code. Each is saved and loaded for the same key, and an empty picker has no
// key.
void TstZubDatePicker::filterValues()
{
    const QString path = QStringLiteral("/Adressen/Filter");
    const QString name = QStringLiteral("edTermin_Von");
    Handler handler;
    const auto stored = [&] { return ReadValue(handler.tree, path, name); };
    TzubDatePicker* von = picker(name);
    TzubDatePicker* bis = picker(QStringLiteral("edTermin_Bis"));
    von->SetDateTo(bis);
    bis->SetDateFrom(von);
    // Puts a raw value into the tree and loads it, so forms the picker would not write itself can
    // be tried as well.
    const auto restore = [&](const QVariant& value) {
        WriteValue(handler.tree, path, name, value);
        von->RestoreFilter(handler, path, 1, name);
    };

    von->SaveFilter(handler, path, 1, name);
    QVERIFY(!ValueExists(handler.tree, path, name)); // no date, no key
    // Saving an empty picker that had no stored value must not report a change.
    QCOMPARE(handler.changes, 0);

    von->SetDate(QDate(2024, 6, 20));
    von->SaveFilter(handler, path, 1, name);
    QCOMPARE(stored(), QVariant(QStringLiteral("20.06.2024")));
    // Relative storing keeps the distance to today: 20.06. less 15.06. is 5.
    von->SetStoreRelative(true);
    von->SaveFilter(handler, path, 1, name);
    QCOMPARE(stored(), QVariant(5));
    QCOMPARE(ValueKind(handler.tree, path, name), quint8(jkNumber));
    // Three days before 15.06. is 12.06.
    restore(-3);
    QCOMPARE(von->GetDate(), at(2024, 6, 12));
    DeleteValue(handler.tree, path, name);
    // A missing key empties the picker, which still held 12.06. from the step before.
    von->RestoreFilter(handler, path, 1, name);
    QVERIFY(!von->GetDate().isValid());
    von->SetStoreRelative(false);

    // With a period chosen, the code is stored instead of the date it produced.
    von->ChoosePeriod(-91410);
    von->SaveFilter(handler, path, 1, name);
    QCOMPARE(stored(), QVariant(-91410));
    QCOMPARE(ValueKind(handler.tree, path, name), quint8(jkNumber));
    // A stored period means the same period counted from the day it is
    // loaded, whether the tree holds it as a number or as a text.
    const FesteUhr spaeter(at(2026, 2, 1, 8, 0));
    von->RestoreFilter(handler, path, 1, name);
    // Counted from February 2026, last year is 2025, no longer 2023.
    QCOMPARE(von->GetDate(), at(2025, 1, 1));
    QCOMPARE(von->PeriodCode(), -91410);
    WriteValue(handler.tree, path, QStringLiteral("edTermin_Bis"), QStringLiteral("-91410"));
    bis->RestoreFilter(handler, path, 1, QStringLiteral("edTermin_Bis"));
    QCOMPARE(bis->GetDate().date(), QDate(2025, 12, 31));

    // Loading a plain date must also clear the remembered period, or the next save would write the
    // old code.
    restore(QStringLiteral("03.03.2023"));
    QCOMPARE(von->GetDate(), at(2023, 3, 3));
    QCOMPARE(von->PeriodCode(), -1);
    // Text that is no real date leaves the picker without one.
    restore(QStringLiteral("31.02.2023"));
    QVERIFY(!von->GetDate().isValid());
    restore(QString());
    QVERIFY(!von->GetDate().isValid());

    // Emptying the picker removes its old value, so restoring keeps it empty.
    von->SetDate(QDate(2024, 1, 2));
    von->SaveFilter(handler, path, 1, name);
    von->Clear();
    // Reset so that the count below covers nothing but the removal of the key.
    handler.changes = 0;
    von->SaveFilter(handler, path, 1, name);
    QVERIFY(!ValueExists(handler.tree, path, name));
    QCOMPARE(handler.changes, 1);
    // Gives the picker a date first, so that the restore has something to empty.
    von->SetDate(QDate(2024, 1, 2));
    von->RestoreFilter(handler, path, 1, name);
    QVERIFY(von->IsEmpty());
    QCOMPARE(von->currentText(), QString());

    // Without IsFilter nothing is saved or restored.
    von->SetIsFilter(false);
    von->SetDate(QDate(2024, 1, 2));
    von->SaveFilter(handler, path, 1, name);
    QVERIFY(!ValueExists(handler.tree, path, name));
    von->RestoreFilter(handler, path, 1, name);
    // The key is missing, which would normally empty the picker, but a picker that is no filter
    // keeps its date.
    QCOMPARE(von->GetDate(), at(2024, 1, 2));
}

// The panel is shown while one of the pickers in it holds a date. These pickers are created
// directly because they must be children of the panel.
void TstZubDatePicker::panelShowsWhileAPickerHoldsADate()
{
    auto* panel = new QWidget(m_window.get());
    auto* von = new TzubDatePicker(panel);
    auto* bis = new TzubDatePicker(panel);
    von->SetPanel(panel);
    m_window->show();

    von->UpdatePanel(false);
    QVERIFY(!panel->isVisible());
    // The date is in the other picker, which is neither linked to the first nor told about the
    // panel, so the update has to look at the panel's children.
    bis->SetDate(QDate(2024, 6, 1));
    von->UpdatePanel(false);
    QVERIFY(panel->isVisible());
    bis->Clear();
    von->UpdatePanel(false);
    QVERIFY(!panel->isVisible());
    // Passing true shows the panel even though both pickers are empty.
    von->UpdatePanel(true);
    QVERIFY(panel->isVisible());
}

// Saves a whole form and loads it again two months later: fixed values come back unchanged, while
// periods and relative dates are worked out anew.
void TstZubDatePicker::formWithFilterControlsAndPickers()
{
    const QString path = QStringLiteral("Filter");
    auto* panel = new QWidget(m_window.get());
    // Returns the control with its own type, so creating and naming fit into one expression. The
    // name is the key under which the value is stored.
    const auto named = [](auto* control, const char* name) {
        control->setObjectName(QString::fromLatin1(name));
        return control;
    };
    auto* ort = named(new TvqcEdit(panel), "edOrt");
    auto* aktiv = named(new TvqcCheckBox(panel), "cbAktiv");
    auto* gruppe = named(new TvqcComboBox(panel), "cbGruppe");
    gruppe->Items().Add(QStringLiteral("Handel"));
    gruppe->Items().Add(QStringLiteral("Industrie"));
    auto* von = named(new TzubDatePicker(panel), "edTermin_Von");
    auto* bis = named(new TzubDatePicker(panel), "edTermin_Bis");
    von->SetDateTo(bis);
    bis->SetDateFrom(von);
    von->SetMonCount(3);
    auto* angelegt = named(new TzubDatePicker(panel), "edAngelegt");
    auto* geaendert = named(new TzubDatePicker(panel), "edGeaendert");
    geaendert->SetStoreRelative(true);
    auto* leer = named(new TzubDatePicker(panel), "edErledigt");

    Handler handler;
    WriteValue(handler.tree, path, QStringLiteral("edErledigt"), QStringLiteral("01.01.2020")); // an old value
    ort->setText(QStringLiteral("Berlin"));
    aktiv->setChecked(true);
    gruppe->SetItemIndex(1);
    von->ChoosePeriod(-91200); // this quarter
    angelegt->SetDate(QDate(2024, 2, 29));
    geaendert->SetDate(QDate(2024, 6, 10));
    // The drop-down calendars of the pickers are found too, but keep nothing.
    von->showPopup();
    von->hidePopup();
    SaveForm(*m_window, handler, path);

    const auto stored = [&](const char* name) { return ReadValue(handler.tree, path, QString::fromLatin1(name)); };
    QCOMPARE(stored("edOrt"), QVariant(QStringLiteral("Berlin")));
    QCOMPARE(stored("cbAktiv"), QVariant(true));
    // The combo box keeps the text of its item, not the index.
    QCOMPARE(stored("cbGruppe"), QVariant(QStringLiteral("Industrie")));
    QCOMPARE(stored("edTermin_Von"), QVariant(-91200));
    // The end picker was filled through its partner and stores the same code.
    QCOMPARE(stored("edTermin_Bis"), QVariant(-91200));
    QCOMPARE(stored("edAngelegt"), QVariant(QStringLiteral("29.02.2024")));
    // 10.06. lies five days before 15.06.
    QCOMPARE(stored("edGeaendert"), QVariant(-5));
    QVERIFY(!ValueExists(handler.tree, path, QStringLiteral("edErledigt")));
    QCOMPARE(EntryCount(*handler.tree.Entries().front().Child), 7); // the controls' values, no more

    // Direct children only, which leaves out the widgets inside the controls. Each one must be a
    // filter control, since the result of the cast is used at once.
    for (auto* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        dynamic_cast<IvqcFilterControl*>(control)->Clear();
    // Has no stored value, so the load must empty it and not merely skip it.
    leer->SetDate(QDate(2024, 5, 5));
    // Loaded in the next quarter, the period and the offset move with today.
    const FesteUhr spaeter(at(2024, 8, 20, 9, 0));
    RestoreForm(*m_window, handler, path);

    QCOMPARE(ort->text(), QStringLiteral("Berlin"));
    QVERIFY(aktiv->isChecked());
    QCOMPARE(gruppe->ItemIndex(), 1);
    // On 20.08.2024 the current quarter runs from July to September, and five days back is the
    // 15th.
    QCOMPARE(von->GetDate(), at(2024, 7, 1));
    QCOMPARE(bis->GetDate().date(), QDate(2024, 9, 30));
    QCOMPARE(angelegt->GetDate(), at(2024, 2, 29));
    QCOMPARE(geaendert->GetDate(), at(2024, 8, 15));
    QVERIFY(leer->IsEmpty());
}

// Creates a QApplication, which widgets need. The moc file is included below because the class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(TstZubDatePicker)
#include "tst_zubdatepicker.moc"

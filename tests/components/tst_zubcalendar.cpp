/*
 * Drives TzubCalendar through simulated mouse clicks, direct setter calls and a recording of what
 * it paints, and compares the result with dates worked out by hand. Tests with a visible calendar
 * get it from one helper, which fixes size, month and date; chain tests link local calendars
 * instead. The expected grid has 8 columns (week number, then Monday to Sunday) and 9 rows: month
 * header, day names, six weeks, today line. A fixed clock, set up before each test and released
 * after the calendar, makes 15 June 2024 today. Painting tests take a fresh recording after a
 * change, because a recording shows one state only.
 */
#include "components/Uhr.h"
#include "tests/components/MenuSuche.h"
#include "components/zubCalendar.h"
#include "tests/components/FilterHandler.h"
#include "tests/components/Malprotokoll.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QFontMetrics>
#include <QMap>
#include <QMenu>
#include <QTest>

#include <memory>

using namespace zv;

using Links = QList<std::pair<int, int>>;

namespace {

// cycleCheckFindsEveryLoop compares this text with the prompt character by character, so it has to
// change together with the message the calendar shows.
const QString zirkular = QStringLiteral("Zirkulare Verkettung von zubCalender-Komponenten");

using Weeks = QList<int>;

// Both ends are included: 10 May to 14 May gives five dates in rising order. A start after the end
// gives an empty list.
QList<QDate> days(const QDate& from, const QDate& to)
{
    QList<QDate> result;
    for (QDate d = from; d <= to; d = d.addDays(1))
        result.append(d);
    return result;
}

} // namespace

// Qt Test runs each private slot as a test of its own, with init() before and cleanup() after it.
// A slot whose name ends in _data is not a test but fills the rows for its namesake, which then
// runs once per row.
class TstZubCalendar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cellGridAndFont();
    void mouseSelection_data();
    void mouseSelection();
    void weekCellSelectsItsWorkingDays();
    void holidaysAndOwnEnabledFlag();
    void todayLineAndMonthArrows();
    void monthAndYearFolding();
    void chainSharesDateAndShowsConsecutiveMonths();
    void cycleCheckFindsEveryLoop_data();
    void cycleCheckFindsEveryLoop();
    void monthMenu();
    void holidayHint();
    void paintsCellColours();
    void paintsIsoWeekNumbers_data();
    void paintsIsoWeekNumbers();
    void paintsNeighbouringMonthsLightened();
    void paintsSundayColumnInItsColour();
    void textColourFollowsTheFillsLuminance();
    void filterValue();
    void onlyTheFirstOfAChainKeepsTheFilter();
    void panelShowsWhileADayIsSelected();
    void copyPropertiesFromPrevCalendar();

private:
    // Declared before m_cal, so that even without cleanup() members are destroyed in the reverse
    // order and the clock outlives the calendar.
    std::unique_ptr<FesteUhr> m_uhr;
    std::unique_ptr<TzubCalendar> m_cal;
    // Counts OnChange calls of the calendar made by shownCalendar(). Calendars that a test creates
    // itself do not count here.
    int m_changes = 0;

    // The reference stays valid until cleanup() or the next call, since both destroy the calendar
    // held in m_cal.
    TzubCalendar& shownCalendar(const QDate& date, bool multiSelect = true);
    // The cell of a shown day as the calendar lays it out.
    QRect cellOf(const QDate& date) const;
    // The day number painted in a day's cell and its colours.
    GemalterText paintedDay(const Malprotokoll& record, const QDate& date) const;
    // Works on m_cal, so shownCalendar() has to come first, and the date must be visible in the
    // month shown.
    void click(const QDate& date, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
};

void TstZubCalendar::init()
{
    m_uhr = std::make_unique<FesteUhr>(QDateTime(QDate(2024, 6, 15), QTime(10, 30)));
    m_changes = 0;
}

void TstZubCalendar::cleanup()
{
    // The calendar goes first, while the clock it may still ask for the time exists.
    m_cal.reset();
    m_uhr.reset();
}

TzubCalendar& TstZubCalendar::shownCalendar(const QDate& date, bool multiSelect)
{
    m_cal = std::make_unique<TzubCalendar>();
    // The tests' pixel positions depend on this size. Whole-number division gives cells of 195 / 8
    // = 24 by 160 / 9 = 17 pixels.
    m_cal->resize(195, 160);
    m_cal->SetMultiSelect(multiSelect);
    m_cal->SetYear(date.year());
    m_cal->SetMonth(date.month());
    m_cal->SetDate(date);
    // Connected only after the setters above, so m_changes stays at 0 through the setup and counts
    // just what the test itself causes.
    m_cal->OnChange = [this](QObject*) { ++m_changes; };
    m_cal->show();
    if (!QTest::qWaitForWindowExposed(m_cal.get()))
        qWarning("calendar not exposed");
    return *m_cal;
}

void TstZubCalendar::click(const QDate& date, Qt::KeyboardModifiers modifiers)
{
    // Finds the day's position from the calendar's own layout, then asks dateAt() for the way
    // back. The click is sent only if both directions agree, so a layout error shows up here and
    // not as a puzzling selection.
    const QPoint pos = m_cal->cellCenter(date);
    QVERIFY2(!pos.isNull(), qPrintable(date.toString()));
    QCOMPARE(m_cal->dateAt(pos), date);
    QTest::mouseClick(m_cal.get(), Qt::LeftButton, modifiers, pos);
}

QRect TstZubCalendar::cellOf(const QDate& date) const
{
    const QPoint center = m_cal->cellCenter(date);
    // Same whole-number cell size as the grid; half of it (12 and 8 at 195 x 160) leads from the
    // centre back to the upper left corner. A day that is not shown has a null centre and gives an
    // empty rectangle.
    const QSize size(m_cal->width() / 8, m_cal->height() / 9);
    return center.isNull() ? QRect() : QRect(center - QPoint(size.width() / 2, size.height() / 2), size);
}

GemalterText TstZubCalendar::paintedDay(const Malprotokoll& record, const QDate& date) const
{
    const QRect cell = cellOf(date);
    // Only a text equal to the day number counts, so other texts in the area are passed over. For
    // a day that is not shown the area shrinks to one pixel in the top left corner, where no day
    // number stands, and the result is an empty text.
    for (const GemalterText& t : record.texteIn(cell.adjusted(0, 0, 1, 1))) {
        if (t.text == QString::number(date.day()))
            return t;
    }
    return {};
}

void TstZubCalendar::cellGridAndFont()
{
    TzubCalendar& cal = shownCalendar(QDate(2024, 3, 10));
    // 195 x 160: cells of 24 x 17; March 2024 starts on a Friday (column 5).
    const QPoint first = cal.cellCenter(QDate(2024, 3, 1));
    QCOMPARE(first.x() / 24, 5);
    QCOMPARE(first.y() / 17, 2);
    // The rows begin on 26 February, 4, 11, 18 and 25 March, so Sunday the 31st lies in the fifth
    // week row, which is row 6 after the header and the day names.
    QCOMPARE(cal.cellCenter(QDate(2024, 3, 31)).y() / 17, 6);
    QVERIFY(cal.cellCenter(QDate(2024, 2, 29)).isNull()); // neighbours hidden by default
    // The week cell belongs to the row and not to a day: it exists for Monday 26 February although
    // that day itself is hidden.
    QVERIFY(!cal.weekCellCenter(QDate(2024, 2, 26)).isNull());

    const QFont font = cal.dayFont();
    const QFontMetrics fm(font);
    // The font has to be the largest that fits: "XX" stays inside the cell less 2 pixels each way
    // (24 - 2 = 22, 17 - 2 = 15), and one point more must break at least one of the two limits.
    QVERIFY(fm.horizontalAdvance(QStringLiteral("XX")) < 22 && fm.height() < 15);
    QFont larger = font;
    larger.setPointSize(font.pointSize() + 1);
    const QFontMetrics lm(larger);
    QVERIFY(lm.horizontalAdvance(QStringLiteral("XX")) >= 22 || lm.height() >= 15);

    cal.SetDaysOutsideMonth(TDaysOutsideMonth::domYes);
    // 29 February 2024 is a Thursday and so stands in column 4 of the first week row, directly
    // before 1 March.
    QCOMPARE(cal.cellCenter(QDate(2024, 2, 29)).x() / 24, 4);
    QCOMPARE(cal.dateAt(cal.cellCenter(QDate(2024, 2, 26))), QDate(2024, 2, 26));
    QVERIFY(cal.cellCenter(QDate(2024, 4, 8)).isNull()); // only the rest of the last row
}

void TstZubCalendar::mouseSelection_data()
{
    QTest::addColumn<bool>("rangeSelect");
    QTest::addColumn<Links>("clicks"); // day of May 2024, modifier
    QTest::addColumn<QList<QDate>>("selected");
    QTest::addColumn<QDate>("date");
    // Links holds pairs of int, so the modifiers travel as numbers and mouseSelection() turns them
    // back into Qt::KeyboardModifiers.
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    const auto may = [](int day) { return QDate(2024, 5, day); };
    QTest::newRow("plain click") << false << Links{{14, none}}
                                 << QList<QDate>{may(14)} << may(14);
    // Shift fills the gap between the last clicked day and the new one, and the date moves to the
    // day clicked last.
    QTest::newRow("shift forward") << false << Links{{10, none}, {14, shift}}
                                   << days(may(10), may(14)) << may(14);
    // Without RangeSelect the list keeps the order in which days were added: 14 is there already,
    // then 10 to 13 follow in rising order.
    QTest::newRow("shift backward") << false << Links{{14, none}, {10, shift}}
                                    << QList<QDate>{may(14), may(10), may(11), may(12), may(13)}
                                    << may(10);
    // The second click on 10 takes it out of the selection, yet the date still moves to 10. The
    // date therefore need not be a selected day.
    QTest::newRow("ctrl toggles") << false
                                  << Links{{10, none}, {12, ctrl}, {20, ctrl}, {10, ctrl}}
                                  << QList<QDate>{may(12), may(20)} << may(10);
    // With RangeSelect the first click stays the anchor. Shift on 14 gives 10 to 14, shift on 12
    // then gives 10 to 12 instead of adding to the longer range.
    QTest::newRow("range shrinks") << true
                                   << Links{{10, none}, {14, shift}, {12, shift}}
                                   << days(may(10), may(12)) << may(12);
    // Unlike the backward case without RangeSelect, the list comes out in rising order, 6 to 10,
    // while the date is the clicked end.
    QTest::newRow("range backwards") << true
                                     << Links{{10, none}, {6, shift}}
                                     << days(may(6), may(10)) << may(6);
    // Ctrl cannot punch holes into a range, so the click on 12 acts like a plain one and replaces
    // the 10.
    QTest::newRow("ctrl ignored with range") << true
                                             << Links{{10, none}, {12, ctrl}}
                                             << QList<QDate>{may(12)} << may(12);
}

void TstZubCalendar::mouseSelection()
{
    QFETCH(bool, rangeSelect);
    QFETCH(Links, clicks);
    QFETCH(QList<QDate>, selected);
    QFETCH(QDate, date);
    TzubCalendar& cal = shownCalendar(QDate(2024, 5, 1));
    cal.SetRangeSelect(rangeSelect);
    for (const auto& [day, modifier] : clicks)
        click(QDate(2024, 5, day), Qt::KeyboardModifiers(modifier));
    // Compares the order as well as the contents, which is why the rows spell out the sequence of
    // the days.
    QCOMPARE(cal.Selected(), selected);
    QCOMPARE(cal.Date(), date);
    QVERIFY(m_changes > 0);
}

void TstZubCalendar::weekCellSelectsItsWorkingDays()
{
    TzubCalendar& cal = shownCalendar(QDate(2024, 12, 10));
    // Saturday 4 and Sunday 5 January are in the clicked row too and must drop out through this
    // setting alone.
    cal.SetSelectedWeekdays(TWeekDays(TWeekDay::Monday) | TWeekDay::Tuesday | TWeekDay::Wednesday
                            | TWeekDay::Thursday | TWeekDay::Friday);
    int clicks = 0;
    cal.OnClick = [&clicks](QObject*) { ++clicks; };
    // The row of 30 December 2024 is ISO week 1 of 2025 and reaches into January.
    QTest::mouseClick(&cal, Qt::LeftButton, {}, cal.weekCellCenter(QDate(2024, 12, 30)));
    // 1 January is in the result: a public holiday is left out only after SetSelectHoliday(false),
    // as the next test shows.
    QCOMPARE(cal.Selected(), days(QDate(2024, 12, 30), QDate(2025, 1, 3)));
    QCOMPARE(cal.Date(), QDate(2024, 12, 30));
    // One click on the week cell reports one OnClick, although it selects five days.
    QCOMPARE(clicks, 1);
    QCOMPARE(QDate(2024, 12, 31).weekNumber(), 1);
}

void TstZubCalendar::holidaysAndOwnEnabledFlag()
{
    TzubCalendar& cal = shownCalendar(QDate(2024, 5, 6));
    cal.SetSelectHoliday(false);
    QTest::mouseClick(&cal, Qt::LeftButton, {}, cal.weekCellCenter(QDate(2024, 4, 29)));
    // Only 1 May is missing from the week. Saturday and Sunday are included because
    // SelectedWeekdays was not narrowed here.
    QCOMPARE(cal.Selected(), (QList<QDate>{QDate(2024, 4, 29), QDate(2024, 4, 30), QDate(2024, 5, 2),
                                           QDate(2024, 5, 3), QDate(2024, 5, 4), QDate(2024, 5, 5)}));
    // With a range the holiday belongs to it.
    cal.SetRangeSelect(true);
    cal.SelectRange(QDate(2024, 4, 30), QDate(2024, 5, 2));
    QCOMPARE(cal.Selected(), days(QDate(2024, 4, 30), QDate(2024, 5, 2)));
    // A range given the wrong way round is not swapped. It selects nothing and also removes the
    // range selected before.
    cal.SelectRange(QDate(2024, 5, 2), QDate(2024, 4, 30));
    QCOMPARE(cal.SelectedCount(), 0);

    cal.SetEnabled(false);
    click(QDate(2024, 5, 20));
    // The click on 20 May changed nothing: the date is still the Monday of the week clicked at the
    // start, which the SelectRange calls did not move either.
    QCOMPARE(cal.Date(), QDate(2024, 4, 29));
    // The month arrows still work.
    QTest::mouseClick(&cal, Qt::LeftButton, {}, QPoint(180, 5));
    // The click at x = 180 falls into column 7 of the header row (180 / 24), the arrow for the
    // next month, and leads from May to June.
    QCOMPARE(cal.Month(), 6);
}

void TstZubCalendar::todayLineAndMonthArrows()
{
    TzubCalendar& cal = shownCalendar(QDate(2023, 2, 3));
    // The left arrow sits in column 0 of the header row. Two clicks lead from February to January
    // 2023 and then across the turn of the year to December 2022.
    QTest::mouseClick(&cal, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2023, 1));
    QTest::mouseClick(&cal, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2022, 12));
    // Reset so that the check at the end proves a change by the today line and not by the arrows.
    m_changes = 0;
    QTest::mouseClick(&cal, Qt::LeftButton, {}, cal.todayLineCenter());
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2024, 6));
    QCOMPARE(cal.Date(), QDate(2024, 6, 15));
    QVERIFY(m_changes > 0);
}

void TstZubCalendar::monthAndYearFolding()
{
    TzubCalendar& cal = shownCalendar(QDate(2024, 5, 1), false);
    // Months outside 1 to 12 carry over into the year: 14 in 2024 is February 2025.
    cal.SetMonth(14);
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2025, 2));
    // Month 0 is the December before January, so from 2025 it gives December 2024.
    cal.SetMonth(0);
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2024, 12));
    // Counted back from 2024, month 0 is December 2023 and month -12 is December 2022, so -13 is
    // November 2022.
    cal.SetMonth(-13);
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2022, 11));
    // 1900 is the lowest year accepted. A smaller one is ignored and leaves the year as it was.
    cal.SetYear(1899);
    QCOMPARE(cal.Year(), 2022);
    cal.SetYear(1900);
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(1900, 11));
}

void TstZubCalendar::chainSharesDateAndShowsConsecutiveMonths()
{
    TzubCalendar a, b, c;
    // Both directions are set by hand for each pair of neighbours.
    a.SetNextCalendar(&b);
    b.SetPrevCalendar(&a);
    b.SetNextCalendar(&c);
    c.SetPrevCalendar(&b);
    a.SetYear(2024);
    a.SetMonth(11);
    // Loaded() on the first calendar lines up its followers: November 2024, then December, then
    // January 2025 across the turn of the year.
    a.Loaded();
    QCOMPARE(std::pair(b.Year(), b.Month()), std::pair(2024, 12));
    QCOMPARE(std::pair(c.Year(), c.Month()), std::pair(2025, 1));

    // Setting a month on a later calendar moves the whole chain. May in the third place puts March
    // in the first and April in the second.
    c.SetMonth(5);
    QCOMPARE(std::pair(a.Year(), a.Month()), std::pair(2025, 3));
    QCOMPARE(b.Month(), 4);
    QCOMPARE(c.Month(), 5);
    c.SetYear(2030);
    QCOMPARE(std::pair(a.Year(), a.Month()), std::pair(2030, 3));

    c.SetDate(QDate(2030, 4, 2));
    QCOMPARE(a.Date(), QDate(2030, 4, 2));
    QCOMPARE(b.Date(), QDate(2030, 4, 2));

    // The selection lives in the first calendar.
    for (TzubCalendar* k : {&a, &b, &c})
        k->SetMultiSelect(true);
    // Added through the last calendar, then read through the first and the middle one: the three
    // give access to one list.
    c.AddSelected(QDate(2030, 5, 6));
    QCOMPARE(a.Selected(), QList<QDate>{QDate(2030, 5, 6)});
    QCOMPARE(b.IndexOfSelected(QDate(2030, 5, 6)), 0);

    // A destroyed neighbour leaves no dangling link.
    {
        auto d = std::make_unique<TzubCalendar>();
        c.SetNextCalendar(d.get());
        d->SetPrevCalendar(&c);
    }
    // d has been destroyed at the end of the block without being unlinked by hand, so its
    // destruction must have cleared the link in c.
    QVERIFY(!c.NextCalendar());
}

void TstZubCalendar::cycleCheckFindsEveryLoop_data()
{
    // Links between calendars 0..3 as (calendar, its PrevCalendar / NextCalendar);
    // the date is written on calendar 0.
    QTest::addColumn<Links>("prevLinks");
    QTest::addColumn<Links>("nextLinks");
    QTest::addColumn<bool>("cycle");
    QTest::newRow("plain chain") << Links{{1, 0}, {2, 1}}
                                 << Links{{0, 1}, {1, 2}} << false;
    QTest::newRow("loop through itself") << Links{{0, 2}, {1, 0}, {2, 1}}
                                         << Links{} << true;
    // The shortest loop: the calendar is its own predecessor.
    QTest::newRow("self link") << Links{{0, 0}}
                               << Links{} << true;
    // Calendar 0 leads into the loop between 1 and 2 but is not part of it. A check that merely
    // waits to come back to its start would never end here.
    QTest::newRow("loop behind it") << Links{{0, 1}, {1, 2}, {2, 1}}
                                    << Links{} << true;
    // The same case in the other direction: 0 leads to 1, and the loop 1, 2, 3 never returns to 0.
    QTest::newRow("loop ahead of it") << Links{}
                                      << Links{{0, 1}, {1, 2}, {2, 3}, {3, 1}}
                                      << true;
}

void TstZubCalendar::cycleCheckFindsEveryLoop()
{
    QFETCH(Links, prevLinks);
    QFETCH(Links, nextLinks);
    QFETCH(bool, cycle);
    // Each row uses only some of the four. Those without links stand alone and take no part.
    TzubCalendar k[4];
    for (const auto& [from, to] : prevLinks)
        k[from].SetPrevCalendar(&k[to]);
    for (const auto& [from, to] : nextLinks)
        k[from].SetNextCalendar(&k[to]);
    const QDate before = k[0].Date();

    ScriptedPrompts prompts;
    // In a loop the calendar shows the message exactly once and refuses the date; in a plain chain
    // it sets the date without a prompt.
    k[0].SetDate(QDate(2024, 2, 2));
    QCOMPARE(prompts.texts(), cycle ? QStringList{zirkular} : QStringList{});
    QCOMPARE(k[0].Date(), cycle ? before : QDate(2024, 2, 2));
    // Every other walk of the chain ends as well.
    k[0].SetMonth(k[0].Month() + 1);
    // There is no result to compare for these calls. The point is that they return at all, even
    // with the links in a loop.
    k[0].Loaded();
    k[0].RepaintChain();
    QVERIFY(k[0].Date().isValid());
}

void TstZubCalendar::monthMenu()
{
    TzubCalendar& cal = shownCalendar(QDate(2024, 5, 1), false);
    QObject* clickSender = nullptr;
    cal.OnClick = [&clickSender](QObject* sender) { clickSender = sender; };
    // x = 97 is column 4 of the header row, between the two arrows.
    QTest::mouseClick(&cal, Qt::RightButton, {}, QPoint(97, 5));
    QMenu* menu = cal.MonthMenu();
    QVERIFY(findAction(menu, QStringLiteral("Mai"))->isChecked());
    // With 2024 shown, the year entries reach at least ten years back and ten years ahead.
    QVERIFY(findAction(menu, QStringLiteral("2014")));
    QVERIFY(findAction(menu, QStringLiteral("2034")));
    findAction(menu, QStringLiteral("März"))->trigger();
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2024, 3));
    // The menu is asked for again after each choice instead of keeping the earlier pointer.
    menu = cal.MonthMenu();
    findAction(menu, QStringLiteral("2019"))->trigger();
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2019, 3));
    // One OnChange for the month and one for the year; the menu itself adds none.
    QCOMPARE(m_changes, 2);
    menu = cal.MonthMenu();
    QAction* heute = findAction(menu, QStringLiteral("Heute"));
    heute->trigger();
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2024, 6));
    QCOMPARE(cal.Date(), QDate(2024, 6, 15));
    // For the today entry OnClick passes the menu action as its sender, not the calendar.
    QCOMPARE(clickSender, heute);
}

void TstZubCalendar::holidayHint()
{
    TzubCalendar& cal = shownCalendar(QDate(2024, 5, 1), false);
    QDate hovered;
    cal.OnMouseOverDate = [&hovered](QObject*, const QDate& d) { hovered = d; };
    QTest::mouseMove(&cal, cal.cellCenter(QDate(2024, 5, 1)));
    QCOMPARE(hovered, QDate(2024, 5, 1));
    QCOMPARE(cal.toolTip(), QStringLiteral("01.05.2024\nTag der Arbeit"));
    QTest::mouseMove(&cal, cal.cellCenter(QDate(2024, 5, 2)));
    // An ordinary day has an empty hint, so the text of 1 May must not remain after the mouse
    // moves on.
    QCOMPARE(cal.toolTip(), QString());
    // A holiday of the owner's own making.
    cal.OnGetHoliday = [](TzubCalendar*, const QDate& d, bool& holiday, QString& name) {
        if (d == QDate(2024, 5, 2)) {
            holiday = true;
            name = QStringLiteral("Betriebsausflug");
        }
    };
    // One pixel to the side is a new mouse position within the same cell. The hint has to be
    // worked out again there, since the handler was set after the last move.
    QTest::mouseMove(&cal, cal.cellCenter(QDate(2024, 5, 2)) + QPoint(1, 0));
    QCOMPARE(cal.toolTip(), QStringLiteral("02.05.2024\nBetriebsausflug"));
}

void TstZubCalendar::paintsCellColours()
{
    TzubCalendar& cal = shownCalendar(QDate(2024, 5, 20), true);
    cal.SetBundesland(TBundesland::Bayern);
    // Two days, because the selection colour is used only when more than one day is selected.
    cal.SelectRange(QDate(2024, 5, 14), QDate(2024, 5, 15));
    cal.OnCalcCellColor = [](TzubCalendar*, const QDate& d, QBrush& brush, QPen&, QFont&, QColor& fontColor) {
        if (d == QDate(2024, 5, 22)) {
            brush = QBrush(QColor(0, 0, 0x80));
            fontColor = QColor(); // text colour by luminance
        }
    };
    const QImage image = cal.grab().toImage();
    const auto pixel = [&](const QDate& d) {
        const QPoint c = cal.cellCenter(d);
        // In a cell of 24 x 17 the centre is at (12, 8), so this reads the pixel at (3, 2).
        return image.pixelColor(c.x() - 9, c.y() - 6); // the cell's upper left, away from text
    };
    QCOMPARE(pixel(QDate(2024, 5, 7)), QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(pixel(QDate(2024, 5, 9)), QColor(0xFF, 0xB3, 0xB3));  // Christi Himmelfahrt
    QCOMPARE(pixel(QDate(2024, 5, 11)), QColor(0xF0, 0xF0, 0xF0)); // Saturday
    QCOMPARE(pixel(QDate(2024, 5, 14)), cal.SelectedColor());
    QCOMPARE(pixel(QDate(2024, 5, 22)), QColor(0, 0, 0x80));
    QCOMPARE(pixel(QDate(2024, 5, 30)), QColor(0xFF, 0xB3, 0xB3)); // Fronleichnam in Bavaria
    cal.SetBundesland(TBundesland::Sachsen);
    // 30 May is a holiday in Bavaria but not in Saxony, so the same cell turns from the holiday
    // colour to white. A new grab is needed because the earlier image keeps its old pixels.
    QCOMPARE(cal.grab().toImage().pixelColor(cal.cellCenter(QDate(2024, 5, 30)) - QPoint(9, 6)),
             QColor(0xFF, 0xFF, 0xFF));
}

void TstZubCalendar::paintsIsoWeekNumbers_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<Weeks>("weeks"); // the week column, top row to bottom row
    // The last days of December may be week 1 of the next year, the first
    // days of January week 53 of the last one.
    QTest::newRow("March 2024") << QDate(2024, 3, 1) << Weeks{9, 10, 11, 12, 13, 14};
    QTest::newRow("December 2024") << QDate(2024, 12, 1) << Weeks{48, 49, 50, 51, 52, 1};
    // Six rows are painted even if the month fills only five: 1 December 2025 is a Monday, so the
    // last row begins on 5 January 2026 and shows week 2.
    QTest::newRow("December 2025") << QDate(2025, 12, 1) << Weeks{49, 50, 51, 52, 1, 2};
    QTest::newRow("January 2026") << QDate(2026, 1, 1) << Weeks{1, 2, 3, 4, 5, 6};
    QTest::newRow("December 2020") << QDate(2020, 12, 1) << Weeks{49, 50, 51, 52, 53, 1};
    // 1 January 2021 is a Friday. Its row begins on Monday 28 December 2020 and takes that
    // Monday's week, 53.
    QTest::newRow("January 2021") << QDate(2021, 1, 1) << Weeks{53, 1, 2, 3, 4, 5};
    QTest::newRow("December 2026") << QDate(2026, 12, 1) << Weeks{49, 50, 51, 52, 53, 1};
    QTest::newRow("January 2027") << QDate(2027, 1, 1) << Weeks{53, 1, 2, 3, 4, 5};
}

void TstZubCalendar::paintsIsoWeekNumbers()
{
    QFETCH(QDate, month);
    QFETCH(Weeks, weeks);
    TzubCalendar& cal = shownCalendar(month, false);
    const auto record = Malprotokoll::von(cal);
    const int cw = cal.width() / 8;
    const int rh = cal.height() / 9;
    Weeks painted;
    // Rows 2 to 7 are the six weeks. Each week cell must hold exactly one text.
    for (int row = 2; row < 8; ++row) {
        const QList<GemalterText> texts = record->texteIn(QRectF(0, row * rh, cw, rh));
        QCOMPARE(texts.size(), 1);
        painted.append(texts.front().text.toInt());
    }
    QCOMPARE(painted, weeks);

    // A click on a week number selects the week of the Monday painted in its row.
    cal.SetMultiSelect(true);
    QTest::mouseClick(&cal, Qt::LeftButton, {}, QPoint(cw / 2, 6 * rh + rh / 2));
    // Row 6 is the fifth week row and so index 4. For December 2025 it begins on Monday 29
    // December, which is already week 1.
    QCOMPARE(cal.Date().weekNumber(), weeks[4]);
    QCOMPARE(cal.Date().dayOfWeek(), int(Qt::Monday));
}

void TstZubCalendar::paintsNeighbouringMonthsLightened()
{
    // May 2024 runs from a Wednesday to a Friday: 29 and 30 April before it,
    // Saturday 1 and Sunday 2 June after it.
    TzubCalendar& cal = shownCalendar(QDate(2024, 5, 15), false);
    const QColor green(0, 0x80, 0);
    cal.OnCalcCellColor = [green](TzubCalendar*, const QDate&, QBrush& brush, QPen&, QFont&, QColor&) {
        brush = QBrush(green);
    };
    auto record = Malprotokoll::von(cal);
    QVERIFY(paintedDay(*record, QDate(2024, 4, 30)).text.isEmpty()); // hidden by default
    // Shows that the handler is in use for days of the month itself, so that its absence on
    // neighbouring days below means something.
    QCOMPARE(record->fuellungBei(cellOf(QDate(2024, 5, 15)).center()), green);

    cal.SetDaysOutsideMonth(TDaysOutsideMonth::domYes);
    record = Malprotokoll::von(cal);
    struct Expected
    {
        QDate date;
        QColor fill;
        QColor text;
    };
    const QColor grey(0x66, 0x66, 0x66); // black lightened by 40 percent
    // The cell colour rules, each colour lightened by 40 percent; the owner's
    // handler is not asked for them.
    for (const Expected& e : {Expected{QDate(2024, 4, 29), QColor(0xFF, 0xFF, 0xFF), grey},
                              Expected{QDate(2024, 6, 1), QColor(0xF6, 0xF6, 0xF6), grey},
                              Expected{QDate(2024, 6, 2), QColor(0xF6, 0xF6, 0xF6), QColor(0xFF, 0x66, 0x66)}}) {
        // Lightening moves each channel 40 percent of the way to 255: the weekend grey 0xF0 goes
        // from 240 to 246, which is 0xF6, red text gets 102 (0x66) in green and blue, and white
        // stays white.
        const GemalterText day = paintedDay(*record, e.date);
        QVERIFY2(!day.text.isEmpty(), qPrintable(e.date.toString()));
        QCOMPARE(day.color, e.text);
        QCOMPARE(record->fuellungBei(cellOf(e.date).center()), e.fill);
    }
    // A holiday of the month before: 30 May 2024 is Corpus Christi in Bavaria.
    cal.SetMonth(6);
    record = Malprotokoll::von(cal);
    // 0xB3 is 179, and 40 percent of the remaining 76 gives about 209, which is 0xD1. No state is
    // set in this test, so the default one has to count the day as a holiday.
    QCOMPARE(record->fuellungBei(cellOf(QDate(2024, 5, 30)).center()), QColor(0xFF, 0xD1, 0xD1));
    QCOMPARE(record->fuellungBei(cellOf(QDate(2024, 6, 3)).center()), green);

    // domAuto shows them only at the open ends of a chain.
    TzubCalendar next;
    cal.SetNextCalendar(&next);
    next.SetPrevCalendar(&cal);
    cal.SetMonth(5);
    cal.SetDaysOutsideMonth(TDaysOutsideMonth::domAuto);
    // cal is the first of the chain, so only its front end is open: April days appear, June days
    // do not because next shows that month. next is the last and hides the days before its own
    // month.
    QVERIFY(!cal.cellCenter(QDate(2024, 4, 29)).isNull());
    QVERIFY(cal.cellCenter(QDate(2024, 6, 1)).isNull());
    QVERIFY(next.cellCenter(QDate(2024, 5, 31)).isNull());
    // next is a local and ends with this function, while cal lives on in m_cal until cleanup().
    cal.SetNextCalendar(nullptr);
}

void TstZubCalendar::paintsSundayColumnInItsColour()
{
    // Brandenburg: Whit Sunday (19 May 2024) is a holiday there and keeps the red text.
    TzubCalendar& cal = shownCalendar(QDate(2024, 5, 15), false);
    cal.SetBundesland(TBundesland::Brandenburg);
    const QColor red(0xFF, 0, 0);
    auto record = Malprotokoll::von(cal);
    for (const QDate& d : days(QDate(2024, 5, 1), QDate(2024, 5, 31))) {
        const GemalterText day = paintedDay(*record, d);
        QCOMPARE(day.text, QString::number(d.day()));
        // Only the weekday decides the text colour. The holidays on 1, 9 and 20 May stay black,
        // and so does the 15th, the current date.
        QCOMPARE(day.color, d.dayOfWeek() == Qt::Sunday ? red : QColor(Qt::black));
    }
    QCOMPARE(record->fuellungBei(cellOf(QDate(2024, 5, 19)).center()), cal.HolidayColor());
    const int cw = cal.width() / 8;
    const int rh = cal.height() / 9;
    // Row 1 holds the day names, column 7 is Sunday and column 6 Saturday. Only the Sunday name
    // takes the Sunday colour.
    const QList<GemalterText> so = record->texteIn(QRectF(7 * cw, rh, cw, rh));
    QCOMPARE(so.size(), 1);
    QCOMPARE(so.front().text, QStringLiteral("So"));
    QCOMPARE(so.front().color, red);
    QCOMPARE(record->texteIn(QRectF(6 * cw, rh, cw, rh)).front().color, QColor(Qt::black));

    cal.SetSundayFontColor(QColor(0, 0, 0xFF));
    record = Malprotokoll::von(cal);
    // The new colour reaches Sunday the 26th but not Saturday the 25th.
    QCOMPARE(paintedDay(*record, QDate(2024, 5, 26)).color, QColor(0, 0, 0xFF));
    QCOMPARE(paintedDay(*record, QDate(2024, 5, 25)).color, QColor(Qt::black));
}

void TstZubCalendar::textColourFollowsTheFillsLuminance()
{
    // A handler that gives a fill and asks for the text colour (an invalid
    // colour) gets white text below a luminance of 129, black from there on.
    TzubCalendar& cal = shownCalendar(QDate(2024, 5, 15), true);
    // The greys 128 and 129 lie on either side of the limit. 12 May is a Sunday, whose usual red
    // text must give way to the colour chosen by luminance.
    const QMap<QDate, QColor> fills = {{QDate(2024, 5, 6), QColor(0, 0, 0x80)},
                                       {QDate(2024, 5, 7), QColor(128, 128, 128)},
                                       {QDate(2024, 5, 8), QColor(129, 129, 129)},
                                       {QDate(2024, 5, 12), QColor(0x20, 0x20, 0x20)},
                                       {QDate(2024, 5, 13), QColor(0xFF, 0xFF, 0x00)}};
    cal.OnCalcCellColor = [fills](TzubCalendar*, const QDate& d, QBrush& brush, QPen&, QFont&, QColor& fontColor) {
        if (fills.contains(d)) {
            brush = QBrush(fills.value(d));
            fontColor = QColor();
        }
    };
    // Days without an entry in fills, so the handler leaves their brush and text colour alone.
    cal.SelectRange(QDate(2024, 5, 20), QDate(2024, 5, 21));
    const auto record = Malprotokoll::von(cal);
    const QColor white(Qt::white), black(Qt::black);
    for (const auto& [date, text] : {std::pair(QDate(2024, 5, 6), white), std::pair(QDate(2024, 5, 7), white),
                                     std::pair(QDate(2024, 5, 8), black), std::pair(QDate(2024, 5, 12), white),
                                     std::pair(QDate(2024, 5, 13), black)}) {
        QCOMPARE(record->fuellungBei(cellOf(date).center()), fills[date]);
        QCOMPARE(paintedDay(*record, date).color, text);
    }
    // Selected days (more than one) take the highlight colours.
    QCOMPARE(record->fuellungBei(cellOf(QDate(2024, 5, 20)).center()), cal.SelectedColor());
    QCOMPARE(paintedDay(*record, QDate(2024, 5, 21)).color, cal.palette().color(QPalette::HighlightedText));
}

void TstZubCalendar::filterValue()
{
    const QString path = QStringLiteral("/Aufgaben/Filter");
    const QString name = QStringLiteral("kalTermin");
    Handler handler;
    const auto stored = [&] { return ReadValue(handler.tree, path, name); };
    // Goes through m_cal because the calendar does not exist yet at this point. It is looked up at
    // each call, so restore() may run only after shownCalendar().
    const auto restore = [&] { m_cal->RestoreFilter(handler, path, 1, name); };

    TzubCalendar& cal = shownCalendar(QDate(2024, 5, 6), false);
    cal.SaveFilter(handler, path, 1, name);
    // A single date is stored as a text in the form day.month.year, not as a date value or a list.
    QCOMPARE(stored(), QVariant(QStringLiteral("06.05.2024")));
    QCOMPARE(ValueKind(handler.tree, path, name), quint8(jkString));
    QCOMPARE(handler.changes, 1);

    cal.SetMultiSelect(true);
    cal.SelectRange(QDate(2024, 5, 6), QDate(2024, 5, 7));
    QVERIFY(!cal.IsEmpty());
    cal.SaveFilter(handler, path, 2, name);
    // Several selected days are stored as a list of such texts. Flag value 2 works as well as 1.
    QCOMPARE(stored(), QVariant(QVariantList{QStringLiteral("06.05.2024"), QStringLiteral("07.05.2024")}));

    WriteValue(handler.tree, path, name, QStringList{QStringLiteral("03.06.2024"), QStringLiteral("05.06.2024")});
    restore();
    // From a list, the first entry becomes the date and the entries together become the selection;
    // 4 June between them is not filled in.
    QCOMPARE(cal.Date(), QDate(2024, 6, 3));
    QCOMPARE(cal.Selected(), (QList<QDate>{QDate(2024, 6, 3), QDate(2024, 6, 5)}));
    WriteValue(handler.tree, path, name, QStringLiteral("09.06.2024"));
    restore();
    QCOMPARE(cal.Selected(), QList<QDate>{QDate(2024, 6, 9)});
    cal.SaveFilter(handler, path, 1, name);
    QCOMPARE(stored(), QVariant(QStringLiteral("09.06.2024"))); // one day: a text, no list

    // A missing key, an empty text and an impossible date all leave no date.
    for (const QVariant& value : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("31.02.2024"))}) {
        // Each round starts with a date and a selected day, so an empty calendar afterwards is the
        // work of restore() and not left over from the round before.
        cal.SetDate(QDate(2024, 6, 9));
        cal.AddSelected(QDate(2024, 6, 9));
        if (value.isValid())
            WriteValue(handler.tree, path, name, value);
        else
            DeleteValue(handler.tree, path, name);
        restore();
        QVERIFY2(!cal.Date().isValid(), qPrintable(value.toString()));
        QVERIFY(cal.IsEmpty());
    }

    // Without IsFilter, or without bit 0 or 1 of the flags, nothing happens.
    handler.changes = 0;
    // The tree still holds the impossible date from the last round. A restore that did run would
    // clear this date, so its survival proves that IsFilter was respected.
    cal.SetDate(QDate(2024, 6, 9));
    cal.SaveFilter(handler, path, 4, name);
    cal.SetIsFilter(false);
    cal.SaveFilter(handler, path, 1, name);
    restore();
    QCOMPARE(handler.changes, 0);
    QCOMPARE(cal.Date(), QDate(2024, 6, 9));
}

void TstZubCalendar::onlyTheFirstOfAChainKeepsTheFilter()
{
    const QString path = QStringLiteral("Filter");
    Handler handler;
    TzubCalendar a, b;
    a.SetNextCalendar(&b);
    b.SetPrevCalendar(&a);
    a.SetDate(QDate(2024, 3, 4));
    b.SaveFilter(handler, path, 1, QStringLiteral("b"));
    // b has a predecessor and therefore writes no entry at all, not even an empty one.
    QCOMPARE(EntryCount(handler.tree), 0);
    b.RestoreFilter(handler, path, 1, QStringLiteral("b")); // missing key, but not the first: kept
    QCOMPARE(a.Date(), QDate(2024, 3, 4));

    a.SaveFilter(handler, path, 1, QStringLiteral("a"));
    a.SetDate(QDate(2024, 9, 1));
    a.RestoreFilter(handler, path, 1, QStringLiteral("a"));
    // Restored through a and read through b: the date comes back for the whole chain.
    QCOMPARE(b.Date(), QDate(2024, 3, 4));
}

void TstZubCalendar::panelShowsWhileADayIsSelected()
{
    QWidget panel;
    // Owned by the panel as its child and deleted with it, so there is no delete here.
    auto* cal = new TzubCalendar(&panel);
    cal->SetPanel(&panel);
    panel.show();
    cal->SetDate(QDate(2024, 5, 6));
    cal->UpdatePanel(false); // a date without MultiSelect does not count
    QVERIFY(!panel.isVisible());
    cal->SetMultiSelect(true);
    cal->AddSelected(QDate(2024, 5, 6));
    cal->UpdatePanel(false);
    QVERIFY(panel.isVisible());
    // Clear() removes the date along with the selection.
    cal->Clear();
    QVERIFY(!cal->Date().isValid());
    cal->UpdatePanel(false);
    QVERIFY(!panel.isVisible());
    // With true the panel is shown even though nothing is selected.
    cal->UpdatePanel(true);
    QVERIFY(panel.isVisible());
}

void TstZubCalendar::copyPropertiesFromPrevCalendar()
{
    TzubCalendar a, b;
    b.SetPrevCalendar(&a);
    a.SetHolidayColor(QColor(1, 2, 3));
    a.SetBundesland(TBundesland::Hessen);
    a.SetMultiSelect(true);
    int clicks = 0;
    a.OnClick = [&clicks](QObject*) { ++clicks; };
    // Set differently from a, which keeps its default, to show below that copying leaves this
    // property alone.
    b.SetDaysOutsideMonth(TDaysOutsideMonth::domYes);
    b.CopyPropertiesFromPrevCalendar();
    QCOMPARE(b.HolidayColor(), QColor(1, 2, 3));
    QCOMPARE(b.Bundesland(), TBundesland::Hessen);
    QVERIFY(b.MultiSelect());
    QCOMPARE(b.DaysOutsideMonth(), TDaysOutsideMonth::domYes);
    QVERIFY(b.OnClick);
    // Called through b, yet it raises the counter of a's handler: event handlers are copied too.
    b.OnClick(&b);
    QCOMPARE(clicks, 1);
}

// Provides main() with a QApplication, which widgets need. The moc output is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstZubCalendar)
#include "tst_zubcalendar.moc"

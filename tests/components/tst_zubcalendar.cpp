#include "components/Uhr.h"
#include "tests/components/MenuSuche.h"
#include "components/zubCalendar.h"
#include "tests/components/FilterHandler.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QTest>

#include <memory>

using namespace zv;

using Links = QList<std::pair<int, int>>;

namespace {

const QString zirkular = QStringLiteral("Zirkulare Verkettung von zubCalender-Komponenten");

QList<QDate> days(const QDate& from, const QDate& to)
{
    QList<QDate> result;
    for (QDate d = from; d <= to; d = d.addDays(1))
        result.append(d);
    return result;
}

} // namespace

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
    void filterValue();
    void onlyTheFirstOfAChainKeepsTheFilter();
    void panelShowsWhileADayIsSelected();
    void copyPropertiesFromPrevCalendar();

private:
    std::unique_ptr<FesteUhr> m_uhr;
    std::unique_ptr<TzubCalendar> m_cal;
    int m_changes = 0;

    TzubCalendar& shownCalendar(const QDate& date, bool multiSelect = true);
    void click(const QDate& date, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
};

void TstZubCalendar::init()
{
    m_uhr = std::make_unique<FesteUhr>(QDateTime(QDate(2024, 6, 15), QTime(10, 30)));
    m_changes = 0;
}

void TstZubCalendar::cleanup()
{
    m_cal.reset();
    m_uhr.reset();
}

TzubCalendar& TstZubCalendar::shownCalendar(const QDate& date, bool multiSelect)
{
    m_cal = std::make_unique<TzubCalendar>();
    m_cal->resize(195, 160);
    m_cal->SetMultiSelect(multiSelect);
    m_cal->SetYear(date.year());
    m_cal->SetMonth(date.month());
    m_cal->SetDate(date);
    m_cal->OnChange = [this](QObject*) { ++m_changes; };
    m_cal->show();
    if (!QTest::qWaitForWindowExposed(m_cal.get()))
        qWarning("calendar not exposed");
    return *m_cal;
}

void TstZubCalendar::click(const QDate& date, Qt::KeyboardModifiers modifiers)
{
    const QPoint pos = m_cal->cellCenter(date);
    QVERIFY2(!pos.isNull(), qPrintable(date.toString()));
    QCOMPARE(m_cal->dateAt(pos), date);
    QTest::mouseClick(m_cal.get(), Qt::LeftButton, modifiers, pos);
}

void TstZubCalendar::cellGridAndFont()
{
    TzubCalendar& cal = shownCalendar(QDate(2024, 3, 10));
    // 195 x 160: cells of 24 x 17; March 2024 starts on a Friday (column 5).
    const QPoint first = cal.cellCenter(QDate(2024, 3, 1));
    QCOMPARE(first.x() / 24, 5);
    QCOMPARE(first.y() / 17, 2);
    QCOMPARE(cal.cellCenter(QDate(2024, 3, 31)).y() / 17, 6);
    QVERIFY(cal.cellCenter(QDate(2024, 2, 29)).isNull()); // neighbours hidden by default
    QVERIFY(!cal.weekCellCenter(QDate(2024, 2, 26)).isNull());

    const QFont font = cal.dayFont();
    const QFontMetrics fm(font);
    QVERIFY(fm.horizontalAdvance(QStringLiteral("XX")) < 22 && fm.height() < 15);
    QFont larger = font;
    larger.setPointSize(font.pointSize() + 1);
    const QFontMetrics lm(larger);
    QVERIFY(lm.horizontalAdvance(QStringLiteral("XX")) >= 22 || lm.height() >= 15);

    cal.SetDaysOutsideMonth(TDaysOutsideMonth::domYes);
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
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    const auto may = [](int day) { return QDate(2024, 5, day); };
    QTest::newRow("plain click") << false << Links{{14, none}}
                                 << QList<QDate>{may(14)} << may(14);
    QTest::newRow("shift forward") << false << Links{{10, none}, {14, shift}}
                                   << days(may(10), may(14)) << may(14);
    QTest::newRow("shift backward") << false << Links{{14, none}, {10, shift}}
                                    << QList<QDate>{may(14), may(10), may(11), may(12), may(13)}
                                    << may(10);
    QTest::newRow("ctrl toggles") << false
                                  << Links{{10, none}, {12, ctrl}, {20, ctrl}, {10, ctrl}}
                                  << QList<QDate>{may(12), may(20)} << may(10);
    QTest::newRow("range shrinks") << true
                                   << Links{{10, none}, {14, shift}, {12, shift}}
                                   << days(may(10), may(12)) << may(12);
    QTest::newRow("range backwards") << true
                                     << Links{{10, none}, {6, shift}}
                                     << days(may(6), may(10)) << may(6);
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
    QCOMPARE(cal.Selected(), selected);
    QCOMPARE(cal.Date(), date);
    QVERIFY(m_changes > 0);
}

void TstZubCalendar::weekCellSelectsItsWorkingDays()
{
    TzubCalendar& cal = shownCalendar(QDate(2024, 12, 10));
    cal.SetSelectedWeekdays(TWeekDays(TWeekDay::Monday) | TWeekDay::Tuesday | TWeekDay::Wednesday
                            | TWeekDay::Thursday | TWeekDay::Friday);
    int clicks = 0;
    cal.OnClick = [&clicks](QObject*) { ++clicks; };
    // The row of 30 December 2024 is ISO week 1 of 2025 and reaches into January.
    QTest::mouseClick(&cal, Qt::LeftButton, {}, cal.weekCellCenter(QDate(2024, 12, 30)));
    QCOMPARE(cal.Selected(), days(QDate(2024, 12, 30), QDate(2025, 1, 3)));
    QCOMPARE(cal.Date(), QDate(2024, 12, 30));
    QCOMPARE(clicks, 1);
    QCOMPARE(QDate(2024, 12, 31).weekNumber(), 1);
}

void TstZubCalendar::holidaysAndOwnEnabledFlag()
{
    TzubCalendar& cal = shownCalendar(QDate(2024, 5, 6));
    cal.SetSelectHoliday(false);
    QTest::mouseClick(&cal, Qt::LeftButton, {}, cal.weekCellCenter(QDate(2024, 4, 29)));
    QCOMPARE(cal.Selected(), (QList<QDate>{QDate(2024, 4, 29), QDate(2024, 4, 30), QDate(2024, 5, 2),
                                           QDate(2024, 5, 3), QDate(2024, 5, 4), QDate(2024, 5, 5)}));
    // With a range the holiday belongs to it.
    cal.SetRangeSelect(true);
    cal.SelectRange(QDate(2024, 4, 30), QDate(2024, 5, 2));
    QCOMPARE(cal.Selected(), days(QDate(2024, 4, 30), QDate(2024, 5, 2)));
    cal.SelectRange(QDate(2024, 5, 2), QDate(2024, 4, 30));
    QCOMPARE(cal.SelectedCount(), 0);

    cal.SetEnabled(false);
    click(QDate(2024, 5, 20));
    QCOMPARE(cal.Date(), QDate(2024, 4, 29));
    // The month arrows still work.
    QTest::mouseClick(&cal, Qt::LeftButton, {}, QPoint(180, 5));
    QCOMPARE(cal.Month(), 6);
}

void TstZubCalendar::todayLineAndMonthArrows()
{
    TzubCalendar& cal = shownCalendar(QDate(2023, 2, 3));
    QTest::mouseClick(&cal, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2023, 1));
    QTest::mouseClick(&cal, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2022, 12));
    m_changes = 0;
    QTest::mouseClick(&cal, Qt::LeftButton, {}, cal.todayLineCenter());
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2024, 6));
    QCOMPARE(cal.Date(), QDate(2024, 6, 15));
    QVERIFY(m_changes > 0);
}

void TstZubCalendar::monthAndYearFolding()
{
    TzubCalendar& cal = shownCalendar(QDate(2024, 5, 1), false);
    cal.SetMonth(14);
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2025, 2));
    cal.SetMonth(0);
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2024, 12));
    cal.SetMonth(-13);
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2022, 11));
    cal.SetYear(1899);
    QCOMPARE(cal.Year(), 2022);
    cal.SetYear(1900);
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(1900, 11));
}

void TstZubCalendar::chainSharesDateAndShowsConsecutiveMonths()
{
    TzubCalendar a, b, c;
    a.SetNextCalendar(&b);
    b.SetPrevCalendar(&a);
    b.SetNextCalendar(&c);
    c.SetPrevCalendar(&b);
    a.SetYear(2024);
    a.SetMonth(11);
    a.Loaded();
    QCOMPARE(std::pair(b.Year(), b.Month()), std::pair(2024, 12));
    QCOMPARE(std::pair(c.Year(), c.Month()), std::pair(2025, 1));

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
    c.AddSelected(QDate(2030, 5, 6));
    QCOMPARE(a.Selected(), QList<QDate>{QDate(2030, 5, 6)});
    QCOMPARE(b.IndexOfSelected(QDate(2030, 5, 6)), 0);

    // A destroyed neighbour leaves no dangling link.
    {
        auto d = std::make_unique<TzubCalendar>();
        c.SetNextCalendar(d.get());
        d->SetPrevCalendar(&c);
    }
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
    QTest::newRow("self link") << Links{{0, 0}}
                               << Links{} << true;
    QTest::newRow("loop behind it") << Links{{0, 1}, {1, 2}, {2, 1}}
                                    << Links{} << true;
    QTest::newRow("loop ahead of it") << Links{}
                                      << Links{{0, 1}, {1, 2}, {2, 3}, {3, 1}}
                                      << true;
}

void TstZubCalendar::cycleCheckFindsEveryLoop()
{
    QFETCH(Links, prevLinks);
    QFETCH(Links, nextLinks);
    QFETCH(bool, cycle);
    TzubCalendar k[4];
    for (const auto& [from, to] : prevLinks)
        k[from].SetPrevCalendar(&k[to]);
    for (const auto& [from, to] : nextLinks)
        k[from].SetNextCalendar(&k[to]);
    const QDate before = k[0].Date();

    ScriptedPrompts prompts;
    k[0].SetDate(QDate(2024, 2, 2));
    QCOMPARE(prompts.texts(), cycle ? QStringList{zirkular} : QStringList{});
    QCOMPARE(k[0].Date(), cycle ? before : QDate(2024, 2, 2));
    // Every other walk of the chain ends as well.
    k[0].SetMonth(k[0].Month() + 1);
    k[0].Loaded();
    k[0].RepaintChain();
    QVERIFY(k[0].Date().isValid());
}

void TstZubCalendar::monthMenu()
{
    TzubCalendar& cal = shownCalendar(QDate(2024, 5, 1), false);
    QObject* clickSender = nullptr;
    cal.OnClick = [&clickSender](QObject* sender) { clickSender = sender; };
    QTest::mouseClick(&cal, Qt::RightButton, {}, QPoint(97, 5));
    QMenu* menu = cal.MonthMenu();
    QVERIFY(findAction(menu, QStringLiteral("Mai"))->isChecked());
    QVERIFY(findAction(menu, QStringLiteral("2014")));
    QVERIFY(findAction(menu, QStringLiteral("2034")));
    findAction(menu, QStringLiteral("März"))->trigger();
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2024, 3));
    menu = cal.MonthMenu();
    findAction(menu, QStringLiteral("2019"))->trigger();
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2019, 3));
    QCOMPARE(m_changes, 2);
    menu = cal.MonthMenu();
    QAction* heute = findAction(menu, QStringLiteral("Heute"));
    heute->trigger();
    QCOMPARE(std::pair(cal.Year(), cal.Month()), std::pair(2024, 6));
    QCOMPARE(cal.Date(), QDate(2024, 6, 15));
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
    QCOMPARE(cal.toolTip(), QString());
    // A holiday of the owner's own making.
    cal.OnGetHoliday = [](TzubCalendar*, const QDate& d, bool& holiday, QString& name) {
        if (d == QDate(2024, 5, 2)) {
            holiday = true;
            name = QStringLiteral("Betriebsausflug");
        }
    };
    QTest::mouseMove(&cal, cal.cellCenter(QDate(2024, 5, 2)) + QPoint(1, 0));
    QCOMPARE(cal.toolTip(), QStringLiteral("02.05.2024\nBetriebsausflug"));
}

void TstZubCalendar::paintsCellColours()
{
    TzubCalendar& cal = shownCalendar(QDate(2024, 5, 20), true);
    cal.SetBundesland(TBundesland::Bayern);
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
        return image.pixelColor(c.x() - 9, c.y() - 6); // the cell's upper left, away from text
    };
    QCOMPARE(pixel(QDate(2024, 5, 7)), QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(pixel(QDate(2024, 5, 9)), QColor(0xFF, 0xB3, 0xB3));  // Christi Himmelfahrt
    QCOMPARE(pixel(QDate(2024, 5, 11)), QColor(0xF0, 0xF0, 0xF0)); // Saturday
    QCOMPARE(pixel(QDate(2024, 5, 14)), cal.SelectedColor());
    QCOMPARE(pixel(QDate(2024, 5, 22)), QColor(0, 0, 0x80));
    QCOMPARE(pixel(QDate(2024, 5, 30)), QColor(0xFF, 0xB3, 0xB3)); // Fronleichnam in Bavaria
    cal.SetBundesland(TBundesland::Sachsen);
    QCOMPARE(cal.grab().toImage().pixelColor(cal.cellCenter(QDate(2024, 5, 30)) - QPoint(9, 6)),
             QColor(0xFF, 0xFF, 0xFF));
}

void TstZubCalendar::filterValue()
{
    const QString path = QStringLiteral("/Aufgaben/Filter");
    const QString name = QStringLiteral("kalTermin");
    Handler handler;
    const auto stored = [&] { return ReadValue(handler.tree, path, name); };
    const auto restore = [&] { m_cal->RestoreFilter(handler, path, 1, name); };

    TzubCalendar& cal = shownCalendar(QDate(2024, 5, 6), false);
    cal.SaveFilter(handler, path, 1, name);
    QCOMPARE(stored(), QVariant(QStringLiteral("06.05.2024")));
    QCOMPARE(ValueKind(handler.tree, path, name), quint8(jkString));
    QCOMPARE(handler.changes, 1);

    cal.SetMultiSelect(true);
    cal.SelectRange(QDate(2024, 5, 6), QDate(2024, 5, 7));
    QVERIFY(!cal.IsEmpty());
    cal.SaveFilter(handler, path, 2, name);
    QCOMPARE(stored(), QVariant(QVariantList{QStringLiteral("06.05.2024"), QStringLiteral("07.05.2024")}));

    WriteValue(handler.tree, path, name, QStringList{QStringLiteral("03.06.2024"), QStringLiteral("05.06.2024")});
    restore();
    QCOMPARE(cal.Date(), QDate(2024, 6, 3));
    QCOMPARE(cal.Selected(), (QList<QDate>{QDate(2024, 6, 3), QDate(2024, 6, 5)}));
    WriteValue(handler.tree, path, name, QStringLiteral("09.06.2024"));
    restore();
    QCOMPARE(cal.Selected(), QList<QDate>{QDate(2024, 6, 9)});
    cal.SaveFilter(handler, path, 1, name);
    QCOMPARE(stored(), QVariant(QStringLiteral("09.06.2024"))); // one day: a text, no list

    // A missing key, an empty text and an impossible date all leave no date.
    for (const QVariant& value : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("31.02.2024"))}) {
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
    QCOMPARE(EntryCount(handler.tree), 0);
    b.RestoreFilter(handler, path, 1, QStringLiteral("b")); // missing key, but not the first: kept
    QCOMPARE(a.Date(), QDate(2024, 3, 4));

    a.SaveFilter(handler, path, 1, QStringLiteral("a"));
    a.SetDate(QDate(2024, 9, 1));
    a.RestoreFilter(handler, path, 1, QStringLiteral("a"));
    QCOMPARE(b.Date(), QDate(2024, 3, 4));
}

void TstZubCalendar::panelShowsWhileADayIsSelected()
{
    QWidget panel;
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
    cal->Clear();
    QVERIFY(!cal->Date().isValid());
    cal->UpdatePanel(false);
    QVERIFY(!panel.isVisible());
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
    b.SetDaysOutsideMonth(TDaysOutsideMonth::domYes);
    b.CopyPropertiesFromPrevCalendar();
    QCOMPARE(b.HolidayColor(), QColor(1, 2, 3));
    QCOMPARE(b.Bundesland(), TBundesland::Hessen);
    QVERIFY(b.MultiSelect());
    QCOMPARE(b.DaysOutsideMonth(), TDaysOutsideMonth::domYes);
    QVERIFY(b.OnClick);
    b.OnClick(&b);
    QCOMPARE(clicks, 1);
}

QTEST_MAIN(TstZubCalendar)
#include "tst_zubcalendar.moc"

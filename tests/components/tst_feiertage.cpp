/*
 * Checks the Easter calculation, the public holidays of the German states, the reading of date
 * texts and two colour functions against known results. Slots ending in _data fill a table, and Qt
 * Test runs the slot of the same name once for each row, where QFETCH reads the columns by name
 * and type. The holiday functions are also checked against each other: name, yes-or-no answer and
 * yearly list have to agree. The functions get all they need as arguments and the tests share no
 * state, so their order does not matter.
 */
#include "components/Feiertage.h"

#include <QTest>

using namespace zv;
using B = TBundesland;

// Test columns are kept as variants, which need the enumeration registered as a type. The macro
// has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(zv::TBundesland)

class TstFeiertage : public QObject
{
    Q_OBJECT

private slots:
    void easterSunday_data();
    void easterSunday();
    void easterIsASundayInItsWindow();
    void holidays_data();
    void holidays();
    void holidayCountPerState_data();
    void holidayCountPerState();
    void getHolidayLeavesNameAlone();
    void dateText_data();
    void dateText();
    void colours();
};

void TstFeiertage::easterSunday_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("easter");
    // 1583 is the first full year of the Gregorian calendar, and the loop in
    // easterIsASundayInItsWindow() starts there too.
    QTest::newRow("1583") << 1583 << QDate(1583, 4, 10);
    QTest::newRow("1900") << 1900 << QDate(1900, 4, 15);
    // The plain Gauss formula gives 25 April for this year; its exception moves the feast a week
    // earlier.
    QTest::newRow("1954 25-April rule") << 1954 << QDate(1954, 4, 18);
    // Here the plain formula gives 26 April, one day beyond the latest date possible, and the
    // second exception moves it back to 19 April.
    QTest::newRow("1981 26-April rule") << 1981 << QDate(1981, 4, 19);
    QTest::newRow("2000") << 2000 << QDate(2000, 4, 23);
    QTest::newRow("2008") << 2008 << QDate(2008, 3, 23);
    QTest::newRow("2019") << 2019 << QDate(2019, 4, 21);
    QTest::newRow("2024") << 2024 << QDate(2024, 3, 31);
    // The century terms of the formula are constant from 1900 to 2099, so this year and 2200 fail
    // if they are fixed instead of calculated.
    QTest::newRow("2100") << 2100 << QDate(2100, 3, 28);
    QTest::newRow("2200") << 2200 << QDate(2200, 4, 6);
    // QDate knows no year 0, and the expected answer is an invalid date.
    QTest::newRow("year 0") << 0 << QDate();
}

void TstFeiertage::easterSunday()
{
    QFETCH(int, year);
    QFETCH(QDate, easter);
    QCOMPARE(EasterSunday(year), easter);
}

void TstFeiertage::easterIsASundayInItsWindow()
{
    // Both ends of the window count: 22 March is the earliest and 25 April the latest Easter. The
    // first year that fails ends the test, so its number is passed along as the message.
    for (int year = 1583; year <= 10000; ++year) {
        const QDate easter = EasterSunday(year);
        QVERIFY2(easter.dayOfWeek() == Qt::Sunday, qPrintable(QString::number(year)));
        QVERIFY2(easter >= QDate(year, 3, 22) && easter <= QDate(year, 4, 25),
                 qPrintable(QString::number(year)));
    }
}

void TstFeiertage::holidays_data()
{
    QTest::addColumn<B>("state");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    // An empty name stands for a day that is no holiday. Names are read as UTF-8 so that umlauts
    // compare correctly.
    const auto row = [](const char* tag, B state, QDate date, const char* name) {
        QTest::newRow(tag) << state << date << QString::fromUtf8(name);
    };
    // Moving feasts.
    row("2016 Karfreitag BY", B::Bayern, QDate(2016, 3, 25), "Karfreitag");
    row("2016 Ostermontag HB", B::Bremen, QDate(2016, 3, 28), "Ostermontag");
    // Easter 2016 was on 27 March: two days earlier is Good Friday on the 25th, one day later
    // Easter Monday, and 60 days later Corpus Christi on 26 May.
    row("2016 Fronleichnam HE", B::Hessen, QDate(2016, 5, 26), "Fronleichnam");
    // Saxony and Thuringia keep this day only in some municipalities, which does not make it a
    // holiday of the whole state.
    row("2016 Fronleichnam SN none", B::Sachsen, QDate(2016, 5, 26), "");
    row("2016 Fronleichnam TH none", B::Thueringen, QDate(2016, 5, 26), "");
    // This day is the Wednesday before 23 November, so it falls on the 16th in 2016 and on the
    // 20th in 2024.
    row("2016 Bettag SN", B::Sachsen, QDate(2016, 11, 16), "Buß- und Bettag");
    row("2016 Bettag BY none", B::Bayern, QDate(2016, 11, 16), "");
    row("2016 Reformation NI none", B::Niedersachsen, QDate(2016, 10, 31), "");
    // Easter on 23 March plus 39 days is 1 May, so two holidays meet on one day. The name expected
    // is that of the moving feast.
    row("2008 Himmelfahrt on 1 May", B::Bayern, QDate(2008, 5, 1), "Christi Himmelfahrt");
    row("2019 Pfingstmontag HH", B::Hamburg, QDate(2019, 6, 10), "Pfingstmontag");
    row("2024 Himmelfahrt SH", B::SchleswigHolstein, QDate(2024, 5, 9), "Christi Himmelfahrt");
    // The Sundays of Easter and Whitsun are public holidays by law only in Brandenburg.
    row("2024 Ostersonntag BB", B::Brandenburg, QDate(2024, 3, 31), "Ostersonntag");
    row("2024 Pfingstsonntag BB", B::Brandenburg, QDate(2024, 5, 19), "Pfingstsonntag");
    row("2024 Ostersonntag BY none", B::Bayern, QDate(2024, 3, 31), "");
    row("2024 Ostersonntag BE none", B::Berlin, QDate(2024, 3, 31), "");
    row("2024 Pfingstsonntag HE none", B::Hessen, QDate(2024, 5, 19), "");
    row("2024 Pfingstsonntag NW none", B::NordrheinWestfalen, QDate(2024, 5, 19), "");
    row("2024 Fronleichnam RP", B::RheinlandPfalz, QDate(2024, 5, 30), "Fronleichnam");
    row("2024 Bettag SN", B::Sachsen, QDate(2024, 11, 20), "Buß- und Bettag");
    // 1994 was the last year in which the day was free beyond Saxony.
    row("1994 Bettag everywhere", B::Hessen, QDate(1994, 11, 16), "Buß- und Bettag");
    // Reformation day: once everywhere in 2017, in the north from 2018.
    row("2017 Reformation BY", B::Bayern, QDate(2017, 10, 31), "Reformationstag (einmalig)");
    row("2017 Reformation NI", B::Niedersachsen, QDate(2017, 10, 31), "Reformationstag (einmalig)");
    // Brandenburg has this holiday every year, so it keeps the ordinary name even in 2017, while
    // Lower Saxony gets the one-time name.
    row("2017 Reformation BB", B::Brandenburg, QDate(2017, 10, 31), "Reformationstag");
    // Without a state there are no holidays at all, not even those that apply nationwide.
    row("2017 Reformation none", B::KeinBundesland, QDate(2017, 10, 31), "");
    row("2018 Reformation HB", B::Bremen, QDate(2018, 10, 31), "Reformationstag");
    row("2018 Reformation HH", B::Hamburg, QDate(2018, 10, 31), "Reformationstag");
    row("2018 Reformation NI", B::Niedersachsen, QDate(2018, 10, 31), "Reformationstag");
    row("2018 Reformation SH", B::SchleswigHolstein, QDate(2018, 10, 31), "Reformationstag");
    row("2018 Reformation ST", B::SachsenAnhalt, QDate(2018, 10, 31), "Reformationstag");
    row("2018 Reformation BY none", B::Bayern, QDate(2018, 10, 31), "");
    row("2018 Reformation NW none", B::NordrheinWestfalen, QDate(2018, 10, 31), "");
    // Fixed days of single states and their changes of law.
    row("2018 Frauentag BE none", B::Berlin, QDate(2018, 3, 8), "");
    // The rows come in pairs around the first year of a law: 2018 is still an ordinary day, 2019
    // is free. A limit that is off by one year fails on one side.
    row("2019 Frauentag BE", B::Berlin, QDate(2019, 3, 8), "Internationaler Frauentag");
    row("2022 Frauentag MV none", B::MecklenburgVorpommern, QDate(2022, 3, 8), "");
    row("2023 Frauentag MV", B::MecklenburgVorpommern, QDate(2023, 3, 8),
        "Internationaler Frauentag");
    row("2023 Frauentag BB none", B::Brandenburg, QDate(2023, 3, 8), "");
    row("2018 Weltkindertag TH none", B::Thueringen, QDate(2018, 9, 20), "");
    row("2019 Weltkindertag TH", B::Thueringen, QDate(2019, 9, 20), "Weltkindertag");
    row("2019 Weltkindertag SN none", B::Sachsen, QDate(2019, 9, 20), "");
    // This is no yearly holiday: the count of 10 for Berlin in 2024 below is used up by the nine
    // common days and 8 March.
    row("2020 Befreiung BE", B::Berlin, QDate(2020, 5, 8), "Tag der Befreiung");
    row("2023 Allerheiligen BW", B::BadenWuerttemberg, QDate(2023, 11, 1), "Allerheiligen");
    row("2023 Allerheiligen SL", B::Saarland, QDate(2023, 11, 1), "Allerheiligen");
    row("2023 Allerheiligen HE none", B::Hessen, QDate(2023, 11, 1), "");
    row("2023 Allerheiligen SN none", B::Sachsen, QDate(2023, 11, 1), "");
    row("2024 Drei Koenige ST", B::SachsenAnhalt, QDate(2024, 1, 6), "Heilige Drei Könige");
    row("2024 Drei Koenige BW", B::BadenWuerttemberg, QDate(2024, 1, 6), "Heilige Drei Könige");
    row("2024 Drei Koenige HE none", B::Hessen, QDate(2024, 1, 6), "");
    row("2024 Mariae Himmelfahrt SL", B::Saarland, QDate(2024, 8, 15), "Mariä Himmelfahrt");
    // In Bavaria the day depends on the municipality, so it does not count for the state.
    row("2024 Mariae Himmelfahrt BY none", B::Bayern, QDate(2024, 8, 15), "");
    row("2024 Einheit RP", B::RheinlandPfalz, QDate(2024, 10, 3), "Tag der Deutschen Einheit");
    row("2024 Weihnachten none", B::KeinBundesland, QDate(2024, 12, 25), "");
    row("2024 ordinary day", B::Bayern, QDate(2024, 7, 10), "");
}

void TstFeiertage::holidays()
{
    QFETCH(B, state);
    QFETCH(QDate, date);
    QFETCH(QString, name);
    QString found;
    // found starts empty and has to stay so on an ordinary day, which is why the same empty name
    // serves all three comparisons.
    QCOMPARE(GetHoliday(state, found, date), !name.isEmpty());
    QCOMPARE(found, name);
    QCOMPARE(IsHoliday(state, date), !name.isEmpty());
}

void TstFeiertage::holidayCountPerState_data()
{
    QTest::addColumn<B>("state");
    // Bavaria reaches 12 with Epiphany, Corpus Christi and All Saints. Brandenburg also reaches
    // 12, with its two Sundays and Reformation Day.
    QTest::addColumn<int>("count");
    // Nine in every state; Brandenburg adds the Sundays of Easter and Whitsun.
    const QList<std::pair<B, int>> counts = {
        {B::BadenWuerttemberg, 12}, {B::Bayern, 12}, {B::Berlin, 10}, {B::Brandenburg, 12},
        {B::Bremen, 10}, {B::Hamburg, 10}, {B::Hessen, 10}, {B::MecklenburgVorpommern, 11},
        {B::Niedersachsen, 10}, {B::NordrheinWestfalen, 11}, {B::RheinlandPfalz, 11},
        {B::Saarland, 12}, {B::Sachsen, 11}, {B::SachsenAnhalt, 11}, {B::SchleswigHolstein, 10},
        {B::Thueringen, 11}, {B::KeinBundesland, 0}};
    for (const auto& [state, count] : counts)
        QTest::newRow(qPrintable(QString::number(int(state)))) << state << count;
}

void TstFeiertage::holidayCountPerState()
{
    QFETCH(B, state);
    QFETCH(int, count);
    int days = 0;
    // Steps through all 366 days and ends when addDays() reaches 2025. Days are counted here, so
    // two feasts on one date would count once.
    for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1))
        days += IsHoliday(state, d) ? 1 : 0;
    QCOMPARE(days, count);
    // The yearly list has to be as long as the number of free days, without a missing or doubled
    // entry.
    QCOMPARE(Holidays(state, 2024).size(), count);
}

void TstFeiertage::getHolidayLeavesNameAlone()
{
    // The three refusals below are an ordinary day, no state and an invalid date. None of them may
    // write to the name, so a caller's text survives.
    QString name = QStringLiteral("vorher");
    QVERIFY(!GetHoliday(B::Bayern, name, QDate(2024, 7, 10)));
    QVERIFY(!GetHoliday(B::KeinBundesland, name, QDate(2024, 1, 1)));
    QVERIFY(!GetHoliday(B::Bayern, name, QDate()));
    QCOMPARE(name, QStringLiteral("vorher"));
}

void TstFeiertage::dateText_data()
{
    QTest::addColumn<QString>("text");
    // format says only whether the text is laid out like a date; value says whether that date
    // exists. 31.02.2024 has the layout but is no date.
    QTest::addColumn<bool>("format");
    QTest::addColumn<QDateTime>("value"); // invalid: not a valid date text
    QTest::newRow("29.02.2023") << "29.02.2023" << true << QDateTime();
    // 1900 is divisible by 100 but not by 400 and so has no 29 February, unlike 2000 below.
    QTest::newRow("29.02.1900") << "29.02.1900" << true << QDateTime();
    QTest::newRow("29.02.2024") << "29.02.2024" << true << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
    QTest::newRow("29.02.2000") << "29.02.2000" << true << QDateTime(QDate(2000, 2, 29), QTime(0, 0));
    QTest::newRow("31.02.2024") << "31.02.2024" << true << QDateTime();
    QTest::newRow("31.04.2024") << "31.04.2024" << true << QDateTime();
    QTest::newRow("00.05.2024") << "00.05.2024" << true << QDateTime();
    QTest::newRow("12.00.2024") << "12.00.2024" << true << QDateTime();
    QTest::newRow("12.13.2024") << "12.13.2024" << true << QDateTime();
    // Letters in the year do not spoil the layout; it is the check of the value that rejects them.
    QTest::newRow("12.05.20ab") << "12.05.20ab" << true << QDateTime();
    QTest::newRow("year 0") << "01.01.0000" << true << QDateTime();
    QTest::newRow("garbage after") << "12.05.2024x" << true << QDateTime();
    QTest::newRow("five-digit year") << "12.05.20245" << true << QDateTime();
    QTest::newRow("two-digit year") << "12.05.24" << true << QDateTime(QDate(2024, 5, 12), QTime(0, 0));
    // 85 becomes 1985 while 24 above becomes 2024, so the change of century for two-digit years
    // lies between them.
    QTest::newRow("two-digit 85") << "12.05.85" << true << QDateTime(QDate(1985, 5, 12), QTime(0, 0));
    QTest::newRow("with time") << "12.05.2024 13:45:07" << true
                               << QDateTime(QDate(2024, 5, 12), QTime(13, 45, 7));
    // Missing seconds count as zero.
    QTest::newRow("hours and minutes") << "12.05.2024 13:45" << true
                                       << QDateTime(QDate(2024, 5, 12), QTime(13, 45));
    // Hour 24 is refused and not read as midnight of the next day.
    QTest::newRow("hour 24") << "12.05.2024 24:00:00" << true << QDateTime();
    QTest::newRow("minute 60") << "12.05.2024 10:60:00" << true << QDateTime();
    QTest::newRow("one-digit day") << "1.05.2024" << false << QDateTime();
    QTest::newRow("empty") << "" << false << QDateTime();
    QTest::newRow("slashes") << "12/05/2024" << false << QDateTime();
}

void TstFeiertage::dateText()
{
    QFETCH(QString, text);
    QFETCH(bool, format);
    QFETCH(QDateTime, value);
    QCOMPARE(HasDateTextFormat(text), format);
    QCOMPARE(IsValidDateText(text), value.isValid());
    // A missing result becomes an invalid date and time, so it can be compared directly with the
    // invalid value in the table.
    QCOMPARE(DateTextToDateTime(text).value_or(QDateTime()), value);
}

void TstFeiertage::colours()
{
    QCOMPARE(ShadeColor(QColor(255, 255, 255), 40), QColor(255, 255, 255));
    // Positive percentages move each channel towards white: 0 + 40 percent of 255 is 102, or 0x66.
    // Negative ones move it towards black, so -50 turns 200 into 100.
    QCOMPARE(ShadeColor(QColor(0, 0, 0), 40), QColor(0x66, 0x66, 0x66));
    QCOMPARE(ShadeColor(QColor(200, 100, 50), -50), QColor(100, 50, 25));
    QCOMPARE(ShadeColor(QColor(200, 100, 50), 0), QColor(200, 100, 50));
    // Beyond 100 percent the channels stay within a byte.
    QCOMPARE(ShadeColor(QColor(0, 0, 0), 300), QColor(255, 255, 255));
    QCOMPARE(ShadeColor(QColor(200, 100, 50), -150), QColor(0, 0, 0));
    QCOMPARE(ColorLuminance(QColor(255, 255, 255)), 255);
    QCOMPARE(ColorLuminance(QColor(0, 0, 0)), 0);
    QCOMPARE(ColorLuminance(QColor(255, 0, 0)), 54);
    // The results fit weights of 0.2126 for red, 0.7152 for green and 0.0722 for blue: 179 x
    // 0.9278 + 255 x 0.0722 is about 184.5, given as 184. Pure red gives 54 in the same way.
    QCOMPARE(ColorLuminance(QColor(0xB3, 0xB3, 0xFF)), 184);
}

// Dates and colour values need no window system, so a plain core application is enough.
QTEST_GUILESS_MAIN(TstFeiertage)
#include "tst_feiertage.moc"

// Draws controls of the component library offscreen and writes each view
// to a PNG file, so that their look can be checked without a display.

#include "components/Uhr.h"
#include "components/zubCalendar.h"
#include "components/zubDatePicker.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <cstdio>
#include <functional>

using namespace zv;

namespace zv {
// These must stay in zv and outside the unnamed namespace below; declared in there, they would
// name different functions and not link to the definitions in the other render sources.
QImage filterControlsBild();
QImage zubButtonBild();
QImage textEditorBild();
QImage keywordsBild();
QImage infoPanelBild();
QImage infoPanelContainerBild();
QImage infoPanelLeistenBild();
QImage taskBarBild();
QImage taskBarVieleBild();
} // namespace zv

namespace {

// One picture to write: a file name relative to the output folder and the function that draws it.
// Holding a function rather than an image delays the drawing until main() has the application and
// the fixed clock ready.
struct Ansicht
{
    QString datei;
    std::function<QImage()> zeichnen;
};

// The calendar is never shown; grab() renders a hidden widget as well. Only the size differs
// between callers, which gives the same month at 195x160 and at twice that.
QImage kalenderMai(QSize groesse)
{
    TzubCalendar k;
    k.resize(groesse);
    k.SetShowCurrentDate(true);
    k.SetDaysOutsideMonth(TDaysOutsideMonth::domYes);
    k.SetYear(2024);
    k.SetMonth(5);
    k.SetDate(QDate(2024, 5, 20));
    return k.grab().toImage();
}

QImage dreiMonateMitZeitraum()
{
    QWidget fenster;
    fenster.resize(3 * 200, 160);
    TzubCalendar* k[3];
    for (int i = 0; i < 3; ++i) {
        k[i] = new TzubCalendar(&fenster);
        // Steps of 200 with a width of 195 leave a gap of 5 pixels; the calendars start at x = 0,
        // 200 and 400 in the 600 pixel wide window.
        k[i]->setGeometry(i * 200, 0, 195, 160);
        k[i]->SetBundesland(TBundesland::Berlin);
        k[i]->SetMultiSelect(true);
        k[i]->SetRangeSelect(true);
        // Neighbours are linked in both directions. The first calendar gets no predecessor and the
        // last no successor, which ends the chain.
        if (i > 0) {
            k[i]->SetPrevCalendar(k[i - 1]);
            k[i - 1]->SetNextCalendar(k[i]);
        }
    }
    // Only the first calendar is given a month, February 2024; the other two are reached through
    // the links, so these must exist by now. The range lies in March, outside the first calendar's
    // own month.
    k[0]->SetYear(2024);
    k[0]->SetMonth(2);
    k[0]->Loaded();
    k[0]->SelectRange(QDate(2024, 3, 4), QDate(2024, 3, 15));
    k[0]->SetDate(QDate(2024, 3, 15));
    return fenster.grab().toImage();
}

// The box and its open drop-down as one picture; the drop-down is a
// window of its own and is drawn below the box.
QImage datumsauswahlOffen()
{
    QWidget fenster;
    fenster.resize(260, 40);
    auto* von = new TzubDatePicker(&fenster);
    auto* bis = new TzubDatePicker(&fenster);
    von->setObjectName(QStringLiteral("edTermin_Von"));
    bis->setObjectName(QStringLiteral("edTermin_Bis"));
    von->setGeometry(8, 8, 120, 24);
    bis->setGeometry(134, 8, 120, 24);
    von->SetMonCount(3);
    // Each picker is told of the other before Loaded() and ChoosePeriod() run, since the period is
    // chosen on the first one alone.
    von->SetDateTo(bis);
    bis->SetDateFrom(von);
    von->Loaded();
    bis->Loaded();
    von->ChoosePeriod(-91100);
    fenster.show();
    von->showPopup();
    const QImage box = fenster.grab().toImage();
    // The drop-down has to be grabbed while it is open, so hidePopup() comes after this.
    const QImage drop = von->DropForm()->grab().toImage();
    von->hidePopup();

    QImage bild(std::max(box.width(), drop.width()), box.height() + drop.height(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels; the fill covers the areas that neither picture reaches.
    bild.fill(Qt::white);
    QPainter p(&bild);
    p.drawImage(0, 0, box);
    // With a box 40 pixels high the drop-down starts at y = 32, just where the pickers end (8 +
    // 24), and x = 8 matches the left edge of the first picker.
    p.drawImage(8, box.height() - 8, drop);
    return bild;
}

// The pictures are written in this order. File names must be unique, or a later view overwrites an
// earlier one.
QList<Ansicht> ansichten()
{
    return {
        {QStringLiteral("kalender-mai-2024-bayern.png"), [] { return kalenderMai({195, 160}); }},
        {QStringLiteral("kalender-mai-2024-gross.png"), [] { return kalenderMai({390, 320}); }},
        {QStringLiteral("kalender-drei-monate-berlin.png"), dreiMonateMitZeitraum},
        {QStringLiteral("datumsauswahl-offen.png"), datumsauswahlOffen},
        {QStringLiteral("controls.png"), filterControlsBild},
        {QStringLiteral("zubButton.png"), zubButtonBild},
        {QStringLiteral("texteditor.png"), textEditorBild},
        {QStringLiteral("schluesselwoerter.png"), keywordsBild},
        {QStringLiteral("infopanel-typen.png"), infoPanelBild},
        {QStringLiteral("infopanel-container.png"), infoPanelContainerBild},
        {QStringLiteral("infopanel-leisten.png"), infoPanelLeistenBild},
        {QStringLiteral("taskbar.png"), taskBarBild},
        {QStringLiteral("taskbar-viele.png"), taskBarVieleBild},
        // Further controls of the library add their views here.
    };
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must come first. It
    // also replaces a value already set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first argument names the output folder; without it the build's ZV_RENDER_DIR is used,
    // which must be a string literal for QStringLiteral.
    const QString ordner = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ZV_RENDER_DIR);
    if (!QDir().mkpath(ordner)) {
        std::fprintf(stderr, "Ordner %s kann nicht angelegt werden\n", qPrintable(ordner));
        return 1;
    }
    // A fixed day, so that the pictures do not change from day to day.
    const FesteUhr uhr(QDateTime(QDate(2024, 5, 15), QTime(9, 0)));
    // Failures are counted instead of ending the loop, so one unwritable picture does not hold
    // back the rest; one or more of them give exit code 1.
    int fehler = 0;
    for (const Ansicht& a : ansichten()) {
        const QString pfad = QDir(ordner).filePath(a.datei);
        // The image format follows from the file suffix. save() also returns false for a null
        // image, so a view that drew nothing counts as a failure.
        if (a.zeichnen().save(pfad)) {
            std::printf("%s\n", qPrintable(pfad));
        } else {
            std::fprintf(stderr, "%s kann nicht geschrieben werden\n", qPrintable(pfad));
            ++fehler;
        }
    }
    return fehler == 0 ? 0 : 1;
}

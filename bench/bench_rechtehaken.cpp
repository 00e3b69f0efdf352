// The rights component's form watching: 100,000 mouse moves over the
// controls of 30 open forms, without the rights component, with it logged in
// (forms hooked, rights applied) and in prepare mode (the hint follows the
// cursor). Median of the rounds; the ratio is against the run without it.

#include "bench/BenchHilfen.h"
#include "core/ApplicationGuard.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <cstdio>

#include <sys/resource.h>
#include <memory>
#include <vector>

using namespace zv;

namespace {

class TFBench : public QDialog
{
    Q_OBJECT

public:
    TFBench()
    {
        resize(420, 320);
        for (int i = 0; i < 4; ++i) {
            auto* knopf = new QPushButton(QStringLiteral("Knopf %1").arg(i), this);
            knopf->setObjectName(QStringLiteral("btn%1").arg(i));
            knopf->setGeometry(10 + i * 100, 10, 90, 25);
            auto* feld = new QLineEdit(this);
            feld->setObjectName(QStringLiteral("ed%1").arg(i));
            feld->setGeometry(10 + i * 100, 45, 90, 25);
        }
        auto* modell = new QStandardItemModel(20, 4, this);
        auto* grid = new QTableView(this);
        grid->setObjectName(QStringLiteral("grdDaten"));
        grid->setModel(modell);
        grid->setGeometry(10, 80, 400, 220);
    }
};

// The controls the moves go over, with the point inside each.
struct Ziel
{
    QWidget* widget;
    QPoint punkt;
};

struct Zeit
{
    double wand = 0;
    double cpu = 0;
};

Zeit runde(const std::vector<Ziel>& ziele, int bewegungen, int verweilen)
{
    const double cpu = bench::cpuSekunden(RUSAGE_SELF);
    QElapsedTimer uhr;
    uhr.start();
    for (int i = 0; i < bewegungen; ++i) {
        const Ziel& z = ziele[std::size_t(i / verweilen) % ziele.size()];
        const QPoint p = z.punkt + QPoint(i % verweilen, 0);
        QMouseEvent move(QEvent::MouseMove, p, z.widget->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(z.widget, &move);
    }
    QApplication::processEvents();
    return {bench::sekunden(uhr), bench::cpuSekunden(RUSAGE_SELF) - cpu};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOptions({{QStringLiteral("fenster"), QStringLiteral("open forms"), QStringLiteral("n"), QStringLiteral("30")},
                  {QStringLiteral("bewegungen"), QStringLiteral("mouse moves per round"), QStringLiteral("n"),
                   QStringLiteral("100000")},
                  {QStringLiteral("runden"), QStringLiteral("rounds"), QStringLiteral("n"), QStringLiteral("5")}});
    p.process(app);
    const int fensterzahl = bench::positiveZahl(p, QStringLiteral("fenster"));
    const int bewegungen = bench::positiveZahl(p, QStringLiteral("bewegungen"));
    const int runden = bench::positiveZahl(p, QStringLiteral("runden"));
    if (fensterzahl < 0 || bewegungen < 0 || runden < 0)
        return 2;

    std::vector<std::unique_ptr<TFBench>> fenster;
    std::vector<Ziel> ziele;
    for (int i = 0; i < fensterzahl; ++i) {
        fenster.push_back(std::make_unique<TFBench>());
        fenster.back()->move(20 * i, 10 * i);
        fenster.back()->show();
        for (QWidget* w : fenster.back()->findChildren<QWidget*>()) {
            if (!w->objectName().isEmpty())
                ziele.push_back({w, {3, 3}});
        }
    }
    QApplication::processEvents();

    // Rights of the logged-in group on every form: a button disabled, a
    // field hidden, a grid column hidden.
    const QString daten = QStringLiteral("F~1~~TFBENCH~\r\nG~1~ Default~1~\r\nG~2~Verkauf~0~\r\n"
                                         "R~1~2~1~BTN1~1~\r\nR~2~2~1~ED2~2~\r\nR~3~2~1~GRDDATEN/S/X~2~\r\n");
    enum class Lauf { Ohne, Angemeldet, Vorbereitung };
    QVector<double> wand[3];
    QVector<double> cpu[3];
    for (int r = 0; r < runden; ++r) {
        // Every other round starts with the guard, so that warming up favours
        // neither run.
        const QList<Lauf> folge = r % 2 ? QList<Lauf>{Lauf::Angemeldet, Lauf::Ohne, Lauf::Vorbereitung}
                                        : QList<Lauf>{Lauf::Ohne, Lauf::Angemeldet, Lauf::Vorbereitung};
        for (const Lauf lauf : folge) {
            std::unique_ptr<TApplicationGuard> guard;
            if (lauf != Lauf::Ohne) {
                guard = std::make_unique<TApplicationGuard>();
                guard->CustomData().LoadFromText(daten);
                TApplicationGuardUser& user = guard->User();
                user.GruppenNr = 2;
                user.Nummer = 1;
                user.ProgrammAendern = true;
                user.LoggedIn = true;
                guard->DoEvent(0);
                if (guard->Factory().Count() != fensterzahl) {
                    std::printf("%d forms hooked, %d expected\n", guard->Factory().Count(), fensterzahl);
                    return 1;
                }
                if (lauf == Lauf::Vorbereitung)
                    guard->StartPrepare();
            }
            // The cursor rests over a control for 20 moves, as a hand does.
            const Zeit z = runde(ziele, bewegungen, 20);
            wand[int(lauf)].append(z.wand);
            cpu[int(lauf)].append(z.cpu);
        }
    }

    std::printf("Form watching, %d forms, %d mouse moves, median of %d rounds (%s build, %s)\n", fensterzahl,
                bewegungen, runden, ZV_BUILD_TYPE, qPrintable(bench::prozessor()));
    std::printf("%-32s %10s %8s %10s %8s\n", "run", "wall s", "ratio", "CPU s", "ratio");
    const char* namen[3] = {"without the rights component", "logged in, forms hooked", "prepare mode, hint shown"};
    for (int i = 0; i < 3; ++i) {
        const double w = bench::median(wand[i]);
        const double c = bench::median(cpu[i]);
        std::printf("%-32s %10.3f %8s %10.3f %8s\n", namen[i], w,
                    qPrintable(bench::verhaeltnis(w, bench::median(wand[0]))), c,
                    qPrintable(bench::verhaeltnis(c, bench::median(cpu[0]))));
    }
    return 0;
}

#include "bench_rechtehaken.moc"

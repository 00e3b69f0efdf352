/*
 * Shows one small progress window during report output and, apart from that, asks the user for
 * file names. A single shared pointer holds the window: _Create_DruckInfo fills it, the text
 * functions write into its labels and _destroy_DruckInfo clears it. Text calls without a window do
 * nothing, so callers need not check for one. The window steps log through the dialog the window
 * was created for.
 */
#include "reports/RaveDruckInfo.h"

#include "platform/Prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>

#include <exception>

namespace zv {

namespace {

// A QPointer, because the window can also delete itself on closing; it then reads null and a new
// window can be created.
QPointer<TfrmDruckinfo>& fenster()
{
    static QPointer<TfrmDruckinfo> f;
    return f;
}

// Runs one routine with its log lines; a failure is logged and never stops
// the output.
template<typename F>
void protokolliert(const char* name, TRavePrintDialog* dialog, F&& arbeit)
{
    const QString kopf = QStringLiteral("RaveDruckInfo.%1(): ").arg(QLatin1String(name));
    if (dialog)
        dialog->_Protokoll(kopf + QStringLiteral("Begin: "));
    try {
        arbeit();
    } catch (const std::exception& e) {
        if (dialog)
            dialog->_Protokoll(kopf + QStringLiteral("\r\n") + QString::fromUtf8(e.what()), true);
        // Leaves before the "Ende" line, so in the log a failed routine ends with its error text.
        return;
    }
    if (dialog)
        dialog->_Protokoll(kopf + QStringLiteral("Ende: "));
}

void textZeigen(const char* name, QLabel* TfrmDruckinfo::*label, const QString& text)
{
    TfrmDruckinfo* f = fenster();
    if (!f)
        return;
    protokolliert(name, f->Dialog, [&] {
        (f->*label)->setText(text);
        (f->*label)->repaint();
        // Lets the window system catch up while the output keeps the event loop busy. Handlers run
        // in here and may close the window, so f is not used after this call.
        QCoreApplication::processEvents();
    });
}

QLabel* infoLabel(QWidget* eltern, const char* name, int oben)
{
    auto* l = new QLabel(eltern);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(25, oben, 418, 18);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

} // namespace

TfrmDruckinfo::TfrmDruckinfo(TRavePrintDialog* Dialog)
    // A tool tip kind of window: on top, and no platform ever activates it,
    // so the focus stays where the user works. It draws its own caption.
    : QFrame(nullptr, Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::FramelessWindowHint)
    , Dialog(Dialog)
{
    setObjectName(QStringLiteral("frmDruckinfo"));
    setWindowTitle(QStringLiteral("Dokumentenausgabe ..."));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(474, 134);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xF5, 0xF9, 0xFA));
    setPalette(p);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* titel = new QLabel(windowTitle(), this);
    titel->setObjectName(QStringLiteral("Lbl_Titel"));
    titel->setGeometry(1, 1, width() - 2, 16);
    titel->setIndent(6);
    titel->setAutoFillBackground(true);
    titel->setBackgroundRole(QPalette::Mid);
    Lbl_InfoText_1 = infoLabel(this, "Lbl_InfoText_1", 21);
    Lbl_InfoText_2 = infoLabel(this, "Lbl_InfoText_2", 43);
    Lbl_AnzahlReporte = infoLabel(this, "Lbl_AnzahlReporte", 71);
}

void TfrmDruckinfo::closeEvent(QCloseEvent* event)
{
    // The deletion waits for the event loop, so fenster() can still return this window for a
    // while. Texts set in that time go unlogged, since protokolliert skips a null dialog.
    Dialog = nullptr;
    event->accept(); // freed on close
}

TfrmDruckinfo* druckInfoFenster()
{
    return fenster();
}

// A second call while a window exists changes nothing: the first window and its dialog stay.
void _Create_DruckInfo(TRavePrintDialog* Dialog)
{
    // Needs a widget application; a run without one (a tool, a test without
    // windows) goes on without progress window.
    if (fenster() || !Dialog || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    protokolliert("_Create_DruckInfo", Dialog, [&] {
        auto* f = new TfrmDruckinfo(Dialog);
        if (const QScreen* bildschirm = QGuiApplication::primaryScreen()) {
            const QRect g = bildschirm->geometry();
            // Centred, 100 pixels above the lower screen edge: on a 1920 x 1080 screen at 0,0 the
            // window lands at 723,846.
            f->move(g.left() + (g.width() - f->width()) / 2, g.top() + g.height() - f->height() - 100);
        }
        fenster() = f;
        f->show();
    });
}

void _destroy_DruckInfo()
{
    TfrmDruckinfo* f = fenster();
    if (!f)
        return;
    // The dialog is passed by value before the window goes, so the closing log line no longer
    // needs f.
    protokolliert("_destroy_DruckInfo", f->Dialog, [&] {
        // Cleared first, so that code running during the deletion finds no window.
        fenster() = nullptr;
        delete f;
    });
}

void _Show_DruckInfo_Text1(const QString& Text)
{
    textZeigen("_Show_DruckInfo_Text1", &TfrmDruckinfo::Lbl_InfoText_1, Text);
}

void _Show_DruckInfo_Text2(const QString& Text)
{
    textZeigen("_Show_DruckInfo_Text2", &TfrmDruckinfo::Lbl_InfoText_2, Text);
}

void _Show_AnzahlReporte(int Nummer, int Anzahl)
{
    textZeigen("_Show_AnzahlReporte", &TfrmDruckinfo::Lbl_AnzahlReporte,
               QStringLiteral("%1 / %2").arg(Nummer).arg(Anzahl));
}

// FileName is both suggestion and result; it changes only when the function returns true.
bool _OpenSaveFileDialog(const QString& DefExt, const QString& Filter, const QString& InitialDir, const QString& Title,
                         QString& FileName, bool FileMustExist, bool OverwritePrompt, bool NoChangeDir, bool Open)
{
    (void)NoChangeDir;
    QString start = InitialDir;
    // "a.pdf" with the folder "/tmp" starts at "/tmp/a.pdf"; an absolute name, or one without a
    // folder, is used as it is.
    if (!FileName.isEmpty())
        start = QFileInfo(FileName).isAbsolute() || InitialDir.isEmpty() ? FileName
                                                                        : QDir(InitialDir).filePath(FileName);
    QString gewaehlt;
    if (Open) {
        gewaehlt = prompts().openFile(Title, start, Filter);
        // A missing file counts like a cancelled prompt.
        if (!gewaehlt.isEmpty() && FileMustExist && !QFileInfo::exists(gewaehlt))
            gewaehlt.clear();
    } else {
        gewaehlt = prompts().saveFile(Title, start, Filter, OverwritePrompt);
    }
    if (gewaehlt.isEmpty())
        return false;
    QString endung = DefExt;
    // "*.pdf" becomes "pdf", so "Liste" is returned as "Liste.pdf". A name with an ending keeps
    // it, and "Stand 1.2" counts as one, with the suffix "2".
    endung.remove(QStringLiteral("*")).remove(u'.');
    if (!endung.isEmpty() && QFileInfo(gewaehlt).suffix().isEmpty())
        gewaehlt += u'.' + endung;
    FileName = gewaehlt;
    return true;
}

} // namespace zv

#pragma once

#include "reports/RavePrintDialog.h"

#include <QPointer>
#include <QFrame>

class QLabel;

namespace zv {

// The progress window of a print run: two info lines and the report counter,
// on top of every window, never taking the focus, 100 pixels above the
// bottom of the screen. At most one exists.
class TfrmDruckinfo : public QFrame
{
    Q_OBJECT

public:
    explicit TfrmDruckinfo(TRavePrintDialog* Dialog);

    QLabel* Lbl_InfoText_1 = nullptr;
    QLabel* Lbl_InfoText_2 = nullptr;
    QLabel* Lbl_AnzahlReporte = nullptr;
    QPointer<TRavePrintDialog> Dialog; // for the log

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The routines of the print run; each does nothing while no window exists.
void _Create_DruckInfo(TRavePrintDialog* Dialog);
void _destroy_DruckInfo();
void _Show_DruckInfo_Text1(const QString& Text);
void _Show_DruckInfo_Text2(const QString& Text);
void _Show_AnzahlReporte(int Nummer, int Anzahl);
// The window while it exists, else null.
TfrmDruckinfo* druckInfoFenster();

// The component's progress window seam, served by the routines above.
class RaveDruckInfo final : public DruckInfo
{
public:
    void erzeugen(TRavePrintDialog& Dialog) override { _Create_DruckInfo(&Dialog); }
    void zaehlerZeigen(int Position, int Anzahl) override { _Show_AnzahlReporte(Position, Anzahl); }
    void text1Zeigen(const QString& Text) override { _Show_DruckInfo_Text1(Text); }
    void text2Zeigen(const QString& Text) override { _Show_DruckInfo_Text2(Text); }
    void zerstoeren() override { _destroy_DruckInfo(); }
};

// The save or open dialog of the settings window through the prompt
// service. `Filter` in the "Name|*.ext|..." form; `InitialDir` is the start
// folder, `FileName` the preset name. True with the chosen path in FileName;
// False on cancel with FileName unchanged. A save dialog asks about an
// existing file only with `OverwritePrompt`; an open dialog offers existing
// files only. `DefExt` (without "*.") is put on a chosen name that has no
// extension; `NoChangeDir` has no meaning here, as the program never follows
// the dialog's folder.
bool _OpenSaveFileDialog(const QString& DefExt, const QString& Filter, const QString& InitialDir, const QString& Title,
                         QString& FileName, bool FileMustExist, bool OverwritePrompt, bool NoChangeDir, bool Open);

} // namespace zv

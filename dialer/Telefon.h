#pragma once

#include <QMap>
#include <QStringList>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zv {

class Telefonleitung;
class TInfoPanel;

// The dialling window "Anrufen": places calls on the chosen line device and
// watches every voice line for incoming calls, showing the caller's number.
class TfTelefon : public QWidget
{
    Q_OBJECT

public:
    explicit TfTelefon(QWidget* parent = nullptr);
    ~TfTelefon() override;

    // True unless the export made the window: closing then frees it; a
    // window of the export is only hidden and shown again by the next call.
    bool ErstelltAusserhalb = true;

    TInfoPanel* panKontakt;
    TInfoPanel* panCallOut;
    TInfoPanel* panCallIn;
    TInfoPanel* panHinweis;
    TInfoPanel* panFuss;
    QComboBox* cbx_Device;
    QLabel* lbl_Telefonnummer;
    QLineEdit* edt_Telefonnummer;
    QPushButton* BtWaehlen;
    QPushButton* BtAuflegen;
    QLineEdit* StaticText_Call_In_Rufnummer;
    QLabel* lblDatum;
    QPushButton* BtClose;

    Telefonleitung* hbTapiLine_CallOut;
    Telefonleitung* hbTapiLine_CallIn;

    // Selects a device by name (without regard to case; "- None -" when it
    // is not listed) as the export does. The line is opened again only for
    // another device or when it is closed, so a call in progress stays.
    void geraetWaehlen(const QString& name);

    void cbx_DeviceChange();
    void BtWaehlenClick();
    void BtAuflegenClick();
    void BtCloseClick();
    void hbTapiLine_CallInCallState(Telefonleitung* Line, int Call, int State);
    void hbTapiLine_CallInCallInfo(Telefonleitung* Line, int Call);
    void ShowCallerNumber(Telefonleitung* Line, int Call);
    void ScanIncomingLines();

    // The watched lines by device, and what the watch found (kept, not shown).
    const QMap<int, Telefonleitung*>& monitorLeitungen() const { return m_monitorLeitungen; }
    const QStringList& statusTexte() const { return m_statusTexte; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QMap<int, Telefonleitung*> m_monitorLeitungen;
    QStringList m_statusTexte;
};

} // namespace zv

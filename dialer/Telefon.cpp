/*
 * Builds the dialling window and runs it on phone lines obtained from telefonie().
 * hbTapiLine_CallOut is opened for the device chosen in the combo box and places and ends calls.
 * hbTapiLine_CallIn is only pointed at devices here to query them; each usable voice device gets a
 * monitoring line of its own, kept in m_monitorLeitungen, when the window is shown. Calls reported
 * on those lines put the caller's number into the read-only field. Combo index and device index
 * differ by one throughout, because entry 0 means no device.
 */
#include "dialer/Telefon.h"

#include "components/InfoPanel.h"

#include "platform/Prompt.h"
#include "platform/Telefonleitung.h"
#include "platform/Telefonnummer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace zv {

namespace {

// Entry 0 of the device list. It is skipped when a device is looked up by name.
const QString kKeinGeraet = QStringLiteral("- None -");

// An information panel with a title band; its layout works below the band.
TInfoPanel* panel(QWidget* eltern, const char* name, const QString& titel)
{
    auto* p = new TInfoPanel(eltern);
    p->setObjectName(QString::fromLatin1(name));
    p->ApplyPanelTypPreset(ptTitlePanel);
    p->setTitle(titel);
    return p;
}

// Joins the granted rights for a status line: both flags give "Owner, Monitor", neither gives
// "keine Rechte".
QString rechteText(Leitungsrechte r)
{
    QStringList teile;
    if (r.testFlag(Leitungsrecht::Owner))
        teile << QStringLiteral("Owner");
    if (r.testFlag(Leitungsrecht::Monitor))
        teile << QStringLiteral("Monitor");
    return teile.isEmpty() ? QStringLiteral("keine Rechte") : teile.join(QStringLiteral(", "));
}

} // namespace

// CustomizeWindowHint switches off the default decorations, so the title bar has just the title,
// system menu and close button listed here.
TfTelefon::TfTelefon(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fTelefon"));
    setWindowTitle(QStringLiteral("Anrufen"));

    // release() gives up the smart pointer's ownership; setParent then hands the line to the
    // window, which deletes it with its other children.
    hbTapiLine_CallOut = telefonie().neueLeitung().release();
    hbTapiLine_CallOut->setParent(this);
    hbTapiLine_CallOut->setObjectName(QStringLiteral("hbTapiLine_CallOut"));
    hbTapiLine_CallIn = telefonie().neueLeitung().release();
    hbTapiLine_CallIn->setParent(this);
    hbTapiLine_CallIn->setObjectName(QStringLiteral("hbTapiLine_CallIn"));

    auto* haupt = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    haupt->addLayout(oben, 1);

    panKontakt = panel(this, "panKontakt", QStringLiteral("Kontakt"));
    auto* kontakt = new QVBoxLayout(panKontakt);
    auto* kontaktText = new QLabel(QStringLiteral("Fragen zur Telefonie aus Zelvaris\n"
                                                  "beantwortet Ihr Systembetreuer.\n\n"
                                                  "Das Telefonieren läuft über die\n"
                                                  "Telefonanlage oder das Telefon-\n"
                                                  "programm dieses Arbeitsplatzes."),
                                   panKontakt);
    kontaktText->setObjectName(QStringLiteral("lblKontakt"));
    kontakt->addWidget(kontaktText);
    kontakt->addStretch();
    oben->addWidget(panKontakt);

    auto* rechts = new QVBoxLayout;
    oben->addLayout(rechts, 1);

    panCallOut = panel(this, "panCallOut", QStringLiteral("Call-Out"));
    auto* aus = new QGridLayout(panCallOut);
    auto* lblVerbindungsart = new QLabel(QStringLiteral("Verbindungsart"), panCallOut);
    lblVerbindungsart->setObjectName(QStringLiteral("lblVerbindungsart"));
    cbx_Device = new QComboBox(panCallOut);
    cbx_Device->setObjectName(QStringLiteral("cbx_Device"));
    lbl_Telefonnummer = new QLabel(QStringLiteral("Telefonnummer"), panCallOut);
    lbl_Telefonnummer->setObjectName(QStringLiteral("lbl_Telefonnummer"));
    // 5325357 = 0x00514235: red 45, green 66, blue 81.
    QPalette farbe = lbl_Telefonnummer->palette();
    farbe.setColor(QPalette::WindowText, QColor(45, 66, 81));
    lbl_Telefonnummer->setPalette(farbe);
    edt_Telefonnummer = new QLineEdit(panCallOut);
    edt_Telefonnummer->setObjectName(QStringLiteral("edt_Telefonnummer"));
    BtWaehlen = new QPushButton(QStringLiteral("Wählen"), panCallOut);
    BtWaehlen->setObjectName(QStringLiteral("BtWaehlen"));
    BtAuflegen = new QPushButton(QStringLiteral("Auflegen"), panCallOut);
    BtAuflegen->setObjectName(QStringLiteral("BtAuflegen"));
    aus->addWidget(lblVerbindungsart, 0, 0);
    aus->addWidget(cbx_Device, 0, 1, 1, 2);
    aus->addWidget(lbl_Telefonnummer, 1, 0);
    aus->addWidget(edt_Telefonnummer, 1, 1, 1, 2);
    aus->addWidget(BtWaehlen, 2, 1);
    aus->addWidget(BtAuflegen, 2, 2);
    aus->setColumnStretch(1, 1);
    aus->setColumnStretch(2, 1);
    rechts->addWidget(panCallOut);

    panCallIn = panel(this, "panCallIn", QStringLiteral("Call-In"));
    auto* ein = new QGridLayout(panCallIn);
    auto* lblEingehend = new QLabel(QStringLiteral("Eingehender Anruf"), panCallIn);
    lblEingehend->setObjectName(QStringLiteral("lblEingehenderAnruf"));
    StaticText_Call_In_Rufnummer = new QLineEdit(panCallIn);
    StaticText_Call_In_Rufnummer->setObjectName(QStringLiteral("StaticText_Call_In_Rufnummer"));
    StaticText_Call_In_Rufnummer->setReadOnly(true);
    ein->addWidget(lblEingehend, 0, 0);
    ein->addWidget(StaticText_Call_In_Rufnummer, 0, 1);
    ein->setColumnStretch(1, 1);
    rechts->addWidget(panCallIn);

    panHinweis = new TInfoPanel(this);
    panHinweis->setObjectName(QStringLiteral("panHinweis"));
    panHinweis->ApplyPanelTypPreset(ptStaticPanel);
    panHinweis->setTitle(QStringLiteral("Telefonieren aus Softwareanwendungen"));
    auto* hinweis = new QVBoxLayout(panHinweis);
    hinweis->setContentsMargins(panHinweis->OffsetTextLeft(), 28, panHinweis->OffsetTextRight(), 6);
    auto* hinweisText = new QLabel(QStringLiteral("Mit dem Schalter Wählen starten Sie den Anruf."), panHinweis);
    hinweisText->setObjectName(QStringLiteral("lblHinweis"));
    hinweisText->setWordWrap(true);
    hinweis->addWidget(hinweisText);
    rechts->addWidget(panHinweis);
    rechts->addStretch();

    panFuss = new TInfoPanel(this);
    panFuss->setObjectName(QStringLiteral("panFuss"));
    panFuss->ApplyPanelTypPreset(ptWindowFooterPanel);
    auto* fuss = new QHBoxLayout(panFuss);
    lblDatum = new QLabel(QStringLiteral("12.03.2018"), panFuss);
    lblDatum->setObjectName(QStringLiteral("lblDatum"));
    BtClose = new QPushButton(QStringLiteral("Schließen"), panFuss);
    BtClose->setObjectName(QStringLiteral("BtClose"));
    fuss->addWidget(lblDatum);
    fuss->addStretch();
    fuss->addWidget(BtClose);
    haupt->addWidget(panFuss);

    // Filled before the signals are connected: the first item added moves the index from -1 to 0,
    // which would otherwise already run cbx_DeviceChange. With two devices the box has three
    // entries, and entry 2 is device 1.
    cbx_Device->addItem(kKeinGeraet);
    cbx_Device->addItems(hbTapiLine_CallOut->geraete());
    cbx_Device->setCurrentIndex(0);
    edt_Telefonnummer->clear();

    connect(cbx_Device, &QComboBox::currentIndexChanged, this, &TfTelefon::cbx_DeviceChange);
    connect(BtWaehlen, &QPushButton::clicked, this, &TfTelefon::BtWaehlenClick);
    connect(BtAuflegen, &QPushButton::clicked, this, &TfTelefon::BtAuflegenClick);
    connect(BtClose, &QPushButton::clicked, this, &TfTelefon::BtCloseClick);
    setTabOrder(cbx_Device, edt_Telefonnummer);
    setTabOrder(edt_Telefonnummer, BtWaehlen);
    setTabOrder(BtWaehlen, BtAuflegen);
    setTabOrder(BtAuflegen, BtClose);
    // The layout may ask for more room, but the window never starts smaller than 560 by 330.
    resize(sizeHint().expandedTo(QSize(560, 330)));
}

TfTelefon::~TfTelefon() = default;

// Selects a device by name, ignoring case, and makes sure its line is open. An empty or unknown
// name falls back to entry 0.
void TfTelefon::geraetWaehlen(const QString& name)
{
    int index = 0;
    for (int i = 1; i < cbx_Device->count(); ++i)
        if (cbx_Device->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    // Setting the index it already has emits no signal. When the window is shown again after
    // closeEvent has closed the line, the same device must therefore be opened by a direct call.
    if (index != cbx_Device->currentIndex())
        cbx_Device->setCurrentIndex(index); // opens the device
    else if (!hbTapiLine_CallOut->aktiv())
        cbx_DeviceChange();
}

void TfTelefon::cbx_DeviceChange()
{
    // The line still belongs to the previous device and is closed before it gets a new one.
    hbTapiLine_CallOut->schliessen();
    // Entry 0 becomes -1, entry 1 becomes device 0.
    const int geraet = cbx_Device->currentIndex() - 1;
    hbTapiLine_CallOut->setGeraet(geraet);
    hbTapiLine_CallIn->setGeraet(geraet);
    // A device that cannot be used stays selected, but its line remains closed and no message
    // appears.
    if (!hbTapiLine_CallOut->nutzbar())
        return;
    try {
        hbTapiLine_CallOut->oeffnen();
    } catch (const TelefonFehler&) {
        prompts().message(PromptKind::Error, QStringLiteral("Error while opening device: ") + hbTapiLine_CallOut->geraetName());
    }
}

void TfTelefon::BtWaehlenClick()
{
    const QString text = edt_Telefonnummer->text();
    // An empty number gets a friendly request, an invalid one the checker's own text; in both
    // cases the line is not touched. What gets dialled is w.nummer, the checked form, not the text
    // as typed. A click triggered by the program takes the same path.
    const Waehlnummer w = waehlnummerPruefen(text);
    if (w.leer) {
        prompts().message(PromptKind::Information, QStringLiteral("Bitte geben Sie eine Telefonnummer ein."));
        return;
    }
    if (!w.fehler.isEmpty()) {
        prompts().message(PromptKind::Warning, w.fehler);
        return;
    }
    try {
        hbTapiLine_CallOut->anrufen(w.nummer);
    } catch (const TelefonFehler& e) {
        prompts().message(PromptKind::Plain, e.meldung());
    }
}

void TfTelefon::BtAuflegenClick()
{
    // Ends one call per click, the first in the list: with calls 7 and 9 present, 7 is hung up and
    // 9 remains. Without a call the button does nothing.
    const QList<int> anrufe = hbTapiLine_CallOut->anrufe();
    if (anrufe.isEmpty())
        return;
    try {
        hbTapiLine_CallOut->auflegen(anrufe.first());
    } catch (const TelefonFehler& e) {
        prompts().message(PromptKind::Plain, e.meldung());
    }
}

void TfTelefon::BtCloseClick()
{
    close();
}

void TfTelefon::closeEvent(QCloseEvent* event)
{
    // Only the outgoing line is closed. The monitoring lines stay open, so a window that is merely
    // hidden still receives incoming numbers.
    hbTapiLine_CallOut->schliessen();
    event->accept();
    // A window with this flag frees itself, through deleteLater because its own event handler is
    // still running. Without the flag it is just hidden and can be shown again, which the exported
    // dialling function relies on.
    if (ErstelltAusserhalb)
        deleteLater();
}

void TfTelefon::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // With a device chosen the number comes next; otherwise the device has to be picked first. The
    // dialling function repeats this rule for a window that is already visible.
    if (cbx_Device->currentIndex() > 0)
        edt_Telefonnummer->setFocus();
    else
        cbx_Device->setFocus();
    ScanIncomingLines();
}

// Opens a monitoring line for each usable voice device and shows the calls already present. It
// runs at every show, so lines from an earlier run are found again and reused.
void TfTelefon::ScanIncomingLines()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out, including an exception that is not caught in the loop.
    const auto zurueck = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const int anzahl = hbTapiLine_CallIn->geraete().size();
    for (int i = 0; i < anzahl; ++i) {
        // The shared line is borrowed to ask about device i before a line is created for it.
        hbTapiLine_CallIn->setGeraet(i);
        if (!hbTapiLine_CallIn->sprachFaehig() || !hbTapiLine_CallIn->nutzbar())
            continue;
        // Yields null for a device seen for the first time. Creating and connecting happen only
        // then; connecting again at each show would handle every signal several times.
        Telefonleitung* linie = m_monitorLeitungen.value(i);
        if (!linie) {
            linie = telefonie().neueLeitung().release();
            linie->setParent(this);
            linie->setObjectName(QStringLiteral("Monitor%1").arg(i));
            linie->setGeraet(i);
            linie->setGewuenschteRechte(Leitungsrechte());
            // The signals carry just the call number, which means nothing without its line, so the
            // lambda adds the line.
            connect(linie, &Telefonleitung::anrufZustand, this,
                    [this, linie](int anruf, int zustand) { hbTapiLine_CallInCallState(linie, anruf, zustand); });
            connect(linie, &Telefonleitung::anrufInfo, this, [this, linie](int anruf) { hbTapiLine_CallInCallInfo(linie, anruf); });
            m_monitorLeitungen.insert(i, linie);
        }
        const QString name = linie->geraetName();
        // Caught per device: one that fails to open leaves its message in the status texts and the
        // scan goes on with the next.
        try {
            linie->oeffnen();
            const Leitungsrechte rechte = linie->rechte();
            // Either right is enough to keep the line. One opened with neither is closed again at
            // once, though its status text is still recorded.
            if (rechte & (Leitungsrecht::Owner | Leitungsrecht::Monitor)) {
                for (const int anruf : linie->anrufe())
                    ShowCallerNumber(linie, anruf);
            } else {
                linie->schliessen();
            }
            m_statusTexte << name + QStringLiteral(" - ") + rechteText(rechte);
        } catch (const TelefonFehler& e) {
            m_statusTexte << name + QStringLiteral(" - ") + e.meldung();
        }
    }
    // The loop leaves the shared line on the last device scanned; this sets it back to the
    // selected one, or to -1 when none is selected.
    hbTapiLine_CallIn->setGeraet(cbx_Device->currentIndex() - 1);
}

// Only a newly offered call updates the display; other state changes leave the last number
// standing.
void TfTelefon::hbTapiLine_CallInCallState(Telefonleitung* Line, int Call, int State)
{
    if (State == Anrufzustand::Angeboten)
        ShowCallerNumber(Line, Call);
}

// Caller details can arrive after the call was offered, so the number is read again.
void TfTelefon::hbTapiLine_CallInCallInfo(Telefonleitung* Line, int Call)
{
    ShowCallerNumber(Line, Call);
}

// All monitoring lines write to this one field, so the latest report replaces the number shown
// before, whichever device it came from.
void TfTelefon::ShowCallerNumber(Telefonleitung* Line, int Call)
{
    StaticText_Call_In_Rufnummer->setText(Line->anruferNummer(Call));
}

} // namespace zv

/*
 * Runs a document as a fax job, painting its pages on a device that the installed fax service
 * supplies. The setup form is the one path for the job's data: DocBegin copies the properties into
 * it, shows it if the setup action calls for that, and reads the job back from it even when it was
 * never shown. One DocBegin, then PageBegin per page, then DocEnd is the required order;
 * m_printing records whether a job is open, and mussDrucken throws on calls made in the wrong
 * state. DocEnd or the destructor closes painter and job, in that order.
 */
#include "reports/SSRenderFax.h"

#include "platform/Prompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zv {

FaxDienst::~FaxDienst() = default;

QStringList KeinFaxDienst::drucker() const
{
    // Without an installed service the setup form can still offer the system's printers.
    return QPrinterInfo::availablePrinterNames();
}

// Looks up the installed service on each call, so one installed later is picked up at once. A job
// is begun and ended through separate calls, so the same service has to stay installed while it
// runs. Callers need no null check, because the static fallback stands in.
FaxDienst& faxDienst()
{
    static KeinFaxDienst keiner;
    FaxDienst* installiert = FaxDienst::installed();
    return installiert ? *installiert : keiner;
}

namespace {

// Entry 0 of the printer combo. DocBegin hands entry 0 to the service as an empty printer name, so
// this text is only for display.
const QString LokalerFaxdrucker = QStringLiteral("Local Fax Printer");

QLineEdit* zeile(QFormLayout* form, const QString& name, const QString& beschriftung)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    form->addRow(beschriftung, e);
    return e;
}

// "RecStreetAddress" → "Street Address:"
QString feldBeschriftung(const QString& feld)
{
    // The first three characters, "Rec" or "Sdr", are dropped. A space goes before each capital
    // except the leading one, so "RecZip" gives "Zip:" without a blank in front.
    QString t;
    for (const QChar c : feld.mid(3)) {
        if (c.isUpper() && !t.isEmpty())
            t += u' ';
        t += c;
    }
    return t + u':';
}

// Builds one row per field and registers its editor under the field name. FillSetupForm and
// ReadSetupForm loop over that map, so a name added to a field list reaches the form and the job
// without further code. Recipient and sender fields share the map; their prefixes keep the keys
// apart.
QWidget* feldSeite(TFaxSetupForm& f, const char* name, const QStringList& felder)
{
    auto* seite = new QWidget;
    seite->setObjectName(QLatin1String(name));
    auto* form = new QFormLayout(seite);
    for (const QString& feld : felder)
        f.Feldeditoren.insert(feld, zeile(form, feld + QStringLiteral("Edit"), feldBeschriftung(feld)));
    return seite;
}

} // namespace

// Joins the note's lines into one, adding a space only where neither side has one: "a", "b" and "a
// ", "b" both give "a b". An empty line between them adds no second space, since the text already
// ends with one by then.
QString notizVerbinden(const QStringList& Zeilen)
{
    QString text;
    for (int i = 0; i < Zeilen.size(); ++i) {
        const QString& z = Zeilen[i];
        if (i > 0 && !text.endsWith(u' ') && !z.startsWith(u' '))
            text += u' ';
        text += z;
    }
    return text;
}

// The order here is the order of the rows on the form. Every name needs a three-character prefix,
// which feldBeschriftung cuts off, and must be unique across both lists because it is the key in
// Feldeditoren.
const QStringList& TFaxCoverPageInfo::Empfaengerfelder()
{
    static const QStringList f{
        QStringLiteral("RecName"),        QStringLiteral("RecFaxNumber"),   QStringLiteral("RecCompany"),
        QStringLiteral("RecStreetAddress"), QStringLiteral("RecCity"),      QStringLiteral("RecState"),
        QStringLiteral("RecZip"),         QStringLiteral("RecCountry"),     QStringLiteral("RecTitle"),
        QStringLiteral("RecDepartment"),  QStringLiteral("RecOfficeLocation"), QStringLiteral("RecHomePhone"),
        QStringLiteral("RecOfficePhone")};
    return f;
}

const QStringList& TFaxCoverPageInfo::Absenderfelder()
{
    static const QStringList f{QStringLiteral("SdrName"),        QStringLiteral("SdrFaxNumber"),
                               QStringLiteral("SdrCompany"),     QStringLiteral("SdrAddress"),
                               QStringLiteral("SdrTitle"),       QStringLiteral("SdrDepartment"),
                               QStringLiteral("SdrOfficeLocation"), QStringLiteral("SdrHomePhone"),
                               QStringLiteral("SdrOfficePhone")};
    return f;
}

// --- Setup dialog

TFaxSetupForm::TFaxSetupForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FaxSetupForm"));
    setWindowTitle(QStringLiteral("Fax Setup"));
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));

    GeneralSheet = new QWidget;
    GeneralSheet->setObjectName(QStringLiteral("GeneralSheet"));
    auto* allgemein = new QVBoxLayout(GeneralSheet);
    auto* druckerForm = new QFormLayout;
    FaxPrinterCombo = new QComboBox;
    FaxPrinterCombo->setObjectName(QStringLiteral("FaxPrinterCombo"));
    druckerForm->addRow(QStringLiteral("\"Printer\" for Fax Capture"), FaxPrinterCombo);
    allgemein->addLayout(druckerForm);
    auto* empfaenger = new QGroupBox(QStringLiteral("Recipient's Info"));
    auto* ef = new QFormLayout(empfaenger);
    // These editors are separate from the "RecName" and "RecFaxNumber" rows of the cover page tab;
    // text typed in one does not carry over to the other.
    FaxNumberEdit = zeile(ef, QStringLiteral("FaxNumberEdit"), QStringLiteral("Fax:"));
    RecipientNameEdit = zeile(ef, QStringLiteral("RecipientNameEdit"), QStringLiteral("Name:"));
    allgemein->addWidget(empfaenger);
    auto* absender = new QGroupBox(QStringLiteral("Sender's Info"));
    auto* af = new QFormLayout(absender);
    SenderNameEdit = zeile(af, QStringLiteral("SenderNameEdit"), QStringLiteral("Name:"));
    SenderCompanyEdit = zeile(af, QStringLiteral("SenderCompanyEdit"), QStringLiteral("Company:"));
    SenderDeptEdit = zeile(af, QStringLiteral("SenderDeptEdit"), QStringLiteral("Department:"));
    BillingCodeEdit = zeile(af, QStringLiteral("BillingCodeEdit"), QStringLiteral("Billing Code:"));
    allgemein->addWidget(absender);

    CPGeneralSheet = new QWidget;
    CPGeneralSheet->setObjectName(QStringLiteral("CPGeneralSheet"));
    auto* deckblatt = new QFormLayout(CPGeneralSheet);
    CoverPageTypeCombo = new QComboBox;
    CoverPageTypeCombo->setObjectName(QStringLiteral("CoverPageTypeCombo"));
    // The order must match TCoverPageType, because the index is set from and compared with the
    // enum's integer values.
    CoverPageTypeCombo->addItems({QStringLiteral("None"), QStringLiteral("Local"), QStringLiteral("Server")});
    deckblatt->addRow(QStringLiteral("Cover Page:"), CoverPageTypeCombo);
    CoverPageNameEdit = new QLineEdit;
    CoverPageNameEdit->setObjectName(QStringLiteral("CoverPageNameEdit"));
    CoverPageBrowse = new QPushButton(QStringLiteral("..."));
    CoverPageBrowse->setObjectName(QStringLiteral("CoverPageBrowse"));
    auto* name = new QHBoxLayout;
    name->addWidget(CoverPageNameEdit);
    name->addWidget(CoverPageBrowse);
    deckblatt->addRow(QStringLiteral("File:"), name);
    SubjectEdit = new QLineEdit;
    SubjectEdit->setObjectName(QStringLiteral("SubjectEdit"));
    deckblatt->addRow(QStringLiteral("Subject:"), SubjectEdit);
    NoteEdit = new QPlainTextEdit;
    NoteEdit->setObjectName(QStringLiteral("NoteEdit"));
    deckblatt->addRow(QStringLiteral("Note:"), NoteEdit);

    CPRecipientSheet = feldSeite(*this, "CPRecipientSheet", TFaxCoverPageInfo::Empfaengerfelder());
    CPSenderSheet = feldSeite(*this, "CPSenderSheet", TFaxCoverPageInfo::Absenderfelder());
    // sichtbarkeitAnpassen addresses the tabs by position 0 to 3, so a change of order here has to
    // be made there too.
    pcMain->addTab(GeneralSheet, QStringLiteral("General"));
    pcMain->addTab(CPGeneralSheet, QStringLiteral("Cover Page (General)"));
    pcMain->addTab(CPRecipientSheet, QStringLiteral("Cover Page (Recipient)"));
    pcMain->addTab(CPSenderSheet, QStringLiteral("Cover Page (Sender)"));

    auto* knoepfe = new QDialogButtonBox;
    OKBtn = knoepfe->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = knoepfe->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcMain);
    layout->addWidget(knoepfe);

    // The local fax printer, then the printers a fax can be captured on.
    FaxPrinterCombo->addItem(LokalerFaxdrucker);
    // The list is read once, when the form is built; TSSRenderFax keeps one form for its whole
    // life, so printers added later do not appear in it.
    FaxPrinterCombo->addItems(faxDienst().drucker());
    FaxPrinterCombo->setCurrentIndex(0);
    // Connected after the combo is filled: its first item already moves the index from -1 to 0,
    // and the slot would then run before the widgets and tabs it touches exist.
    connect(CoverPageTypeCombo, &QComboBox::currentIndexChanged, this, &TFaxSetupForm::sichtbarkeitAnpassen);
    connect(CoverPageBrowse, &QPushButton::clicked, this, &TFaxSetupForm::durchsuchen);
    VisibleTabs = TFaxSetupInfo().VisibleTabs;
    sichtbarkeitAnpassen();
}

// A tab shows only if VisibleTabs holds it, and the recipient and sender tabs also need a cover
// page type other than "None". Disabled fields keep their text, and ReadSetupForm still reads
// them.
void TFaxSetupForm::sichtbarkeitAnpassen()
{
    const bool mitDeckblatt = CoverPageTypeCombo->currentIndex() > 0;
    CoverPageNameEdit->setEnabled(mitDeckblatt);
    CoverPageBrowse->setEnabled(mitDeckblatt);
    SubjectEdit->setEnabled(mitDeckblatt);
    NoteEdit->setEnabled(mitDeckblatt);
    pcMain->setTabVisible(0, VisibleTabs.contains(TFaxSetupTabs::vtGeneral));
    pcMain->setTabVisible(1, VisibleTabs.contains(TFaxSetupTabs::vtCoverPageGeneral));
    pcMain->setTabVisible(2, mitDeckblatt && VisibleTabs.contains(TFaxSetupTabs::vtCoverPageRecipient));
    pcMain->setTabVisible(3, mitDeckblatt && VisibleTabs.contains(TFaxSetupTabs::vtCoverPageSender));
}

void TFaxSetupForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Tab 0 may be hidden, so each showing starts at the first visible tab.
    for (int i = 0; i < pcMain->count(); ++i)
        if (pcMain->isTabVisible(i)) {
            pcMain->setCurrentIndex(i);
            break;
        }
    OKBtn->setFocus();
}

void TFaxSetupForm::durchsuchen()
{
    // Starts from the file already entered, or from CoverPageDir when there is none. An empty
    // result leaves the field as it was.
    const QString start = CoverPageNameEdit->text().isEmpty() ? CoverPageDir : CoverPageNameEdit->text();
    const QString datei = prompts().openFile(QStringLiteral("Cover Page"), start,
                                             QStringLiteral("Microsoft Coverpages (*.cov)|*.cov|All Files (*.*)|*.*"));
    if (!datei.isEmpty())
        CoverPageNameEdit->setText(datei);
}

// --- Device

TSSRenderFax::TSSRenderFax(QObject* AOwner)
    : QObject(AOwner)
    , m_form(std::make_unique<TFaxSetupForm>())
{
}

// Closes a job that DocEnd never finished. The painter has to end before the service ends the job,
// because it still paints on the job's device. OnDocEnd is not called here.
TSSRenderFax::~TSSRenderFax()
{
    if (m_printing) {
        m_canvas->end();
        faxDienst().auftragBeenden();
    }
}

bool TSSRenderFax::Available()
{
    return faxDienst().verfuegbar();
}

// `ja` is the state the caller needs, so the message names the opposite one: PageBegin without a
// job passes true and reports "not printing".
void TSSRenderFax::mussDrucken(bool ja, const char* aufruf) const
{
    if (m_printing != ja)
        throw EFaxFehler(QStringLiteral("Invalid method call.  Device is %1.  Called from: %2.")
                             .arg(ja ? QStringLiteral("not printing") : QStringLiteral("printing"),
                                  QLatin1String(aufruf))
                             .toStdString());
}

void TSSRenderFax::FillSetupForm()
{
    TFaxSetupForm& f = *m_form;
    f.VisibleTabs = SetupInfo.VisibleTabs;
    f.CoverPageDir = SetupInfo.CoverPageDir;
    f.FaxNumberEdit->setText(RecipientInfo.FaxNumber);
    f.RecipientNameEdit->setText(RecipientInfo.Name);
    f.SenderNameEdit->setText(SenderInfo.Name);
    f.SenderCompanyEdit->setText(SenderInfo.Company);
    f.SenderDeptEdit->setText(SenderInfo.Dept);
    f.BillingCodeEdit->setText(SenderInfo.BillingCode);
    int eintrag = 0;
    // A printer name wins over the index and is matched without regard to case; an unknown name
    // falls back to entry 0. FaxPrinterIndex counts without the local entry, hence the shift by
    // one: with two printers the combo has three entries, index 1 selects entry 2, and index 2 is
    // out of range and leaves entry 0.
    if (!FaxPrinterName.isEmpty()) {
        const int i = f.FaxPrinterCombo->findText(FaxPrinterName, Qt::MatchFixedString);
        eintrag = i >= 0 ? i : 0;
    } else if (FaxPrinterIndex >= 0 && FaxPrinterIndex + 1 < f.FaxPrinterCombo->count()) {
        eintrag = FaxPrinterIndex + 1;
    }
    f.FaxPrinterCombo->setCurrentIndex(eintrag);
    f.CoverPageTypeCombo->setCurrentIndex(int(CoverPageType));
    f.CoverPageNameEdit->setText(CoverPageInfo.CoverPageName);
    f.SubjectEdit->setText(CoverPageInfo.Subject);
    f.NoteEdit->setPlainText(CoverPageInfo.Note.join(u'\n'));
    for (auto it = f.Feldeditoren.cbegin(); it != f.Feldeditoren.cend(); ++it)
        it.value()->setText(CoverPageInfo.Felder.value(it.key()));
    // Needed even when the cover page type stays the same, since the combo then sends no signal
    // although VisibleTabs may have changed.
    f.sichtbarkeitAnpassen();
}

// Takes the values from the form, not from the properties, so what the user typed applies to this
// job and is not written back. The job is built afresh and then assigned, so nothing of an earlier
// one remains.
void TSSRenderFax::ReadSetupForm(int Seitenzahl)
{
    const TFaxSetupForm& f = *m_form;
    FaxAuftrag a;
    a.Dokumentname = DocumentName;
    a.EmpfaengerName = f.RecipientNameEdit->text();
    a.EmpfaengerNummer = f.FaxNumberEdit->text();
    a.AbsenderName = f.SenderNameEdit->text();
    a.AbsenderFirma = f.SenderCompanyEdit->text();
    a.AbsenderAbteilung = f.SenderDeptEdit->text();
    a.Abrechnungscode = f.BillingCodeEdit->text();
    a.Deckblatt = f.CoverPageNameEdit->text();
    a.ServerDeckblatt = f.CoverPageTypeCombo->currentIndex() == int(TCoverPageType::cptServer);
    for (auto it = f.Feldeditoren.cbegin(); it != f.Feldeditoren.cend(); ++it)
        a.Deckblattfelder.insert(it.key(), it.value()->text());
    a.Notiz = notizVerbinden(f.NoteEdit->toPlainText().split(u'\n'));
    a.Betreff = f.SubjectEdit->text();
    a.Seitenzahl = Seitenzahl + 1;
    m_auftrag = a;
}

void TSSRenderFax::DocBegin(int Seitenzahl)
{
    mussDrucken(false, "DocBegin");
    // Runs before the form is filled, so properties set by the handler still reach this job.
    if (OnDocBegin)
        OnDocBegin();
    FillSetupForm();
    // With saBlank the dialog appears only when RecipientInfo has no fax number; a preset number
    // goes straight through.
    const TFaxSetupAction aktion = SetupInfo.SetupAction;
    if (aktion == TFaxSetupAction::saAlways
        || (aktion == TFaxSetupAction::saBlank && RecipientInfo.FaxNumber.isEmpty())) {
        if (BeforeSetupDlg)
            BeforeSetupDlg();
        // Nothing has been started yet, so cancelling needs no cleanup and DocBegin can be called
        // again.
        if (prompts().execDialog(*m_form) != QDialog::Accepted)
            throw EFaxAbbruch();
        if (AfterSetupDlg)
            AfterSetupDlg();
    }
    ReadSetupForm(Seitenzahl);

    // Read from the form, as the user may have changed the type in the dialog.
    const int typ = m_form->CoverPageTypeCombo->currentIndex();
    if (!faxDienst().verfuegbar())
        throw EFaxFehler("\"WinFax.dll\" could not be found.");
    if (m_auftrag.EmpfaengerNummer.isEmpty())
        throw EFaxFehler("Fax number cannot be blank.");
    // Only a local cover page is checked as a file; a server one is passed on by name.
    if (typ == int(TCoverPageType::cptLocal) && !QFileInfo::exists(m_auftrag.Deckblatt))
        throw EFaxFehler(QStringLiteral("\"%1\" could not be found.").arg(m_auftrag.Deckblatt).toStdString());

    const QString drucker = m_form->FaxPrinterCombo->currentIndex() > 0 ? m_form->FaxPrinterCombo->currentText()
                                                                         : QString();
    m_geraet = faxDienst().auftragBeginnen(drucker, m_auftrag);
    if (!m_geraet)
        throw EFaxFehler("\"FaxStartPrintJob\" failed.");
    m_canvas = std::make_unique<QPainter>();
    if (!m_canvas->begin(m_geraet)) {
        faxDienst().auftragBeenden();
        throw EFaxFehler("\"FaxStartPrintJob\" failed.");
    }
    // From here a failure has to undo both steps, painter first and then the job.
    if (typ != int(TCoverPageType::cptNone) && !faxDienst().deckblattDrucken(m_auftrag)) {
        m_canvas->end();
        faxDienst().auftragBeenden();
        throw EFaxFehler("\"FaxPrintCoverPage\" failed.");
    }
    // Set only once every step has succeeded. The throws above leave it false, so the destructor
    // does not end a job that was already ended.
    m_printing = true;
    m_docEnded = false;
    m_pageOpen = false;
    m_seiten = 0;
}

void TSSRenderFax::PageBegin()
{
    // The first call only counts the page; three pages make two newPage calls.
    mussDrucken(true, "PageBegin");
    // The painter opened the first page; each further one ends the one before.
    if (m_pageOpen)
        m_geraet->newPage();
    ++m_seiten;
    m_pageOpen = true;
}

void TSSRenderFax::DocEnd()
{
    // Without an open job only the event below runs. The flag is cleared before the service ends
    // the job, and the painter is released before the device pointer is dropped.
    if (m_printing) {
        if (!m_docEnded)
            m_canvas->end();
        m_docEnded = true;
        m_pageOpen = false;
        m_printing = false;
        faxDienst().auftragBeenden();
        m_canvas.reset();
        m_geraet = nullptr;
    }
    // The state is already reset, so a handler may begin the next document.
    if (OnDocEnd)
        OnDocEnd();
}

int TSSRenderFax::GetXDPI() const
{
    mussDrucken(true, "GetXDPI");
    const int dpi = faxDienst().dpiX();
    // A resolution of 0 from the service becomes 200, so callers that scale by it never get zero.
    // GetYDPI does the same for its own axis.
    return dpi ? dpi : 200;
}

int TSSRenderFax::GetYDPI() const
{
    mussDrucken(true, "GetYDPI");
    const int dpi = faxDienst().dpiY();
    return dpi ? dpi : 200;
}

} // namespace zv

#pragma once

#include "reports/Faxdienst.h"

#include <QDialog>
#include <QPagedPaintDevice>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

class QComboBox;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zv {

struct TFaxSenderInfo
{
    QString Name, Company, Dept, BillingCode;
};

struct TFaxRecipientInfo
{
    QString Name, FaxNumber;
};

struct TFaxCoverPageInfo
{
    QString CoverPageName;
    QString Subject;
    QStringList Note;
    // The recipient and sender fields by name: "RecName" ... "SdrOfficePhone".
    QMap<QString, QString> Felder;

    static const QStringList& Empfaengerfelder(); // the thirteen "Rec..." names
    static const QStringList& Absenderfelder();   // the nine "Sdr..." names
};

enum class TFaxSetupTabs { vtGeneral, vtCoverPageGeneral, vtCoverPageRecipient, vtCoverPageSender };
enum class TFaxSetupAction { saAlways, saBlank, saNever };
enum class TCoverPageType { cptNone, cptLocal, cptServer };

struct TFaxSetupInfo
{
    QSet<TFaxSetupTabs> VisibleTabs{TFaxSetupTabs::vtGeneral, TFaxSetupTabs::vtCoverPageGeneral,
                                    TFaxSetupTabs::vtCoverPageRecipient, TFaxSetupTabs::vtCoverPageSender};
    TFaxSetupAction SetupAction = TFaxSetupAction::saBlank;
    QString CoverPageDir;
};

// A failure of the fax device; the text is the device's own (English).
class EFaxFehler : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};
// The user cancelled the setup dialog: the output ends without a message.
class EFaxAbbruch : public std::exception
{
};

// The blanks between the lines of a note: each line break goes, and a blank
// joins the lines unless one of them has it already at that side.
QString notizVerbinden(const QStringList& Zeilen);

// The setup dialog of the fax device ("Fax Setup"); reused for every job.
class TFaxSetupForm : public QDialog
{
    Q_OBJECT

public:
    explicit TFaxSetupForm(QWidget* parent = nullptr);

    QTabWidget* pcMain = nullptr;
    QWidget* GeneralSheet = nullptr;
    QWidget* CPGeneralSheet = nullptr;
    QWidget* CPRecipientSheet = nullptr;
    QWidget* CPSenderSheet = nullptr;
    QComboBox* FaxPrinterCombo = nullptr;
    QLineEdit* FaxNumberEdit = nullptr;
    QLineEdit* RecipientNameEdit = nullptr;
    QLineEdit* SenderNameEdit = nullptr;
    QLineEdit* SenderCompanyEdit = nullptr;
    QLineEdit* SenderDeptEdit = nullptr;
    QLineEdit* BillingCodeEdit = nullptr;
    QComboBox* CoverPageTypeCombo = nullptr;
    QLineEdit* CoverPageNameEdit = nullptr;
    QPushButton* CoverPageBrowse = nullptr;
    QLineEdit* SubjectEdit = nullptr;
    QPlainTextEdit* NoteEdit = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    // The cover page field edits by field name ("RecName" → RecNameEdit).
    QMap<QString, QLineEdit*> Feldeditoren;

    QSet<TFaxSetupTabs> VisibleTabs;
    QString CoverPageDir;

    // Shows the sheets the visible tabs and the cover page type allow.
    void sichtbarkeitAnpassen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void durchsuchen();
};

// The fax render device: paints a report's pages into a job of the fax
// service, with an optional cover page.
class TSSRenderFax : public QObject
{
    Q_OBJECT

public:
    explicit TSSRenderFax(QObject* AOwner = nullptr);
    ~TSSRenderFax() override;

    bool Active = true;
    TFaxSenderInfo SenderInfo;
    TFaxRecipientInfo RecipientInfo;
    TFaxCoverPageInfo CoverPageInfo;
    TFaxSetupInfo SetupInfo;
    QString DocumentName = QStringLiteral("RAVE Faxed Report");
    TCoverPageType CoverPageType = TCoverPageType::cptNone;
    QString FaxPrinterName;
    int FaxPrinterIndex = -1;
    std::function<void()> BeforeSetupDlg, AfterSetupDlg, OnDocBegin, OnDocEnd;

    QString DisplayName() const { return QStringLiteral("MS Fax Service"); }
    // Whether the system has a fax service to send through.
    static bool Available();

    // Throw EFaxFehler; a cancelled setup dialog throws EFaxAbbruch.
    void DocBegin(int Seitenzahl);
    void PageBegin();
    void PageEnd() {}
    void DocEnd();
    int GetXDPI() const;
    int GetYDPI() const;
    QPainter* Canvas() const { return m_canvas.get(); }

    void FillSetupForm();
    void ReadSetupForm(int Seitenzahl);
    TFaxSetupForm* SetupForm() const { return m_form.get(); }
    const FaxAuftrag& Auftrag() const { return m_auftrag; }
    bool Printing() const { return m_printing; }
    int Seiten() const { return m_seiten; }

private:
    void mussDrucken(bool ja, const char* aufruf) const;

    std::unique_ptr<TFaxSetupForm> m_form;
    std::unique_ptr<QPainter> m_canvas;
    QPagedPaintDevice* m_geraet = nullptr;
    FaxAuftrag m_auftrag;
    bool m_printing = false;
    bool m_docEnded = false;
    bool m_pageOpen = false;
    int m_seiten = 0;
};

} // namespace zv

/*
 * Runs serial letters or serial mails over the selected addresses. Both click handlers load the
 * list into memory through serienZeilenLesen and then branch on m_seite.interneArt(): the internal
 * kind fills a QTextDocument for each row, the other kind fills word-processor files. Letters end
 * in one print job or one joined document, while both mail kinds hand a sending function to
 * mailLauf, which owns the loop and the counters. The globals _dataGlobal and _dataAktRea must
 * exist before a run starts. Dialog_Rueckgabe becomes "J" only when a handler reaches its last
 * step.
 */
#include "addresses/MassenAktion.h"

#include "activities/dataOleOffice.h"
#include "addresses/Fenstergitter.h"
#include "addresses/Serienbrief.h"
#include "components/TextEditor.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "platform/Briefsammlung.h"
#include "platform/LibreOffice.h"
#include "platform/Mail.h"
#include "platform/Prompt.h"
#include "platform/SendMail.h"
#include "platform/Shell.h"
#include "platform/Textverarbeitung.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextFrame>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>

namespace zv {

namespace {

const QString kDrucken = QStringLiteral("btDruckenClick");
const QString kWordEinstellen = QStringLiteral("Fehler beim Einstellen von Word!");
const QString kWordErzeugen = QStringLiteral("Fehler beim Erzeugen von Worddokument!");
const QString kWordDrucken = QStringLiteral("Fehler beim Drucken von Worddokument!");
// Refused rows named in the closing box at most; the rest are counted.
constexpr int kAbgelehntGenannt = 20;

// Before _dataGlobal exists the message is dropped. Reporting does not end a run, so the caller
// has to return by itself where it cannot go on.
void fehler(const QString& routine, const QString& text, const QString& zusatz, const std::exception* e = nullptr)
{
    if (_dataGlobal)
        _dataGlobal->_Fehler_Anzeigen(routine, text, zusatz, e);
}

// A negative index, standing for a column the result lacks, reads as empty text.
QString text(const db::DataSet& ds, int feld)
{
    return feld < 0 ? QString() : ds.value(feld).toString().trimmed();
}

// The letter of the word processor a run fills: the file itself for .docx
// and .odt, else a .docx made from it, so that the letters can be joined.
struct Briefvorlage
{
    QString pfad;
    QString format;
};

// Opens the document to prove it readable and to learn its format. "brief.odt" comes back with its
// own path; a "brief.doc" is converted, and the returned path then lies inside `arbeit`, so that
// directory must outlive the result. On nullopt after a failed conversion `grund` holds the reason
// to show.
std::optional<Briefvorlage> briefvorlage(const QString& pfad, const QTemporaryDir& arbeit, QString* grund)
{
    const std::unique_ptr<WordDokument> dokument = textverarbeitung().oeffnen(pfad, grund);
    if (!dokument)
        return std::nullopt;
    QString version;
    if (_dataOleOffice)
        _dataOleOffice->_Word_Version_Ermitteln(dokument.get(), version);
    const QString format = dokument->format();
    if (format == u"docx" || format == u"odt")
        return Briefvorlage{pfad, format};
    // The conversion gets a profile folder of its own, because LibreOffice ties a profile to one
    // running instance and the user may have it open.
    const QString docx = libreOfficeUmwandeln(libreOfficeFinden(), arbeit.filePath(QStringLiteral("profil")), pfad,
                                              QStringLiteral("docx"), arbeit.filePath(QStringLiteral("vorlage")));
    if (docx.isEmpty()) {
        *grund = QStringLiteral("Das Dokument konnte nicht für den Serienbrief umgewandelt werden.");
        return std::nullopt;
    }
    return Briefvorlage{docx, QStringLiteral("docx")};
}

} // namespace

// Joins the caller's condition into the statement, so the condition must use the alias L. An empty
// order leaves out the "order by" clause. Exceptions pass through to the click handlers, which
// report them.
QList<SerienZeile> serienZeilenLesen(const AuswahlBedingung& auswahl)
{
    std::unique_ptr<db::DataSet> ds(
        datenmenge(nullptr, QStringLiteral("ibSerienZeilen"),
                   QStringLiteral("select L.NUMMER, L.ORIGINALNUMMER, L.SUCHNAME, L.NAME, L.BEZEICH, L.ABTEILUNG, L.STRASSE, "
                                  "L.PLZ, L.ORT, L.TELEFON, L.FAX, L.EMAIL, L.HOMEPAGE, L.KUNDENNR, L.ASPANSCHRNAME "
                                  "from ADRESSEN L where ")
                       + auswahl.where + (auswahl.order.isEmpty() ? QString() : QStringLiteral(" order by ") + auswahl.order)));
    auswahl.binden(*ds);
    ds->open();
    // All rows are fetched before recordCount is used to reserve the list.
    ds->fetchAll();
    const int nummer = ds->fieldIndex(QStringLiteral("NUMMER"));
    const int original = ds->fieldIndex(QStringLiteral("ORIGINALNUMMER"));
    const int suchname = ds->fieldIndex(QStringLiteral("SUCHNAME"));
    const int email = ds->fieldIndex(QStringLiteral("EMAIL"));
    const int asp = ds->fieldIndex(QStringLiteral("ASPANSCHRNAME"));
    QList<SerienZeile> zeilen;
    zeilen.reserve(ds->recordCount());
    for (ds->first(); !ds->eof(); ds->next()) {
        SerienZeile z;
        z.nummer = ds->value(nummer).toInt();
        z.originalNummer = ds->value(original).toInt();
        z.suchname = text(*ds, suchname);
        z.email = text(*ds, email);
        z.aspName = text(*ds, asp);
        // Takes the address values from the row the data set stands on, so it has to run before
        // next() moves on.
        z.adresse = AdressDaten::ausZeile(*ds);
        zeilen.append(std::move(z));
    }
    ds->close();
    return zeilen;
}

// Both checks must accept the address. It is returned as stored in the row; the trimming was done
// by serienZeilenLesen.
QString serienEMail(const SerienZeile& zeile)
{
    return T_dataGlobal::_EMail_Gueltig(zeile.email) && gueltigeMailAdresse(zeile.email) ? zeile.email : QString();
}

// The page is kept by reference and read again at each click, so it must outlive this window. Both
// panels are built here and none is hidden.
TFMassenaktion_aktivieren::TFMassenaktion_aktivieren(SerienbriefSeite& seite, QWidget* owner)
    : QDialog(owner)
    , m_seite(seite)
{
    setObjectName(QStringLiteral("TFMassenaktion_aktivieren"));
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(new QLabel(QStringLiteral("Adressen verarbeiten:"), this));
    lbSuchname = new QLabel(this);
    lbSuchname->setObjectName(QStringLiteral("lbSuchname"));
    haupt->addWidget(lbSuchname);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    haupt->addWidget(ProgressBar1);

    panSerienbrief = new QWidget(this);
    panSerienbrief->setObjectName(QStringLiteral("panSerienbrief"));
    auto* brief = new QVBoxLayout(panSerienbrief);
    brief->addWidget(new QLabel(QStringLiteral("Serienbriefe an die ausgewählten Adressen drucken."), panSerienbrief));
    auto* briefKnoepfe = new QHBoxLayout;
    btDrucken = knopf(panSerienbrief, QStringLiteral("btDrucken"), QStringLiteral("drucken"), briefKnoepfe);
    btDrucken->setToolTip(QStringLiteral("Serienbriefe drucken"));
    QPushButton* briefEnde = knopf(panSerienbrief, QStringLiteral("btEnde"), QStringLiteral("Ende"), briefKnoepfe);
    brief->addLayout(briefKnoepfe);
    haupt->addWidget(panSerienbrief);

    panSerienMails = new QWidget(this);
    panSerienMails->setObjectName(QStringLiteral("panSerienMails"));
    auto* mails = new QVBoxLayout(panSerienMails);
    mails->addWidget(
        new QLabel(QStringLiteral("Serienmails erstellen für ausgewählte Adressen mit gültiger eMail-Adresse."), panSerienMails));
    rbSofortSenden = new QRadioButton(QStringLiteral("sofort senden"), panSerienMails);
    rbSofortSenden->setObjectName(QStringLiteral("rbSofortSenden"));
    // The two radio buttons share a parent and therefore exclude each other; this one is the
    // default, so mails go out without an edit window unless the user switches.
    rbSofortSenden->setChecked(true);
    rbAnzeige = new QRadioButton(QStringLiteral("interaktiv"), panSerienMails);
    rbAnzeige->setObjectName(QStringLiteral("rbAnzeige"));
    auto* art = new QHBoxLayout;
    art->addWidget(rbSofortSenden);
    art->addWidget(rbAnzeige);
    art->addStretch();
    mails->addLayout(art);
    auto* mailKnoepfe = new QHBoxLayout;
    btnMailsVersenden = knopf(panSerienMails, QStringLiteral("btnMailsVersenden"), QStringLiteral("erstellen"), mailKnoepfe);
    btnMailsVersenden->setToolTip(QStringLiteral("Serienbriefe drucken"));
    QPushButton* mailEnde = knopf(panSerienMails, QStringLiteral("btnEnde"), QStringLiteral("Ende"), mailKnoepfe);
    mails->addLayout(mailKnoepfe);
    haupt->addWidget(panSerienMails);

    connect(btDrucken, &QPushButton::clicked, this, &TFMassenaktion_aktivieren::btDruckenClick);
    connect(btnMailsVersenden, &QPushButton::clicked, this, &TFMassenaktion_aktivieren::btnMailsVersendenClick);
    // Both end buttons accept the dialog, so its result code does not tell whether a run took
    // place; Dialog_Rueckgabe does.
    connect(briefEnde, &QPushButton::clicked, this, &QDialog::accept);
    connect(mailEnde, &QPushButton::clicked, this, &QDialog::accept);
}

// `erledigt` counts the rows finished before this one, so the first row shows 0. Events are
// processed to repaint the window during the loop, but user input is held back, so that no click
// can start a second run or close the window in the middle of one.
void TFMassenaktion_aktivieren::zeileAnzeigen(const SerienZeile& zeile, int erledigt)
{
    lbSuchname->setText(zeile.suchname);
    ProgressBar1->setValue(erledigt);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The order matters. The mail text goes in before the replacements, so placeholders in it are
// filled like those of the letter. The values of the address and its contact person come next, and
// the calls for the rest follow last, since they blank what is still open and would otherwise take
// the placeholders away first.
void TFMassenaktion_aktivieren::internFuellen(QTextDocument& dokument, const SerienZeile& zeile, const QString* mailText)
{
    dokument.clear();
    QTextCursor cursor(&dokument);
    if (mailText)
        cursor.insertText(*mailText + QLatin1Char('\n'));
    cursor.insertFragment(QTextDocumentFragment(m_seite.edSBInternerEditor->document()));
    _dataAktRea->_Adresse_Vertretung_in_Text(&dokument, &zeile.adresse);
    _dataAktRea->_Adresse_Ansprech_in_Text(&dokument, zeile.originalNummer, zeile.aspName);
    _dataAktRea->_InternerEditorErsetzen_Rest(&dokument, QStringLiteral("Adresse"));
    if (mailText)
        _dataAktRea->_InternerEditorErsetzen_Rest(&dokument, QStringLiteral("Vertretung"));
}

// The rows are read before the print dialog appears, so a database failure is reported without
// asking for a printer. Cancelling the dialog leaves Dialog_Rueckgabe untouched.
void TFMassenaktion_aktivieren::btDruckenClick()
{
    QList<SerienZeile> zeilen;
    try {
        zeilen = serienZeilenLesen(m_seite.liste().auswahl());
    } catch (const std::exception& e) {
        fehler(kDrucken, QStringLiteral("Fehler beim Lesen der Adressen"), QString(), &e);
        return;
    }
    ProgressBar1->setMaximum(int(zeilen.size()));
    ProgressBar1->setValue(0);

    QPrinter drucker(QPrinter::HighResolution);
    // Set before the dialog opens, so that it starts from the standard page and the user's changes
    // there win.
    drucker.setPageLayout(components::TFTextEditor::standardSeite());
    drucker.setDocName(QStringLiteral("Serienbrief"));
    QPrintDialog dialog(&drucker, this);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    if (prompts().execDialog(dialog) != QDialog::Accepted)
        return;

    if (m_seite.interneArt())
        interneBriefe(zeilen, drucker);
    else if (!wordBriefe(zeilen, drucker))
        return;
    lbSuchname->setText(QStringLiteral("fertig"));
    Dialog_Rueckgabe = QStringLiteral("J");
}

// One painter stays open over all rows, which makes the letters a single print job.
void TFMassenaktion_aktivieren::interneBriefe(const QList<SerienZeile>& zeilen, QPrinter& drucker)
{
    drucker.setDocName(QStringLiteral("Serienbrief"));
    QPainter maler;
    if (!maler.begin(&drucker)) {
        fehler(kDrucken, QStringLiteral("Fehler beim Drucken von Serienbriefen!"), drucker.printerName());
        return;
    }
    // The printable area in printer pixels; it serves both as the page size of the layout and as
    // the step between pages.
    const QSizeF seite = drucker.pageRect(QPrinter::DevicePixel).size();
    // begin() already opened the first sheet, so a new page is asked for before every page except
    // the first of the job. Letters of 2 and 1 pages need two newPage calls for three sheets.
    bool erste = true;
    int erledigt = 0;
    for (const SerienZeile& zeile : zeilen) {
        zeileAnzeigen(zeile, erledigt);
        QTextDocument brief;
        internFuellen(brief, zeile, nullptr);
        // Laid out on the printer's page; the page's margins are the only ones.
        brief.documentLayout()->setPaintDevice(&drucker);
        // The page size is in printer pixels, so the paint device has to be set on the layout
        // first for the fonts to be measured at the same resolution.
        brief.setPageSize(seite);
        QTextFrameFormat rahmen = brief.rootFrame()->frameFormat();
        rahmen.setMargin(0);
        rahmen.setPadding(0);
        brief.rootFrame()->setFrameFormat(rahmen);
        for (int s = 0; s < brief.pageCount(); ++s) {
            if (!erste)
                drucker.newPage();
            erste = false;
            maler.save();
            // Moves page s of the long document up to the sheet's origin. With a page height of
            // 3000, page 1 is shifted by -3000 and the strip from 3000 to 6000 lands on 0 to 3000.
            // The save and restore around it keep the shifts from adding up.
            maler.translate(0, -s * seite.height());
            brief.drawContents(&maler, QRectF(QPointF(0, s * seite.height()), seite));
            maler.restore();
        }
        ProgressBar1->setValue(++erledigt);
    }
    maler.end();
}

// False comes back when the template cannot be used, no letter was made or the joined document
// cannot be saved. Once that document is stored, a failure to print it is reported but the result
// is still true.
bool TFMassenaktion_aktivieren::wordBriefe(const QList<SerienZeile>& zeilen, QPrinter& drucker)
{
    const QString pfad = m_seite.dokumentPfad();
    // Holds the converted template and a PDF on its way, and is deleted on return. The joined
    // document is stored outside it and stays.
    QTemporaryDir arbeit;
    QString grund;
    const std::optional<Briefvorlage> vorlage = arbeit.isValid() ? briefvorlage(pfad, arbeit, &grund) : std::nullopt;
    if (!vorlage) {
        fehler(kDrucken, kWordEinstellen, grund.isEmpty() ? pfad : grund);
        return false;
    }
    // Every letter starts from a fresh copy of the template, so that no value
    // of an earlier addressee stays in a field a later row leaves empty.
    Briefsammlung sammlung;
    if (!sammlung.vorlageLaden(vorlage->pfad, &grund)) {
        fehler(kDrucken, kWordEinstellen, grund);
        return false;
    }
    int erledigt = 0;
    for (const SerienZeile& zeile : zeilen) {
        zeileAnzeigen(zeile, erledigt);
        const QString zusatz = QDir::toNativeSeparators(pfad) + QStringLiteral("  Sucname:") + zeile.suchname;
        // A row that fails is reported and left out, and the run goes on with the next one; it
        // still counts in the progress.
        const bool angehaengt = sammlung.briefAnhaengen(
            [&](WordDokument& brief) { m_seite._Word_Adresse_Einsetzen(&brief, zeile.originalNummer, zeile.aspName); },
            &grund);
        if (!angehaengt)
            fehler(kDrucken, kWordErzeugen, zusatz);
        ProgressBar1->setValue(++erledigt);
    }
    // Reached with no letters when every row failed, and also when the list was empty.
    if (sammlung.anzahl() == 0)
        return false;

    // The joined letters: "Tmp" + the letter's name in the outgoing folder.
    QString name = QStringLiteral("Tmp") + m_seite.edSBDatei->text().trimmed();
    // The file ending must match the joined format. "brief.doc" first becomes "Tmpbrief.doc" and
    // then, for docx, "Tmpbrief.docx"; only the last ending is replaced, so "a.b.doc" gives
    // "Tmpa.b.docx". An ending that differs just in case is kept.
    if (QFileInfo(name).suffix().toLower() != sammlung.format())
        name = QFileInfo(name).completeBaseName() + QLatin1Char('.') + sammlung.format();
    const QString ziel = QDir(_dataGlobal->AusgangsdokumentePfad).filePath(name);
    if (!sammlung.speichern(ziel, &grund)) {
        fehler(kDrucken, kWordErzeugen, grund);
        return false;
    }
    lbSuchname->setText(QStringLiteral("drucken ..."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Without LibreOffice the joined document is opened for the user to print by hand, and the run
    // counts as finished.
    const QString soffice = libreOfficeFinden();
    if (soffice.isEmpty()) {
        prompts().message(PromptKind::Information,
                          QStringLiteral("LibreOffice ist nicht installiert: die Serienbriefe werden nicht direkt gedruckt.")
                              + kCrLf + QStringLiteral("Das Dokument „%1“ wird geöffnet; bitte drucken Sie es von dort.")
                                            .arg(QDir::toNativeSeparators(ziel)));
        // The path is made absolute because a file URL built from a relative path would not locate
        // the document.
        if (!shell().oeffnen(QUrl::fromLocalFile(QFileInfo(ziel).absoluteFilePath())))
            fehler(kDrucken, kWordDrucken, QDir::toNativeSeparators(ziel));
        return true;
    }
    if (drucker.outputFormat() == QPrinter::PdfFormat && !drucker.outputFileName().isEmpty()) {
        // Printing into a PDF file: LibreOffice converts the document.
        const QString pdf = libreOfficeUmwandeln(soffice, arbeit.filePath(QStringLiteral("profil")), ziel,
                                                 QStringLiteral("pdf"), arbeit.filePath(QStringLiteral("pdf")));
        // QFile::copy does not overwrite, so a file already at the chosen place has to go first.
        QFile::remove(drucker.outputFileName());
        if (pdf.isEmpty() || !QFile::copy(pdf, drucker.outputFileName()))
            fehler(kDrucken, kWordDrucken, QDir::toNativeSeparators(ziel));
        return true;
    }
    const std::unique_ptr<WordDokument> gesamt = textverarbeitung().oeffnen(ziel, &grund);
    // The reason comes from the document when it opened and printing failed, else from the opening
    // itself.
    if (!gesamt || !gesamt->drucken(drucker.printerName()))
        fehler(kDrucken, kWordDrucken, QDir::toNativeSeparators(ziel) + QStringLiteral("  ") + (gesamt ? gesamt->fehler() : grund));
    return true;
}

// The try block spans the whole run, so an exception while sending ends it for the remaining rows.
// The label then still names the last row shown, which is why its text goes into the error
// message.
void TFMassenaktion_aktivieren::btnMailsVersendenClick()
{
    QString suchname;
    try {
        const QList<SerienZeile> zeilen = serienZeilenLesen(m_seite.liste().auswahl());
        ProgressBar1->setMaximum(int(zeilen.size()));
        ProgressBar1->setValue(0);
        // The counters are members and would otherwise carry over from an earlier run in the same
        // window.
        versandt = fehlgeschlagen = ohneAdresse = 0;
        if (m_seite.interneArt())
            interneMails(zeilen);
        else if (!wordMails(zeilen))
            return;
        lbSuchname->setText(QStringLiteral("fertig"));
        Dialog_Rueckgabe = QStringLiteral("J");
    } catch (const std::exception& e) {
        fehler(QStringLiteral("btnMailsVersenden.click"), QStringLiteral("Fehler beim Versenden von Serienmails!"),
               lbSuchname->text(), &e);
    }
}

// `senden` only reports success; the counting is done here. When the loop completes, the three
// counters add up to the number of rows: of 5 rows with one lacking an address and one refused, 3
// are sent, 1 is refused and 1 is skipped.
void TFMassenaktion_aktivieren::mailLauf(const QList<SerienZeile>& zeilen,
                                         const std::function<bool(const SerienZeile&, const QString&)>& senden)
{
    QStringList abgelehnt;
    int erledigt = 0;
    for (const SerienZeile& zeile : zeilen) {
        const QString adresse = serienEMail(zeile);
        if (adresse.isEmpty()) {
            ++ohneAdresse;
            // A skipped row moves the bar too, so that it reaches the maximum, but its name is not
            // shown.
            ProgressBar1->setValue(++erledigt);
            continue;
        }
        zeileAnzeigen(zeile, erledigt);
        if (senden(zeile, adresse)) {
            ++versandt;
        } else {
            ++fehlgeschlagen;
            abgelehnt << zeile.suchname;
        }
        ProgressBar1->setValue(++erledigt);
    }
    mailErgebnisMelden(abgelehnt);
}

// One mail object serves all rows. Subject and edit mode are set once, while recipients and body
// are replaced for each row, so no addressee sees another one's address or text.
void TFMassenaktion_aktivieren::interneMails(const QList<SerienZeile>& zeilen)
{
    const QString betreff = m_seite.edSBMailBetreff->text();
    const QString mailText = m_seite.dbEMailText->toPlainText();
    TMAPIMail mail(this);
    mail.Subject = betreff;
    mail.EditDialog = rbAnzeige->isChecked();
    mailLauf(zeilen, [&](const SerienZeile& zeile, const QString& adresse) {
        QTextDocument vorlage;
        internFuellen(vorlage, zeile, &mailText);
        mail.Recipients = QStringList{adresse};
        // The body is plain text, so the formatting of the letter does not reach the mail.
        mail.Body = vorlage.toPlainText();
        return mail.Send();
    });
    // If no mail was sent, the static field keeps the value it had before.
    if (versandt > 0)
        betreffRueckgabe = betreff;
}

// The letter goes out as an attachment and the mail text as the body, unfilled. False means the
// template could not be used; refused mails do not change the result.
bool TFMassenaktion_aktivieren::wordMails(const QList<SerienZeile>& zeilen)
{
    const QString pfad = m_seite.dokumentPfad();
    QTemporaryDir arbeit;
    QString grund;
    // briefvorlage serves only as a test here. Its result is dropped, and the attachments are made
    // from the file at `pfad` in that file's own format.
    if (!arbeit.isValid() || !briefvorlage(pfad, arbeit, &grund)) {
        fehler(kDrucken, kWordEinstellen, grund.isEmpty() ? pfad : grund);
        return false;
    }
    const QString betreff = m_seite.edSBMailBetreff->text();
    const QString mailText = m_seite.dbEMailText->toPlainText();
    const QString name = m_seite.edSBDatei->text().trimmed();
    mailLauf(zeilen, [&](const SerienZeile& zeile, const QString& adresse) {
        // The address's own copy, sent as the attachment and removed after.
        const QString kopie =
            QDir(_dataGlobal->AusgangsdokumentePfad).filePath(vorErstemPunkt(name, QString::number(zeile.originalNummer)));
        // Without a copy there is nothing to send or remove, and mailLauf counts the row as
        // refused.
        if (!_dataAktRea->_Erzeuge_Datei_aus_Vorlage(pfad, kopie, true))
            return false;
        bool gesendet = false;
        if (std::unique_ptr<WordDokument> dokument = textverarbeitung().oeffnen(kopie, &grund)) {
            m_seite._Word_Adresse_Einsetzen(dokument.get(), zeile.originalNummer, zeile.aspName);
            const bool gespeichert = dokument->speichern();
            // The document is released before its file is attached and deleted, as an open file
            // could block both.
            dokument.reset();
            // A copy that could not be saved is not sent, since it would lack the address.
            gesendet = gespeichert && _dataGlobal->_EmailSenden(adresse, betreff, mailText, kopie, rbSofortSenden->isChecked());
        }
        QFile::remove(kopie);
        return gesendet;
    });
    return true;
}

// Names at most the first 20 refused rows: with 23 of them the box lists 20 and adds "und 3
// weitere". Refused mails turn it into a warning; rows that merely lack an address do not.
void TFMassenaktion_aktivieren::mailErgebnisMelden(const QStringList& abgelehnt)
{
    QString text = QStringLiteral("Serienmails versandt: %1, nicht versandt: %2, ohne gültige eMail-Adresse: %3.")
                       .arg(versandt)
                       .arg(fehlgeschlagen)
                       .arg(ohneAdresse);
    if (!abgelehnt.isEmpty()) {
        text += kCrLf + QStringLiteral("Nicht versandt an:") + kCrLf + abgelehnt.mid(0, kAbgelehntGenannt).join(kCrLf);
        if (abgelehnt.size() > kAbgelehntGenannt)
            text += kCrLf + QStringLiteral("und %1 weitere").arg(abgelehnt.size() - kAbgelehntGenannt);
    }
    prompts().message(fehlgeschlagen > 0 ? PromptKind::Warning : PromptKind::Information, text);
}

} // namespace zv

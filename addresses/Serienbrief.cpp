#include "addresses/Serienbrief.h"

#include "activities/dataAktRea.h"
#include "activities/Platzhalter.h"
#include "activities/dataOleOffice.h"
#include "addresses/Fenstergitter.h"
#include "addresses/MassenAktion.h"
#include "components/TextEditor.h"
#include "core/Gitter.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/ShellHelfer.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Zeichen.h"
#include "database/ui/DataSetModel.h"
#include "platform/Prompt.h"
#include "platform/Textverarbeitung.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zv {

namespace {

const QString kAdresse = QStringLiteral("Adresse");

QString ordnerDatei(const QString& ordner, const QString& name)
{
    return QDir(ordner).filePath(name);
}

QString ausgangsordner()
{
    return _dataGlobal ? _dataGlobal->AusgangsdokumentePfad : QString();
}

// Runs `tun` when the object loses the focus.
class FokusVerlust : public QObject
{
public:
    FokusVerlust(QObject* parent, std::function<void()> tun)
        : QObject(parent)
        , m_tun(std::move(tun))
    {
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut)
            m_tun();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_tun;
};

// The width of AKTION.THEMA as the database declares it.
int themaBreite()
{
    constexpr int kStandard = 35;
    if (!FHaupt)
        return kStandard;
    db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
    q.setSql(QStringLiteral("select THEMA from AKTION where 1 = 0"));
    q.prepare();
    const int breite = q.columns().isEmpty() ? 0 : q.columns().first().charLength;
    return breite > 0 ? breite : kStandard;
}

} // namespace

QString vorErstemPunkt(const QString& dateiname, const QString& einschub)
{
    const qsizetype punkt = dateiname.indexOf(QLatin1Char('.'));
    if (punkt < 0)
        return dateiname + einschub;
    return dateiname.left(punkt) + einschub + dateiname.mid(punkt);
}

bool reinerDateiname(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\')) && QFileInfo(name).fileName() == name;
}

SerienbriefSeite::SerienbriefSeite(IAuswertListe& liste, QWidget* parent)
    : QWidget(parent)
    , m_liste(liste)
{
    setObjectName(QStringLiteral("tsSerienbrief"));
    ibAktArtSerienbrief = datenmenge(this, QStringLiteral("ibAktArtSerienbrief"),
                                     QStringLiteral("select NUMMER, BEZEICH, DATEI, WORDVERKNUEPFUNG, INTERNEREDITOR, "
                                                    "INTERNEEDITORDATEI, UEBERGABE from AKTART "
                                                    "where INTERNEREDITOR = 'J' or WORDVERKNUEPFUNG = 'J' "
                                                    "order by BEZEICH, NUMMER"));
    aufbauen();
    aktualisieren();
}

void SerienbriefSeite::aufbauen()
{
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(new QLabel(QStringLiteral("serienbrieffähige Vorlagen:"), this));
    modell = new db::DataSetModel(ibAktArtSerienbrief, this);
    modell->setSpalten({{QStringLiteral("BEZEICH"), QStringLiteral("Aktionsart"), 25},
                        {QStringLiteral("DATEI"), QStringLiteral("Vorlage"), 25},
                        {QStringLiteral("WORDVERKNUEPFUNG"), QStringLiteral("Word"), 4, true},
                        {QStringLiteral("INTERNEREDITOR"), QStringLiteral("IE"), 4, true}});
    grdAktionSB = gridAnlegen(this, QStringLiteral("grdAktionSB"), modell, true, QStringLiteral("DATEI"));
    grdAktionSB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridFolgen(grdAktionSB, ibAktArtSerienbrief, [this] { _Serienbrief_Art_Einstellen(); });
    haupt->addWidget(grdAktionSB, 1);

    pageDokuEmail = new QTabWidget(this);
    pageDokuEmail->setObjectName(QStringLiteral("pageDokuEmail"));
    auto* dokument = new QWidget(pageDokuEmail);
    dokument->setObjectName(QStringLiteral("tsDokument"));
    auto* dokLayout = new QVBoxLayout(dokument);

    panInternesDokument = new QWidget(dokument);
    panInternesDokument->setObjectName(QStringLiteral("panInternesDokument"));
    auto* intern = new QVBoxLayout(panInternesDokument);
    intern->setContentsMargins(0, 0, 0, 0);
    intern->addWidget(new QLabel(QStringLiteral("internes Dokument:"), panInternesDokument));
    edSBInternerEditor = new QTextEdit(panInternesDokument);
    edSBInternerEditor->setObjectName(QStringLiteral("edSBInternerEditor"));
    edSBInternerEditor->setEnabled(false);
    intern->addWidget(edSBInternerEditor);
    dokLayout->addWidget(panInternesDokument, 1);

    panDatei = new QWidget(dokument);
    panDatei->setObjectName(QStringLiteral("panDatei"));
    // Only one of the two panels shows; each takes the page's height.
    auto* dateiSpalte = new QVBoxLayout(panDatei);
    dateiSpalte->setContentsMargins(0, 0, 0, 0);
    auto* datei = new QHBoxLayout;
    dateiSpalte->addLayout(datei);
    dateiSpalte->addStretch();
    datei->addWidget(new QLabel(QStringLiteral("Externe Vorlage;"), panDatei));
    edSBDatei = new QLineEdit(panDatei);
    edSBDatei->setObjectName(QStringLiteral("edSBDatei"));
    edSBDatei->setMaxLength(80);
    datei->addWidget(edSBDatei, 1);
    btnDateiZuordnen = knopf(panDatei, QStringLiteral("btnDateiZuordnen"), QStringLiteral("..."), datei);
    dokLayout->addWidget(panDatei, 1);

    auto* dokKnoepfe = new QHBoxLayout;
    btnDateiZeigen = knopf(dokument, QStringLiteral("btnDateiZeigen"), QStringLiteral("zeigen"), dokKnoepfe);
    btnDateiNeu = knopf(dokument, QStringLiteral("btnDateiNeu"), QStringLiteral("neu erstellen von Vorlage"), dokKnoepfe);
    dokKnoepfe->addStretch();
    dokLayout->addLayout(dokKnoepfe);
    pageDokuEmail->addTab(dokument, QStringLiteral("Dokument"));

    auto* mail = new QWidget(pageDokuEmail);
    mail->setObjectName(QStringLiteral("tsEMailText"));
    auto* mailLayout = new QVBoxLayout(mail);
    mailLayout->addWidget(new QLabel(QStringLiteral("eMail-Text für Serienmails (wird dem Dokument vorangestellt):"), mail));
    dbEMailText = new QTextEdit(mail);
    dbEMailText->setObjectName(QStringLiteral("dbEMailText"));
    dbEMailText->setToolTip(QStringLiteral("Ziehen Sie die erhaltene eMail in das Textfeld!"));
    mailLayout->addWidget(dbEMailText, 1);
    auto* betreff = new QHBoxLayout;
    betreff->addWidget(new QLabel(QStringLiteral("Betreff:"), mail));
    edSBMailBetreff = new QLineEdit(mail);
    edSBMailBetreff->setObjectName(QStringLiteral("edSBMailBetreff"));
    betreff->addWidget(edSBMailBetreff, 1);
    mailLayout->addLayout(betreff);
    pageDokuEmail->addTab(mail, QStringLiteral("eMail-Text"));
    haupt->addWidget(pageDokuEmail, 2);

    auto* start = new QHBoxLayout;
    btnSerienbrief = knopf(this, QStringLiteral("btnSerienbrief"), QStringLiteral("Serienbrief starten"), start);
    btnSerienbrief->setToolTip(QStringLiteral("Serienbrief drucken"));
    btnSerienMail = knopf(this, QStringLiteral("btnSerienMail"), QStringLiteral("Serienmail starten"), start);
    btnSerienMail->setToolTip(QStringLiteral("Serienmail verschicken"));
    start->addStretch();
    haupt->addLayout(start);

    const auto pruefen = [this] { _Check_SBDokument_Vorhanden(); };
    dbEMailText->installEventFilter(new FokusVerlust(dbEMailText, pruefen));
    edSBMailBetreff->installEventFilter(new FokusVerlust(edSBMailBetreff, pruefen));
    connect(edSBDatei, &QLineEdit::editingFinished, this, pruefen);
    connect(edSBInternerEditor, &QTextEdit::textChanged, this, pruefen);
    connect(btnDateiZuordnen, &QPushButton::clicked, this, &SerienbriefSeite::btnDateiZuordnenClick);
    connect(btnDateiZeigen, &QPushButton::clicked, this, &SerienbriefSeite::btnDateiZeigenClick);
    connect(btnDateiNeu, &QPushButton::clicked, this, &SerienbriefSeite::btnDateiNeuClick);
    connect(btnSerienbrief, &QPushButton::clicked, this, &SerienbriefSeite::btnSerienbriefClick);
    connect(btnSerienMail, &QPushButton::clicked, this, &SerienbriefSeite::btnSerienMailClick);
}

void SerienbriefSeite::aktualisieren()
{
    try {
        ibAktArtSerienbrief->close();
        ibAktArtSerienbrief->open();
        ibAktArtSerienbrief->fetchAll();
    } catch (const std::exception& e) {
        if (_dataGlobal)
            _dataGlobal->_DBFehler_Anzeigen(ibAktArtSerienbrief, QStringLiteral("SerienbriefSeite.aktualisieren"),
                                            QStringLiteral("Fehler beim Lesen der serienbrieffähigen Vorlagen"), QString(), &e);
    }
    if (!ibAktArtSerienbrief->isEmpty())
        grdAktionSB->setCurrentIndex(modell->index(ibAktArtSerienbrief->currentRow(), 0));
    _Serienbrief_Art_Einstellen();
}

int SerienbriefSeite::artNummer() const
{
    return ibAktArtSerienbrief->isActive() && !ibAktArtSerienbrief->isEmpty()
               ? ibAktArtSerienbrief->value(QStringLiteral("NUMMER")).toInt()
               : 0;
}

bool SerienbriefSeite::interneArt() const
{
    return artNummer() != 0
           && ibAktArtSerienbrief->value(QStringLiteral("INTERNEREDITOR")).toString().trimmed().toUpper() == u"J";
}

QString SerienbriefSeite::artBezeichnung() const
{
    return artNummer() ? ibAktArtSerienbrief->value(QStringLiteral("BEZEICH")).toString() : QString();
}

QString SerienbriefSeite::artDatei() const
{
    return artNummer() ? ibAktArtSerienbrief->value(QStringLiteral("DATEI")).toString().trimmed() : QString();
}

QString SerienbriefSeite::dokumentPfad() const
{
    const QString name = edSBDatei->text().trimmed();
    return reinerDateiname(name) ? ordnerDatei(ausgangsordner(), name) : QString();
}

void SerienbriefSeite::_Serienbrief_Art_Einstellen()
{
    edSBInternerEditor->clear();
    edSBInternerEditor->setEnabled(false);
    pageDokuEmail->setCurrentIndex(0);
    const bool intern = interneArt();
    panInternesDokument->setVisible(intern);
    panDatei->setVisible(!intern);
    if (!intern) {
        const QString datei = artDatei();
        edSBDatei->setText(_dataAktRea && !datei.isEmpty() ? _dataAktRea->_Dateiname_Eindeutig(datei) : datei);
        edSBDatei->setEnabled(artNummer() != 0);
    }
    if (artGewaehlt && artNummer())
        artGewaehlt(ibAktArtSerienbrief->value(QStringLiteral("UEBERGABE")).toInt());
    dbEMailText->clear();
    _Check_SBDokument_Vorhanden();
}

bool SerienbriefSeite::_Check_SBDokument_Vorhanden()
{
    bool vorhanden = false;
    try {
        if (interneArt()) {
            vorhanden = !edSBInternerEditor->toPlainText().trimmed().isEmpty();
        } else if (artNummer()) {
            const QString pfad = dokumentPfad();
            vorhanden = !pfad.isEmpty() && QFileInfo(pfad).isFile();
        }
    } catch (const std::exception& e) {
        if (_dataGlobal)
            _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_Check_SBDokument_Vorhanden"),
                                          QStringLiteral("Fehler beim Prüfen, ob Datei vorhanden ist"),
                                          QStringLiteral("Dateiname: ") + edSBDatei->text(), &e);
        vorhanden = false;
    }
    btnDateiZeigen->setEnabled(vorhanden);
    btnSerienbrief->setEnabled(vorhanden);
    return vorhanden;
}

void SerienbriefSeite::btnDateiZuordnenClick()
{
    const QString datei = prompts().openFile(QStringLiteral("bitte Datei wählen"), ausgangsordner(),
                                             QStringLiteral("alle Dateien|*.*"));
    if (datei.isEmpty())
        return;
    edSBDatei->setText(QFileInfo(datei).fileName());
    _Check_SBDokument_Vorhanden();
}

void SerienbriefSeite::btnDateiZeigenClick()
{
    if (interneArt()) {
        edSBInternerEditor->setEnabled(true);
        components::TFTextEditor editor(artBezeichnung(), window());
        editor.bearbeiten(edSBInternerEditor);
        _Check_SBDokument_Vorhanden();
        return;
    }
    // The letter as it will be printed: the file in the outgoing documents'
    // folder, where "neu erstellen von Vorlage" and "..." put it.
    const QString pfad = dokumentPfad();
    if (pfad.isEmpty() || !QFileInfo(pfad).isFile()) {
        prompts().message(PromptKind::Warning, QStringLiteral("Die Datei ") + kCrLf
                                                   + QDir::toNativeSeparators(ordnerDatei(ausgangsordner(), edSBDatei->text().trimmed()))
                                                   + kCrLf + QStringLiteral("wurde nicht gefunden!") + kCrLf
                                                   + QStringLiteral("Die Datei muß im Verzeichnis der Ausgangsdokumente stehen!"));
        return;
    }
    _Datei_Ausfuehren(pfad, QString(), 3);
}

void SerienbriefSeite::btnDateiNeuClick()
{
    if (!artNummer())
        return;
    if (interneArt()) {
        dokumentTextSetzen(edSBInternerEditor->document(),
                           ibAktArtSerienbrief->value(QStringLiteral("INTERNEEDITORDATEI")).toString());
        edSBInternerEditor->setEnabled(true);
        components::TFTextEditor editor(artBezeichnung(), window());
        editor.bearbeiten(edSBInternerEditor);
    } else if (_dataAktRea && _dataGlobal) {
        const QString name = edSBDatei->text().trimmed();
        if (_dataAktRea->_Erzeuge_Datei_aus_Vorlage(_dataGlobal->VorlagenPfad, artDatei(), ausgangsordner(), name, true)) {
            QString fehler;
            const auto dokument = textverarbeitung().oeffnen(ordnerDatei(ausgangsordner(), name), &fehler);
            if (!dokument) {
                prompts().message(PromptKind::Error, fehler);
            } else {
                if (_dataOleOffice) {
                    QString version;
                    _dataOleOffice->_Word_Version_Ermitteln(dokument.get(), version);
                }
                if (!dokument->anzeigen())
                    prompts().message(PromptKind::Error, dokument->fehler());
            }
        }
    }
    _Check_SBDokument_Vorhanden();
}

int SerienbriefSeite::zeilenZaehlen()
{
    if (vorDemLauf && !vorDemLauf())
        return -1;
    try {
        db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        const AuswahlBedingung auswahl = m_liste.auswahl();
        q.setSql(QStringLiteral("select count(*) from ADRESSEN L where ") + auswahl.where);
        auswahl.binden(q);
        q.exec();
        return q.next() ? q.value(0).toInt() : 0;
    } catch (const std::exception& e) {
        _dataGlobal->_Fehler_Anzeigen(QStringLiteral("btnSerienbriefClick"), QStringLiteral("Fehler beim Lesen der Adressen"),
                                      QString(), &e);
        return -1;
    }
}

void SerienbriefSeite::btnSerienbriefClick()
{
    const int anzahl = zeilenZaehlen();
    if (anzahl < 0)
        return;
    if (anzahl == 0) {
        prompts().message(PromptKind::Information, QStringLiteral("Es wurden keine Adressen ausgewählt !"));
        return;
    }
    if (!interneArt()) {
        const QString name = edSBDatei->text().trimmed();
        if (name.isEmpty()) {
            prompts().message(PromptKind::Error, QStringLiteral("Es wurden keine Vorlagendatei angegeben !"));
            return;
        }
        const QString pfad = dokumentPfad();
        if (pfad.isEmpty() || !QFileInfo(pfad).isFile()) {
            prompts().message(PromptKind::Error, QStringLiteral("Die Datei ") + name + QStringLiteral(" ist nicht vorhanden,")
                                                     + kCrLf + QStringLiteral("und muß evtl. erst erstellt werden!"));
            return;
        }
    } else if (edSBInternerEditor->toPlainText().trimmed().isEmpty()) {
        prompts().message(PromptKind::Error, QStringLiteral("Die interne Vorlage ist leer!"));
        return;
    }
    Dialog_Rueckgabe.clear();
    {
        TFMassenaktion_aktivieren lauf(*this, window());
        lauf.setWindowTitle(QStringLiteral("Serienbrief drucken"));
        lauf.panSerienbrief->setVisible(true);
        lauf.panSerienMails->setVisible(false);
        prompts().execDialog(lauf);
    }
    if (Dialog_Rueckgabe == u"J")
        _VerbuchenAktionSerienbrief();
}

void SerienbriefSeite::btnSerienMailClick()
{
    if (vorDemLauf && !vorDemLauf())
        return;
    QList<SerienZeile> zeilen;
    try {
        zeilen = serienZeilenLesen(m_liste.auswahl());
    } catch (const std::exception& e) {
        _dataGlobal->_Fehler_Anzeigen(QStringLiteral("btnSerienMailClick"), QStringLiteral("Fehler beim Lesen der Adressen"),
                                      QString(), &e);
        return;
    }
    if (zeilen.isEmpty()) {
        prompts().message(PromptKind::Warning, QStringLiteral("Es wurden keine Adressen ausgewählt !"));
        return;
    }
    if (edSBMailBetreff->text().trimmed().isEmpty()) {
        prompts().message(PromptKind::Warning, QStringLiteral("Bitte eMail-Betreff eingeben!"));
        pageDokuEmail->setCurrentIndex(1);
        edSBMailBetreff->setFocus();
        return;
    }
    const auto ohne = std::count_if(zeilen.cbegin(), zeilen.cend(), [](const SerienZeile& z) { return serienEMail(z).isEmpty(); });
    if (ohne > 0
        && prompts().message(PromptKind::Warning,
                             QStringLiteral("Bei %1 Adressen fehlt eine gültige eMail-Adresse!").arg(ohne) + kCrLf
                                 + QStringLiteral("Soll an die restlichen %1 Adressen dennoch ein Serienmail versandt werden?")
                                       .arg(zeilen.size() - ohne),
                             PromptButton::Yes | PromptButton::No)
               != PromptButton::Yes)
        return;

    // The mail program's windows must come before the evaluation window.
    QWidget* fenster = window();
    const bool obenAuf = fenster->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    const auto obenAufSetzen = [fenster](bool an) {
        const bool sichtbar = fenster->isVisible();
        fenster->setWindowFlag(Qt::WindowStaysOnTopHint, an);
        if (sichtbar)
            fenster->show();
    };
    if (obenAuf)
        obenAufSetzen(false);
    Dialog_Rueckgabe.clear();
    TFMassenaktion_aktivieren::betreffRueckgabe.clear();
    {
        TFMassenaktion_aktivieren lauf(*this, fenster);
        lauf.setWindowTitle(QStringLiteral("Serienmails erstellen"));
        lauf.panSerienbrief->setVisible(false);
        lauf.panSerienMails->setVisible(true);
        prompts().execDialog(lauf);
    }
    if (obenAuf)
        obenAufSetzen(true);
    if (Dialog_Rueckgabe == u"J")
        _VerbuchenAktionSerienmail(TFMassenaktion_aktivieren::betreffRueckgabe);
}

void SerienbriefSeite::_Word_Adresse_Einsetzen(WordDokument* dokument, int originalNummer, const QString& aspName)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString modus = _dataGlobal ? _dataGlobal->WordErsatzArt.toUpper() : QString();
    _dataAktRea->_WordSuchenErsetzen_Adress(dokument, originalNummer);
    _dataAktRea->_WordSuchenErsetzen_Adress_Ansprech(dokument, originalNummer, aspName);
    if (_dataOleOffice)
        _dataOleOffice->_Word_Felder_Setzen(modus, dokument, QStringLiteral("BAnrede"), FHaupt ? FHaupt->UserAnrede : QString());
    if (modus == u"ALLE" || modus == u"SUCHENERSETZEN")
        _dataAktRea->_WordSuchenErsetzen_Rest(dokument, kAdresse, QStringLiteral("SUCHENERSETZEN"));
    QApplication::restoreOverrideCursor();
}

void SerienbriefSeite::verbuchen(const QString& routine, const QString& thema, const QString& bemerkung,
                                 const QString& ersteZeile)
{
    try {
        AktionVorbelegung werte;
        werte.aktArtNr = artNummer();
        werte.thema = db::zeichenKuerzen(thema, themaBreite());
        werte.bemerkungIntern = bemerkung;
        werte.internesDokument = edSBInternerEditor->document()->isEmpty() ? QString() : edSBInternerEditor->toHtml();
        werte.emailText = dbEMailText->toPlainText();
        werte.datei = edSBDatei->text().trimmed();
        m_liste.aktionVorbelegen(werte);
        prompts().message(PromptKind::Information,
                          ersteZeile + kCrLf + QStringLiteral("dann ergänzen Sie bitte die Angaben auf der angezeigten Registerseite")
                              + kCrLf + QStringLiteral("und klicken dann auf \"Aktion eintragen\"!"));
    } catch (const std::exception& e) {
        if (_dataGlobal)
            _dataGlobal->_Fehler_Anzeigen(routine, QStringLiteral("Fehler beim Vorbereiten der Verbuchung"), QString(), &e);
    }
}

void SerienbriefSeite::_VerbuchenAktionSerienbrief()
{
    verbuchen(QStringLiteral("_VerbuchenAktionSerienbrief"), artBezeichnung(), QStringLiteral("Serienbrief"),
              QStringLiteral("Wenn der  Vorgang in den ausgewählten Adressen gespeichert werden soll,"));
}

void SerienbriefSeite::_VerbuchenAktionSerienmail(const QString& Betreff)
{
    verbuchen(QStringLiteral("_VerbuchenAktionSerienmail"), Betreff, QStringLiteral("Serienmail"),
              QStringLiteral("Wenn der Vorgang in den ausgewählten Adressen gespeichert werden soll,"));
}

} // namespace zv

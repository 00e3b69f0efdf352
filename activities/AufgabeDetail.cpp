#include "activities/AufgabeDetail.h"

#include "activities/dataAufg.h"
#include "components/TextEditor.h"
#include "components/Uhr.h"
#include "core/ApplicationGuard.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/ui/FeldBindung.h"
#include "platform/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zv {

namespace {

const QString kAufgabeSql = QStringLiteral(
    "select A.*, AD.SUCHNAME as ADRSUCHNAME, V.NAME as VERTNAME from AUFGABEN A "
    "left outer join ADRESS AD on AD.NUMMER = A.ADRESSNR "
    "left outer join VERTFIRM V on V.NUMMER = A.VERTNR "
    "where A.NUMMER = :Nummer");
const QString kVertFirmSql = QStringLiteral("select NUMMER, NAME from VERTFIRM where NUMMER + 0 > 0 order by NAME");
const QString kAdressenSql = QStringLiteral("select NUMMER, SUCHNAME, ORT from ADRESS where NUMMER + 0 > 0 order by SUCHNAME");

const QString kCrLf = QStringLiteral("\r\n");

QStringList eintraege(const QListWidget* liste)
{
    QStringList namen;
    for (int i = 0; i < liste->count(); ++i)
        namen.append(liste->item(i)->text());
    return namen;
}

QLabel* beschriftung(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

void codesFuellen(QComboBox* combo, const TKzListe& liste)
{
    combo->addItem(QString(), 0);
    for (const auto& [text, code] : liste)
        combo->addItem(text, code);
}

} // namespace

const QStringList& TFAufgabeDetail::artWerte()
{
    static const QStringList werte = {QStringLiteral("Telefon"), QStringLiteral("Besuch"), QStringLiteral("Aufgabe"),
                                      QStringLiteral("Wiedervorlage")};
    return werte;
}

TFAufgabeDetail::TFAufgabeDetail(QWidget* parent)
    : TFVeskForm(parent)
{
    setObjectName(QStringLiteral("FAufgabeDetail"));
    setWindowTitle(QStringLiteral("Aufgabe/Termin"));
    resize(760, 600);

    QAufgaben = new db::DataSet(nullptr, nullptr, this);
    QAufgaben->setObjectName(QStringLiteral("QAufgaben"));
    QAufgaben->setSelectSql(kAufgabeSql);
    QAufgaben->setUpdateTable(QStringLiteral("AUFGABEN"));
    QAufgaben->setReadOnlyColumns({QStringLiteral("NUMMER"), QStringLiteral("AKTION"), QStringLiteral("OFFLINEDS")});
    AufgabenRechenfelder(QAufgaben, TBetreffListe::Editor);
    T_dataGlobal::_DataSet_Datenbank_Setzen(QAufgaben);
    QAufgaben->setOnNewRecord([](db::DataSet& ds) {
        const QString user = FHaupt ? FHaupt->UserName : QString();
        ds.setValue(QStringLiteral("ABSENDER"), user);
        ds.setValue(QStringLiteral("EMPFAENGER"), user);
        ds.setValue(QStringLiteral("TERMIN"), T_dataAufg::Sekunden_Null_Stellen(Jetzt()));
        ds.setValue(QStringLiteral("BETREFF_KZ"), 0);
        ds.setValue(QStringLiteral("BETREFF_TEXT"), QString());
        ds.setValue(QStringLiteral("AKTION_ID"), 0);
        ds.setValue(QStringLiteral("AUFGABE_KZ"), 0);
        ds.setValue(QStringLiteral("AUFGABE_TEXT"), QString());
        ds.setValue(QStringLiteral("EMPFAENGERLIST_OK"), QStringLiteral("N"));
        ds.setValue(QStringLiteral("ERLEDIGT"), QStringLiteral("N"));
        ds.setValue(QStringLiteral("GESEHEN"), QStringLiteral("N"));
        ds.setValue(QStringLiteral("ERINNERN"), QStringLiteral("J"));
        ds.setValue(QStringLiteral("DAUER"), 0.0);
    });
    QAufgaben->setBeforePost([this](db::DataSet& ds) {
        const auto wert = [&](const char* f) { return ds.value(QLatin1String(f)).toString(); };
        if (wert("ERLEDIGT") == QLatin1String("J")) {
            ds.setValue(QStringLiteral("GESEHEN"), QStringLiteral("J"));
            ds.setValue(QStringLiteral("ERINNERN"), QStringLiteral("N"));
        }
        if (wert("GESEHEN") == QLatin1String("N") && wert("EMPFAENGER") == wert("ABSENDER"))
            ds.setValue(QStringLiteral("GESEHEN"), QStringLiteral("J"));
        const QDateTime termin = ds.value(QStringLiteral("TERMIN")).toDateTime();
        if (termin.isValid())
            ds.setValue(QStringLiteral("TERMIN"), T_dataAufg::Sekunden_Null_Stellen(termin));
        if (ds.value(QStringLiteral("DAUER")).isNull())
            ds.setValue(QStringLiteral("DAUER"), 0.0);
        const QString liste = eintraege(lpEmpfaengerList).join(kCrLf);
        if (liste != ds.value(QStringLiteral("EMPFAENGERLIST")).toString().trimmed())
            ds.setValue(QStringLiteral("EMPFAENGERLIST"), liste);
    });

    ibVertFirm = new db::DataSet(nullptr, nullptr, this);
    ibVertFirm->setObjectName(QStringLiteral("ibVertFirm"));
    ibVertFirm->setSelectSql(kVertFirmSql);
    T_dataGlobal::_DataSet_Datenbank_Setzen(ibVertFirm);
    ibAdressen = new db::DataSet(nullptr, nullptr, this);
    ibAdressen->setObjectName(QStringLiteral("ibAdressen"));
    ibAdressen->setSelectSql(kAdressenSql);
    T_dataGlobal::_DataSet_Datenbank_Setzen(ibAdressen);

    // ---- controls
    auto* haupt = new QVBoxLayout(this);
    auto* raster = new QGridLayout;
    haupt->addLayout(raster, 1); // the task text takes the room a larger window gives
    int z = 0;

    cbTermin = new QDateTimeEdit(this);
    cbTermin->setObjectName(QStringLiteral("cbTermin"));
    cbTermin->setDisplayFormat(QStringLiteral("dd.MM.yyyy hh:mm"));
    cbTermin->setCalendarPopup(true);
    cbTermin->setToolTip(QStringLiteral("Termin: wann ist Aufgabe fällig\r\nUhrzeit: mit Pfeil nach oben/unten setzen"));
    dbDauer = new QDoubleSpinBox(this);
    dbDauer->setObjectName(QStringLiteral("dbDauer"));
    dbDauer->setRange(0, 9999);
    dbDauer->setDecimals(2);
    dbDauer->setToolTip(QStringLiteral("Dauer in Std."));
    raster->addWidget(beschriftung(QStringLiteral("Termin:"), this), z, 0);
    raster->addWidget(cbTermin, z, 1);
    raster->addWidget(beschriftung(QStringLiteral("Std.:"), this), z, 2);
    raster->addWidget(dbDauer, z++, 3);

    dbAbsender = new QLineEdit(this);
    dbAbsender->setObjectName(QStringLiteral("dbAbsender"));
    dbAbsender->setMaxLength(40);
    CBEmpfaenger = new QComboBox(this);
    CBEmpfaenger->setObjectName(QStringLiteral("CBEmpfaenger"));
    CBEmpfaenger->addItems(LoginNamen());
    raster->addWidget(beschriftung(QStringLiteral("Absender:"), this), z, 0);
    raster->addWidget(dbAbsender, z, 1);
    raster->addWidget(beschriftung(QStringLiteral("Empfänger:"), this), z, 2);
    raster->addWidget(CBEmpfaenger, z++, 3);

    cbBetreff = new QComboBox(this);
    cbBetreff->setObjectName(QStringLiteral("cbBetreff"));
    codesFuellen(cbBetreff, BetreffKzListe(TBetreffListe::Editor));
    btnBetreffListe = new QPushButton(QStringLiteral("..."), this);
    btnBetreffListe->setObjectName(QStringLiteral("btnBetreffListe"));
    btnBetreffListe->setToolTip(QStringLiteral("weiter verzweigen"));
    btnBetreffListe->setFixedWidth(btnBetreffListe->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
    auto* betreff = new QHBoxLayout;
    betreff->addWidget(cbBetreff, 1);
    betreff->addWidget(btnBetreffListe);
    dbBetreffText = new QLineEdit(this);
    dbBetreffText->setObjectName(QStringLiteral("dbBetreffText"));
    dbBetreffText->setMaxLength(100);
    raster->addWidget(beschriftung(QStringLiteral("Betreff:"), this), z, 0);
    raster->addLayout(betreff, z, 1);
    raster->addWidget(beschriftung(QStringLiteral("Betreff-Text:"), this), z, 2);
    raster->addWidget(dbBetreffText, z++, 3);

    cbAufgabe = new QComboBox(this);
    cbAufgabe->setObjectName(QStringLiteral("cbAufgabe"));
    codesFuellen(cbAufgabe, AufgabeKzListe());
    dbTyp = new QLineEdit(this);
    dbTyp->setObjectName(QStringLiteral("dbTyp"));
    dbTyp->setReadOnly(true);
    dbTyp->setMaximumWidth(dbTyp->fontMetrics().horizontalAdvance(QStringLiteral("MMM")) + 16);
    raster->addWidget(beschriftung(QStringLiteral("Aufgabe:"), this), z, 0);
    raster->addWidget(cbAufgabe, z, 1);
    raster->addWidget(beschriftung(QStringLiteral("Typ:"), this), z, 2);
    raster->addWidget(dbTyp, z++, 3, Qt::AlignLeft);

    lcVertretung = new QComboBox(this);
    lcVertretung->setObjectName(QStringLiteral("lcVertretung"));
    lcAdresse = new QComboBox(this);
    lcAdresse->setObjectName(QStringLiteral("lcAdresse"));
    raster->addWidget(beschriftung(QStringLiteral("Adresse:"), this), z, 0);
    raster->addWidget(lcAdresse, z, 1);
    raster->addWidget(beschriftung(QStringLiteral("Vertretung:"), this), z, 2);
    raster->addWidget(lcVertretung, z++, 3);

    dbAufgabenText = new QTextEdit(this);
    dbAufgabenText->setObjectName(QStringLiteral("dbAufgabenText"));
    dbAufgabenText->setToolTip(QStringLiteral("mit F2 oder Doppelklick den Texteditor öffnen."));
    btnEditor = new QPushButton(QStringLiteral("Editor F2"), this);
    btnEditor->setObjectName(QStringLiteral("btnEditor"));
    auto* textSpalte = new QVBoxLayout;
    textSpalte->addWidget(beschriftung(QStringLiteral("Aufgabe-Text:"), this));
    textSpalte->addWidget(btnEditor);
    textSpalte->addStretch();
    raster->addLayout(textSpalte, z, 0);
    raster->addWidget(dbAufgabenText, z++, 1, 1, 3);
    raster->setRowStretch(z - 1, 1);
    raster->setColumnStretch(1, 1);
    raster->setColumnStretch(3, 1);

    // Kind, states and further recipients side by side.
    auto* unten = new QHBoxLayout;
    haupt->addLayout(unten);
    rdgrpArt = new QGroupBox(QStringLiteral(" Art "), this);
    rdgrpArt->setObjectName(QStringLiteral("rdgrpArt"));
    auto* artLayout = new QVBoxLayout(rdgrpArt);
    const QStringList artTitel = {QStringLiteral("Telefon"), QStringLiteral(" Besuch"), QStringLiteral(" Aufgabe"),
                                  QStringLiteral("W.vorlage ")};
    for (const QString& titel : artTitel) {
        auto* r = new QRadioButton(titel, rdgrpArt);
        artLayout->addWidget(r);
        rdArt.append(r);
        connect(r, &QRadioButton::clicked, this, [this, r] {
            if (m_zeigt)
                return;
            QAufgaben->edit();
            QAufgaben->setValue(QStringLiteral("ART"), artWerte().at(rdArt.indexOf(r)));
        });
    }
    artLayout->addStretch();
    unten->addWidget(rdgrpArt);

    auto* status = new QVBoxLayout;
    cbErledigt = new QCheckBox(QStringLiteral("erledigt"), this);
    cbErledigt->setObjectName(QStringLiteral("cbErledigt"));
    dbErinnern = new QCheckBox(QStringLiteral("erinnern"), this);
    dbErinnern->setObjectName(QStringLiteral("dbErinnern"));
    cbGesehen = new QCheckBox(QStringLiteral("gesehen"), this);
    cbGesehen->setObjectName(QStringLiteral("cbGesehen"));
    status->addWidget(cbErledigt);
    status->addWidget(dbErinnern);
    status->addWidget(cbGesehen);
    status->addStretch();
    unten->addLayout(status);

    auto* weitere = new QGroupBox(QStringLiteral(" weitere Empfänger "), this);
    weitere->setObjectName(QStringLiteral("grpWeitereEmpfaenger"));
    auto* wl = new QGridLayout(weitere);
    lpEmpfaengerList = new QListWidget(weitere);
    lpEmpfaengerList->setObjectName(QStringLiteral("lpEmpfaengerList"));
    lpEmpfaengerAuswahl = new QListWidget(weitere);
    lpEmpfaengerAuswahl->setObjectName(QStringLiteral("lpEmpfaengerAuswahl"));
    for (QListWidget* l : {lpEmpfaengerList, lpEmpfaengerAuswahl}) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setSortingEnabled(true);
        l->setMinimumHeight(90);
        l->setMaximumHeight(160);
    }
    btnEmpfaengerAuswahl = new QPushButton(QStringLiteral("<"), weitere);
    btnEmpfaengerAuswahl->setObjectName(QStringLiteral("btnEmpfaengerAuswahl"));
    btnEmpfaengerAuswahlAufheben = new QPushButton(QStringLiteral(">"), weitere);
    btnEmpfaengerAuswahlAufheben->setObjectName(QStringLiteral("btnEmpfaengerAuswahlAufheben"));
    auto* pfeile = new QVBoxLayout;
    pfeile->addStretch();
    pfeile->addWidget(btnEmpfaengerAuswahl);
    pfeile->addWidget(btnEmpfaengerAuswahlAufheben);
    pfeile->addStretch();
    wl->addWidget(new QLabel(QStringLiteral("gewählt"), weitere), 0, 0);
    wl->addWidget(new QLabel(QStringLiteral("verfügbar"), weitere), 0, 2);
    wl->addWidget(lpEmpfaengerList, 1, 0);
    wl->addLayout(pfeile, 1, 1);
    wl->addWidget(lpEmpfaengerAuswahl, 1, 2);
    btnKopien = new QPushButton(QStringLiteral("Aufgabe an weitere Empfänger ..."), weitere);
    btnKopien->setObjectName(QStringLiteral("btnKopien"));
    cbAufgabenErstellt = new QCheckBox(QStringLiteral("Aufgaben erstellt"), weitere);
    cbAufgabenErstellt->setObjectName(QStringLiteral("cbAufgabenErstellt"));
    wl->addWidget(btnKopien, 2, 0);
    wl->addWidget(cbAufgabenErstellt, 2, 2);
    dbMemoKopien = new QPlainTextEdit(weitere);
    dbMemoKopien->setObjectName(QStringLiteral("dbMemoKopien"));
    dbMemoKopien->hide();
    unten->addWidget(weitere, 1);

    auto* fuss = new QHBoxLayout;
    haupt->addLayout(fuss);
    ImageHinweis = new QLabel(this);
    ImageHinweis->setObjectName(QStringLiteral("ImageHinweis"));
    ImageHinweis->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20, 20));
    lFehlerText = new QLabel(this);
    lFehlerText->setObjectName(QStringLiteral("lFehlerText"));
    QFont fett = lFehlerText->font();
    fett.setBold(true);
    lFehlerText->setFont(fett);
    lFehlerText->setStyleSheet(QStringLiteral("color: #b00000"));
    btnOK = new QPushButton(QStringLiteral("speichern/schließen"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    fuss->addWidget(ImageHinweis);
    fuss->addWidget(lFehlerText, 1);
    fuss->addWidget(btnOK);
    hinweisZeigen(QString());

    // ---- bindings: every field control writes its field when the user changes it
    db::FeldBindung::binden(cbTermin, QAufgaben, QStringLiteral("TERMIN"));
    db::FeldBindung::binden(dbAbsender, QAufgaben, QStringLiteral("ABSENDER"));
    db::FeldBindung::binden(CBEmpfaenger, QAufgaben, QStringLiteral("EMPFAENGER"));
    db::FeldBindung::binden(cbBetreff, QAufgaben, QStringLiteral("BETREFF_KZ"));
    db::FeldBindung::binden(dbBetreffText, QAufgaben, QStringLiteral("BETREFF_TEXT"));
    db::FeldBindung::binden(cbAufgabe, QAufgaben, QStringLiteral("AUFGABE_KZ"));
    db::FeldBindung::binden(dbAufgabenText, QAufgaben, QStringLiteral("AUFGABE_TEXT"));
    db::FeldBindung::binden(dbTyp, QAufgaben, QStringLiteral("berTyp"));
    db::FeldBindung::binden(lcAdresse, QAufgaben, QStringLiteral("ADRESSNR"));
    db::FeldBindung::binden(lcVertretung, QAufgaben, QStringLiteral("VERTNR"));
    db::FeldBindung::binden(cbErledigt, QAufgaben, QStringLiteral("ERLEDIGT"));
    db::FeldBindung::binden(dbErinnern, QAufgaben, QStringLiteral("ERINNERN"));
    db::FeldBindung::binden(cbGesehen, QAufgaben, QStringLiteral("GESEHEN"));
    db::FeldBindung::binden(cbAufgabenErstellt, QAufgaben, QStringLiteral("EMPFAENGERLIST_OK"));
    db::FeldBindung::binden(dbMemoKopien, QAufgaben, QStringLiteral("EMPFAENGERLIST"));
    connect(dbDauer, &QDoubleSpinBox::valueChanged, this, [this](double wert) {
        if (m_zeigt || !QAufgaben->isActive())
            return;
        QAufgaben->edit();
        QAufgaben->setValue(QStringLiteral("DAUER"), wert);
    });
    connect(QAufgaben, &db::DataSet::afterOpen, this, &TFAufgabeDetail::anzeigen);
    connect(QAufgaben, &db::DataSet::afterScroll, this, &TFAufgabeDetail::anzeigen);
    connect(QAufgaben, &db::DataSet::afterPost, this, &TFAufgabeDetail::anzeigen);
    connect(QAufgaben, &db::DataSet::afterCancel, this, &TFAufgabeDetail::anzeigen);
    // The hidden memo loads the further recipients.
    connect(dbMemoKopien, &QPlainTextEdit::textChanged, this, [this] {
        if (m_zeigt)
            return;
        m_zeigt = true;
        lpEmpfaengerList->clear();
        QStringList zeilen;
        T_dataGlobal::_Blob_to_TStrings(dbMemoKopien->toPlainText(), zeilen);
        for (const QString& n : std::as_const(zeilen))
            if (!n.trimmed().isEmpty())
                lpEmpfaengerList->addItem(n.trimmed());
        m_zeigt = false;
        listenFuellen();
    });

    connect(btnOK, &QPushButton::clicked, this, &TFAufgabeDetail::btnOKClick);
    connect(btnKopien, &QPushButton::clicked, this, &TFAufgabeDetail::btnKopienClick);
    connect(btnEditor, &QPushButton::clicked, this, &TFAufgabeDetail::btnEditorClick);
    connect(btnBetreffListe, &QPushButton::clicked, this, &TFAufgabeDetail::btnBetreffListeClick);
    connect(btnEmpfaengerAuswahl, &QPushButton::clicked, this, &TFAufgabeDetail::btnEmpfaengerAuswahlClick);
    connect(btnEmpfaengerAuswahlAufheben, &QPushButton::clicked, this, &TFAufgabeDetail::btnEmpfaengerAuswahlAufhebenClick);
    connect(lpEmpfaengerAuswahl, &QListWidget::itemDoubleClicked, this, &TFAufgabeDetail::btnEmpfaengerAuswahlClick);
    connect(lpEmpfaengerList, &QListWidget::itemDoubleClicked, this, &TFAufgabeDetail::btnEmpfaengerAuswahlAufhebenClick);
    connect(CBEmpfaenger, &QComboBox::activated, this, &TFAufgabeDetail::CBEmpfaengerCloseUp);
    connect(cbBetreff, &QComboBox::currentIndexChanged, this, [this] { btnBetreffListe->setEnabled(cbBetreff->currentData().toInt() > 0); });
    btnBetreffListe->setEnabled(false);
}

TFAufgabeDetail::~TFAufgabeDetail() = default;

bool TFAufgabeDetail::oeffnen(int Nummer)
{
    try {
        lcAdresse->clear();
        lcAdresse->addItem(QString(), QVariant());
        ibAdressen->open();
        for (ibAdressen->first(); !ibAdressen->eof(); ibAdressen->next())
            lcAdresse->addItem(ibAdressen->value(QStringLiteral("SUCHNAME")).toString() + QStringLiteral("  ")
                                   + ibAdressen->value(QStringLiteral("ORT")).toString(),
                               ibAdressen->value(QStringLiteral("NUMMER")));
        lcVertretung->clear();
        lcVertretung->addItem(QString(), QVariant());
        ibVertFirm->open();
        for (ibVertFirm->first(); !ibVertFirm->eof(); ibVertFirm->next())
            lcVertretung->addItem(ibVertFirm->value(QStringLiteral("NAME")).toString(), ibVertFirm->value(QStringLiteral("NUMMER")));
        QAufgaben->close();
        QAufgaben->setParam(QStringLiteral("Nummer"), Nummer);
        QAufgaben->open();
    } catch (const std::exception& e) {
        _dataGlobal->_DBFehler_Anzeigen(QAufgaben, QStringLiteral("FAufgabeDetail.oeffnen"),
                                        QStringLiteral("Fehler beim Öffnen der Aufgabe"), QString(), &e);
        return false;
    }
    return Nummer == -1 || !QAufgaben->isEmpty();
}

void TFAufgabeDetail::neuVorbelegen(const QString& Art, int AdressNr, int VertNr, int AktionNr, int ReaktionNr,
                                    const QDateTime& Termin)
{
    QAufgaben->append();
    if (AdressNr != 0)
        QAufgaben->setValue(QStringLiteral("ADRESSNR"), AdressNr);
    if (VertNr != 0)
        QAufgaben->setValue(QStringLiteral("VERTNR"), VertNr);
    if (Termin.isValid())
        QAufgaben->setValue(QStringLiteral("TERMIN"), Termin);
    if (AktionNr > 0)
        QAufgaben->setValue(QStringLiteral("AKTIONNR"), AktionNr);
    if (ReaktionNr > 0)
        QAufgaben->setValue(QStringLiteral("REAKTIONNR"), ReaktionNr);
    if (!Art.isEmpty())
        QAufgaben->setValue(QStringLiteral("ART"), Art);
    if (QAufgaben->value(QStringLiteral("ABSENDER")).toString().trimmed().isEmpty() && FHaupt)
        QAufgaben->setValue(QStringLiteral("ABSENDER"), FHaupt->UserName);
    anzeigen();
}

void TFAufgabeDetail::hinweisZeigen(const QString& Hinweis)
{
    lFehlerText->setText(Hinweis);
    lFehlerText->setVisible(!Hinweis.isEmpty());
    ImageHinweis->setVisible(!Hinweis.isEmpty());
}

// Shows what the bindings do not: the duration, the kind and the recipient lists.
void TFAufgabeDetail::anzeigen()
{
    if (!QAufgaben->isActive())
        return;
    m_zeigt = true;
    for (auto* b : findChildren<db::FeldBindung*>())
        b->anzeigen();
    dbDauer->setValue(QAufgaben->value(QStringLiteral("DAUER")).toDouble());
    const int art = artWerte().indexOf(QAufgaben->value(QStringLiteral("ART")).toString());
    for (int i = 0; i < rdArt.size(); ++i) {
        rdArt[i]->setAutoExclusive(false);
        rdArt[i]->setChecked(i == art);
        rdArt[i]->setAutoExclusive(true);
    }
    m_zeigt = false;
    // The memo may show the same text as before; the lists follow the row anyway.
    lpEmpfaengerList->clear();
    QStringList zeilen;
    T_dataGlobal::_Blob_to_TStrings(QAufgaben->value(QStringLiteral("EMPFAENGERLIST")).toString(), zeilen);
    for (const QString& n : std::as_const(zeilen))
        if (!n.trimmed().isEmpty())
            lpEmpfaengerList->addItem(n.trimmed());
    listenFuellen();
}

// The available names are all logins but the recipient and the chosen ones;
// the recipient is never among the chosen either.
void TFAufgabeDetail::listenFuellen()
{
    const QString empfaenger = QAufgaben->isActive() ? QAufgaben->value(QStringLiteral("EMPFAENGER")).toString() : QString();
    for (int i = lpEmpfaengerList->count() - 1; i >= 0; --i)
        if (lpEmpfaengerList->item(i)->text() == empfaenger)
            delete lpEmpfaengerList->takeItem(i);
    const QStringList gewaehlt = eintraege(lpEmpfaengerList);
    lpEmpfaengerAuswahl->clear();
    for (const QString& n : LoginNamen())
        if (n != empfaenger && !gewaehlt.contains(n))
            lpEmpfaengerAuswahl->addItem(n);
    knoepfeSetzen();
}

void TFAufgabeDetail::knoepfeSetzen()
{
    btnEmpfaengerAuswahlAufheben->setEnabled(lpEmpfaengerList->count() > 0);
    btnEmpfaengerAuswahl->setEnabled(lpEmpfaengerAuswahl->count() > 0);
    btnKopien->setEnabled(lpEmpfaengerList->count() > 0);
    cbAufgabenErstellt->setVisible(lpEmpfaengerList->count() > 0);
}

void TFAufgabeDetail::verschieben(QListWidget* von, QListWidget* nach)
{
    const QList<QListWidgetItem*> markiert = von->selectedItems();
    if (markiert.isEmpty()) {
        info(QStringLiteral("Bitte Empfänger vorher markieren!"));
        return;
    }
    QAufgaben->edit();
    for (QListWidgetItem* item : markiert)
        nach->addItem(von->takeItem(von->row(item)));
    QAufgaben->setValue(QStringLiteral("EMPFAENGERLIST"), eintraege(lpEmpfaengerList).join(kCrLf));
    knoepfeSetzen();
}

void TFAufgabeDetail::btnEmpfaengerAuswahlClick()
{
    verschieben(lpEmpfaengerAuswahl, lpEmpfaengerList);
}

void TFAufgabeDetail::btnEmpfaengerAuswahlAufhebenClick()
{
    verschieben(lpEmpfaengerList, lpEmpfaengerAuswahl);
}

void TFAufgabeDetail::CBEmpfaengerCloseUp()
{
    QAufgaben->edit();
    QAufgaben->setValue(QStringLiteral("GESEHEN"),
                        CBEmpfaenger->currentText() != dbAbsender->text() ? QStringLiteral("N") : QStringLiteral("J"));
    cbGesehen->setChecked(QAufgaben->value(QStringLiteral("GESEHEN")).toString() == QLatin1String("J"));
    listenFuellen();
}

void TFAufgabeDetail::btnBetreffListeClick()
{
    QString text;
    _dataAufg->_Get_BetreffText(cbBetreff->currentText(), text);
    if (text.isEmpty())
        return;
    QAufgaben->edit();
    QAufgaben->setValue(QStringLiteral("BETREFF_TEXT"), text);
    anzeigen();
}

void TFAufgabeDetail::btnEditorClick()
{
    components::TFTextEditor editor(QStringLiteral("Vorgang bearbeiten"), this);
    editor.bearbeiten(dbAufgabenText);
}

void TFAufgabeDetail::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        btnEditorClick();
        return;
    }
    TFVeskForm::keyPressEvent(event);
}

bool TFAufgabeDetail::speichern()
{
    if (QAufgaben->state() == db::DataSet::State::Edit || QAufgaben->state() == db::DataSet::State::Insert)
        T_dataGlobal::_BlobFelder_Neu_Zuweisen(QAufgaben);
    if (!_dataGlobal->_QrySpeichern(QAufgaben))
        return false;
    if (FHaupt)
        FHaupt->_Statusanzeige_Termine();
    return true;
}

void TFAufgabeDetail::kopienErstellen()
{
    QStringList uebersprungen;
    const int n = _dataAufg->_Aufgabe_Neu_Kopien(QAufgaben->value(QStringLiteral("NUMMER")).toInt(), &uebersprungen);
    // The flag is stored at once: an editor closed with Escape afterwards
    // must not leave it unset, or the next save would copy again.
    QAufgaben->edit();
    QAufgaben->setValue(QStringLiteral("EMPFAENGERLIST_OK"), QStringLiteral("J"));
    speichern();
    QString text = QStringLiteral("Es wurden für ") + QString::number(n) + QStringLiteral(" weitere Empfänger Aufgaben erzeugt.");
    if (!uebersprungen.isEmpty())
        text += kCrLf + kCrLf + QStringLiteral("Keine Benutzer, daher übersprungen: ") + uebersprungen.join(QStringLiteral(", "));
    info(text);
}

void TFAufgabeDetail::btnKopienClick()
{
    if (!speichern())
        return;
    if (question(QStringLiteral("Aktuelle Aufgabe auch an die weiteren Empfänger stellen?")) != PromptButton::Yes)
        return;
    kopienErstellen();
}

void TFAufgabeDetail::btnOKClick()
{
    if (QAufgaben->state() == db::DataSet::State::Edit || QAufgaben->state() == db::DataSet::State::Insert) {
        const QDateTime termin = QAufgaben->value(QStringLiteral("TERMIN")).toDateTime();
        if (termin.isValid())
            QAufgaben->setValue(QStringLiteral("TERMIN"), T_dataAufg::Sekunden_Null_Stellen(termin));
    }
    const int nummer = QAufgaben->value(QStringLiteral("NUMMER")).isNull() ? -1 : QAufgaben->value(QStringLiteral("NUMMER")).toInt();
    if (_dataAufg->_GetAufgabe_UeberschneidTermin(nummer, QAufgaben->value(QStringLiteral("EMPFAENGER")).toString(),
                                                  QAufgaben->value(QStringLiteral("TERMIN")).toDateTime(),
                                                  QAufgaben->value(QStringLiteral("DAUER")).toDouble())
        >= 0)
        warning(QStringLiteral("Achtung\r\nDer neue Termin überschneidet sich mit einem bereits bestehenden Termin!"));
    if (!speichern())
        return; // the error window has said why; the task stays in the editor
    if (lpEmpfaengerList->count() > 0 && QAufgaben->value(QStringLiteral("EMPFAENGERLIST_OK")).toString() != QLatin1String("J")
        && question(QStringLiteral("Es wurden weitere Empfänger eingetragen, deren\r\nAufgaben aber nocht nicht erstellt wurden.\r\n"
                                   "Aufgaben jetzt erstellen?"))
            == PromptButton::Yes)
        kopienErstellen();
    if (_dataGlobal->AufgabenFensterAnzahl > 0 && _dataAufg->AufgabenListe_Aktualisieren)
        _dataAufg->AufgabenListe_Aktualisieren();
    accept();
}

} // namespace zv

/*
 * Implements the editor for one action or reaction and the functions that open it. One window
 * class serves both kinds: a VorgangArt supplies the table and field names, and Art.Aktion
 * switches the differences. The openers at the end create the window, fill it through neuOeffnen
 * or bearbeitenOeffnen, run it modally and hand back Rueckgabe. Input reaches the data set
 * ibVorgang through bindings, and its signals refresh the widgets and clear dependent fields.
 * BtOKClick stores the record before its tasks, and done closes the data sets whichever way the
 * window is left.
 */
#include "activities/Vorgang.h"

#include "activities/Platzhalter.h"
#include "activities/StdBemListe.h"
#include "activities/dataAktRea.h"
#include "activities/dataAufg.h"
#include "components/Bildlisten.h"
#include "components/TextEditor.h"
#include "components/Uhr.h"
#include "components/vqcListBox.h"
#include "core/Dateiname.h"
#include "core/Gitter.h"
#include "core/Haupt.h"
#include "core/HauptDM.h"
#include "core/Programm.h"
#include "core/ShellHelfer.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "database/ui/DataSetModel.h"
#include "database/ui/FeldBindung.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zv {

namespace {

const QString kAdresse = QStringLiteral("Adresse");
const QString kVertretung = QStringLiteral("Vertretung");
const QString kCrLfText = QStringLiteral("\r\n");
const QString kVorschlag = QStringLiteral("Vorschlag für neue externe Datei aus Vorlage:");

// wozu completes the sentence "Bevor Sie die Datei ...", so it has to be a clause such as
// "anzeigen können".
QString nichtGefunden(const QString& pfad, const QString& wozu)
{
    return QStringLiteral("Die Datei ") + kCrLfText + pfad + kCrLfText + QStringLiteral("wurde nicht gefunden!") + kCrLfText
        + QStringLiteral("Bevor Sie die Datei ") + wozu + QStringLiteral(", muß sie neu erstellt werden!");
}

// Creates a data set owned by parent that is not yet opened. A given transaction is set after the
// general connection setup, so that it is the one that counts; without one the setup's choice
// stands.
db::DataSet* menge(QObject* parent, const QString& name, const QString& sql, db::Transaction* ta = nullptr)
{
    auto* ds = new db::DataSet(nullptr, nullptr, parent);
    ds->setObjectName(name);
    T_dataGlobal::_DataSet_Datenbank_Setzen(ds);
    if (ta)
        ds->setTransaction(ta);
    ds->setSelectSql(sql);
    return ds;
}

// A lookup combo on an integer field. A plain combo's items carry the
// numbers and its first empty item stands for NULL; a TNachschlagCombo
// chooses by number itself and stands for NULL when nothing is chosen.
class NachschlageBindung : public QObject
{
public:
    // The binding is a child of the combo and goes with it, so callers create it and keep no
    // pointer. The data set drives the display, and the combo's activated signal drives writing.
    // That signal comes from a choice by the user, not from setCurrentIndex, so anzeigen does not
    // write its own value back.
    NachschlageBindung(QComboBox* combo, db::DataSet* ds, const QString& feld, std::function<void()> nachWahl)
        : QObject(combo)
        , m_combo(combo)
        , m_nachschlag(qobject_cast<TNachschlagCombo*>(combo))
        , m_ds(ds)
        , m_feld(feld)
    {
        for (auto signal : {&db::DataSet::afterScroll, &db::DataSet::rowsReset, &db::DataSet::afterCancel,
                            &db::DataSet::afterPost})
            connect(ds, signal, this, &NachschlageBindung::anzeigen);
        connect(ds, &db::DataSet::stateChanged, this, &NachschlageBindung::anzeigen);
        // Values set by code, such as a cleared link, must show up too; changes to other fields
        // are skipped.
        connect(ds, &db::DataSet::fieldChanged, this, [this](int, int index) {
            if (m_ds->fieldIndex(m_feld) == index)
                anzeigen();
        });
        connect(combo, &QComboBox::activated, this, [this, nachWahl](int i) {
            if (m_nachschlag)
                schreiben(m_nachschlag->nummer() > 0 ? QVariant(m_nachschlag->nummer()) : QVariant());
            else
                schreiben(i > 0 ? m_combo->itemData(i) : QVariant());
            // Runs after the value is in the data set, because the callbacks read it back through
            // adressNr, vertNr or the field itself. For an address the order also matters since
            // writing ADRESSNR empties the contact list, which the callback then fills again.
            if (nachWahl)
                nachWahl();
        });
    }

    void schreiben(const QVariant& wert)
    {
        if (!m_ds->isActive())
            return;
        // This runs from a Qt signal, so a refusal of the data set is shown here and not thrown
        // into the event loop.
        try {
            m_ds->edit();
            m_ds->setValue(m_feld, wert);
        } catch (const std::exception& e) {
            Programm::fehlerBehandeln(e);
        }
    }

    void anzeigen()
    {
        // A closed data set is shown like a NULL field.
        const QVariant v = m_ds->isActive() ? m_ds->value(m_feld) : QVariant();
        if (m_nachschlag) {
            try {
                m_nachschlag->waehlen(v.isNull() ? 0 : v.toInt());
            } catch (const std::exception& e) {
                // If the entry cannot be looked up, an empty combo is better than one that still
                // shows the previous record's entry.
                m_nachschlag->leeren();
                Programm::fehlerBehandeln(e);
            }
            return;
        }
        // findData gives -1 for a number that is not in the list, and max turns that into 0, the
        // empty item. A field holding 17 whose project is missing thus appears empty while the
        // field itself keeps 17.
        const int i = v.isNull() ? 0 : m_combo->findData(v.toInt());
        m_combo->setCurrentIndex(std::max(i, 0));
    }

private:
    QComboBox* m_combo;
    TNachschlagCombo* m_nachschlag;
    db::DataSet* m_ds;
    QString m_feld;
};

// The costs as a German number with two decimals; input in German or plain
// notation, anything else is refused with a message.
class KostenBindung : public QObject
{
public:
    KostenBindung(QLineEdit* edit, db::DataSet* ds)
        : QObject(edit)
        , m_edit(edit)
        , m_ds(ds)
    {
        for (auto signal : {&db::DataSet::afterScroll, &db::DataSet::rowsReset, &db::DataSet::afterCancel,
                            &db::DataSet::afterPost})
            connect(ds, signal, this, &KostenBindung::anzeigen);
        connect(ds, &db::DataSet::fieldChanged, this, [this](int, int index) {
            if (m_ds->fieldIndex(QStringLiteral("KOSTEN")) == index)
                anzeigen();
        });
        // editingFinished comes on Enter and on losing the focus, even when nothing was typed;
        // schreiben therefore checks the modified flag.
        connect(edit, &QLineEdit::editingFinished, this, &KostenBindung::schreiben);
    }

    void anzeigen()
    {
        const QVariant v = m_ds->isActive() ? m_ds->value(QStringLiteral("KOSTEN")) : QVariant();
        // 1234.5 appears as "1.234,50" and NULL as an empty edit. setText also resets the modified
        // flag, so a displayed value does not count as input.
        m_edit->setText(v.isNull() ? QString() : QLocale(QLocale::German).toString(v.toDouble(), 'f', 2));
    }

    void schreiben()
    {
        if (!m_edit->isModified() || !m_ds->isActive())
            return;
        // Reset before the message can appear: the message box takes the focus, which can end the
        // editing once more, and that second call then returns at the check above.
        m_edit->setModified(false);
        const QString text = m_edit->text().trimmed();
        bool ok = true;
        double wert = 0;
        if (!text.isEmpty()) {
            // The German reading comes first. "1.234,50" gives 1234.5 and "1.234" gives 1234,
            // because the point separates thousands. "12.5" is no valid German grouping, so the
            // plain notation reads it as 12.5.
            wert = QLocale(QLocale::German).toDouble(text, &ok);
            if (!ok)
                wert = QLocale::c().toDouble(text, &ok);
        }
        if (!ok) {
            prompts().message(PromptKind::Warning, QStringLiteral("Bitte geben Sie eine gültige Zahl ein!"));
            // Puts the stored value back in place of the refused input.
            anzeigen();
            return;
        }
        m_ds->edit();
        // An emptied edit stores NULL, not 0, so "no costs given" stays distinct from costs of
        // zero.
        m_ds->setValue(QStringLiteral("KOSTEN"), text.isEmpty() ? QVariant() : QVariant(wert));
    }

private:
    QLineEdit* m_edit;
    db::DataSet* m_ds;
};

QPushButton* knopf(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Push buttons in a dialog are automatic default buttons unless told otherwise; Enter in a
    // line edit would then press one of them.
    b->setAutoDefault(false);
    return b;
}

// Returns the widget itself, so that creating, naming and assigning fit into one expression and
// keep the concrete type.
template <typename T>
T* benannt(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// The address block of the clipboard commands from an ADRESS row.
void adressKopieSetzen(const db::DataSet& z, const QString& ansprech)
{
    const auto t = [&](const char* f) { return z.value(QLatin1String(f)).toString(); };
    AdressKopie.Nummer = t("NUMMER");
    AdressKopie.Name = t("NAME");
    AdressKopie.Bezeich = t("BEZEICH");
    AdressKopie.Abteilung = t("ABTEILUNG");
    AdressKopie.Strasse = t("STRASSE");
    // Trimming covers a missing half: an empty PLZ with the place "Ulm" gives "Ulm" without a
    // leading blank.
    AdressKopie.PlzOrt = (t("PLZ") + QLatin1Char(' ') + t("ORT")).trimmed();
    AdressKopie.EMail = t("EMAIL");
    AdressKopie.Homepage = t("HOMEPAGE");
    AdressKopie.Ansprechpartner = ansprech;
}

// The text a contact person has in the editors' lists: for addresses the
// trimmed salutation and name, for firms the name.
QString ansprechText(const db::DataSet& z, bool adresse)
{
    const QString name = z.value(QStringLiteral("NAME")).toString();
    if (!adresse)
        return name;
    const QString anrede = z.value(QStringLiteral("ANREDE")).toString().trimmed();
    // " Herr " and "Maier" give "Herr Maier"; without a name the salutation stands alone, and
    // without a salutation the name does. The mail search in btnEMailSendenClick compares against
    // this text, so a changed form would no longer match contact names stored earlier.
    return name.trimmed().isEmpty() ? anrede : (anrede + QLatin1Char(' ') + name.trimmed()).trimmed();
}

} // namespace

// A single static instance, so the returned reference stays valid for the rest of the program. The
// values are assigned by position: a new member in VorgangArt needs its value at the same place
// here and in reaktion.
const VorgangArt& VorgangArt::aktion()
{
    static const VorgangArt a{true,
                              QStringLiteral("AKTION"),
                              QStringLiteral("AKTART"),
                              QStringLiteral("AKTARTNR"),
                              QStringLiteral("AKTION_NEXTNUMMER"),
                              QStringLiteral("AKTIONNR"),
                              QStringLiteral("Aktion")};
    return a;
}

const VorgangArt& VorgangArt::reaktion()
{
    static const VorgangArt r{false,
                              QStringLiteral("REAKTION"),
                              QStringLiteral("REART"),
                              QStringLiteral("REAARTNR"),
                              QStringLiteral("REAKTION_NEXTNUMMER"),
                              QStringLiteral("REAKTIONNR"),
                              QStringLiteral("Reaktion")};
    return r;
}

// The order is fixed: the data sets come first because models and bindings in aufbauen take their
// pointers, and listenOeffnen comes last because it fills combos that aufbauen creates.
TFVorgang::TFVorgang(const VorgangArt& art, QWidget* parent)
    : QDialog(parent)
    , Art(art)
{
    // An action edits its record in a transaction of its own, which BtOKClick and done end. A
    // reaction works on the main transaction, so those methods leave it alone.
    if (Art.Aktion) {
        taVorgang = new db::Transaction(FHaupt->IBZelvaris, this);
        taVorgang->setObjectName(QStringLiteral("ta_Aktion"));
        // Whatever the window still holds when it goes is kept.
        taVorgang->setDefaultAction(db::Transaction::EndAction::Commit);
    } else {
        taVorgang = FHaupt->IBTransaction1;
    }
    ibVorgang = menge(this, QStringLiteral("ib") + Art.Name,
                      QStringLiteral("select * from ") + Art.Tabelle + QStringLiteral(" where NUMMER = :Nummer"), taVorgang);
    // The select reads all columns, so the data set has to be told which table to write to and
    // that OFFLINEDS is only read. The table name cannot be a bound value; it is joined in from
    // the constants of VorgangArt.
    ibVorgang->setUpdateTable(Art.Tabelle);
    ibVorgang->setReadOnlyColumns({QStringLiteral("OFFLINEDS")});
    // The number is fetched when the row is appended, not when it is posted, so nummer() already
    // has it while the new record is being edited. The query runs on the main transaction even for
    // an action.
    ibVorgang->setOnNewRecord([this](db::DataSet& ds) {
        db::Query q(FHaupt->IBZelvaris, FHaupt->IBTransaction1);
        q.setSql(QStringLiteral("select NUMMER from ") + Art.NaechsteNummer);
        q.exec();
        if (q.next())
            ds.setValue(QStringLiteral("NUMMER"), q.value(0));
        q.close();
    });
    // Geaendert makes BtOKClick hand the number back, which tells the opener that there is
    // something new to show.
    connect(ibVorgang, &db::DataSet::afterPost, this, [this] { Geaendert = true; });
    connect(ibVorgang, &db::DataSet::afterDelete, this, [this] { Geaendert = true; });
    // Setting the address or firm clears its contact person and list.
    connect(ibVorgang, &db::DataSet::fieldChanged, this, [this](int, int index) {
        // This also runs when code sets the number, so a contact name has to be set after the
        // number or it is lost. Writing the name raises the signal again, but with another field's
        // index, and that call returns at the check below.
        const bool adresse = index == ibVorgang->fieldIndex(QStringLiteral("ADRESSNR"));
        if (!adresse && index != ibVorgang->fieldIndex(QStringLiteral("VERTNR")))
            return;
        ibVorgang->setValue(adresse ? QStringLiteral("ADRESSASPNAME") : QStringLiteral("VERTASPNAME"), QVariant());
        QComboBox* liste = adresse ? lcAdressAsp : lcVertAsp;
        // Blocked so that emptying the list is not mistaken for input by the user.
        const QSignalBlocker block(liste);
        liste->clear();
        liste->setEditText(QString());
    });

    ibArt = menge(this, Art.Aktion ? QStringLiteral("ibAktArt") : QStringLiteral("ibReart"),
                  QStringLiteral("select * from ") + Art.ArtTabelle + QStringLiteral(" order by BEZEICH"));
    // The address list can be long: it is read as the lookup scrolls, in the
    // order of the search name index, so the first rows come without sorting
    // every address. It shows the search name, else the name.
    ibAdress = menge(this, QStringLiteral("ibAdress"),
                     QStringLiteral("select NUMMER, coalesce(nullif(trim(SUCHNAME), ''), trim(NAME)) as ANZEIGE, SUCHNAME, NAME, "
                                    "BEZEICH, ABTEILUNG, STRASSE, PLZ, ORT, TELEFON, FAX, EMAIL, HOMEPAGE, KUNDENNR from ADRESS "
                                    "order by SUCHNAME, NUMMER"));
    ibAdress->setIncremental(true, 200);
    ibVertFirm = menge(this, QStringLiteral("ibVertFirm"),
                       QStringLiteral("select NUMMER, NAME, BEZEICH, ABTEILUNG, STRASSE, PLZ_ORT, TELEFON, FAX, EMAIL, "
                                      "HOMEPAGE from VERTFIRM order by NAME, BEZEICH, PLZ_ORT"));
    ibVertFirm->setIncremental(true, 200);
    ibProjekt = menge(this, QStringLiteral("ibProjekt"), QStringLiteral("select NUMMER, BEZEICH, KOSTEN from PROJEKT order by BEZEICH"));
    ibWertung = menge(this, QStringLiteral("ibWertung"), QStringLiteral("select NUMMER, TEXT from WERTUNG order by TEXT"));
    ibStdBem = menge(this, QStringLiteral("ibStdBem"), QStringLiteral("select NUMMER, BEMERKUNG, NR from STDBEM order by NR"));
    // Created without a statement; ansprechpartner sets one for the address or the firm before
    // each opening.
    ibAnsprech = menge(this, QStringLiteral("ibAnsprech"), QString());
    // Lists the tasks that are not done yet for this record, latest first. The link column is
    // AKTIONNR or REAKTIONNR, depending on the kind.
    ibAufgaben = menge(this, QStringLiteral("ibAufgaben"),
                       QStringLiteral("select * from AUFGABEN where ") + Art.AufgabenFeld
                           + QStringLiteral(" = :NR and ERLEDIGT = 'N' order by TERMIN descending"));
    ibAufgaben->setUpdateTable(QStringLiteral("AUFGABEN"));
    ibAufgaben->setReadOnlyColumns({QStringLiteral("OFFLINEDS")});
    ibAufgaben->setDisplayFormat(QStringLiteral("DAUER"), QStringLiteral("0.00"));
    AufgabenRechenfelder(ibAufgaben, TBetreffListe::Vorgaenge);
    // In the action editor a change to a task alone is enough to hand the number back.
    if (Art.Aktion) {
        connect(ibAufgaben, &db::DataSet::afterPost, this, [this] { Geaendert = true; });
        connect(ibAufgaben, &db::DataSet::afterDelete, this, [this] { Geaendert = true; });
    }

    aufbauen();
    listenOeffnen();
}

TFVorgang::~TFVorgang()
{
    // Cleared only if the global still points to this window, so that vorgangOeffnen does not meet
    // a pointer to a destroyed one.
    if (Art.Aktion && FAktion == this)
        FAktion = nullptr;
    if (!Art.Aktion && FReaktion == this)
        FReaktion = nullptr;
}

// Builds the window once for either kind. The bindings come after the widgets, and no record is
// loaded yet, so they start out on a closed data set. Widgets are reached through members later
// on, and object names differ between the kinds.
void TFVorgang::aufbauen()
{
    setObjectName(Art.Aktion ? QStringLiteral("FAktion") : QStringLiteral("FReaktion"));
    setWindowTitle(Art.Aktion ? QStringLiteral("Aktion/Vorgang eintragen") : QStringLiteral("Reaktion/Vorgang eintragen"));
    auto* haupt = new QVBoxLayout(this);

    // ---- top: type text, date, subject
    auto* kopf = new QHBoxLayout;
    lbArtText = benannt(new QLabel(Art.Aktion ? QStringLiteral("wählen Sie eine Aktionsart aus:")
                                              : QStringLiteral("wählen Sie eine Reaktionssart aus:"),
                                   this),
                        Art.Aktion ? QStringLiteral("lbAktionsText") : QStringLiteral("lbReaktionsText"));
    kopf->addWidget(lbArtText);
    kopf->addStretch();
    kopf->addWidget(new QLabel(QStringLiteral("Datum:"), this));
    dbDatum = benannt(new QDateTimeEdit(this), QStringLiteral("dbDatum"));
    dbDatum->setCalendarPopup(true);
    dbDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy hh:mm"));
    kopf->addWidget(dbDatum);
    kopf->addWidget(new QLabel(Art.Aktion ? QStringLiteral("Thema:") : QStringLiteral("Reaktionsart/Thema"), this));
    dbThema = benannt(new QLineEdit(this), QStringLiteral("dbThema"));
    dbThema->setMaxLength(35);
    dbThema->setMinimumWidth(fontMetrics().horizontalAdvance(QString(30, QLatin1Char('n'))));
    kopf->addWidget(dbThema, 1);
    haupt->addLayout(kopf);

    auto* mitte = new QSplitter(Qt::Horizontal, this);
    haupt->addWidget(mitte, 3);

    // ---- left: the types
    auto* artModell = new db::DataSetModel(ibArt, this);
    artModell->setSpalten({{QStringLiteral("BEZEICH"),
                            Art.Aktion ? QStringLiteral("Aktions-/Vorgangsart") : QStringLiteral("Reaktions-/Vorgangsart"), 25}});
    llArt = lesegitterAnlegen(mitte, Art.Aktion ? QStringLiteral("llAktion") : QStringLiteral("llReaktion"), artModell);
    llArt->setMinimumWidth(fontMetrics().horizontalAdvance(QString(24, QLatin1Char('n'))));
    gridFolgen(llArt, ibArt);
    mitte->addWidget(llArt);

    // ---- right: address and firm, documents and e-mail, remark, administration
    auto* rechts = new QWidget(mitte);
    auto* rl = new QVBoxLayout(rechts);
    rl->setContentsMargins(0, 0, 0, 0);
    mitte->addWidget(rechts);
    // Extra width goes to the right-hand side; the list of types keeps its size.
    mitte->setStretchFactor(1, 1);

    gbBetrifft = benannt(new QGroupBox(QStringLiteral(" betrifft "), rechts), QStringLiteral("gbBetrifft"));
    auto* bg = new QGridLayout(gbBetrifft);
    LCAdress = benannt(new TNachschlagCombo(ibAdress, QStringLiteral("ANZEIGE"),
                                            {{QStringLiteral("ANZEIGE"), QStringLiteral("Suchname"), 16},
                                             {QStringLiteral("NAME"), QStringLiteral("Name"), 14},
                                             {QStringLiteral("BEZEICH"), QStringLiteral("Bezeichnung"), 14},
                                             {QStringLiteral("PLZ"), QStringLiteral("Plz"), 14},
                                             {QStringLiteral("ORT"), QStringLiteral("Ort"), 14}},
                                            gbBetrifft),
                       QStringLiteral("LCAdress"));
    LCAdress->setToolTip(QStringLiteral("Vorgang einer Kundenadresse  zuordnen"));
    lcAdressAsp = benannt(new QComboBox(gbBetrifft), QStringLiteral("lcAdressAsp"));
    lcAdressAsp->setEditable(true);
    LCVertfirm = benannt(new TNachschlagCombo(ibVertFirm, QStringLiteral("NAME"),
                                              {{QStringLiteral("NAME"), QStringLiteral("Vertretung"), 16},
                                               {QStringLiteral("BEZEICH"), QStringLiteral("Bezeichnung"), 14},
                                               {QStringLiteral("PLZ_ORT"), QStringLiteral("Plz/Ort"), 14}},
                                              gbBetrifft),
                         QStringLiteral("LCVertfirm"));
    LCVertfirm->setToolTip(Art.Aktion ? QStringLiteral("Vorgang einer Vertretungsfirma zuordnen")
                                      : QStringLiteral("Vorgang einer Vertretung  zuordnen"));
    lcVertAsp = benannt(new QComboBox(gbBetrifft), QStringLiteral("lcVertAsp"));
    lcVertAsp->setEditable(true);
    // Long names must not widen the window: the combos reserve room for 16 characters whatever
    // their lists contain.
    for (QComboBox* c : std::initializer_list<QComboBox*>{LCAdress, lcAdressAsp, LCVertfirm, lcVertAsp})
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon), c->setMinimumContentsLength(16);
    bg->addWidget(new QLabel(QStringLiteral("Adresse:"), gbBetrifft), 0, 0);
    bg->addWidget(LCAdress, 0, 1);
    bg->addWidget(new QLabel(QStringLiteral("Ansprechpartner:"), gbBetrifft), 0, 2);
    bg->addWidget(lcAdressAsp, 0, 3);
    bg->addWidget(new QLabel(QStringLiteral("Vertretung:"), gbBetrifft), 1, 0);
    bg->addWidget(LCVertfirm, 1, 1);
    bg->addWidget(new QLabel(QStringLiteral("Ansprechpartner:"), gbBetrifft), 1, 2);
    bg->addWidget(lcVertAsp, 1, 3);
    bg->setColumnStretch(1, 3);
    bg->setColumnStretch(3, 2);
    rl->addWidget(gbBetrifft);

    // Documents and e-mail.
    pageDokuEmail = benannt(new QTabWidget(rechts), QStringLiteral("pageDokuEmail"));
    tsEMail = benannt(new QWidget, QStringLiteral("tsEMail"));
    auto* el = new QHBoxLayout(tsEMail);
    dbEMailText = benannt(new QTextEdit(tsEMail), QStringLiteral("dbEMailText"));
    dbEMailText->setToolTip(QStringLiteral("Ziehen Sie die erhaltene eMail in das Textfeld!"));
    el->addWidget(dbEMailText, 3);
    // The send and editor buttons and the attachment list exist in the action editor alone. Code
    // shared by both kinds therefore tests lbEmailAnhang and btnEMail before using them.
    if (Art.Aktion) {
        auto* spalte = new QVBoxLayout;
        auto* knoepfe = new QHBoxLayout;
        btnEmailEditor = knopf(QStringLiteral("btnEmailEditor"), QStringLiteral("Editor"), tsEMail);
        btnEmailSenden = knopf(QStringLiteral("btnEmailSenden"), QStringLiteral("Senden"), tsEMail);
        knoepfe->addWidget(btnEmailEditor);
        knoepfe->addWidget(btnEmailSenden);
        spalte->addLayout(knoepfe);
        spalte->addWidget(new QLabel(QStringLiteral("Anhang zur Mail: (rechte Maustaste)"), tsEMail));
        lbEmailAnhang = benannt(new TvqcListBox(tsEMail), QStringLiteral("lbEmailAnhang"));
        lbEmailAnhang->setContextMenuPolicy(Qt::CustomContextMenu);
        spalte->addWidget(lbEmailAnhang, 1);
        el->addLayout(spalte, 2);
        mnuAnhang = benannt(new QMenu(this), QStringLiteral("mnuAnhang"));
        auto* hinzu = mnuAnhang->addAction(QStringLiteral("hinzufügen"), this, &TFVorgang::anhangHinzufuegen);
        hinzu->setObjectName(QStringLiteral("mnuAnhangHinzu"));
        auto* weg = mnuAnhang->addAction(QStringLiteral("entfernen"), this, &TFVorgang::anhangEntfernen);
        weg->setObjectName(QStringLiteral("mnuAnhangEntfernen"));
        mnuAnhang->addSeparator();
        auto* zeigen = mnuAnhang->addAction(QStringLiteral("anzeigen"), this, &TFVorgang::anhangAnzeigen);
        zeigen->setObjectName(QStringLiteral("mnuAnhangAnzeigen"));
        // Checked each time the menu opens, because the list changes while the window is open. A
        // filled list may still have no current entry, which the handlers check for themselves.
        connect(mnuAnhang, &QMenu::aboutToShow, this, [this, weg, zeigen] {
            weg->setEnabled(lbEmailAnhang->count() > 0);
            zeigen->setEnabled(lbEmailAnhang->count() > 0);
        });
        // The position arrives in coordinates of the viewport, so it has to be mapped from there;
        // mapping from the list itself would be off by the frame.
        connect(lbEmailAnhang, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& p) { mnuAnhang->popup(lbEmailAnhang->viewport()->mapToGlobal(p)); });
        connect(lbEmailAnhang, &QListWidget::itemDoubleClicked, this, &TFVorgang::anhangAnzeigen);
        connect(btnEmailSenden, &QPushButton::clicked, this, &TFVorgang::btnEMailSendenClick);
        // Here the editor works on the text widget, whereas the internal document is edited
        // through its field in the data set.
        connect(btnEmailEditor, &QPushButton::clicked, this, [this] {
            components::TFTextEditor editor(QStringLiteral("Vorgang bearbeiten"), this);
            editor.bearbeiten(dbEMailText);
        });
    }

    tsDokument = benannt(new QWidget, QStringLiteral("tsDokument"));
    auto* dl = new QVBoxLayout(tsDokument);
    panInternerEditor = benannt(new QWidget(tsDokument), QStringLiteral("panInternerEditor"));
    auto* il = new QVBoxLayout(panInternerEditor);
    il->setContentsMargins(0, 0, 0, 0);
    il->addWidget(new QLabel(QStringLiteral("internes Dokument:"), panInternerEditor));
    dbTextInternerEditor = benannt(new QTextEdit(panInternerEditor), QStringLiteral("dbTextInternerEditor"));
    // Display only: the internal document is changed in the text editor that btnErzeugeDateiClick
    // and btnDateiZeigenClick open.
    dbTextInternerEditor->setReadOnly(true);
    il->addWidget(dbTextInternerEditor);
    dl->addWidget(panInternerEditor, 1);
    panExterneDatei = benannt(new QWidget(tsDokument), QStringLiteral("panExterneDatei"));
    auto* xl = new QVBoxLayout(panExterneDatei);
    xl->setContentsMargins(0, 0, 0, 0);
    lExterneDatei = benannt(new QLabel(QStringLiteral("Externe Datei:"), panExterneDatei), QStringLiteral("lExterneDatei"));
    xl->addWidget(lExterneDatei);
    auto* dateiZeile = new QHBoxLayout;
    dbDatei = benannt(new QLineEdit(panExterneDatei), QStringLiteral("dbDatei"));
    dbDatei->setMaxLength(80);
    dbDatei->setToolTip(QStringLiteral("Datei-Name zum Aufrufen mit externem Programm"));
    btnDateiZuordnen = knopf(QStringLiteral("btnDateiZuordnen"), QStringLiteral("..."), panExterneDatei);
    dateiZeile->addWidget(dbDatei, 1);
    dateiZeile->addWidget(btnDateiZuordnen);
    xl->addLayout(dateiZeile);
    xl->addStretch();
    dl->addWidget(panExterneDatei, 1);
    auto* dk = new QHBoxLayout;
    if (Art.Aktion) {
        btnEMail = knopf(QStringLiteral("btnEMail"), QStringLiteral("eMail ->"), tsDokument);
        dk->addWidget(btnEMail);
        connect(btnEMail, &QPushButton::clicked, this, [this] {
            pageDokuEmail->setCurrentWidget(tsEMail);
            dbEMailText->setFocus();
        });
    }
    dk->addStretch();
    btnDateiZeigen = knopf(QStringLiteral("btnDateiZeigen"), QStringLiteral("zeigen"), tsDokument);
    btnDateiNeu = knopf(QStringLiteral("btnDateiNeu"), QStringLiteral("neu erstellen von Vorlage"), tsDokument);
    dk->addWidget(btnDateiZeigen);
    dk->addWidget(btnDateiNeu);
    dl->addLayout(dk);
    // The tabs stand in a different order for the two kinds, so other code addresses them by
    // widget and not by a fixed index.
    if (Art.Aktion) {
        pageDokuEmail->addTab(tsEMail, QStringLiteral("eMail"));
        pageDokuEmail->addTab(tsDokument, QStringLiteral("Dokument"));
    } else {
        pageDokuEmail->addTab(tsDokument, QStringLiteral("Dokument"));
        pageDokuEmail->addTab(tsEMail, QStringLiteral("eMail-Text"));
    }
    rl->addWidget(pageDokuEmail, 2);
    connect(btnDateiNeu, &QPushButton::clicked, this, &TFVorgang::btnErzeugeDateiClick);
    connect(btnDateiZeigen, &QPushButton::clicked, this, &TFVorgang::btnDateiZeigenClick);
    connect(btnDateiZuordnen, &QPushButton::clicked, this, &TFVorgang::btnDateiZuordnenClick);

    // Remark and administration side by side.
    auto* unten = new QHBoxLayout;
    auto* gbBem = benannt(new QGroupBox(Art.Aktion ? QStringLiteral(" interne Bemerkung ")
                                                   : QStringLiteral("Vorgangsbeschreibung / interne Bemerkung:"),
                                        rechts),
                          QStringLiteral("gbBemerkung"));
    auto* bl = new QVBoxLayout(gbBem);
    auto* bk = new QHBoxLayout;
    if (!Art.Aktion)
        bk->addWidget(lEMailHinweis = benannt(new QLabel(QStringLiteral("Ziehen Sie die erhaltene eMail in das Textfeld!"), gbBem),
                                              QStringLiteral("lEMailHinweis")));
    bk->addStretch();
    BtAdresseExportieren = knopf(QStringLiteral("BtAdresseExportieren"), QStringLiteral("Adr. kop."), gbBem);
    BtStdBem = knopf(QStringLiteral("BtStdBem"), QStringLiteral("Std-Bem."), gbBem);
    BtEinfuegen = knopf(QStringLiteral("BtEinfuegen"), QStringLiteral("einfügen"), gbBem);
    bk->addWidget(BtAdresseExportieren);
    bk->addWidget(BtStdBem);
    bk->addWidget(BtEinfuegen);
    bl->addLayout(bk);
    REtext = benannt(new QTextEdit(gbBem), Art.Aktion ? QStringLiteral("REtext") : QStringLiteral("REText"));
    bl->addWidget(REtext);
    unten->addWidget(gbBem, 3);
    connect(BtAdresseExportieren, &QPushButton::clicked, this, &TFVorgang::BtAdresseExportierenClick);
    connect(BtStdBem, &QPushButton::clicked, this, &TFVorgang::BtStdBemClick);
    connect(BtEinfuegen, &QPushButton::clicked, this, &TFVorgang::BtEinfuegenClick);

    auto* gbVerw = benannt(new QGroupBox(QStringLiteral(" interne Verwaltung "), rechts), QStringLiteral("gbVerwaltung"));
    auto* vl = new QFormLayout(gbVerw);
    CBAntwort = benannt(new QCheckBox(QStringLiteral("Vorgang merken"), gbVerw), QStringLiteral("CBAntwort"));
    vl->addRow(CBAntwort);
    dbProjekt = benannt(new QComboBox(gbVerw), QStringLiteral("dbProjekt"));
    lcWertung = benannt(new QComboBox(gbVerw), QStringLiteral("lcWertung"));
    for (QComboBox* c : {dbProjekt, lcWertung})
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon), c->setMinimumContentsLength(14);
    vl->addRow(QStringLiteral("Projekt:"), dbProjekt);
    vl->addRow(QStringLiteral("Wertung:"), lcWertung);
    dbKosten = benannt(new QLineEdit(gbVerw), QStringLiteral("dbKosten"));
    vl->addRow(QStringLiteral("Vorg.kosten:"), dbKosten);
    dbUsername = benannt(new QLineEdit(gbVerw), QStringLiteral("dbUsername"));
    dbUsername->setReadOnly(true);
    vl->addRow(QStringLiteral("von:"), dbUsername);
    unten->addWidget(gbVerw, 1);
    rl->addLayout(unten, 2);

    // ---- the open tasks
    auto* panAufgaben = benannt(new QWidget(this), QStringLiteral("panAufgaben"));
    auto* al = new QVBoxLayout(panAufgaben);
    al->setContentsMargins(0, 0, 0, 0);
    auto* ak = new QHBoxLayout;
    ak->addWidget(new QLabel(Art.Aktion ? QStringLiteral("offene Termine für diese Aktion:")
                                        : QStringLiteral("offene Termine für diese Reaktion:"),
                             panAufgaben));
    ak->addWidget(new QLabel(QStringLiteral("(rechte Maustaste für Menü)"), panAufgaben));
    ak->addStretch();
    al->addLayout(ak);
    mdAufgaben = new TAufgabenModell(ibAufgaben, this);
    mdAufgaben->setSpalten({{QStringLiteral("berArtIdx"), QStringLiteral("Art"), 3},
                            {QStringLiteral("berTag"), QStringLiteral("Tag"), 3},
                            {QStringLiteral("TERMIN"), QStringLiteral("Termin"), 14},
                            {QStringLiteral("DAUER"), QStringLiteral("Std."), 5},
                            {QStringLiteral("EMPFAENGER"), QStringLiteral("Empfänger"), 10},
                            {QStringLiteral("berBetreff_Kz"), QStringLiteral("Betreff"), 12},
                            {QStringLiteral("BETREFF_TEXT"), QStringLiteral("Betreff-Text"), 20},
                            {QStringLiteral("ERLEDIGT"), QStringLiteral(" "), 3, true},
                            {QStringLiteral("ERINNERN"), QStringLiteral(" "), 3, true},
                            {QStringLiteral("GESEHEN"), QStringLiteral(" "), 3, true}});
    mdAufgaben->setKopfBild(QStringLiteral("ERINNERN"), Bilder::ImageListAufgaben(Bilder::Erinnern));
    mdAufgaben->setKopfBild(QStringLiteral("ERLEDIGT"), Bilder::ImageListAufgaben(Bilder::Erledigt));
    mdAufgaben->setKopfBild(QStringLiteral("GESEHEN"), Bilder::ImageListAufgaben(Bilder::Gesehen));
    brAufgaben = lesegitterAnlegen(panAufgaben, QStringLiteral("brAufgaben"), mdAufgaben);
    // A double click opens the task, so it must not start editing in the cell as well.
    brAufgaben->setEditTriggers(QAbstractItemView::NoEditTriggers);
    brAufgaben->setMinimumHeight(5 * brAufgaben->verticalHeader()->defaultSectionSize());
    for (int c = 0; c < mdAufgaben->columnCount(); ++c) {
        // The header supplies the column's width in characters. With an "n" 7 pixels wide, 14
        // characters give 14 * 7 + 8 = 106 pixels; a column without a number keeps its default
        // width.
        const int zeichen = mdAufgaben->headerData(c, Qt::Horizontal, Qt::UserRole).toInt();
        if (zeichen > 0)
            brAufgaben->setColumnWidth(c, fontMetrics().horizontalAdvance(QString(zeichen, QLatin1Char('n'))) + 8);
    }
    gridFolgen(brAufgaben, ibAufgaben);
    // eventFilter uses this to keep AufgabenFokus up to date.
    brAufgaben->installEventFilter(this);
    al->addWidget(brAufgaben);
    haupt->addWidget(panAufgaben, 1);
    connect(brAufgaben, &QAbstractItemView::doubleClicked, this, [this] { terminAnzeigen(true); });
    popupAufgaben = benannt(new QMenu(this), QStringLiteral("popupAufgaben"));
    popupAufgaben->addAction(QStringLiteral("neuer Termin"), this, &TFVorgang::terminNeu)->setObjectName(QStringLiteral("mnuTerminNeu"));
    popupAufgaben->addAction(QStringLiteral("Termin anzeigen"), this, [this] { terminAnzeigen(false); })
        ->setObjectName(QStringLiteral("mnuTerminAnzeigen"));
    popupAufgaben->addAction(QStringLiteral("Termin löschen"), this, &TFVorgang::terminLoeschen)
        ->setObjectName(QStringLiteral("mnuTerminLoeschen"));
    popupAufgaben->addSeparator();
    auto* turnus = popupAufgaben->addAction(QStringLiteral("Turnus-Termin"));
    turnus->setObjectName(QStringLiteral("mnuTurnusTermin"));
    turnus->setEnabled(false);
    popupAufgaben->addSeparator();
    popupAufgaben->addAction(QStringLiteral("Export"), this, &TFVorgang::aufgabenExport)->setObjectName(QStringLiteral("mnuExport"));
    brAufgaben->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(brAufgaben, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popupAufgaben->popup(brAufgaben->viewport()->mapToGlobal(p)); });

    // ---- footer
    auto* fuss = new QHBoxLayout;
    fuss->addStretch();
    btOK = knopf(QStringLiteral("btOK"), QStringLiteral("Speichern"), this);
    BtAbbruch = knopf(QStringLiteral("BtAbbruch"), QStringLiteral("Abbrechen"), this);
    fuss->addWidget(btOK);
    fuss->addWidget(BtAbbruch);
    haupt->addLayout(fuss);
    connect(btOK, &QPushButton::clicked, this, &TFVorgang::BtOKClick);
    connect(BtAbbruch, &QPushButton::clicked, this, &TFVorgang::BtAbbruchClick);

    // ---- bindings
    db::FeldBindung::binden(dbDatum, ibVorgang, QStringLiteral("DATUM"));
    db::FeldBindung::binden(dbThema, ibVorgang, QStringLiteral("THEMA"));
    db::FeldBindung::binden(dbEMailText, ibVorgang, QStringLiteral("EMAILTEXT"));
    db::FeldBindung::binden(dbTextInternerEditor, ibVorgang, QStringLiteral("INTERNEEDITORDATEI"));
    db::FeldBindung::binden(dbDatei, ibVorgang, QStringLiteral("DATEI"));
    db::FeldBindung::binden(REtext, ibVorgang, QStringLiteral("TEXT"));
    db::FeldBindung::binden(CBAntwort, ibVorgang, QStringLiteral("ANTWORT"));
    db::FeldBindung::binden(dbUsername, ibVorgang, QStringLiteral("USERNAME"));
    db::FeldBindung::binden(lcAdressAsp, ibVorgang, QStringLiteral("ADRESSASPNAME"));
    db::FeldBindung::binden(lcVertAsp, ibVorgang, QStringLiteral("VERTASPNAME"));
    new KostenBindung(dbKosten, ibVorgang);
    // After a new address the contacts belonging to it are loaded; the firm below works the same
    // way.
    new NachschlageBindung(LCAdress, ibVorgang, QStringLiteral("ADRESSNR"), [this] { _Adress_Ansprech_Laden(adressNr()); });
    new NachschlageBindung(LCVertfirm, ibVorgang, QStringLiteral("VERTNR"), [this] { _Vertretung_Ansprech_Laden(vertNr()); });
    new NachschlageBindung(dbProjekt, ibVorgang, QStringLiteral("PROJEKT"), [this] {
        // Choosing a project takes over its costs in the reaction editor; in the action editor the
        // costs stay as they are.
        if (!Art.Aktion)
            projektGewaehlt();
    });
    new NachschlageBindung(lcWertung, ibVorgang, QStringLiteral("WERTUNGNR"), {});
    // textEdited is raised by typing and not by the binding's own setText, so the buttons follow
    // the name keystroke by keystroke without extra checks when a record is loaded.
    connect(dbDatei, &QLineEdit::textEdited, this, [this] { _Check_Dokument_Vorhanden(); });
    connect(ibVorgang, &db::DataSet::fieldChanged, this, [this](int, int index) {
        // The internal document changes through code and the editor, so here the field is watched
        // and not a widget.
        if (index == ibVorgang->fieldIndex(QStringLiteral("INTERNEEDITORDATEI")))
            _Check_Dokument_Vorhanden();
    });

    // The Delete key on the address and firm lookups, and in the action
    // editor their menu entry "löschen", clear the link.
    for (TNachschlagCombo* combo : {LCAdress, LCVertfirm}) {
        connect(combo, &TNachschlagCombo::geleert, this, [this, combo] { verknuepfungLoeschen(combo); });
        if (!Art.Aktion)
            continue;
        combo->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* loeschen = new QAction(QStringLiteral("löschen"), combo);
        loeschen->setObjectName(combo->objectName() + QStringLiteral("Loeschen"));
        combo->addAction(loeschen);
        connect(loeschen, &QAction::triggered, this, [this, combo] { verknuepfungLoeschen(combo); });
    }
    // At its natural size, but never larger than the screen.
    QSize groesse = sizeHint().expandedTo(QSize(900, 640));
    // With 1920 by 1000 free pixels the limit is 1728 by 900. If no screen is known, the natural
    // size stands.
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen())
        groesse = groesse.boundedTo(bildschirm->availableGeometry().size() * 9 / 10);
    resize(groesse);
}

// Clears the link in the record as well as the display. Writing NULL raises fieldChanged, and the
// handler from the constructor then removes the matching contact name and list.
void TFVorgang::verknuepfungLoeschen(TNachschlagCombo* combo)
{
    const QString feld = combo == LCAdress ? QStringLiteral("ADRESSNR") : QStringLiteral("VERTNR");
    // Returning before edit keeps an unlinked record out of edit state, so there is nothing to
    // store later.
    if (!ibVorgang->isActive() || ibVorgang->value(feld).isNull())
        return;
    ibVorgang->edit();
    ibVorgang->setValue(feld, QVariant());
    combo->leeren();
}

// Reads the whole data set into a plain combo. The empty first item stands for NULL, and the
// number is kept as item data; NachschlageBindung relies on both.
void TFVorgang::lookupFuellen(QComboBox* combo, db::DataSet* ds, const QString& textFeld)
{
    // Without blocking, clearing and filling would report changes of the current item.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(QString());
    for (ds->first(); !ds->eof(); ds->next())
        combo->addItem(ds->value(textFeld).toString().trimmed(), ds->value(QStringLiteral("NUMMER")).toInt());
    ds->first();
}

void TFVorgang::listenOeffnen()
{
    // The lists are opened before a record is loaded, so that its numbers can be shown at once.
    // The first failure skips the remaining lists, and for that reason other methods test whether
    // ibArt is active before they use it.
    try {
        for (db::DataSet* ds : {ibAdress, ibArt, ibProjekt, ibWertung, ibStdBem, ibVertFirm})
            ds->open();
        for (TNachschlagCombo* c : {LCAdress, LCVertfirm})
            c->leeren();
        lookupFuellen(dbProjekt, ibProjekt, QStringLiteral("BEZEICH"));
        lookupFuellen(lcWertung, ibWertung, QStringLiteral("TEXT"));
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
}

int TFVorgang::nummer() const
{
    // 0 stands for "no record" and also results from a NULL number. adressNr and vertNr follow the
    // same rule, and callers test for values above 0.
    return ibVorgang->isActive() ? ibVorgang->value(QStringLiteral("NUMMER")).toInt() : 0;
}

int TFVorgang::adressNr() const
{
    return ibVorgang->isActive() ? ibVorgang->value(QStringLiteral("ADRESSNR")).toInt() : 0;
}

int TFVorgang::vertNr() const
{
    return ibVorgang->isActive() ? ibVorgang->value(QStringLiteral("VERTNR")).toInt() : 0;
}

// Switches whether moving in the list of types changes the record. It has to be off while code
// positions that list, or merely opening a record would edit it.
void TFVorgang::artHandlerAnhaengen(bool an)
{
    // Qt would accept a second connection and then call _Art_Uebernehmen twice per move.
    if (an == m_artHandler)
        return;
    m_artHandler = an;
    if (an)
        connect(ibArt, &db::DataSet::afterScroll, this, &TFVorgang::_Art_Uebernehmen);
    else
        disconnect(ibArt, &db::DataSet::afterScroll, this, &TFVorgang::_Art_Uebernehmen);
}

QString TFVorgang::dokumentOrdner() const
{
    if (!_dataGlobal)
        return QString();
    // Actions keep their documents in the outgoing folder and reactions in the incoming one.
    return Art.Aktion ? _dataGlobal->AusgangsdokumentePfad : _dataGlobal->EingangsdokumentePfad;
}

// Joins the typed file name with the document folder. An empty result means either no name or a
// refused one; with Melden set the refusal is also explained to the user. The path is not checked
// for existence.
QString TFVorgang::dokumentPfad(bool Melden) const
{
    // Taken from the edit and not from the field, so that a name is judged as it stands while it
    // is being typed.
    const QString name = dbDatei->text().trimmed();
    if (name.isEmpty())
        return QString();
    // The name comes from input or from synchronised data: it must stay in
    // the folder.
    if (!istBlosserDateiname(name)) {
        if (Melden)
            prompts().message(PromptKind::Warning, dateinameVerweigertText(name));
        return QString();
    }
    return QDir(dokumentOrdner()).filePath(name);
}

// The current type decides whether the document is a text inside the record or a file in the
// folder. Without an open, filled list of types the answer is false, so the file variant applies.
bool TFVorgang::internerEditor() const
{
    return ibArt->isActive() && !ibArt->isEmpty() && ibArt->value(QStringLiteral("INTERNEREDITOR")).toString() == QLatin1String("J");
}

void TFVorgang::artPanels()
{
    const bool intern = internerEditor();
    panExterneDatei->setVisible(!intern);
    panInternerEditor->setVisible(intern);
}

// --- opening ----------------------------------------------------------------------

void TFVorgang::neuOeffnen(const QString& herkunft, int Nummer, const QString& AspName)
{
    // Set first, because _Art_Uebernehmen, called further down, uses it to tell a new record from
    // a stored one.
    m_neu = true;
    setWindowTitle(QStringLiteral("neuen Vorgang eintragen"));
    // Number 0 opens the data set without a stored record, as append needs an open data set; -1
    // does the same for the list of tasks.
    _Laden(0);
    _Hole_Aufgaben(-1);
    ibVorgang->append();
    // A new record counts as changed from the start, so that saving it hands back its number.
    Geaendert = true;
    if (herkunft == kAdresse) {
        // The sequence matters: setting the number clears the contact, loading fills the list for
        // the new number, and only then can the passed name be entered.
        ibVorgang->setValue(QStringLiteral("ADRESSNR"), Nummer);
        _Adress_Ansprech_Laden(Nummer);
        if (!AspName.isEmpty())
            ibVorgang->setValue(QStringLiteral("ADRESSASPNAME"), AspName);
    } else if (herkunft == kVertretung) {
        ibVorgang->setValue(QStringLiteral("VERTNR"), Nummer);
        _Vertretung_Ansprech_Laden(Nummer);
        if (!AspName.isEmpty())
            ibVorgang->setValue(QStringLiteral("VERTASPNAME"), AspName);
    }
    if (ibArt->isActive() && !ibArt->isEmpty())
        ibVorgang->setValue(QStringLiteral("THEMA"), ibArt->value(QStringLiteral("BEZEICH")));
    ibVorgang->setValue(QStringLiteral("DATUM"), Jetzt());
    // New records start as not remembered, and the current user is entered as their owner below.
    ibVorgang->setValue(QStringLiteral("ANTWORT"), QStringLiteral("N"));
    ibVorgang->setValue(QStringLiteral("USERNAME"), FHaupt->UserName);
    lExterneDatei->setText(kVorschlag);
    btnDateiZeigen->setEnabled(false);
    if (btnEMail)
        btnEMail->setEnabled(false);
    Herkunft = herkunft;
    // The type the grid shows is the record's type from the start, so that
    // saving at once stores its number too.
    if (ibArt->isActive() && !ibArt->isEmpty())
        _Art_Uebernehmen();
    // Attached after the explicit call above, so the first type is taken over once; from here on
    // the record follows the user's choice in the grid.
    artHandlerAnhaengen(true);
}

void TFVorgang::bearbeitenOeffnen(const QString& herkunft, int Nummer)
{
    m_neu = false;
    setWindowTitle(QStringLiteral("Vorgang bearbeiten"));
    // A stored action keeps its type, so the grid is locked. A reaction may still change type, and
    // its handler is attached at the end.
    if (Art.Aktion)
        llArt->setEnabled(false);
    _Laden(Nummer);
    lbArtText->hide();
    // Positioned before the handler is attached: opening changes nothing.
    ibArt->locate(QStringLiteral("NUMMER"), ibVorgang->value(Art.ArtNrFeld));
    artPanels();
    lExterneDatei->setText(QStringLiteral("Externe Datei:"));
    // The file name of a stored record is locked. In a reaction, choosing another type makes
    // _Art_Uebernehmen unlock the button, and the name too if that type uses files.
    btnDateiNeu->setEnabled(false);
    dbDatei->setEnabled(false);
    _Check_Dokument_Vorhanden();
    Herkunft = herkunft;
    // An origin other than address or firm is replaced by what the record links to: the address if
    // it has one, otherwise the firm. btnEMailSendenClick needs this to pick the recipient.
    if (Herkunft != kAdresse && Herkunft != kVertretung)
        Herkunft = adressNr() > 0 ? kAdresse : kVertretung;
    // A blue tab title shows that there is content behind it; an invalid colour restores the
    // normal one.
    const auto markieren = [this](QWidget* seite, bool an) {
        pageDokuEmail->tabBar()->setTabTextColor(pageDokuEmail->indexOf(seite), an ? QColor(Qt::blue) : QColor());
    };
    // The stored text may be HTML that holds markup but no words. It is therefore loaded into a
    // document and judged by its plain text.
    QTextDocument mail;
    dokumentTextSetzen(&mail, ibVorgang->value(QStringLiteral("EMAILTEXT")).toString());
    markieren(tsEMail, !mail.toPlainText().trimmed().isEmpty());
    markieren(tsDokument, !ibVorgang->value(QStringLiteral("DATEI")).toString().isEmpty()
                              || !ibVorgang->value(QStringLiteral("INTERNEEDITORDATEI")).toString().isEmpty());
    _Hole_Aufgaben(nummer());
    // The attachment list has no binding; it is filled here from one line per file and written
    // back by anhangSchreiben.
    if (lbEmailAnhang) {
        lbEmailAnhang->clear();
        lbEmailAnhang->addItems(THauptDM::_Zeilen(ibVorgang->value(QStringLiteral("EMAILANHANG")).toString()));
    }
    if (!Art.Aktion)
        artHandlerAnhaengen(true);
}

// --- routines -----------------------------------------------------------------------

void TFVorgang::_Laden(int Nummer)
{
    // The record is closed before the action's transaction is switched and opened again
    // afterwards, so no open query spans the switch.
    ibVorgang->close();
    if (Art.Aktion)
        _dataGlobal->_Transaktion_Steuern(taVorgang, 1);
    ibVorgang->setParam(QStringLiteral("Nummer"), Nummer);
    if (Art.Aktion)
        _dataGlobal->_Transaktion_Steuern(taVorgang, 0);
    ibVorgang->open();
    // Both contact lists depend on numbers of the record just opened. A missing link gives 0 and
    // thus an empty list.
    _Vertretung_Ansprech_Laden(vertNr());
    _Adress_Ansprech_Laden(adressNr());
}

// Returns pairs of display text and e-mail address. The combo lists use the first part, and
// sending a mail finds the second by comparing the first.
QList<QPair<QString, QString>> TFVorgang::ansprechpartner(bool adresse, int Nummer)
{
    QList<QPair<QString, QString>> liste;
    // Without a link there is nothing to ask the database for.
    if (Nummer <= 0)
        return liste;
    try {
        ibAnsprech->close();
        // The two statements differ in their link column; the number itself is bound as NR. The
        // data set is closed again after reading, since it serves addresses and firms in turn.
        ibAnsprech->setSelectSql(adresse ? QStringLiteral("select ANREDE, NAME, EMAIL from ANSPRECH where ADRESSNR = :NR order by NAME, NUMMER")
                                         : QStringLiteral("select ANREDE, NAME, EMAIL from ANSPRECH where VERTNR = :NR order by NAME, NUMMER"));
        ibAnsprech->setParam(QStringLiteral("NR"), Nummer);
        ibAnsprech->open();
        for (ibAnsprech->first(); !ibAnsprech->eof(); ibAnsprech->next())
            liste.append({ansprechText(*ibAnsprech, adresse), ibAnsprech->value(QStringLiteral("EMAIL")).toString()});
        ibAnsprech->close();
    } catch (const std::exception& e) {
        // An error is shown and the caller goes on with the entries read so far, possibly none.
        Programm::fehlerBehandeln(e);
    }
    return liste;
}

// Refills one contact combo and then shows the name stored in the record. The name has to come
// last, as clearing and filling the list changes the edit text.
void TFVorgang::ansprechListeLaden(bool adresse, int Nummer)
{
    QComboBox* combo = adresse ? lcAdressAsp : lcVertAsp;
    const QSignalBlocker block(combo);
    combo->clear();
    QStringList namen;
    for (const auto& [text, mail] : ansprechpartner(adresse, Nummer))
        namen << text;
    // The query sorts by name, but an address contact's text begins with the salutation, so the
    // finished texts are sorted once more.
    namen.sort(Qt::CaseInsensitive);
    combo->addItems(namen);
    // Adding items to an empty combo selects the first one, which would suggest a contact nobody
    // chose.
    combo->setCurrentIndex(-1);
    // The stored name is set as free text and need not be in the list.
    combo->setEditText(ibVorgang->isActive()
                           ? ibVorgang->value(adresse ? QStringLiteral("ADRESSASPNAME") : QStringLiteral("VERTASPNAME")).toString()
                           : QString());
}

void TFVorgang::_Adress_Ansprech_Laden(int Nummer)
{
    ansprechListeLaden(true, Nummer);
}

void TFVorgang::_Vertretung_Ansprech_Laden(int Nummer)
{
    ansprechListeLaden(false, Nummer);
}

// Carries the current type over into the record: subject, type number, file name or mail text, and
// the clipboard block if the type asks for one. Called once for a new record and then by the
// handler on moves in the list of types.
void TFVorgang::_Art_Uebernehmen()
{
    if (!ibArt->isActive() || ibArt->isEmpty() || !ibVorgang->isActive())
        return;
    try {
        const bool gespeichert = !m_neu;
        // Remembered before anything is changed. A stored record with "brief12.doc" keeps that
        // name when its type changes, while a new record counts as having none and gets a fresh
        // proposal for each type.
        const QString alteDatei = gespeichert ? ibVorgang->value(QStringLiteral("DATEI")).toString().trimmed() : QString();
        ibVorgang->edit();
        ibVorgang->setValue(QStringLiteral("THEMA"), ibArt->value(QStringLiteral("BEZEICH")));
        ibVorgang->setValue(Art.ArtNrFeld, ibArt->value(QStringLiteral("NUMMER")));
        // Brings the tab to the front that the kind mainly works with: the mail for an action, the
        // document for a reaction.
        pageDokuEmail->setCurrentWidget(Art.Aktion ? tsEMail : tsDokument);
        artPanels();
        if (!internerEditor()) {
            // A stored record keeps its document: a proposal only where none is.
            if (alteDatei.isEmpty()) {
                // The type's template name is the starting point for a name not yet taken.
                ibVorgang->setValue(QStringLiteral("DATEI"), _Dateiname_Eindeutig(ibArt->value(QStringLiteral("DATEI")).toString()));
                lExterneDatei->setText(kVorschlag);
                // Marks the name as a mere proposal. BtOKClick drops it and btnEMailSendenClick
                // ignores it until a document has been created or assigned; for a reaction the
                // name is stored as it stands.
                VorschlagOffen = Art.Aktion;
            }
            // The e-mail text of an action is made from its type; a received
            // e-mail pasted into a reaction stays.
            if (Art.Aktion)
                ibVorgang->setValue(QStringLiteral("EMAILTEXT"), QVariant());
            dbDatei->setEnabled(true);
        }
        btnDateiNeu->setEnabled(true);
        // For types with an internal document the mail text is filled from the type's template
        // using the current address and contact, so these have to be set before the type is taken
        // over.
        if (Art.Aktion && internerEditor()) {
            QTextDocument text;
            _dataAktRea->_EMailText_Fuellen(&text, ibArt->value(QStringLiteral("INTERNEEDITORDATEI")).toString(), adressNr(),
                                            lcAdressAsp->currentText());
            ibVorgang->setValue(QStringLiteral("EMAILTEXT"), text.toHtml());
        }
        // 1 copies the address, 2 the e-mail address and 3 the homepage; any other value copies
        // nothing.
        const int uebergabe = ibArt->value(QStringLiteral("UEBERGABE")).toInt();
        if (uebergabe >= 1 && uebergabe <= 3 && FHaupt) {
            // AdressKopie is filled before the copy command is called, as it holds the address
            // block for the clipboard commands.
            if (const db::DataSet* z = LCAdress->zeile(adressNr()))
                adressKopieSetzen(*z, lcAdressAsp->currentText());
            if (uebergabe == 1)
                FHaupt->_Adresse_Kopieren();
            else if (uebergabe == 2)
                FHaupt->_EMail_Kopieren();
            else
                FHaupt->_Homepage_Kopieren();
        }
        if (lbEmailAnhang) {
            lbEmailAnhang->clear();
            lbEmailAnhang->addItems(THauptDM::_Zeilen(ibVorgang->value(QStringLiteral("EMAILANHANG")).toString()));
        }
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    // Placed after the catch, so the buttons match the record even when taking over the type broke
    // off halfway.
    _Check_Dokument_Vorhanden();
}

// Asks the data module for a free file name. On failure the error is shown and the template's own
// name is returned, so that the caller still gets a usable text.
QString TFVorgang::_Dateiname_Eindeutig(const QString& Vorlage)
{
    try {
        return _dataAktRea->_Dateiname_Eindeutig(Vorlage);
    } catch (const std::exception& e) {
        _dataGlobal->_Fehler_Anzeigen(QStringLiteral("_Dateiname_Eindeutig"),
                                      QStringLiteral("Fehler beim Erstellen von eindeutigen Dateinamen"),
                                      QStringLiteral("Dateiname: ") + Vorlage, &e);
        return Vorlage;
    }
}

// Decides whether there is a document to show and sets the buttons accordingly. Called after
// whatever may create, assign or rename a document.
bool TFVorgang::_Check_Dokument_Vorhanden()
{
    bool da = false;
    if (ibVorgang->isActive()) {
        if (!internerEditor()) {
            // Asked without a message, since this also runs on each keystroke; a refused name just
            // counts as missing. A folder of that name does not count either.
            const QString pfad = dokumentPfad(false);
            da = !pfad.isEmpty() && QFileInfo(pfad).isFile();
        } else {
            // Markup without visible text is treated as no document, in the same way as the mail
            // tab is judged in bearbeitenOeffnen.
            QTextDocument d;
            dokumentTextSetzen(&d, ibVorgang->value(QStringLiteral("INTERNEEDITORDATEI")).toString());
            da = !d.toPlainText().trimmed().isEmpty();
        }
    }
    btnDateiZeigen->setEnabled(da);
    if (btnEMail)
        btnEMail->setEnabled(da);
    return da;
}

// Collects what the window shows at the moment, saved or not, and has the letter at Pfad filled
// with it.
void TFVorgang::_Word_Brief_Fuellen(const QString& Pfad)
{
    WordBrief brief;
    brief.Thema = dbThema->text();
    brief.Datum = dbDatum->text();
    // A number is passed on only if the combo shows an entry; otherwise the letter's default for
    // "no address" or "no firm" remains.
    if (!LCAdress->anzeigeText().isEmpty())
        brief.AdressNr = adressNr();
    brief.AdressAspName = lcAdressAsp->currentText();
    if (!LCVertfirm->anzeigeText().isEmpty())
        brief.VertNr = vertNr();
    brief.VertAspName = lcVertAsp->currentText();
    _dataAktRea->_Word_Brief_Fuellen(Pfad, brief);
}

void TFVorgang::_Hole_Aufgaben(int Nummer)
{
    // The parameter takes effect when the list is opened, so it is closed first. The position in
    // the list is lost by this.
    try {
        ibAufgaben->close();
        ibAufgaben->setParam(QStringLiteral("NR"), Nummer);
        ibAufgaben->open();
    } catch (const std::exception& e) {
        _dataGlobal->_DBFehler_Anzeigen(ibAufgaben,
                                        Art.Aktion ? QStringLiteral("_Hole_Aufgaben._Hole_Aufgaben")
                                                   : QStringLiteral("TFReaktion._Hole_Aufgaben"),
                                        QStringLiteral("Fehler beim Ermitteln der Aufgaben"), QString(), &e);
    }
}

// --- documents ------------------------------------------------------------------------

void TFVorgang::btnErzeugeDateiClick()
{
    // The template and the kind of document both come from the current type, so nothing can be
    // created without one.
    if (!ibVorgang->isActive() || !ibArt->isActive() || ibArt->isEmpty())
        return;
    if (!internerEditor()) {
        if (dbDatei->text().trimmed().isEmpty()) {
            prompts().message(PromptKind::Information, QStringLiteral("Bitte zuerst Dateinamen angeben!"));
            return;
        }
        // The remaining steps depend on the file having been created; otherwise the name stays a
        // proposal.
        if (_dataAktRea->_Erzeuge_Datei_aus_Vorlage(_dataGlobal->VorlagenPfad, ibArt->value(QStringLiteral("DATEI")).toString(),
                                                    dokumentOrdner(), dbDatei->text(), true)) {
            VorschlagOffen = false;
            const QString pfad = dokumentPfad(false);
            // A type linked to Word gets its letter filled with the record's data; files of other
            // types are simply opened.
            if (ibArt->value(QStringLiteral("WORDVERKNUEPFUNG")).toString() == QLatin1String("J"))
                _Word_Brief_Fuellen(pfad);
            else
                _Datei_Ausfuehren(pfad, QString(), 3);
        }
    } else {
        InternesDokument d;
        d.Vorlage = ibArt->value(QStringLiteral("INTERNEEDITORDATEI")).toString();
        d.Aktion = Art.Aktion;
        // Address and contact are handed over together or not at all: if the combo is empty or its
        // row is not found, the document is filled without them. The firm below follows the same
        // rule.
        if (const db::DataSet* z = LCAdress->anzeigeText().isEmpty() ? nullptr : LCAdress->zeile(adressNr())) {
            d.Adresse = AdressDaten::ausZeile(*z);
            d.AdressNr = adressNr();
            d.AdressAspName = lcAdressAsp->currentText();
        }
        if (const db::DataSet* z = LCVertfirm->anzeigeText().isEmpty() ? nullptr : LCVertfirm->zeile(vertNr())) {
            d.Vertretung = VertretungDaten::ausZeile(*z);
            d.VertNr = vertNr();
            d.VertAspName = lcVertAsp->currentText();
        }
        // Reads the record as it stands in the data set, including values not saved yet.
        d.Vorgang = VorgangDaten::ausZeile(*ibVorgang);
        QTextDocument text;
        _dataAktRea->_InternesDokument_Fuellen(&text, d);
        // The text goes into the field before the editor opens, because the editor works on the
        // field and would otherwise start from the old document.
        ibVorgang->edit();
        ibVorgang->setValue(QStringLiteral("INTERNEEDITORDATEI"), text.toHtml());
        dbTextInternerEditor->setEnabled(true);
        components::TFTextEditor editor(QStringLiteral("Text-Vorlagen für Vorgänge bearbeiten"), this);
        editor.bearbeiten(ibVorgang, QStringLiteral("INTERNEEDITORDATEI"));
    }
    // By now the file may exist or the internal text may have been emptied, so the buttons are set
    // anew.
    _Check_Dokument_Vorhanden();
}

void TFVorgang::btnDateiZeigenClick()
{
    if (!ibVorgang->isActive())
        return;
    // An internal document is opened in the text editor, where it can also be changed; the buttons
    // are checked again afterwards.
    if (internerEditor()) {
        dbTextInternerEditor->setEnabled(true);
        components::TFTextEditor editor(QStringLiteral("Text-Vorlagen für Vorgänge bearbeiten"), this);
        editor.bearbeiten(ibVorgang, QStringLiteral("INTERNEEDITORDATEI"));
        _Check_Dokument_Vorhanden();
        return;
    }
    const QString name = dbDatei->text().trimmed();
    if (!name.isEmpty() && !istBlosserDateiname(name)) {
        // Called for its message alone; the empty path it returns is not needed.
        dokumentPfad(true);
        return;
    }
    // Built directly, because the message below has to name a path even when the file is missing.
    const QString pfad = QDir(dokumentOrdner()).filePath(name);
    if (name.isEmpty() || !QFileInfo(pfad).isFile()) {
        prompts().message(PromptKind::Warning, nichtGefunden(pfad, QStringLiteral("anzeigen können")));
        return;
    }
    _Datei_Ausfuehren(pfad, QString(), 3);
}

void TFVorgang::btnDateiZuordnenClick()
{
    if (!ibVorgang->isActive())
        return;
    // The selection starts in the document folder, from which a file is normally assigned.
    const QString datei = prompts().openFile(QStringLiteral("bitte Datei wählen"), dokumentOrdner());
    if (datei.isEmpty())
        return;
    const QFileInfo info(datei);
    // Folders are compared without regard to case, so "C:/Daten" and "c:/daten" are the same one.
    // A subfolder counts as foreign, since only the file's own folder is compared.
    const bool fremd = info.absolutePath().toUpper() != QDir(dokumentOrdner()).absolutePath().toUpper();
    if (fremd && Art.Aktion) {
        prompts().message(PromptKind::Warning,
                          QStringLiteral("Achtung:") + kCrLfText
                              + QStringLiteral("Die ausgewählte Datei steht nicht im ensprechenden Ausgangsverzeichnis (s. "
                                               "Zelvaris.ini), ")
                              + kCrLfText + QStringLiteral("sie kann daher nicht zugeordnet werden!"));
        return;
    }
    // For a reaction a foreign folder leads to a warning and the assignment goes on, whereas an
    // action returned above.
    if (fremd)
        prompts().message(PromptKind::Warning,
                          QStringLiteral("Achtung:") + kCrLfText
                              + QStringLiteral("Die ausgewählte Datei steht nicht im Unterverzeichnis \"Dokumente\\Eingang\", ")
                              + kCrLfText + QStringLiteral("sie wird daher nicht mit dem Server/Laptop synchronisiert!"));
    ibVorgang->edit();
    // Only the bare name is stored; dokumentPfad joins it with the folder again, which keeps the
    // record independent of where the folder lies.
    ibVorgang->setValue(QStringLiteral("DATEI"), info.fileName());
    if (Art.Aktion) {
        // An assigned Word file is filled as a created one would be, using the path the user
        // picked.
        if (ibArt->isActive() && !ibArt->isEmpty()
            && ibArt->value(QStringLiteral("WORDVERKNUEPFUNG")).toString() == QLatin1String("J"))
            _Word_Brief_Fuellen(info.absoluteFilePath());
        // The name now belongs to an existing file, so it may be stored and mailed.
        VorschlagOffen = false;
    }
    _Check_Dokument_Vorhanden();
}

// --- e-mail -------------------------------------------------------------------------------

void TFVorgang::btnEMailSendenClick()
{
    if (!ibVorgang->isActive())
        return;
    // The origin decides whether the address or the firm supplies the recipient, even if the
    // record has both.
    const bool adresse = Herkunft == kAdresse;
    const int nr = adresse ? adressNr() : vertNr();
    const QString asp = (adresse ? lcAdressAsp : lcVertAsp)->currentText();
    QString aspMail;
    // The contact is found by the text shown in its list, and the first match wins. A name typed
    // freely finds nothing, so the general e-mail address has to serve.
    if (!asp.isEmpty())
        for (const auto& [text, email] : ansprechpartner(adresse, nr))
            if (text == asp) {
                aspMail = email;
                break;
            }
    QString mail;
    if (nr > 0) {
        QString name, bezeich;
        if (adresse)
            _dataGlobal->_GetAdressEMail(nr, mail);
        else
            _dataGlobal->_GetVertData(nr, name, bezeich, mail);
    }
    // The contact's address is offered first and that of the address or firm second; an empty
    // result means neither could be used.
    const QString empfaenger = T_dataGlobal::_Gueltige_EMail(aspMail.trimmed(), mail.trimmed());
    if (empfaenger.isEmpty()) {
        prompts().message(PromptKind::Information,
                          QStringLiteral("Es wurde keine gültige eMail-Adresse gefunden!") + QStringLiteral("\n\r")
                              + (adresse ? QStringLiteral("Bitte eine eMail-Adress im Ansprechpartner oder in der Adresse hinterlegen.")
                                         : QStringLiteral("Bitte eine eMail-Adress im Ansprechpartner oder in der Vertretung "
                                                          "hinterlegen.")));
        return;
    }
    QStringList anhaenge;
    // A proposed name is no document yet: the mail goes without it.
    if (!dbDatei->text().trimmed().isEmpty() && !VorschlagOffen) {
        // With the message switched on, a refused name is explained here and nothing is sent. A
        // missing file stops the mail as well, so it does not leave without its document.
        const QString pfad = dokumentPfad(true);
        if (pfad.isEmpty())
            return;
        if (!QFileInfo(pfad).isFile()) {
            prompts().message(PromptKind::Warning, nichtGefunden(pfad, QStringLiteral("als eMail versenden können")));
            return;
        }
        anhaenge << pfad;
    }
    // The list is missing in the reaction editor, hence the test in the loop condition.
    for (int i = 0; lbEmailAnhang && i < lbEmailAnhang->count(); ++i)
        anhaenge << lbEmailAnhang->item(i)->text();
    // Attachments are passed as one text with a file per line, the document first if there is one.
    // The mail body goes out as plain text.
    if (HauptDM)
        HauptDM->_MailClient_Senden(dbThema->text(), dbEMailText->toPlainText(), anhaenge.join(kCrLfText), empfaenger, empfaenger);
}

// Writes the whole list back into the record after a change to it. Two entries become "a.pdf", a
// line break and "b.pdf"; an empty list is stored as NULL.
void TFVorgang::anhangSchreiben()
{
    QStringList zeilen;
    for (int i = 0; i < lbEmailAnhang->count(); ++i)
        zeilen << lbEmailAnhang->item(i)->text();
    ibVorgang->edit();
    ibVorgang->setValue(QStringLiteral("EMAILANHANG"), zeilen.isEmpty() ? QVariant() : QVariant(zeilen.join(kCrLfText)));
    // BtOKClick saves on this flag even if the data set does not report a pending edit.
    AnhangGeaendert = true;
}

void TFVorgang::anhangHinzufuegen()
{
    if (!ibVorgang->isActive())
        return;
    const QString datei = prompts().openFile(QStringLiteral("Anhang hinzufügen"));
    if (datei.isEmpty())
        return;
    // The full path is kept, so the file is found whatever the working directory is later on.
    lbEmailAnhang->addItem(QFileInfo(datei).absoluteFilePath());
    anhangSchreiben();
}

void TFVorgang::anhangEntfernen()
{
    if (!ibVorgang->isActive() || lbEmailAnhang->currentRow() < 0)
        return;
    // takeItem removes the entry from the list but leaves it to the caller to delete.
    delete lbEmailAnhang->takeItem(lbEmailAnhang->currentRow());
    anhangSchreiben();
}

void TFVorgang::anhangAnzeigen()
{
    if (lbEmailAnhang && lbEmailAnhang->currentItem())
        _Datei_Ausfuehren(lbEmailAnhang->currentItem()->text(), QString(), 3);
}

// --- remark -------------------------------------------------------------------------------

void TFVorgang::BtStdBemClick()
{
    // The chosen remark is added as a new paragraph at the end, not at the cursor. Choosing
    // reopens ibStdBem, and a database error during that arrives here as an exception.
    try {
        if (const auto bemerkung = standardBemerkungWaehlen(this, ibStdBem))
            REtext->append(memoAlsText(*bemerkung));
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
}

void TFVorgang::BtEinfuegenClick()
{
    // Inserts at the cursor and replaces a selection, unlike the standard remark, which goes to
    // the end.
    REtext->paste();
}

void TFVorgang::BtAdresseExportierenClick()
{
    if (!FHaupt || !ibVorgang->isActive())
        return;
    // The contact is taken from the record here, while _Art_Uebernehmen uses the text in the
    // combo.
    const QString asp = ibVorgang->value(QStringLiteral("ADRESSASPNAME")).toString();
    if (const db::DataSet* z = LCAdress->zeile(adressNr()))
        adressKopieSetzen(*z, asp);
    else
        AdressKopie.Ansprechpartner = asp;
    FHaupt->_Adresse_Kopieren();
}

// Copies the project's costs over whatever the record held, including NULL. Removing the project
// returns early and leaves the costs untouched.
void TFVorgang::projektGewaehlt()
{
    const QVariant projekt = ibVorgang->value(QStringLiteral("PROJEKT"));
    if (projekt.isNull() || !ibProjekt->locate(QStringLiteral("NUMMER"), projekt))
        return;
    ibVorgang->edit();
    ibVorgang->setValue(QStringLiteral("KOSTEN"), ibProjekt->value(QStringLiteral("KOSTEN")));
}

// --- tasks --------------------------------------------------------------------------------

void TFVorgang::terminNeu()
{
    if (!ibVorgang->isActive())
        return;
    const auto st = ibVorgang->state();
    // The task refers to the record's number, so a pending record is stored first. If that is
    // refused, no task is created.
    if ((st == db::DataSet::State::Edit || st == db::DataSet::State::Insert) && !_dataGlobal->_QrySpeichern(ibVorgang))
        return;
    // -1 asks for a new task. The record's number goes into the place for an action or the one for
    // a reaction, and the other gets 0.
    _dataAufg->_Aufgabe_Bearbeiten(-1, QStringLiteral("Wiedervorlage"), adressNr(), vertNr(), Art.Aktion ? nummer() : 0,
                                   Art.Aktion ? 0 : nummer(), QDateTime(), QStringLiteral("Aufgabe/Termin neu erstellen"),
                                   QString());
    // Set whatever came of the task window, so saving hands the number back and the opener can
    // refresh its view.
    Geaendert = true;
    _Hole_Aufgaben(nummer());
}

// Opens the current task for editing; the zeros and empty texts stand for links that an existing
// task already has. A double click asks for the list to be read again, which moves its position,
// while the menu entry leaves the list as it was read.
void TFVorgang::terminAnzeigen(bool nachladen)
{
    if (!ibAufgaben->isActive() || ibAufgaben->isEmpty())
        return;
    _dataAufg->_Aufgabe_Bearbeiten(ibAufgaben->value(QStringLiteral("NUMMER")).toInt(), QString(), 0, 0, 0, 0, QDateTime(),
                                   QStringLiteral("Aufgabe/Termin ändern"), QString());
    if (nachladen)
        _Hole_Aufgaben(nummer());
}

void TFVorgang::terminLoeschen()
{
    if (!ibAufgaben->isActive() || ibAufgaben->isEmpty())
        return;
    if (question(QStringLiteral("Wollen Sie diesen Termin wirklich löschen?")) != PromptButton::Yes)
        return;
    try {
        // Removed through the data set, so its afterDelete signal is raised and marks an action as
        // changed.
        ibAufgaben->remove();
    } catch (const std::exception& e) {
        _dataGlobal->_DBFehler_Anzeigen(ibAufgaben, QStringLiteral("Termin löschen"),
                                        QStringLiteral("Es ist ein Datenbankfehler aufgetreten"), QString(), &e);
    }
}

void TFVorgang::aufgabenExport()
{
    _dataGlobal->_ExportGrid(brAufgaben, FHaupt ? FHaupt->UserArbeitsverzeichnis : QString());
}

bool TFVorgang::eventFilter(QObject* o, QEvent* e)
{
    // Only watches the focus of the task grid; the events themselves go on to the base class
    // unchanged.
    if (o == brAufgaben) {
        if (e->type() == QEvent::FocusIn)
            AufgabenFokus = true;
        else if (e->type() == QEvent::FocusOut)
            AufgabenFokus = false;
    }
    return QDialog::eventFilter(o, e);
}

// --- saving and closing -------------------------------------------------------------------

void TFVorgang::BtOKClick()
{
    // Taking over a type fills in the subject, so an empty subject is treated as "no type chosen".
    // Nothing has been written at this point.
    if (dbThema->text().isEmpty()) {
        prompts().message(PromptKind::Information,
                          QStringLiteral("Speichern ist nur möglich, wenn vorher eine") + QStringLiteral("\n\r")
                              + (Art.Aktion ? QStringLiteral("Aktions-/Vorgangsart ausgewählt wurde!")
                                            : QStringLiteral("Reaktions-/Vorgangsart ausgewählt wurde!")));
        return;
    }
    // An unchanged record is not written again. Attachments are asked about separately through
    // their flag.
    const auto st = ibVorgang->state();
    if (st == db::DataSet::State::Edit || st == db::DataSet::State::Insert || AnhangGeaendert) {
        // A proposed name without a document is not stored.
        if (Art.Aktion && !internerEditor() && VorschlagOffen) {
            // Has to happen before the record is stored, or the name of a file that was never
            // created would end up in the table.
            ibVorgang->edit();
            ibVorgang->setValue(QStringLiteral("DATEI"), QVariant());
        }
        // If the database refuses, the window stays open with the input still in it.
        if (!_dataGlobal->_QrySpeichern(ibVorgang))
            return;
    }
    // Tasks follow the record they refer to; a failure here keeps the window open too.
    if (!_dataGlobal->_QrySpeichern(ibAufgaben))
        return;
    // If nothing was changed, Rueckgabe is left as it was, so the opener does not take the record
    // for a new or changed one.
    if (Geaendert)
        Rueckgabe = nummer();
    if (Art.Aktion) {
        try {
            // This ends the action's own transaction. A reaction has none to end here.
            _dataGlobal->_Transaktion_Steuern(taVorgang, 1);
        } catch (const std::exception& e) {
            _dataGlobal->_DBFehler_Anzeigen(ibVorgang, QStringLiteral("_QrySpeichern"),
                                            QStringLiteral("Es ist ein Datenbankfehler aufgetreten"), QString(), &e);
            // The number must not be reported when the transaction could not be ended; the window
            // stays open for another try.
            Rueckgabe = 0;
            return;
        }
    }
    accept();
}

// Drops the edit that has not been posted. A record that terminNeu has already posted is not taken
// back by this.
void TFVorgang::BtAbbruchClick()
{
    try {
        const auto st = ibVorgang->state();
        if (st == db::DataSet::State::Edit || st == db::DataSet::State::Insert)
            ibVorgang->cancel();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
    }
    // Reached even after an error, so the window can be left in any case; reject leads on to done.
    reject();
}

// The common end of saving, aborting and closing the window by its frame. The work is done once; a
// later call just sets the result.
void TFVorgang::done(int r)
{
    // vorgangOeffnen calls done again after the modal run, and that call must not touch the data
    // sets and the transaction a second time. The flag is set before the work, so it holds even if
    // closing fails.
    if (!m_schliesst) {
        m_schliesst = true;
        try {
            // Closing without either button drops the pending edit too.
            const auto st = ibVorgang->state();
            if (st == db::DataSet::State::Edit || st == db::DataSet::State::Insert)
                ibVorgang->cancel();
            // The data sets are closed before the transaction ends, so that no open query depends
            // on it.
            for (db::DataSet* ds : {ibVorgang, ibArt, ibAdress, ibVertFirm, ibProjekt, ibWertung, ibStdBem, ibAnsprech, ibAufgaben})
                ds->close();
            if (Art.Aktion)
                _dataGlobal->_Transaktion_Steuern(taVorgang, 1);
        } catch (const std::exception& e) {
            Programm::fehlerBehandeln(e);
        }
    }
    QDialog::done(r);
}

// --- the two kinds ----------------------------------------------------------------------------

TFAktion::TFAktion(QWidget* parent)
    : TFVorgang(VorgangArt::aktion(), parent)
    , ibAktion(ibVorgang)
    , ibAktArt(ibArt)
    , llAktion(llArt)
    , lbAktionsText(lbArtText)
{
}

// As in TFAktion, the members are just further names for the objects of the base class and own
// nothing. They can be copied here because the base class has created the data sets and widgets by
// the time they are initialised.
TFReaktion::TFReaktion(QWidget* parent)
    : TFVorgang(VorgangArt::reaktion(), parent)
    , ibReaktion(ibVorgang)
    , ibReart(ibArt)
    , llReaktion(llArt)
    , lbReaktionsText(lbArtText)
{
}

// --- the openers ------------------------------------------------------------------------------

namespace {

// Runs one editor modally and hands back its number; 0 while another editor
// of the kind is open.
template <typename Fenster>
int vorgangOeffnen(Fenster*& offen, int& rueckgabe, const std::function<bool(Fenster&)>& vorbereiten)
{
    // Set to 0 at the start, so the early returns do not leave the number of an earlier run
    // behind.
    rueckgabe = 0;
    if (offen) {
        // The open editor is brought to the front, so the user sees why no second one appears.
        offen->raise();
        offen->activateWindow();
        return 0;
    }
    // Hourglass while the window is made and filled, also when that fails.
    struct Sanduhr
    {
        // Qt stacks override cursors, so each set needs its restore. Tying the pair to an object
        // keeps them together when an exception leaves the block.
        Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Sanduhr() { QApplication::restoreOverrideCursor(); }
        Sanduhr(const Sanduhr&) = delete;
        Sanduhr& operator=(const Sanduhr&) = delete;
    };
    // Held by pointer, so that the hourglass can end before the modal run and before an error
    // message, not just at the end of the function.
    auto sanduhr = std::make_unique<Sanduhr>();
    // The window has a parent but is owned here; destroying it also removes it from the parent, so
    // it is not deleted twice.
    std::unique_ptr<Fenster> fenster;
    bool bereit = false;
    try {
        fenster = std::make_unique<Fenster>(FHaupt);
        // Entered before the window is filled, so that an attempt to open another one meanwhile
        // finds it.
        offen = fenster.get();
        bereit = vorbereiten(*fenster);
    } catch (const std::exception& e) {
        sanduhr.reset();
        // The global is cleared before the message is shown, as the half-filled window is
        // destroyed on return.
        offen = nullptr;
        Programm::fehlerBehandeln(e);
        return 0;
    }
    sanduhr.reset();
    // If the record is gone, the window is not shown but still runs through done below.
    if (bereit)
        prompts().execDialog(*fenster);
    // Closes the data sets and releases the window's transaction when the
    // window did not close itself.
    fenster->done(fenster->result());
    offen = nullptr;
    // Read after done and while the window still exists; the number goes both into the global
    // variable and to the caller.
    rueckgabe = fenster->Rueckgabe;
    return rueckgabe;
}

// A stored record that is gone: a notice instead of an empty window.
bool vorhanden(TFVorgang& f)
{
    // Can be asked only after loading, since the opened data set shows whether the number still
    // has a row.
    if (f.ibVorgang->isActive() && !f.ibVorgang->isEmpty())
        return true;
    prompts().message(PromptKind::Information, QStringLiteral("Der Vorgang ist nicht mehr vorhanden!"));
    return false;
}

} // namespace

// Opens the editor for a new action. The lambda may capture the arguments by reference because
// vorgangOeffnen runs it before returning. The result is also kept in AktionNr_Rueckgabe, and 0
// means that no number was handed back.
int T_dataAktRea::_Aktion_Neu(const QString& Herkunft, int Nummer, const QString& AspName)
{
    return vorgangOeffnen<TFAktion>(FAktion, AktionNr_Rueckgabe, [&](TFAktion& f) {
        f.neuOeffnen(Herkunft, Nummer, AspName);
        return true;
    });
}

int T_dataAktRea::_Aktion_Bearbeiten(const QString& Herkunft, int AktionNr, int)
{
    // The record is loaded first and then checked; a false result leaves the editor hidden and
    // gives 0.
    return vorgangOeffnen<TFAktion>(FAktion, AktionNr_Rueckgabe, [&](TFAktion& f) {
        f.bearbeitenOeffnen(Herkunft, AktionNr);
        return vorhanden(f);
    });
}

// Works like _Aktion_Neu but with its own window pointer and result variable, so an open action
// editor does not count as an open reaction editor.
int T_dataAktRea::_Reaktion_Neu(const QString& Herkunft, int Nummer, const QString& AspName)
{
    return vorgangOeffnen<TFReaktion>(FReaktion, ReaktionNr_Rueckgabe, [&](TFReaktion& f) {
        f.neuOeffnen(Herkunft, Nummer, AspName);
        return true;
    });
}

// Loads the stored reaction and returns its number if something was changed and saved; closing
// without saving gives 0.
int T_dataAktRea::_Reaktion_Bearbeiten(const QString& Herkunft, int ReaktionNr, int)
{
    return vorgangOeffnen<TFReaktion>(FReaktion, ReaktionNr_Rueckgabe, [&](TFReaktion& f) {
        f.bearbeitenOeffnen(Herkunft, ReaktionNr);
        return vorhanden(f);
    });
}

} // namespace zv

/*
 * Edits a single ANSPRECH row through widgets bound to a data set and writes it back on a
 * transaction owned by the dialog. The first show event starts that transaction and loads the row,
 * so the opener has to set the numbers before showing. Input flows through the bindings into the
 * data set, and speichern() posts and commits it. Accepting and rejecting both end in done(),
 * which closes the data set and rolls back whatever is still uncommitted. The main flag remembered
 * at loading decides at saving whether the owner's other contacts must be reset.
 */
#include "addresses/Ansprech.h"

#include "core/Haupt.h"
#include "core/Programm.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Transaction.h"
#include "database/ui/FeldBindung.h"
#include "platform/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

namespace {

const QString kGesperrt = QStringLiteral("Der Ansprechpartner wird gerade an anderer Stelle bearbeitet und kann jetzt nicht "
                                         "gespeichert werden.\r\nBitte versuchen Sie es später noch einmal.");

// The limit counts characters and works in the widget: further typing is refused and longer pasted
// text is cut. The parent owns the returned edit.
QLineEdit* zeile(QWidget* parent, const char* name, int laenge)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(laenge);
    return e;
}

} // namespace

// Data objects come first, then the widgets, then the bindings that need both. Nothing is read
// here, because AnsprechNr still has its default until the opener sets it.
TFAnsprech::TFAnsprech(QWidget* parent, db::Connection* verbindung)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FAnsprech"));
    setWindowTitle(QStringLiteral("Ansprechpartner"));
    if (!verbindung && FHaupt)
        verbindung = FHaupt->IBZelvaris;

    ta_Ansprech = new db::Transaction(verbindung, this);
    ta_Ansprech->setObjectName(QStringLiteral("ta_Ansprech"));
    ibAnsprech = new db::DataSet(verbindung, ta_Ansprech, this);
    ibAnsprech->setObjectName(QStringLiteral("ibAnsprech"));
    ibAnsprech->setSelectSql(QStringLiteral("select * from ANSPRECH where NUMMER = :iNUMMER"));
    ibAnsprech->setUpdateTable(QStringLiteral("ANSPRECH"));
    ibAnsprech->setReadOnlyColumns({QStringLiteral("NUMMER"), QStringLiteral("OFFLINEDS")});
    // The handler reads the owner numbers when a row is inserted, not now, so values set after
    // construction count. The address wins: AdressNr = 12 with VertNr = 7 fills only ADRESSNR,
    // with 12.
    ibAnsprech->setOnNewRecord([this](db::DataSet& ds) {
        ds.setValue(QStringLiteral("ASPANSCHR"), QStringLiteral("N"));
        if (AdressNr > 0)
            ds.setValue(QStringLiteral("ADRESSNR"), AdressNr);
        else if (VertNr > 0)
            ds.setValue(QStringLiteral("VERTNR"), VertNr);
    });

    auto* haupt = new QVBoxLayout(this);
    lbKopf = new QLabel(QStringLiteral("Ansprechpartner bearbeiten."), this);
    lbKopf->setObjectName(QStringLiteral("lbKopf"));
    lbKopf->setStyleSheet(QStringLiteral("font-weight: bold; padding: 4px;"));
    haupt->addWidget(lbKopf);

    auto* form = new QFormLayout;
    DBComboBox1 = new QComboBox(this);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->setEditable(true);
    // The items carry their text as data, so that an empty form of address
    // matches no item and shows empty.
    for (const QString& anrede : {QStringLiteral("Herr"), QStringLiteral("Frau")})
        DBComboBox1->addItem(anrede, anrede);
    // Adding the first item to an empty combo box selects it, so without this line a blank contact
    // would start out with "Herr".
    DBComboBox1->setCurrentIndex(-1);
    DBComboBox1->lineEdit()->setMaxLength(60);
    DBEdit1 = zeile(this, "DBEdit1", 30);
    DBEdit2 = zeile(this, "DBEdit2", 20);
    DBEdit3 = zeile(this, "DBEdit3", 20);
    DBEdit4 = zeile(this, "DBEdit4", 25);
    DBEdit5 = zeile(this, "DBEdit5", 25);
    DBEdit6 = zeile(this, "DBEdit6", 60);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setTabChangesFocus(true);
    DBCheckBox1 = new QCheckBox(QStringLiteral("Hauptansprechpartner"), this);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    form->addRow(QStringLiteral("Anrede:"), DBComboBox1);
    form->addRow(QStringLiteral("Name:"), DBEdit1);
    form->addRow(QStringLiteral("Funktion:"), DBEdit2);
    form->addRow(QStringLiteral("Telefon:"), DBEdit3);
    form->addRow(QStringLiteral("Mobil:"), DBEdit4);
    form->addRow(QStringLiteral("Fax:"), DBEdit5);
    form->addRow(QStringLiteral("E-Mail:"), DBEdit6);
    form->addRow(QStringLiteral("Info/Bemerkung:"), DBMemo1);
    form->addRow(QString(), DBCheckBox1);
    haupt->addLayout(form);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    BtOK = new QPushButton(QStringLiteral("Speichern"), this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtOK->setDefault(true);
    BtnAbbruch = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbruch->setObjectName(QStringLiteral("BtnAbbruch"));
    knoepfe->addWidget(BtOK);
    knoepfe->addWidget(BtnAbbruch);
    haupt->addLayout(knoepfe);
    connect(BtOK, &QPushButton::clicked, this, [this] { speichern(); });
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);

    // These bindings are the only link between widgets and row. speichern() reads the main flag
    // from the data set, so the check box has to be bound like the text fields.
    db::FeldBindung::binden(DBComboBox1, ibAnsprech, QStringLiteral("ANREDE"));
    db::FeldBindung::binden(DBEdit1, ibAnsprech, QStringLiteral("NAME"));
    db::FeldBindung::binden(DBEdit2, ibAnsprech, QStringLiteral("FUNKTION"));
    db::FeldBindung::binden(DBEdit3, ibAnsprech, QStringLiteral("TELEFON"));
    db::FeldBindung::binden(DBEdit4, ibAnsprech, QStringLiteral("MOBILTEL"));
    db::FeldBindung::binden(DBEdit5, ibAnsprech, QStringLiteral("FAX"));
    db::FeldBindung::binden(DBEdit6, ibAnsprech, QStringLiteral("EMAIL"));
    db::FeldBindung::binden(DBMemo1, ibAnsprech, QStringLiteral("BEMERKUNG"));
    db::FeldBindung::binden(DBCheckBox1, ibAnsprech, QStringLiteral("ASPANSCHR"));

    // Taken after the layout is complete. The width is at least 420 and the height follows the
    // hint: 380 x 410 becomes 420 x 410, while 500 x 410 stays.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

TFAnsprech::~TFAnsprech()
{
    ibAnsprech->close();
    ta_Ansprech->rollback();
}

// A dialog gets further show events when it is hidden and shown again. The flag keeps those from
// reloading the row over unsaved input. It is set before loading, so a failed load isn't repeated
// here but in speichern().
void TFAnsprech::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_geoeffnet) {
        m_geoeffnet = true;
        FormShow();
    }
}

// Can run a second time from speichern(), hence the close() before the parameter is set. After an
// error the data set stays inactive, which is what speichern() tests.
void TFAnsprech::FormShow()
{
    try {
        ta_Ansprech->start();
        ibAnsprech->close();
        ibAnsprech->setParam(QStringLiteral("iNUMMER"), AnsprechNr);
        ibAnsprech->open();
        // Keeps the flag as stored, before any edit. No row gives an empty string, which counts as
        // "not main"; trimming lets a blank-padded "J" compare equal.
        m_alteHauptMarke = ibAnsprech->isEmpty() ? QString()
                                                 : ibAnsprech->value(QStringLiteral("ASPANSCHR")).toString().trimmed();
    } catch (const std::exception& e) {
        Programm::fehlerBehandeln(e);
        return;
    }
    if (AnsprechNr == 0)
        DBComboBox1->setFocus();
}

bool TFAnsprech::speichern()
{
    // Makes up for a failed first load. If the second attempt fails too, FormShow() has already
    // reported the error, so the method just returns false.
    if (!ibAnsprech->isActive())
        FormShow();
    if (!ibAnsprech->isActive())
        return false;
    // In an untouched row the flag can't have changed, so the reset is skipped; post and commit
    // still run and the dialog closes as saved.
    const bool bearbeitet = ibAnsprech->state() == db::DataSet::State::Edit
                         || ibAnsprech->state() == db::DataSet::State::Insert;
    const bool jetztHaupt = bearbeitet && ibAnsprech->value(QStringLiteral("ASPANSCHR")).toString().trimmed() == QLatin1String("J");
    const bool vorherHaupt = m_alteHauptMarke == QLatin1String("J");
    try {
        // The owner's other main flags are cleared in the same transaction as
        // the row is written, so that a refused save changes no flag.
        if (bearbeitet && jetztHaupt != vorherHaupt) {
            // The owner comes from the row itself, so an existing contact needs only AnsprechNr.
            // Null or 0 means no owner in that role, the address goes before the firm, and with
            // neither no other row is touched.
            const QVariant adresse = ibAnsprech->value(QStringLiteral("ADRESSNR"));
            const QVariant firma = ibAnsprech->value(QStringLiteral("VERTNR"));
            const bool adressRolle = !adresse.isNull() && adresse.toInt() > 0;
            if (adressRolle || (!firma.isNull() && firma.toInt() > 0)) {
                db::Query leeren(ibAnsprech->connection(), ta_Ansprech);
                leeren.setSql(adressRolle ? QStringLiteral("update ANSPRECH set ASPANSCHR = 'N' where ADRESSNR = :NR and ASPANSCHR = 'J'")
                                          : QStringLiteral("update ANSPRECH set ASPANSCHR = 'N' where VERTNR = :NR and ASPANSCHR = 'J'"));
                leeren.setParam(QStringLiteral("NR"), adressRolle ? adresse : firma);
                // Has to run before the post: the condition also matches this contact's own stored
                // row. From "N" to "J" the others become "N" first and then this row is written
                // with "J"; the other way round its new flag would be wiped.
                leeren.exec();
            }
        }
        ibAnsprech->post();
        ta_Ansprech->commit();
    } catch (const std::exception& e) {
        // Takes back a flag reset that already ran. A failure of the rollback itself is swallowed,
        // so that the user sees the original error.
        try {
            ta_Ansprech->rollbackRetaining();
        } catch (const std::exception&) {
        }
        if (db::istSperrKonflikt(e))
            prompts().message(PromptKind::Information, kGesperrt);
        else
            Programm::fehlerBehandeln(e);
        return false;
    }
    accept();
    return true;
}

// After a successful save the commit has ended the transaction and there is nothing to roll back;
// after cancelling, the rollback drops the input.
void TFAnsprech::done(int r)
{
    ibAnsprech->close();
    if (ta_Ansprech->isActive())
        ta_Ansprech->rollback();
    QDialog::done(r);
}

} // namespace zv

/*
 * Counts the rows of three tables and shows the numbers in read-only fields of a modal dialog. The
 * constructor only builds the widgets and queries; FormCreate() opens the data sets and fills the
 * fields, so it has to run before the dialog is shown. anzeigen() covers the whole cycle from
 * creation to deletion, and done() closes the data sets when the dialog ends.
 */
#include "core/Statistik.h"

#include "core/Haupt.h"
#include "database/DataSet.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

namespace {

// Only prepares the query; FormCreate() opens it.
db::DataSet* zaehler(db::Connection* c, db::Transaction* t, QObject* parent, const QString& name,
                     const QString& sql)
{
    auto* ds = new db::DataSet(c, t, parent);
    ds->setObjectName(name);
    ds->setSelectSql(sql);
    return ds;
}

QLineEdit* anzeigeFeld(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

TFStatistik::TFStatistik(QWidget* parent, db::Connection* verbindung, db::Transaction* transaktion)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FStatistik"));
    setWindowTitle(QStringLiteral("Statistik"));
    // Connection and transaction are replaced as a pair, so a transaction passed without a
    // connection is not used once the main window exists.
    if (!verbindung && FHaupt) {
        verbindung = FHaupt->IBZelvaris;
        transaktion = FHaupt->IBTransaction1;
    }

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    tAdressen = anzeigeFeld(this, QStringLiteral("tAdressen"));
    tAktionen = anzeigeFeld(this, QStringLiteral("tAktionen"));
    tReaktionen = anzeigeFeld(this, QStringLiteral("tReaktionen"));
    form->addRow(QStringLiteral("Anzahl Adressen:"), tAdressen);
    form->addRow(QStringLiteral("Anzahl durchgeführte Aktionen:"), tAktionen);
    form->addRow(QStringLiteral("Anzahl eingegangener Reaktionen:"), tReaktionen);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Die Statistik ist erst nach einer Reorganisation aktuell."), this));
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Close, this);
    knoepfe->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    knoepfe->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("btnSchliessen"));
    // The Close button has the reject role, so a click arrives as rejected and reaches done()
    // through reject().
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(knoepfe);

    // count(Nummer) leaves out rows whose Nummer is null.
    ibAdressAnzahl = zaehler(verbindung, transaktion, this, QStringLiteral("ibAdressAnzahl"),
                             QStringLiteral("select count(Nummer) as Anzahl from Adress"));
    ibAktionAnzahl = zaehler(verbindung, transaktion, this, QStringLiteral("ibAktionAnzahl"),
                             QStringLiteral("select count(Nummer) as Anzahl from Aktion"));
    ibReaktionAnzahl = zaehler(verbindung, transaktion, this, QStringLiteral("ibReaktionAnzahl"),
                               QStringLiteral("select count(Nummer) as Anzahl from Reaktion"));
}

void TFStatistik::FormCreate()
{
    const std::pair<db::DataSet*, QLineEdit*> paare[] = {
        {ibAdressAnzahl, tAdressen}, {ibAktionAnzahl, tAktionen}, {ibReaktionAnzahl, tReaktionen}};
    for (const auto& [ds, feld] : paare) {
        ds->open();
        // SQL folds the unquoted alias Anzahl to upper case. A count returns one row even for an
        // empty table, so the field then shows 0.
        feld->setText(ds->value(QStringLiteral("ANZAHL")).toString());
    }
    // Override cursors are stacked; the loop removes all of them, so no wait cursor set by a
    // caller stays over the dialog.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TFStatistik::anzeigen(QWidget* parent)
{
    // The modal loop can outlive the parent, which deletes its children. The QPointer is then null
    // and the final delete does nothing.
    QPointer<TFStatistik> f = new TFStatistik(parent);
    try {
        f->FormCreate();
    } catch (...) {
        // The dialog is not shown yet, so nothing else would free it at this point if it has no
        // parent.
        delete f.data();
        throw; // reaches the application's exception handler
    }
    prompts().execDialog(*f);
    delete f.data();
}

// The button, the Esc key and the window's close box all end here, which makes it the one place to
// close the data sets.
void TFStatistik::done(int r)
{
    for (db::DataSet* ds : {ibAdressAnzahl, ibAktionAnzahl, ibReaktionAnzahl})
        ds->close();
    QDialog::done(r);
}

} // namespace zv

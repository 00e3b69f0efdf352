/*
 * Lets the user edit one remark field of the caller's current row and append standard remarks to
 * it. bearbeiten() first brings the data set to the wanted row, then setDatenquelle() ties the
 * memo to the field and the dialog runs modally. BtStdBemClick() writes through the data set, not
 * the memo, so both ways of editing change the same pending record. done() posts that record or,
 * if that fails and the user agrees, drops the change.
 */
#include "activities/Bemerk.h"

#include "activities/StdBemListe.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "database/ui/FeldBindung.h"
#include "platform/Prompt.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <memory>

namespace zv {

TFBemerk::TFBemerk(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FBemerk"));
    setWindowTitle(QStringLiteral("Bemerkung bearbeiten"));
    resize(440, 300);

    auto* layout = new QVBoxLayout(this);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setToolTip(QStringLiteral("Bemerkung, Text eingeben oder bearbeiten"));
    DBMemo1->setEnabled(false); // until a data source is set
    layout->addWidget(DBMemo1, 1);

    auto* knoepfe = new QHBoxLayout;
    BtStdBem = new QPushButton(QStringLiteral("Std-Bem."), this);
    BtStdBem->setObjectName(QStringLiteral("BtStdBem"));
    BtStdBem->setToolTip(QStringLiteral("Liste Standard-Bemerkungen"));
    BtStdBem->setAutoDefault(false);
    knoepfe->addWidget(BtStdBem);
    knoepfe->addStretch(1);
    BtOK = new QPushButton(QStringLiteral("OK"), this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtOK->setAutoDefault(false);
    knoepfe->addWidget(BtOK);
    layout->addLayout(knoepfe);

    connect(BtStdBem, &QPushButton::clicked, this, &TFBemerk::BtStdBemClick);
    connect(BtOK, &QPushButton::clicked, this, &QDialog::accept);

    ibStdBem = stdBemDatenmenge(this);
    try {
        // A failure here is reported but does not stop the window: the remark itself can be edited
        // without the standard list.
        ibStdBem->open();
    } catch (const std::exception& e) {
        bemerkungFehler(ibStdBem, QStringLiteral("FBemerk.FormShow"), e);
    }
}

int TFBemerk::bearbeiten(db::DataSet* DataSet, const QString& Feld, QWidget* parent, int Zeile)
{
    if (!DataSet || !DataSet->isActive())
        return QDialog::Rejected;
    // With the default -1, or when the row is already current, nothing is moved or posted before
    // the window opens.
    if (Zeile >= 0 && Zeile != DataSet->currentRow()) {
        try {
            // Leaving the row saves what was edited on it, as a grid does.
            DataSet->checkBrowseMode();
            if (!DataSet->moveTo(Zeile))
                return QDialog::Rejected;
        } catch (const std::exception& e) {
            bemerkungFehler(DataSet, QStringLiteral("FBemerk.FormShow"), e);
            return QDialog::Rejected;
        }
    }
    const auto fenster = std::make_unique<TFBemerk>(parent);
    fenster->setDatenquelle(DataSet, Feld);
    return prompts().execDialog(*fenster);
}

void TFBemerk::setDatenquelle(db::DataSet* DataSet, const QString& Feld)
{
    // The old binding goes first, so the memo is not tied to two fields at once; a null DataSet
    // leaves it unbound.
    delete m_bindung;
    m_bindung = nullptr;
    m_quelle = DataSet;
    m_feld = Feld;
    if (DataSet)
        m_bindung = db::FeldBindung::binden(DBMemo1, DataSet, Feld);
    DBMemo1->setFocus();
}

db::DataSet* TFBemerk::datenquelle() const
{
    return m_quelle;
}

void TFBemerk::BtStdBemClick()
{
    // The choice comes back through this shared text. Emptying it first makes a cancelled picker
    // read as no number.
    Dialog_Rueckgabe.clear();
    {
        TFStdBemListe liste(this);
        prompts().execDialog(liste);
    }
    bool zahl = false;
    const int nummer = Dialog_Rueckgabe.toInt(&zahl);
    Dialog_Rueckgabe.clear();
    // An empty data set in Browse has no row to write to, while one in Insert has its new row and
    // may go on.
    if (!zahl || !m_quelle || !m_quelle->isActive() || (m_quelle->state() == db::DataSet::State::Browse && m_quelle->isEmpty()))
        return;
    try {
        // The picker read its own list; a remark added since this one opened
        // is found after reading it again.
        if (!ibStdBem->locate(QStringLiteral("NUMMER"), nummer)) {
            ibStdBem->close();
            ibStdBem->open();
            if (!ibStdBem->locate(QStringLiteral("NUMMER"), nummer))
                return;
        }
        QStringList zeilen;
        T_dataGlobal::_Blob_to_TStrings(ibStdBem->value(QStringLiteral("BEMERKUNG")).toString(), zeilen);
        // Edit state starts only once the remark is found, so the earlier returns leave the record
        // untouched.
        m_quelle->edit();
        QString text = m_quelle->value(m_feld).toString();
        // Every line of the remark becomes a line of its own below the text.
        if (!zeilen.isEmpty()) {
            // The text A and the lines B and C give A, B, C on three lines; a text already ending
            // in a line break gets no second one.
            if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
                text += QLatin1Char('\n');
            text += zeilen.join(QLatin1Char('\n'));
        }
        // An empty result is stored as null, not as an empty string.
        m_quelle->setValue(m_feld, text.isEmpty() ? QVariant() : QVariant(text));
    } catch (const std::exception& e) {
        bemerkungFehler(m_quelle, QStringLiteral("FBemerk.BtStdBemClick"), e);
    }
}

void TFBemerk::done(int r)
{
    // Posting comes before QDialog::done, so the early return below keeps the window open.
    if (m_quelle && (m_quelle->state() == db::DataSet::State::Edit || m_quelle->state() == db::DataSet::State::Insert)) {
        try {
            m_quelle->post();
        } catch (const std::exception& e) {
            bemerkungFehler(m_quelle, QStringLiteral("FBemerk.FormClose"), e,
                            QStringLiteral("Die Bemerkung konnte nicht gespeichert werden"));
            if (question(QStringLiteral("Die Änderungen konnten nicht gespeichert werden.\r\n"
                                        "Wollen Sie das Fenster trotzdem schließen und die Änderungen verwerfen?"))
                != PromptButton::Yes)
                return;
            m_quelle->cancel();
        }
    }
    ibStdBem->close();
    QDialog::done(r);
}

} // namespace zv

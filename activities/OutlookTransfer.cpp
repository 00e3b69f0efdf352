/*
 * Hands the tasks of a list over to the Outlook calendar and then deletes, completes or silences
 * them. The caller passes the data set and the marked numbers through setzen() first.
 * btnUebernahmeClick() turns the choice into a list of task numbers, transfers each with
 * _Termin_Transfer(), and runs nachbehandeln() on the transferred ones in a second pass. Both
 * passes share the data set's cursor, so a task is located by NUMMER before it is read or changed.
 */
#include "activities/OutlookTransfer.h"

#include "activities/Platzhalter.h"
#include "activities/dataAufg.h"
#include "activities/dataOleOffice.h"
#include "core/Haupt.h"
#include "core/dataGlobal.h"
#include "database/DataSet.h"
#include "platform/Prompt.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace zv {

namespace {

// A field of the current row as text; empty when the list has no such field.
QString feldText(db::DataSet* ds, const QString& name)
{
    // The index test lets a list without this column be transferred too; that part of the
    // appointment is then empty.
    return ds->fieldIndex(name) < 0 ? QString() : ds->value(name).toString();
}

} // namespace

TFOutlookTransfer::TFOutlookTransfer(QWidget* parent)
    : TFVeskForm(parent)
{
    setObjectName(QStringLiteral("FOutlookTransfer"));
    setWindowTitle(QStringLiteral("Termintransfer an Outlook"));
    zVeskFormSave = TFormSaveMode::smPos;

    auto* layout = new QVBoxLayout(this);

    gbAuswahl = new QGroupBox(QStringLiteral(" Auswahl "), this);
    gbAuswahl->setObjectName(QStringLiteral("gbAuswahl"));
    auto* auswahl = new QVBoxLayout(gbAuswahl);
    rbAuswahlAlle = new QRadioButton(QStringLiteral("Alle Datensätze"), gbAuswahl);
    rbAuswahlAlle->setObjectName(QStringLiteral("rbAuswahlAlle"));
    rbAuswahlAuswahl = new QRadioButton(QStringLiteral("nur Auswahl"), gbAuswahl);
    rbAuswahlAuswahl->setObjectName(QStringLiteral("rbAuswahlAuswahl"));
    // With the marked tasks preset, a click without any marks ends in a warning instead of
    // transferring the whole list.
    rbAuswahlAuswahl->setChecked(true);
    auswahl->addWidget(rbAuswahlAlle);
    auswahl->addWidget(rbAuswahlAuswahl);
    layout->addWidget(gbAuswahl);

    lNachUebergabe = new QLabel(QStringLiteral("nach Übergabe an Outlook \nAufgaben/Termine in Quarvento"), this);
    lNachUebergabe->setObjectName(QStringLiteral("lNachUebergabe"));
    layout->addWidget(lNachUebergabe);

    // Each group of choices has a parent of its own, so the radio buttons of
    // one group do not switch off those of another.
    auto* nachher = new QWidget(this);
    auto* nachherLayout = new QVBoxLayout(nachher);
    nachherLayout->setContentsMargins(12, 0, 0, 0);
    rbFBTerminDelete = new QRadioButton(QStringLiteral("löschen"), nachher);
    rbFBTerminDelete->setObjectName(QStringLiteral("rbFBTerminDelete"));
    rbFBTerminBehalten = new QRadioButton(QStringLiteral("behalten"), nachher);
    rbFBTerminBehalten->setObjectName(QStringLiteral("rbFBTerminBehalten"));
    rbFBTerminBehalten->setChecked(true);
    nachherLayout->addWidget(rbFBTerminDelete);
    nachherLayout->addWidget(rbFBTerminBehalten);
    layout->addWidget(nachher);

    panFBTerminBehalten = new QWidget(this);
    panFBTerminBehalten->setObjectName(QStringLiteral("panFBTerminBehalten"));
    auto* behalten = new QVBoxLayout(panFBTerminBehalten);
    behalten->setContentsMargins(32, 0, 0, 0);
    rbFBTerminErledigt = new QRadioButton(QStringLiteral("als erledigt kennzeichnen"), panFBTerminBehalten);
    rbFBTerminErledigt->setObjectName(QStringLiteral("rbFBTerminErledigt"));
    rbFBTerimeErinnerungAus = new QRadioButton(QStringLiteral("Erinnerung abschalten"), panFBTerminBehalten);
    rbFBTerimeErinnerungAus->setObjectName(QStringLiteral("rbFBTerimeErinnerungAus"));
    rbFBTerimeErinnerungAus->setChecked(true);
    behalten->addWidget(rbFBTerminErledigt);
    behalten->addWidget(rbFBTerimeErinnerungAus);
    layout->addWidget(panFBTerminBehalten);
    layout->addStretch();

    auto* knoepfe = new QHBoxLayout;
    btnUebernahme = new QPushButton(QStringLiteral("Übernehmen"), this);
    btnUebernahme->setObjectName(QStringLiteral("btnUebernahme"));
    btnUebernahme->setDefault(true);
    btnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    knoepfe->addStretch();
    knoepfe->addWidget(btnUebernahme);
    knoepfe->addWidget(btnAbbrechen);
    layout->addLayout(knoepfe);

    // One signal is enough: choosing "behalten" unchecks "löschen" under the same parent, which
    // emits toggled(false) and shows the panel again. The hidden buttons keep their state, but
    // nachbehandeln() tests "löschen" first.
    connect(rbFBTerminDelete, &QRadioButton::toggled, this,
            [this](bool loeschen) { panFBTerminBehalten->setVisible(!loeschen); });
    connect(btnUebernahme, &QPushButton::clicked, this, &TFOutlookTransfer::btnUebernahmeClick);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(300);
    adjustSize();
}

// The data set is kept as a plain pointer, so it must stay alive while the dialog can be operated.
// The marks are copied; later changes to the caller's list have no effect here.
void TFOutlookTransfer::setzen(QAbstractItemView* Grid, db::DataSet* DataSet, const QList<int>& Markiert)
{
    m_grid = Grid;
    m_dataSet = DataSet;
    m_markiert = Markiert;
}

// Works on numbers rather than row positions, because locating moves the cursor and deleting
// shifts the rows behind it. An error caught here leaves the dialog open, since accept() ends the
// successful path.
void TFOutlookTransfer::btnUebernahmeClick()
{
    if (!m_dataSet)
        return;
    QList<int> nummern;
    if (rbAuswahlAuswahl->isChecked()) {
        if (m_markiert.isEmpty()) {
            warning(QStringLiteral("Es wurden keine Aufgaben/Termine ausgewählt (markiert)!"));
            return;
        }
        // Drops repeated marks but keeps the order of marking: 7, 3, 7 becomes 7, 3. A duplicate
        // would otherwise make two appointments for one task.
        for (int n : m_markiert)
            if (!nummern.contains(n))
                nummern.append(n);
    }
    try {
        if (!_dataOleOffice || !_dataAufg)
            throw std::runtime_error("Die Terminübergabe ist nicht eingerichtet.");
        m_dataSet->checkBrowseMode();
        // The passes below move the cursor, so the number is kept to return to this task at the
        // end. For an empty list the QVariant stays invalid and the return is skipped.
        const QVariant vorher = m_dataSet->isEmpty() ? QVariant() : m_dataSet->value(QStringLiteral("NUMMER"));
        if (rbAuswahlAlle->isChecked()) {
            // The loop below runs up to recordCount(), so the remaining rows are loaded first.
            m_dataSet->fetchAll();
            const int feld = m_dataSet->fieldIndex(QStringLiteral("NUMMER"));
            for (int zeile = 0; zeile < m_dataSet->recordCount(); ++zeile)
                nummern.append(m_dataSet->valueAt(zeile, feld).toInt());
        }

        // First every appointment into the run's file; the tasks change only
        // once that file is on disk, so a failure leaves them as they were.
        _dataOleOffice->_Outlook_Verbinden();
        QList<int> gemacht;
        // Skips a number that is no longer in the list and one whose transfer failed.
        // _Termin_Transfer() reports its own errors and returns false, so the remaining tasks
        // still get their turn: with 7, 3, 9 and a failure on 3, gemacht holds 7 and 9.
        for (int n : nummern)
            if (m_dataSet->locate(QStringLiteral("NUMMER"), n) && _Termin_Transfer())
                gemacht.append(n);
        _dataOleOffice->_Outlook_Trennen();

        int behalten = 0;
        // false stands for a task kept against the wish to delete it, so the sum counts those:
        // true, false, true gives 0 + 1 + 0 = 1.
        for (int n : gemacht)
            behalten += nachbehandeln(n) ? 0 : 1;
        if (_dataGlobal->_QrySpeichern(m_dataSet) && FHaupt)
            FHaupt->_Statusanzeige_Termine();
        if (vorher.isValid())
            m_dataSet->locate(QStringLiteral("NUMMER"), vorher);
        if (behalten > 0)
            info(QStringLiteral("%1 Aufgabe(n)/Termin(e) eines anderen Erstellers wurde(n) nicht gelöscht, "
                                "nur die Erinnerung abgeschaltet.\r\nNur der Ersteller des Eintrags kann löschen!")
                     .arg(behalten));
        accept();
    } catch (const std::exception& e) {
        if (_dataOleOffice)
            _dataOleOffice->_Outlook_Verwerfen();
        if (_dataGlobal)
            _dataGlobal->_Fehler_Anzeigen(QStringLiteral("FOutlookTransfer.btnUebernahmeClick"),
                                          QStringLiteral("Fehler bei Übergabe an Outloook! Ist Outlook installiert?"),
                                          QString(), &e);
    }
}

// Reads the current row, so the caller must have located the task. A null DAUER is passed on as
// 0.0, and AUFGABE_TEXT goes through memoAlsText() because the memo may be rich text.
bool TFOutlookTransfer::_Termin_Transfer()
{
    try {
        const QVariant dauer = m_dataSet->value(QStringLiteral("DAUER"));
        return _dataAufg->_Aufgabe_An_Outlook(
            feldText(m_dataSet, QStringLiteral("ART")), feldText(m_dataSet, QStringLiteral("ABSENDER")),
            feldText(m_dataSet, QStringLiteral("EMPFAENGER")), feldText(m_dataSet, QStringLiteral("ADRSUCHNAME")),
            feldText(m_dataSet, QStringLiteral("VERTNAME")), feldText(m_dataSet, QStringLiteral("berBetreff_Kz")),
            feldText(m_dataSet, QStringLiteral("BETREFF_TEXT")), feldText(m_dataSet, QStringLiteral("berAufgabe_Kz")),
            memoAlsText(feldText(m_dataSet, QStringLiteral("AUFGABE_TEXT"))),
            m_dataSet->value(QStringLiteral("TERMIN")).toDateTime(), dauer.isNull() ? 0.0 : dauer.toDouble(),
            feldText(m_dataSet, QStringLiteral("ERINNERN")));
    } catch (const std::exception& e) {
        _dataGlobal->_Fehler_Anzeigen(QStringLiteral("TFOutlookTransfer._Termin_Transfer"),
                                      QStringLiteral("Fehler bei Übergabe an Outloook!"), QString(), &e);
        // Keeps the task out of the follow-up, so one that did not reach the calendar is neither
        // deleted nor marked.
        return false;
    }
}

bool TFOutlookTransfer::nachbehandeln(int Nummer)
{
    try {
        // A task that has vanished counts as handled; false would add it to the message about
        // other creators' tasks.
        if (!m_dataSet->locate(QStringLiteral("NUMMER"), Nummer))
            return true;
        if (rbFBTerminDelete->isChecked()) {
            // Only the creator deletes a task; another user's task stays,
            // without its reminder, since it is in the calendar now.
            const QString absender = m_dataSet->value(QStringLiteral("ABSENDER")).toString();
            // A task without ABSENDER may be deleted by any user. Without the main window there is
            // no user name to compare, so a task that names a creator is then kept. The comparison
            // is case-sensitive.
            if (absender.isEmpty() || (FHaupt && absender == FHaupt->UserName)) {
                m_dataSet->remove();
                return true;
            }
            m_dataSet->edit();
            m_dataSet->setValue(QStringLiteral("ERINNERN"), QStringLiteral("N"));
            m_dataSet->post();
            return false;
        }
        m_dataSet->edit();
        if (rbFBTerminErledigt->isChecked())
            m_dataSet->setValue(QStringLiteral("ERLEDIGT"), QStringLiteral("J"));
        else
            m_dataSet->setValue(QStringLiteral("ERINNERN"), QStringLiteral("N"));
        m_dataSet->post();
    } catch (const std::exception& e) {
        // Takes the row out of edit mode before the next task is handled. cancel() may throw as
        // well; swallowing that keeps the first error as the one shown.
        try {
            m_dataSet->cancel();
        } catch (const std::exception&) {
        }
        _dataGlobal->_Fehler_Anzeigen(QStringLiteral("TFOutlookTransfer._Termin_Transfer"),
                                      QStringLiteral("Fehler bei Übergabe an Outloook!"), QString(), &e);
    }
    return true;
}

} // namespace zv

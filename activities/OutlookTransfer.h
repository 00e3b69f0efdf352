#pragma once

#include "core/VeskForm.h"

#include <QList>
#include <QPointer>

class QAbstractItemView;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace zv {

namespace db {
class DataSet;
}

// "Termintransfer an Outlook": copies the tasks of a task list, all or the
// marked ones, into the desktop calendar and then deletes them here or keeps
// them done or without reminder. The entries of one run go into one calendar
// file; a task is changed only once that file is written.
class TFOutlookTransfer : public TFVeskForm
{
    Q_OBJECT

public:
    explicit TFOutlookTransfer(QWidget* parent = nullptr);

    QGroupBox* gbAuswahl;
    QRadioButton* rbAuswahlAlle;
    QRadioButton* rbAuswahlAuswahl;
    QLabel* lNachUebergabe;
    QRadioButton* rbFBTerminDelete;
    QRadioButton* rbFBTerminBehalten;
    QWidget* panFBTerminBehalten;
    QRadioButton* rbFBTerminErledigt;
    QRadioButton* rbFBTerimeErinnerungAus;
    QPushButton* btnUebernahme;
    QPushButton* btnAbbrechen;

    // The task list: its data set (with berBetreff_Kz and berAufgabe_Kz),
    // its grid and the marked tasks' numbers in the order of marking.
    void setzen(QAbstractItemView* Grid, db::DataSet* DataSet, const QList<int>& Markiert);

    void btnUebernahmeClick();
    // Gathers the current row's appointment for the run; true when it was made.
    bool _Termin_Transfer();

private:
    // Applies the chosen follow-up to the task once its appointment is on
    // disk; false when it is another user's task that "löschen" kept.
    bool nachbehandeln(int Nummer);

    QPointer<QAbstractItemView> m_grid;
    db::DataSet* m_dataSet = nullptr;
    QList<int> m_markiert;
};

} // namespace zv

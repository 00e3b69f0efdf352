#pragma once

#include "core/VeskForm.h"

#include <QDateTime>
#include <QString>

class QLabel;
class QPushButton;

namespace zv {

class TzubCalendar;

// The date dialog: one new day for several marked tasks. "Termin übernehmen"
// hands the chosen day back in Dialog_Rueckgabe as an ISO date
// ("2026-12-17"); the caller clears it before and reads it with
// rueckgabeLesen. Aborting leaves it empty.
class TFTerminAenderung : public TFVeskForm
{
    Q_OBJECT

public:
    explicit TFTerminAenderung(QWidget* parent = nullptr);

    QLabel* Label1;
    TzubCalendar* Termin;
    QPushButton* BtAendern;
    QPushButton* BtAbbrechen;

    void BtAendernClick();

    // The date-time of a Dialog_Rueckgabe written by this dialog (the day at
    // 00:00); invalid for an empty or unreadable text.
    static QDateTime rueckgabeLesen(const QString& Rueckgabe);
};

} // namespace zv

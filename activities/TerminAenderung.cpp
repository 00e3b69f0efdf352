/*
 * Lets the user pick one day and passes it on as text in the global Dialog_Rueckgabe.
 * BtAendernClick writes the ISO form and rueckgabeLesen turns it back into a date-time, so both
 * must keep to the same format.
 */
#include "activities/TerminAenderung.h"

#include "components/Uhr.h"
#include "components/zubCalendar.h"
#include "core/Haupt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

TFTerminAenderung::TFTerminAenderung(QWidget* parent)
    : TFVeskForm(parent)
{
    setObjectName(QStringLiteral("FTerminAenderung"));
    setWindowTitle(QStringLiteral("Termin ändern"));

    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("  Neuer Termin:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    Termin = new TzubCalendar(this);
    Termin->setObjectName(QStringLiteral("Termin"));
    Termin->SetIsFilter(false);
    // Today is preset, so there is a day to take over at once.
    Termin->SetDate(Heute());
    Termin->setMinimumSize(260, 200);
    layout->addWidget(Termin, 1);

    auto* knoepfe = new QHBoxLayout;
    BtAendern = new QPushButton(QStringLiteral("Termin übernehmen"), this);
    BtAendern->setObjectName(QStringLiteral("BtAendern"));
    BtAendern->setToolTip(QStringLiteral("Allen selektierten Aufgaben wird der gewählte Termin zugewiesen"));
    BtAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtAbbrechen->setObjectName(QStringLiteral("BtAbbrechen"));
    knoepfe->addWidget(BtAendern);
    knoepfe->addStretch();
    knoepfe->addWidget(BtAbbrechen);
    layout->addLayout(knoepfe);

    connect(BtAendern, &QPushButton::clicked, this, &TFTerminAenderung::BtAendernClick);
    connect(BtAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize();
}

void TFTerminAenderung::BtAendernClick()
{
    const QDate tag = Termin->Date();
    // Without a valid day the window stays open and Dialog_Rueckgabe is left alone.
    if (!tag.isValid())
        return;
    // The ISO form does not depend on the language settings, so the text reads back the same
    // everywhere.
    Dialog_Rueckgabe = tag.toString(Qt::ISODate);
    accept();
}

QDateTime TFTerminAenderung::rueckgabeLesen(const QString& Rueckgabe)
{
    const QDate tag = QDate::fromString(Rueckgabe.trimmed(), Qt::ISODate);
    // An impossible day such as "2026-02-30" gives an invalid date, and the caller then receives
    // an invalid date-time instead of a shifted one.
    return tag.isValid() ? QDateTime(tag, QTime(0, 0)) : QDateTime();
}

} // namespace zv

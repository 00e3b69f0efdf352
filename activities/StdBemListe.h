#pragma once

#include <QDialog>
#include <QString>

#include <exception>
#include <optional>

class QLabel;
class QObject;
class QPushButton;
class QTableView;

namespace zv {

namespace db {
class DataSet;
} // namespace db

// Picker of a standard remark: hands the chosen NUMMER back in
// Dialog_Rueckgabe (as text), which stays empty when nothing was chosen.
// Callers clear Dialog_Rueckgabe, show it modally, free it and locate the
// number in their own list of remarks.
class TFStdBemListe : public QDialog
{
    Q_OBJECT

public:
    explicit TFStdBemListe(QWidget* parent = nullptr);

    db::DataSet* ibStdBem;
    QLabel* Label1;
    QTableView* GrdSBemerkung;
    QPushButton* AGBtnSpeichern;
    QPushButton* AGBtnBeenden;

    // "Übernehmen" and double click: the current row's number, then close.
    void AGBtnSpeichernClick();

    // Closing closes the list.
    void done(int r) override;
};

// All rows of STDBEM by number on the main connection and transaction, with
// the statements that insert and update BEMERKUNG and delete by NUMMER. Not
// yet opened.
db::DataSet* stdBemDatenmenge(QObject* parent);

// Runs the picker modally and returns the chosen remark's BEMERKUNG, read
// from the remarks data set (opened anew), or nothing when none was chosen;
// Dialog_Rueckgabe is empty afterwards. A database failure is thrown.
std::optional<QString> standardBemerkungWaehlen(QWidget* parent, db::DataSet* remarks);

// Shows a refusal of the database for a data set of the remark windows in
// the error window ("Es ist ein Datenbankfehler aufgetreten" unless another
// text is given).
void bemerkungFehler(db::DataSet* DataSet, const QString& Routine, const std::exception& E, const QString& Meldung = {});

// The read-only grid of the remark lists: the remark as plain text in one
// column, each row as high as its lines.
QTableView* bemerkungsGrid(QWidget* parent, db::DataSet* dataSet, const QString& name, const QString& titel);

// Makes the rows of a remark grid as high as their text again (after the
// list was read anew).
void bemerkungsZeilenAnpassen(QTableView* grid);

} // namespace zv

#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace zv {

namespace db {
class DataSet;
class FeldBindung;
} // namespace db

// "Bemerkung bearbeiten": a small plain-text editor for the remark field of
// a caller's record, with "Std-Bem." to append a standard remark. The memo
// edits the caller's data set directly; closing (the close button, Escape,
// the window's frame) posts the caller's record when it is being edited.
//
// Callers either bind it themselves (setDatenquelle, then show modally and
// free it) or use bearbeiten(), which does all of that.
class TFBemerk : public QDialog
{
    Q_OBJECT

public:
    explicit TFBemerk(QWidget* parent = nullptr);

    // Edits `Feld` (e.g. "BEMERKUNG") of the data set's current row, or of
    // row `Zeile` when it is not -1, in a modal window that is freed after
    // closing. The dialog's result.
    static int bearbeiten(db::DataSet* DataSet, const QString& Feld, QWidget* parent = nullptr, int Zeile = -1);

    // Binds DBMemo1 to a field of the data set's current row.
    void setDatenquelle(db::DataSet* DataSet, const QString& Feld);
    db::DataSet* datenquelle() const;

    QPlainTextEdit* DBMemo1;
    QPushButton* BtOK;
    QPushButton* BtStdBem;
    db::DataSet* ibStdBem;

    // Picks a standard remark and appends its lines to the memo.
    void BtStdBemClick();

    // Posts the caller's record first; when the database refuses it, the
    // refusal is shown and the window stays unless the user gives the
    // change up.
    void done(int r) override;

private:
    QPointer<db::DataSet> m_quelle;
    QString m_feld;
    db::FeldBindung* m_bindung = nullptr;
};

} // namespace zv

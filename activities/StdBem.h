#pragma once

#include "core/VeskForm.h"

#include <QString>

class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace zv {

class TInfoPanel;

namespace db {
class DataSet;
} // namespace db

// The list of standard remarks: stock texts that users insert into remark
// fields instead of typing them again. New and changed texts are written at
// once on the main transaction and committed by the next save (leaving the
// grid, "Aktualisieren", "Beenden", closing). Remarks are plain text.
class TFStdBem : public TFVeskForm
{
    Q_OBJECT

public:
    explicit TFStdBem(QWidget* parent = nullptr);
    ~TFStdBem() override;

    // Creates the window, shows it modally and frees it.
    static void zeigen(QWidget* owner);

    db::DataSet* ibStdBem;
    TInfoPanel* InfoPanel1;
    QTableView* GrdSBemerkung;
    QMenu* popupStdBem;
    QPushButton* AGBtnNeu;
    QPushButton* AGBtnLoeschen;
    QPushButton* AGBtnAktualisieren;
    QPushButton* AGBtnBeenden;

    // Saves, reopens the list and reads all of its rows.
    void AGBtnAktualisierenClick();
    // A new remark from the edit dialog; an empty text adds nothing.
    void AGBtnNeuClick();
    // The current remark in the edit dialog.
    void _Bearbeiten();
    // Deletes the current remark after a Yes; nothing on an empty list.
    void AGBtnLoeschenClick();
    void mnuExportClick();

    // "Beenden", closing and Escape save the list.
    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the edit dialog on a text; its answer is in Dialog_Rueckgabe.
    void dialogZeigen(const QString& text);
    // Writes a remark through the list (0: a new one) with its text as a
    // bound value; false when the database refused it (the error has been
    // shown).
    bool schreiben(int nummer, const QString& text, const QString& routine);
    // Reopens the list and reads all rows; the current row is the last one.
    bool neuOeffnen(const QString& routine);
    bool speichern();
};

} // namespace zv

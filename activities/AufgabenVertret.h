#pragma once

#include "core/VeskForm.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace zv {

namespace db {
class DataSet;
} // namespace db

// Deputies and personal task settings ("Einstellungen "): the rows of
// USERVERTRETUNG with sort and filters, and the user's task timer and
// reminder sound, written to USERDATEN only when touched.
class TFAufgabenVertret : public TFVeskForm
{
    Q_OBJECT

public:
    explicit TFAufgabenVertret(QWidget* parent = nullptr);
    ~TFAufgabenVertret() override;

    db::DataSet* ibUserVertretung;
    db::DataSet* ibUserDaten;
    QTableView* dbGridVertretung;
    QRadioButton* rbSortBenutzer;
    QRadioButton* rbSortZeitraum;
    QRadioButton* rbSortVertretung;
    QComboBox* cbFilterBenutzer;
    QComboBox* cbFilterVertreter;
    QCheckBox* cbAlle;
    QLabel* lBenutzer;
    QSpinBox* wwSpinEditTimer;
    QCheckBox* cbErinnerungston;
    QPushButton* BtNeu;
    QPushButton* BtSenden;
    QPushButton* BtLoeschen;
    QPushButton* BtEnde;

    // The timer or the sound option was touched.
    bool Einstellung_Geaendert = false;

    void listeLaden();
    void BtNeuClick();
    void BtSendenClick();
    void BtLoeschenClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Posts and commits the rows; false when the database refused (reported).
    bool listeSpeichern();
    void filterGewaehlt(QComboBox* gewaehlt, QComboBox* andere);
    void einstellungenSchreiben();
    bool m_laedt = false;
    bool m_geschlossen = false;
};

} // namespace zv

#pragma once

#include "core/VeskForm.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace zv {

namespace db {
class DataSet;
} // namespace db

// The task editor "Aufgabe/Termin": one task, the overlap warning on saving
// and the copies for further recipients. Opened through
// T_dataAufg::_Aufgabe_Bearbeiten only.
class TFAufgabeDetail : public TFVeskForm
{
    Q_OBJECT

public:
    explicit TFAufgabeDetail(QWidget* parent = nullptr);
    ~TFAufgabeDetail() override;

    // Opens the task (-1: none yet); false when a number has no row.
    bool oeffnen(int Nummer);
    // Appends a new task with the editor's defaults and the given values.
    void neuVorbelegen(const QString& Art, int AdressNr, int VertNr, int AktionNr, int ReaktionNr,
                       const QDateTime& Termin);
    // The hint line with its picture; an empty text hides both.
    void hinweisZeigen(const QString& Hinweis);

    db::DataSet* QAufgaben;
    db::DataSet* ibVertFirm;
    db::DataSet* ibAdressen;

    QDateTimeEdit* cbTermin;
    QDoubleSpinBox* dbDauer;
    QLineEdit* dbAbsender;
    QComboBox* CBEmpfaenger;
    QComboBox* cbBetreff;
    QPushButton* btnBetreffListe;
    QLineEdit* dbBetreffText;
    QComboBox* cbAufgabe;
    QTextEdit* dbAufgabenText;
    QPushButton* btnEditor;
    QLineEdit* dbTyp;
    QGroupBox* rdgrpArt;
    QList<QRadioButton*> rdArt; // "Telefon", "Besuch", "Aufgabe", "Wiedervorlage"
    QComboBox* lcVertretung;
    QComboBox* lcAdresse;
    QCheckBox* cbErledigt;
    QCheckBox* dbErinnern;
    QCheckBox* cbGesehen;
    QListWidget* lpEmpfaengerList;
    QListWidget* lpEmpfaengerAuswahl;
    QPushButton* btnEmpfaengerAuswahl;
    QPushButton* btnEmpfaengerAuswahlAufheben;
    QPushButton* btnKopien;
    QCheckBox* cbAufgabenErstellt;
    QPlainTextEdit* dbMemoKopien;
    QLabel* lFehlerText;
    QLabel* ImageHinweis;
    QPushButton* btnOK;

    void btnOKClick();
    void btnKopienClick();
    void btnEditorClick();
    void btnBetreffListeClick();
    // "<": the marked available names become further recipients; ">" back.
    void btnEmpfaengerAuswahlClick();
    void btnEmpfaengerAuswahlAufhebenClick();
    // The recipient combo closed up on a name.
    void CBEmpfaengerCloseUp();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static const QStringList& artWerte();
    void listenFuellen();
    void knoepfeSetzen();
    void anzeigen();
    void verschieben(QListWidget* von, QListWidget* nach);
    // Copies for the further recipients, their flag posted at once, and the
    // notice how many were made (and which lines named no login).
    void kopienErstellen();
    bool speichern();

    bool m_zeigt = false;
};

} // namespace zv

#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zv {

// The about box: contact lines, run-time data and the text of the latest
// changes ("readme.txt" in the program folder), editable after Insert.
class TFInfo : public QDialog
{
    Q_OBJECT

public:
    explicit TFInfo(QWidget* parent = nullptr);

    // Creates the window and shows it modally; it frees itself.
    static void anzeigen(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QLabel* lLaufzeitProgramm;
    QLabel* lLaufzeitDB;
    QLabel* lLaufzeitIni;
    QPushButton* btnOpenIni;
    QPushButton* BtEnde;

    void FormCreate();
    void btnOpenIniClick();
    static QString readmeDatei();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    bool m_bearbeitet = false;
};

} // namespace zv

#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zv {

// The logged-in user's new password, typed twice.
class TfChangePasswort : public QDialog
{
    Q_OBJECT

public:
    explicit TfChangePasswort(QWidget* parent = nullptr);

    QLabel* lblNeuesPasswort;
    QLabel* lblKontrolle;
    QLineEdit* EdNeuesPasswort;
    QLineEdit* edKontrolle;
    QPushButton* btsave;
    QPushButton* BtEnde;

    // The password confirmed with "&Ok".
    QString NeuesPasswort;

    // "&Ok" is enabled when both fields hold the same text and it is not
    // empty, whichever field changed last.
    void pruefen();
    void btsaveClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zv

#pragma once

#include "platform/Mail.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace zv {

// One e-mail handed to the user's mail program: recipients (lines beginning
// with "CC:" or "BCC:" are copy and blind copy recipients), subject, body and
// attachment files. By default the mail program's composer is shown so that
// the user sends the mail there; with EditDialog false it is sent at once.
class TMAPIMail : public QObject
{
    Q_OBJECT

public:
    explicit TMAPIMail(QObject* AOwner = nullptr);

    QString Subject;
    QString Body;
    QStringList Recipients;  // one recipient per line
    QStringList Attachments; // one full file path per line
    bool EditDialog = true;
    QString SenderName;
    QString SenderAddress; // an originator is given only when this is set

    // Builds and sends the message; true when the result code is 0.
    bool Send();
    // The result code of the last Send (mailcode).
    int Ergebnis() const { return m_ergebnis; }

    // The message that Send hands over, recipients resolved.
    MailNachricht Nachricht() const;

private:
    int m_ergebnis = mailcode::Erfolg;
};

} // namespace zv

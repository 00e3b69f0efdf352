/*
 * Builds a MailNachricht from the object's public fields at each send, so that changes made since
 * the last one count, hands it to mailSenden and keeps the result code.
 */
#include "platform/SendMail.h"

namespace zv {

TMAPIMail::TMAPIMail(QObject* AOwner)
    : QObject(AOwner)
{
}

MailNachricht TMAPIMail::Nachricht() const
{
    MailNachricht n;
    n.betreff = Subject;
    n.text = Body;
    if (!SenderAddress.isEmpty()) {
        n.absender.art = MailEmpfaengerArt::Absender;
        // The address stands in for a missing name; a name without an address gives no sender.
        n.absender.name = SenderName.isEmpty() ? SenderAddress : SenderName;
        n.absender.adresse = SenderAddress.trimmed();
    }
    for (const QString& anhang : Attachments) {
        if (!anhang.trimmed().isEmpty())
            n.anhaenge.append(anhang);
    }
    for (const QString& zeile : Recipients) {
        if (zeile.trimmed().isEmpty())
            continue;
        const EmpfaengerZeile z = empfaengerZeileZerlegen(zeile);
        MailEmpfaenger e;
        // An unresolved recipient stays in the list, without name and address.
        empfaengerAufloesen(z.name, e);
        // Set after the lookup, so that these two hold whatever empfaengerAufloesen leaves in e.
        e.art = z.art;
        e.eingabe = z.name;
        n.empfaenger.append(e);
    }
    return n;
}

bool TMAPIMail::Send()
{
    m_ergebnis = mailSenden(Nachricht(), EditDialog);
    return m_ergebnis == mailcode::Erfolg;
}

} // namespace zv

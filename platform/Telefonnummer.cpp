#include "platform/Telefonnummer.h"

namespace zv {

namespace {

bool istWaehlbar(const QString& n)
{
    if (n.isEmpty())
        return false;
    for (qsizetype i = 0; i < n.size(); ++i) {
        const QChar c = n.at(i);
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if (c == u'*' || c == u'#')
            continue;
        if (c == u'+' && i == 0)
            continue;
        return false;
    }
    return n != QStringLiteral("+");
}

} // namespace

QString leereNummerText()
{
    return QStringLiteral("Es ist keine Telefonnummer angegeben; es wird nicht gewählt.");
}

Waehlnummer waehlnummerPruefen(const QString& roh)
{
    Waehlnummer w;
    QString n;
    n.reserve(roh.size());
    for (const QChar c : roh) {
        if (c == u'-' || c == u'/' || c == u' ' || c == u'\t' || c == u'.')
            continue;
        n.append(c);
    }
    if (n.startsWith(u'+')) {
        const qsizetype null = n.indexOf(QStringLiteral("(0)"));
        if (null > 0)
            n.remove(null, 3);
    }
    n.remove(u'(');
    n.remove(u')');
    if (n.isEmpty()) {
        w.leer = true;
        return w;
    }
    if (!istWaehlbar(n)) {
        // Line breaks and other control characters shown as blanks.
        QString gezeigt = roh;
        for (QChar& c : gezeigt)
            if (c.category() == QChar::Other_Control)
                c = u' ';
        w.fehler = QStringLiteral("Die Telefonnummer \"%1\" kann nicht gewählt werden: erlaubt sind nur Ziffern, \"*\", \"#\" "
                                  "und ein führendes \"+\" (Trennzeichen wie Leerzeichen, \"-\", \"/\" und Klammern "
                                  "werden übergangen).")
                       .arg(gezeigt.trimmed());
        return w;
    }
    w.nummer = n;
    return w;
}

QUrl telUri(const QString& nummer)
{
    QByteArray text("tel:");
    for (const QChar c : nummer) {
        if ((c.isDigit() && c.unicode() < 128) || c == u'+' || c == u'*')
            text.append(char(c.unicode()));
        else
            text.append(QUrl::toPercentEncoding(QString(c)));
    }
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

} // namespace zv

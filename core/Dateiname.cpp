#include "core/Dateiname.h"

#include <QFileInfo>

namespace zv {

namespace {

bool istVerboten(QChar c)
{
    static const QString verboten = QStringLiteral("\\/:*?\"<>|");
    return c.category() == QChar::Other_Control || c.unicode() == 0x7f || verboten.contains(c);
}

} // namespace

bool hatOrdnerAnteil(const QString& name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':'));
}

bool istBlosserDateiname(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (istVerboten(c))
            return false;
    return true;
}

QString dateinameVerweigertText(const QString& name)
{
    return QStringLiteral("Der Dateiname\r\n%1\r\nist nicht erlaubt: er darf keine Pfadangabe und keines der Zeichen "
                          "\\ / : * ? \" < > | enthalten.")
        .arg(name);
}

QString dateinamenTeilBereinigen(const QString& teil)
{
    QString ergebnis;
    ergebnis.reserve(teil.size());
    for (QChar c : teil)
        ergebnis.append(istVerboten(c) ? QLatin1Char('_') : c);
    while (ergebnis.startsWith(QLatin1Char('.')))
        ergebnis.remove(0, 1);
    return ergebnis;
}

QString freierDateiname(const QString& pfad)
{
    if (pfad.isEmpty() || !QFileInfo::exists(pfad))
        return pfad;
    const qsizetype trenner = pfad.lastIndexOf(QLatin1Char('/'));
    qsizetype punkt = pfad.lastIndexOf(QLatin1Char('.'));
    if (punkt <= trenner + 1)
        punkt = pfad.size();
    const QString stamm = pfad.left(punkt);
    const QString endung = pfad.mid(punkt);
    for (int n = 1;; ++n) {
        const QString kandidat = stamm + QLatin1Char('_') + QString::number(n) + endung;
        if (!QFileInfo::exists(kandidat))
            return kandidat;
    }
}

} // namespace zv

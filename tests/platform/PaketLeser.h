#pragma once

// Reads .docx and .odt packages back with python3 (daten/paket_lesen.py) for
// the tests of the document layer; ZV_TESTDATEN names the data folder.

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

namespace zv::test {

// The bytes of a file; empty when it cannot be read.
inline QByteArray inhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry (name, method, CRC, hashes), the text of each paragraph per
// XML part and the user field values of an .odt; an empty object when it is
// no valid zip or an XML part is not well-formed.
inline QJsonObject paketLesen(const QString& python, const QString& datei)
{
    QProcess p;
    p.start(python, {QStringLiteral(ZV_TESTDATEN "/paket_lesen.py"), datei});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The paragraphs of one part as read by paketLesen().
inline QStringList absaetze(const QJsonObject& paket, const QString& teil)
{
    QStringList liste;
    for (const QJsonValue& v : paket.value(QStringLiteral("absaetze")).toObject().value(teil).toArray())
        liste << v.toString();
    return liste;
}

} // namespace zv::test

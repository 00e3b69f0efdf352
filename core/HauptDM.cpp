#include "core/HauptDM.h"

#include "core/dataGlobal.h"
#include "platform/IniDatei.h"
#include "platform/Mail.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace zv {

THauptDM::THauptDM(QObject* parent)
    : Datenmodul(this, HauptDM, QStringLiteral("HauptDM"), parent)
{
}

bool THauptDM::_MailClient_Senden(const QString& Betreff, const QString& Nachricht, const QString& Anhaenge,
                                  const QString& Antwortadresse, const QString& Empfaenger)
{
    return _MailClient_Auftrag(Betreff, Nachricht, QString(), Anhaenge, Antwortadresse, Empfaenger);
}

bool THauptDM::_MailClient_Auftrag(const QString& Betreff, const QString& Nachricht, const QString& Signatur,
                                   const QString& Anhaenge, const QString& Antwortadresse, const QString& Empfaenger)
{
    // The ini value may have been written for a system that ignores case.
    const QString programm = vorhandenerPfad(_dataGlobal ? _dataGlobal->MailClientProgramm.trimmed() : QString());
    // Without a mail program there is nobody to take the job; as with a program
    // that does not start, nothing remains and nothing is shown.
    if (programm.isEmpty() || !QFileInfo(programm).isFile())
        return false;
    // A test never hands a job to a real mail program.
    if (!mailProgrammZugelassen(programm))
        return false;

    const QString ordner = QFileInfo(programm).absolutePath();
    const QString pfad = _Auftragsdatei_Anlegen(ordner, QDateTime::currentDateTime());
    if (pfad.isEmpty()
        || !_Auftragsdatei_Schreiben(pfad, Betreff, Nachricht, Signatur, Anhaenge, Antwortadresse, Empfaenger)) {
        if (!pfad.isEmpty())
            QFile::remove(pfad);
        prompts().message(PromptKind::Error,
                          QStringLiteral("Der Auftrag für das E-Mail-Programm konnte im Verzeichnis\r\n%1\r\n"
                                         "nicht geschrieben werden.")
                              .arg(QDir::toNativeSeparators(ordner)));
        return false;
    }
    const bool gelaufen = _Programm_Starten(programm, {QStringLiteral("/F") + pfad}, 1, true);
    QFile::remove(pfad);
    return gelaufen;
}

bool THauptDM::_Programm_Starten(const QString& Programm, const QStringList& Parameter, int Anzeige, bool Warten)
{
    Q_UNUSED(Anzeige)
    const QString programm = vorhandenerPfad(Programm);
    if (!Warten)
        return programmStarten(programm, Parameter);
    return programmAusfuehren(programm, Parameter).gestartet;
}

QString THauptDM::_Auftragsdatei_Anlegen(const QString& Ordner, const QDateTime& Zeit)
{
    const QString stamm = QDir(Ordner).filePath(Zeit.toString(QStringLiteral("ddMMyyyy_hhmmss")));
    for (int nummer = 1; nummer <= 1000; ++nummer) {
        const QString pfad = nummer == 1 ? stamm + QStringLiteral(".txt")
                                         : stamm + QStringLiteral("_%1.txt").arg(nummer);
        QFile datei(pfad);
        if (datei.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return pfad;
        if (!datei.exists())
            return {}; // the folder cannot be written
    }
    return {};
}

QStringList THauptDM::_Zeilen(const QString& Text)
{
    if (Text.isEmpty())
        return {};
    static const QRegularExpression umbruch(QStringLiteral("\r\n|\r|\n"));
    QStringList zeilen = Text.split(umbruch);
    if (zeilen.constLast().isEmpty())
        zeilen.removeLast();
    return zeilen;
}

QString THauptDM::_Anhang_Liste(const QString& Anhaenge)
{
    QString liste = QStringLiteral("\"");
    for (const QString& zeile : _Zeilen(Anhaenge))
        liste += u'"' + zeile.trimmed() + QStringLiteral("\",");
    liste.chop(1);
    return liste + u'"';
}

bool THauptDM::_Auftragsdatei_Schreiben(const QString& Pfad, const QString& Betreff, const QString& Nachricht,
                                        const QString& Signatur, const QString& Anhaenge,
                                        const QString& Antwortadresse, const QString& Empfaenger)
{
    // IniDatei writes every value on one line: a line break in a value
    // becomes a blank, so no value can add a key or a section. The full texts
    // travel in the numbered lines of NACHRICHT and SIGNATUR.
    IniDatei ini(Pfad);
    // The mail's text is nobody else's business.
    ini.setFilePermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Written in one pass: the numbered lines of a long text would otherwise
    // re-read the whole file for every key.
    using W = IniDatei::NeuerWert;
    const auto nummeriert = [](const QString& abschnitt, const QString& text) {
        IniDatei::NeuerAbschnitt a{abschnitt, {}};
        const QStringList zeilen = _Zeilen(text);
        a.werte.reserve(zeilen.size());
        for (qsizetype i = 0; i < zeilen.size(); ++i)
            a.werte.append(W{abschnitt + QString::number(i + 1), zeilen.at(i)});
        return a;
    };
    const bool gesetzt = ini.setContent({
        {QStringLiteral("ADRESSEN"),
         {W{QStringLiteral("EMPFAENGER_ADRESSE"), Empfaenger}, W{QStringLiteral("ANTWORT_ADRESSE"), Antwortadresse},
          W{QStringLiteral("CC_ADRESSE"), QString()}, W{QStringLiteral("BCC_ADRESSE"), QString()}}},
        {QStringLiteral("MAIL"),
         {W{QStringLiteral("BETREFF"), Betreff}, W{QStringLiteral("NACHRICHT"), Nachricht},
          W{QStringLiteral("SIGNATUR"), QString()},
          // Written as it stands: the reader takes off the outer pair of quotes.
          W{QStringLiteral("ANHANG_LISTE"), _Anhang_Liste(Anhaenge), true},
          W{QStringLiteral("LESEBESTAETIGUNG"), QStringLiteral("0")}}},
        nummeriert(QStringLiteral("NACHRICHT"), Nachricht),
        nummeriert(QStringLiteral("SIGNATUR"), Signatur),
    });
    return gesetzt && ini.save();
}

} // namespace zv

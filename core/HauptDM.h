#pragma once

#include "core/Datenmodul.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

namespace zv {

class THauptDM;
inline THauptDM* HauptDM = nullptr;

// Hands e-mails to the outside mail program: writes a mail job file in ini
// format beside the program, runs the program on it ("/F" + path), waits
// for its end and deletes the file.
class THauptDM : public Datenmodul<THauptDM>
{
    Q_OBJECT

public:
    explicit THauptDM(QObject* parent = nullptr);

    // A job with an empty signature. Anhaenge holds one file path per line.
    bool _MailClient_Senden(const QString& Betreff, const QString& Nachricht, const QString& Anhaenge,
                            const QString& Antwortadresse, const QString& Empfaenger);
    // Writes the job file, runs T_dataGlobal::MailClientProgramm on it,
    // waits for its end and deletes the file. True when the program ran.
    bool _MailClient_Auftrag(const QString& Betreff, const QString& Nachricht, const QString& Signatur,
                             const QString& Anhaenge, const QString& Antwortadresse, const QString& Empfaenger);
    // Starts a program with an argument list (never through a shell); with
    // Warten set, returns when it has ended, handling events meanwhile.
    // Anzeige (the window show state) cannot be imposed on a Linux program.
    bool _Programm_Starten(const QString& Programm, const QStringList& Parameter, int Anzeige, bool Warten);

    // Claims a new job file "ddMMyyyy_hhmmss.txt" in the folder; when that
    // name is taken (a second job in the same second), "_2", "_3", ... is
    // added. Empty when no file can be created.
    static QString _Auftragsdatei_Anlegen(const QString& Ordner, const QDateTime& Zeit);
    static bool _Auftragsdatei_Schreiben(const QString& Pfad, const QString& Betreff, const QString& Nachricht,
                                         const QString& Signatur, const QString& Anhaenge,
                                         const QString& Antwortadresse, const QString& Empfaenger);
    // The attachment value: "" + each trimmed line as "line", + "" around.
    static QString _Anhang_Liste(const QString& Anhaenge);
    // Lines split at CR LF, CR or LF; a final line break starts no line.
    static QStringList _Zeilen(const QString& Text);
};

} // namespace zv

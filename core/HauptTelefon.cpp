// Telephony of the main window: the modem dialler, the telephony line and
// the call into the dialling library.
#include "core/Einstell.h"
#include "core/Haupt.h"
#include "core/Programm.h"
#include "database/DataSet.h"
#include "platform/Dialer.h"
#include "platform/Prompt.h"
#include "platform/Telefonleitung.h"
#include "platform/Telefonnummer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibrary>

#include <memory>

namespace zv {

// Has to run before the first call is dialled, because _Telefonnummer_Waehlen uses Dialer1 without
// testing it.
void TFHaupt::_Telefonie_Anlegen()
{
    Dialer1 = new TDialer(this);
    Dialer1->setObjectName(QStringLiteral("Dialer1"));
    // Starting values only; the port is replaced when the user's row names one from 1 to 4.
    Dialer1->ComPort = TDialer::dpCOM1;
    Dialer1->Language = TDialer::dlGerman;
    Dialer1->Mode = TDialer::mDirect;
    // release() takes the line out of its smart pointer, and setParent then makes the frame its
    // owner.
    hbTapiLine1 = telefonie().neueLeitung().release();
    hbTapiLine1->setParent(this);
    hbTapiLine1->setObjectName(QStringLiteral("hbTapiLine1"));
    // The settings window lists the line devices of this line.
    TFEinstell::TapiLeitungen = [] {
        return (FHaupt && FHaupt->hbTapiLine1) ? FHaupt->hbTapiLine1->geraete() : QStringList();
    };
}

// Deletes the line ahead of the frame. A deleted QObject leaves its parent's list, so it is not
// deleted twice, and the null pointer makes TapiLeitungen return an empty list from then on.
void TFHaupt::_Telefonie_Freigeben()
{
    delete hbTapiLine1;
    hbTapiLine1 = nullptr;
}

QString TFHaupt::telefonBibliothekPfad()
{
    return Programm::ordner() + QStringLiteral("libRufkanal2.so");
}

void TFHaupt::_Telefonnummer_Waehlen(const QString& Nummer)
{
    // Only the user's own row: another user's port, prefix or device is
    // never used.
    const auto feld = [this](const char* name) { return ibUserDaten->field(QString::fromLatin1(name)).asString(); };
    // The order counts: a field is read only once the data set is known to be open and not empty.
    if (UserName.isEmpty() || !ibUserDaten->isActive() || ibUserDaten->isEmpty() || feld("USERNAME") != UserName) {
        prompts().message(PromptKind::Information,
                          QStringLiteral("Für den Benutzer \"%1\" sind keine Benutzerdaten gespeichert; es wird nicht gewählt.")
                                  .arg(UserName)
                              + kCrLf + QStringLiteral("Bitte legen Sie die Telefonfunktionen in den Einstellungen fest."));
        return;
    }
    const Waehlnummer w = waehlnummerPruefen(Nummer);
    if (w.leer) {
        prompts().message(PromptKind::Information, leereNummerText());
        return;
    }
    if (!w.fehler.isEmpty()) {
        prompts().message(PromptKind::Warning, w.fehler);
        return;
    }
    // Only the prefix is cleaned here, the number itself comes from waehlnummerPruefen: "040/
    // 12-3" becomes "040123" and is put in front.
    QString vorwahl = feld("TELEFON_VORWAHL").trimmed();
    for (const QChar trenner : {u'-', u'/', u' '})
        vorwahl.remove(trenner);
    const QString nummer = vorwahl + w.nummer;

    static const QStringList ports{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    // The position in the list is used as the enum value, so "1" becomes 0 and "4" becomes 3. Any
    // other text gives -1 and leaves the port as it was.
    const qsizetype port = ports.indexOf(feld("MODPORT"));
    if (port >= 0)
        Dialer1->ComPort = TDialer::TComPort(port);

    // Only "T" leads to the dialling library; every other value, an empty one included, dials
    // through the modem with its init string and prefix in front.
    if (feld("WAHLART") != QStringLiteral("T")) {
        Dialer1->Mode = TDialer::mDirect;
        Dialer1->NumberToDial = feld("MODINITSTR") + feld("MODVORWAHL") + nummer;
        QString ergebnis;
        Dialer1->Dial(ergebnis);
        return;
    }
    _Bibliothek_Waehlen(nummer, feld("TAPI_DEVICE").trimmed(), feld("TELEFON_SOFORT_WAEHLEN"));
}

void TFHaupt::_Bibliothek_Waehlen(const QString& Nummer, const QString& Geraet, const QString& Sofort)
{
    const QString pfad = telefonBibliothekPfad();
    if (!TelefonBibliothek) {
        // Loaded once and kept; a failed load is tried again at the next call.
        auto bibliothek = std::make_unique<QLibrary>(pfad, this);
        // Set before loading, so the library's code stays in memory until the program ends.
        bibliothek->setLoadHints(QLibrary::PreventUnloadHint);
        if (!bibliothek->load()) {
            prompts().message(PromptKind::Error, QStringLiteral("Die Telefonie-Bibliothek \"%1\" konnte nicht geladen werden.").arg(pfad)
                                                     + kCrLf + bibliothek->errorString());
            return;
        }
        // Reached only after a successful load. Until then the smart pointer deletes the object on
        // return and the member stays null.
        TelefonBibliothek = bibliothek.release();
    }
    using TelefonNrWaehlen = void (*)(void*, void*, const char*, const char*, const char*);
    // The cast checks nothing: the parameter list above must match the exported function exactly.
    const auto waehlen = reinterpret_cast<TelefonNrWaehlen>(TelefonBibliothek->resolve("TelefonNr_waehlen"));
    if (!waehlen) {
        prompts().message(PromptKind::Error,
                          QStringLiteral("In der Telefonie-Bibliothek \"%1\" fehlt die Funktion \"TelefonNr_waehlen\".").arg(TelefonBibliothek->fileName())
                              + kCrLf + TelefonBibliothek->errorString());
        return;
    }
    // These named arrays keep the bytes alive until the call returns; constData only points into
    // them.
    const QByteArray nummer = Nummer.toUtf8();
    const QByteArray geraet = Geraet.toUtf8();
    const QByteArray sofort = Sofort.toUtf8();
    waehlen(QCoreApplication::instance(), QGuiApplication::primaryScreen(), nummer.constData(), geraet.constData(), sofort.constData());
}

} // namespace zv

#pragma once

#include "platform/Installierbar.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;

namespace zv {

// One print job: printer (empty: the default printer), job title, copies and
// paper bin by name (empty: the printer's default).
struct DruckAuftrag
{
    QString drucker;
    QString titel;
    int kopien = 1;
    QString schacht;
};

// The printers of the machine and the printing of one job. The pages are
// painted by the caller onto the QPrinter the layer sets up.
// druckerschicht() returns the installed layer; tests install FakeDruckerschicht.
class Druckerschicht : public Installierbar<Druckerschicht>
{
public:
    using Malen = std::function<bool(QPrinter& drucker)>;

    Druckerschicht() = default;
    virtual ~Druckerschicht();
    Druckerschicht(const Druckerschicht&) = delete;
    Druckerschicht& operator=(const Druckerschicht&) = delete;

    virtual QStringList drucker() = 0;
    // Empty when the machine has no default printer.
    virtual QString standardDrucker() = 0;
    // The names of the printer's paper bins, in the driver's order.
    virtual QStringList schaechte(const QString& drucker) = 0;
    // False with a German message in *fehler; nothing was printed then.
    virtual bool drucken(const DruckAuftrag& auftrag, const Malen& malen, QString* fehler) = 0;

    // The position of the bin (compared trimmed, without regard to case) in
    // the list, counted from 1; 0 when the list has no such bin.
    static int schachtNummer(const QStringList& schaechte, const QString& schacht);
};

Druckerschicht& druckerschicht();

// CUPS through Qt Print Support. Bins are the PPD's InputSlot choices; a job
// with a bin is written as PDF and handed to "lp" with an argument list.
class SystemDruckerschicht final : public Druckerschicht
{
public:
    QStringList drucker() override;
    QString standardDrucker() override;
    QStringList schaechte(const QString& drucker) override;
    bool drucken(const DruckAuftrag& auftrag, const Malen& malen, QString* fehler) override;

    // The InputSlot choices of "lpoptions -p X -l" output or of a PPD file:
    // shown name -> keyword. Exposed for tests.
    static QList<QPair<QString, QString>> schaechteAusLpoptions(const QString& ausgabe);
    static QList<QPair<QString, QString>> schaechteAusPpd(const QString& ppd);

private:
    QList<QPair<QString, QString>> schachtListe(const QString& drucker);
};

// Test double: printers and bins as set, each job painted into a PDF file of
// its own in `ordner` and recorded.
class FakeDruckerschicht final : public Druckerschicht
{
public:
    struct Auftrag
    {
        DruckAuftrag auftrag;
        QString pdf;
    };

    explicit FakeDruckerschicht(const QString& ordner);

    QStringList druckerListe;
    QString standard;
    QMap<QString, QStringList> schachtListen;
    QList<Auftrag> auftraege;

    QStringList drucker() override { return druckerListe; }
    QString standardDrucker() override { return standard; }
    QStringList schaechte(const QString& drucker) override { return schachtListen.value(drucker); }
    bool drucken(const DruckAuftrag& auftrag, const Malen& malen, QString* fehler) override;

private:
    QString m_ordner;
    Installation<Druckerschicht> m_installation{this};
};

} // namespace zv

#pragma once

#include "platform/Installierbar.h"

#include <QMap>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

namespace zv {

// One fax job as the fax service gets it.
struct FaxAuftrag
{
    QString Dokumentname;
    QString EmpfaengerName;
    QString EmpfaengerNummer;
    QString AbsenderName;
    QString AbsenderFirma;
    QString AbsenderAbteilung;
    QString Abrechnungscode;
    // Cover page: its file, whether the server's is meant, its fields by
    // name ("RecName", "SdrCompany", ...), note and subject.
    QString Deckblatt;
    bool ServerDeckblatt = false;
    QMap<QString, QString> Deckblattfelder;
    QString Notiz;
    QString Betreff;
    int Seitenzahl = 0; // the report's pages and the cover page
};

// The fax service of the system. Linux has none: faxDienst() reports it as
// not available; tests install a double.
class FaxDienst : public Installierbar<FaxDienst>
{
public:
    FaxDienst() = default;
    virtual ~FaxDienst();
    FaxDienst(const FaxDienst&) = delete;
    FaxDienst& operator=(const FaxDienst&) = delete;

    virtual bool verfuegbar() const = 0;
    // The printers a fax can be captured on, besides the local fax printer.
    virtual QStringList drucker() const = 0;
    // Starts a job on a fax printer (empty: the local one); the device its
    // pages are painted on, null when the service refuses the job.
    virtual QPagedPaintDevice* auftragBeginnen(const QString& Drucker, const FaxAuftrag& Auftrag) = 0;
    virtual bool deckblattDrucken(const FaxAuftrag& Auftrag) = 0;
    // Resolution of the job's device; 0 when the device does not say.
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;
    virtual void auftragBeenden() = 0;
};

FaxDienst& faxDienst();

// This platform: no fax service.
class KeinFaxDienst final : public FaxDienst
{
public:
    bool verfuegbar() const override { return false; }
    QStringList drucker() const override; // the installed printers
    QPagedPaintDevice* auftragBeginnen(const QString&, const FaxAuftrag&) override { return nullptr; }
    bool deckblattDrucken(const FaxAuftrag&) override { return false; }
    int dpiX() const override { return 0; }
    int dpiY() const override { return 0; }
    void auftragBeenden() override {}
};

} // namespace zv

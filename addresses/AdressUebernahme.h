#pragma once

#include <QPair>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <QVector>

namespace zv {

namespace db {
class Connection;
class DataSet;
} // namespace db

// What is copied per marked address ("Adr.", "H.-Asp.", "alle Asp.").
struct UebernahmeOptionen
{
    bool adresse = true;  // the address, with its main contact when it has one
    bool hauptAsp = false; // one more row for the main contact
    bool alleAsp = false;  // one row per contact, by name
};

// The address columns copied into the selection list, as the address list
// holds them (see AdressFilter's list columns).
extern const char* const kAuswahlSpalten[13];

// Copies addresses into the selection list ADRESSEN of one user. Everything
// runs on a transaction of its own that is committed once at the end: a
// hand-over that fails leaves no row of it behind, and the failure is thrown
// to the caller.
class AdressUebernahme
{
public:
    AdressUebernahme(db::Connection& verbindung, int userNr, const UebernahmeOptionen& optionen);

    // The given rows of a list data set in this order, read from its buffer
    // (the list's current row does not move). Returns the rows written.
    int zeilen(const db::DataSet& liste, const QVector<int>& zeilen) const;

    // Every address a list statement selects, by one INSERT ... SELECT per
    // kind of row. The statement names the address columns above with the
    // alias of the list (NUMMER, SUCHNAME ...); its parameters are bound.
    int liste(const QString& listenSql, const QVector<QPair<QString, QVariant>>& parameter) const;
    // The statements liste() runs, with the parameter :UEBERNAHME_USERNR
    // besides the list's own.
    QStringList listenSaetze(const QString& listenSql) const;

private:
    db::Connection& m_verbindung;
    int m_userNr;
    UebernahmeOptionen m_optionen;
};

} // namespace zv

#pragma once

#include <QFileDevice>
#include <QString>

namespace zv {

// The mode for a file that holds a password, even a scrambled one: read and
// write for the owner only (0600) for a new file; an existing file keeps
// only those of its owner's bits, so a stricter mode stays as it is.
QFileDevice::Permissions nurFuerBesitzer(const QString& path);

// The settings that Zelvaris.ini does not hold, kept in "Zelvaris-Schutz.ini"
// in the program folder (section [Einstellungen]), readable only by its owner.
// The administrator password is stored only as a PasswordHash text; the two
// database server passwords are handed to the server and so are stored as
// given, protected by the file's mode.
struct GeschuetzteEinstellungen
{
    QString adminName;
    QString adminPasswortHash;
    QString serverAdminPasswort;
    QString serverUserPasswort;
    QString supportEMail;
    QString onlineHilfeAdresse;
    QString onlineHilfeToken;

    // A missing file leaves everything empty; so does a file that cannot be
    // read, which also sets *fehler.
    static GeschuetzteEinstellungen laden(const QString& path, QString* fehler = nullptr);
    // Writes the file with mode nurFuerBesitzer from its first byte on and
    // keeps its other lines. Refuses an
    // adminPasswortHash that is not a hash text.
    bool speichern(const QString& path, QString* fehler = nullptr) const;
    static QString standardPfad(const QString& programmOrdner);

    void setzeAdminPasswort(const QString& klartext);
    bool pruefeAdminPasswort(const QString& klartext) const;

    bool operator==(const GeschuetzteEinstellungen&) const = default;
};

} // namespace zv

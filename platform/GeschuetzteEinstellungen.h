#pragma once

#include <QString>

namespace zv {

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
    // Writes the file with mode 0600 from its first byte on (an existing file
    // is tightened to 0600) and keeps its other lines. Refuses an
    // adminPasswortHash that is not a hash text.
    bool speichern(const QString& path, QString* fehler = nullptr) const;
    static QString standardPfad(const QString& programmOrdner);

    void setzeAdminPasswort(const QString& klartext);
    bool pruefeAdminPasswort(const QString& klartext) const;

    bool operator==(const GeschuetzteEinstellungen&) const = default;
};

} // namespace zv

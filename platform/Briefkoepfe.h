#pragma once

// Headers and footers of each letter in a joined serial letter (used by
// Briefsammlung). In a .docx each letter is a section of its own whose
// header and footer references name parts of their own where the letter's
// filled headers differ from the first letter's; in an .odt each such letter
// starts with master pages of its own.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTemporaryFile>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;

namespace zv {

class OfficePaket;
class Textfuellung;
class XmlTeil;
struct XmlKnoten;

// The headers and footers of one letter as filling sees them: in a .docx the
// root element of each header and footer part by the part's name, in an .odt
// each master page (style:master-page) by its name.
using Briefkoepfe = std::vector<std::pair<QString, std::unique_ptr<XmlKnoten>>>;

// The prefixes (URI -> prefix) the parts of a letter are read with: those
// filling finds elements by and those the joining uses.
const QHash<QString, QString>& briefPraefixe();

// Reads the headers and footers of a letter's or template's package; with
// `fuellung` only those that filling can change. False with a German text
// when a part cannot be read.
bool koepfeLesen(const OfficePaket& paket, bool docx, const Textfuellung* fuellung, Briefkoepfe& koepfe, QString* fehler);

// The automatic styles of an OpenDocument text (its content part) that name a
// master page: style name -> master page.
QHash<QString, QString> seitenStile(XmlTeil& inhalt);

// Declarations at the start of an OpenDocument text, which a joined
// document holds once.
bool odtDeklaration(const XmlKnoten& k);

// The closing section properties of a .docx body, taken out of it; nullptr
// for an .odt or a body without them.
std::unique_ptr<XmlKnoten> abschnittNehmen(XmlKnoten& koerper, bool docx);

// Whether `k` or an element in it names what a letter's own headers rename:
// a header or footer reference (.docx), a style of `stile` (.odt).
bool seitenBezug(const XmlKnoten& k, bool docx, const QHash<QString, QString>& stile);

// The serialised XML of a node with everything in it.
QByteArray xmlText(const XmlKnoten& k);

// Text put where a mark (a comment) stands in a part written piece by piece.
struct Einschub
{
    QByteArray marke;
    std::function<bool(QIODevice&)> quelle;
};

// Writes `text` with every mark of `einschuebe` replaced by what its source
// writes; false when a mark is missing or writing fails.
bool mitEinschueben(QIODevice& aus, const QByteArray& text, const QList<Einschub>& einschuebe);

// A temporary file that collects text while letters are appended, so that a
// long run holds one letter at a time in memory.
class Zwischendatei
{
public:
    // False with a German text.
    bool anhaengen(const QByteArray& text, QString* fehler);
    qint64 groesse() const { return m_groesse; }
    // Copies `laenge` bytes (-1: all up to the end) from `ab` to `nach`;
    // false when reading (see lesefehler()) or writing fails.
    bool kopieren(qint64 ab, qint64 laenge, QIODevice& nach);
    QString lesefehler() const { return m_lesefehler; }

private:
    QTemporaryFile m_datei;
    qint64 m_groesse = 0;
    QString m_lesefehler;
};

// The headers and footers of a joined document.
class Seitenkoepfe
{
public:
    virtual ~Seitenkoepfe();
    static std::unique_ptr<Seitenkoepfe> fuer(bool docx);

    // Takes the set-up of the first letter: its package, which becomes the
    // joined document's, and its main part, whose body `koerper` gets the
    // later letters. A .docx body loses its closing section properties here
    // (see schluss()). False with a German text.
    virtual bool ersterBrief(OfficePaket& paket, XmlTeil& haupt, XmlKnoten& koerper, QString* fehler) = 0;

    // Takes a later letter: its filled headers and footers, the nodes of its
    // body as they will be written and (.docx) its closing section
    // properties. Headers that differ from the first letter's are kept as
    // copies of their own, and the nodes are made to name those. `davor`
    // gets what goes before the letter's body: it ends the letter before and
    // starts this one on a new page.
    virtual bool aufnehmen(Briefkoepfe& koepfe, const std::vector<XmlKnoten*>& knoten, XmlKnoten* abschnitt,
                           QByteArray& davor, QString* fehler) = 0;

    // What follows the last letter's body (.docx: its section properties).
    virtual QByteArray schluss() const = 0;

    // The marks in the main part and what goes there.
    virtual QList<Einschub> hauptEinschuebe() = 0;

    // Gives the package the copies and the parts that name them; false with
    // a German text.
    virtual bool paketErgaenzen(OfficePaket& paket, QString* fehler) = 0;

    // Why the copies could not be read back while the package was written.
    virtual QString lesefehler() const = 0;
};

} // namespace zv

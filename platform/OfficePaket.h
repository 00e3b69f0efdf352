#pragma once

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zv {

// The zip package of a .docx or .odt file, held in memory. Entries that are
// not replaced are written back with their compressed bytes unchanged.
class OfficePaket
{
public:
    OfficePaket();
    ~OfficePaket();
    OfficePaket(const OfficePaket&) = delete;
    OfficePaket& operator=(const OfficePaket&) = delete;

    // False with a German text when the bytes are no readable zip package.
    bool laden(const QByteArray& daten, QString* fehler);

    QStringList namen() const;
    bool enthaelt(const QString& name) const;
    // The uncompressed content of an entry (a replaced one: its new content);
    // empty with `ok` false when it cannot be read.
    QByteArray eintrag(const QString& name, bool* ok = nullptr) const;
    // Gives an existing entry new content.
    void ersetzen(const QString& name, const QByteArray& inhalt);
    // Gives an existing entry content that `quelle` writes piece by piece
    // to the device it gets (false on failure) whenever the package or the
    // entry is written, so that a large part need not be held in memory.
    void ersetzen(const QString& name, std::function<bool(QIODevice&)> quelle);
    // Adds an entry (packed) whose content `quelle` writes in the same way;
    // an entry of that name that is there already gets it as new content.
    void hinzufuegen(const QString& name, std::function<bool(QIODevice&)> quelle);

    // The whole package, in the order read; an entry "mimetype" goes first
    // and uncompressed, as OpenDocument readers expect. Empty with a German
    // text on failure.
    QByteArray erzeugen(QString* fehler) const;
    // The same written to `ziel`, a seekable device open for writing that
    // stays open; false with a German text on failure.
    bool schreiben(QIODevice& ziel, QString* fehler) const;

private:
    struct Eintrag;
    std::vector<std::unique_ptr<Eintrag>> m_eintraege;
    QByteArray m_daten;
};

// One node of an XML part: an element with its qualified name and attributes
// as written in the file (prefixes are kept, namespaces are not resolved),
// text, comment, processing instruction, DTD or unresolved entity.
struct XmlKnoten
{
    enum class Art { Element, Text, Kommentar, Anweisung, Dtd, Entitaet };

    Art art = Art::Element;
    QString name;
    QList<std::pair<QString, QString>> attribute;
    QString text;
    // Text put in as a value: it is never searched for placeholders again.
    bool eingefuegt = false;
    XmlKnoten* eltern = nullptr;
    std::vector<std::unique_ptr<XmlKnoten>> kinder;

    static std::unique_ptr<XmlKnoten> element(const QString& name);
    static std::unique_ptr<XmlKnoten> textKnoten(const QString& text, bool eingefuegt);

    bool istElement(const QString& qname) const { return art == Art::Element && name == qname; }
    QString attribut(const QString& qname) const;
    void attributSetzen(const QString& qname, const QString& wert);
    void attributEntfernen(const QString& qname);
    // The first child element of that name, or nullptr.
    XmlKnoten* kind(const QString& qname) const;
    // Every element of that name below this node, in document order.
    QList<XmlKnoten*> nachfahren(const QString& qname) const;
    // Position among the parent's children.
    int index() const;
    XmlKnoten* einfuegen(int position, std::unique_ptr<XmlKnoten> knoten);
    // Inserts the nodes right after this one, in their order.
    void dahinter(std::vector<std::unique_ptr<XmlKnoten>> knoten);
    // Takes this node out of its parent.
    std::unique_ptr<XmlKnoten> herausnehmen();
    std::unique_ptr<XmlKnoten> kopie() const;
    // Writes the node with everything in it as it stands in its part.
    void schreiben(QIODevice& ziel) const;
};

// One XML part of the package as a tree that is written back whole.
class XmlTeil
{
public:
    bool lesen(const QByteArray& daten, QString* fehler);
    QByteArray schreiben() const;

    // Gives each namespace of `praefixe` (URI -> prefix) that prefix, where
    // the root element declares it under another one, so that elements are
    // found by the usual names. The XML means the same afterwards.
    void praefixeAngleichen(const QHash<QString, QString>& praefixe);

    XmlKnoten& wurzel() { return m_dokument; }
    // The root element, or nullptr.
    XmlKnoten* wurzelElement();

private:
    XmlKnoten m_dokument; // holds the top-level nodes
    // Whether the part began with an XML declaration; it is optional, and a
    // part without one is written back without one.
    bool m_deklaration = false;
    QString m_version;
    bool m_standalone = false;
};

} // namespace zv

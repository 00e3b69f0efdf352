/*
 * Fills a database with invented addresses, contacts, activities, tasks and turnover lines that
 * come out the same for the same seed and the same existing rows. Values are drawn from one random
 * sequence, so an added, removed or reordered draw changes what follows it. The filling methods
 * reserve their keys in blocks, send many rows per engine call through one prepared EXECUTE BLOCK,
 * and commit in batches. Dates hang on a fixed reference day, not on the clock. Turnover lines go
 * to the addresses already in the table, so these have to be filled first.
 */
#include "bench/Datengenerator.h"

#include "database/Decimal.h"

#include "database/Connection.h"
#include "database/DatabaseError.h"
#include "database/IndexStatistik.h"
#include "database/Query.h"
#include "database/Transaction.h"

#include <QVector>

#include <iterator>
#include <limits>

namespace zv::bench {

namespace {

// Town, postcode and area code belong together, so one draw gives an address that fits. Postcode
// and area code are text because of their leading zeros, as in 01067 and 0351.
struct Ort
{
    const char* plz;
    const char* name;
    const char* vorwahl;
};

// Chosen by a random number modulo the length, as with the lists below. Adding or removing an
// entry changes the data that a seed yields.
const Ort kOrte[] = {
    {"10115", "Berlin", "030"},           {"20095", "Hamburg", "040"},
    {"80331", "München", "089"},          {"50667", "Köln", "0221"},
    {"60311", "Frankfurt am Main", "069"}, {"70173", "Stuttgart", "0711"},
    {"40213", "Düsseldorf", "0211"},      {"04109", "Leipzig", "0341"},
    {"44135", "Dortmund", "0231"},        {"45127", "Essen", "0201"},
    {"28195", "Bremen", "0421"},          {"01067", "Dresden", "0351"},
    {"30159", "Hannover", "0511"},        {"90402", "Nürnberg", "0911"},
    {"47051", "Duisburg", "0203"},        {"44787", "Bochum", "0234"},
    {"42103", "Wuppertal", "0202"},       {"33602", "Bielefeld", "0521"},
    {"53111", "Bonn", "0228"},            {"48143", "Münster", "0251"},
    {"76133", "Karlsruhe", "0721"},       {"68159", "Mannheim", "0621"},
    {"86150", "Augsburg", "0821"},        {"65183", "Wiesbaden", "0611"},
    {"41061", "Mönchengladbach", "02161"}, {"38100", "Braunschweig", "0531"},
    {"24103", "Kiel", "0431"},            {"09111", "Chemnitz", "0371"},
    {"52062", "Aachen", "0241"},          {"06108", "Halle (Saale)", "0345"},
    {"39104", "Magdeburg", "0391"},       {"79098", "Freiburg im Breisgau", "0761"},
    {"47798", "Krefeld", "02151"},        {"23552", "Lübeck", "0451"},
    {"99084", "Erfurt", "0361"},          {"55116", "Mainz", "06131"},
    {"18055", "Rostock", "0381"},         {"34117", "Kassel", "0561"},
    {"37073", "Göttingen", "0551"},       {"97070", "Würzburg", "0931"},
    {"93047", "Regensburg", "0941"},      {"89073", "Ulm", "0731"},
    {"49074", "Osnabrück", "0541"},       {"66111", "Saarbrücken", "0681"},
    {"14467", "Potsdam", "0331"},         {"07743", "Jena", "03641"},
    {"21335", "Lüneburg", "04131"},       {"90762", "Fürth", "0911"},
    {"73728", "Esslingen am Neckar", "0711"}, {"88212", "Ravensburg", "0751"},
};

// The first two entries also serve as replacements when a company would get the same name twice,
// so they have to differ from each other.
const char* const kNachnamen[] = {
    "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz",
    "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann",
    "Schwarz", "Zimmermann", "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner",
    "Schmitz", "Krause", "Meier", "Lehmann", "Schmid", "Schulze", "Maier", "Köhler", "Herrmann",
    "König", "Walter", "Mayer", "Huber", "Kaiser", "Fuchs", "Peters", "Lang", "Scholz", "Möller",
    "Weiß", "Jung", "Hahn", "Schubert", "Vogel", "Friedrich", "Keller", "Günther", "Frank", "Berger",
    "Winkler", "Roth", "Beck", "Lorenz", "Baumann", "Franke", "Albrecht", "Schuster", "Simon",
    "Ludwig", "Böhm", "Winter", "Kraus", "Martin", "Schumacher", "Krämer", "Vogt", "Stein", "Jäger",
    "Otto", "Sommer", "Groß", "Seidel", "Heinrich", "Brandt", "Haas", "Schreiber", "Graf", "Schulte",
    "Dietrich", "Ziegler", "Kuhn", "Kühn", "Pohl", "Engel", "Horn", "Busch", "Bergmann", "Thomas",
    "Voigt", "Sauer", "Arnold", "Wolff", "Pfeiffer", "Döring", "Brückner", "Lößner", "Öztürk",
};

const char* const kVornamenM[] = {
    "Hans", "Peter", "Michael", "Thomas", "Andreas", "Stefan", "Klaus", "Jürgen", "Wolfgang",
    "Frank", "Uwe", "Jörg", "Matthias", "Bernd", "Günter", "Dieter", "Markus", "Sebastian",
    "Tobias", "Lukas", "Jan", "Florian", "Björn", "Sören", "Christian", "Holger", "Ralf", "Timo",
};

const char* const kVornamenW[] = {
    "Anna", "Maria", "Ursula", "Monika", "Petra", "Sabine", "Andrea", "Claudia", "Susanne",
    "Birgit", "Gabriele", "Katrin", "Julia", "Laura", "Jana", "Sandra", "Nicole", "Bärbel",
    "Käthe", "Lena", "Sophie", "Hannah", "Doris", "Renate", "Jutta", "Heike", "Jördis", "Anke",
};

const char* const kBranchen[] = {
    "Haustechnik", "Elektro", "Bau", "Metallbau", "Druckerei", "Bäckerei", "Autohaus", "Gärtnerei",
    "Steuerberatung", "Maschinenbau", "Fliesen", "Malerbetrieb", "Schreinerei", "Dachdeckerei",
    "Getränkehandel", "Büroausstattung", "Spedition", "Immobilien", "Sanitär", "Optik",
    "Kältetechnik", "Landmaschinen", "Schlüsseldienst", "Zahntechnik",
};

const char* const kStrassen[] = {
    "Hauptstraße", "Bahnhofstraße", "Schulstraße", "Gartenstraße", "Dorfstraße", "Bergstraße",
    "Lindenstraße", "Kirchstraße", "Waldstraße", "Ringstraße", "Mühlenweg", "Am Sportplatz",
    "Goethestraße", "Schillerstraße", "Friedrichstraße", "Poststraße", "Wiesenweg", "Birkenweg",
    "Rosenstraße", "Marktplatz", "Industriestraße", "Lessingstraße", "Mozartstraße", "Königsallee",
    "Brückenstraße", "Feldstraße", "Jahnstraße", "Am Mühlbach", "Talstraße", "Fröbelstraße",
    "Tulpenweg", "Ahornweg", "Kastanienallee", "Uhlandstraße", "Beethovenstraße", "Schloßstraße",
    "Hölderlinweg", "Zum Bürgerpark", "Gewerbering", "Im Gründchen",
};

const char* const kAbteilungen[] = {
    "Einkauf", "Verwaltung", "Technischer Kundendienst", "Buchhaltung", "Geschäftsleitung", "Vertrieb Innendienst",
};

const char* const kFunktionen[] = {
    "Geschäftsführung", "Inhaber", "Einkauf", "Buchhaltung", "Vertrieb", "Prokurist", "Assistenz",
    "Technik", "Sekretariat", "Projektleitung", "Personalabteilung", "Lager und Versand",
};

const char* const kMailanbieter[] = {"web.de", "gmx.de", "t-online.de", "freenet.de", "posteo.de"};

const char* const kMobilvorwahlen[] = {
    "0151", "0152", "0157", "0160", "0162", "0170", "0171", "0172", "0173", "0175", "0176", "0177", "0179",
};

// Plain ASCII names: aufgabenFuellen reads them as Latin-1, where an umlaut in this UTF-8 source
// would be garbled.
const char* const kBenutzer[] = {"HMEIER", "SKRAUSE", "TBERGMANN", "JWOLF", "AKOCH", "SYSDBA"};

const char* const kBemerkungen[] = {
    "Bitte nur vormittags anrufen.", "Lieferung nur nach Voranmeldung.", "Rechnungen ausschließlich per E-Mail.",
    "Hat Interesse an Neuheiten, Katalog jährlich zusenden.", "Zufahrt über den Hinterhof, Tor 3.",
    "Skonto 2 % bei Zahlung innerhalb von 10 Tagen.",
};

// %1 becomes the contact as worded by imSatz(), or the address's name when it has no contacts.
const char* const kGespraeche[] = {"Gespräch mit %1", "Telefonat mit %1", "E-Mail von %1 beantwortet", "Besuch bei %1"};

const char* const kErgebnisse[] = {
    "Angebot wird bis Monatsende geprüft", "Interesse an der neuen Preisliste", "Rückruf in zwei Wochen gewünscht",
    "Unterlagen per Post zugesandt", "Termin für einen Vorführbesuch vereinbart",
    "Reklamation aufgenommen und weitergeleitet", "Zahlungsziel auf 30 Tage verlängert",
    "bestellt voraussichtlich im nächsten Quartal", "möchte über Neuheiten informiert werden",
    "Wartungsvertrag läuft weiter, Preiserhöhung besprochen",
};

const char* const kAufgabenarten[] = {"Telefon", "Besuch", "Aufgabe", "Wiedervorlage", "Kontakt"};

// Indexed by BETREFF_KZ - 1 and AUFGABE_KZ - 1.
const char* const kBetreffe[] = {
    "Angebot", "Rückruf", "Besuch", "Reklamation", "Rechnung", "Lieferung",
    "Vertrag", "Messe", "Schulung", "Wartung", "Sonstiges",
};
// aufgabenFuellen draws AUFGABE_KZ as a fixed 1 to 7, the length of this list, so a new entry
// needs a change there too.
const char* const kAufgaben[] = {
    "Angebot nachfassen", "Rückruf tätigen", "Unterlagen zusenden", "Termin bestätigen",
    "Zahlungseingang prüfen", "Muster verschicken", "Vertrag vorbereiten",
};

const int kTurnustage[] = {0, 7, 14, 21, 30, 60, 90, 180, 365};

const char* const kFirmenteile[] = {"Alpha", "Nordstern", "Rhein", "Elbe", "Sonnen", "Berg", "Hanse", "Donau", "Tal", "Stern"};
const char* const kFirmenarten[] = {"Werke", "Textil", "Möbel", "Technik", "Leuchten", "Papier", "Feinkost", "Werkzeug"};
// Taken from the front in this order, not drawn; the length is the upper limit for the number of
// groups in umsatzFuellen.
const char* const kArtikelgruppen[] = {"Bürobedarf", "Leuchten", "Möbel", "Textilien", "Werkzeug", "Elektro", "Feinkost",
                                       "Papier", "Zubehör", "Ersatzteile", "Verpackung", "Reinigung", "Garten", "Sanitär",
                                       "Spielwaren", "Schreibwaren", "Küche", "Dekoration", "Beschläge", "Sonstiges"};
const char* const kArtikelwoerter[] = {"Tischleuchte", "Schreibtisch", "Aktenordner", "Handtuch", "Akkuschrauber",
                                       "Kaffeebecher", "Stehlampe", "Bürostuhl", "Geschenkpapier", "Schraubensatz"};
const char* const kArtikelzusaetze[] = {"Standard", "Premium", "Mini", "XL", "Öko", "Profi"};

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Lower-case ASCII for mail addresses and host names: umlauts spelled out.
QString kennung(const QString& s)
{
    QString out;
    out.reserve(s.size() + 4);
    // True while the last character written is a hyphen, so that a run of other characters gives a
    // single one: "Möller & Söhne" becomes "moeller-soehne".
    bool strich = false;
    // Lower case comes first, so the tests below need the small umlauts alone. A letter not
    // handled here, such as é, counts as a separator.
    for (const QChar c : s.toLower()) {
        const char16_t u = c.unicode();
        QString teil;
        if (u >= u'a' && u <= u'z')
            teil = c;
        else if (u >= u'0' && u <= u'9')
            teil = c;
        else if (u == u'ä')
            teil = QStringLiteral("ae");
        else if (u == u'ö')
            teil = QStringLiteral("oe");
        else if (u == u'ü')
            teil = QStringLiteral("ue");
        else if (u == u'ß')
            teil = QStringLiteral("ss");
        if (teil.isEmpty()) {
            // Nothing is written while the result is empty, so a name cannot begin with a hyphen.
            if (!out.isEmpty() && !strich) {
                out += QLatin1Char('-');
                strich = true;
            }
            continue;
        }
        out += teil;
        strich = false;
    }
    // A closing separator leaves a hyphen behind: "Halle (Saale)" is "halle-saale-" up to here.
    while (out.endsWith(QLatin1Char('-')))
        out.chop(1);
    return out;
}

// Text of at most n characters; a null text stays null (NULL in the database).
QString hoechstens(const QString& s, int n)
{
    return s.size() > n ? s.left(n) : s;
}

// The parameters bear the column names, which is what binden relies on. LAND with KENNZEICH and
// BEZEICH gives "insert into LAND (KENNZEICH, BEZEICH) values (:KENNZEICH, :BEZEICH)"; the pattern
// supplies the first colon, the join the others.
QString einfuegenSql(const QString& tabelle, const QStringList& spalten)
{
    return QStringLiteral("insert into %1 (%2) values (:%3)")
        .arg(tabelle, spalten.join(QStringLiteral(", ")), spalten.join(QStringLiteral(", :")));
}

// The rows of one address in several tables, written by one EXECUTE BLOCK
// with positional parameters: every call into the engine costs about as much
// as the insert itself, so one call per address instead of one per row and
// blob. Text blob columns (in texte) arrive as WIN1252 text and reach the blob
// through a binary blob of the same bytes: a text blob made from text runs
// through the engine's character set filter, which sets and resets its signal
// handlers some fifty times per blob and took half of a bulk load's time.
// Table and column names are constants of this file.
class Zeilenblock
{
public:
    // Adds `zeilen` inserts into one table; 0 adds none. Parameters are numbered on across calls,
    // so the values must be bound in the order of the calls, within them by row and within a row
    // by column.
    void tabelle(const QString& name, const QStringList& spalten, int zeilen, const QStringList& texte = {})
    {
        for (int z = 0; z < zeilen; ++z) {
            QStringList werte;
            for (const QString& s : spalten) {
                const QString p = QStringLiteral("P%1").arg(++m_anzahl);
                const bool text = texte.contains(s);
                // "type of column" takes over the target column's declared type, so no types are
                // repeated here. A text blob's parameter is a varchar instead and holds at most
                // 1000 characters.
                m_parameter << (text ? QStringLiteral("%1 varchar(1000) character set win1252 = ?").arg(p)
                                     : QStringLiteral("%1 type of column %2.%3 = ?").arg(p, name, s));
                werte << (text ? QStringLiteral("cast(:%1 as blob sub_type binary)").arg(p) : QLatin1Char(':') + p);
            }
            m_befehle << QStringLiteral("insert into %1 (%2) values (%3);")
                             .arg(name, spalten.join(QStringLiteral(", ")), werte.join(QStringLiteral(", ")));
        }
    }

    // One row of T with the columns A and B gives "execute block (P1 type of column T.A = ?, P2
    // type of column T.B = ?) as begin insert into T (A, B) values (:P1, :P2); end". The callers
    // see to it that there is at least one row.
    QString sql() const
    {
        return QStringLiteral("execute block (%1) as begin %2 end")
            .arg(m_parameter.join(QStringLiteral(", ")), m_befehle.join(QLatin1Char(' ')));
    }

private:
    // Parameters so far over all tables, which is also the number of values to bind.
    int m_anzahl = 0;
    QStringList m_parameter;
    QStringList m_befehle;
};

// Pairs names and values by index, so werte needs at least as many entries as namen.
void binden(db::Query& q, const QStringList& namen, const QVariantList& werte)
{
    for (int i = 0; i < namen.size(); ++i)
        q.setParam(namen[i], werte[i]);
}

struct Eintrag
{
    // 0 stands for no row in the table; fuellen then writes NULL for the key.
    int nummer = 0;
    QString text;
};

// Keys and texts of a lookup table; the given rows are inserted first when
// the table is empty. Table and column names are constants of this file.
QVector<Eintrag> nachschlagetabelle(db::Connection& c, db::Transaction& tr, const QString& tabelle,
                                    const QStringList& spalten, const QList<QVariantList>& vorgaben)
{
    db::Query q(&c, &tr);
    q.setSql(QStringLiteral("select count(*) from %1").arg(tabelle));
    q.exec();
    // A table that holds any rows keeps them, and the given ones are ignored.
    const bool leer = q.next() && q.value(0).toLongLong() == 0;
    q.close();
    if (leer) {
        db::Query einfuegen(&c, &tr);
        einfuegen.setSql(einfuegenSql(tabelle, spalten));
        einfuegen.prepare();
        for (const QVariantList& zeile : vorgaben) {
            binden(einfuegen, spalten, zeile);
            einfuegen.exec();
        }
    }
    // The inserts name no NUMMER, so the keys are read back from the table. The fixed order
    // matters: callers pick by random index, and the same index has to mean the same row for a
    // seed to repeat its data. The first column of spalten becomes the text.
    q.setSql(QStringLiteral("select NUMMER, %1 from %2 order by NUMMER").arg(spalten.first(), tabelle));
    q.exec();
    QVector<Eintrag> eintraege;
    while (q.next())
        eintraege.append({q.value(0).toInt(), q.value(1).toString()});
    return eintraege;
}

// Reserves a block of keys from a generator; returns the first of them.
int schluesselblock(db::Connection& c, db::Transaction& tr, const QString& generator, qint64 anzahl)
{
    // No rows are going to be written in this case, so the 0 is not used as a key.
    if (anzahl <= 0)
        return 0;
    db::Query q(&c, &tr);
    // gen_id adds the amount and returns the new value, the last key of the block. RDB$DATABASE
    // has exactly one row, so the generator moves once. Generators stand outside transactions: a
    // rollback does not give the keys back and leaves a gap.
    q.setSql(QStringLiteral("select gen_id(%1, cast(:ANZAHL as bigint)) from RDB$DATABASE").arg(generator));
    q.setParam(QStringLiteral("ANZAHL"), anzahl);
    q.exec();
    if (!q.next())
        throw db::DatabaseError(QStringLiteral("Der Generator %1 liefert keinen Wert.").arg(generator));
    const qint64 letzter = q.value(0).toLongLong();
    q.close();
    // With the generator at 100 and 50 keys wanted, gen_id gives 150 and the block runs from 101
    // to 150.
    const qint64 erster = letzter - anzahl + 1;
    // Tested on the last key, since the callers count up from the first in an int.
    if (letzter > std::numeric_limits<int>::max())
        throw db::DatabaseError(QStringLiteral("Der Generator %1 ist zu weit fortgeschritten.").arg(generator));
    return static_cast<int>(erster);
}

} // namespace

Datengenerator::Datengenerator(quint32 seed)
    : m_zufall(seed)
{
}

// The fixed "today" of the generated data. With the clock instead, the same seed would give other
// dates and other numbers of finished tasks on another day.
QDateTime Datengenerator::stichtag()
{
    static const QDateTime tag(QDate(2025, 3, 31), QTime(12, 0));
    return tag;
}

quint32 Datengenerator::roh()
{
    return static_cast<quint32>(m_zufall());
}

// Both ends belong to the range, and bis must not be below von: one below would make spanne 0 and
// divide by it. For zahl(10, 89) spanne is 80, so a raw value of 165 leaves 5 and gives 15. Takes
// one draw.
int Datengenerator::zahl(int von, int bis)
{
    const auto spanne = static_cast<quint32>(bis - von + 1);
    return von + static_cast<int>(roh() % spanne);
}

// Compares a value from 0 to 99, so 30 is true for 0 to 29, 0 is never true and 100 always. The
// draw is used up whatever the outcome.
bool Datengenerator::chance(int prozent)
{
    return zahl(0, 99) < prozent;
}

// Taking the array by reference lets the compiler supply its length, so a list can grow without a
// count to keep in step. Takes one draw.
template <std::size_t N>
QString Datengenerator::wahl(const char* const (&liste)[N])
{
    return text(liste[roh() % N]);
}

// Takes one draw per digit. The first digit is written before the loop, so the result has at least
// one character.
QString Datengenerator::ziffern(int anzahl)
{
    QString s;
    s.reserve(anzahl);
    s += QChar(u'2' + zahl(0, 7)); // no leading 0 or 1 after the area code
    for (int i = 1; i < anzahl; ++i)
        s += QChar(u'0' + zahl(0, 9));
    return s;
}

// A day from tageVorher before to tageNachher after the reference day, at a quarter hour from 8:00
// to 17:45. On the reference day itself the time can lie after its noon.
QDateTime Datengenerator::zeitpunkt(int tageVorher, int tageNachher)
{
    const QDate tag = stichtag().date().addDays(zahl(-tageVorher, tageNachher));
    // Drawn in a statement of its own, because the order in which two arguments of QTime are
    // evaluated is not fixed.
    const int stunde = zahl(8, 17);
    return QDateTime(tag, QTime(stunde, zahl(0, 3) * 15));
}

// The number goes into the key and the customer number, while the other values come from the
// random sequence. How many draws an address takes depends on its form, so addresses have to be
// made in order and none can be made alone.
Adresse Datengenerator::naechsteAdresse(int nummer)
{
    Adresse a;
    a.nummer = nummer;
    const Ort& ort = kOrte[roh() % std::size(kOrte)];
    const QString nachname = wahl(kNachnamen);
    const bool weiblich = chance(50);
    const QString vorname = weiblich ? wahl(kVornamenW) : wahl(kVornamenM);
    const QString branche = wahl(kBranchen);
    // Ten equally likely values share out the forms: 0 to 6 are companies, 7 to 9 private
    // customers, so about seven in ten are companies.
    const int form = zahl(0, 9);
    const bool firma = form < 7;

    switch (form) {
    case 0:
    case 1:
        a.name = QStringLiteral("%1 %2 GmbH").arg(nachname, branche);
        a.suchname = nachname + QLatin1Char(' ') + branche;
        a.domain = kennung(nachname + QLatin1Char('-') + branche) + QStringLiteral(".de");
        break;
    case 2:
        a.name = branche + QLatin1Char(' ') + nachname;
        a.suchname = nachname;
        a.domain = kennung(branche + QLatin1Char('-') + nachname) + QStringLiteral(".de");
        break;
    case 3: {
        QString zweiter = wahl(kNachnamen);
        // A partner of the same name is replaced without a new draw: a second "Koch" becomes
        // "Müller", and a second "Müller" becomes "Schmidt".
        if (zweiter == nachname)
            zweiter = text(kNachnamen[0]) == nachname ? text(kNachnamen[1]) : text(kNachnamen[0]);
        a.name = QStringLiteral("%1 & %2 KG").arg(nachname, zweiter);
        a.suchname = QStringLiteral("%1 & %2").arg(nachname, zweiter);
        a.domain = kennung(nachname + QLatin1Char('-') + zweiter) + QStringLiteral(".de");
        break;
    }
    case 4:
        a.name = nachname + QStringLiteral(" GmbH & Co. KG");
        a.suchname = nachname;
        a.domain = kennung(nachname + QStringLiteral("-gruppe")) + QStringLiteral(".de");
        break;
    case 5:
    case 6:
        a.name = QStringLiteral("%1 %2 e.K.").arg(branche, nachname);
        a.suchname = nachname + QLatin1Char(' ') + branche;
        a.domain = kennung(branche + QLatin1Char('-') + nachname + QLatin1Char('-') + text(ort.name)) + QStringLiteral(".de");
        if (chance(60))
            a.bezeich = QStringLiteral("Inh. %1 %2").arg(vorname, nachname);
        break;
    default: // a private customer
        a.name = vorname + QLatin1Char(' ') + nachname;
        a.suchname = nachname + QStringLiteral(", ") + vorname;
        break;
    }
    // An owner line set above is kept. For a private customer the test stops at firma and takes no
    // draw.
    if (firma && a.bezeich.isNull() && chance(20))
        a.bezeich = QStringLiteral("Niederlassung %1").arg(text(ort.name));
    if (firma && chance(15))
        a.abteilung = wahl(kAbteilungen);

    a.name = hoechstens(a.name, 40);
    // Upper case comes before the cut because it can lengthen the text: ß becomes SS, so "Weiß"
    // grows from four to five characters. Cutting first could leave more than 30.
    a.suchname = hoechstens(a.suchname.toUpper(), 30);
    a.bezeich = hoechstens(a.bezeich, 35);

    a.strasse = QStringLiteral("%1 %2").arg(wahl(kStrassen)).arg(zahl(1, 180));
    if (chance(8))
        a.strasse += QChar(u'a' + zahl(0, 3));
    a.land = QStringLiteral("D");
    a.plz = text(ort.plz);
    a.ort = text(ort.name);

    a.vorwahl = text(ort.vorwahl);
    // Area codes of up to four characters get seven digits, longer ones six: 030 gives ten digits
    // in all, 0711 and 02161 both give eleven.
    a.rufnummer = ziffern(a.vorwahl.size() <= 4 ? 7 : 6);
    if (firma) {
        // The switchboard takes extension 0 and the fax 99. Contacts get 10 to 89, so they do not
        // collide with either.
        a.telefon = QStringLiteral("%1 %2-0").arg(a.vorwahl, a.rufnummer);
        a.fax = QStringLiteral("%1 %2-99").arg(a.vorwahl, a.rufnummer);
        a.email = QStringLiteral("info@") + a.domain;
        a.homepage = QStringLiteral("www.") + a.domain;
    } else {
        a.telefon = QStringLiteral("%1 %2").arg(a.vorwahl, a.rufnummer);
        if (chance(30))
            a.fax = QStringLiteral("%1 %2").arg(a.vorwahl, ziffern(a.rufnummer.size()));
        // For a private customer this is a mail provider, not a domain of their own. The homepage
        // stays null, which naechsterAnsprechpartner takes as the sign of a private customer.
        a.domain = wahl(kMailanbieter);
        a.email = QStringLiteral("%1.%2@%3").arg(kennung(vorname), kennung(nachname), a.domain);
    }
    a.email = hoechstens(a.email, 60);
    a.homepage = hoechstens(a.homepage, 60);
    // Number 5 gives customer number 10005, so it is unique as long as the key is.
    a.kundennr = QString::number(10000 + nummer);
    a.turnustage = kTurnustage[roh() % std::size(kTurnustage)];
    a.username = wahl(kBenutzer);
    return a;
}

Ansprechpartner Datengenerator::naechsterAnsprechpartner(const Adresse& adresse, bool hauptansprechpartner)
{
    Ansprechpartner p;
    const bool weiblich = chance(50);
    p.anrede = weiblich ? QStringLiteral("Frau") : QStringLiteral("Herr");
    const QString vorname = weiblich ? wahl(kVornamenW) : wahl(kVornamenM);
    const QString nachname = wahl(kNachnamen);
    p.name = hoechstens(vorname + QLatin1Char(' ') + nachname, 30);
    p.funktion = hoechstens(wahl(kFunktionen), 20);
    // Tells the two kinds apart by the homepage, which naechsteAdresse sets for companies alone.
    const bool firma = !adresse.homepage.isNull();
    if (firma) {
        p.telefon = QStringLiteral("%1 %2-%3").arg(adresse.vorwahl, adresse.rufnummer).arg(zahl(10, 89));
        p.fax = adresse.fax;
        // A company contact has the initial and surname at the company's domain: Jörg Müller
        // becomes j.mueller@ and the domain. The umlauts are spelled out before the initial is
        // taken.
        p.email = QStringLiteral("%1.%2@%3").arg(kennung(vorname).left(1), kennung(nachname), adresse.domain);
    } else {
        // A private contact shares the address's telephone, gets no fax, and draws a mail provider
        // again, which may differ from the address's.
        p.telefon = adresse.telefon;
        p.email = QStringLiteral("%1.%2@%3").arg(kennung(vorname), kennung(nachname), wahl(kMailanbieter));
    }
    if (chance(60)) {
        const QString vorwahl = wahl(kMobilvorwahlen);
        p.mobiltel = vorwahl + QLatin1Char(' ') + ziffern(zahl(7, 8));
    }
    p.telefon = hoechstens(p.telefon, 20);
    p.email = hoechstens(p.email, 60);
    p.hauptansprechpartner = hauptansprechpartner;
    return p;
}

// Same order as adressWerte. A new column goes into both at the same place, otherwise the values
// after it land in the wrong columns.
QStringList Datengenerator::adressSpalten()
{
    return {QStringLiteral("NUMMER"),   QStringLiteral("SUCHNAME"), QStringLiteral("NAME"),
            QStringLiteral("BEZEICH"),  QStringLiteral("STRASSE"),  QStringLiteral("LAND"),
            QStringLiteral("PLZ"),      QStringLiteral("ORT"),      QStringLiteral("TELEFON"),
            QStringLiteral("FAX"),      QStringLiteral("EMAIL"),    QStringLiteral("HOMEPAGE"),
            QStringLiteral("KUNDENNR"), QStringLiteral("TURNUSTAGE"), QStringLiteral("USERNAME")};
}

QVariantList Datengenerator::adressWerte(const Adresse& a)
{
    return {a.nummer, a.suchname, a.name, a.bezeich, a.strasse, a.land, a.plz, a.ort,
            a.telefon, a.fax, a.email, a.homepage, a.kundennr, a.turnustage, a.username};
}

// Writes each address with its contacts, activities and tasks in a single engine call. Within an
// address they are made in that order, because activities name contacts, and tasks name both. With
// no addresses asked for, it returns zeros and leaves the database untouched; negative counts per
// address are taken as 0.
Datengenerator::Ergebnis Datengenerator::fuellen(db::Connection& verbindung, const Umfang& umfang,
                                                 const Fortschritt& fortschritt)
{
    Ergebnis ergebnis;
    if (umfang.adressen <= 0)
        return ergebnis;
    // Held in 64 bits so that the products for the key blocks stay exact. One beyond the int range
    // then fails the limit test in schluesselblock instead of wrapping round.
    const qint64 n = umfang.adressen;
    const int ansprechJe = qMax(0, umfang.ansprechProAdresse);
    const int aktionenJe = qMax(0, umfang.aktionenProAdresse);
    const int aufgabenJe = qMax(0, umfang.aufgabenProAdresse);

    db::Transaction tr(&verbindung); // rolls back what is not committed
    tr.start();

    auto zeilen = [](std::initializer_list<const char*> texte) {
        QList<QVariantList> liste;
        for (const char* t : texte)
            liste.append({text(t)});
        return liste;
    };
    nachschlagetabelle(verbindung, tr, QStringLiteral("LAND"), {QStringLiteral("KENNZEICH"), QStringLiteral("BEZEICH")},
                       {{QStringLiteral("D"), QStringLiteral("Deutschland")},
                        {QStringLiteral("A"), QStringLiteral("Österreich")},
                        {QStringLiteral("CH"), QStringLiteral("Schweiz")}});
    const auto kategorien = nachschlagetabelle(verbindung, tr, QStringLiteral("KATEGORIE"), {QStringLiteral("BEZEICHNUNG")},
                                               zeilen({"A-Kunde", "B-Kunde", "C-Kunde", "Interessent", "Lieferant"}));
    const auto stati = nachschlagetabelle(verbindung, tr, QStringLiteral("STATUS"), {QStringLiteral("BEZEICHNUNG")},
                                          zeilen({"aktiv", "ruhend", "in Verhandlung", "gekündigt"}));
    QList<QVariantList> aktartVorgaben;
    for (const char* t : {"Telefonat", "Besuch", "Brief", "E-Mail", "Angebot", "Rechnung", "Messekontakt", "Katalogversand"})
        aktartVorgaben.append({text(t), QStringLiteral("J")});
    const auto aktarten = nachschlagetabelle(verbindung, tr, QStringLiteral("AKTART"),
                                             {QStringLiteral("BEZEICH"), QStringLiteral("EINMALIG")}, aktartVorgaben);
    const auto wertungen = nachschlagetabelle(verbindung, tr, QStringLiteral("WERTUNG"), {QStringLiteral("TEXT")},
                                              zeilen({"sehr gut", "gut", "neutral", "schlecht"}));
    const auto projekte = nachschlagetabelle(
        verbindung, tr, QStringLiteral("PROJEKT"), {QStringLiteral("BEZEICH")},
        zeilen({"Frühjahrsaktion", "Hausmesse", "Neukundengewinnung", "Wartungsverträge", "Händlerschulung"}));

    // All keys are reserved up front, so a task can refer to an activity of the same engine call
    // without asking the database for its key. 100 addresses with 2 contacts each take 200 contact
    // keys.
    int adressNr = schluesselblock(verbindung, tr, QStringLiteral("GEN_ADRESS"), n);
    int ansprechNr = schluesselblock(verbindung, tr, QStringLiteral("GEN_ANSPRECH"), n * ansprechJe);
    int aktionNr = schluesselblock(verbindung, tr, QStringLiteral("GEN_AKTION"), n * aktionenJe);
    int aufgabeNr = schluesselblock(verbindung, tr, QStringLiteral("GEN_AUFGABEN"), n * aufgabenJe);
    // The keys of this run are consecutive, so its addresses go from this one to this one plus
    // adressen minus 1.
    ergebnis.ersteAdresse = adressNr;

    // The six further columns follow in the order in which the loop appends their values to
    // adressWerte.
    const QStringList adressSp = adressSpalten() + QStringList{
        QStringLiteral("ABTEILUNG"), QStringLiteral("BEMERKUNG"), QStringLiteral("ASPANSCHR"),
        QStringLiteral("KATEGORIENR"), QStringLiteral("KONTAKT_MERKEN"), QStringLiteral("STATUSNR")};
    const QStringList ansprechSp = {
        QStringLiteral("NUMMER"), QStringLiteral("ADRESSNR"), QStringLiteral("ANREDE"), QStringLiteral("NAME"),
        QStringLiteral("FUNKTION"), QStringLiteral("TELEFON"), QStringLiteral("MOBILTEL"), QStringLiteral("FAX"),
        QStringLiteral("EMAIL"), QStringLiteral("ASPANSCHR")};
    const QStringList aktionSp = {
        QStringLiteral("NUMMER"), QStringLiteral("ADRESSNR"), QStringLiteral("THEMA"), QStringLiteral("TEXT"),
        QStringLiteral("DATUM"), QStringLiteral("PROJEKT"), QStringLiteral("ANTWORT"), QStringLiteral("WERTUNGNR"),
        QStringLiteral("KOSTEN"), QStringLiteral("AKTARTNR"), QStringLiteral("ADRESSASPNAME"), QStringLiteral("USERNAME")};
    const QStringList aufgabeSp = {
        QStringLiteral("NUMMER"), QStringLiteral("ADRESSNR"), QStringLiteral("AKTIONNR"), QStringLiteral("TERMIN"),
        QStringLiteral("DAUER"), QStringLiteral("ABSENDER"), QStringLiteral("EMPFAENGER"), QStringLiteral("ART"),
        QStringLiteral("BETREFF_KZ"), QStringLiteral("BETREFF_TEXT"), QStringLiteral("AUFGABE_KZ"),
        QStringLiteral("AUFGABE_TEXT"), QStringLiteral("ERLEDIGT"), QStringLiteral("GESEHEN"), QStringLiteral("ERINNERN"),
        QStringLiteral("AKTION_ID")};

    // These calls fix the parameter order that the loop has to follow. An address takes 21 values,
    // a contact 10, an activity 12 and a task 16: with 2 contacts, 3 activities and 1 task that
    // makes 21 + 20 + 36 + 16 = 93.
    Zeilenblock block;
    block.tabelle(QStringLiteral("ADRESS"), adressSp, 1, {QStringLiteral("BEMERKUNG")});
    block.tabelle(QStringLiteral("ANSPRECH"), ansprechSp, ansprechJe);
    block.tabelle(QStringLiteral("AKTION"), aktionSp, aktionenJe, {QStringLiteral("TEXT")});
    block.tabelle(QStringLiteral("AUFGABEN"), aufgabeSp, aufgabenJe, {QStringLiteral("AUFGABE_TEXT")});
    db::Query einfuegen(&verbindung, &tr);
    // The names with a colon in this text are variables of the block itself; the values are bound
    // to the question marks by position.
    einfuegen.setParamCheck(false);
    einfuegen.setSql(block.sql());
    einfuegen.prepare();
    QVariantList zeilenwerte; // the parameters of one address's block, in order
    auto zeile = [&zeilenwerte](const QVariantList& werte) { zeilenwerte += werte; };

    const QString ja = QStringLiteral("J");
    const QString nein = QStringLiteral("N");
    const QDateTime heute = stichtag();
    QVector<Ansprechpartner> kontakte;
    QVector<int> aktionen;

    for (int i = 0; i < umfang.adressen; ++i) {
        zeilenwerte.clear();
        const Adresse a = naechsteAdresse(adressNr++);
        kontakte.clear();
        // The first contact is the main one. Its name also goes into the address row and into the
        // tasks below.
        for (int k = 0; k < ansprechJe; ++k)
            kontakte.append(naechsterAnsprechpartner(a, k == 0));

        QVariantList werte = adressWerte(a);
        // A lookup table without rows gives NULL and takes no draw.
        werte << a.abteilung
              << (chance(10) ? QVariant(wahl(kBemerkungen)) : QVariant())
              << (kontakte.isEmpty() ? QVariant() : QVariant(hoechstens(kontakte.first().anzeigename(), 100)))
              << (kategorien.isEmpty() ? QVariant() : QVariant(kategorien[roh() % kategorien.size()].nummer))
              << nein
              // From the key, not from the random sequence: the other values of a seed stay as they were.
              << (stati.isEmpty() ? QVariant() : QVariant(stati[(a.nummer * 7 + a.nummer / 3) % stati.size()].nummer));
        zeile(werte);
        ++ergebnis.adressen;

        // Written right after the address row, as the block expects its parameters.
        for (const Ansprechpartner& p : std::as_const(kontakte)) {
            zeile({ansprechNr++, a.nummer, p.anrede, p.name, p.funktion, p.telefon, p.mobiltel, p.fax, p.email,
                   p.hauptansprechpartner ? ja : nein});
            ++ergebnis.ansprechpartner;
        }

        aktionen.clear();
        for (int k = 0; k < aktionenJe; ++k) {
            // Without activity types the text "Kontakt" is used with number 0, which turns into
            // NULL for AKTARTNR below.
            const Eintrag art = aktarten.isEmpty() ? Eintrag{0, QStringLiteral("Kontakt")} : aktarten[roh() % aktarten.size()];
            // The pointer stays valid through this loop because kontakte does not change until the
            // next address.
            const Ansprechpartner* kontakt = kontakte.isEmpty() ? nullptr : &kontakte[roh() % kontakte.size()];
            const QString partner = kontakt ? kontakt->anzeigename() : QString();
            // One draw per statement: the order of function arguments is unspecified.
            const QString gespraech = wahl(kGespraeche).arg(kontakt ? kontakt->imSatz() : a.name);
            QString notiz = QStringLiteral("%1: %2.").arg(gespraech, wahl(kErgebnisse));
            const QDateTime datum = zeitpunkt(3 * 365, 0);
            if (chance(40))
                notiz += QStringLiteral(" Nächster Kontakt: %1.")
                             .arg(datum.date().addDays(zahl(7, 60)).toString(QStringLiteral("dd.MM.yyyy")));
            // Several draws in one statement are fine here: the elements of a braced list are
            // evaluated from left to right, unlike function arguments. A project is set in about
            // 30 of 100 cases, a rating in half, and costs from 0 to 500.00 in a quarter.
            zeile({aktionNr, a.nummer, hoechstens(art.text, 25), notiz, datum,
                    projekte.isEmpty() || !chance(30) ? QVariant() : QVariant(projekte[roh() % projekte.size()].nummer),
                    chance(10) ? ja : nein,
                    wertungen.isEmpty() || !chance(50) ? QVariant() : QVariant(wertungen[roh() % wertungen.size()].nummer),
                    chance(25) ? QVariant(zahl(0, 50000) / 100.0) : QVariant(),
                    art.nummer > 0 ? QVariant(art.nummer) : QVariant(), hoechstens(partner, 30), wahl(kBenutzer)});
            // Kept for the tasks of this address; the key is raised here, after the row above has
            // used it.
            aktionen.append(aktionNr++);
            ++ergebnis.aktionen;
        }

        for (int k = 0; k < aufgabenJe; ++k) {
            const QDateTime termin = zeitpunkt(60, 90);
            // Numbered from 1 as in the database, hence the minus 1 where the texts are fetched.
            const int betreff = zahl(1, static_cast<int>(std::size(kBetreffe)));
            const int aufgabe = zahl(1, static_cast<int>(std::size(kAufgaben)));
            const QString partner = kontakte.isEmpty() ? a.name : kontakte.first().anzeigename();
            const QString telefon = kontakte.isEmpty() ? a.telefon : kontakte.first().telefon;
            // A task is done only when its date lies before the reference day, and then in about
            // 85 of 100 cases. For later dates the test stops early and takes no draw.
            const bool erledigt = termin < heute && chance(85);
            // A task that is done also counts as seen; of the others about half are. A link to an
            // activity, set in about half the cases, leads to one of the same address.
            zeile({aufgabeNr++, a.nummer,
                    aktionen.isEmpty() || !chance(50) ? QVariant() : QVariant(aktionen[roh() % aktionen.size()]),
                    termin, zahl(1, 8) * 0.25, wahl(kBenutzer), wahl(kBenutzer), wahl(kAufgabenarten), betreff,
                    text(kBetreffe[betreff - 1]), aufgabe,
                    QStringLiteral("%1 – %2, Tel. %3").arg(text(kAufgaben[aufgabe - 1]), partner, telefon),
                    erledigt ? ja : nein, erledigt || chance(50) ? ja : nein, chance(30) ? ja : nein, 0});
            ++ergebnis.aufgaben;
        }

        // The position in zeilenwerte is the parameter's number, so a value too many or too few in
        // one row shifts those of the rows after it.
        for (int p = 0; p < zeilenwerte.size(); ++p)
            einfuegen.setParam(p, zeilenwerte[p]);
        einfuegen.exec();

        // Counts finished addresses: with 500 it commits after 500, 1000 and so on. With 0 the
        // whole run is one transaction.
        if (umfang.adressenJeTransaktion > 0 && (i + 1) % umfang.adressenJeTransaktion == 0)
            tr.commit(); // the prepared statements stay; the next exec starts the next batch
        if (fortschritt && ((i + 1) % 1000 == 0 || i + 1 == umfang.adressen))
            fortschritt(i + 1, umfang.adressen);
    }
    // When the last address ended a batch, as with 1000 addresses in batches of 500, the loop has
    // committed already and no transaction is open.
    if (tr.isActive())
        tr.commit();
    if (umfang.indexStatistik)
        db::IndexStatistik::aktualisieren(verbindung);
    return ergebnis;
}

// Works in two stages: firms, article groups and articles in one transaction, then the turnover
// lines in batches. The new keys and prices are kept in memory, so a line is put together without
// reading from the database.
Datengenerator::UmsatzErgebnis Datengenerator::umsatzFuellen(db::Connection& verbindung, const UmsatzUmfang& umfang,
                                                             const Fortschritt& fortschritt)
{
    UmsatzErgebnis ergebnis;
    db::Transaction tr(&verbindung);
    tr.start();

    // Addresses the lines go to, with their customer numbers.
    QVector<QPair<int, QString>> adressen;
    {
        db::Query q(&verbindung, &tr);
        // In key order, so that a random index means the same address on each run. Without
        // addresses, the lines carry NULL for address and customer number.
        q.setSql(QStringLiteral("select NUMMER, KUNDENNR from ADRESS order by NUMMER"));
        q.exec();
        while (q.next())
            adressen.append({q.value(0).toInt(), q.value(1).toString()});
    }

    const int firmen = qMax(0, umfang.vertretungen);
    int firmaNr = schluesselblock(verbindung, tr, QStringLiteral("GEN_VERTFIRM"), firmen);
    QVector<int> firmenNr;
    {
        db::Query q(&verbindung, &tr);
        q.setSql(QStringLiteral("insert into VERTFIRM (NUMMER, NAME, PLZ_ORT, TELEFON) values (:N, :NAME, :ORT, :TEL)"));
        q.prepare();
        for (int i = 0; i < firmen; ++i) {
            // One draw per statement: the order of function arguments is unspecified.
            const QString teil = wahl(kFirmenteile);
            const QString art = wahl(kFirmenarten);
            const Ort& ort = kOrte[roh() % std::size(kOrte)];
            const QString rufnummer = ziffern(6);
            q.setParam(QStringLiteral("N"), firmaNr);
            // The running number keeps names apart when the same two words are drawn again, as in
            // "Alpha Werke 1".
            q.setParam(QStringLiteral("NAME"), QStringLiteral("%1 %2 %3").arg(teil, art).arg(i + 1));
            q.setParam(QStringLiteral("ORT"), QStringLiteral("%1 %2").arg(text(ort.plz), text(ort.name)));
            q.setParam(QStringLiteral("TEL"), QStringLiteral("%1 %2").arg(text(ort.vorwahl), rufnummer));
            q.exec();
            firmenNr.append(firmaNr++);
        }
        ergebnis.vertretungen = firmen;
    }

    // The names are taken from a list of 20 and not repeated, so asking for 50 groups gives 20.
    const int gruppen = qBound(0, umfang.artikelgruppen, int(std::size(kArtikelgruppen)));
    int gruppeNr = schluesselblock(verbindung, tr, QStringLiteral("GEN_ARTGRUPPE"), gruppen);
    QVector<int> gruppenNr;
    {
        db::Query q(&verbindung, &tr);
        q.setSql(QStringLiteral("insert into ARTGRUPPE (NUMMER, BEZEICH) values (:N, :B)"));
        q.prepare();
        for (int i = 0; i < gruppen; ++i) {
            q.setParam(QStringLiteral("N"), gruppeNr);
            q.setParam(QStringLiteral("B"), text(kArtikelgruppen[i]));
            q.exec();
            gruppenNr.append(gruppeNr++);
        }
        ergebnis.artikelgruppen = gruppen;
    }

    const int artikelAnzahl = qMax(0, umfang.artikel);
    int artikelNr = schluesselblock(verbindung, tr, QStringLiteral("GEN_ARTIKEL"), artikelAnzahl);
    struct Artikel
    {
        int nummer;
        // Whole cents, so that price times quantity is exact.
        qint64 preisCent;
    };
    QVector<Artikel> artikel;
    {
        db::Query q(&verbindung, &tr);
        q.setSql(QStringLiteral("insert into ARTIKEL (NUMMER, ARTIKELNR, BEZEICH, PREIS, MEINHEIT, ARTIKELGRUPPE) "
                                "values (:N, :NR, :B, :P, :E, :G)"));
        q.prepare();
        for (int i = 0; i < artikelAnzahl; ++i) {
            const qint64 preis = zahl(99, 250000); // 0,99 to 2.500,00
            const QString wort = wahl(kArtikelwoerter);
            const QString zusatz = wahl(kArtikelzusaetze);
            q.setParam(QStringLiteral("N"), artikelNr);
            // Padded to five digits: the first article is A-00001. From the 100,000th on the
            // number simply gets longer.
            q.setParam(QStringLiteral("NR"), QStringLiteral("A-%1").arg(i + 1, 5, 10, QLatin1Char('0')));
            q.setParam(QStringLiteral("B"), QStringLiteral("%1 %2").arg(wort, zusatz));
            // Cents with a scale of 2: 1999 stands for 19.99.
            q.setParam(QStringLiteral("P"), QVariant::fromValue(db::Decimal{preis, 2}));
            q.setParam(QStringLiteral("E"), QStringLiteral("Stk"));
            q.setParam(QStringLiteral("G"), gruppenNr.isEmpty() ? QVariant() : QVariant(gruppenNr[roh() % gruppenNr.size()]));
            q.exec();
            artikel.append({artikelNr++, preis});
        }
        ergebnis.artikel = artikelAnzahl;
    }
    // The master data is committed by itself, so it stays when writing the lines fails later.
    tr.commit();

    // The lines, a hundred per engine call.
    const qint64 zeilen = qMax<qint64>(0, umfang.zeilen);
    constexpr int jeBlock = 100;
    const QStringList spalten = {QStringLiteral("NUMMER"), QStringLiteral("DATUM"), QStringLiteral("RECHNR"),
                                 QStringLiteral("VERTNR"), QStringLiteral("ADRESSNR"), QStringLiteral("KUNDENNR"),
                                 QStringLiteral("ARTIKELNR"), QStringLiteral("MENGE"), QStringLiteral("UMSATZ"),
                                 QStringLiteral("PROVISION"), QStringLiteral("WAEHRUNG")};
    tr.start();
    int zeileNr = schluesselblock(verbindung, tr, QStringLiteral("GEN_UMSATZ"), zeilen);
    std::unique_ptr<db::Query> block;
    int blockGroesse = 0;
    // At least one year, so 0 or a negative number of years still spreads the lines over 365 days.
    const int tage = qMax(1, umfang.jahre) * 365;
    const QDateTime heute = stichtag();
    QVariantList werte;
    for (qint64 i = 0; i < zeilen;) {
        const int n = int(qMin<qint64>(jeBlock, zeilen - i));
        // The statement is built and prepared anew when the number of rows changes, which happens
        // at the start and for a shorter last block. 250 lines run as 100, 100 and 50 with two
        // prepares.
        if (!block || blockGroesse != n) {
            Zeilenblock b;
            b.tabelle(QStringLiteral("UMSATZ"), spalten, n);
            block = std::make_unique<db::Query>(&verbindung, &tr);
            block->setParamCheck(false);
            block->setSql(b.sql());
            block->prepare();
            blockGroesse = n;
        }
        werte.clear();
        for (int k = 0; k < n; ++k) {
            const int menge = zahl(1, 50);
            // About one line in twenty has no article; its amount is then drawn from 1.00 to
            // 5,000.00 instead of being price times quantity.
            const Artikel* a = artikel.isEmpty() || chance(5) ? nullptr : &artikel[roh() % artikel.size()];
            qint64 cent = a ? a->preisCent * menge : zahl(100, 500000);
            if (chance(3))
                cent = -cent; // credit note
            // Integer division drops the fraction, so 50 is added away from zero first. 59.97 is
            // 5997 cents: 29985 + 50 = 30035, which gives 300 cents. For -5997 the sum is -30035
            // and the result -300, so a credit note mirrors its invoice.
            const qint64 provision = (cent * 5 + (cent < 0 ? -50 : 50)) / 100; // 5 %, rounded half away from zero
            const auto* adresse = adressen.isEmpty() ? nullptr : &adressen[roh() % adressen.size()];
            QDateTime datum = heute.addDays(-zahl(0, tage));
            // Drawn before the minute in a statement of its own, for the same reason as in
            // zeitpunkt, but over all 24 hours.
            const int stunde = zahl(0, 23);
            datum.setTime(QTime(stunde, zahl(0, 59)));
            // Values in the order of spalten, eleven per line. The draws within this chain keep
            // their order, since C++17 evaluates the left side of << before the right.
            werte << zeileNr++ << datum << QStringLiteral("R%1").arg(ziffern(8))
                  << (firmenNr.isEmpty() || chance(5) ? QVariant() : QVariant(firmenNr[roh() % firmenNr.size()]))
                  << (adresse ? QVariant(adresse->first) : QVariant()) << (adresse ? QVariant(adresse->second) : QVariant())
                  << (a ? QVariant(a->nummer) : QVariant()) << double(menge)
                  << QVariant::fromValue(db::Decimal{cent, 2}) << QVariant::fromValue(db::Decimal{provision, 2})
                  << QStringLiteral("EUR");
        }
        for (int p = 0; p < werte.size(); ++p)
            block->setParam(p, werte[p]);
        block->exec();
        const qint64 vorher = i;
        i += n;
        ergebnis.zeilen = i;
        // i moves on by whole blocks and can step over a multiple, so the quotients before and
        // after are compared rather than a remainder. With 250 per transaction, going from 200 to
        // 300 lifts the quotient from 0 to 1 and commits at 300.
        if (umfang.zeilenJeTransaktion > 0 && i / umfang.zeilenJeTransaktion != vorher / umfang.zeilenJeTransaktion)
            tr.commit();
        // Reports each time another 10,000 lines are passed, and at the end. The callback takes
        // int, hence the cap on both figures.
        if (fortschritt && (i / 10000 != vorher / 10000 || i == zeilen))
            fortschritt(int(qMin<qint64>(i, std::numeric_limits<int>::max())), int(qMin<qint64>(zeilen, std::numeric_limits<int>::max())));
    }
    if (tr.isActive())
        tr.commit();
    if (umfang.indexStatistik)
        db::IndexStatistik::aktualisieren(verbindung);
    return ergebnis;
}

// Writes tasks without addresses, spread in time and shared between one chosen user and the
// others. The position in the run decides date, recipient and, for the chosen user, whether a task
// is open. Returns the number written.
qint64 Datengenerator::aufgabenFuellen(db::Connection& verbindung, const AufgabenUmfang& umfang, const Fortschritt& fortschritt)
{
    if (umfang.aufgaben <= 0)
        return 0;
    const int jeBlock = 200;
    db::Transaction tr(&verbindung);
    tr.start();
    const QDateTime heute = stichtag();
    const QString ja = QStringLiteral("J");
    const QString nein = QStringLiteral("N");

    // Deputy periods (USERNAME away, VERTRETERNAME receives).
    const struct
    {
        // nullptr stands for umfang.benutzer, here and in vertreter.
        const char* user;
        int von, bis; // days from the reference day
        const char* vertreter;
    } perioden[] = {{"SKRAUSE", -14, 7, nullptr}, {"JWOLF", -380, -366, nullptr}, {nullptr, -35, -28, "TBERGMANN"}};
    // The first period, from 14 days before to 7 days after, spans the reference day; the other
    // two are over by then. In the third, the chosen user is the one who is away.
    for (const auto& v : perioden) {
        db::Query q(&verbindung, &tr);
        q.setSql(QStringLiteral("insert into USERVERTRETUNG (USERNAME, VONDATUM, BISDATUM, VERTRETERNAME) values (:U, :V, :B, :D)"));
        q.setParam(QStringLiteral("U"), v.user ? QString::fromLatin1(v.user) : umfang.benutzer);
        q.setParam(QStringLiteral("V"), heute.addDays(v.von));
        q.setParam(QStringLiteral("B"), heute.addDays(v.bis));
        q.setParam(QStringLiteral("D"), v.vertreter ? QString::fromLatin1(v.vertreter) : umfang.benutzer);
        q.exec();
    }

    const QStringList spalten = {
        QStringLiteral("NUMMER"), QStringLiteral("TERMIN"), QStringLiteral("DAUER"), QStringLiteral("ABSENDER"),
        QStringLiteral("EMPFAENGER"), QStringLiteral("ART"), QStringLiteral("BETREFF_KZ"), QStringLiteral("BETREFF_TEXT"),
        QStringLiteral("AUFGABE_KZ"), QStringLiteral("ERLEDIGT"), QStringLiteral("GESEHEN"), QStringLiteral("ERINNERN"),
        QStringLiteral("AKTION_ID")};
    Zeilenblock block;
    // Thirteen values per task, so a full block binds 2600 parameters.
    block.tabelle(QStringLiteral("AUFGABEN"), spalten, jeBlock);
    db::Query einfuegen(&verbindung, &tr);
    einfuegen.setParamCheck(false);
    einfuegen.setSql(block.sql());
    einfuegen.prepare();

    // The other users, the user himself left out.
    QStringList andere;
    // A chosen user who is not in the list removes no one. At most one of the six names goes, so
    // the list cannot be empty when the loop takes a remainder by its size.
    for (const char* b : kBenutzer)
        if (QString::fromLatin1(b) != umfang.benutzer)
            andere << QString::fromLatin1(b);

    int nummer = schluesselblock(verbindung, tr, QStringLiteral("GEN_AUFGABEN"), umfang.aufgaben);
    // Tasks come in the order they are made: dated over five years up to 30 days
    // before the reference day, the last fiftieth from 30 days before to 60 after.
    // What is still open is recent: the user's last benutzerOffen tasks, of the
    // others' tasks the recent ones in nine of ten cases and a few forgotten old
    // ones; the newest open ones are the unseen ones.
    const qint64 frisch = umfang.aufgaben - umfang.aufgaben / 50;
    // Length of the older stretch, 1795 days from the start five years back to 30 days before the
    // reference day; the recent stretch of 90 days follows on from it.
    const qint64 sekundenAlt = qint64(5 * 365 - 30) * 86400;
    const qint64 sekundenNeu = qint64(90) * 86400;
    const QDateTime anfang = heute.addDays(-5 * 365);
    // The user's tasks are spread evenly over the whole run.
    const qint64 schritt = umfang.benutzerAufgaben > 0 ? qMax<qint64>(1, umfang.aufgaben / umfang.benutzerAufgaben) : 0;
    int benutzerGeschrieben = 0;
    QVariantList werte;
    qint64 geschrieben = 0;
    // Binds a full block and empties the list, so the next block's values start at parameter 0
    // again.
    const auto blockSchreiben = [&] {
        for (int p = 0; p < werte.size(); ++p)
            einfuegen.setParam(p, werte[p]);
        einfuegen.exec();
        werte.clear();
    };
    for (qint64 i = 0; i < umfang.aufgaben; ++i) {
        const bool vomBenutzer = schritt > 0 && i % schritt == 0 && benutzerGeschrieben < umfang.benutzerAufgaben;
        QString empfaenger;
        bool offen = false;
        bool gesehen = true;
        if (vomBenutzer) {
            empfaenger = umfang.benutzer;
            // Counting from the end makes the latest tasks the open ones. With 5,000 tasks of
            // which 300 are open, rest falls to 300 at task 4,701, and this and the later ones are
            // open. Unseen ones are found the same way, so these are open too as long as
            // benutzerUngesehen is not above benutzerOffen.
            const int rest = umfang.benutzerAufgaben - benutzerGeschrieben; // this one and those after it
            offen = rest <= umfang.benutzerOffen;
            gesehen = rest > umfang.benutzerUngesehen;
            ++benutzerGeschrieben;
        } else {
            empfaenger = andere[roh() % andere.size()];
            // Among the old tasks about one in a thousand is still open.
            offen = i >= frisch ? chance(90) : roh() % 1000 == 0;
            // Finished and old tasks count as seen without a draw; of the recent open ones about
            // 15 in 100 are unseen.
            gesehen = !offen || i < frisch || chance(85);
        }
        // Dates rise evenly with the index within each stretch, multiplied before dividing so that
        // little is lost. Of 1,000,000 tasks, number 490,000 falls halfway through the old
        // stretch, 897.5 days after the start. Number 990,000 is halfway through the recent one,
        // 45 days in and so 15 days after the reference day.
        const qint64 sekunde = i < frisch ? sekundenAlt * i / qMax<qint64>(1, frisch)
                                          : sekundenAlt + sekundenNeu * (i - frisch) / qMax<qint64>(1, umfang.aufgaben - frisch);
        const QDateTime t = anfang.addSecs(sekunde);
        // Cut down to the quarter hour: 12:37 becomes 12:30.
        const QDateTime termin(t.date(), QTime(t.time().hour(), (t.time().minute() / 15) * 15));
        // Draws 1 to 10, so the eleventh subject does not occur among these tasks.
        const int betreff = zahl(1, 10);
        werte << nummer++ << termin << zahl(0, 8) * 0.25 << wahl(kBenutzer) << empfaenger << wahl(kAufgabenarten) << betreff
              << text(kBetreffe[betreff - 1]) << zahl(1, 7) << (offen ? nein : ja) << (gesehen ? ja : nein)
              << (offen && chance(30) ? ja : nein) << 0;
        ++geschrieben;
        if (geschrieben % jeBlock == 0)
            blockSchreiben();
        // 100,000 is a multiple of the block size, so no values are waiting in werte here and the
        // reported tasks have all been written and committed.
        if (geschrieben % 100000 == 0) {
            tr.commit();
            if (fortschritt)
                fortschritt(int(geschrieben), umfang.aufgaben);
        }
    }
    // The last, partial block through a block of its own size.
    if (!werte.isEmpty()) {
        // The prepared block expects exactly 200 rows, so the remainder needs a statement of its
        // own. 1,050 tasks fill five blocks and leave 650 values, which are 50 rows of 13.
        const int rest = int(werte.size() / spalten.size());
        Zeilenblock letzter;
        letzter.tabelle(QStringLiteral("AUFGABEN"), spalten, rest);
        db::Query q(&verbindung, &tr);
        q.setParamCheck(false);
        q.setSql(letzter.sql());
        q.prepare();
        for (int p = 0; p < werte.size(); ++p)
            q.setParam(p, werte[p]);
        q.exec();
    }
    // With an exact multiple of 100,000 tasks the loop made the last commit, and nothing is open
    // any more.
    if (tr.isActive())
        tr.commit();
    if (umfang.indexStatistik)
        db::IndexStatistik::aktualisieren(verbindung);
    return geschrieben;
}

} // namespace zv::bench

#pragma once

// The standard filter page of the address window: the data inspector
// `diFilter` with its items (groups, text items, pick lists, lookups and
// dates), over the record buffer FILTER_EINSTELLUNG. The window places it on
// its page "Standardfilter" and asks it for the criteria at every filter run.

#include <QStringList>
#include <QWidget>

namespace zv {

struct AdressFilterKriterien;
class TDataInspector;
class TInspectorItem;

namespace db {
class Connection;
class DataSet;
class Transaction;
} // namespace db

class TAdressStandardfilter : public QWidget
{
    Q_OBJECT

public:
    explicit TAdressStandardfilter(QWidget* parent = nullptr);
    ~TAdressStandardfilter() override;

    // Opens the lookups of the items and the buffer FILTER_EINSTELLUNG on the
    // given connection and transaction; fills the "Benutzer" item with the
    // login names.
    void oeffnen(db::Connection* verbindung, db::Transaction* transaktion, const QStringList& loginNamen);

    // Writes the criteria of every item that is set into `kriterien` (the
    // standard filter part; the quick filter part is left as it is).
    void kriterienFuellen(AdressFilterKriterien& kriterien) const;

    // Empty when every item can be read; else the German message for the
    // first date item whose text is no real date (31.02.2025), which would
    // otherwise count as not set. The window shows it instead of filtering.
    QString pruefen() const;

    // Empties every item, closes and reopens the buffer and resets the
    // inspector ("Filterbedingungen löschen").
    void leeren();

    // Makes the item "Suchname" current.
    void suchnameAktivieren();

    // Reads the lookups of the items again (the window returns to the front:
    // changes made in other windows appear); chosen records stay chosen.
    void nachschlagenAktualisieren();

    TDataInspector* diFilter = nullptr;
    db::DataSet* ibFilter = nullptr;

signals:
    // Enter in the inspector: the window refreshes the list.
    void aktualisieren();

private:
    db::DataSet* nachschlagen(const QString& name, const QString& sql);
    void itemsAnlegen();
    void vorgangsGruppe(TInspectorItem* gruppe, const QString& praefix, const QString& artTag,
                        const QString& artCaption, const QString& datumVonCaption, db::DataSet* arten);

    QList<db::DataSet*> m_nachschlagen; // every lookup of the items, ibFilter not among them
    db::DataSet* m_projekte = nullptr;  // ibLpProjekt
    db::DataSet* m_wertungen = nullptr; // ibLpWertung
};

} // namespace zv

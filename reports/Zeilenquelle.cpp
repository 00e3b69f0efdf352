#include "reports/Zeilenquelle.h"

#include "database/DataSet.h"
#include "database/Query.h"
#include "reports/Datenverbindungen.h"

#include <QPointer>

#include <stdexcept>

namespace zv::reports {

namespace {

[[noreturn]] void abbrechen(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

class Leer : public Zeilenquelle
{
public:
    QStringList spalten() const override { return {}; }
    void starten() override {}
    bool naechste(QVector<QVariant>&) override { return false; }
};

class AbfrageZeilen : public Zeilenquelle
{
public:
    AbfrageZeilen(const QString& sql, const QString& bericht, db::Connection* verbindung, db::Transaction* transaktion,
                  const QHash<QString, QVariant>& parameter)
        : m_abfrage(verbindung, transaktion)
    {
        m_abfrage.setSql(sql);
        m_abfrage.prepare();
        // A definition only reads; a statement that would change data is refused.
        if (!m_abfrage.isSelect())
            abbrechen(QStringLiteral("Die Datenabfrage des Berichts „%1“ muss eine SELECT-Abfrage sein.").arg(bericht));
        for (const QString& name : m_abfrage.paramNames()) {
            const QString gross = name.toUpper();
            if (!parameter.contains(gross))
                abbrechen(QStringLiteral("Der Parameter „%1“ des Berichts „%2“ hat keinen Wert.").arg(name, bericht));
            m_abfrage.setParam(name, parameter.value(gross));
        }
        for (const db::Column& c : m_abfrage.columns())
            m_spalten << c.name.toUpper();
    }

    QStringList spalten() const override { return m_spalten; }
    void starten() override { m_abfrage.exec(); }
    bool naechste(QVector<QVariant>& zeile) override
    {
        if (!m_abfrage.next()) {
            m_abfrage.close();
            return false;
        }
        zeile = m_abfrage.row();
        return true;
    }

private:
    db::Query m_abfrage;
    QStringList m_spalten;
};

// Reads a data set as it stands, without moving its current row: rows by
// index, read on block by block as they are asked for.
class DatensatzZeilen : public Zeilenquelle
{
public:
    DatensatzZeilen(const QString& name, const Datenverbindung& v)
        : m_name(name)
        , m_daten(v.daten)
        , m_nurAktuelleZeile(v.nurAktuelleZeile)
    {
        // A closed data set is opened for the run and closed again after it.
        if (!m_daten->isActive()) {
            m_daten->open();
            m_geoeffnet = true;
        }
        for (const QString& feld : m_daten->fieldNames())
            m_spalten << feld.toUpper();
    }

    ~DatensatzZeilen() override
    {
        if (m_geoeffnet && m_daten)
            m_daten->close();
    }

    QStringList spalten() const override { return m_spalten; }
    void starten() override { m_zeile = 0; }

    bool naechste(QVector<QVariant>& zeile) override
    {
        if (!m_daten)
            abbrechen(QStringLiteral("Die Datenverbindung „%1“ ist nicht mehr vorhanden.").arg(m_name));
        const int felder = m_daten->fieldCount();
        zeile.resize(felder);
        if (m_nurAktuelleZeile) {
            if (m_zeile++ > 0 || m_daten->currentRow() < 0)
                return false;
            for (int i = 0; i < felder; ++i)
                zeile[i] = m_daten->value(i);
            return true;
        }
        while (m_zeile >= m_daten->fetchedCount() && !m_daten->isComplete())
            if (m_daten->fetchMore(Block) == 0)
                break;
        if (m_zeile >= m_daten->fetchedCount())
            return false;
        for (int i = 0; i < felder; ++i)
            zeile[i] = m_daten->valueAt(m_zeile, i);
        ++m_zeile;
        return true;
    }

private:
    static constexpr int Block = 200;

    QString m_name;
    QPointer<db::DataSet> m_daten;
    bool m_nurAktuelleZeile = false;
    bool m_geoeffnet = false;
    int m_zeile = 0;
    QStringList m_spalten;
};

} // namespace

std::unique_ptr<Zeilenquelle> zeilenquelle(const Daten& daten, const QString& bericht, db::Connection* verbindung,
                                           db::Transaction* transaktion, const QHash<QString, QVariant>& parameter)
{
    const QString name = daten.auswahl.isEmpty() ? daten.verbindung : daten.auswahl;
    if (name.isEmpty())
        return daten.sql.isEmpty() ? leereZeilenquelle()
                                   : std::make_unique<AbfrageZeilen>(daten.sql, bericht, verbindung, transaktion, parameter);
    const auto v = reports::verbindung(name);
    if (!v)
        abbrechen(QStringLiteral("Die Datenverbindung „%1“ ist nicht vorhanden.").arg(name));
    if (!v->auswahl) {
        if (!daten.auswahl.isEmpty())
            abbrechen(QStringLiteral("Die Datenverbindung „%1“ ist keine Auswahl.").arg(name));
        return std::make_unique<DatensatzZeilen>(name, *v);
    }

    // A selection: its statement, or the report's with the selection's
    // condition and order put in; its values bound next to the report's.
    const Zeilenauswahl a = v->auswahl();
    if (a.bedingung.trimmed().isEmpty() || a.reihenfolge.trimmed().isEmpty() || a.abfrage.trimmed().isEmpty())
        abbrechen(QStringLiteral("Die Auswahl „%1“ ist unvollständig.").arg(name));
    QString sql = a.abfrage;
    if (!daten.auswahl.isEmpty()) {
        sql = daten.sql;
        sql.replace(kAuswahlMarke, QLatin1Char('(') + a.bedingung + QLatin1Char(')'));
        sql.replace(kReihenfolgeMarke, a.reihenfolge);
    }
    QHash<QString, QVariant> werte = parameter;
    for (const auto& [wertName, wert] : a.parameter)
        werte.insert(wertName.toUpper(), wert);
    return std::make_unique<AbfrageZeilen>(sql, bericht, verbindung, transaktion, werte);
}

std::unique_ptr<Zeilenquelle> leereZeilenquelle()
{
    return std::make_unique<Leer>();
}

} // namespace zv::reports

/*
 * Stands in for a word processor in tests: opening and every action on a document append one entry
 * to the service's single list, and no file is touched. A document keeps only its path and a
 * reference to the service, so entries of several documents appear in true call order. Answers
 * come from the service's settings at the moment of the call, so changing them also affects
 * documents already open.
 */
#include "platform/Textverarbeitung.h"

namespace zv {

WordDokument::~WordDokument() = default;
Textverarbeitung::~Textverarbeitung() = default;

namespace {

class AufzeichnendesDokument final : public WordDokument
{
public:
    AufzeichnendesDokument(AufzeichnendeTextverarbeitung& dienst, QString pfad)
        : m_dienst(dienst)
        , m_pfad(std::move(pfad))
    {
    }

    QString pfad() const override { return m_pfad; }
    QString format() const override { return m_dienst.format; }

    bool formularfeldSetzen(const QString& name, const QString& wert) override
    {
        merken(QStringLiteral("feld"), name, wert);
        // The attempt is recorded before the name is checked, so unknown fields show up in the
        // list too.
        return m_dienst.formularfelder.contains(name);
    }
    bool suchenErsetzen(const QString& name, const QString& wert) override
    {
        merken(QStringLiteral("ersetzen"), name, wert);
        return m_dienst.ersetzenGelingt;
    }
    bool speichern() override
    {
        merken(QStringLiteral("speichern"));
        return true;
    }
    bool anzeigen() override
    {
        merken(QStringLiteral("anzeigen"));
        return true;
    }
    bool drucken(const QString& drucker) override
    {
        // The printer name lands in the entry's `name`; `wert` stays empty.
        merken(QStringLiteral("drucken"), drucker);
        return true;
    }
    QString fehler() const override { return {}; }

private:
    void merken(const QString& art, const QString& name = {}, const QString& wert = {})
    {
        m_dienst.aufrufe.append({m_pfad, art, name, wert});
    }

    // Not owned: the service must outlive its documents.
    AufzeichnendeTextverarbeitung& m_dienst;
    QString m_pfad;
};

} // namespace

std::unique_ptr<WordDokument> AufzeichnendeTextverarbeitung::oeffnen(const QString& pfad, QString* fehler)
{
    aufrufe.append({pfad, QStringLiteral("oeffnen"), {}, {}});
    if (!oeffnenGelingt) {
        if (fehler)
            *fehler = QStringLiteral("Das Dokument konnte nicht geöffnet werden.");
        return nullptr;
    }
    return std::make_unique<AufzeichnendesDokument>(*this, pfad);
}

} // namespace zv

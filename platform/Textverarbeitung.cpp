#include "platform/Textverarbeitung.h"

namespace zv {

namespace {

// Used until a word processor layer for the files is in place: every file is
// refused with a clear message.
class KeineTextverarbeitung final : public Textverarbeitung
{
public:
    std::unique_ptr<WordDokument> oeffnen(const QString&, QString* fehler) override
    {
        if (fehler)
            *fehler = QStringLiteral("Dokumente aus Vorlagen können auf diesem System nicht bearbeitet werden.");
        return nullptr;
    }
};

} // namespace

Textverarbeitung& textverarbeitung()
{
    if (Textverarbeitung* dienst = Textverarbeitung::installed())
        return *dienst;
    static KeineTextverarbeitung keine;
    return keine;
}

} // namespace zv

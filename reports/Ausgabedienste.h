#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace zv {

class TRavePrintDialog;

namespace reports {
class Renderer;
}

// Services of the output routes that live in their own units: the file
// writers for formats other than the output system's PDF, and the PDF/A step
// after a PDF was written. Unset means not available; the routes then say so.
struct Ausgabedienste
{
    // A writer for "RTF" or "HTML" (upper case); null for other formats.
    static inline std::function<std::unique_ptr<reports::Renderer>(const QString& Format)> RendererErzeugen;
    // Turns the PDF the dialog's last run wrote into `Datei` into PDF/A in
    // place; false with the cause in `Fehler`, the file then unchanged.
    static inline std::function<bool(TRavePrintDialog& Dialog, const QString& Datei, QString& Fehler)>
        PdfAKonvertieren;
};

} // namespace zv

/*
 * Stores the file writer factory and the PDF/A converter in the static function members of
 * Ausgabedienste.
 */
#include "reports/AusgabediensteEinrichten.h"

#include "reports/Ausgabedienste.h"
#include "reports/Dateischreiber.h"
#include "reports/PdfAKonverter.h"

namespace zv {

void ausgabediensteEinrichten()
{
    Ausgabedienste::RendererErzeugen = reports::dateiRendererErzeugen;
    Ausgabedienste::PdfAKonvertieren = reports::pdfAKonvertieren;
}

} // namespace zv

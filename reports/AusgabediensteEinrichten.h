#pragma once

namespace zv {

// Sets the output services of the report routes (Ausgabedienste.h): the RTF
// and HTML writers and the PDF/A step. Called once at program start.
void ausgabediensteEinrichten();

} // namespace zv

#pragma once

#include "reports/Ausgabesystem.h"

#include <memory>

namespace zv::reports {

// A laid-out report as one HTML document: UTF-8, every text escaped, the
// page header above and the page footer below one table of the report's rows.
class HtmlRenderer final : public Renderer
{
public:
    QString format() const override { return QStringLiteral("HTML"); }
    bool schreiben(Layout& layout, const QString& datei, QString* fehler) override;
};

// A laid-out report as an RTF document: the rows as tables, the page header
// and footer as the document's header and footer (with page numbers), every
// character beyond ASCII as a \u escape.
class RtfRenderer final : public Renderer
{
public:
    QString format() const override { return QStringLiteral("RTF"); }
    bool schreiben(Layout& layout, const QString& datei, QString* fehler) override;
};

// The writer of a format ("RTF", "HTML", any case); null for any other.
std::unique_ptr<Renderer> dateiRendererErzeugen(const QString& Format);

} // namespace zv::reports

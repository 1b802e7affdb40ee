#pragma once
// Lays out a PrintSheet on pages: A4, 12 mm margins, a serif display face for the
// name and the headings, a sans-serif body and monospace numbers; a section group
// that does not fit on what is left of a page starts the next page.
#include "engine/printsheet.h"

#include <QPagedPaintDevice>
#include <QString>

namespace vm::print {

// Sets A4 and the margins on the device and paints every page. False when the
// device cannot be painted on.
bool paintSheet(QPagedPaintDevice& device, const PrintSheet& sheet);

// The sheet as a PDF file. Returns the Russian message of a failure, empty on success.
QString writePdf(const PrintSheet& sheet, const QString& path);

}  // namespace vm::print

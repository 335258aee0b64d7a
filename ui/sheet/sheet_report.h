#pragma once

#include "sheet/sheet.h"

#include <QDateTime>
#include <QString>

class QPagedPaintDevice;

// The calculation report: an A4 landscape document with a title, the sheet's file
// name, the date, the limits profile, the table of runs and the totals. Black text
// and rules only, so that it reads the same printed in black and white.
namespace sheet_report {

inline const QString kTitle = QStringLiteral("热水采暖管道水力计算书");

// The report as HTML (what the PDF and the printer receive). fileName is shown as
// given ("未命名" when empty).
QString reportHtml(const sheet::Sheet& sheet, const QString& fileName, const QDateTime& when);

// Lays the report out on a printer or PDF writer (A4 landscape, 12 mm margins).
void render(
    const sheet::Sheet& sheet, const QString& fileName, const QDateTime& when, QPagedPaintDevice* device);

// Writes the report as a PDF, replacing the file whole; returns the reason on
// failure, or an empty text.
QString writePdf(const sheet::Sheet& sheet, const QString& fileName, const QString& pdfPath);

} // namespace sheet_report

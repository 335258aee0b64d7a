#include "ui/sheet/sheet_report.h"

#include "design/limits.h"
#include "design/pipe_series.h"
#include "sheet/csv.h"
#include "ui/sheet/sheet_model.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <iterator>

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The Chinese name of a row's pipe series; an id this version does not know as it is.
QString materialName(const std::string& id)
{
    if (const design::PipeSeries* series = design::builtinSeriesOrDefault(id))
        return qs(series->nameZh);
    return qs(id);
}

QString cell(const QString& text, const char* align = "right")
{
    return QStringLiteral("<td align=\"%1\">%2</td>").arg(QLatin1String(align), text.toHtmlEscaped());
}

QString number(double value, int decimals) { return QString::number(value, 'f', decimals); }

} // namespace

namespace sheet_report {

QString reportHtml(const sheet::Sheet& sheet, const QString& fileName, const QDateTime& when)
{
    QString html;
    html.reserve(int(400 + sheet.size() * 400));
    html += QStringLiteral("<html><body style=\"color:#000000\">");
    html += QStringLiteral("<h2 align=\"center\">%1</h2>").arg(kTitle);
    html +=
        QStringLiteral("<p>文件：%1&nbsp;&nbsp;&nbsp;&nbsp;日期：%2&nbsp;&nbsp;&nbsp;&nbsp;限值标准：%3</p>")
            .arg((fileName.isEmpty() ? QStringLiteral("未命名") : fileName).toHtmlEscaped(),
                when.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                SheetModel::profileText(sheet).toHtmlEscaped());
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\" "
                           "style=\"border-collapse:collapse; border-color:#000000\"><thead><tr>");
    // Per cent of the width: room for a derived flow's fifteen digits and a reason.
    constexpr int kWidths[] = {8, 4, 4, 4, 12, 6, 5, 5, 5, 4, 5, 4, 4, 5, 5, 15, 5};
    static_assert(std::size(kWidths) == sheet::kCsvColumns.size());
    for (std::size_t c = 0; c < sheet::kCsvColumns.size(); ++c) {
        const std::string_view heading = sheet::kCsvColumns[c];
        html += QStringLiteral("<th width=\"%1%\">%2</th>")
                    .arg(kWidths[c])
                    .arg(QString::fromUtf8(heading.data(), qsizetype(heading.size())).toHtmlEscaped());
    }
    html += QStringLiteral("</tr></thead><tbody>");
    for (const sheet::Row& row : sheet.rows()) {
        const auto& in = row.inputs;
        const auto& out = row.outcome;
        html += QStringLiteral("<tr>");
        html += cell(qs(row.label), "left");
        for (const std::string* text : {&in.supplyTemperature, &in.returnTemperature, &in.load})
            html += cell(qs(*text));
        html += cell(qs(out.flowDerived ? out.flow : in.flow));
        html += cell(qs(in.diameter));
        html += cell(qs(out.nominalSize), "center");
        for (const std::string* text : {&in.density, &in.roughness, &in.length, &in.coefficient})
            html += cell(qs(*text));
        html += cell(qs(in.runCount), "center");
        html += cell(qs(out.shown.velocity));
        html += cell(qs(out.shown.specificLoss));
        html += cell(qs(out.shown.runLoss));
        html += cell(qs(out.statusZh), "left");
        html += cell(materialName(row.material), "left");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</tbody></table>");
    const sheet::Totals t = sheet.totals();
    html += QStringLiteral("<p><b>合计</b>：%1 个管段，总管长 %2 m，总压力损失 %3 kPa（%4 mH<sub>2</sub>O）")
                .arg(sheet.size())
                .arg(number(t.lengthM, 2), number(t.pressureLossKpa, 2), number(t.waterColumnM, 3));
    if (t.failedRows > 0)
        html += QStringLiteral("；另有 %1 个管段未能计算，未计入压力损失").arg(t.failedRows);
    html += QStringLiteral("。</p><p style=\"font-size:small\">压力损失按水柱高度换算：ρ = 1000 kg/m³，"
                           "g = 9.80665 m/s²。</p></body></html>");
    return html;
}

void render(
    const sheet::Sheet& sheet, const QString& fileName, const QDateTime& when, QPagedPaintDevice* device)
{
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
        QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    QTextDocument document;
    QFont font;
    font.setPointSizeF(7.5);
    document.setDefaultFont(font);
    document.setHtml(reportHtml(sheet, fileName, when));
    document.print(device);
}

QString writePdf(const sheet::Sheet& sheet, const QString& fileName, const QString& pdfPath)
{
    QSaveFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    {
        QPdfWriter writer(&file);
        writer.setTitle(kTitle);
        writer.setCreator(QStringLiteral("pipecalc"));
        writer.setResolution(300);
        render(sheet, fileName, QDateTime::currentDateTime(), &writer);
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace sheet_report

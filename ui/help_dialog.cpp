/*
 * Builds the in-program manual and shows it in a dialog. pageHtml reads the manual from a resource
 * and replaces two placeholder comments with HTML generated from the built-in limits profiles and
 * pipe series, so those lists come from the same data the calculations use. The constructor calls
 * pageHtml once, puts the page in a text browser and adds a single Close button.
 */
#include "ui/help_dialog.h"

#include "design/limits.h"
#include "design/pipe_series.h"
#include "design/pipe_sizes.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Escaped so that a name, source or clause containing < or & stays text and does not break the
// markup.
QString qs(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

// Six significant digits in the shortest form, so 0.8 prints as "0.8" and 1.0 as "1".
QString number(double value) { return QString::number(value, 'g', 6); }

// Maximum velocities written as runs of sizes with the same limit: "DN15 0.8；DN20 1 ...".
QString velocityText(const design::LimitsProfile& p)
{
    // This assumes maxVelocity has an entry for each listed size, in the same order. With no
    // sizes, the loop never runs and the text is empty.
    const auto sizes = design::listedDiameters();
    QStringList parts;
    std::size_t start = 0;
    // The loop runs one step past the last size so the final run is written out. For example, with
    // limits 0.8, 0.8, 1: at i=2 the first two sizes are written as one range at 0.8; at i=3 the
    // third is written alone at 1.
    for (std::size_t i = 1; i <= sizes.size(); ++i) {
        if (i < sizes.size() && p.maxVelocity[i] == p.maxVelocity[start])
            continue;
        QString range = QString::fromUtf8(sizes[start].dn.data(), qsizetype(sizes[start].dn.size()));
        if (i - 1 != start)
            range += QStringLiteral("～") +
                QString::fromUtf8(sizes[i - 1].dn.data(), qsizetype(sizes[i - 1].dn.size()));
        parts << range + QStringLiteral(" 不大于 ") + number(p.maxVelocity[start]) + QStringLiteral(" m/s");
        start = i;
    }
    return parts.join(QStringLiteral("；"));
}

QString profilesHtml()
{
    QString html;
    for (const design::LimitsProfile& p : design::builtinProfiles()) {
        html += QStringLiteral("<h4>%1</h4><ul>").arg(qs(p.nameZh));
        html += QStringLiteral("<li>流速：%1</li>").arg(velocityText(p));
        html += QStringLiteral("<li>比摩阻：不大于 %1 Pa/m").arg(number(p.maxSpecificLoss));
        // The economic range is shown only when both of its bounds are set.
        if (p.economicLow && p.economicHigh)
            html += QStringLiteral("；经济比摩阻 %1～%2 Pa/m（低于下限仅作提示）")
                        .arg(number(*p.economicLow), number(*p.economicHigh));
        html += QStringLiteral("</li>");
        if (p.maxImbalance)
            html += QStringLiteral("<li>并联环路（不包括共用段）压力损失相对差额：不大于 %1%</li>")
                        .arg(number(*p.maxImbalance * 100));
        for (const design::LimitSource& s : p.sources) {
            // Any quantity other than the three named ones is labelled as the maximum specific
            // loss.
            const QString what = s.quantity == "velocity" ? QStringLiteral("流速")
                : s.quantity == "economicRange"           ? QStringLiteral("经济比摩阻")
                : s.quantity == "maxImbalance" ? QStringLiteral("并联环路压力损失相对差额")
                                               : QStringLiteral("最大比摩阻");
            html += QStringLiteral("<li>%1出处：%2，%3</li>").arg(what, qs(s.source), qs(s.clause));
        }
        html += QStringLiteral("</ul>");
    }
    return html;
}

// Each pipe series with its standard, its sizes and its roughness, and where they
// were taken from.
QString materialsHtml()
{
    QString html;
    for (const design::PipeSeries& s : design::builtinSeries()) {
        QStringList sizes;
        for (const design::SeriesSize& size : s.sizes)
            sizes << qs(size.label);
        html += QStringLiteral("<h4>%1（%2）</h4><ul>").arg(qs(s.nameZh), qs(s.id));
        html += QStringLiteral("<li>规格：%1</li>").arg(qs(s.standard));
        html += QStringLiteral("<li>%1</li>").arg(sizes.join(QStringLiteral("，")));
        html +=
            QStringLiteral("<li>粗糙度 %1 m：%2</li></ul>").arg(qs(s.roughnessText), qs(s.roughnessSource));
    }
    return html;
}

} // namespace

QString HelpDialog::pageHtml()
{
    QFile file(QStringLiteral(":/help/manual_zh.html"));
    // Without the resource, the dialog shows a short notice instead of an empty page.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<p>使用说明缺失。</p>");
    QString html = QString::fromUtf8(file.readAll());
    // If the manual has no placeholder, nothing is inserted for it.
    html.replace(QStringLiteral("<!--PROFILES-->"), profilesHtml());
    html.replace(QStringLiteral("<!--MATERIALS-->"), materialsHtml());
    return html;
}

HelpDialog::HelpDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpDialog"));
    setWindowTitle(QStringLiteral("使用说明"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setOpenExternalLinks(false);
    m_browser->setHtml(pageHtml());
    m_browser->setAccessibleName(QStringLiteral("使用说明"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    // The Close button emits rejected, which closes the dialog through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addWidget(buttons);
    resize(720, 600);
}

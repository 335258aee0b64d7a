/*
 * Builds the modal form for a sheet's report title block, with five line edits filled from a
 * ReportInfo, an intro label above them and OK and Cancel buttons below. ask() creates the dialog
 * on the stack and runs it with exec(). It reads the trimmed texts back through info() only when
 * the dialog was accepted, so cancelling returns nullopt and gives the caller nothing to apply.
 */
#include "ui/sheet/report_info_dialog.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The edit is created without a parent and is reparented when its form layout is installed in the
// dialog. Its minimum width is 36 widths of the digit zero: with a 7 px digit, that is 252 px.
QLineEdit* edit(const char* name, const std::string& text)
{
    auto* field = new QLineEdit(QString::fromStdString(text));
    field->setObjectName(QLatin1String(name));
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 36);
    return field;
}

// Leading and trailing spaces are dropped, so a field holding only spaces comes back as an empty
// string.
std::string utf8(const QLineEdit* field) { return field->text().trimmed().toStdString(); }

} // namespace

ReportInfoDialog::ReportInfoDialog(const sheet::ReportInfo& info, QWidget* parent)
    : QDialog(parent)
    , m_project(edit("projectEdit", info.project))
    , m_part(edit("partEdit", info.part))
    , m_designer(edit("designerEdit", info.designer))
    , m_checker(edit("checkerEdit", info.checker))
    , m_date(edit("dateEdit", info.date))
{
    setObjectName(QStringLiteral("reportInfoDialog"));
    setWindowTitle(QStringLiteral("计算书信息"));
    // Only the shown field is prefilled, yet info() will return today's ISO date (yyyy-MM-dd) even
    // if the user never touches it.
    if (info.date.empty())
        m_date->setText(QDate::currentDate().toString(Qt::ISODate));

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("以下内容印在计算书首页的标题栏中，并随计算表一同保存。"));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("工程名称(&N)："), m_project);
    form->addRow(QStringLiteral("子项(&P)："), m_part);
    form->addRow(QStringLiteral("设计(&D)："), m_designer);
    form->addRow(QStringLiteral("校对(&C)："), m_checker);
    form->addRow(QStringLiteral("日期(&T)："), m_date);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

sheet::ReportInfo ReportInfoDialog::info() const
{
    return {utf8(m_project), utf8(m_part), utf8(m_designer), utf8(m_checker), utf8(m_date)};
}

std::optional<sheet::ReportInfo> ReportInfoDialog::ask(const sheet::ReportInfo& info, QWidget* parent)
{
    ReportInfoDialog dialog(info, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.info();
}

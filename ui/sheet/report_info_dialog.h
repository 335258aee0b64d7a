#pragma once

#include "sheet/sheet.h"

#include <QDialog>

#include <optional>

class QLineEdit;

// 计算书信息: the title block of the sheet's calculation report (project, part of the
// project, designer, checker, date), entered once per sheet and kept in its file. An
// empty date is offered as today's. Closing it with Esc or the window's button, or
// 取消, changes nothing.
class ReportInfoDialog : public QDialog {
    Q_OBJECT

public:
    ReportInfoDialog(const sheet::ReportInfo& info, QWidget* parent = nullptr);

    // The texts as typed.
    sheet::ReportInfo info() const;

    // Shows the dialog; the title block entered, or nullopt when the user cancelled.
    static std::optional<sheet::ReportInfo> ask(const sheet::ReportInfo& info, QWidget* parent);

private:
    QLineEdit* m_project;
    QLineEdit* m_part;
    QLineEdit* m_designer;
    QLineEdit* m_checker;
    QLineEdit* m_date;
};

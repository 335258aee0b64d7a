/*
 * Every box goes through ask, which first records its text, then takes the oldest queued answer,
 * or in test mode with an empty queue the default button with a warning, and only otherwise shows
 * a modal QMessageBox whose buttons are relabelled by buttonText. The answer queue and the last
 * text are function-local statics shared by all calls, so answers queued by a test are used up by
 * whichever boxes come next.
 */
#include "ui/prompt.h"

#include <QAbstractButton>
#include <QStandardPaths>

#include <deque>
#include <optional>

namespace {

std::deque<QMessageBox::StandardButton>& answers()
{
    // First in, first out: setNextAnswer appends and answered takes from the front, so two queued
    // answers go to the next two boxes in that order.
    static std::deque<QMessageBox::StandardButton> queue;
    return queue;
}

QString& lastShown()
{
    static QString text;
    return text;
}

QString buttonText(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Save:
        return QStringLiteral("保存");
    case QMessageBox::Discard:
        return QStringLiteral("不保存");
    case QMessageBox::Cancel:
        return QStringLiteral("取消");
    // Yes and No read as 恢复 and 放弃 in every question that offers them.
    case QMessageBox::Yes:
        return QStringLiteral("恢复");
    case QMessageBox::No:
        return QStringLiteral("放弃");
    default:
        return QStringLiteral("确定");
    }
}

// The pre-set answer, or, in test mode with none, the default.
std::optional<QMessageBox::StandardButton> answered(QMessageBox::StandardButton defaultButton)
{
    if (!answers().empty()) {
        const auto answer = answers().front();
        answers().pop_front();
        return answer;
    }
    if (QStandardPaths::isTestModeEnabled()) {
        qWarning("unanswered message box, taking its default: %s", qUtf8Printable(lastShown()));
        return defaultButton;
    }
    return std::nullopt;
}

QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon, const QString& title,
    const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    lastShown() = text;
    // A queued answer wins even outside test mode, and the text is recorded before it, so lastText
    // also reports boxes that were never shown.
    if (const auto answer = answered(defaultButton))
        return *answer;
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    for (QAbstractButton* b : box.buttons())
        b->setText(buttonText(box.standardButton(b)));
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

namespace prompt {

QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return ask(parent, QMessageBox::Question, title, text, buttons, defaultButton);
}

void warning(QWidget* parent, const QString& title, const QString& text)
{
    ask(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void information(QWidget* parent, const QString& title, const QString& text)
{
    ask(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void setNextAnswer(QMessageBox::StandardButton answer) { answers().push_back(answer); }

int pendingAnswers() { return int(answers().size()); }

void clearAnswers() { answers().clear(); }

QString lastText() { return lastShown(); }

} // namespace prompt

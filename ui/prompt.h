#pragma once

#include <QMessageBox>
#include <QString>

// The program's modal questions and warnings, with a seam for tests: an answer
// given beforehand with setNextAnswer is taken instead of showing the box (the way
// KeePassXC's MessageBox::setNextAnswer works). While QStandardPaths' test mode is
// on, a box nobody answered is not shown either: it takes its default answer and
// says so on the standard error stream, so a test can never hang on a dialog.
namespace prompt {

// Asks; the buttons are labelled in Chinese (保存, 不保存, 取消, 恢复, 放弃, ...).
QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);
// Says what went wrong, with one button, 确定.
void warning(QWidget* parent, const QString& title, const QString& text);
// Tells how something went that the user may have expected otherwise, with 确定.
void information(QWidget* parent, const QString& title, const QString& text);

// The answer the next box takes without being shown; answers queue up in order.
void setNextAnswer(QMessageBox::StandardButton answer);
int pendingAnswers();
void clearAnswers();
// The text of the last box asked or shown, answered or not (for tests).
QString lastText();

} // namespace prompt

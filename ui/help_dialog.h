#pragma once

#include <QDialog>

class QTextBrowser;

// 使用说明: the manual, in the program, in Chinese. The limits profiles are listed
// from the same data the assistant checks against.
class HelpDialog : public QDialog {
    Q_OBJECT

public:
    explicit HelpDialog(QWidget* parent = nullptr);

    // The page's HTML.
    static QString pageHtml();

private:
    QTextBrowser* m_browser = nullptr;
};

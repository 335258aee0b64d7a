#pragma once

#include <QApplication>

#include <functional>

class QLocale;
class QSocketNotifier;
class QTranslator;

// The calculator's application object. It is the last line of defence: an
// exception that no handler caught would otherwise leave Qt's event loop and end
// the program without a word. Here it is reported; a calculation failure on the
// standard error stream, after which the program goes on, anything else in a
// message box, after which the program ends.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // What is done with an unexpected failure's message. By default a calculation
    // failure is written to the standard error stream and the program goes on;
    // anything else shows a message box, then the event loop ends with a failure
    // status. Tests answer it themselves.
    using FailureReporter = std::function<void(const QString& message)>;
    void setFailureReporter(FailureReporter reporter);

    // Lets SIGTERM, SIGINT and SIGHUP end the event loop normally, so the program
    // closes its window and exits with status 0 instead of being killed.
    void quitOnTerminationSignals();
    // A termination signal arrived: whatever is still to come (a question asked
    // before the event loop started) must not keep the program.
    bool terminating() const { return m_terminating; }

    // Loads Qt's own translations (its dialogs, buttons and context menus) for the
    // locale: traditional Chinese for a Chinese locale in that script, simplified
    // Chinese for any other locale, since every other text of the window is. Returns
    // the file loaded, or an empty text when there is none (the dialogs then stay in
    // English). A second call replaces the first one's translations.
    //   zh_TW, zh_HK -> ".../qtbase_zh_TW.qm"; zh_CN, en_US, de_DE -> ".../qtbase_zh_CN.qm"
    QString loadQtTranslations(const QLocale& locale);

signals:
    // A termination signal arrived: emitted just before the windows are closed, so
    // that they can keep what they hold without asking.
    void terminationRequested();

private:
    void reportUnexpected(const QString& message, bool endProgram);

    FailureReporter m_reporter;
    QTranslator* m_qtTranslator = nullptr;
    QSocketNotifier* m_signalNotifier = nullptr;
    bool m_terminating = false;
};

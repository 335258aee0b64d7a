#include "calc/calc_failure.h"
#include "ui/application.h"
#include "ui/form/form1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace {

// An object whose event handling fails the way a broken slot would.
class Throwing : public QObject {
public:
    std::function<void()> fail;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            fail();
        return QObject::event(e);
    }
};

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void unexpectedFailuresAreReported_data();
    void unexpectedFailuresAreReported();
    void failureInTheRunningLoopIsReported();
    void calculationFailureKeepsTheProgramRunning();
    void terminationSignalEndsTheLoopCleanly();
    void signalsWhileBusyEndTheLoopOnce_data();
    void signalsWhileBusyEndTheLoopOnce();
    void signalSocketsStayInThisProcess();
    void qtDialogsSpeakChinese_data();
    void qtDialogsSpeakChinese();
};

void ApplicationTest::unexpectedFailuresAreReported_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("message");
    QTest::newRow("standard-exception") << 0 << "Unexpected failure: disk on fire.";
    QTest::newRow("calculation-failure") << 1 << "The calculation failed: division by zero.";
    QTest::newRow("anything-else") << 2 << "Unexpected failure of an unknown kind.";
}

void ApplicationTest::unexpectedFailuresAreReported()
{
    QFETCH(int, which);
    QFETCH(QString, message);

    auto* app = qobject_cast<Application*>(qApp);
    QVERIFY(app);
    QStringList reports;
    app->setFailureReporter([&](const QString& m) { reports << m; });

    Throwing object;
    object.fail = [which] {
        if (which == 0)
            throw std::runtime_error("disk on fire");
        if (which == 1)
            throw calc::CalcFailure(calc::FailureKind::DivisionByZero);
        throw 42;
    };
    QEvent event(QEvent::User);
    QCOMPARE(QCoreApplication::sendEvent(&object, &event), false);
    QCOMPARE(reports, QStringList{message});
    app->setFailureReporter({});
}

void ApplicationTest::failureInTheRunningLoopIsReported()
{
    auto* app = qobject_cast<Application*>(qApp);
    QStringList reports;
    app->setFailureReporter([&](const QString& m) {
        reports << m;
        QCoreApplication::exit(3);
    });
    Throwing object;
    object.fail = [] { throw std::logic_error("broken"); };
    QTimer::singleShot(0, &object, [&] { QCoreApplication::postEvent(&object, new QEvent(QEvent::User)); });
    QCOMPARE(QCoreApplication::exec(), 3);
    QCOMPARE(reports, QStringList{"Unexpected failure: broken."});
    app->setFailureReporter({});
}

void ApplicationTest::calculationFailureKeepsTheProgramRunning()
{
    // The default reporter: a warning, no message box, and the loop goes on.
    QTest::ignoreMessage(QtWarningMsg, "The calculation failed: division by zero.");
    Throwing object;
    object.fail = [] {
        throw calc::CalcFailure(calc::FailureKind::DivisionByZero, calc::InputField::Diameter);
    };
    bool dialogShown = false;
    QTimer::singleShot(0, &object, [&] {
        QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
        QTimer::singleShot(0, [&] {
            // A message box would be open now; close it rather than hang.
            if (QWidget* box = QApplication::activeModalWidget()) {
                dialogShown = true;
                box->close();
            }
            QCoreApplication::exit(7);
        });
    });
    QCOMPARE(QCoreApplication::exec(), 7);
    QVERIFY(!dialogShown);
}

void ApplicationTest::terminationSignalEndsTheLoopCleanly()
{
    auto* app = qobject_cast<Application*>(qApp);
    app->quitOnTerminationSignals();
    QWidget window;
    window.show();
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!window.isVisible());
}

void ApplicationTest::signalsWhileBusyEndTheLoopOnce_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// A storm of signals from another thread while the window recalculates on every
// turn of the loop: the loop ends with status 0, the window closes, and neither
// the handler nor the loop ever blocks on the full socket.
void ApplicationTest::signalsWhileBusyEndTheLoopOnce()
{
    QFETCH(int, signalNumber);
    auto* app = qobject_cast<Application*>(qApp);
    app->quitOnTerminationSignals();

    Form1 form;
    form.show();
    auto* load = form.findChild<QLineEdit*>(QStringLiteral("Textload1"));
    QVERIFY(load);

    constexpr int kStormStartsAt = 20;
    int ticks = 0;
    std::thread sender;
    QTimer busy;
    busy.setInterval(0);
    connect(&busy, &QTimer::timeout, &form, [&] {
        // Each turn types a key: the flow and the result line are recalculated.
        QTest::keyClick(load, ticks % 2 ? Qt::Key_Backspace : Qt::Key_5);
        if (++ticks == kStormStartsAt) {
            sender = std::thread([signalNumber] {
                for (int i = 0; i < 20000; ++i)
                    ::kill(::getpid(), signalNumber);
            });
        }
    });
    busy.start();
    const int status = QCoreApplication::exec();
    busy.stop();
    if (sender.joinable())
        sender.join();
    QCOMPARE(status, 0);
    QVERIFY(ticks >= kStormStartsAt); // the loop ended on the storm, not before it
    QVERIFY(!form.isVisible());
    // Bytes of the storm that came after the end are read here, not by the next row.
    QTest::qWait(20);
}

void ApplicationTest::signalSocketsStayInThisProcess()
{
#ifdef Q_OS_LINUX
    qobject_cast<Application*>(qApp)->quitOnTerminationSignals();
    // Every socket of this process, the signal pair included, is closed in any
    // program it starts.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int sockets = 0;
    for (const QString& name : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        const QString target = QFile::symLinkTarget(fds.filePath(name));
        if (!target.contains(QLatin1String("socket:")))
            continue;
        ++sockets;
        const int fd = name.toInt();
        QVERIFY2(::fcntl(fd, F_GETFD) & FD_CLOEXEC, qPrintable(name));
        QVERIFY2(::fcntl(fd, F_GETFL) & O_NONBLOCK, qPrintable(name));
    }
    QVERIFY(sockets >= 2);
#else
    QSKIP("reads /proc");
#endif
}

void ApplicationTest::qtDialogsSpeakChinese_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("simplified-chinese") << "zh_CN"
                                        << "qtbase_zh_CN.qm"
                                        << "取消";
    QTest::newRow("english-falls-back-to-simplified") << "en_US"
                                                      << "qtbase_zh_CN.qm"
                                                      << "取消";
    QTest::newRow("german-falls-back-to-simplified") << "de_DE"
                                                     << "qtbase_zh_CN.qm"
                                                     << "取消";
    QTest::newRow("chinese-of-singapore-is-simplified") << "zh_SG"
                                                        << "qtbase_zh_CN.qm"
                                                        << "取消";
    QTest::newRow("taiwan-traditional") << "zh_TW"
                                        << "qtbase_zh_TW.qm"
                                        << "取消";
    QTest::newRow("hong-kong-traditional") << "zh_HK"
                                           << "qtbase_zh_TW.qm"
                                           << "取消";
}

// The texts Qt's own dialogs and menus draw from its translations: the buttons of
// every box, the file dialog's "replace?" question, a line edit's context menu and
// a dock's buttons.
void ApplicationTest::qtDialogsSpeakChinese()
{
    QFETCH(QString, locale);
    QFETCH(QString, file);
    QFETCH(QString, cancel);

    auto* app = qobject_cast<Application*>(qApp);
    QVERIFY(app);
    const QString loaded = app->loadQtTranslations(QLocale(locale));
    QCOMPARE(QFileInfo(loaded).fileName(), file);

    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    const char* const english[][2] = {
        {"QPlatformTheme", "&Yes"},
        {"QFileDialog", "%1 already exists.\nDo you want to replace it?"},
        {"QLineEdit", "&Undo"},
        {"QLineEdit", "Select All"},
        {"QDockWidget", "Float"},
        {"QPrintDialog", "Print"},
    };
    for (const auto& [context, text] : english) {
        const QString translated = QCoreApplication::translate(context, text);
        QVERIFY2(translated != QLatin1String(text), text);
        // Han characters, not the English text in another form.
        QVERIFY2(std::any_of(translated.begin(), translated.end(),
                     [](QChar c) { return c.script() == QChar::Script_Han; }),
            qPrintable(translated));
    }
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"

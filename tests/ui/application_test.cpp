#include "calc/calc_failure.h"
#include "ui/application.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <stdexcept>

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

int main(int argc, char** argv)
{
    Application app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"

#include "ui/application.h"

#include "calc/calc_failure.h"

#include <QMessageBox>

#include <exception>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The write end of the pipe that carries a signal into the event loop; a signal
// handler may do little more than write(2).
int g_signalWriteFd = -1;

extern "C" void forwardSignal(int signalNumber)
{
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const auto written = ::write(g_signalWriteFd, &byte, 1);
}
#endif

} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("pipecalc"));
    setApplicationDisplayName(QStringLiteral("HEAT  PIPE LINES CALCULATION"));
    // Lets a desktop match the window to its launcher and icon.
    setDesktopFileName(QStringLiteral("io.github.pipecalc.PipeCalc"));
}

Application::~Application()
{
#ifdef Q_OS_UNIX
    if (m_signalNotifier) {
        for (int s : {SIGTERM, SIGINT, SIGHUP})
            std::signal(s, SIG_DFL);
        // The notifier goes before the socket it watches.
        const int readFd = static_cast<int>(m_signalNotifier->socket());
        delete m_signalNotifier;
        m_signalNotifier = nullptr;
        ::close(readFd);
        ::close(g_signalWriteFd);
        g_signalWriteFd = -1;
    }
#endif
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const calc::CalcFailure& failure) {
        // One bad keystroke that a handler let through must not cost the designer
        // what was typed: reported, and the program goes on.
        reportUnexpected(tr("The calculation failed: %1.").arg(QString::fromUtf8(failure.what())), false);
    } catch (const std::exception& e) {
        reportUnexpected(tr("Unexpected failure: %1.").arg(QString::fromLocal8Bit(e.what())), true);
    } catch (...) {
        reportUnexpected(tr("Unexpected failure of an unknown kind."), true);
    }
    return false;
}

void Application::setFailureReporter(FailureReporter reporter) { m_reporter = std::move(reporter); }

void Application::reportUnexpected(const QString& message, bool endProgram)
{
    if (m_reporter) {
        m_reporter(message);
        return;
    }
    if (!endProgram) {
        // No message box: the designer is typing, and the window marks the failure.
        qWarning("%s", qUtf8Printable(message));
        return;
    }
    QMessageBox::critical(nullptr, applicationDisplayName(), message);
    QCoreApplication::exit(EXIT_FAILURE);
}

void Application::quitOnTerminationSignals()
{
#ifdef Q_OS_UNIX
    if (m_signalNotifier)
        return;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return;
    g_signalWriteFd = fds[0];
    m_signalNotifier = new QSocketNotifier(fds[1], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, [this, fd = fds[1]] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(fd, &byte, 1);
        emit terminationRequested();
        closeAllWindows();
        quit();
    });
    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &action, nullptr);
#endif
}

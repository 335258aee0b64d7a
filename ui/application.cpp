#include "ui/application.h"

#include "calc/calc_failure.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <exception>
#include <memory>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The write end of the socket pair that carries a signal into the event loop. A
// signal handler may run on any thread at any moment, so the descriptor is an
// atomic that is set once and never closed: the pair lives as long as the process,
// and no handler can ever write to a descriptor that was closed or reused.
std::atomic<int> g_signalWriteFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only read a lock-free atomic");
int g_signalReadFd = -1;

extern "C" void forwardSignal(int signalNumber)
{
    // write(2) is async-signal-safe; errno must look untouched to the code the
    // signal interrupted. The socket is non-blocking: with its buffer full (a storm
    // of signals while the loop is busy) the byte is dropped, and the ones already
    // waiting end the loop just as well.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const auto written = ::write(g_signalWriteFd.load(std::memory_order_relaxed), &byte, 1);
    errno = savedErrno;
}

bool setDescriptorFlags(int fd)
{
    const int fdFlags = ::fcntl(fd, F_GETFD);
    const int statusFlags = ::fcntl(fd, F_GETFL);
    return fdFlags != -1 && statusFlags != -1 && ::fcntl(fd, F_SETFD, fdFlags | FD_CLOEXEC) != -1 &&
        ::fcntl(fd, F_SETFL, statusFlags | O_NONBLOCK) != -1;
}

// Makes the socket pair once per process: non-blocking, and closed in any program
// this one starts.
bool openSignalSocketPair()
{
    if (g_signalReadFd != -1)
        return true;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return false;
    if (!setDescriptorFlags(fds[0]) || !setDescriptorFlags(fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    g_signalReadFd = fds[1];
    g_signalWriteFd.store(fds[0]);
    return true;
}

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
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
        // From here on the signals do what they do by default. A handler that is
        // still running writes into the pair, which stays open; nobody reads it.
        for (int s : kTerminationSignals)
            std::signal(s, SIG_DFL);
        delete m_signalNotifier;
        m_signalNotifier = nullptr;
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

QString Application::loadQtTranslations(const QLocale& locale)
{
    if (m_qtTranslator) {
        removeTranslator(m_qtTranslator);
        delete m_qtTranslator;
        m_qtTranslator = nullptr;
    }
    // qtbase holds the texts of the widgets' own dialogs and menus. Qt ships them in
    // simplified (zh_CN) and traditional (zh_TW) Chinese: a Chinese user in traditional
    // script (Taiwan, Hong Kong, Macao) gets the latter; anyone else, of any language,
    // simplified Chinese, the language of the rest of the window, rather than a
    // mixture with English.
    const bool traditional =
        locale.language() == QLocale::Chinese && locale.script() == QLocale::TraditionalChineseScript;
    const QString name = traditional ? QStringLiteral("qtbase_zh_TW") : QStringLiteral("qtbase_zh_CN");
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>(this);
    if (!translator->load(name, folder))
        return {};
    const QString file = translator->filePath();
    m_qtTranslator = translator.release();
    installTranslator(m_qtTranslator);
    return file;
}

void Application::quitOnTerminationSignals()
{
#ifdef Q_OS_UNIX
    if (m_signalNotifier || !openSignalSocketPair())
        return;
    m_signalNotifier = new QSocketNotifier(g_signalReadFd, QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, [this] {
        // Everything waiting is read at once: several signals end the loop once.
        char bytes[64];
        while (::read(g_signalReadFd, bytes, sizeof bytes) > 0) { }
        m_terminating = true;
        // What must outlive the program (the sheet's recovery file) is written now,
        // before any window closes.
        emit terminationRequested();
        closeAllWindows();
        quit();
    });
    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kTerminationSignals)
        ::sigaction(s, &action, nullptr);
#endif
}

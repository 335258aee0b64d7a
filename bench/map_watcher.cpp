// Watches one X display for a top-level window with the given caption being
// mapped, for bench/startup.sh. It is one long-lived client: new clients polling
// the server in a loop make Xvfb drop connections, and a poll would miss the moment.
//
// Prints "ready" once it listens, then for each such window one line:
// "<microseconds since the epoch> <_NET_WM_PID of the window, or 0>". Ends when
// its standard input closes, or when killed.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string property(Display* display, Window window, Atom name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, type, &actualType, &format, &count, &after,
            &data) == Success &&
        data) {
        if (format == 8)
            value.assign(reinterpret_cast<const char*>(data), count);
        else if (format == 32 && count == 1)
            value = std::to_string(*reinterpret_cast<unsigned long*>(data)); // CARDINAL arrives as long
        XFree(data);
    }
    return value;
}

long long nowMicroseconds()
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<long long>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CAPTION   (on the display in DISPLAY)\n", argv[0]);
        return 2;
    }
    const std::string caption = argv[1];
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 1;
    }
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);

    // Without a window manager, top-level windows are children of the root window.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify)
                continue;
            const long long mapped = nowMicroseconds();
            const Window window = event.xmap.window;
            std::string name = property(display, window, netWmName, utf8String);
            if (name.empty())
                name = property(display, window, XA_WM_NAME, AnyPropertyType);
            if (name != caption)
                continue;
            const std::string pid = property(display, window, netWmPid, XA_CARDINAL);
            std::printf("%lld %s\n", mapped, pid.empty() ? "0" : pid.c_str());
            std::fflush(stdout);
        }
        if (poll(fds, 2, -1) < 0)
            break;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[64];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                break;
        }
        if (fds[0].revents & (POLLERR | POLLHUP))
            break;
    }
    XCloseDisplay(display);
    return 0;
}

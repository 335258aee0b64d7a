#!/usr/bin/python3
"""Reads the reason for an out-of-date result as a screen reader does.

Starts the program on its own Xvfb with a private session bus, reaches its fields
through the accessibility bus (AT-SPI), enters a load, then a supply temperature
that is no number, and checks the accessible descriptions a screen reader
announces. Every process started here, or by the bus on its behalf, is ended and
reaped before the script exits.

Usage: accessibility_reason.py path/to/pipecalc
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PR_SET_CHILD_SUBREAPER = 36

RESULT_OUT_OF_DATE = "本栏结果按先前的输入算出，与当前输入不符："
FLOW_OUT_OF_DATE = "本栏流量按先前的输入算出，与当前输入不符："
SUPPLY_NOT_A_NUMBER = "“供水温度”不是有效的数值（只能由半角数字、小数点“.”、正负号和指数符号 E 组成）。"


def read_line(fd, timeout):
    """The first line written to fd, or None after timeout seconds."""
    deadline = time.monotonic() + timeout
    data = b""
    os.set_blocking(fd, False)
    while b"\n" not in data and time.monotonic() < deadline:
        try:
            chunk = os.read(fd, 4096)
            if not chunk:
                break
            data += chunk
        except BlockingIOError:
            time.sleep(0.02)
    return data.decode().strip() if b"\n" in data else None


def start_with_fd(argv, fd_options):
    """Starts argv followed by fd_options(fd), where fd is a pipe the program
    writes its first line to; returns the process and that line."""
    r, w = os.pipe()
    proc = subprocess.Popen(argv + fd_options(w), pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    line = read_line(r, 10)
    os.close(r)
    return proc, line


def adopted_children():
    """Processes reparented to this one (the bus starts the accessibility bus and
    registry daemons, which outlive the session bus)."""
    me = str(os.getpid())
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[1] == me and fields[0] != "Z":
            pids.append(int(entry))
    return pids


def end(proc):
    if proc and proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def reap_all():
    for _ in range(50):
        for pid in adopted_children():
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        try:
            while os.waitpid(-1, os.WNOHANG)[0] > 0:
                pass
        except ChildProcessError:
            return
        time.sleep(0.1)


def find_application(desktop, pid, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for i in range(desktop.get_child_count()):
            child = desktop.get_child_at_index(i)
            if child is not None and child.get_process_id() == pid:
                return child
        time.sleep(0.1)
    return None


def fields_by_name(root, role_name="text"):
    found = {}
    stack = [root]
    while stack:
        node = stack.pop()
        if node.get_role_name() == role_name:
            found.setdefault(node.get_name(), node)
        stack.extend(node.get_child_at_index(i) for i in range(node.get_child_count()))
    return found


def run(program, failures):
    from gi.repository import Atspi  # noqa: E402  (after the bus address is set)

    desktop = Atspi.get_desktop(0)
    desktop.get_child_count()  # starts the accessibility bus
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    app = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        window = find_application(desktop, app.pid)
        if window is None:
            failures.append("the program did not appear on the accessibility bus")
            return
        fields = fields_by_name(window)
        supply, load = fields["供水温度"], fields["负荷(KW)"]
        flow, result = fields["管道流量（Kg/H）"], fields["计算结果"]

        def expect(what, got, want):
            if got != want:
                failures.append(f"{what}: {got!r}, expected {want!r}")

        def text(field):
            return field.get_text(0, -1)

        load.set_text_contents("100")
        expect("flow", text(flow), "3444.97607655502")
        line = text(result)
        expect("result line written", line.startswith("V="), True)
        expect("current result description", result.get_description(), "")

        # A supply temperature that is no number: nothing is written, and the
        # figures say they are out of date, and why.
        supply.set_text_contents("9x")
        expect("flow kept", text(flow), "3444.97607655502")
        expect("result kept", text(result), line)
        expect("result description", result.get_description(), RESULT_OUT_OF_DATE + SUPPLY_NOT_A_NUMBER)
        expect("flow description", flow.get_description(), FLOW_OUT_OF_DATE + SUPPLY_NOT_A_NUMBER)
        expect("supply description", supply.get_description(), SUPPLY_NOT_A_NUMBER)

        supply.set_text_contents("95")
        expect("result description cleared", result.get_description(), "")
        expect("supply description cleared", supply.get_description(), "")
        expect("still running", app.poll(), None)
    finally:
        end(app)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    program = sys.argv[1]
    try:
        import gi

        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError) as e:
        print(f"missing python3-gi or gir1.2-atspi-2.0 ({e}); scripts/install-deps.sh test", file=sys.stderr)
        return 1
    for tool in ("Xvfb", "dbus-daemon"):
        if shutil.which(tool) is None:
            print(f"missing {tool}; scripts/install-deps.sh test installs it", file=sys.stderr)
            return 1

    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    work = tempfile.mkdtemp(prefix="pipecalc-a11y-")
    xvfb = bus = None
    failures = []
    try:
        xvfb, display = start_with_fd(
            ["Xvfb", "-screen", "0", "1024x768x24", "-nolisten", "tcp"], lambda fd: ["-displayfd", str(fd)])
        if not display:
            print("Xvfb did not start", file=sys.stderr)
            return 1
        os.environ["DISPLAY"] = ":" + display
        os.environ.pop("WAYLAND_DISPLAY", None)
        # A private runtime directory: parallel runs do not share an accessibility bus.
        os.environ["XDG_RUNTIME_DIR"] = work
        # Settings and data of its own: the user's are left alone.
        os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
        os.environ["XDG_DATA_HOME"] = os.path.join(work, "data")
        bus, address = start_with_fd(
            ["dbus-daemon", "--session", "--nofork"], lambda fd: [f"--print-address={fd}"])
        if not address:
            print("dbus-daemon did not start", file=sys.stderr)
            return 1
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        run(program, failures)
    finally:
        end(bus)
        reap_all()
        end(xvfb)
        reap_all()
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    if not failures:
        print("ok: the reason reads through the accessibility bus")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

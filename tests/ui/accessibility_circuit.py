#!/usr/bin/python3
"""Reads the circuit's columns and the 环路 view's tables as a screen reader does.

Starts the program on its own Xvfb with a private session bus and a small heating
system (a main, two risers, five floors and a row whose upstream section does not
exist), and reads through the accessibility bus (AT-SPI), by the tables' accessible
names: the sheet's 上游管段, 末端压差 and balance columns, the tree of sections, the
loops and the balance at each branching. Every process started here, or by the bus
on its behalf, is ended and reaped before the script exits.

Usage: accessibility_circuit.py path/to/pipecalc
"""

import ctypes
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from accessibility_reason import (  # noqa: E402
    PR_SET_CHILD_SUBREAPER,
    end,
    find_application,
    reap_all,
    start_with_fd,
)

# label, upstream, load, diameter, length, terminal drop
SECTIONS = [
    ("S", "", "", ".053", "30", ""),
    ("RA", "S", "", ".041", "12", ""),
    ("RB", "S", "", ".0359", "18", ""),
    ("A1", "RA", "8", ".02125", "6", "10"),
    ("A2", "RA", "6", ".02125", "9", "10"),
    ("B1", "RB", "8", ".02125", "5", "10"),
    ("B2", "RB", "5", ".01575", "7", "10"),
    ("B3", "RB", "4", ".01575", "11", "15"),
    ("X", "Q", "3", ".01575", "4", ""),
]


def write_sheet(path):
    sheet = {
        "format": "pipecalc-sheet",
        "version": 2,
        "profile": "indoor",
        "circuit": {"sourceLoss": 0, "margin": 10},
        "columns": ["label", "upstream", "load", "diameter", "length", "terminalDrop"],
        "rows": [list(s) for s in SECTIONS],
    }
    with open(path, "w", encoding="utf-8") as f:
        json.dump(sheet, f, ensure_ascii=False)


def find(root, role, name, timeout=10):
    """The first node of the role (or one of the roles) whose name is `name` (any
    name for None), waiting for it to appear."""
    roles = {role} if isinstance(role, str) else set(role)
    deadline = time.monotonic() + timeout
    while True:
        stack = [root]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            if node.get_role_name() in roles and name in (None, node.get_name()):
                return node
            stack.extend(node.get_child_at_index(i) for i in range(node.get_child_count()))
        if time.monotonic() > deadline:
            return None
        time.sleep(0.1)


def cells(table):
    """The table's headings (one line) and its rows of cell texts."""
    headings = [table.get_column_description(c).replace("\n", "") for c in range(table.get_n_columns())]
    rows = []
    for r in range(table.get_n_rows()):
        rows.append([table.get_accessible_at(r, c).get_name() for c in range(table.get_n_columns())])
    return headings, rows


def run(program, sheet, failures):
    from gi.repository import Atspi  # noqa: E402  (after the bus address is set)

    desktop = Atspi.get_desktop(0)
    desktop.get_child_count()  # starts the accessibility bus
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    app = subprocess.Popen([program, sheet], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = find_application(desktop, app.pid)
        if window is None:
            failures.append("the program did not appear on the accessibility bus")
            return

        def expect(what, got, want):
            if got != want:
                failures.append(f"{what}: {got!r}, expected {want!r}")

        # The sheet: the circuit's columns by their headings.
        table = find(window, "table", "计算表")
        if table is None:
            failures.append("no table named 计算表")
            return
        headings, rows = cells(table)
        for heading in ("上游管段", "末端压差(kPa)", "不平衡率(%)", "需消耗压差(kPa)", "所需Kv"):
            if heading not in headings:
                failures.append(f"the sheet has no column {heading}: {headings}")
                return
        by_label = {row[headings.index("编号")]: row for row in rows}
        expect("B3's upstream section", by_label["B3"][headings.index("上游管段")], "RB")
        expect("B3's terminal drop", by_label["B3"][headings.index("末端压差(kPa)")], "15")
        expect("A floor's imbalance shown", by_label["A1"][headings.index("不平衡率(%)")] != "", True)
        expect("the main starts no branch", by_label["S"][headings.index("不平衡率(%)")], "")

        # The 环路 view, opened from its menu by its shortcut's action.
        menu_item = find(window, ("check menu item", "menu item"), "环路(C)")
        if menu_item is None:
            failures.append("no menu item 环路(C)")
            return
        menu_item.do_action(0)
        tree = find(window, "tree", "管段树")
        if tree is None:
            failures.append("no tree named 管段树")
            return
        headings, rows = cells(tree)
        expect("the tree's headings", headings[:3], ["管段", "流量(kg/h)", "管径"])
        names = [row[0] for row in rows]
        for label in ("S", "RA", "RB", "B3", "X"):
            if label not in names:
                failures.append(f"the tree of sections has no {label}: {names}")
        x = rows[names.index("X")] if "X" in names else []
        expect("X left out with its reason", bool(x) and x[-1].startswith("未计入：") and "Q" in x[-1], True)

        def page(name, table_name):
            # The page's tab pressed, as a screen reader's user does.
            tab = find(window, "page tab", name)
            if tab is None or tab.get_n_actions() == 0:
                failures.append(f"no page tab {name} to press")
            else:
                tab.do_action(0)
            return find(window, "table", table_name)

        loops = page("环路", "环路表")
        if loops is None:
            failures.append("no table named 环路表")
            return
        headings, rows = cells(loops)
        paths = [row[headings.index("环路（自热源起）")] for row in rows]
        expect("the loops", paths, ["S → RA → A1", "S → RA → A2", "S → RB → B1", "S → RB → B2", "S → RB → B3"])
        marked = [row for row in rows if row[headings.index("备注")] == "最不利"]
        expect("one loop marked 最不利", len(marked), 1)

        balance = page("分支平衡", "分支平衡表")
        if balance is None:
            failures.append("no table named 分支平衡表")
            return
        headings, rows = cells(balance)
        expect("the balance's headings", headings,
               ["分支点", "分支首段", "分支损失(kPa)", "不平衡率(%)", "状态", "需消耗压差(kPa)", "所需Kv"])
        expect("the branches", [row[0] + "/" + row[1] for row in rows],
               ["S/RA", "S/RB", "RA/A1", "RA/A2", "RB/B1", "RB/B2", "RB/B3"])
        for row in rows:
            if row[4] not in ("平衡", "需调节") or (row[4] == "需调节") != (row[5] != ""):
                failures.append(f"a branch's status and take-up disagree: {row}")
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
            ["Xvfb", "-screen", "0", "1366x768x24", "-nolisten", "tcp"], lambda fd: ["-displayfd", str(fd)])
        if not display:
            print("Xvfb did not start", file=sys.stderr)
            return 1
        os.environ["DISPLAY"] = ":" + display
        os.environ.pop("WAYLAND_DISPLAY", None)
        os.environ["XDG_RUNTIME_DIR"] = work
        os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
        os.environ["XDG_DATA_HOME"] = os.path.join(work, "data")
        sheet = os.path.join(work, "system.pipecalc")
        write_sheet(sheet)
        bus, address = start_with_fd(
            ["dbus-daemon", "--session", "--nofork"], lambda fd: [f"--print-address={fd}"])
        if not address:
            print("dbus-daemon did not start", file=sys.stderr)
            return 1
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        run(program, sheet, failures)
    finally:
        end(bus)
        reap_all()
        end(xvfb)
        reap_all()
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    if not failures:
        print("ok: the circuit's columns and tables read through the accessibility bus")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

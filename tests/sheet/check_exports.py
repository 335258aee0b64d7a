#!/usr/bin/python3
"""Reads the sheet's CSV and Excel exports back with Python's csv module and openpyxl.

    check_exports.py WRITE_EXPORTS FOLDER

runs WRITE_EXPORTS FOLDER (which writes the sample sheet of sample_sheet.cpp as
sample.csv and sample.xlsx, an empty sheet as empty.xlsx and the sample riser as
riser.xlsx) and checks what a spreadsheet program would find in them; the riser's
loops and balance are worked out again here from its 计算表. Exits non-zero with the
failed checks.
"""
import csv
import io
import math
import re
import subprocess
import sys

try:
    import openpyxl
except ImportError:
    sys.exit("check_exports.py: openpyxl is missing (Debian package python3-openpyxl)")

HEADER = ["编号", "供水温度(℃)", "回水温度(℃)", "负荷(kW)", "流量(kg/h)", "计算流量(kg/h)", "管径(m)", "公称直径",
          "介质密度(kg/m3)", "管道粗糙度(m)", "管长(m)", "局部阻力系数", "单双程", "流速(m/s)",
          "比摩阻(Pa/m)", "压力损失(kPa)", "状态", "管材", "上游管段", "末端压差(kPa)"]

LONG_LABEL = "".join("," if i % 100 == 99 else "管" for i in range(327))

# The sample rows: label and inputs as typed (supply, return, load, flow, diameter,
# density, roughness, length, coefficient, run count), the nominal size, and the
# results: unrounded velocity, specific loss and run loss (from an independent
# evaluation of the form's formulas) with the texts the result line shows; None for a
# row that does not calculate.
ROWS = [
    ('1号 "主干", 供水', ["95", "70", "", "1000", "0.068", "983.25", "0.0002", "100", "1.5", "双"], "DN65",
     (0.07778795399645329, 1.3999087317700827, 0.4199726195310248), ("0.08", "1.4", "0.42")),
    ("两行\n第二行\r\n第三行\r", ["95", "70", "100", "", "0.053", "983.25", "0.0002", "25.5", "1.5", "单"], "DN50",
     (0.44112802063311823, 54.15126856141955, 2.071286022474298), ("0.44", "54.15", "2.07")),
    (LONG_LABEL, ["95", "70", "", "3444.97607655502", "0.0805", "983.25", "0.0002", "1.5e1", " 2 ", "双"], "DN80",
     (0.19121617375231345, 6.252379892865217, 0.375142793571913), ("0.19", "6.25", "0.38")),
    ("", [" 95 ", "7e1", "", " ", ".01575", "983.25", "0.0002", "0", "1.5", "双"], "DN15", None, None),
    ("tab\there, backslash \\ and 🔥", ["95", "70", "", "abc", "0.068", "983.25", "0.0002", "0", "1.5", "anything"],
     "DN65", None, None),
    ("=SUM(A1)", ["95", "70", "", "250", "0.0275", "983.25", "0.0002", "12", "1.5", "双"], "",
     (0.11890628075358677, 10.110458412586476, 0.36397650285311317), ("0.12", "10.11", "0.36")),
]

# The flow each sample row was calculated with: typed, derived from 100 kW between 95
# and 70 ℃, or none (a blank flow without a load; a flow that is no number).
CALCULATED = ["1000", "3444.97607655502", "3444.97607655502", "", "", "250"]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def close(a, b):
    return isinstance(a, (int, float)) and math.isclose(a, b, rel_tol=1e-12, abs_tol=1e-15)


def excel_text(value):
    """A cell text as Excel shows it: OOXML writes control characters such as CR as
    _x000D_, which Excel decodes and openpyxl leaves as they are."""
    if not isinstance(value, str):
        return value
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), value)


def number(text):
    """The value of an input as the workbook holds it: a number where the text is one."""
    try:
        return float(text)
    except ValueError:
        return text


NUMBER = re.compile(r"[ \t]*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?[ \t]*\Z")


def csv_text(text):
    """A text as the CSV holds it: after an apostrophe when a spreadsheet program would
    take it for a formula (it starts with =, +, -, @, a tab or a carriage return and is
    not a number)."""
    bare = text.lstrip("'")
    if bare[:1] in ("=", "+", "-", "@", "\t", "\r") and not NUMBER.match(bare):
        return "'" + text
    return text


def check_csv(path):
    raw = open(path, "rb").read()
    check(raw.startswith(b"\xef\xbb\xbf"), "csv: no byte-order mark")
    check(raw.endswith(b"\r\n") and raw.count(b"\r\n") >= len(ROWS) + 1, "csv: lines do not end in CRLF")
    rows = list(csv.reader(io.StringIO(raw.decode("utf-8-sig"), newline="")))
    check(rows[0] == HEADER, f"csv: header {rows[0]}")
    check(len(rows) == len(ROWS) + 1, f"csv: {len(rows) - 1} rows")
    for i, (label, inputs, nominal, _, shown) in enumerate(ROWS):
        row = rows[i + 1]
        where = f"csv row {i + 1}"
        check(len(row) == 20, f"{where}: {len(row)} fields")
        check(row[17:20] == ["", "", ""], f"{where}: material and circuit {row[17:20]!r}")
        check(row[0] == csv_text(label), f"{where}: label {row[0][:40]!r}")
        check(row[1:5] + row[6:7] + row[8:13] == [csv_text(text) for text in inputs],
              f"{where}: inputs {row[1:5] + row[6:7] + row[8:13]}")
        check(row[5] == CALCULATED[i], f"{where}: calculated flow {row[5]!r}")
        check(row[7] == nominal, f"{where}: nominal size {row[7]!r}")
        if shown:
            check(tuple(row[13:16]) == shown, f"{where}: results {row[13:16]}")
            check(row[16] == "比摩阻偏小", f"{where}: status {row[16]!r}")
        else:
            check(row[13:16] == ["", "", ""], f"{where}: results of a failed row {row[13:16]}")
            check(row[16] != "", f"{where}: no reason given")
    check(rows[4][16] == "“负荷(KW)”未填写数值。", f"csv row 4: status {rows[4][16]!r}")
    check(rows[6][0] == "'=SUM(A1)", f"csv row 6: a formula-like label {rows[6][0]!r}")


def check_xlsx(path):
    formulas = openpyxl.load_workbook(path).active
    values = openpyxl.load_workbook(path, data_only=True).active
    check(formulas.title == "计算表", f"xlsx: sheet {formulas.title!r}")
    check(formulas.freeze_panes == "A2", f"xlsx: frozen at {formulas.freeze_panes}")
    check([c.value for c in formulas[1]] == HEADER, "xlsx: header")
    check(all(c.font.b for c in formulas[1]), "xlsx: header not bold")
    widths = [formulas.column_dimensions[chr(ord("A") + i)].width for i in range(20)]
    check(all(w and w >= 8 for w in widths) and widths[16] == max(widths), f"xlsx: widths {widths}")
    # Printed: A4 landscape, one page wide, the header row on every page, the sheet's
    # name (its ampersand doubled) and the page number in the footer.
    setup = formulas.page_setup
    check(setup.orientation == "landscape", f"xlsx: orientation {setup.orientation}")
    check(str(setup.paperSize) == "9", f"xlsx: paper size {setup.paperSize}")
    check(formulas.sheet_properties.pageSetUpPr.fitToPage, "xlsx: not fitted to the page")
    # An absent fitToWidth is one page, the default of the format.
    check(str(setup.fitToWidth) in ("1", "None") and str(setup.fitToHeight) == "0",
          f"xlsx: fitted to {setup.fitToWidth} x {setup.fitToHeight} pages")
    check(formulas.print_title_rows.replace("$", "") == "1:1", f"xlsx: repeated rows {formulas.print_title_rows}")
    footer = formulas.oddFooter
    check(footer.left.text == "住宅楼 A&&B.pipecalc", f"xlsx: footer left {footer.left.text!r}")
    check(footer.right.text == "第 &P 页 共 &N 页", f"xlsx: footer right {footer.right.text!r}")

    for i, (label, inputs, nominal, results, _) in enumerate(ROWS):
        r = i + 2
        where = f"xlsx row {r}"
        cells = [formulas.cell(r, c) for c in range(1, 21)]
        check([c.value for c in cells[17:20]] == [None] * 3, f"{where}: material and circuit")
        expected_label = label[:32767] if label else None
        check(excel_text(cells[0].value) == expected_label and (not label or cells[0].data_type == "s"),
              f"{where}: label {str(cells[0].value)[:40]!r} ({cells[0].data_type})")
        for column, text in zip([2, 3, 4, 5, 7, 9, 10, 11, 12], inputs[:9]):
            value = cells[column - 1].value
            want = number(text) if text else None
            ok = close(value, want) if isinstance(want, float) else value == want
            check(ok, f"{where}: column {HEADER[column - 1]} is {value!r}, expected {want!r}")
        calculated = float(CALCULATED[i]) if CALCULATED[i] else None
        check(close(cells[5].value, calculated) if calculated else cells[5].value is None,
              f"{where}: calculated flow {cells[5].value!r}, expected {calculated!r}")
        check(cells[12].value == inputs[9], f"{where}: run count {cells[12].value!r}")
        check(cells[7].value == (nominal or None), f"{where}: nominal size {cells[7].value!r}")
        if results:
            for cell, want in zip(cells[13:16], results):
                check(close(cell.value, want), f"{where}: {cell.coordinate} is {cell.value!r}, expected {want!r}")
                check(cell.number_format == "0.00", f"{where}: {cell.coordinate} format {cell.number_format}")
        else:
            check([c.value for c in cells[13:16]] == [None] * 3, f"{where}: results of a failed row")
            check(isinstance(cells[16].value, str) and cells[16].value, f"{where}: no reason given")

    last = len(ROWS) + 1
    total = last + 1
    check(formulas.cell(total, 1).value == "合计", "xlsx: no totals row")
    check(formulas.cell(total, 11).value == f"=SUM(K2:K{last})", f"xlsx: length total {formulas.cell(total, 11).value}")
    check(formulas.cell(total, 16).value == f"=SUM(P2:P{last})", f"xlsx: loss total {formulas.cell(total, 16).value}")
    check(formulas.cell(total + 1, 16).value == f"=P{total}/9.80665", "xlsx: water column formula")
    length = sum(float(inputs[7]) for _, inputs, _, _, _ in ROWS)
    loss = sum(results[2] for _, _, _, results, _ in ROWS if results)
    check(close(values.cell(total, 11).value, length), f"xlsx: cached length {values.cell(total, 11).value}")
    check(math.isclose(values.cell(total, 16).value, loss, rel_tol=1e-12), f"xlsx: cached loss {values.cell(total, 16).value}")
    check(math.isclose(values.cell(total + 1, 16).value, loss / 9.80665, rel_tol=1e-12),
          f"xlsx: cached water column {values.cell(total + 1, 16).value}")


def circuit_tables(sheet):
    """The 环路 worksheet's loops (path, loss, left over, Kv, critical), branches (at,
    first, loss, imbalance %, state, take-up, Kv) and the pump head lines by label."""
    rows = [[c.value for c in row] for row in sheet.iter_rows()]
    check(rows[0][:5] == ["路径", "压力损失(kPa)", "剩余压头(kPa)", "所需Kv", "最不利"], f"环路: loop header {rows[0]}")
    # Notes under a table have no figures.
    loops, i = [], 1
    while rows[i][0] is not None:
        if isinstance(rows[i][1], float):
            loops.append(rows[i][:5])
        i += 1
    while rows[i][0] != "分支点":
        i += 1
    check(rows[i][:7] == ["分支点", "分支首段", "分支损失(kPa)", "不平衡率(%)", "状态", "需消耗压差(kPa)", "所需Kv"],
          f"环路: balance header {rows[i]}")
    branches = []
    i += 1
    while rows[i][0] is not None:
        if isinstance(rows[i][2], float):
            branches.append(rows[i][:7])
        i += 1
    lines = {row[0]: row[1] for row in rows[i:] if row[0] is not None}
    return loops, branches, lines


def check_circuit_xlsx(path):
    """The riser's 环路 worksheet against the tree worked out from its own 计算表."""
    workbook = openpyxl.load_workbook(path, data_only=True)
    check(workbook.sheetnames == ["计算表", "环路"], f"riser: sheets {workbook.sheetnames}")
    table = workbook["计算表"]
    sections = {}
    for row in table.iter_rows(min_row=2, values_only=True):
        if row[0] == "合计":
            break
        # label: upstream, run loss, terminal drop, calculated flow, density
        sections[row[0]] = (row[18], row[15], row[19] or 0, row[5], row[8])
    check(len(sections) == 7, f"riser: {len(sections)} sections")
    children = {label: [c for c, s in sections.items() if s[0] == label] for label in sections}

    def path_to(label):
        path = [label]
        while sections[path[0]][0]:
            path.insert(0, sections[path[0]][0])
        return path

    def largest_below(label):
        if not children[label]:
            return sections[label][1] + sections[label][2]
        return sections[label][1] + max(largest_below(c) for c in children[label])

    terminals = [label for label in sections if not children[label]]
    expected = [(path_to(t), sum(sections[s][1] for s in path_to(t)) + sections[t][2]) for t in terminals]
    critical = max(loss for _, loss in expected)
    loops, branches, lines = circuit_tables(workbook["环路"])
    check(len(loops) == len(expected), f"riser: {len(loops)} loops")
    for (through, loss), row in zip(expected, loops):
        where = f"riser loop {'→'.join(through)}"
        check(row[0] == "→".join(through), f"{where}: path {row[0]!r}")
        check(math.isclose(row[1], loss, rel_tol=1e-12), f"{where}: loss {row[1]}, expected {loss}")
        check(math.isclose(row[2], critical - loss, rel_tol=1e-9, abs_tol=1e-12), f"{where}: left over {row[2]}")
        flow, density = sections[through[-1]][3], sections[through[-1]][4]
        kv = flow / density / math.sqrt((critical - loss) / 100) if loss < critical else None
        check(row[3] is None if kv is None else math.isclose(row[3], kv, rel_tol=1e-9), f"{where}: Kv {row[3]}")
        check((row[4] == "是") == (loss == critical), f"{where}: most unfavourable {row[4]!r}")

    expected_branches = []
    for at in sections:
        if len(children[at]) < 2:
            continue
        losses = {c: largest_below(c) for c in children[at]}
        top = max(losses.values())
        for first, loss in losses.items():
            expected_branches.append((at, first, loss, (top - loss) / top * 100, top - loss))
    check(len(branches) == len(expected_branches) == 4, f"riser: {len(branches)} branches")
    for (at, first, loss, imbalance, take_up), row in zip(expected_branches, branches):
        where = f"riser branch {at}/{first}"
        check(row[:2] == [at, first], f"{where}: {row[:2]}")
        check(math.isclose(row[2], loss, rel_tol=1e-12), f"{where}: loss {row[2]}, expected {loss}")
        check(math.isclose(row[3], imbalance, rel_tol=1e-9, abs_tol=1e-12), f"{where}: imbalance {row[3]}")
        balanced = imbalance <= 15
        check(row[4] == ("平衡" if balanced else "需调节"), f"{where}: state {row[4]!r}")
        if balanced:
            check(row[5] is None and row[6] is None, f"{where}: take-up {row[5]!r}, Kv {row[6]!r}")
        else:
            kv = sections[first][3] / sections[first][4] / math.sqrt(take_up / 100)
            check(math.isclose(row[5], take_up, rel_tol=1e-9), f"{where}: take-up {row[5]}")
            check(math.isclose(row[6], kv, rel_tol=1e-9), f"{where}: Kv {row[6]}")
    check([b[4] for b in branches].count("需调节") == 1, "riser: one branch to regulate")

    check(math.isclose(lines.get("最不利环路损失(kPa)", 0), critical, rel_tol=1e-12), f"riser: lines {lines}")
    check(lines.get("热源损失(kPa)") == 20 and lines.get("裕量(%)") == 10, f"riser: settings {lines}")
    head = (critical + 20) * 1.1
    check(math.isclose(lines.get("水泵扬程(kPa)", 0), head, rel_tol=1e-12), f"riser: pump head {lines}")
    check(math.isclose(lines.get("水泵扬程(mH2O)", 0), head / 9.80665, rel_tol=1e-12), f"riser: pump head {lines}")
    formulas = openpyxl.load_workbook(path)["环路"]
    head_cells = [row for row in formulas.iter_rows() if row[0].value == "水泵扬程(kPa)"]
    check(head_cells and str(head_cells[0][1].value).startswith("=("), "riser: the pump head is no formula")


def check_flat_circuit(path):
    """A sheet without upstream sections is one loop, through the rows that calculate."""
    workbook = openpyxl.load_workbook(path, data_only=True)
    check(workbook.sheetnames == ["计算表", "环路"], f"xlsx: sheets {workbook.sheetnames}")
    loops, branches, lines = circuit_tables(workbook["环路"])
    loss = sum(results[2] for _, _, _, results, _ in ROWS if results)
    check(len(loops) == 1 and math.isclose(loops[0][1], loss, rel_tol=1e-12), f"xlsx: {len(loops)} flat loops")
    check(loops[0][4] == "是", "xlsx: the flat loop is not the most unfavourable")
    check(loops[0][0].startswith('1号 "主干", 供水→两行'), f"xlsx: flat path {loops[0][0][:40]!r}")
    check(branches == [], f"xlsx: flat branches {branches}")
    notes = [row[0].value for row in workbook["环路"].iter_rows() if isinstance(row[0].value, str)]
    check("（没有并联分支）" in notes, "xlsx: no note that the flat sheet has no branchings")
    check(math.isclose(lines.get("水泵扬程(kPa)", 0), loss * 1.1, rel_tol=1e-12), f"xlsx: flat pump head {lines}")


def check_empty_xlsx(path):
    sheet = openpyxl.load_workbook(path).active
    check([c.value for c in sheet[1]] == HEADER, "empty xlsx: header")
    check(sheet.cell(2, 1).value == "合计" and sheet.cell(2, 11).value == 0 and sheet.cell(2, 16).value == 0,
          "empty xlsx: totals are not plain zeros")
    # Without a sheet file the footer names the workbook itself.
    check(sheet.oddFooter.left.text == "&F", f"empty xlsx: footer left {sheet.oddFooter.left.text!r}")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    writer, folder = sys.argv[1:]
    subprocess.run([writer, folder], check=True)
    check_csv(f"{folder}/sample.csv")
    check_xlsx(f"{folder}/sample.xlsx")
    check_empty_xlsx(f"{folder}/empty.xlsx")
    check_flat_circuit(f"{folder}/sample.xlsx")
    check_circuit_xlsx(f"{folder}/riser.xlsx")
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(failures)} failed checks" if failures else "csv and xlsx read back as written")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

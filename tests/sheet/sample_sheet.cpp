/*
 * Builds the shared test sheets. One is a flat "indoor" sheet whose rows press every writer with
 * awkward labels and inputs. The other is a circuit whose rows are linked by upstream labels. Each
 * row is filled field by field and then added through appendRow or the Sheet constructor, so the
 * sheet calculates it just as it would an edited row.
 */
#include "tests/sheet/sample_sheet.h"

namespace sheet_test {

std::string longLabel()
{
    std::string label;
    // 327 characters, with a comma at indices 99, 199 and 299: 3 one-byte commas plus 324
    // three-byte characters gives 3 + 972 = 975 bytes.
    for (int i = 0; i < 327; ++i)
        label += i % 100 == 99 ? "," : "管";
    return label;
}

sheet::Sheet sampleSheet()
{
    sheet::Sheet s("indoor");
    // Each row takes an edit callable, so it sets only the inputs it needs and leaves the rest at
    // RowInputs' defaults.
    const auto add = [&s](std::string label, auto&& edit) {
        sheet::Row row;
        row.label = std::move(label);
        edit(row.inputs);
        s.appendRow(std::move(row));
    };
    add("1号 \"主干\", 供水", [](sheet::RowInputs& in) {
        in.flow = "1000";
        in.diameter = "0.068";
        in.length = "100";
    });
    add("两行\n第二行\r\n第三行\r", [](sheet::RowInputs& in) {
        in.load = "100";
        in.diameter = "0.053";
        in.length = "25.5";
        in.runCount = "单";
    });
    add(longLabel(), [](sheet::RowInputs& in) {
        in.flow = "3444.97607655502";
        in.diameter = "0.0805";
        // An exponent and a coefficient padded with blanks; the file round trip must give both
        // back byte for byte.
        in.length = "1.5e1";
        in.coefficient = " 2 ";
    });
    add("", [](sheet::RowInputs& in) {
        in.supplyTemperature = " 95 ";
        in.returnTemperature = "7e1";
        in.flow = " ";
    });
    add("tab\there, backslash \\ and 🔥", [](sheet::RowInputs& in) {
        in.flow = "abc";
        in.diameter = "0.068";
        in.runCount = "anything";
    });
    add("=SUM(A1)", [](sheet::RowInputs& in) {
        in.flow = "250";
        in.diameter = "0.0275";
        in.length = "12";
    });
    return s;
}

sheet::Sheet riserSheet()
{
    const auto section = [](std::string label, std::string upstream, std::string flow, std::string diameter,
                             std::string length, std::string terminalDrop) {
        sheet::Row row;
        row.label = std::move(label);
        row.upstream = std::move(upstream);
        row.inputs.flow = std::move(flow);
        row.inputs.diameter = std::move(diameter);
        row.inputs.length = std::move(length);
        row.terminalDrop = std::move(terminalDrop);
        return row;
    };
    sheet::Sheet s("indoor",
        {section("S1", "", "", "0.041", "20", ""), section("R1", "S1", "", "0.041", "3", ""),
            section("F1", "R1", "500", "0.02125", "5", "10"), section("R2", "R1", "", "0.027", "3", ""),
            section("F2", "R2", "500", "0.02125", "5", "10"), section("R3", "R2", "", "0.02125", "3", ""),
            section("F3", "R3", "500", "0.02125", "5", "10")});
    // Set after the rows are in place. The first value is written to the file as "sourceLoss" and
    // the second as "margin".
    s.setCircuitSettings({20, 10});
    return s;
}

} // namespace sheet_test

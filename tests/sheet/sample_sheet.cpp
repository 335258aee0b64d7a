#include "tests/sheet/sample_sheet.h"

namespace sheet_test {

std::string longLabel()
{
    std::string label;
    for (int i = 0; i < 327; ++i)
        label += i % 100 == 99 ? "," : "管";
    return label;
}

sheet::Sheet sampleSheet()
{
    sheet::Sheet s("indoor");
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

} // namespace sheet_test

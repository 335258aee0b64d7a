#pragma once

// A small heating system the window tests and the report test share: a main from
// the source (its flow the sum downstream), two risers, five floor branches with
// their terminals, and a row whose upstream section does not exist.

#include "sheet/sheet.h"

#include <string>
#include <vector>

namespace circuit_fixture {

struct Section {
    const char* label;
    const char* upstream;
    const char* load; // kW; "" for a flow summed downstream
    const char* diameter;
    const char* length;
    const char* terminalDrop;
};

inline const std::vector<Section>& sections()
{
    static const std::vector<Section> s = {
        {"S", "", "", ".053", "30", ""},
        {"RA", "S", "", ".041", "12", ""},
        {"RB", "S", "", ".0359", "18", ""},
        {"A1", "RA", "8", ".02125", "6", "10"},
        {"A2", "RA", "6", ".02125", "9", "10"},
        {"B1", "RB", "8", ".02125", "5", "10"},
        {"B2", "RB", "5", ".01575", "7", "10"},
        {"B3", "RB", "4", ".01575", "11", "15"},
        {"X", "Q", "3", ".01575", "4", ""},
    };
    return s;
}

inline sheet::Sheet smallTree()
{
    std::vector<sheet::Row> rows;
    for (const Section& s : sections()) {
        sheet::Row row;
        row.label = s.label;
        row.upstream = s.upstream;
        row.inputs.load = s.load;
        row.inputs.diameter = s.diameter;
        row.inputs.length = s.length;
        row.terminalDrop = s.terminalDrop;
        rows.push_back(std::move(row));
    }
    sheet::Sheet sheet(std::string(sheet::kDefaultProfileId), std::move(rows));
    sheet.setReportInfo({"测试工程", "一号楼供暖", "设计甲", "校对乙", "2026-12-13"});
    return sheet;
}

// The row of a label in smallTree().
inline std::size_t rowOf(const sheet::Sheet& sheet, const std::string& label)
{
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        if (sheet.row(i).label == label)
            return i;
    }
    return sheet.size();
}

} // namespace circuit_fixture

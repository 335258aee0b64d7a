/*
 * Holds the fixed list of welded steel sizes and answers index questions about it. A diameter can
 * be matched by exact inner-diameter value or by nearest inner diameter. Both use numbers parsed
 * once from the list's texts.
 */
#include "design/pipe_sizes.h"

#include "calc/number_text.h"

#include <array>
#include <cmath>

namespace design {
namespace {

// Each text is the outer diameter minus two walls, in metres: DN65 is 75.5 - 2 * 3.75 = 68 mm,
// written "0.068".
constexpr std::array<ListedDiameter, kListedDiameterCount> kList = {{
    {"DN15", "0.01575", 21.25, 2.75},
    {"DN20", "0.02125", 26.75, 2.75},
    {"DN25", "0.027", 33.5, 3.25},
    {"DN32", "0.03575", 42.25, 3.25},
    {"DN40", "0.041", 48, 3.5},
    {"DN50", "0.053", 60, 3.5},
    {"DN65", "0.068", 75.5, 3.75},
    {"DN80", "0.0805", 88.5, 4},
    {"DN100", "0.106", 114, 4},
    {"DN125", "0.131", 140, 4.5},
    {"DN150", "0.156", 165, 4.5},
    {"DN200", "0.207", 219, 6},
    {"DN250", "0.261", 273, 6},
    {"DN300", "0.311", 325, 7},
    {"DN350", "0.363", 377, 7},
    {"DN400", "0.412", 426, 7},
    {"DN450", "0.464", 478, 7},
    {"DN500", "0.515", 529, 7},
    {"DN600", "0.616", 630, 7},
}};

// The list's inner diameters as numbers, read once: every row of every sheet asks.
const std::array<double, kListedDiameterCount>& innerDiameters()
{
    // The lambda runs once, on first use, and parses the texts with the same function that parses
    // the form's fields.
    static const auto values = [] {
        std::array<double, kListedDiameterCount> v{};
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = calc::ParseFieldNumber(kList[i].text);
        return v;
    }();
    return values;
}

} // namespace

std::span<const ListedDiameter> listedDiameters() { return kList; }

// at() throws std::out_of_range for an index of 19 or more.
double listedInnerDiameter(std::size_t index) { return innerDiameters().at(index); }

int listedDiameterIndex(std::string_view diameter)
{
    const std::optional<double> d = calc::TryParseFieldNumber(diameter);
    if (!d)
        return -1;
    const auto& values = innerDiameters();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == *d)
            return static_cast<int>(i);
    }
    return -1;
}

std::size_t nearestListedIndex(double diameter)
{
    const auto& values = innerDiameters();
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        // The strict < keeps the earlier, smaller entry on a tie; 0.07 is 0.002 from DN65 and
        // 0.0105 from DN80, so the result is index 6.
        if (std::abs(values[i] - diameter) < std::abs(values[nearest] - diameter))
            nearest = i;
    }
    return nearest;
}

} // namespace design

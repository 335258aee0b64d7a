#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace design {

// One entry of the diameter list: a welded steel pipe of a nominal size.
struct ListedDiameter {
    std::string_view dn;   // nominal size, "DN15"
    std::string_view text; // inner diameter in metres, as the list writes it: "0.01575"
    double outsideMm;      // outer diameter, mm
    double wallMm;         // wall thickness, mm
};

// The 19 entries of the diameter list, in list order, DN15 ... DN600. Each inner
// diameter is the outer diameter minus two walls: 21.25 - 2 * 2.75 = 15.75 mm ->
// "0.01575".
std::span<const ListedDiameter> listedDiameters();

inline constexpr std::size_t kListedDiameterCount = 19;

} // namespace design

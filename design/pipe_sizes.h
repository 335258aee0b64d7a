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

// The inner diameter of the list's entry `index` as a number, in metres.
//   0 -> 0.01575 (DN15)      6 -> 0.068 (DN65)
double listedInnerDiameter(std::size_t index);

// The index of the entry whose inner diameter equals the text's value, or -1 (no
// such entry, or not a number).
//   "0.068" -> 6      "6.8e-2" -> 6      "0.07" -> -1      "DN65" -> -1
int listedDiameterIndex(std::string_view diameter);

// The index of the entry whose inner diameter is nearest to `diameter` (m), the
// smaller of two equally near: a diameter that is no entry is held to that entry's
// limits, in the sizing table and in the sheet alike.
//   0.07 -> 6 (DN65)      0.001 -> 0 (DN15)      1 -> 18 (DN600)
std::size_t nearestListedIndex(double diameter);

} // namespace design

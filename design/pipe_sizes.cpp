#include "design/pipe_sizes.h"

#include <array>

namespace design {
namespace {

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

} // namespace

std::span<const ListedDiameter> listedDiameters() { return kList; }

} // namespace design

#pragma once

#include "design/pipe_sizes.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace design {

// Where one limit comes from: the document and its clause (Chinese, as shown).
struct LimitSource {
    // "velocity", "maximumSpecificLoss", "economicRange" or "maxImbalance"
    std::string quantity;
    std::string source;
    std::string clause;
};

// A set of design limits a pipe size is checked against.
struct LimitsProfile {
    std::string id;     // "indoor", ...
    std::string nameZh; // "室内供暖·一般", ...
    // Maximum velocity in m/s for each nominal size, in the order of listedDiameters().
    std::array<double, kListedDiameterCount> maxVelocity{};
    double maxSpecificLoss = 0;         // Pa/m
    std::optional<double> economicLow;  // Pa/m; a loss below it is advice, not a failure
    std::optional<double> economicHigh; // Pa/m
    // The largest relative difference of the losses of parallel loops (their common
    // part excluded) that counts as balanced, a fraction (0.15 for 15 %); nullopt
    // where the profile sets none.
    std::optional<double> maxImbalance;
    std::vector<LimitSource> sources;
};

// The five profiles kept in design/limits_profiles.json (embedded at build time),
// in the order indoor, indoor-quiet, network-main, network-branch, international.
std::vector<LimitsProfile> builtinProfiles();

// Reads profiles from the JSON text of limits_profiles.json's form. Every profile
// needs an id, a name, a maximum velocity for each nominal size of the list and a
// maximum specific loss, all positive; the economic range and the parallel loops'
// largest imbalance (in per cent, above 0 and at most 100) are optional. Throws
// std::runtime_error naming the profile and what is missing or wrong.
std::vector<LimitsProfile> parseProfiles(std::string_view json);

// The profile with the given id, or nullptr.
const LimitsProfile* findProfile(const std::vector<LimitsProfile>& profiles, std::string_view id);

// The maximum velocity of the listed size whose inner diameter is nearest to d (m)
// (nearestListedIndex); a typed diameter is checked against it.
double maxVelocityNear(const LimitsProfile& profile, double diameter);

} // namespace design

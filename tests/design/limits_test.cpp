/*
 * Checks the heating design limit profiles: the built-in set, and parseProfiles reading profile
 * JSON. The built-in tests fix each profile's order, names, per-size maximum velocities, loss
 * limits, economic range, imbalance limit and sources. The parser tests build JSON from helper
 * strings that splice fragments together, so that one key can be dropped, altered or added. Each
 * refusal must throw std::runtime_error whose message contains a given fragment.
 */
#include "design/limits.h"
#include "design/pipe_sizes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using design::builtinProfiles;
using design::findProfile;
using design::LimitsProfile;
using design::listedDiameters;
using design::parseProfiles;

TEST(Limits, BuiltinProfilesInOrder)
{
    const auto profiles = builtinProfiles();
    const char* ids[] = {"indoor", "indoor-quiet", "network-main", "network-branch", "international"};
    const char* names[] = {
        "室内供暖·一般", "室内供暖·安静要求", "室外管网·主干线", "室外管网·支线", "国际对照"};
    ASSERT_EQ(profiles.size(), std::size(ids));
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        EXPECT_EQ(profiles[i].id, ids[i]);
        EXPECT_EQ(profiles[i].nameZh, names[i]);
        // findProfile must return a pointer into the vector it was given, not to a copy, so the
        // pointer is only good while profiles lives.
        EXPECT_EQ(findProfile(profiles, ids[i]), &profiles[i]);
    }
    EXPECT_EQ(findProfile(profiles, "custom"), nullptr);
}

// Every size of every profile, as the design guidance gives them.
TEST(Limits, BuiltinValues)
{
    const auto profiles = builtinProfiles();
    const struct {
        const char* id;
        // The first six listed sizes have their own limits. Every size from index 6 on shares the
        // single value in above.
        std::array<double, 6> upToDn50; // DN15 20 25 32 40 50
        double above;                   // DN65 and larger
        double maxLoss;
        std::optional<double> low, high;
    } rows[] = {
        {"indoor", {0.8, 1.0, 1.2, 1.4, 1.8, 2.0}, 2.0, 120, 60, 120},
        {"indoor-quiet", {0.5, 0.65, 0.8, 1.0, 1.0, 1.0}, 1.0, 120, 60, 120},
        {"network-main", {3.5, 3.5, 3.5, 3.5, 3.5, 3.5}, 3.5, 70, 30, 70},
        {"network-branch", {3.5, 3.5, 3.5, 3.5, 3.5, 3.5}, 3.5, 300, std::nullopt, std::nullopt},
        {"international", {1.0, 1.0, 1.0, 1.0, 1.0, 1.0}, 1.5, 300, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const LimitsProfile* p = findProfile(profiles, row.id);
        ASSERT_NE(p, nullptr);
        for (std::size_t i = 0; i < design::kListedDiameterCount; ++i)
            EXPECT_EQ(p->maxVelocity[i], i < 6 ? row.upToDn50[i] : row.above) << listedDiameters()[i].dn;
        EXPECT_EQ(p->maxSpecificLoss, row.maxLoss);
        EXPECT_EQ(p->economicLow, row.low);
        EXPECT_EQ(p->economicHigh, row.high);
        // Every built-in profile, with or without an economic range, has the same 15 per cent
        // limit.
        EXPECT_EQ(p->maxImbalance, 0.15);
        // Each value names where it comes from.
        EXPECT_GE(p->sources.size(), 3u);
        for (const auto& source : p->sources)
            EXPECT_FALSE(source.source.empty() || source.clause.empty()) << source.quantity;
    }
}

// Builds a velocity object with 1.5 for every listed size, such as {"DN15": 1.5, "DN20": 1.5,
// ...}. The first entry opens with a bare quote and later ones with a comma. Naming a size in
// leaveOut drops it, so a test can check that the parser reports it missing.
std::string velocities(const char* leaveOut = "")
{
    std::string text;
    for (const auto& size : listedDiameters())
        if (size.dn != leaveOut)
            text += (text.empty() ? "\"" : ", \"") + std::string(size.dn) + "\": 1.5";
    return "{" + text + "}";
}

// The loss text is spliced in raw, and only "}]}" follows it. A caller can therefore end the loss
// text with further keys of the profile, as the parallel-loops test does.
std::string profileJson(const std::string& velocity, const std::string& loss)
{
    return R"({"profiles": [{"id": "p", "name": "P", "velocity": {"source": "s", "clause": "c", "maximum": )" +
        velocity + R"(}, "specificLoss": )" + loss + "}]}";
}

// The smallest specific-loss block the parser accepts: a maximum with its value, source and
// clause.
const std::string kLoss = R"({"maximum": {"value": 100, "source": "s", "clause": "c"}})";

TEST(Limits, ParsesAProfileWithoutEconomicRange)
{
    const auto profiles = parseProfiles(profileJson(velocities(), kLoss));
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].maxVelocity.back(), 1.5);
    EXPECT_EQ(profiles[0].maxSpecificLoss, 100);
    // No economicRange key leaves both ends of the range empty rather than failing.
    EXPECT_FALSE(profiles[0].economicLow);
}

TEST(Limits, ReadsTheParallelLoopsLimitWithItsSource)
{
    const std::string loss =
        R"({"maximum": {"value": 100, "source": "s", "clause": "c"}}, "parallelLoops": )";
    const auto profiles = parseProfiles(profileJson(
        velocities(), loss + R"({"maxImbalancePercent": 12.5, "source": "规范", "clause": "不大于12.5%"})"));
    ASSERT_EQ(profiles.size(), 1u);
    // The limit is written in per cent and stored as a fraction: 12.5 becomes 0.125.
    EXPECT_EQ(profiles[0].maxImbalance, 0.125);
    // The velocity and loss sources come first, so the imbalance source is the third entry.
    ASSERT_EQ(profiles[0].sources.size(), 3u);
    EXPECT_EQ(profiles[0].sources[2].quantity, "maxImbalance");
    EXPECT_EQ(profiles[0].sources[2].clause, "不大于12.5%");

    const auto builtin = builtinProfiles();
    const LimitsProfile* indoor = findProfile(builtin, "indoor");
    ASSERT_NE(indoor, nullptr);
    EXPECT_EQ(indoor->sources.back().quantity, "maxImbalance");
    EXPECT_EQ(indoor->sources.back().source, "GB 50736-2012《民用建筑供暖通风与空气调节设计规范》");
    EXPECT_EQ(
        indoor->sources.back().clause, "并联环路（不包括共用段）的压力损失相对差额不大于15%（常见引用值）");
}

TEST(Limits, RefusesIncompleteOrWrongData)
{
    const struct {
        const char* name;
        std::string json;
        const char* message;
    } rows[] = {
        {"not-json", "{", "limits profiles: "},
        {"no-profiles", "{}", "no \"profiles\" list"},
        {"size-missing", profileJson(velocities("DN350"), kLoss), "no maximum velocity for DN350"},
        {"size-not-listed", profileJson(velocities().insert(1, "\"DN700\": 1, "), kLoss), "not in the list"},
        {"zero-velocity", profileJson(velocities().replace(velocities().find("1.5"), 3, "0"), kLoss),
            "maximum velocity of DN15 is not a positive number"},
        {"no-loss", profileJson(velocities(), "{}"), "no maximum specific loss"},
        {"source-missing", profileJson(velocities(), R"({"maximum": {"value": 100, "clause": "c"}})"),
            "no text for source"},
        {"range-upside-down",
            profileJson(velocities(), R"({"maximum": {"value": 100, "source": "s", "clause": "c"},
                "economicRange": {"low": 90, "high": 60, "source": "s", "clause": "c"}})"),
            "low end is above its high end"},
        {"imbalance-zero",
            profileJson(velocities(),
                kLoss + R"(, "parallelLoops": {"maxImbalancePercent": 0, "source": "s", "clause": "c"})"),
            "largest imbalance is not a positive number"},
        {"imbalance-as-a-fraction-over-100",
            profileJson(velocities(),
                kLoss + R"(, "parallelLoops": {"maxImbalancePercent": 150, "source": "s", "clause": "c"})"),
            "above 100 per cent"},
        {"imbalance-without-source",
            profileJson(
                velocities(), kLoss + R"(, "parallelLoops": {"maxImbalancePercent": 15, "clause": "c"})"),
            "no text for source"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            parseProfiles(row.json);
            // Reached only when parsing returned normally. A refusal jumps to the catch below.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // The check is a substring match, so any prefix the parser adds, such as the profile's
            // id, does not matter.
            EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
        }
    }
}

} // namespace

/*
 * Turns the JSON text of limit profiles into LimitsProfile values. Each field is checked as it is
 * read, and the first fault throws std::runtime_error naming the profile. profileFrom reads one
 * profile through the helpers refuse, positive, text and sourceOf, and parseProfiles runs it over
 * the "profiles" list and refuses a repeated id. builtinProfiles parses the embedded text,
 * findProfile looks a profile up by id, and maxVelocityNear maps any inner diameter to the
 * velocity limit of the nearest listed steel size.
 */
#include "design/limits.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace design {

// Generated from limits_profiles.json at build time.
extern const char* const kLimitsProfilesJson;

namespace {

using nlohmann::json;

// An empty profile id prints as "?", since a profile that fails before its id is read has no id to
// name.
[[noreturn]] void refuse(const std::string& profile, const std::string& what)
{
    throw std::runtime_error(
        "limits profile " + (profile.empty() ? std::string("?") : profile) + ": " + what);
}

double positive(const json& value, const std::string& profile, const std::string& what)
{
    // The test !(v > 0) refuses zero and negatives, and isfinite refuses infinities; a number
    // written as a JSON string fails is_number and is refused too.
    if (!value.is_number() || !(value.get<double>() > 0) || !std::isfinite(value.get<double>()))
        refuse(profile, what + " is not a positive number");
    return value.get<double>();
}

std::string text(const json& object, const char* key, const std::string& profile)
{
    if (!object.contains(key) || !object[key].is_string())
        refuse(profile, std::string("no text for ") + key);
    return object[key].get<std::string>();
}

LimitSource sourceOf(const char* quantity, const json& object, const std::string& profile)
{
    return {quantity, text(object, "source", profile), text(object, "clause", profile)};
}

LimitsProfile profileFrom(const json& p)
{
    LimitsProfile profile;
    if (!p.is_object())
        refuse("", "not an object");
    profile.id = text(p, "id", "");
    profile.nameZh = text(p, "name", profile.id);

    // value() returns a copy, which the const reference keeps alive; a missing key gives null,
    // which the object test below then refuses.
    const json& velocity = p.value("velocity", json());
    if (!velocity.is_object() || !velocity.contains("maximum") || !velocity["maximum"].is_object())
        refuse(profile.id, "no maximum velocities");
    const auto sizes = listedDiameters();
    // maxVelocity[i] is filled in listedDiameters() order and keyed by each size's DN text, such
    // as "DN65", so the array's index is the index nearestListedIndex returns.
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string dn(sizes[i].dn);
        if (!velocity["maximum"].contains(dn))
            refuse(profile.id, "no maximum velocity for " + dn);
        profile.maxVelocity[i] = positive(velocity["maximum"][dn], profile.id, "maximum velocity of " + dn);
    }
    // Every listed key was found above, so a larger key count can only mean an extra key.
    if (velocity["maximum"].size() != sizes.size())
        refuse(profile.id, "maximum velocity for a size not in the list");
    // Sources are pushed in the order velocity, maximumSpecificLoss, then economicRange and
    // maxImbalance when present; the specific loss's source is read from its "maximum" object.
    profile.sources.push_back(sourceOf("velocity", velocity, profile.id));

    const json& loss = p.value("specificLoss", json());
    if (!loss.is_object() || !loss.contains("maximum") || !loss["maximum"].is_object())
        refuse(profile.id, "no maximum specific loss");
    profile.maxSpecificLoss =
        positive(loss["maximum"].value("value", json()), profile.id, "maximum specific loss");
    profile.sources.push_back(sourceOf("maximumSpecificLoss", loss["maximum"], profile.id));
    if (loss.contains("economicRange")) {
        const json& range = loss["economicRange"];
        if (!range.is_object())
            refuse(profile.id, "economic range is not an object");
        profile.economicLow = positive(range.value("low", json()), profile.id, "economic range's low end");
        profile.economicHigh = positive(range.value("high", json()), profile.id, "economic range's high end");
        // A low end equal to the high end is allowed.
        if (*profile.economicLow > *profile.economicHigh)
            refuse(profile.id, "economic range's low end is above its high end");
        profile.sources.push_back(sourceOf("economicRange", range, profile.id));
    }
    if (p.contains("parallelLoops")) {
        const json& loops = p["parallelLoops"];
        if (!loops.is_object())
            refuse(profile.id, "parallel loops is not an object");
        const double percent = positive(
            loops.value("maxImbalancePercent", json()), profile.id, "parallel loops' largest imbalance");
        if (percent > 100)
            refuse(profile.id, "parallel loops' largest imbalance is above 100 per cent");
        // Stored as a fraction, so 15 becomes 0.15; 100 is the largest value accepted, and 0 was
        // already refused by positive.
        profile.maxImbalance = percent / 100;
        profile.sources.push_back(sourceOf("maxImbalance", loops, profile.id));
    }
    return profile;
}

} // namespace

std::vector<LimitsProfile> parseProfiles(std::string_view text)
{
    json document;
    try {
        // A syntax error is rethrown as std::runtime_error, so callers catch one exception type
        // for every fault in the text.
        document = json::parse(text);
    } catch (const json::parse_error& e) {
        throw std::runtime_error(std::string("limits profiles: ") + e.what());
    }
    if (!document.is_object() || !document.contains("profiles") || !document["profiles"].is_array())
        throw std::runtime_error("limits profiles: no \"profiles\" list");
    std::vector<LimitsProfile> profiles;
    for (const json& p : document["profiles"]) {
        profiles.push_back(profileFrom(p));
        // Each new profile is compared with every earlier one, so the second of two equal ids
        // throws and no vector is returned.
        for (std::size_t i = 0; i + 1 < profiles.size(); ++i)
            if (profiles[i].id == profiles.back().id)
                refuse(profiles.back().id, "id used twice");
    }
    return profiles;
}

// Parses the embedded text anew on each call, so every call gets its own vector and a faulty text
// throws here.
std::vector<LimitsProfile> builtinProfiles() { return parseProfiles(kLimitsProfilesJson); }

const LimitsProfile* findProfile(const std::vector<LimitsProfile>& profiles, std::string_view id)
{
    // The first profile with the id wins; the pointer points into `profiles` and stays valid only
    // while that vector is alive and unchanged.
    for (const LimitsProfile& p : profiles)
        if (p.id == id)
            return &p;
    return nullptr;
}

double maxVelocityNear(const LimitsProfile& profile, double diameter)
{
    // A diameter of 0.07 m is nearest DN65's 0.068, index 6, so that size's maximum applies.
    return profile.maxVelocity[nearestListedIndex(diameter)];
}

} // namespace design

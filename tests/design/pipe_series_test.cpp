#include "design/pipe_series.h"
#include "design/pipe_sizes.h"
#include "design/sizing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using design::builtinSeries;
using design::findSeries;
using design::PipeSeries;

constexpr const char* kDouble = "\xE5\x8F\x8C"; // 双

// The form's initial texts with the given flow.
calc::PipeFields formTexts(const char* flow)
{
    return {flow, ".01575", "983.25", "0.0002", "0", "1.5", kDouble};
}

design::LimitsProfile indoor()
{
    const auto profiles = design::builtinProfiles();
    return *design::findProfile(profiles, "indoor");
}

const PipeSeries& series(const char* id)
{
    const PipeSeries* s = findSeries(builtinSeries(), id);
    if (!s)
        throw std::logic_error(std::string("no series ") + id);
    return *s;
}

TEST(PipeSeries, BuiltinSeriesCoverEveryMaterial)
{
    const auto& all = builtinSeries();
    const char* ids[] = {"steel-form", "steel-gbt3091", "steel-galvanised", "ppr-s5", "ppr-s4", "ppr-s3.2",
        "ppr-s2.5", "pex-s5", "pex-s4", "pex-s3.2", "pert-s5", "pert-s4", "pert-s3.2", "pb-s5", "pb-s4",
        "pap", "copper", "copper-en1057", "stainless-thin"};
    ASSERT_EQ(all.size(), std::size(ids));
    EXPECT_EQ(all.front().id, design::kDefaultSeriesId);
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        const PipeSeries* s = findSeries(all, id);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->nameZh.empty());
        EXPECT_FALSE(s->standard.empty());
        EXPECT_FALSE(s->roughnessSource.empty());
        EXPECT_GT(s->roughness, 0);
        EXPECT_FALSE(s->sizes.empty());
    }
    EXPECT_EQ(findSeries(all, "steel"), nullptr);
    EXPECT_EQ(design::builtinSeriesOrDefault(""), &all.front());
    EXPECT_EQ(design::builtinSeriesOrDefault("pap"), findSeries(all, "pap"));
    EXPECT_EQ(design::builtinSeriesOrDefault("PAP"), nullptr);
}

// Nothing changes for anyone who never chooses a material: the default series is
// the form's own list, text for text, with the form's roughness.
TEST(PipeSeries, SteelFormIsTheFormsList)
{
    const PipeSeries& steel = series("steel-form");
    const auto list = design::listedDiameters();
    ASSERT_EQ(steel.sizes.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(steel.sizes[i].label, list[i].dn);
        EXPECT_EQ(steel.sizes[i].diameter, list[i].text);
        EXPECT_EQ(steel.sizes[i].outerMm, list[i].outsideMm);
        EXPECT_EQ(steel.sizes[i].wallMm, list[i].wallMm);
    }
    EXPECT_EQ(steel.roughnessText, "0.0002");
    EXPECT_EQ(series("ppr-s3.2").roughnessText, "7E-06");
}

TEST(PipeSeries, SortedByInnerDiameterWhichIsOuterLessTwoWalls)
{
    for (const PipeSeries& s : builtinSeries()) {
        SCOPED_TRACE(s.id);
        for (std::size_t i = 0; i < s.sizes.size(); ++i) {
            const auto& size = s.sizes[i];
            // The file's figures have at most two decimals of a millimetre.
            EXPECT_NEAR(size.innerMm, size.outerMm - 2 * size.wallMm, 1e-9) << size.label;
            EXPECT_EQ(design::seriesSizeIndex(s, size.diameter), int(i)) << size.label;
            if (i > 0) {
                EXPECT_LT(s.sizes[i - 1].innerMm, size.innerMm) << size.label;
            }
        }
    }
}

// ISO 4065 relates wall, outer diameter and series: e = dn / (2S + 1), rounded up
// to 0.1 mm, never below the material's minimum wall. The standards' tables keep a
// few other values; each such cell says so in the file, and here they all are.
TEST(PipeSeries, PlasticsWallsFollowIso4065ExceptTheNotedCells)
{
    const std::vector<std::string> expectedDifferences = {
        "ppr-s5 dn20×2.0: 1.9",
        "ppr-s5 dn32×2.9: 3.0",
        "ppr-s5 dn75×6.8: 6.9",
        "ppr-s4 dn63×7.1: 7.0",
        "ppr-s4 dn90×10.1: 10.0",
        "ppr-s3.2 dn25×3.5: 3.4",
        "ppr-s3.2 dn50×6.9: 6.8",
        "ppr-s3.2 dn75×10.3: 10.2",
        "ppr-s3.2 dn90×12.3: 12.2",
        "ppr-s3.2 dn110×15.1: 14.9",
        "ppr-s2.5 dn50×8.3: 8.4",
        "ppr-s2.5 dn110×18.3: 18.4",
        "pex-s5 dn32×2.9: 3.0",
        "pex-s4 dn63×7.1: 7.0",
        "pex-s3.2 dn25×3.5: 3.4",
        "pex-s3.2 dn50×6.9: 6.8",
        "pert-s5 dn32×2.9: 3.0",
        "pert-s4 dn63×7.1: 7.0",
        "pert-s3.2 dn25×3.5: 3.4",
        "pert-s3.2 dn50×6.9: 6.8",
        "pb-s5 dn32×2.9: 3.0",
        "pb-s4 dn63×7.1: 7.0",
    };
    std::vector<std::string> differences;
    std::size_t checked = 0;
    for (const PipeSeries& s : builtinSeries()) {
        if (!s.pressureSeries)
            continue;
        for (const auto& size : s.sizes) {
            ++checked;
            const double tenths = std::ceil(size.outerMm * 10 / (2 * *s.pressureSeries + 1) - 1e-9);
            const double wall = std::max(tenths / 10, s.minimumWallMm.value_or(0));
            const bool differs = std::abs(wall - size.wallMm) > 1e-9;
            EXPECT_EQ(differs, !size.tableNote.empty()) << s.id << " " << size.label;
            if (differs) {
                char computed[16];
                std::snprintf(computed, sizeof computed, "%.1f", wall);
                differences.push_back(s.id + " " + size.label + ": " + computed);
            }
        }
    }
    // PP-R: 4 series of 9 sizes; PE-X and PE-RT: 3 of 7 each; PB: 2 of 7.
    EXPECT_EQ(checked, 4u * 9 + 2 * 3 * 7 + 2 * 7);
    EXPECT_EQ(differences, expectedDifferences);
}

TEST(PipeSeries, SizeIndexByValue)
{
    const PipeSeries& ppr = series("ppr-s3.2");
    const struct {
        const char* name;
        const char* diameter;
        int index;
    } rows[] = {
        {"as-written", "0.0144", 0},
        {"without-leading-zero", ".0144", 0},
        {"exponent", "1.44e-2", 0},
        {"largest", "0.0798", 8},
        {"not-in-series", "0.015", -1},
        {"steel-size", "0.01575", -1},
        {"not-a-number", "abc", -1},
        {"empty", "", -1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(design::seriesSizeIndex(ppr, row.diameter), row.index) << row.name;
}

// The rule is the form list's: the smallest size within the profile's maximum
// velocity and specific loss. Worked by hand for two series with the form's other
// initial texts (density 983.25 kg/m3, roughness 0.0002 m), the indoor profile
// (at most 120 Pa/m) and the friction factors of the program's stepped search:
//
//   PP-R S3.2, 1000 kg/h = 1000 / 3600 / 983.25 = 2.825e-4 m3/s:
//     dn32×4.4, d = 23.2 mm, A = 4.227e-4 m2: v = 0.668 m/s (nearest steel size DN20,
//       at most 1.0 m/s), R = 0.038 / 0.0232 * 983.25 * 0.668^2 / 2 = 359.6 Pa/m > 120;
//     dn40×5.5, d = 29.0 mm, A = 6.605e-4 m2: v = 0.428 m/s (DN25, 1.2 m/s),
//       R = 0.036 / 0.029 * 983.25 * 0.428^2 / 2 = 111.6 Pa/m: dn40×5.5.
//   PE-X S5, 1000 kg/h:
//     dn32×2.9, d = 26.2 mm: v = 0.524 m/s, R = 0.037 / 0.0262 * 983.25 * 0.524^2 / 2
//       = 190.6 Pa/m > 120;
//     dn40×3.7, d = 32.6 mm: v = 0.339 m/s (DN32, 1.4 m/s),
//       R = 0.035 / 0.0326 * 983.25 * 0.339^2 / 2 = 60.5 Pa/m: dn40×3.7.
TEST(PipeSeries, RecommendationPerSeries)
{
    const auto profile = indoor();
    const struct {
        const char* series;
        const char* flow;
        const char* recommended; // "" for none
    } rows[] = {
        {"ppr-s3.2", "300", "dn32×4.4"},
        {"ppr-s3.2", "1000", "dn40×5.5"},
        {"ppr-s3.2", "3000", "dn63×8.6"},
        {"pex-s5", "300", "dn25×2.3"},
        {"pex-s5", "1000", "dn40×3.7"},
        {"pex-s5", "3000", "dn63×5.8"},
        {"copper", "300", "22×1.2"},
        {"copper", "1000", "35×1.5"},
        {"copper", "3000", "54×2.0"},
        {"steel-form", "1000", "DN32"},
        {"pex-s5", "10000", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.series) + " " + row.flow);
        const PipeSeries& s = series(row.series);
        const auto fields = formTexts(row.flow);
        const auto size = design::recommendSize(fields, profile, s);
        EXPECT_EQ(size ? s.sizes[*size].label : std::string(), row.recommended);
        // The table marks the same size.
        const auto table = design::seriesSizingTable(fields, profile, s);
        if (size) {
            ASSERT_GE(table.recommended, 0);
            EXPECT_EQ(table.rows[std::size_t(table.recommended)].sizeIndex, int(*size));
        } else {
            EXPECT_EQ(table.recommended, -1);
        }
    }
}

// Over the form's list the series table is the form's sizing table, row for row.
TEST(PipeSeries, SteelFormTableIsTheSizingTable)
{
    const auto profile = indoor();
    for (const char* flow : {"300", "1000", "3000", " "}) {
        SCOPED_TRACE(flow);
        const auto fields = formTexts(flow);
        const auto a = design::sizingTable(fields, profile);
        const auto b = design::seriesSizingTable(fields, profile, series("steel-form"));
        EXPECT_EQ(a.recommended, b.recommended);
        ASSERT_EQ(a.rows.size(), b.rows.size());
        for (std::size_t i = 0; i < a.rows.size(); ++i) {
            EXPECT_EQ(a.rows[i].dn, b.rows[i].dn);
            EXPECT_EQ(a.rows[i].status, b.rows[i].status);
        }
        const auto size = design::recommendSize(fields, profile, series("steel-form"));
        EXPECT_EQ(size ? int(*size) : -1, a.recommended);
    }
}

// The velocity limits are given per steel nominal size: a plastic size is held to
// the steel size nearest in inner diameter. PE-X dn20×1.9 (16.2 mm) is nearest to
// DN15 (15.75 mm, at most 0.8 m/s under the indoor profile), not DN20 (1.0 m/s).
TEST(PipeSeries, VelocityLimitOfTheNearestSteelSize)
{
    auto fields = formTexts("660"); // 0.905 m/s in 16.2 mm
    fields.diameter = "0.0162";
    const auto table = design::seriesSizingTable(fields, indoor(), series("pex-s5"));
    ASSERT_EQ(table.rows[1].dn, "dn20×1.9");
    EXPECT_FALSE(table.rows[0].typed); // the form's diameter is this size
    EXPECT_TRUE(table.rows[1].current);
    ASSERT_TRUE(table.rows[1].result);
    EXPECT_GT(table.rows[1].result->velocity, 0.8);
    EXPECT_LT(table.rows[1].result->velocity, 1.0);
    EXPECT_EQ(table.rows[1].status, design::SizeStatus::VelocityOver);
}

TEST(PipeSeries, RefusesBrokenData)
{
    const std::string size = R"({"label": "dn20×2.8", "outer": 20, "wall": 2.8, "inner": 14.4})";
    const std::string rough = R"("roughness": {"value": 7e-6, "source": "s", "clause": "c"})";
    auto one = [&](const std::string& body) { return R"({"series": [{)" + body + "}]}"; };
    const struct {
        const char* name;
        std::string json;
        const char* message;
    } rows[] = {
        {"not-json", "{", "pipe series: "},
        {"no-list", R"({"profiles": []})", "no \"series\" list"},
        {"no-id", one(R"("name": "n", "standard": "s", )" + rough + R"(, "sizes": [)" + size + "]"),
            "pipe series ?: no text for id"},
        {"no-roughness", one(R"("id": "a", "name": "n", "standard": "s", "sizes": [)" + size + "]"),
            "pipe series a: roughness is not a positive number"},
        {"no-sizes", one(R"("id": "a", "name": "n", "standard": "s", )" + rough + R"(, "sizes": [])"),
            "pipe series a: no sizes"},
        {"negative-wall",
            one(R"("id": "a", "name": "n", "standard": "s", )" + rough +
                R"(, "sizes": [{"label": "x", "outer": 20, "wall": -1, "inner": 22}])"),
            "pipe series a: size x's wall is not a positive number"},
        {"twice",
            R"({"series": [{"id": "a", "name": "n", "standard": "s", )" + rough + R"(, "sizes": [)" + size +
                R"(]}, {"id": "a", "name": "n", "standard": "s", )" + rough + R"(, "sizes": [)" + size +
                "]}]}",
            "pipe series a: id used twice"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            design::parseSeries(row.json);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
        }
    }
}

} // namespace

// pipecalc-cli materials --json: the whole data file, in the documented shape.

#include "cli/cli.h"
#include "design/pipe_series.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string_view>
#include <vector>

namespace {

// Compares the listing entry by entry with design::builtinSeries in the same order, so a series or
// size that is left out, added or reordered fails.
TEST(MaterialsCommand, JsonListsEverySeriesWithItsSizes)
{
    const std::vector<std::string_view> args = {"materials", "--json"};
    std::ostringstream out, err;
    ASSERT_EQ(cli::runCli(args, out, err), 0);
    EXPECT_EQ(err.str(), "");
    const auto document = nlohmann::json::parse(out.str());
    const auto& listed = document.at("series");
    const auto& all = design::builtinSeries();
    ASSERT_EQ(listed.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& s = listed[i];
        SCOPED_TRACE(all[i].id);
        EXPECT_EQ(s.at("id"), all[i].id);
        EXPECT_EQ(s.at("name"), all[i].nameZh);
        EXPECT_EQ(s.at("standard"), all[i].standard);
        // Numbers are compared as exact doubles, which holds only if the printer writes each one
        // so that it reads back unchanged.
        EXPECT_EQ(s.at("roughness").get<double>(), all[i].roughness);
        EXPECT_EQ(s.at("roughnessSource"), all[i].roughnessSource);
        ASSERT_EQ(s.at("sizes").size(), all[i].sizes.size());
        for (std::size_t k = 0; k < all[i].sizes.size(); ++k) {
            const auto& size = s.at("sizes")[k];
            const auto& expected = all[i].sizes[k];
            EXPECT_EQ(size.at("label"), expected.label);
            EXPECT_EQ(size.at("outerDiameter").get<double>(), expected.outerMm);
            EXPECT_EQ(size.at("wall").get<double>(), expected.wallMm);
            EXPECT_EQ(size.at("innerDiameter").get<double>(), expected.innerMm);
            // The diameter is compared as a string, not as a number; the last check pins the first
            // size of the first series to the exact text "0.01575".
            EXPECT_EQ(size.at("diameter"), expected.diameter);
        }
    }
    EXPECT_EQ(listed[0].at("sizes")[0].at("diameter"), "0.01575");
}

} // namespace

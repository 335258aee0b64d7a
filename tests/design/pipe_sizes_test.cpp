#include "design/pipe_sizes.h"

#include <gtest/gtest.h>

namespace {

// The examples in the header comment of pipe_sizes.h.
TEST(PipeSizesHeader, CommentExamples)
{
    EXPECT_EQ(design::listedInnerDiameter(0), 0.01575);
    EXPECT_EQ(design::listedInnerDiameter(6), 0.068);
    EXPECT_EQ(design::listedDiameterIndex("0.068"), 6);
    EXPECT_EQ(design::listedDiameterIndex("6.8e-2"), 6);
    EXPECT_EQ(design::listedDiameterIndex("0.07"), -1);
    EXPECT_EQ(design::listedDiameterIndex("DN65"), -1);
    EXPECT_EQ(design::nearestListedIndex(0.07), 6u);
    EXPECT_EQ(design::nearestListedIndex(0.001), 0u);
    EXPECT_EQ(design::nearestListedIndex(1), 18u);
}

// Every entry is its own nearest size, and found by its own text.
TEST(PipeSizes, EachEntryIsFoundByItsTextAndIsNearestToItself)
{
    const auto sizes = design::listedDiameters();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i].dn);
        EXPECT_EQ(design::listedDiameterIndex(sizes[i].text), int(i));
        EXPECT_EQ(design::nearestListedIndex(design::listedInnerDiameter(i)), i);
    }
}

} // namespace

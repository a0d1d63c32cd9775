// FormatEval's layouts and the success rate's rounding.
#include "quiz/score.h"

#include <gtest/gtest.h>

namespace {

struct TFormatCase {
    std::int32_t Number;
    const char* Suffix;
    const char* Expected;
};

class FormatEvalTest : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(FormatEvalTest, LaysTheNumberOut)
{
    const TFormatCase& c = GetParam();
    EXPECT_EQ(quiz::FormatEval(c.Number, c.Suffix), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, FormatEvalTest,
                         ::testing::Values(TFormatCase{0, "", "    0"}, TFormatCase{7, "", "    7"},
                                           TFormatCase{9, "%", "   9%"}, TFormatCase{10, "", "   10"},
                                           TFormatCase{71, "%", "  71%"}, TFormatCase{99, "", "   99"},
                                           TFormatCase{100, "", "  100"}, TFormatCase{100, "%", " 100%"},
                                           TFormatCase{999, "", "  999"}, TFormatCase{1000, "", "  1000"},
                                           TFormatCase{123456, "%", " 123456%"}, TFormatCase{-1, "", "    -1"},
                                           TFormatCase{-250, "%", "   -250%"}),
                         [](const ::testing::TestParamInfo<TFormatCase>& info) {
                             const TFormatCase& c = info.param;
                             return (c.Number < 0 ? "minus" + std::to_string(-c.Number) : std::to_string(c.Number)) +
                                    (*c.Suffix ? "_percent" : "");
                         });

struct TRateCase {
    std::int32_t Correct;
    std::int32_t Questions;
    std::int32_t Expected;
};

class SuccessRateTest : public ::testing::TestWithParam<TRateCase> {};

TEST_P(SuccessRateTest, RoundsHalfwayToEven)
{
    const TRateCase& c = GetParam();
    EXPECT_EQ(quiz::SuccessRate(c.Correct, c.Questions), c.Expected);
}

// 23 of 40 is 57.49999999999999 after the division and the product, so it stays 57.
INSTANTIATE_TEST_SUITE_P(Figures, SuccessRateTest,
                         ::testing::Values(TRateCase{1, 8, 12}, TRateCase{3, 8, 38}, TRateCase{2, 3, 67},
                                           TRateCase{0, 1, 0}, TRateCase{1, 1, 100}, TRateCase{23, 40, 57},
                                           TRateCase{11, 40, 28}, TRateCase{5, 7, 71}, TRateCase{1, 200, 0},
                                           TRateCase{3, 200, 2}),
                         [](const ::testing::TestParamInfo<TRateCase>& info) {
                             return std::to_string(info.param.Correct) + "_of_" + std::to_string(info.param.Questions);
                         });

TEST(ScoreCells, ShowTheCountsAndTheRate)
{
    const quiz::TScoreCells cells = quiz::ScoreCells(7, 5);
    EXPECT_EQ(cells.Cells[0], "    7");
    EXPECT_EQ(cells.Cells[1], "    5");
    EXPECT_EQ(cells.Cells[2], "    2");
    EXPECT_EQ(cells.Cells[3], "  71%");
}

}  // namespace

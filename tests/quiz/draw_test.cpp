// The draw: random indices until an unasked locality, and the end of a run.
#include "quiz/draw.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Hands out the scripted indices in order and counts the calls.
struct TScript {
    std::vector<std::int64_t> Indices;
    std::size_t Calls = 0;
    std::int64_t LastN = 0;
    std::int64_t operator()(std::int64_t n)
    {
        LastN = n;
        return Indices.at(Calls++);
    }
};

TEST(Draw, RedrawsUntilAnUnaskedLocalityComesUp)
{
    TLocalsDone done{true, false, true, true};
    TScript script{{0, 2, 3, 0, 1}};
    const std::int64_t drawn = quiz::DrawUnasked(done, std::ref(script));
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(script.Calls, 5u);
    EXPECT_EQ(script.LastN, 4) << "every draw is from the whole list";
}

TEST(Draw, TakesTheFirstDrawWhenItIsUnasked)
{
    TLocalsDone done(3, false);
    TScript script{{2}};
    EXPECT_EQ(quiz::DrawUnasked(done, std::ref(script)), 2);
    EXPECT_EQ(script.Calls, 1u);
}

TEST(Draw, RunEndsOnceEveryLocalityWasAsked)
{
    EXPECT_TRUE(quiz::RunEnded(0, 0));
    EXPECT_FALSE(quiz::RunEnded(0, 1));
    EXPECT_TRUE(quiz::RunEnded(1, 1));
    EXPECT_FALSE(quiz::RunEnded(558, 559));
    EXPECT_TRUE(quiz::RunEnded(559, 559));
}

}  // namespace

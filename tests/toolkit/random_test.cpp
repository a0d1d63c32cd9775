// The random draw: the standard MT19937 and the index built from two of its outputs.
#include "toolkit/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr std::uint32_t kDefaultSeed = 5489;

TEST(Random, GeneratorIsTheStandardMt19937)
{
    std::mt19937 generator(kDefaultSeed);
    const std::array<std::uint32_t, 4> first = {3499211612u, 581869302u, 3890346734u, 3586334585u};
    for (const std::uint32_t expected : first)
        EXPECT_EQ(generator(), expected);

    // The value the C++ standard gives for the 10000th output of a default-seeded engine.
    std::mt19937 standard;
    standard.discard(9999);
    EXPECT_EQ(standard(), 4123659995u);
}

struct TDrawCase {
    std::uint32_t Seed;
    std::int64_t N;
    std::array<std::int64_t, 3> Draws;
};

// Worked out apart from this code, from the generator's outputs: index = ((high << 32 | low)
// with bit 63 cleared) mod n. With seed 5489 the second draw's high half is 3586334585, whose
// top bit is set, so the n near 2^63 catch a missing clear; 7 and 1000000 catch swapped halves.
const std::vector<TDrawCase> kDrawCases = {
    {kDefaultSeed, 1, {0, 0, 0}},
    {kDefaultSeed, 2, {0, 0, 0}},
    {kDefaultSeed, 7, {1, 4, 4}},
    {kDefaultSeed, 1000000, {559004, 303086, 321132}},
    {kDefaultSeed, (std::int64_t{1} << 62) + 12345, {2499109626135559004, 1568131703696902837, 4037397759911920883}},
    {kDefaultSeed, std::numeric_limits<std::int64_t>::max(),
     {2499109626135559004, 6179817722124303086, 8649083778339321132}},
    {20240101, 1, {0, 0, 0}},
    {20240101, 2, {1, 1, 0}},
    {20240101, 7, {0, 5, 0}},
    {20240101, 1000000, {767905, 227965, 259252}},
    {20240101, std::numeric_limits<std::int64_t>::max(),
     {4015858672100767905, 2361539394643227965, 5058693445750259252}},
};

TEST(Random, RandomIndexFromLowThenHighHalf)
{
    for (const TDrawCase& c : kDrawCases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.Seed << ", n " << c.N);
        std::mt19937 generator(c.Seed);
        for (const std::int64_t expected : c.Draws)
            EXPECT_EQ(toolkit::RandomIndex(generator, c.N), expected);
    }
}

TEST(Random, ProgramGeneratorAfterRandSeed)
{
    for (const TDrawCase& c : kDrawCases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.Seed << ", n " << c.N);
        toolkit::RandSeed(c.Seed);
        for (const std::int64_t expected : c.Draws)
            EXPECT_EQ(toolkit::Random(c.N), expected);
    }
}

// The program's generator keeps matching the standard engine over many blocks of its state,
// and a new seed in the middle of a block starts afresh.
TEST(Random, ProgramGeneratorFollowsTheStandardEngine)
{
    constexpr int kDraws = 5000;  // 10000 outputs, sixteen blocks of 624
    const std::array<std::int64_t, 5> sizes = {1, 2, 7, 1000000, std::numeric_limits<std::int64_t>::max()};
    for (const std::uint32_t seed : {kDefaultSeed, 0u, 20240101u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        toolkit::RandSeed(seed);
        std::mt19937 reference(seed);
        int firstWrong = kDraws;
        for (int i = 0; i < kDraws && firstWrong == kDraws; ++i) {
            const std::int64_t n = sizes[static_cast<std::size_t>(i) % sizes.size()];
            if (toolkit::Random(n) != toolkit::RandomIndex(reference, n))
                firstWrong = i;
        }
        EXPECT_EQ(firstWrong, kDraws) << "draw " << firstWrong << " differs";
    }
}

std::uint32_t g_ticks = 0;
int g_tickReads = 0;

std::uint32_t CountedTicks()
{
    ++g_tickReads;
    return g_ticks;
}

TEST(Random, RandomizeSeedsOnceWithTheTickCount)
{
    const toolkit::TTickSource programs = toolkit::SetTickSource(CountedTicks);
    EXPECT_EQ(programs, &toolkit::TickCount32) << "the program reads the system's tick count";
    for (const std::uint32_t ticks : {kDefaultSeed, 0u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(testing::Message() << "ticks " << ticks);
        g_ticks = ticks;
        g_tickReads = 0;
        toolkit::Randomize();
        EXPECT_EQ(g_tickReads, 1);
        std::mt19937 reference(ticks);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(toolkit::Random(1000000), toolkit::RandomIndex(reference, 1000000));
        EXPECT_EQ(g_tickReads, 1) << "drawing reads no ticks";
    }
    toolkit::SetTickSource(programs);
}

}  // namespace

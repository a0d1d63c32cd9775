// In a static link the linker keeps one copy of each inline function, here this file's -O2
// copy of the engine's refill, which uses registers that the -O3 copy beside
// FillFromEngine leaves alone. With -fipa-ra the -O3 caller keeps its pointers in those
// registers across the call and reads through a changed one: Qt's QRandomGenerator crashed
// so. The toolchain's -fno-ipa-ra is what keeps this test whole.
#include "inlinecopies.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::uint32_t kSeed = 5;
// More than one refill of the 624 words.
constexpr std::size_t kOutputs = 5000;

TEST(InlineCopies, CallerFromOtherOptionsSurvivesTheKeptRefill)
{
    std::mt19937 engine(kSeed);
    std::mt19937 reference(kSeed);
    std::vector<std::uint32_t> outputs(kOutputs);
    const std::uint32_t sum = FillFromEngine(engine, outputs.data(), outputs.data() + outputs.size());

    std::uint32_t expectedSum = 0;
    for (std::uint32_t output : outputs) {
        const std::uint32_t expected = reference();
        ASSERT_EQ(output, expected);
        expectedSum += expected;
    }
    EXPECT_EQ(sum, expectedSum);
}

}  // namespace

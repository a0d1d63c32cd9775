#include "random.h"

#include <chrono>

namespace toolkit {

namespace {

std::mt19937& Generator()
{
    static std::mt19937 generator;
    return generator;
}

}  // namespace

std::int64_t RandomIndex(std::mt19937& generator, std::int64_t n)
{
    constexpr std::uint64_t kTopBitCleared = ~(std::uint64_t{1} << 63);
    const std::uint64_t low = generator();
    const std::uint64_t high = generator();
    const std::uint64_t value = ((high << 32) | low) & kTopBitCleared;
    return static_cast<std::int64_t>(value % static_cast<std::uint64_t>(n));
}

std::uint32_t TickCount32()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void Randomize() { RandSeed(TickCount32()); }

void RandSeed(std::uint32_t seed) { Generator().seed(seed); }

std::int64_t Random(std::int64_t n) { return RandomIndex(Generator(), n); }

}  // namespace toolkit

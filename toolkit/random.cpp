#include "random.h"

#include <array>
#include <chrono>

namespace toolkit {

namespace {

// The standard MT19937, its state twisted and tempered a whole block at a time into a buffer
// of outputs: loops over the block vectorise, where std::mt19937 tempers word by word. The
// last question of a run over a long list may take hundreds of thousands of draws.
class TBlockMt19937 {
public:
    constexpr TBlockMt19937() { Seed(std::mt19937::default_seed); }

    constexpr void Seed(std::uint32_t seed)
    {
        constexpr std::uint32_t kInitMultiplier = 1812433253u;
        constexpr int kInitShift = 30;
        m_state[0] = seed;
        for (std::uint32_t i = 1; i < kWords; ++i)
            m_state[i] = kInitMultiplier * (m_state[i - 1] ^ (m_state[i - 1] >> kInitShift)) + i;
        m_next = kWords;
    }

    std::uint32_t operator()()
    {
        if (m_next == kWords)
            Refill();
        return m_outputs[m_next++];
    }

    // Two successive outputs, the first as the low half and the second as the high half.
    std::uint64_t Pair()
    {
        if (m_next + 2 > kWords) {
            const std::uint64_t low = (*this)();
            return (std::uint64_t{(*this)()} << 32) | low;
        }
        const std::uint64_t low = m_outputs[m_next];
        const std::uint64_t high = m_outputs[m_next + 1];
        m_next += 2;
        return (high << 32) | low;
    }

private:
    static constexpr std::uint32_t kWords = 624;
    static constexpr std::uint32_t kShift = 397;
    static constexpr std::uint32_t kUpperBit = 0x80000000u;
    static constexpr std::uint32_t kLowerBits = 0x7fffffffu;
    static constexpr std::uint32_t kMatrix = 0x9908b0dfu;
    // The tempering of the standard: shifts u, s, t and l, masks b and c.
    static constexpr int kTemperU = 11;
    static constexpr int kTemperS = 7;
    static constexpr int kTemperT = 15;
    static constexpr int kTemperL = 18;
    static constexpr std::uint32_t kTemperB = 0x9d2c5680u;
    static constexpr std::uint32_t kTemperC = 0xefc60000u;

    static std::uint32_t Twist(std::uint32_t word, std::uint32_t nextWord)
    {
        const std::uint32_t joined = (word & kUpperBit) | (nextWord & kLowerBits);
        return (joined >> 1) ^ ((nextWord & 1u) ? kMatrix : 0u);
    }

    void Refill()
    {
        for (std::uint32_t i = 0; i < kWords - kShift; ++i)
            m_state[i] = m_state[i + kShift] ^ Twist(m_state[i], m_state[i + 1]);
        for (std::uint32_t i = kWords - kShift; i < kWords - 1; ++i)
            m_state[i] = m_state[i + kShift - kWords] ^ Twist(m_state[i], m_state[i + 1]);
        m_state[kWords - 1] = m_state[kShift - 1] ^ Twist(m_state[kWords - 1], m_state[0]);
        for (std::uint32_t i = 0; i < kWords; ++i) {
            std::uint32_t y = m_state[i];
            y ^= y >> kTemperU;
            y ^= (y << kTemperS) & kTemperB;
            y ^= (y << kTemperT) & kTemperC;
            y ^= y >> kTemperL;
            m_outputs[i] = y;
        }
        m_next = 0;
    }

    std::array<std::uint32_t, kWords> m_state{};
    std::array<std::uint32_t, kWords> m_outputs{};
    std::uint32_t m_next = kWords;
};

// Seeded at compile time, so that no call can come before its construction.
constinit TBlockMt19937 programGenerator;

std::int64_t IndexFromPair(std::uint64_t pair, std::int64_t n)
{
    constexpr std::uint64_t kTopBitCleared = ~(std::uint64_t{1} << 63);
    return static_cast<std::int64_t>((pair & kTopBitCleared) % static_cast<std::uint64_t>(n));
}

}  // namespace

std::int64_t RandomIndex(std::mt19937& generator, std::int64_t n)
{
    const std::uint64_t low = generator();
    const std::uint64_t high = generator();
    return IndexFromPair((high << 32) | low, n);
}

std::uint32_t TickCount32()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

namespace {

constinit TTickSource tickSource = TickCount32;

}  // namespace

TTickSource SetTickSource(TTickSource source)
{
    const TTickSource replaced = tickSource;
    tickSource = source;
    return replaced;
}

void Randomize() { RandSeed(tickSource()); }

void RandSeed(std::uint32_t seed) { programGenerator.Seed(seed); }

std::int64_t Random(std::int64_t n) { return IndexFromPair(programGenerator.Pair(), n); }

}  // namespace toolkit

// The program's one pseudo-random generator: MT19937, seeded from the millisecond tick count.
#pragma once

#include <cstdint>
#include <random>

namespace toolkit {

// A random index in [0, n) from two successive outputs: the first is the low half and the
// second the high half of a 64-bit number whose top bit is cleared. n must be positive.
std::int64_t RandomIndex(std::mt19937& generator, std::int64_t n);

// The system's millisecond tick count, 32 bits, wrapping like the Windows one.
std::uint32_t TickCount32();

// Where Randomize takes the tick count from: TickCount32, unless a test puts a source of its
// own in its place. Returns the source it replaces.
using TTickSource = std::uint32_t (*)();
TTickSource SetTickSource(TTickSource source);

// The program-wide generator.
void Randomize();                   // seeds it from the tick source
void RandSeed(std::uint32_t seed);  // seeds it with a given value
std::int64_t Random(std::int64_t n);

}  // namespace toolkit

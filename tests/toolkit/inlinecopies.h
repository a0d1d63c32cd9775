// The two sides of the inline-copies test: code built with other optimisation options that
// shares std::mt19937's inline refill with the test.
#pragma once

#include <cstdint>
#include <random>

// Fills [out, end) from the engine and returns the sum; built with -O3, as Qt is.
std::uint32_t FillFromEngine(std::mt19937& engine, std::uint32_t* out, std::uint32_t* end);

#include "inlinecopies.h"

std::uint32_t FillFromEngine(std::mt19937& engine, std::uint32_t* out, std::uint32_t* end)
{
    std::uint32_t sum = 0;
    for (; out != end; ++out) {
        *out = engine();
        sum += *out;
    }
    return sum;
}

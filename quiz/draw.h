// The draw of the next locality: random indices until one that has not been asked in the run.
#pragma once

#include "data/locality.h"

#include <cstdint>
#include <functional>

namespace quiz {

// Draws indices with random(n) until one whose asked flag is false, and returns it.
// There must be at least one flag that is false.
std::int64_t DrawUnasked(const TLocalsDone& done, const std::function<std::int64_t(std::int64_t)>& random);

// Whether the run has asked every locality, so that no further question is drawn.
bool RunEnded(int questions, std::size_t localities);

}  // namespace quiz

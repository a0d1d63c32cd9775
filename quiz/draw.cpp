#include "quiz/draw.h"

namespace quiz {

std::int64_t DrawUnasked(const TLocalsDone& done, const std::function<std::int64_t(std::int64_t)>& random)
{
    const auto n = static_cast<std::int64_t>(done.size());
    std::int64_t index = 0;
    do
        index = random(n);
    while (done[static_cast<std::size_t>(index)]);
    return index;
}

bool RunEnded(int questions, std::size_t localities)
{
    return questions < 0 || static_cast<std::size_t>(questions) >= localities;
}

}  // namespace quiz

#include "quiz/score.h"

#include <cmath>

namespace quiz {

std::string FormatEval(std::int32_t number, const std::string& suffix)
{
    constexpr std::int32_t kTwoDigits = 10;
    constexpr std::int32_t kThreeDigits = 100;
    std::size_t blanks = 1;
    if (number < kTwoDigits)
        blanks += 2;
    else if (number < kThreeDigits)
        blanks += 1;
    if (suffix.empty())
        blanks += 1;
    return std::string(blanks, ' ') + std::to_string(number) + suffix;
}

std::int32_t SuccessRate(std::int32_t correct, std::int32_t questions)
{
    const double quotient = static_cast<double>(correct) / static_cast<double>(questions);
    const double product = quotient * 100.0;
    // nearbyint rounds in the current mode, which is to nearest with ties to even.
    return static_cast<std::int32_t>(std::nearbyint(product));
}

TScoreCells ScoreCells(std::int32_t questions, std::int32_t correct)
{
    return {{FormatEval(questions, ""), FormatEval(correct, ""), FormatEval(questions - correct, ""),
             FormatEval(SuccessRate(correct, questions), "%")}};
}

}  // namespace quiz

#include "quiz/score.h"

#include <cmath>

namespace quiz {

std::string FormatEval(std::int32_t number, const std::string& suffix)
{
    std::string text = " " + std::to_string(number);
    if (number < 10)
        text = "  " + text;
    else if (number < 100)
        text = " " + text;
    if (suffix.empty())
        text = " " + text;
    else
        text += suffix;
    return text;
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

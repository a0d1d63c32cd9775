// The score cells: FormatEval and the success rate.
#pragma once

#include <cstdint>
#include <string>

namespace quiz {

// Lays a number out for a score cell: right-aligned in five characters with an empty
// suffix, in four plus the suffix otherwise; longer numbers are not cut.
std::string FormatEval(std::int32_t number, const std::string& suffix);

// The success rate in percent, rounded to the nearest integer with ties to even.
// questions must be positive.
std::int32_t SuccessRate(std::int32_t correct, std::int32_t questions);

// The four score cells, rows 0 to 3: questions, right, wrong and the success rate.
constexpr int kScoreRows = 4;
struct TScoreCells {
    std::string Cells[kScoreRows];
};
TScoreCells ScoreCells(std::int32_t questions, std::int32_t correct);

}  // namespace quiz

// Judging an answer: the expected answers by mode and the verdict text.
#pragma once

#include "data/locality.h"

#include <string>

namespace quiz {

struct TExpected {
    std::string First;   // compared with the first answer control
    std::string Second;  // compared with edLocal2 in mode 2, a copy of First otherwise
};

// The expected answers for a record in a mode: its fields through TrimText, or in mode 5
// the region word of Ward as it stands.
TExpected ExpectedAnswers(const TLocal& local, int mode);

struct TVerdict {
    bool Right = false;
    std::string Text;  // for edEval
};

// Judges the typed answers by exact byte equality. In modes other than 2 only the first
// pair decides; pass the first typed answer as the second one too.
TVerdict Judge(const TLocal& local, int mode, const std::string& typed1, const std::string& typed2);

inline constexpr const char* kRightText = "Dat ass richteg!";
inline constexpr const char* kWrongText = "Falsch! Richteg ass: ";

}  // namespace quiz

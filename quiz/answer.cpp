#include "quiz/answer.h"

#include "quiz/modes.h"

namespace quiz {

TExpected ExpectedAnswers(const TLocal& local, int mode)
{
    std::string first;
    switch (mode) {
    case kModeLocalLux: first = TrimmedField(local.NameLux); break;
    case kModeLocalGerFra: return {TrimmedField(local.NameGer), TrimmedField(local.NameFra)};
    case kModeTownship: first = TrimmedField(local.Township); break;
    case kModeCanton: first = TrimmedField(local.Canton); break;
    case kModeWard: first = std::string(RegionWord(local.Ward)); break;
    default: break;
    }
    return {first, first};
}

TVerdict Judge(const TLocal& local, int mode, const std::string& typed1, const std::string& typed2)
{
    const TExpected expected = ExpectedAnswers(local, mode);
    const bool right = typed1 == expected.First && typed2 == expected.Second;
    if (right)
        return {true, kRightText};
    std::string text = kWrongText + expected.First;
    if (mode == kModeLocalGerFra)
        text += ", " + expected.Second;
    return {false, text};
}

}  // namespace quiz

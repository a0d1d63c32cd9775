#include "quiz/modes.h"

namespace quiz {

std::string QuizTitleText(int mode)
{
    return "Uertschafte Quiz: " + std::string(aQuizTitles.at(static_cast<std::size_t>(mode))) + ".";
}

TModeLayout ModeLayout(int mode)
{
    switch (mode) {
    case kModeLocalLux: return {"Lëtzebuerger Numm", true, false, false};
    case kModeLocalGerFra: return {"Däitsche Numm", false, true, false};
    case kModeTownship: return {"Gemeng", false, false, false};
    case kModeCanton: return {"Kanton", false, false, false};
    case kModeWard: return {"Landesdeel", false, false, true};
    default: return {};
    }
}

std::string QuestionCaption(int number) { return "Fro" + std::to_string(number); }

TQuestionTexts QuestionTexts(const TLocal& local, int mode)
{
    if (mode == kModeLocalLux)
        return {TrimmedField(local.NameGer), TrimmedField(local.NameFra)};
    return {TrimmedField(local.NameLux), {}};
}

}  // namespace quiz

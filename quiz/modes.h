// The five quiz modes: their titles, the caption over the first answer and which controls they show.
#pragma once

#include "data/locality.h"

#include <array>
#include <string>
#include <string_view>

namespace quiz {

constexpr int kModeLocalLux = 1;
constexpr int kModeLocalGerFra = 2;
constexpr int kModeTownship = 3;
constexpr int kModeCanton = 4;
constexpr int kModeWard = 5;

// The titles by mode 1..5; index 0 is unused.
inline constexpr std::array<std::string_view, 6> aQuizTitles = {
    "", "Lëtzebuerger Numm", "Däitsche/franséische Numm", "Numm vun der Gemeng", "Numm vum Kanton",
    "Landesdeel (Wahlbezierk)"};

// What the window shows for a mode once it has been set up.
struct TModeLayout {
    std::string_view Local1Caption;  // the label over the first answer control
    bool ShowLocal0b = false;        // the second question field
    bool ShowLocal2 = false;         // the second answer field with its label
    bool PickRegion = false;         // the pick list in place of the first answer field
};

// The window's title for a mode: "Uertschafte Quiz: " + title + ".".
std::string QuizTitleText(int mode);

TModeLayout ModeLayout(int mode);

// The caption of the question label for question number n: "Fro" and n, e.g. Fro12.
std::string QuestionCaption(int number);

// The question texts of a record in a mode, each trimmed: the main field and, in mode 1,
// the second field (empty otherwise).
struct TQuestionTexts {
    std::string Local0;
    std::string Local0b;
};
TQuestionTexts QuestionTexts(const TLocal& local, int mode);

}  // namespace quiz

// The window's fixed texts: captions, labels, menu items and the boxes' texts.
#pragma once

#include <string>
#include <string_view>

namespace texts {

inline constexpr const char* kWindowCaption = "Lëtzebuerger Uertschaften";
inline constexpr const char* kQuestionLoaded = "Fro:";
inline constexpr const char* kQuestion = "Fro";
inline constexpr const char* kPlace = "Uertschaft";
inline constexpr const char* kLocal1Loaded = "Gemeng";
inline constexpr const char* kLocal2 = "Franséische Numm";
inline constexpr const char* kEvaluation = "Bewertung:";
inline constexpr const char* kScoreTitles[] = {"Froen", "Richteg", "Falsch", "Succès"};

inline constexpr const char* kStart = "Start";
inline constexpr const char* kAnswer = "Äntwert";
inline constexpr const char* kNext = "Fro";

inline constexpr const char* kMenuQuiz = "Quiz";
inline constexpr const char* kMenuExit = "Verloossen";
inline constexpr const char* kMenuHelp = "Hëllef";
inline constexpr const char* kMenuAbout = "Iwwer";

inline constexpr const char* kQuizCaption = "Uertschafte Quiz";
inline constexpr const char* kRunEnded = "All Uertschafte gefrot. Enn vum Quiz.";

inline constexpr const char* kAboutCaption = "Iwwer \"Tavrin2\"";
std::string AboutText();

// The About box's version line names the month of the release.
inline constexpr const char* kMonths[] = {"Januar", "Februar", "Mäerz", "Abrëll", "Mee", "Juni",
                                          "Juli", "August", "September", "Oktober", "November", "Dezember"};
// The month and year of a date "YYYY-MM-DD": "Dezember 2026"; a text that is no such date is kept as it is.
std::string MonthOf(std::string_view date);

// The accent letters as the buttons pass them.
inline constexpr const char* kEAigu = "é";
inline constexpr const char* kETrema = "ë";
inline constexpr const char* kAE = "ä";
inline constexpr const char* kOE = "ö";
inline constexpr const char* kUE = "ü";

// The names that sEdit gives the answer fields.
inline constexpr const char* kEditLocal1 = "local1";
inline constexpr const char* kEditLocal2 = "local2";

}  // namespace texts

// The modes' titles, what each shows, the question label and the question texts.
#include "quiz/modes.h"

#include "recordfile.h"

#include <gtest/gtest.h>

namespace {

TEST(Modes, TitlesAndLayouts)
{
    struct TCase {
        int Mode;
        const char* Title;
        const char* Local1;
        bool Local0b, Local2, Pick;
    };
    const TCase cases[] = {
        {1, "Uertschafte Quiz: Lëtzebuerger Numm.", "Lëtzebuerger Numm", true, false, false},
        {2, "Uertschafte Quiz: Däitsche/franséische Numm.", "Däitsche Numm", false, true, false},
        {3, "Uertschafte Quiz: Numm vun der Gemeng.", "Gemeng", false, false, false},
        {4, "Uertschafte Quiz: Numm vum Kanton.", "Kanton", false, false, false},
        {5, "Uertschafte Quiz: Landesdeel (Wahlbezierk).", "Landesdeel", false, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mode);
        EXPECT_EQ(quiz::QuizTitleText(c.Mode), c.Title);
        const quiz::TModeLayout layout = quiz::ModeLayout(c.Mode);
        EXPECT_EQ(layout.Local1Caption, c.Local1);
        EXPECT_EQ(layout.ShowLocal0b, c.Local0b);
        EXPECT_EQ(layout.ShowLocal2, c.Local2);
        EXPECT_EQ(layout.PickRegion, c.Pick);
    }
}

TEST(Modes, QuestionCaptionHasNoBlankAndNoLeadingZero)
{
    EXPECT_EQ(quiz::QuestionCaption(1), "Fro1");
    EXPECT_EQ(quiz::QuestionCaption(7), "Fro7");
    EXPECT_EQ(quiz::QuestionCaption(12), "Fro12");
    EXPECT_EQ(quiz::QuestionCaption(100000), "Fro100000");
}

TEST(Modes, QuestionTextsAreTrimmedFields)
{
    const TLocal local = testsupport::MakeLocal({" Äischen ", "\tEischen", "Eischen\xE2\x80\xA6", "Habscht", "Capellen", 'S'});
    const quiz::TQuestionTexts german = quiz::QuestionTexts(local, 1);
    EXPECT_EQ(german.Local0, "Eischen");
    EXPECT_EQ(german.Local0b, "Eischen");
    for (int mode : {2, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        const quiz::TQuestionTexts texts = quiz::QuestionTexts(local, mode);
        EXPECT_EQ(texts.Local0, "Äischen");
        EXPECT_EQ(texts.Local0b, "");
    }
}

}  // namespace

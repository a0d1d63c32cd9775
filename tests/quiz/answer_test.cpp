// The expected answers by mode and the verdict on what was typed or picked.
#include "quiz/answer.h"

#include "recordfile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using testsupport::MakeLocal;
using testsupport::TRow;

// Éilereng with blanks, a tab and a no-break space around some of its fields.
const TRow kPadded{" Éilereng\t", "Ehlerange ", "\xC2\xA0"
                                               "Ehleringen",
                   "  Suessem", "Esch-Uelzecht\r\n", 'S'};

struct TVerdictCase {
    const char* Name;
    TRow Row;
    int Mode;
    std::string Typed1;
    std::string Typed2;  // the text of edLocal2; ignored but in mode 2
    bool Right;
    std::string Text;
};

void PrintTo(const TVerdictCase& c, std::ostream* out) { *out << c.Name; }

class VerdictTest : public ::testing::TestWithParam<TVerdictCase> {};

TEST_P(VerdictTest, JudgesByExactBytes)
{
    const TVerdictCase& c = GetParam();
    const std::string typed2 = c.Mode == 2 ? c.Typed2 : c.Typed1;
    const quiz::TVerdict verdict = quiz::Judge(MakeLocal(c.Row), c.Mode, c.Typed1, typed2);
    EXPECT_EQ(verdict.Right, c.Right);
    EXPECT_EQ(verdict.Text, c.Text);
}

const std::string kRight = "Dat ass richteg!";
const std::string kWrong = "Falsch! Richteg ass: ";

INSTANTIATE_TEST_SUITE_P(
    Modes, VerdictTest,
    ::testing::Values(
        TVerdictCase{"mode1_right", kPadded, 1, "Éilereng", "", true, kRight},
        TVerdictCase{"mode1_blank_after_typed", kPadded, 1, "Éilereng ", "", false, kWrong + "Éilereng"},
        TVerdictCase{"mode1_blank_before_typed", kPadded, 1, " Éilereng", "", false, kWrong + "Éilereng"},
        TVerdictCase{"mode1_case_differs", kPadded, 1, "éilereng", "", false, kWrong + "Éilereng"},
        TVerdictCase{"mode1_decomposed_accent", kPadded, 1, "E\xCC\x81ilereng", "", false, kWrong + "Éilereng"},
        TVerdictCase{"mode2_both_right", kPadded, 2, "Ehleringen", "Ehlerange", true, kRight},
        TVerdictCase{"mode2_french_wrong", kPadded, 2, "Ehleringen", "Ehlerang", false,
                     kWrong + "Ehleringen, Ehlerange"},
        TVerdictCase{"mode2_german_wrong", kPadded, 2, "Ehlerange", "Ehlerange", false,
                     kWrong + "Ehleringen, Ehlerange"},
        TVerdictCase{"mode3_right", kPadded, 3, "Suessem", "", true, kRight},
        TVerdictCase{"mode3_empty", kPadded, 3, "", "", false, kWrong + "Suessem"},
        TVerdictCase{"mode4_right", kPadded, 4, "Esch-Uelzecht", "", true, kRight},
        TVerdictCase{"mode4_wrong", kPadded, 4, "Esch", "", false, kWrong + "Esch-Uelzecht"},
        TVerdictCase{"mode5_right", kPadded, 5, "Süden", "", true, kRight},
        TVerdictCase{"mode5_nothing_picked", kPadded, 5, "", "", false, kWrong + "Süden"},
        TVerdictCase{"mode5_unknown_letter_empty_pick", TRow{"A", "B", "C", "D", "E", 'X'}, 5, "", "", true,
                     kRight},
        TVerdictCase{"mode5_unknown_letter_any_pick", TRow{"A", "B", "C", "D", "E", 'X'}, 5, "Norden", "", false,
                     kWrong},
        TVerdictCase{"mode5_lower_case_letter", TRow{"A", "B", "C", "D", "E", 's'}, 5, "Süden", "", false, kWrong},
        TVerdictCase{"empty_field_empty_answer", TRow{"", "", "", "", "", 'N'}, 3, "", "", true, kRight}),
    [](const ::testing::TestParamInfo<TVerdictCase>& info) { return std::string(info.param.Name); });

TEST(ExpectedAnswers, SecondIsACopyOfTheFirstOutsideModeTwo)
{
    const TLocal local = MakeLocal(kPadded);
    for (int mode : {1, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        const quiz::TExpected expected = quiz::ExpectedAnswers(local, mode);
        EXPECT_EQ(expected.First, expected.Second);
    }
    const quiz::TExpected both = quiz::ExpectedAnswers(local, 2);
    EXPECT_EQ(both.First, "Ehleringen");
    EXPECT_EQ(both.Second, "Ehlerange");
}

}  // namespace

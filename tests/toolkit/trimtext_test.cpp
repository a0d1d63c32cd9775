// TrimText: the whole trim set at both ends, inner text kept, malformed UTF-8 stopping the trim.
#include "toolkit/trimtext.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

// UTF-8 of a code point below U+10000, written out here so that the table does not lean
// on the decoder under test.
std::string Utf8(char32_t cp)
{
    if (cp < 0x80)
        return std::string(1, static_cast<char>(cp));
    if (cp < 0x800)
        return {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    return {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))};
}

std::string CodePointName(char32_t cp)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    return name;
}

struct TTrimCase {
    std::string Label;
    std::string Text;
    std::string Expected;
};

const std::string kNbsp = "\xC2\xA0";
const std::string kEllipsis = "\xE2\x80\xA6";

// Byte runs that are no well-formed, shortest-form UTF-8.
const std::vector<std::pair<std::string, std::string>> kMalformed = {
    {"stray continuation 80", "\x80"},
    {"stray continuation BF", "\xBF"},
    {"two stray continuations", "\x80\x80"},
    {"cut-off two-byte sequence", "\xC2"},
    {"cut-off ellipsis", "\xE2\x80"},
    {"cut-off zero-width no-break space", "\xEF\xBB"},
    {"cut-off four-byte sequence", "\xF0\x9F\x98"},
    {"over-long blank C0 A0", "\xC0\xA0"},
    {"over-long C1 81", "\xC1\x81"},
    {"over-long blank E0 80 A0", "\xE0\x80\xA0"},
    {"over-long U+0080 E0 82 80", "\xE0\x82\x80"},
    {"over-long blank F0 80 80 A0", "\xF0\x80\x80\xA0"},
    {"surrogate ED A0 80", "\xED\xA0\x80"},
    {"surrogate ED BF BF", "\xED\xBF\xBF"},
    {"above U+10FFFF F4 90 80 80", "\xF4\x90\x80\x80"},
    {"F5", "\xF5\x80\x80\x80"},
    {"F6", "\xF6\x80\x80\x80"},
    {"F7", "\xF7\xBF\xBF\xBF"},
    {"F8", "\xF8\x88\x80\x80\x80"},
    {"FC", "\xFC\x84\x80\x80\x80\x80"},
    {"FE", "\xFE"},
    {"FF", "\xFF"},
};

std::vector<TTrimCase> TrimCases()
{
    std::vector<TTrimCase> cases;
    std::vector<char32_t> trimSet = {0x20, 0x7F, 0xA0, 0x2007, 0x200E, 0x200F, 0x2026, 0xFEFF};
    for (char32_t cp = 0x00; cp <= 0x1F; ++cp)
        trimSet.push_back(cp);
    for (char32_t cp = 0x80; cp <= 0x9F; ++cp)
        trimSet.push_back(cp);
    for (const char32_t cp : trimSet) {
        const std::string c = Utf8(cp);
        const std::string label = CodePointName(cp);
        cases.push_back({label + " at both ends", c + "Réiden" + c + c, "Réiden"});
        cases.push_back({label + " at the start", c + c + "a b", "a b"});
        cases.push_back({label + " at the end", "a b" + c, "a b"});
        cases.push_back({label + " inside", "x" + c + "y", "x" + c + "y"});
        cases.push_back({label + " alone", c, ""});
    }

    // Neighbours of the trim set stop the trim.
    for (const char32_t cp : {char32_t{0x21}, char32_t{0x7E}, char32_t{0xA1}, char32_t{0xAD}, char32_t{0x2006},
                              char32_t{0x2008}, char32_t{0x200D}, char32_t{0x2010}, char32_t{0x2025},
                              char32_t{0x2027}, char32_t{0x2028}, char32_t{0xFEFE}, char32_t{0xFFFD}}) {
        const std::string c = Utf8(cp);
        cases.push_back({"neighbour " + CodePointName(cp), " " + c + "x" + c + kNbsp,
                         c + "x" + c});
    }
    cases.push_back({"four-byte character kept", "\t\xF0\x9F\x98\x80\t", "\xF0\x9F\x98\x80"});

    // A malformed byte stops the trim, even with trim characters beyond it.
    for (const auto& [label, bytes] : kMalformed) {
        cases.push_back({label + " at both ends", " " + bytes + kNbsp + "x" + kNbsp + bytes + " ",
                         bytes + kNbsp + "x" + kNbsp + bytes});
        cases.push_back({label + " alone", "\t" + bytes + "\n", bytes});
    }
    // A stray continuation right after a trim character is not part of it.
    cases.push_back({"ellipsis followed by a stray byte", "x" + kEllipsis + "\x80 ", "x" + kEllipsis + "\x80"});
    cases.push_back({"stray byte after a no-break space", kNbsp + "\x80x", "\x80x"});
    cases.push_back({"cut-off lead before a no-break space", "x\xE2" + kNbsp, "x\xE2"});

    cases.push_back({"empty", "", ""});
    cases.push_back({"all trim", " \t\r\n"s + kNbsp + kEllipsis + "\xEF\xBB\xBF\x7F\xC2\x85" + "\0"s, ""});
    cases.push_back({"embedded NUL kept", "\0a\0b\0"s, "a\0b"s});
    cases.push_back({"nothing to trim", "Ettelbréck", "Ettelbréck"});
    return cases;
}

TEST(TrimText, TableOfCases)
{
    for (const TTrimCase& c : TrimCases()) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(TrimText(c.Text), c.Expected);
    }
}

// Most malformed runs would decode to characters outside the trim set, so the trim alone
// cannot tell them from a lax decoder; the sequence check can. The padding after each run
// lies outside the view and must not complete a cut-off sequence.
TEST(TrimText, MalformedRunsAreNoSequence)
{
    for (const auto& [label, bytes] : kMalformed) {
        SCOPED_TRACE(label);
        const std::string padded = bytes + "\x80\x80\x80";
        EXPECT_EQ(toolkit::Utf8SequenceLength(std::string_view(padded).substr(0, bytes.size()), 0), 0u);
    }
}

TEST(TrimText, WellFormedSequenceBounds)
{
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"A", 1},
        {"\x7F", 1},
        {"\xC2\x80", 2},
        {"\xDF\xBF", 2},
        {"\xE0\xA0\x80", 3},
        {"\xED\x9F\xBF", 3},
        {"\xEE\x80\x80", 3},
        {"\xEF\xBF\xBF", 3},
        {"\xF0\x90\x80\x80", 4},
        {"\xF4\x8F\xBF\xBF", 4},
    };
    for (const auto& [bytes, length] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(toolkit::Utf8SequenceLength(bytes, 0), length);
    }
}

}  // namespace

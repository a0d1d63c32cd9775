#include "tools/datatool/listcheck.h"

#include "data/locality.h"
#include "toolkit/trimtext.h"

#include <cstdio>
#include <functional>
#include <limits>
#include <utility>

namespace datatool {

namespace {

constexpr std::size_t kLuxColumn = 0;
constexpr std::size_t kTownshipColumn = 3;
constexpr std::size_t kCantonColumn = 4;
constexpr std::size_t kKeptCantonTexts = 256;
constexpr std::uint32_t kRowUnknown = std::numeric_limits<std::uint32_t>::max();

bool IsWellFormedUtf8(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = toolkit::Utf8SequenceLength(text, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// Whether the first and the last character are ones the quiz trims; only for well-formed
// text, which reads sequence by sequence from the start.
std::pair<bool, bool> TrimmedEnds(std::string_view text)
{
    bool startTrimmed = false;
    bool endTrimmed = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = toolkit::Utf8SequenceLength(text, pos);
        endTrimmed = toolkit::IsTrimCodePoint(toolkit::DecodeUtf8(text, pos, length));
        if (pos == 0)
            startTrimmed = endTrimmed;
        pos += length;
    }
    return {startTrimmed, endTrimmed};
}

// The first control character of well-formed text; false when there is none.
bool FirstControl(std::string_view text, char32_t& control)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = toolkit::Utf8SequenceLength(text, pos);
        const char32_t cp = toolkit::DecodeUtf8(text, pos, length);
        if (IsControl(cp)) {
            control = cp;
            return true;
        }
        pos += length;
    }
    return false;
}

bool HasRegion(const TListRow& row)
{
    const std::string& ward = row.Fields[kWardColumn];
    return ward.size() == 1 && !RegionWord(ward.front()).empty();
}

// Rows are counted in 32 bits; a list of more than four thousand million lines names its
// earlier rows no more.
std::uint32_t Row32(std::size_t row)
{
    return row < kRowUnknown ? static_cast<std::uint32_t>(row) : kRowUnknown;
}

std::uint64_t Mixed(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

}  // namespace

std::uint64_t TextHash(std::string_view text)
{
    const std::uint64_t hash = Mixed(std::hash<std::string_view>{}(text) + text.size());
    return hash == 0 ? 1 : hash;
}

std::uint64_t TextHash(std::string_view first, std::string_view second)
{
    const std::uint64_t hash = Mixed(TextHash(first) * 0x9E3779B97F4A7C15ULL + TextHash(second));
    return hash == 0 ? 1 : hash;
}

std::string Shown(std::string_view text)
{
    const bool utf8 = IsWellFormedUtf8(text);
    std::string shown = "\"";
    char escape[sizeof "<U+FFFF>"];
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = utf8 ? toolkit::Utf8SequenceLength(text, pos) : 1;
        const char32_t cp = utf8 ? toolkit::DecodeUtf8(text, pos, length) : static_cast<unsigned char>(text[pos]);
        const auto code = static_cast<unsigned>(cp);
        if (!utf8 && (cp < 0x20 || cp >= 0x7F))
            std::snprintf(escape, sizeof escape, "\\x%02X", code);
        else if (utf8 && cp != ' ' && toolkit::IsTrimCodePoint(cp))
            std::snprintf(escape, sizeof escape, "<U+%04X>", code);
        else
            escape[0] = '\0';
        if (escape[0] != '\0')
            shown += escape;
        else
            shown.append(text.substr(pos, length));
        pos += length;
    }
    return shown + "\"";
}

void TListChecker::CheckText(const TListRow& row, std::size_t column, TListSink& sink) const
{
    const std::string& text = row.Fields[column];
    const std::string field(kColumns[column]);
    if (text.empty()) {
        sink.Finding({EFinding::EmptyField, row.Row, field, "empty; every field of a locality needs its text"});
        return;
    }
    if (!IsWellFormedUtf8(text)) {
        sink.Finding({EFinding::NotUtf8, row.Row, field, Shown(text) + " is not well-formed UTF-8"});
        return;
    }
    const std::string trimmed = TrimText(text);
    if (trimmed.empty()) {
        sink.Finding({EFinding::TrimmedEnd, row.Row, field, Shown(text) + " holds nothing but blanks or control characters"});
        return;
    }
    const auto [atStart, atEnd] = TrimmedEnds(text);
    if (atStart)
        sink.Finding({EFinding::TrimmedEnd, row.Row, field, Shown(text) + " starts with a blank or control character"});
    if (atEnd)
        sink.Finding({EFinding::TrimmedEnd, row.Row, field, Shown(text) + " ends with a blank or control character"});
    char32_t control = 0;
    if (FirstControl(trimmed, control)) {
        char code[sizeof "U+FFFF"];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(control));
        sink.Finding({EFinding::ControlInside, row.Row, field,
                      Shown(text) + " holds the control character " + code +
                          ", which nobody can type into the answer field"});
    }
}

std::string TListChecker::Earlier(std::uint32_t row) const
{
    if (row == kRowUnknown)
        return "an earlier " + m_rowNoun;
    return m_rowNoun + " " + std::to_string(row);
}

std::string TListChecker::CantonText(std::uint32_t half) const
{
    const auto at = m_cantonTexts.find(half);
    return at == m_cantonTexts.end() ? std::string("another") : Shown(at->second);
}

void TListChecker::CheckBetweenRows(const TListRow& row, TListSink& sink)
{
    const std::string canton = TrimText(row.Fields[kCantonColumn]);
    const std::string commune = TrimText(row.Fields[kTownshipColumn]);
    const std::uint64_t cantonHash = TextHash(canton);
    const auto cantonHalf = static_cast<std::uint32_t>(cantonHash >> 32);
    if (m_cantonTexts.size() < kKeptCantonTexts)
        m_cantonTexts.emplace(cantonHalf, canton);
    const std::uint32_t here = Row32(row.Row);

    if (HasRegion(row)) {
        const char ward = row.Fields[kWardColumn].front();
        const auto [earlier, inserted] = m_cantons.Insert(cantonHash, {here, ward});
        if (!inserted && earlier->Ward != ward)
            sink.Finding({EFinding::CantonRegions, row.Row, std::string(kColumns[kWardColumn]),
                          "the canton " + Shown(canton) + " has region " + Shown(row.Fields[kWardColumn]) +
                              " here but " + Shown(std::string(1, earlier->Ward)) + " at " + Earlier(earlier->Row)});
    }
    const auto [earlier, inserted] = m_communes.Insert(TextHash(commune), {cantonHalf, here});
    if (!inserted && earlier->Canton != cantonHalf)
        sink.Finding({EFinding::CommuneCantons, row.Row, std::string(kColumns[kCantonColumn]),
                      "the commune " + Shown(commune) + " has canton " + Shown(row.Fields[kCantonColumn]) +
                          " here but " + CantonText(earlier->Canton) + " at " + Earlier(earlier->Row)});

    const std::string lux = TrimText(row.Fields[kLuxColumn]);
    const auto [first, isNew] = m_localities.Insert(TextHash(lux, commune), here);
    if (!isNew)
        sink.Finding({EFinding::Duplicate, row.Row, std::string(kColumns[kLuxColumn]),
                      "the locality " + Shown(lux) + " in " + Shown(commune) + " is already listed at " +
                          Earlier(*first)});
}

void TListChecker::Check(const TListRow& row, TListSink& sink)
{
    for (std::size_t column = 0; column < kWardColumn; ++column)
        CheckText(row, column, sink);
    const std::string& ward = row.Fields[kWardColumn];
    if (ward.empty())
        sink.Finding({EFinding::EmptyField, row.Row, std::string(kColumns[kWardColumn]),
                      "empty; every locality needs its region, one of N, O, S, Z"});
    else if (!HasRegion(row))
        sink.Finding({EFinding::RegionLetter, row.Row, std::string(kColumns[kWardColumn]),
                      Shown(ward) + " is not one of N, O, S, Z"});
    CheckBetweenRows(row, sink);
}

}  // namespace datatool

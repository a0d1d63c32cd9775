// TrimText: strips the trim set (controls, blanks, a few invisible characters) from both ends of a UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace toolkit {

// Length in bytes of the well-formed, shortest-form UTF-8 sequence that starts at
// text[pos], or 0 when the bytes there are not such a sequence.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

// Whether the code point is one that TrimText removes at the ends of a text.
bool IsTrimCodePoint(char32_t cp);

// Decodes the well-formed sequence of the given length at text[pos].
char32_t DecodeUtf8(std::string_view text, std::size_t pos, std::size_t length);

}  // namespace toolkit

// The text without the characters of the trim set at its start and its end. A byte that
// is not part of a well-formed UTF-8 sequence stops the trim at that end.
std::string TrimText(std::string_view text);

#include "trimtext.h"

namespace toolkit {

namespace {

constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationTag = 0x80;

bool IsContinuation(unsigned char byte) { return (byte & kContinuationMask) == kContinuationTag; }

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos)
{
    const std::size_t left = text.size() - pos;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char lowest = 0x80;   // bounds of the second byte, which rule out over-long
    unsigned char highest = 0xBF;  // forms, surrogates and code points above U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            lowest = 0xA0;
        if (lead == 0xED)
            highest = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            lowest = 0x90;
        if (lead == 0xF4)
            highest = 0x8F;
    } else {
        return 0;  // a stray continuation byte, C0/C1 (always over-long) or F5 and up
    }
    if (left < length)
        return 0;
    if (at(1) < lowest || at(1) > highest)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!IsContinuation(at(i)))
            return 0;
    return length;
}

char32_t DecodeUtf8(std::string_view text, std::size_t pos, std::size_t length)
{
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = static_cast<unsigned char>(text[pos]) & kLeadMask[length];
    for (std::size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    return cp;
}

bool IsTrimCodePoint(char32_t cp)
{
    if (cp <= 0x20 || (cp >= 0x7F && cp <= 0xA0))
        return true;
    switch (cp) {
    case 0x2007:  // figure space
    case 0x200E:  // left-to-right mark
    case 0x200F:  // right-to-left mark
    case 0x2026:  // horizontal ellipsis
    case 0xFEFF:  // zero-width no-break space
        return true;
    default:
        return false;
    }
}

}  // namespace toolkit

std::string TrimText(std::string_view text)
{
    using namespace toolkit;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t length = Utf8SequenceLength(text, begin);
        if (length == 0 || !IsTrimCodePoint(DecodeUtf8(text, begin, length)))
            break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Step back over continuation bytes to the lead byte of the last character; at most
        // three of them can belong to one well-formed sequence.
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 &&
               (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        const std::size_t length = Utf8SequenceLength(text.substr(0, end), start);
        if (length != end - start || !IsTrimCodePoint(DecodeUtf8(text, start, length)))
            break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

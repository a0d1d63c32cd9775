#include "data/locality.h"

#include "toolkit/trimtext.h"

#include <algorithm>
#include <cstring>

std::string_view FieldText(const TText& field)
{
    const std::size_t length = std::min<std::size_t>(field.Length, TText::kMaxTextBytes);
    return {field.Bytes, length};
}

std::string TrimmedField(const TText& field) { return TrimText(FieldText(field)); }

std::string_view RegionWord(char ward)
{
    for (const TRegion& region : kRegions)
        if (region.Letter == ward)
            return region.Word;
    return {};
}

bool SetFieldText(TText& field, std::string_view text)
{
    if (text.size() > TText::kMaxTextBytes)
        return false;
    std::memset(&field, 0, sizeof field);
    field.Length = static_cast<std::uint8_t>(text.size());
    std::memcpy(field.Bytes, text.data(), text.size());
    return true;
}

TLocal ZeroLocal()
{
    TLocal local;
    std::memset(&local, 0, sizeof local);
    return local;
}

// The record's field texts, region words and the building of fields.
#include "data/locality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Only the four upper-case letters name a region: 's', NUL, 'X' and the rest give none.
TEST(Locality, RegionWordOfEveryByte)
{
    const std::map<char, std::string> words = {{'N', "Norden"}, {'O', "Osten"}, {'S', "Süden"}, {'Z', "Zentrum"}};
    for (int byte = 0; byte < 256; ++byte) {
        const char ward = static_cast<char>(byte);
        SCOPED_TRACE(byte);
        const auto found = words.find(ward);
        EXPECT_EQ(RegionWord(ward), found == words.end() ? "" : found->second);
    }
}

TEST(Locality, TrimmedFieldTrimsTheCountedBytesOnly)
{
    struct TCase {
        std::string Label;
        unsigned Length;
        std::string Bytes;  // padded to the field's 25 bytes
        std::string Trimmed;
    };
    const std::vector<TCase> cases = {
        {"blanks at both ends", 13, "  Miersch \t\xC2\xA0zzzzzzzzzzzzz", "Miersch"},
        {"inner blanks kept", 23, " Lac de la Haute-Sûre zz", "Lac de la Haute-Sûre"},
        {"letters after the length are not the text", 9, "  Clierf Wiltz", "Clierf"},
        {"only blanks", 4, "    Ell", ""},
        {"length 0", 0, "Iechternach", ""},
        {"cut to 25 before the trim", 200, "Suessem                  ", "Suessem"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TLocal local = ZeroLocal();
        local.NameLux.Length = static_cast<std::uint8_t>(c.Length);
        std::memcpy(local.NameLux.Bytes, c.Bytes.data(), std::min(c.Bytes.size(), TText::kMaxTextBytes));
        SetFieldText(local.NameFra, "Nächst");
        EXPECT_EQ(TrimmedField(local.NameLux), c.Trimmed);
    }
}

TEST(Locality, SetFieldTextCountsBytes)
{
    TText field{};
    ASSERT_TRUE(SetFieldText(field, "Ettelbréck"));  // ten letters, eleven bytes
    EXPECT_EQ(field.Length, 11);
    EXPECT_EQ(FieldText(field), "Ettelbréck");

    const std::string full(TText::kMaxTextBytes, 'a');
    ASSERT_TRUE(SetFieldText(field, full));
    EXPECT_EQ(field.Length, 25);
    EXPECT_EQ(FieldText(field), full);

    EXPECT_FALSE(SetFieldText(field, full + "b"));
    EXPECT_FALSE(SetFieldText(field, "Uewerwampech-Wäisswampech"));  // 25 letters, 26 bytes
}

TEST(Locality, ZeroLocalHasEveryByteZero)
{
    const TLocal local = ZeroLocal();
    const auto* bytes = reinterpret_cast<const unsigned char*>(&local);
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof local, [](unsigned char byte) { return byte == 0; }));
}

}  // namespace

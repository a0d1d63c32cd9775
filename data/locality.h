// TLocal, the 131-byte locality record of the data file, with TLocals, TLocalsDone and the field texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A length-prefixed text of at most kMaxTextBytes UTF-8 bytes.
struct TText {
    static constexpr std::size_t kMaxTextBytes = 25;
    std::uint8_t Length;
    char Bytes[kMaxTextBytes];
};

struct TLocal {
    TText NameLux;
    TText NameFra;
    TText NameGer;
    TText Township;
    TText Canton;
    char Ward;
};

constexpr std::size_t kLocalRecordBytes = 131;
static_assert(sizeof(TText) == 26);
static_assert(sizeof(TLocal) == kLocalRecordBytes, "TLocal must match the file's record without padding");
static_assert(offsetof(TLocal, Ward) == 130);

// Leaves new elements uninitialised: the reader fills them from the file at once, and a
// million records should not be written twice.
template <typename T>
struct TDefaultInitAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = TDefaultInitAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U>
    void construct(U* at) noexcept
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

using TLocals = std::vector<TLocal, TDefaultInitAllocator<TLocal>>;
using TLocalsDone = std::vector<bool>;

// The text of a field as it stands in the record: a length above 25 is cut to 25.
std::string_view FieldText(const TText& field);

// A field's text as every use takes it: FieldText, then TrimText.
std::string TrimmedField(const TText& field);

// The region letters of Ward and their names.
struct TRegion {
    char Letter;
    std::string_view Word;
};
inline constexpr TRegion kRegions[] = {{'N', "Norden"}, {'O', "Osten"}, {'S', "Süden"}, {'Z', "Zentrum"}};

// The region name of a Ward letter; any byte other than N, O, S and Z gives the empty word.
std::string_view RegionWord(char ward);

// Builds a field from a text; false when the text is longer than 25 bytes.
bool SetFieldText(TText& field, std::string_view text);

// A record with every byte zero.
TLocal ZeroLocal();

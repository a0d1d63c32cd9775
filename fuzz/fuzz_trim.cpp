// A record field's text through TrimText: the first 26 bytes of the input are the field, and
// the whole input is trimmed as a text of its own as well.
#include "fuzzcheck.h"

#include "data/locality.h"
#include "toolkit/trimtext.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

using fuzz::FuzzCheck;

namespace {

void CheckTrim(std::string_view text)
{
    const std::string trimmed = TrimText(text);
    FuzzCheck(text.find(trimmed) != std::string_view::npos, "the trimmed text is a contiguous part of the text");
    FuzzCheck(TrimText(trimmed) == trimmed, "trimming the trimmed text again changes nothing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // On the heap at its own size, so that a read past the field's 26 bytes is caught.
    const auto field = std::make_unique<TText>();
    std::memset(field.get(), 0, sizeof(TText));
    std::memcpy(field.get(), data, std::min(size, sizeof(TText)));

    const std::string_view text = FieldText(*field);
    const char* const first = field->Bytes;
    FuzzCheck(text.data() == first && text.size() <= TText::kMaxTextBytes,
              "the field's text lies within its own 25 bytes");
    FuzzCheck(text.size() == std::min<std::size_t>(field->Length, TText::kMaxTextBytes),
              "the field's text is as long as its length byte says, at most 25 bytes");
    CheckTrim(text);
    FuzzCheck(TrimmedField(*field) == TrimText(text), "a field is used as TrimText of its text");

    CheckTrim(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

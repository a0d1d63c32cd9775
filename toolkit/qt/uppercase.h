// Upper-casing of UTF-8 text by the Unicode case mapping, with no language-specific rules.
#pragma once

#include <string>

namespace toolkit {

std::string UTF8UpperCase(const std::string& text);

}  // namespace toolkit

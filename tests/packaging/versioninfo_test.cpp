// The version resource that cmake/windowsversion.cmake gives a Windows program, read back
// through Windows' own version API, as Explorer reads it for Properties, Details.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::wstring kVersion = TAVR2_EXPECTED_VERSION;

// The four numbers of a version with dots between, as Windows keeps them: "1.0" is 1, 0, 0, 0.
std::array<DWORD, 4> VersionNumbers(const std::wstring& version)
{
    std::array<DWORD, 4> numbers{};
    std::wistringstream parts(version);
    std::wstring part;
    for (DWORD& number : numbers)
        if (std::getline(parts, part, L'.'))
            number = static_cast<DWORD>(std::stoul(part));
    return numbers;
}

// This program's version resource, empty when it has none.
std::vector<char> OwnVersionBlock()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH)
        return {};
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    std::vector<char> block(size);
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, block.data()))
        return {};
    return block;
}

// The string KEY of the language-neutral Unicode table, or "(none)".
std::wstring StringValue(const std::vector<char>& block, const std::wstring& key)
{
    const std::wstring query = L"\\StringFileInfo\\000004B0\\" + key;
    void* value = nullptr;
    UINT characters = 0;
    if (!VerQueryValueW(block.data(), query.c_str(), &value, &characters) || characters == 0)
        return L"(none)";
    std::wstring text(static_cast<const wchar_t*>(value), characters);
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

struct StringCase {
    const wchar_t* key;
    std::wstring expected;
};

// Test names and CTest's list show the key, not the case's bytes.
std::string KeyName(const wchar_t* key)
{
    std::string name;
    for (; *key != L'\0'; ++key)
        name += static_cast<char>(*key);
    return name;
}

void PrintTo(const StringCase& row, std::ostream* out) { *out << KeyName(row.key); }

class VersionStrings : public testing::TestWithParam<StringCase> {};

TEST_P(VersionStrings, AreThoseOfTheProject)
{
    const std::vector<char> block = OwnVersionBlock();
    ASSERT_FALSE(block.empty()) << "the program has no version resource";
    EXPECT_EQ(StringValue(block, GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Details, VersionStrings,
    testing::Values(StringCase{L"FileVersion", kVersion}, StringCase{L"ProductVersion", kVersion},
                    StringCase{L"ProductName", L"Tavrin2"},
                    StringCase{L"OriginalFilename", L"tavr2_versioninfo_test.exe"},
                    StringCase{L"FileDescription", L"Tavrin2 version resource test"},
                    StringCase{L"LegalCopyright", L"Copyright (C) " TAVR2_EXPECTED_YEAR L" Tavrin2 developers"}),
    [](const testing::TestParamInfo<StringCase>& info) { return KeyName(info.param.key); });

// The numbers that Explorer shows as "File version" and "Product version".
TEST(VersionNumbers, AreThoseOfTheProject)
{
    const std::vector<char> block = OwnVersionBlock();
    ASSERT_FALSE(block.empty()) << "the program has no version resource";
    void* value = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &size));
    ASSERT_GE(size, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    const std::array<DWORD, 4> numbers = VersionNumbers(kVersion);
    const DWORD high = (numbers[0] << 16) | numbers[1];
    const DWORD low = (numbers[2] << 16) | numbers[3];
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

}  // namespace

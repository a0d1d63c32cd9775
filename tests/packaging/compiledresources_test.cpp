// The resources compiled into a Windows program from packaging/windows: the manifest, as
// written and in effect, and the application icon with its six images.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

const std::string kFolder = TAVR2_WINDOWS_RESOURCES;

// Resource types and the manifest's id, as numbers: <windows.h> spells them as narrow-string
// pointers unless UNICODE is defined.
constexpr WORD kTypeIcon = 3;
constexpr WORD kTypeGroupIcon = 14;
constexpr WORD kTypeManifest = 24;
constexpr WORD kProcessManifestId = 1;

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The bytes of a resource of this program, empty when there is none.
std::string ResourceBytes(const wchar_t* name, const wchar_t* type)
{
    HRSRC found = FindResourceW(nullptr, name, type);
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    return bytes ? std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, found)) : std::string();
}

TEST(CompiledResources, ManifestIsTheFileAsWritten)
{
    const std::string manifest = ResourceBytes(MAKEINTRESOURCEW(kProcessManifestId), MAKEINTRESOURCEW(kTypeManifest));
    ASSERT_FALSE(manifest.empty());
    EXPECT_EQ(manifest, FileText(kFolder + "/tavr2.manifest"));
}

// The manifest asks for version 6 of the common controls: the system then loads comctl32.dll
// from that side-by-side assembly instead of its version 5 in the system folder.
TEST(CompiledResources, ManifestBringsCommonControls6)
{
    ACTCTX_SECTION_KEYED_DATA redirection{};
    redirection.cbSize = sizeof redirection;
    EXPECT_TRUE(FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll",
                                         &redirection));

    HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(comctl, path, MAX_PATH);
    FreeLibrary(comctl);
    std::wstring loaded(path, length);
    CharLowerBuffW(loaded.data(), static_cast<DWORD>(loaded.size()));
    EXPECT_NE(loaded.find(L"\\winsxs\\"), std::wstring::npos) << std::string(loaded.begin(), loaded.end());
    EXPECT_NE(loaded.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos);
}

#pragma pack(push, 2)
struct TGroupIconEntry {
    std::uint8_t Width;  // 0 stands for 256
    std::uint8_t Height;
    std::uint8_t Colors;
    std::uint8_t Reserved;
    std::uint16_t Planes;
    std::uint16_t BitCount;
    std::uint32_t BytesInRes;
    std::uint16_t Id;
};
struct TGroupIconHeader {
    std::uint16_t Reserved;
    std::uint16_t Type;
    std::uint16_t Count;
};
#pragma pack(pop)

constexpr int kIconType = 1;
constexpr int kFullSize = 256;

// Qt takes a window icon from the group named IDI_ICON1; each image it lists must be there.
TEST(CompiledResources, IconGroupHoldsTheSixImages)
{
    const std::string group = ResourceBytes(L"IDI_ICON1", MAKEINTRESOURCEW(kTypeGroupIcon));
    ASSERT_GE(group.size(), sizeof(TGroupIconHeader));
    TGroupIconHeader header{};
    std::memcpy(&header, group.data(), sizeof header);
    EXPECT_EQ(header.Type, kIconType);
    ASSERT_EQ(group.size(), sizeof header + header.Count * sizeof(TGroupIconEntry));

    std::set<int> sizes;
    for (std::size_t i = 0; i < header.Count; ++i) {
        TGroupIconEntry entry{};
        std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
        const int width = entry.Width == 0 ? kFullSize : entry.Width;
        const int height = entry.Height == 0 ? kFullSize : entry.Height;
        SCOPED_TRACE(width);
        EXPECT_EQ(width, height);
        EXPECT_EQ(entry.BitCount, 32);
        EXPECT_EQ(ResourceBytes(MAKEINTRESOURCEW(entry.Id), MAKEINTRESOURCEW(kTypeIcon)).size(), entry.BytesInRes);
        sizes.insert(width);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 32, 48, 64, 128, 256}));
}

}  // namespace

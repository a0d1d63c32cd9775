// The Windows resources as far as Linux can check them: the .ico's images and the manifest's settings.
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kFolder = TAVR2_WINDOWS_RESOURCES;

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// An image of the icon: what its directory entry says and what the image itself says.
struct TIconImage {
    int EntryWidth = 0;
    int EntryHeight = 0;
    int EntryBits = 0;
    bool Png = false;
    int Width = 0;
    int Height = 0;
    int Bits = 0;
};

class TBytes {
public:
    explicit TBytes(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
    bool Has(std::size_t at, std::size_t count) const { return at + count <= m_bytes.size(); }
    std::uint32_t Little(std::size_t at, int count) const
    {
        std::uint32_t value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = value << 8 | m_bytes.at(at + static_cast<std::size_t>(i));
        return value;
    }
    std::uint32_t Big(std::size_t at, int count) const
    {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 8 | m_bytes.at(at + static_cast<std::size_t>(i));
        return value;
    }

private:
    const std::vector<std::uint8_t>& m_bytes;
};

constexpr std::size_t kIconHeaderBytes = 6;
constexpr std::size_t kIconEntryBytes = 16;
constexpr std::uint32_t kIconType = 1;
constexpr int kFullSize = 256;  // written as 0 in a directory entry's byte
constexpr std::uint32_t kPngSignatureStart = 0x89504e47;
constexpr std::size_t kPngWidthAt = 16;
constexpr std::size_t kPngBitDepthAt = 24;
constexpr std::size_t kPngColourTypeAt = 25;
constexpr std::uint32_t kPngRgba = 6;
constexpr int kPngRgbaChannels = 4;
constexpr std::uint32_t kBitmapInfoHeaderBytes = 40;
constexpr std::size_t kBitmapBitCountAt = 14;

int EntrySize(std::uint32_t byte) { return byte == 0 ? kFullSize : static_cast<int>(byte); }

// Parses the ICO directory and the header of every image; fails the test on a malformed file.
std::vector<TIconImage> ReadIcon(const std::vector<std::uint8_t>& bytes)
{
    const TBytes file(bytes);
    std::vector<TIconImage> images;
    if (!file.Has(0, kIconHeaderBytes) || file.Little(0, 2) != 0 || file.Little(2, 2) != kIconType) {
        ADD_FAILURE() << "no ICO header";
        return images;
    }
    const std::uint32_t count = file.Little(4, 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = kIconHeaderBytes + i * kIconEntryBytes;
        if (!file.Has(entry, kIconEntryBytes)) {
            ADD_FAILURE() << "directory cut off at entry " << i;
            break;
        }
        TIconImage image;
        image.EntryWidth = EntrySize(file.Little(entry, 1));
        image.EntryHeight = EntrySize(file.Little(entry + 1, 1));
        image.EntryBits = static_cast<int>(file.Little(entry + 6, 2));
        const std::size_t size = file.Little(entry + 8, 4);
        const std::size_t at = file.Little(entry + 12, 4);
        if (!file.Has(at, size) || !file.Has(at, kPngColourTypeAt + 1)) {
            ADD_FAILURE() << "image " << i << " lies outside the file";
            break;
        }
        image.Png = file.Big(at, 4) == kPngSignatureStart;
        if (image.Png) {
            image.Width = static_cast<int>(file.Big(at + kPngWidthAt, 4));
            image.Height = static_cast<int>(file.Big(at + kPngWidthAt + 4, 4));
            const bool rgba = file.Little(at + kPngColourTypeAt, 1) == kPngRgba;
            image.Bits = rgba ? static_cast<int>(file.Little(at + kPngBitDepthAt, 1)) * kPngRgbaChannels : 0;
        } else {
            EXPECT_EQ(file.Little(at, 4), kBitmapInfoHeaderBytes) << "image " << i;
            image.Width = static_cast<int>(file.Little(at + 4, 4));
            image.Height = static_cast<int>(file.Little(at + 8, 4)) / 2;  // colour rows and mask rows
            image.Bits = static_cast<int>(file.Little(at + kBitmapBitCountAt, 2));
        }
        images.push_back(image);
    }
    return images;
}

TEST(WindowsIcon, HoldsExactlyTheSixSizesAt32Bits)
{
    constexpr int kTrueColourAlphaBits = 32;
    const std::vector<TIconImage> images = ReadIcon(FileBytes(kFolder + "/tavr2.ico"));
    std::vector<int> sizes;
    for (const TIconImage& image : images) {
        SCOPED_TRACE(image.EntryWidth);
        EXPECT_EQ(image.EntryHeight, image.EntryWidth);
        EXPECT_EQ(image.EntryBits, kTrueColourAlphaBits);
        EXPECT_EQ(image.Width, image.EntryWidth) << (image.Png ? "PNG" : "bitmap");
        EXPECT_EQ(image.Height, image.EntryHeight);
        EXPECT_EQ(image.Bits, kTrueColourAlphaBits);
        sizes.push_back(image.EntryWidth);
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64, 128, 256}));
}

// Every element of the manifest by its path of namespace-qualified names, with its
// attributes and text; several elements of one path keep their order.
struct TElement {
    std::map<std::string, std::string> Attributes;
    std::string Text;
};
using TElements = std::multimap<std::string, TElement>;

std::string Attribute(const TElement& element, const std::string& name)
{
    const auto found = element.Attributes.find(name);
    return found == element.Attributes.end() ? "(none)" : found->second;
}

TElements ReadManifest(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    TElements elements;
    std::vector<std::string> open;
    std::vector<TElements::iterator> current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const std::string name =
                (QLatin1Char('{') + xml.namespaceUri().toString() + QLatin1Char('}') + xml.name().toString()).toStdString();
            open.push_back((open.empty() ? "" : open.back() + "/") + name);
            TElement element;
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                element.Attributes[attribute.name().toString().toStdString()] = attribute.value().toString().toStdString();
            current.push_back(elements.emplace(open.back(), element));
        } else if (xml.isCharacters() && !xml.isWhitespace() && !current.empty()) {
            current.back()->second.Text += xml.text().toString().trimmed().toStdString();
        } else if (xml.isEndElement()) {
            open.pop_back();
            current.pop_back();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    return elements;
}

const std::string kAsmV1 = "{urn:schemas-microsoft-com:asm.v1}";
const std::string kAsmV3 = "{urn:schemas-microsoft-com:asm.v3}";
const std::string kCompatibility = "{urn:schemas-microsoft-com:compatibility.v1}";
const std::string kWindowsSettings2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}";

const TElement* Only(const TElements& elements, const std::string& path)
{
    EXPECT_EQ(elements.count(path), 1U) << path;
    const auto found = elements.find(path);
    return found == elements.end() ? nullptr : &found->second;
}

TEST(WindowsManifest, AsksForCommonControls6AsInvokerNotDpiAware)
{
    const TElements elements = ReadManifest(QString::fromStdString(kFolder + "/tavr2.manifest"));
    struct TCase {
        std::string Path;
        std::string Attribute;  // empty: the element's text
        std::string Value;
    };
    const std::string assembly = kAsmV1 + "assembly";
    const std::string controls = assembly + "/" + kAsmV1 + "dependency/" + kAsmV1 + "dependentAssembly/" + kAsmV1 +
                                 "assemblyIdentity";
    const std::string level = assembly + "/" + kAsmV3 + "trustInfo/" + kAsmV3 + "security/" + kAsmV3 +
                              "requestedPrivileges/" + kAsmV3 + "requestedExecutionLevel";
    const std::string dpiAware =
        assembly + "/" + kAsmV3 + "application/" + kAsmV3 + "windowsSettings/" + kWindowsSettings2005 + "dpiAware";
    const std::vector<TCase> cases = {
        {assembly, "manifestVersion", "1.0"},
        {controls, "type", "win32"},
        {controls, "name", "Microsoft.Windows.Common-Controls"},
        {controls, "version", "6.0.0.0"},
        {controls, "processorArchitecture", "*"},
        {controls, "publicKeyToken", "6595b64144ccf1df"},
        {controls, "language", "*"},
        {level, "level", "asInvoker"},
        {level, "uiAccess", "false"},
        {dpiAware, "", "false"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path + " " + c.Attribute);
        const TElement* element = Only(elements, c.Path);
        if (element == nullptr)
            continue;
        EXPECT_EQ(c.Attribute.empty() ? element->Text : Attribute(*element, c.Attribute), c.Value);
    }
}

TEST(WindowsManifest, NamesVistaTo10AsSupported)
{
    const TElements elements = ReadManifest(QString::fromStdString(kFolder + "/tavr2.manifest"));
    const std::string path =
        kAsmV1 + "assembly/" + kCompatibility + "compatibility/" + kCompatibility + "application/" + kCompatibility + "supportedOS";
    std::multiset<std::string> ids;
    for (auto [at, end] = elements.equal_range(path); at != end; ++at)
        ids.insert(Attribute(at->second, "Id"));
    const std::multiset<std::string> vistaTo10 = {
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10
    };
    EXPECT_EQ(ids, vistaTo10);
}

}  // namespace

// The data tool's packer on any CSV text (UTF-8 or Windows-1252, comma or semicolon): it writes a
// file that the checker accepts and that dumps back to the same rows, or it refuses with a reason
// and leaves no file behind.
#include "fuzzcheck.h"

#include "tools/datatool/csvreader.h"
#include "tools/datatool/datatool.h"
#include "tools/datatool/textencoding.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

using fuzz::FuzzCheck;
namespace fs = std::filesystem;

namespace {

fs::path g_folder;

void RemoveFolder()
{
    std::error_code ignored;
    fs::remove_all(g_folder, ignored);
}

std::vector<std::string> FolderEntries()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(g_folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// The rows of a CSV text after its header line, field by field, in UTF-8, without the wholly
// empty ones: a byte-order mark dropped, the separator the one after "lux".
std::vector<std::vector<std::string>> RowsAfterHeader(std::string_view csv)
{
    char separator = ',';
    datatool::LooksLikeCsv(csv, separator);
    const bool windows1252 = datatool::EncodingOf(csv) == datatool::EEncoding::Windows1252;
    if (csv.starts_with("\xEF\xBB\xBF"))
        csv.remove_prefix(3);
    const datatool::TCsvTable table = datatool::ReadCsv(csv, separator);
    FuzzCheck(!table.Error, "a CSV text that was packed or dumped reads without error");
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 1; i < table.Rows.size(); ++i) {
        std::vector<std::string> fields = table.Rows[i].Fields;
        if (std::all_of(fields.begin(), fields.end(), [](const std::string& field) { return field.empty(); }))
            continue;
        if (windows1252)
            for (std::string& field : fields)
                field = datatool::Utf8FromWindows1252(field);
        rows.push_back(std::move(fields));
    }
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (fs::temp_directory_path() / "tavr2-fuzz-pack-XXXXXX").string();
    FuzzCheck(::mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
    g_folder = pattern;
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string csv(reinterpret_cast<const char*>(data), size);
    const std::string out = (g_folder / "out.dat").string();
    const datatool::TPackResult result = datatool::PackCsv(csv, out);

    if (!result.Written) {
        FuzzCheck(!result.Findings.empty() || !result.Error.empty(), "a refusal says why");
        FuzzCheck(FolderEntries().empty(), "a refused pack leaves no file, not even a temporary one");
        return 0;
    }
    FuzzCheck(result.Findings.empty() && result.Error.empty(), "a written file comes with no finding");
    FuzzCheck(FolderEntries() == std::vector<std::string>{"out.dat"}, "pack leaves its output and nothing else");

    std::ostringstream said;
    std::ostringstream dumped;
    FuzzCheck(datatool::RunCheck(out, said, said) == datatool::kExitOk, "the checker accepts what pack wrote");
    FuzzCheck(datatool::RunDump(out, dumped, said) == datatool::kExitOk, "what pack wrote dumps without a finding");
    FuzzCheck(RowsAfterHeader(dumped.str()) == RowsAfterHeader(csv), "the dump gives back the rows that were packed");
    fs::remove(out);
    return 0;
}

#include "recordfile.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TLocal MakeLocal(const TRow& row)
{
    TLocal local = ZeroLocal();
    const bool fits = SetFieldText(local.NameLux, row.Lux) && SetFieldText(local.NameFra, row.Fra) &&
                      SetFieldText(local.NameGer, row.Ger) && SetFieldText(local.Township, row.Township) &&
                      SetFieldText(local.Canton, row.Canton);
    if (!fits)
        throw std::invalid_argument("a test row does not fit in a record: " + row.Lux);
    local.Ward = row.Ward;
    return local;
}

std::string RecordBytes(const std::vector<TRow>& rows)
{
    std::string bytes;
    for (const TRow& row : rows) {
        const TLocal local = MakeLocal(row);
        bytes.append(reinterpret_cast<const char*>(&local), sizeof local);
    }
    return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// A folder of a random name that did not exist before, so that tests running side by side
// never share one.
std::filesystem::path NewTempFolder()
{
    constexpr int kAttempts = 100;
    std::random_device seed;
    std::mt19937_64 names(seed());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int i = 0; i < kAttempts; ++i) {
        const std::filesystem::path path = base / ("tavr2-test-" + std::to_string(names()));
        if (std::filesystem::create_directory(path))
            return path;
    }
    throw std::runtime_error("no new temporary folder in " + base.string());
}

}  // namespace

TTempWorkDir::TTempWorkDir() : m_previous(std::filesystem::current_path()), m_path(NewTempFolder())
{
    std::filesystem::current_path(m_path);
}

TTempWorkDir::~TTempWorkDir()
{
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void TTempWorkDir::WriteData(const std::string& bytes) const { WriteFile(m_path / "tavr2.dat", bytes); }

std::vector<TRow> SampleRows()
{
    return {
        {"Äischen", "Eischen", "Eischen", "Habscht", "Capellen", 'S'},
        {"Clierf", "Clervaux", "Clerf", "Clierf", "Clierf", 'N'},
        {"Iechternach", "Echternach", "Echternach", "Iechternach", "Iechternach", 'O'},
        {"Miersch", "Mersch", "Mersch", "Miersch", "Miersch", 'Z'},
        {"Éilereng", "Ehlerange", "Ehleringen", "Suessem", "Esch-Uelzecht", 'S'},
        {"Bartreng", "Bertrange", "Bartringen", "Bartreng", "Lëtzebuerg", 'Z'},
    };
}

}  // namespace testsupport

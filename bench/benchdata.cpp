#include "benchdata.h"

#include "data/locality.h"
#include "data/readlocals.h"

#include <array>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace bench {

namespace {

constexpr std::array<std::string_view, 16> kSyllables = {"Bet", "ten", "dorf", "Hës", "per", "ange", "Ech", "ter",
                                                         "nach", "Wëlz", "Kë", "hl", "Dik", "rech", "Mer", "sch"};
constexpr std::array<char, 4> kWards = {'N', 'O', 'S', 'Z'};
constexpr std::uint32_t kNameSeed = 20240601;
constexpr int kMinSyllables = 2;
constexpr int kMaxSyllables = 5;

// A name of a few syllables that fits a field of 25 bytes.
std::string MadeUpName(std::mt19937& generator)
{
    std::uniform_int_distribution<int> syllableCount(kMinSyllables, kMaxSyllables);
    std::uniform_int_distribution<std::size_t> syllable(0, kSyllables.size() - 1);
    std::string name;
    for (int count = syllableCount(generator); count > 0; --count) {
        const std::string_view next = kSyllables[syllable(generator)];
        if (name.size() + next.size() > TText::kMaxTextBytes)
            break;
        name += next;
    }
    return name;
}

}  // namespace

void WriteLocalityFile(const std::filesystem::path& file, std::size_t records)
{
    std::mt19937 generator(kNameSeed);
    std::vector<TLocal> locals(records, ZeroLocal());
    for (TLocal& local : locals) {
        for (TText* field : {&local.NameLux, &local.NameFra, &local.NameGer, &local.Township, &local.Canton})
            SetFieldText(*field, MadeUpName(generator));
        local.Ward = kWards[generator() % kWards.size()];
    }
    const std::filesystem::path partial = file.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(locals.data()),
                  static_cast<std::streamsize>(locals.size() * kLocalRecordBytes));
        if (!out.flush())
            throw std::runtime_error("cannot write " + partial.string());
    }
    std::filesystem::rename(partial, file);
}

std::filesystem::path CachedLocalityFolder(std::size_t records)
{
    const std::filesystem::path folder = std::filesystem::path(TAVR2_BENCH_CACHE) / std::to_string(records);
    const std::filesystem::path file = folder / kDataFileName;
    std::error_code error;
    if (std::filesystem::file_size(file, error) != records * kLocalRecordBytes) {
        std::filesystem::create_directories(folder);
        WriteLocalityFile(file, records);
    }
    return folder;
}

void EnterFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }

}  // namespace bench

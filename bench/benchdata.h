// Generated locality files for the benchmarks, written once and kept in the build folder.
#pragma once

#include <cstddef>
#include <filesystem>

namespace bench {

// Writes a data file of the given number of records with made-up names, the same every time.
void WriteLocalityFile(const std::filesystem::path& file, std::size_t records);

// A folder of the build that holds a "tavr2.dat" of exactly that many records; the file is
// written on first use and reused afterwards.
std::filesystem::path CachedLocalityFolder(std::size_t records);

// Makes the folder the working directory, where the program looks for its data file.
void EnterFolder(const std::filesystem::path& folder);

}  // namespace bench

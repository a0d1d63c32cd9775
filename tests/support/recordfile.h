// Test helpers: locality rows made into records and files, and a temporary working folder.
#pragma once

#include "data/locality.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct TRow {
    std::string Lux, Fra, Ger, Township, Canton;
    char Ward = 'Z';
};

// A record from a row; every text must fit in 25 bytes.
TLocal MakeLocal(const TRow& row);

std::string RecordBytes(const std::vector<TRow>& rows);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

// A fresh temporary folder that is the working directory while the object lives.
class TTempWorkDir {
public:
    TTempWorkDir();
    TTempWorkDir(const TTempWorkDir&) = delete;
    TTempWorkDir& operator=(const TTempWorkDir&) = delete;
    ~TTempWorkDir();
    const std::filesystem::path& Path() const { return m_path; }
    // Writes tavr2.dat in the folder.
    void WriteData(const std::string& bytes) const;

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};

// A handful of real localities.
std::vector<TRow> SampleRows();

}  // namespace testsupport

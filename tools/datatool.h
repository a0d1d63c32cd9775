// The data tool's commands pack, dump and check as routines on files, with their messages.
#pragma once

#include "tools/localitylist.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace datatool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFindings = 1;  // a finding, a refused input or a file that failed
inline constexpr int kExitUsage = 2;

// The whole file; false with the system's reason when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

struct TPackResult {
    bool Written = false;
    TFindings Findings;  // why the input was refused
    std::string Error;   // why the output could not be written
};

// Packs the CSV text into outPath when it has no finding at all. The records go to a
// temporary file beside outPath that replaces it only once complete, so a refused input
// or a failed write leaves no new file and an existing one as it was.
TPackResult PackCsv(std::string_view csv, const std::string& outPath);

// "FILE: line 12, field lux: what" for a CSV, "FILE: record 3, field lux: what" for records.
std::string FindingLine(std::string_view file, bool records, const TFinding& finding);

// Whether check takes the file as records (".dat") or as CSV (".csv"); false for any other name.
bool KindFromName(std::string_view path, bool& records);

// The commands; messages go to err, and the exit status comes back.
int RunPack(const std::string& csvPath, const std::string& outPath, std::ostream& err);
int RunDump(const std::string& datPath, std::ostream& out, std::ostream& err);
int RunCheck(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace datatool

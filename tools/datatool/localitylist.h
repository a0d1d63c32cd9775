// TListRow, TFinding and ReadList: the locality list as the data tool reads it, row by row, from a CSV or a data file.
#pragma once

#include "tools/datatool/bytesource.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TLocal;

namespace datatool {

inline constexpr std::size_t kColumnCount = 6;
inline constexpr std::size_t kWardColumn = 5;
// The CSV's header, one column per field of TLocal in record order.
inline constexpr std::array<std::string_view, kColumnCount> kColumns = {"lux", "fra", "ger", "township", "canton", "ward"};

enum class EFinding {
    CsvSyntax,       // the text is not well-formed CSV
    Header,          // the first line is not the header
    FieldCount,      // a line without six fields
    TooLong,         // a text of more than 25 bytes
    LengthByte,      // a length byte above 25
    NotUtf8,         // a text that is not well-formed UTF-8
    TrimmedEnd,      // a text with a blank, control or other trimmed character at either end
    ControlInside,   // a control character inside a text, which nobody can type into the answer field
    EmptyField,      // an empty field in a row that is not wholly empty
    RegionLetter,    // a ward other than N, O, S and Z
    CantonRegions,   // a canton that appears with two regions
    CommuneCantons,  // a commune that appears in two cantons
    Duplicate,       // the same Luxembourgish name and commune twice
    PartRecord,      // bytes after the last whole record
    NoLocality,      // a list without a single locality
};

// Row: the line (from 1) in a CSV, the record (from 1) in a data file, 0 for the whole file.
// Field: a name of kColumns, or empty when the finding is about the row or the file.
struct TFinding {
    EFinding Kind = EFinding::CsvSyntax;
    std::size_t Row = 0;
    std::string Field;
    std::string What;
};
using TFindings = std::vector<TFinding>;

// One locality with its texts in the order of kColumns, as they stand in the file (in UTF-8,
// once a Windows-1252 file has been read).
struct TListRow {
    std::size_t Row = 0;
    std::array<std::string, kColumnCount> Fields;
};
using TList = std::vector<TListRow>;

// Where ReadList hands what it reads, as it reads it.
class TListSink {
public:
    virtual ~TListSink() = default;
    // Before anything else: whether the rows are records of a data file or lines of a CSV.
    virtual void Format(bool /*records*/) {}
    virtual void Finding(const TFinding& finding) = 0;
    // A line about how the file was read, such as its encoding.
    virtual void Note(const std::string& text) = 0;
    // Each row that could be taken, after its findings.
    virtual void Row(const TListRow& row) = 0;
};

enum class EListFormat {
    Any,      // a CSV when its first line starts as the header does, else a data file
    Csv,
    Records,
};

struct TReadOptions {
    EListFormat Format = EListFormat::Any;
    bool Check = true;  // the checks of the texts and between the rows; without them only the format's own
};

// Reads the list from the start of the source, one row at a time, and hands every row,
// finding and note to the sink; the memory it keeps grows by a few bytes a row. A CSV is
// UTF-8, with a byte-order mark or without, or else Windows-1252 (EncodingOf), separated by
// the comma or semicolon that follows "lux" on its header line. A data file is one whose name
// ends in .dat or whose first byte is a length byte (0 to 25). False with the reason in
// error when the source cannot be read or is neither; records then tells which it was read as.
bool ReadList(TByteSource& source, std::string_view name, const TReadOptions& options, TListSink& sink,
              bool& records, std::string& error);

// "is neither a list ... nor a data file ...": what ReadList says of anything else.
extern const char* const kNeitherListNorDataFile;

// Whether the text starts as a list's CSV does: its first line begins with the column "lux",
// quoted or not, after a byte-order mark or not. separator: the character after that column.
bool LooksLikeCsv(std::string_view head, char& separator);

// The rows of a text in memory with every finding, in row order.
TList CheckedListFromCsv(std::string_view text, TFindings& findings);
TList CheckedListFromRecords(std::string_view bytes, TFindings& findings);
TFindings CheckCsv(std::string_view text);
TFindings CheckRecords(std::string_view bytes);

TLocal RecordFromRow(const TListRow& row);
TListRow RowFromRecord(const TLocal& local, std::size_t row);

// The records of the list back to back, unused bytes zero.
std::string RecordBytes(const TList& list);

// The list as CSV: the header, then one line per row, LF line ends.
std::string CsvFromList(const TList& list);
std::string HeaderLine();
std::string CsvLine(const TListRow& row);

// Whether TEXT ends in SUFFIX (given in lower case), whatever the case of TEXT.
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// "1 finding", "3 findings": COUNT with NOUN, which takes an s for any count but one.
std::string Counted(std::size_t count, std::string_view noun);

}  // namespace datatool

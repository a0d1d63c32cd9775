#include "tools/datatool/localitylist.h"

#include "data/locality.h"
#include "tools/datatool/csvreader.h"
#include "tools/datatool/listcheck.h"
#include "tools/datatool/textencoding.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

namespace datatool {

const char* const kNeitherListNorDataFile =
    "is neither a list (a CSV whose first line is lux,fra,ger,township,canton,ward) nor a data file "
    "(131-byte records)";

namespace {

constexpr std::size_t kTextColumns = kWardColumn;
constexpr TText TLocal::*kTextFields[kTextColumns] = {&TLocal::NameLux, &TLocal::NameFra, &TLocal::NameGer,
                                                     &TLocal::Township, &TLocal::Canton};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void CheckHeader(const TCsvRow& first, TListSink& sink)
{
    if (first.FieldCount == kColumnCount && std::equal(kColumns.begin(), kColumns.end(), first.Fields.begin()))
        return;
    sink.Finding({EFinding::Header, first.Line, {}, "the first line must be " + HeaderLine()});
}

// The CSV rows after the header: each wholly empty one skipped, each other checked, taken
// when its shape and lengths allow.
class TCsvListReader {
public:
    TCsvListReader(TListSink& sink, bool check, EEncoding encoding)
        : m_sink(sink), m_check(check), m_encoding(encoding), m_checker("line")
    {
    }

    bool Read(TCsvReader& reader, std::string& error)
    {
        TCsvRow csv;
        bool header = true;
        while (reader.Next(csv)) {
            if (m_encoding == EEncoding::Windows1252) {
                for (std::string& field : csv.Fields)
                    field = Utf8FromWindows1252(field);
            }
            if (header) {
                CheckHeader(csv, m_sink);
                header = false;
            } else {
                Take(csv);
            }
        }
        if (const std::optional<TCsvError>& fault = reader.Error()) {
            if (fault->ReadFailed) {
                error = fault->What;
                return false;
            }
            m_sink.Finding({EFinding::CsvSyntax, fault->Line, {}, fault->What});
            return true;
        }
        if (m_empty != 0)
            m_sink.Note(Counted(m_empty, "empty row") + " skipped");
        if (m_rows == 0 && m_check)
            m_sink.Finding({EFinding::NoLocality, 0, {}, "no locality after the header line; a list needs one at least"});
        return true;
    }

private:
    void Take(const TCsvRow& csv)
    {
        if (std::all_of(csv.Fields.begin(), csv.Fields.end(), [](const std::string& f) { return f.empty(); }) &&
            csv.FieldCount <= kKeptFields) {
            ++m_empty;
            return;
        }
        ++m_rows;
        if (csv.FieldCount != kColumnCount) {
            m_sink.Finding({EFinding::FieldCount, csv.Line, {},
                            "6 fields expected, " + std::to_string(csv.FieldCount) + " found"});
            return;
        }
        bool fits = true;
        for (std::size_t column = 0; column < kTextColumns; ++column) {
            const std::size_t bytes = csv.Fields[column].size();
            if (bytes <= TText::kMaxTextBytes)
                continue;
            const bool cut = csv.FieldBytes[column] > kKeptFieldBytes;
            m_sink.Finding({EFinding::TooLong, csv.Line, std::string(kColumns[column]),
                            (cut ? "more than " : "") + std::to_string(bytes) + " bytes, at most 25 fit"});
            fits = false;
        }
        if (!fits)
            return;
        TListRow row{csv.Line, {}};
        std::copy(csv.Fields.begin(), csv.Fields.end(), row.Fields.begin());
        if (m_check)
            m_checker.Check(row, m_sink);
        m_sink.Row(row);
    }

    TListSink& m_sink;
    bool m_check;
    EEncoding m_encoding;
    TListChecker m_checker;
    std::size_t m_rows = 0;
    std::size_t m_empty = 0;
};

bool ReadCsvList(TByteSource& source, const TReadOptions& options, char separator, bool bom, TListSink& sink,
                 std::string& error)
{
    EEncoding encoding = EEncoding::Utf8;
    if (!DetectEncoding(source, encoding, error) || !source.Rewind(error))
        return false;
    if (encoding == EEncoding::Windows1252)
        sink.Note("read as Windows-1252, since it has bytes above 0x7F and none of them is UTF-8");
    TCsvReader reader(source, separator);
    if (bom)
        reader.Skip(kByteOrderMark.size());
    return TCsvListReader(sink, options.Check, encoding).Read(reader, error);
}

bool ReadRecordList(TByteSource& source, const TReadOptions& options, TListSink& sink, std::string& error)
{
    TBufferedReader in(source);
    TListChecker checker("record");
    std::size_t records = 0;
    std::size_t rest = 0;
    for (;;) {
        TLocal local;
        auto* bytes = reinterpret_cast<unsigned char*>(&local);
        for (rest = 0; rest < kLocalRecordBytes; ++rest) {
            const int c = in.Get();
            if (c < 0)
                break;
            bytes[rest] = static_cast<unsigned char>(c);
        }
        if (in.Failed()) {
            error = in.Error();
            return false;
        }
        if (rest < kLocalRecordBytes)
            break;
        const std::size_t number = ++records;
        for (std::size_t column = 0; column < kTextColumns; ++column) {
            const unsigned length = (local.*kTextFields[column]).Length;
            if (length > TText::kMaxTextBytes)
                sink.Finding({EFinding::LengthByte, number, std::string(kColumns[column]),
                              "length byte " + std::to_string(length) + ", at most 25"});
        }
        const TListRow row = RowFromRecord(local, number);
        if (options.Check)
            checker.Check(row, sink);
        sink.Row(row);
    }
    if (rest != 0)
        sink.Finding({EFinding::PartRecord, records + 1, {},
                      std::to_string(rest) + " bytes after the last whole record"});
    if (records == 0 && options.Check)
        sink.Finding({EFinding::NoLocality, 0, {}, "no whole record; a list needs one locality at least"});
    return true;
}

// Collects what ReadList hands on, for lists in memory.
class TCollectingSink final : public TListSink {
public:
    explicit TCollectingSink(TFindings& findings) : m_findings(findings) {}
    void Finding(const TFinding& finding) override { m_findings.push_back(finding); }
    void Note(const std::string&) override {}
    void Row(const TListRow& row) override { List.push_back(row); }
    TList List;

private:
    TFindings& m_findings;
};

TList CheckedList(std::string_view bytes, EListFormat format, TFindings& findings)
{
    TMemorySource source(bytes);
    TCollectingSink sink(findings);
    bool records = false;
    std::string error;
    if (!ReadList(source, {}, {.Format = format}, sink, records, error))
        findings.push_back({EFinding::Header, 0, {}, error});
    return std::move(sink.List);
}

}  // namespace

bool LooksLikeCsv(std::string_view head, char& separator)
{
    separator = ',';
    if (head.starts_with(kByteOrderMark))
        head.remove_prefix(kByteOrderMark.size());
    const bool quoted = head.starts_with('"');
    if (quoted)
        head.remove_prefix(1);
    const std::string_view first = kColumns.front();
    if (!head.starts_with(first))
        return false;
    head.remove_prefix(first.size());
    if (quoted) {
        if (!head.starts_with('"'))
            return false;
        head.remove_prefix(1);
    }
    if (head.starts_with(';'))
        separator = ';';
    return head.empty() || head.front() == ',' || head.front() == ';' || head.front() == '\r' || head.front() == '\n';
}

bool ReadList(TByteSource& source, std::string_view name, const TReadOptions& options, TListSink& sink,
              bool& records, std::string& error)
{
    std::string head;
    if (!ReadStart(source, head, error))
        return false;
    char separator = ',';
    const bool csv = LooksLikeCsv(head, separator);
    EListFormat format = options.Format;
    if (format == EListFormat::Any) {
        const bool lengthByte = !head.empty() && static_cast<unsigned char>(head.front()) <= TText::kMaxTextBytes;
        if (csv)
            format = EListFormat::Csv;
        else if (EndsWithNoCase(name, ".dat") || lengthByte || head.empty())
            format = EListFormat::Records;
        else {
            error = kNeitherListNorDataFile;
            return false;
        }
    }
    records = format == EListFormat::Records;
    sink.Format(records);
    if (records)
        return ReadRecordList(source, options, sink, error);
    return ReadCsvList(source, options, separator, head.starts_with(kByteOrderMark), sink, error);
}

TList CheckedListFromCsv(std::string_view text, TFindings& findings)
{
    return CheckedList(text, EListFormat::Csv, findings);
}

TList CheckedListFromRecords(std::string_view bytes, TFindings& findings)
{
    return CheckedList(bytes, EListFormat::Records, findings);
}

TFindings CheckCsv(std::string_view text)
{
    TFindings findings;
    CheckedListFromCsv(text, findings);
    return findings;
}

TFindings CheckRecords(std::string_view bytes)
{
    TFindings findings;
    CheckedListFromRecords(bytes, findings);
    return findings;
}

TLocal RecordFromRow(const TListRow& row)
{
    TLocal local = ZeroLocal();
    for (std::size_t column = 0; column < kTextColumns; ++column)
        SetFieldText(local.*kTextFields[column], row.Fields[column]);
    const std::string& ward = row.Fields[kWardColumn];
    local.Ward = ward.empty() ? '\0' : ward.front();
    return local;
}

TListRow RowFromRecord(const TLocal& local, std::size_t row)
{
    TListRow result{row, {}};
    for (std::size_t column = 0; column < kTextColumns; ++column)
        result.Fields[column] = std::string(FieldText(local.*kTextFields[column]));
    result.Fields[kWardColumn] = std::string(1, local.Ward);
    return result;
}

std::string RecordBytes(const TList& list)
{
    std::string bytes(list.size() * kLocalRecordBytes, '\0');
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TLocal local = RecordFromRow(list[i]);
        std::memcpy(bytes.data() + i * kLocalRecordBytes, &local, kLocalRecordBytes);
    }
    return bytes;
}

std::string HeaderLine()
{
    std::string header;
    for (const std::string_view column : kColumns)
        header.append(header.empty() ? "" : ",").append(column);
    return header;
}

std::string CsvLine(const TListRow& row)
{
    std::string line;
    for (std::size_t column = 0; column < kColumnCount; ++column)
        line.append(column == 0 ? "" : ",").append(CsvField(row.Fields[column]));
    line.push_back('\n');
    return line;
}

std::string CsvFromList(const TList& list)
{
    std::string csv = HeaderLine() + '\n';
    for (const TListRow& row : list)
        csv += CsvLine(row);
    return csv;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

std::string Counted(std::size_t count, std::string_view noun)
{
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace datatool

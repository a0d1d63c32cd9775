#include "tools/datatool/datatool.h"

#include "data/locality.h"
#include "tools/datatool/datafilewriter.h"
#include "tools/datatool/listplaces.h"
#include "tools/datatool/qtpath.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cctype>
#include <new>
#include <ostream>

namespace datatool {

namespace {

// Writes the findings of one file to err as they come, the first kShownFindings of them.
class TReportingSink final : public TListSink {
public:
    TReportingSink(std::ostream& err, std::string_view file, const TRowHandler& onRow)
        : m_err(err), m_file(file), m_onRow(onRow)
    {
    }

    void Finding(const TFinding& finding) override
    {
        if (++m_findings <= kShownFindings)
            m_err << FindingLine(m_file, m_records, finding) << '\n';
    }
    void Note(const std::string& text) override { m_err << m_file << ": " << text << '\n'; }
    void Row(const TListRow& row) override
    {
        if (m_onRow)
            m_onRow(row, m_findings == 0);
    }
    void Format(bool records) override { m_records = records; }

    // The line on the findings left out, if any.
    void Finish()
    {
        if (m_findings > kShownFindings)
            m_err << m_file << ": " << Counted(m_findings - kShownFindings, "more finding") << " not shown\n";
    }
    std::size_t Findings() const { return m_findings; }

private:
    std::ostream& m_err;
    std::string m_file;
    const TRowHandler& m_onRow;
    bool m_records = false;
    std::size_t m_findings = 0;
};

bool ReadSource(TByteSource& source, const std::string& path, const TReadOptions& options, TReportingSink& sink,
                std::ostream& err)
{
    bool records = false;
    std::string error;
    if (!ReadList(source, path, options, sink, records, error)) {
        err << path << ": " << error << '\n';
        return false;
    }
    return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    QFile file(QtPath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString().toStdString();
        return false;
    }
    const QByteArray all = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString().toStdString();
        return false;
    }
    bytes.assign(all.constData(), static_cast<std::size_t>(all.size()));
    return true;
}

bool ReadListFile(const std::string& path, std::ostream& err, const TRowHandler& onRow,
                  std::size_t& findings)
{
    TFileSource source;
    std::string error;
    if (!source.Open(path, error)) {
        err << path << ": " << error << '\n';
        return false;
    }
    TReportingSink sink(err, path, onRow);
    const bool read = ReadSource(source, path, {}, sink, err);
    sink.Finish();
    findings = sink.Findings();
    return read && findings == 0;
}

int WithinMemory(std::ostream& err, const std::function<int()>& run)
{
    try {
        return run();
    } catch (const std::bad_alloc&) {
        err << "tavr2-data: out of memory; nothing was written\n";
        return kExitFindings;
    }
}

std::string ListToRead(const std::string& listPath, const std::string& programDir, std::ostream& err)
{
    if (!listPath.empty())
        return listPath;
    std::string error;
    const std::string bundled = BundledListPath(programDir, error);
    if (bundled.empty())
        err << "tavr2-data: " << error << "; name the list to read\n";
    return bundled;
}

TPackResult PackCsv(std::string_view csv, const std::string& outPath)
{
    TPackResult result;
    TMemorySource source(csv);
    struct TPackSink final : TListSink {
        TPackSink(TPackResult& result, TDataFileWriter& writer) : Result(result), Writer(writer) {}
        void Finding(const TFinding& finding) override { Result.Findings.push_back(finding); }
        void Note(const std::string&) override {}
        void Row(const TListRow& row) override
        {
            if (Result.Findings.empty() && Result.Error.empty() && !Writer.Write(row))
                Result.Error = Writer.Error();
        }
        TPackResult& Result;
        TDataFileWriter& Writer;
    };
    TDataFileWriter writer(outPath);
    TPackSink sink(result, writer);
    bool records = false;
    std::string error;
    ReadList(source, outPath, {.Format = EListFormat::Csv}, sink, records, error);
    if (result.Findings.empty() && result.Error.empty()) {
        result.Written = writer.Commit();
        if (!result.Written)
            result.Error = writer.Error();
    }
    return result;
}

std::string FindingLine(std::string_view file, bool records, const TFinding& finding)
{
    std::string line(file);
    if (finding.Row != 0) {
        line += records ? ": record " : ": line ";
        line += std::to_string(finding.Row);
    }
    if (!finding.Field.empty())
        line += ", field " + finding.Field;
    return line + ": " + finding.What;
}

bool KindFromName(std::string_view path, bool& records)
{
    records = EndsWithNoCase(path, ".dat");
    return records || EndsWithNoCase(path, ".csv");
}

int UsageError(std::ostream& err, std::string_view text)
{
    err << "tavr2-data: " << text << "\nTry tavr2-data --help.\n";
    return kExitUsage;
}

int RunDump(const std::string& datPath, std::ostream& out, std::ostream& err)
{
    return WithinMemory(err, [&] {
        TFileSource source;
        std::string error;
        std::string head;
        if (!source.Open(datPath, error) || !ReadStart(source, head, error)) {
            err << datPath << ": " << error << '\n';
            return kExitFindings;
        }
        char separator = ',';
        if (LooksLikeCsv(head, separator)) {
            err << datPath << ": a list in CSV, not a data file; tavr2-data pack makes a data file of it\n";
            return kExitFindings;
        }
        if (const std::uint64_t size = source.Size(); size % kLocalRecordBytes != 0) {
            err << datPath << ": " << size << " bytes, not a whole number of " << kLocalRecordBytes
                << "-byte records, so not a data file\n";
            return kExitFindings;
        }
        out << HeaderLine() << '\n';
        const TRowHandler write = [&out](const TListRow& row, bool) { out << CsvLine(row); };
        TReportingSink sink(err, datPath, write);
        const bool read = ReadSource(source, datPath, {.Format = EListFormat::Records, .Check = false}, sink, err);
        sink.Finish();
        return read && sink.Findings() == 0 ? kExitOk : kExitFindings;
    });
}

int RunCheck(const std::string& path, std::ostream& out, std::ostream& err)
{
    return WithinMemory(err, [&] {
        std::size_t findings = 0;
        if (ReadListFile(path, err, {}, findings)) {
            out << path << ": no finding\n";
            return kExitOk;
        }
        if (findings != 0)
            err << path << ": " << Counted(findings, "finding") << '\n';
        return kExitFindings;
    });
}

}  // namespace datatool

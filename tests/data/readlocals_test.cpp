// ReadLocals on good files: every whole record in file order, as it stands, and the file left alone.
#include "data/readlocals.h"

#include "datafiletest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using datatest::Bytes;
using datatest::Load;
using datatest::TDataFileTest;
using testsupport::MakeLocal;
using testsupport::ReadFile;
using testsupport::SampleRows;

using ReadLocalsFile = TDataFileTest;

// The sample rows repeated to n records, each made distinct by its Ward byte.
std::vector<TLocal> Records(std::size_t n)
{
    const std::vector<testsupport::TRow> rows = SampleRows();
    std::vector<TLocal> records;
    for (std::size_t i = 0; i < n; ++i) {
        TLocal local = MakeLocal(rows[i % rows.size()]);
        local.Ward = static_cast<char>('A' + i);
        records.push_back(local);
    }
    return records;
}

std::string FileOf(const std::vector<TLocal>& records)
{
    std::string bytes;
    for (const TLocal& local : records)
        bytes += Bytes(local);
    return bytes;
}

TEST_F(ReadLocalsFile, WholeRecordsInFileOrder)
{
    for (const std::size_t n : {0u, 1u, 2u, 6u, 13u}) {
        for (const std::size_t remainder : {std::size_t{0}, std::size_t{1}, std::size_t{77}, kLocalRecordBytes - 1}) {
            SCOPED_TRACE(testing::Message() << n << " records and " << remainder << " bytes more");
            const std::vector<TLocal> records = Records(n);
            // A part-record that would be a valid record's start if it were read.
            m_dir.WriteData(FileOf(records) + FileOf(Records(1)).substr(0, remainder));

            TLocals list(3, MakeLocal(SampleRows().front()));
            ASSERT_FALSE(Load(list).Failed);
            ASSERT_EQ(list.size(), n);
            for (std::size_t i = 0; i < n; ++i)
                EXPECT_EQ(Bytes(list[i]), Bytes(records[i])) << "record " << i;
        }
    }
}

// Length bytes are taken as they stand at load time and the text is formed at use, never
// beyond the field's 25 bytes.
TEST_F(ReadLocalsFile, FieldTextsFromTheLengthByte)
{
    struct TCase {
        std::string Label;
        unsigned Length;
        std::string Bytes;  // the field's bytes, padded to 25
        std::string Text;
    };
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    const std::vector<TCase> cases = {
        {"length 0 with letters after it", 0, "Iechternach", ""},
        {"bytes after the length ignored", 3, "AbcDefghijklmnopqrstuvwxy", "Abc"},
        {"length counts bytes", 11, "EttelbréckXYZ", "Ettelbréck"},
        {"length 25", 25, letters, letters},
        {"length 26 cut to 25", 26, letters, letters},
        {"length 200 cut to 25", 200, letters, letters},
        {"length 255 cut to 25", 255, letters, letters},
    };
    std::vector<TLocal> records;
    for (const TCase& c : cases) {
        TLocal local = MakeLocal({"", "Nächst", "", "Nächst", "", 'S'});
        std::string bytes = c.Bytes;
        bytes.resize(TText::kMaxTextBytes, 'z');
        for (TText* field : {&local.NameLux, &local.NameGer, &local.Canton}) {
            field->Length = static_cast<std::uint8_t>(c.Length);
            std::memcpy(field->Bytes, bytes.data(), TText::kMaxTextBytes);
        }
        records.push_back(local);
    }
    m_dir.WriteData(FileOf(records));

    TLocals list;
    ASSERT_FALSE(Load(list).Failed);
    ASSERT_EQ(list.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Label);
        EXPECT_EQ(list[i].NameLux.Length, cases[i].Length);
        // NameLux is followed by NameFra, Canton by Ward: neither may leak into the text.
        EXPECT_EQ(FieldText(list[i].NameLux), cases[i].Text);
        EXPECT_EQ(FieldText(list[i].NameGer), cases[i].Text);
        EXPECT_EQ(FieldText(list[i].Canton), cases[i].Text);
        EXPECT_EQ(FieldText(list[i].NameFra), "Nächst");
        EXPECT_EQ(RegionWord(list[i].Ward), "Süden");
    }
}

TEST_F(ReadLocalsFile, LoadLeavesTheFileUnchanged)
{
    constexpr int kHoursBack = 24 * 400;
    const std::string bytes = FileOf(Records(6)) + "trailing part-record";
    m_dir.WriteData(bytes);
    // A time long past, so that a write during the load could not keep the same time stamp.
    const auto written = std::filesystem::last_write_time(kDataFileName) - std::chrono::hours(kHoursBack);
    std::filesystem::last_write_time(kDataFileName, written);

    TLocals list;
    ASSERT_FALSE(Load(list).Failed);
    EXPECT_EQ(list.size(), 6u);
    EXPECT_EQ(ReadFile(kDataFileName), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(kDataFileName), written);
}

TEST_F(ReadLocalsFile, MillionRecords)
{
    constexpr std::size_t kRecords = 1000000;
    constexpr std::size_t kRecordsPerWrite = 10000;
    const char wards[] = {'N', 'O', 'S', 'Z'};
    const auto recordAt = [&](std::size_t i) {
        return MakeLocal({std::to_string(i), "Fra", "Ger", "Gemeng", "Kanton", wards[i % std::size(wards)]});
    };
    {
        std::ofstream out(kDataFileName, std::ios::binary);
        std::string block;
        for (std::size_t i = 0; i < kRecords; ++i) {
            block += Bytes(recordAt(i));
            if (block.size() == kRecordsPerWrite * kLocalRecordBytes || i + 1 == kRecords) {
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
                block.clear();
            }
        }
        ASSERT_TRUE(out.good());
    }

    TLocals list;
    ASSERT_FALSE(Load(list).Failed);
    ASSERT_EQ(list.size(), kRecords);
    std::size_t firstWrong = kRecords;
    for (std::size_t i = 0; i < kRecords && firstWrong == kRecords; ++i)
        if (Bytes(list[i]) != Bytes(recordAt(i)))
            firstWrong = i;
    EXPECT_EQ(firstWrong, kRecords) << "record " << firstWrong << " differs";
}

}  // namespace

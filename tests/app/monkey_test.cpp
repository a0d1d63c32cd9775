// The monkey on the main window: thousands of random events per seed on the bundled list and on small
// hand-made files, with the question cycle's invariants checked after every one of them.
#include "monkey.h"
#include "windowtest.h"

#include "toolkit/random.h"

#include <QtGlobal>

#include <cstring>
#include <filesystem>
#include <sstream>

using testsupport::TRow;

namespace {

constexpr int kEventsPerSeed = 3000;
constexpr std::uint32_t kFirstSeed = 20240601;
// Runs of lists up to this long end often enough among random events to be seen ending.
constexpr std::size_t kShortList = 6;

enum class EData { Sample, Bundled, One, Two, Three, Empty, LengthBytes, UnknownRegions };

struct TMonkeyCase {
    const char* Name;
    EData Data;
    std::uint32_t Seed;
};

std::string Records(const std::vector<TLocal>& locals)
{
    return {reinterpret_cast<const char*>(locals.data()), locals.size() * sizeof(TLocal)};
}

std::vector<TLocal> SampleLocals(std::size_t count)
{
    const std::vector<TRow> rows = testsupport::SampleRows();
    std::vector<TLocal> locals;
    for (std::size_t i = 0; i < count; ++i)
        locals.push_back(testsupport::MakeLocal(rows[i % rows.size()]));
    return locals;
}

// A field whose length byte claims more than the 25 bytes it has, all of them letters.
void Overlong(TText& field, const char* letters, std::uint8_t length)
{
    std::memcpy(field.Bytes, letters, TText::kMaxTextBytes);
    field.Length = length;
}

std::string LengthBytesAbove25()
{
    std::vector<TLocal> locals = SampleLocals(3);
    Overlong(locals[0].NameLux, "Uewerwampech-Nidderwampec", 26);
    Overlong(locals[0].Township, "Wampech Wampech Wampech W", 255);
    Overlong(locals[1].NameGer, "Oberwampach Oberwampach O", 90);
    Overlong(locals[1].NameFra, "Oberwampach\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0", 40);
    Overlong(locals[2].Canton, "Wolz Wolz Wolz Wolz Wolz ", 128);
    return Records(locals);
}

std::string UnknownRegionLetters()
{
    std::vector<TLocal> locals = SampleLocals(5);
    const char wards[] = {'X', 's', '\0', '\xFF', 'n'};
    for (std::size_t i = 0; i < locals.size(); ++i)
        locals[i].Ward = wards[i];
    return Records(locals);
}

std::string DataBytes(EData data)
{
    switch (data) {
    case EData::Sample: return testsupport::RecordBytes(testsupport::SampleRows());
    case EData::Bundled: {
#ifdef TAVR2_BUNDLED_DATA
        const std::filesystem::path bundled = TAVR2_BUNDLED_DATA;
        EXPECT_TRUE(std::filesystem::exists(bundled)) << bundled;
        return testsupport::ReadFile(bundled);
#else
        ADD_FAILURE() << "this build has no bundled list";
        return {};
#endif
    }
    case EData::One: return Records(SampleLocals(1));
    case EData::Two: return Records(SampleLocals(2));
    case EData::Three: return Records(SampleLocals(3));
    case EData::Empty: return {};
    case EData::LengthBytes: return LengthBytesAbove25();
    case EData::UnknownRegions: return UnknownRegionLetters();
    }
    return {};
}

void PrintTo(const TMonkeyCase& c, std::ostream* out) { *out << c.Name << " with seed " << c.Seed; }

// The offscreen platform says that it cannot raise or grab for every pick list that opens.
class TQuietPlatform {
public:
    TQuietPlatform() { s_previous = qInstallMessageHandler(&Filter); }
    TQuietPlatform(const TQuietPlatform&) = delete;
    TQuietPlatform& operator=(const TQuietPlatform&) = delete;
    ~TQuietPlatform() { qInstallMessageHandler(s_previous); }

private:
    static void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (!message.startsWith(QStringLiteral("This plugin does not support")))
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

class Monkey : public testsupport::TWindowTest, public testing::WithParamInterface<TMonkeyCase> {
protected:
    TQuietPlatform m_quiet;
};

TEST_P(Monkey, KeepsTheQuestionCycleSound)
{
    const TMonkeyCase& c = GetParam();
    StartOnBytes(DataBytes(c.Data));
    ASSERT_FALSE(HasFailure());
    toolkit::RandSeed(c.Seed);
    monkeytest::TMonkey monkey(W(), *m_boxes, c.Seed);

    const std::string failure = monkey.Play(kEventsPerSeed);
    if (!failure.empty()) {
        std::ostringstream events;
        for (const std::string& line : monkey.Log())
            events << line << '\n';
        FAIL() << "seed " << c.Seed << " on " << c.Name << ": " << failure << "\nafter the events\n"
               << events.str() << "(replay: --gtest_filter='*_seed" << c.Seed << "')";
    }

    // The monkey got where the invariants have something to say.
    const monkeytest::TMonkeyStats& stats = monkey.Stats();
    const std::size_t localities = W().Locals().size();
    EXPECT_EQ(stats.Events, kEventsPerSeed);
    RecordProperty("steps", stats.Steps);
    RecordProperty("questions", stats.Questions);
    RecordProperty("judged", stats.Judged);
    RecordProperty("runs_ended", stats.RunsEnded);
    if (localities <= kShortList) {
        EXPECT_GT(stats.RunsEnded, 0);
    }
    if (localities > 0) {
        EXPECT_GT(stats.Right, 0);
        EXPECT_GT(stats.Judged, stats.Right);
    }
}

std::vector<TMonkeyCase> Cases()
{
    const std::pair<const char*, EData> data[] = {
        {"Sample", EData::Sample},           {"Bundled", EData::Bundled},
        {"OneLocality", EData::One},         {"TwoLocalities", EData::Two},
        {"ThreeLocalities", EData::Three},   {"EmptyFile", EData::Empty},
        {"LengthBytesAbove25", EData::LengthBytes}, {"UnknownRegionLetters", EData::UnknownRegions},
    };
    constexpr std::uint32_t kSeedsPerFile = 3;
    std::vector<TMonkeyCase> cases;
    std::uint32_t seed = kFirstSeed;
    for (std::uint32_t round = 0; round < kSeedsPerFile; ++round)
        for (const auto& [name, kind] : data)
            cases.push_back({name, kind, seed++});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Seeds, Monkey, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TMonkeyCase>& info) {
                             return std::string(info.param.Name) + "_seed" + std::to_string(info.param.Seed);
                         });

}  // namespace

#include "datafiletest.h"

#include "data/readlocals.h"
#include "toolkit/filein.h"
#include "toolkit/ioerror.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <vector>

namespace datatest {

TLoadOutcome Load(TLocals& list)
{
    toolkit::TSystemFileIn file;
    return Load(list, file);
}

TLoadOutcome Load(TLocals& list, toolkit::TFileIn& file)
{
    try {
        ReadLocals(list, file);
        return {};
    } catch (const toolkit::EInOutError& error) {
        return {true, error.Code(), error.what()};
    }
}

std::string Bytes(const TLocal& local) { return {reinterpret_cast<const char*>(&local), sizeof local}; }

TLocals SomeRecords() { return TLocals(2, testsupport::MakeLocal(testsupport::SampleRows().front())); }

std::filesystem::path ProgramFolder()
{
#ifdef _WIN32
    std::vector<wchar_t> name(MAX_PATH);
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()))) == name.size())
        name.resize(name.size() * 2);
    return std::filesystem::path(std::wstring(name.data(), length)).parent_path();
#else
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}

}  // namespace datatest

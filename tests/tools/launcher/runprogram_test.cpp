// Starting the quiz: the launcher becomes the program, in the user's folder, or says why not.
#include "scratchdir.h"
#include "launchertest.h"
#include "tools/launcher/installpaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using namespace launcher;
using namespace launchertest;

constexpr int kProgramStatus = 7;

class RunProgram : public testing::Test {
protected:
    // A program that notes where it runs and with how many arguments, and ends with its own status.
    std::string Program(fs::perms mode = fs::perms::owner_all) const
    {
        m_dir.Write("program", "#!/bin/sh\npwd -P > where\necho \"$#\" >> where\nexit 7\n");
        fs::permissions(m_dir.Path("program"), mode);
        return m_dir.Path("program");
    }
    std::string Folder() const
    {
        fs::create_directories(m_dir.Path("folder"));
        return m_dir.Path("folder");
    }

    // Restores the working folder after a start that changed into the folder and then failed.
    std::string RunHere(const std::string& folder, const std::string& program) const
    {
        const fs::path here = fs::current_path();
        std::string error = RunProgramIn(folder, program);
        fs::current_path(here);
        return error;
    }

    TScratchDir m_dir;
};

TEST_F(RunProgram, BecomesTheProgramInTheFolder)
{
    const std::string folder = Folder();
    const std::string program = Program();
    EXPECT_EQ(ExitStatusOfChild([&] {
                  RunProgramIn(folder, program);
                  return kChildBroke;
              }),
              kProgramStatus);
    EXPECT_EQ(m_dir.Read("folder/where"), fs::canonical(folder).string() + "\n0\n");
}

TEST_F(RunProgram, MissingFolderIsNamed)
{
    const std::string missing = m_dir.Path("missing");
    EXPECT_EQ(RunHere(missing, Program()), "An den Dossier " + missing + " ka net gewiesselt ginn: No such file or directory.");
}

TEST_F(RunProgram, ProgramThatCannotRunIsNamed)
{
    const std::string missing = m_dir.Path("missing");
    EXPECT_EQ(RunHere(Folder(), missing), missing + " kann net gestart ginn: No such file or directory.");
    const std::string plain = Program(fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(RunHere(Folder(), plain), plain + " kann net gestart ginn: Permission denied.");
}

}  // namespace

// The main of the window tests: a QApplication on the offscreen platform around GoogleTest,
// one of the test's child scenarios when started with --child NAME, or the whole program
// watched by a probe when started with --program PROBE ARGS.
#include "childscenario.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 2 && std::strcmp(argv[1], "--program") == 0)
        return testsupport::RunProgram(argc, argv);  // the program makes its own application
    QApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return testsupport::RunChild(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

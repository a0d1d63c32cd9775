// The quiz's start-up up to an idle event loop: the window created as the program does it,
// shown, and left at the first idle. Run in a folder that holds the data file.
#include "firstidle.h"

#include "app/tavr2.h"
#include "data/readlocals.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    // a missing file would open the modal error box and hang the measure
    if (!std::filesystem::exists(kDataFileName)) {
        std::fprintf(stderr, "no %s in the working directory\n", kDataFileName);
        return 1;
    }
    QApplication application(argc, argv);
    const std::unique_ptr<TfTavr2> window = CreateMainWindow();
    window->show();
    bench::QuitOnFirstIdle(*window);
    return QApplication::exec();
}

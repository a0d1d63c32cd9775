// The start-up floor: the least a Qt Widgets program does to show one empty window of the
// quiz's size and reach an idle event loop. Built with TAVR2_FLOOR_TEXT the window also
// shows one label at the quiz's pixel size, which is what the first text costs in Qt.
#include "firstidle.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace {

constexpr int kWindowWidth = 644;
constexpr int kWindowHeight = 382;
#ifdef TAVR2_FLOOR_TEXT
constexpr int kFontPixels = 17;
#endif

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(kWindowWidth, kWindowHeight);
#ifdef TAVR2_FLOOR_TEXT
    QFont font = window.font();
    font.setPixelSize(kFontPixels);
    window.setFont(font);
    new QLabel(QStringLiteral("Uertschaft"), &window);
#endif
    window.show();
    bench::QuitOnFirstIdle(window);
    return QApplication::exec();
}

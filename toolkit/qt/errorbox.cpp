#include "toolkit/qt/errorbox.h"

#include "toolkit/errortext.h"
#include "toolkit/qt/platform.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <exception>
#include <memory>

namespace toolkit {

namespace {

int g_errorBoxesShown = 0;

}  // namespace

std::string ErrorBoxText(const std::string& message)
{
    std::string text = message;
    if (text.empty() || text.back() != '.')
        text += '.';
    text += "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.";
    return text;
}

std::string ErrorBoxCaption() { return ProgramName(); }

void ShowErrorBox(const std::string& message)
{
    ++g_errorBoxesShown;
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QString::fromStdString(ErrorBoxCaption()),
                                             QString::fromStdString(ErrorBoxText(message)), QMessageBox::NoButton,
                                             QApplication::activeWindow());
    box->setObjectName(QStringLiteral("errorBox"));
    box->setTextFormat(Qt::PlainText);
    QPushButton* ok = box->addButton(QMessageBox::Ok);
    box->addButton(QMessageBox::Abort);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    RunModalBox(std::move(box), [ok](QAbstractButton* clicked) {
        if (clicked != ok)
            EndProgram();
    });
}

void Guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        ShowErrorBox(ErrorText(std::current_exception()));
    }
}

int ErrorBoxesShown() { return g_errorBoxesShown; }

}  // namespace toolkit

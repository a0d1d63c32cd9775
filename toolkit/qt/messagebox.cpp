#include "toolkit/qt/messagebox.h"

#include "toolkit/qt/platform.h"

#include <QMessageBox>

#include <memory>

namespace toolkit {

void ShowInformation(QWidget* parent, const std::string& caption, const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, QString::fromStdString(caption), shown,
                                             QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("informationBox"));
    box->setTextFormat(Qt::PlainText);
    RunModalBox(std::move(box), [](QAbstractButton*) {});
}

}  // namespace toolkit

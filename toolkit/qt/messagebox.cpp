#include "toolkit/qt/messagebox.h"

#include <QMessageBox>

namespace toolkit {

void ShowInformation(QWidget* parent, const std::string& caption, const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::Information, QString::fromStdString(caption), shown, QMessageBox::Ok,
                    parent);
    box.setObjectName(QStringLiteral("informationBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace toolkit

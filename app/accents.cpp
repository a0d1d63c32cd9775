#include "app/tavr2.h"
#include "app/texts.h"

#include "toolkit/qt/uppercase.h"

#include <QLineEdit>
#include <QPushButton>

void InsertChar(std::string field, std::string letter)
{
    TfTavr2& w = *fTavr2;
    QLineEdit* edit = nullptr;
    if (field == texts::kEditLocal1)
        edit = w.edLocal1;
    else if (field == texts::kEditLocal2)
        edit = w.edLocal2;
    // While a region is picked, sEdit still names the hidden edLocal1: nothing to type into.
    if (edit == nullptr || edit->isHidden())
        return;
    edit->setFocus();
    const QString text = edit->text();
    if (text.isEmpty())
        edit->setText(QString::fromStdString(toolkit::UTF8UpperCase(letter)));
    else
        edit->setText(text + QString::fromStdString(letter));
}

void TfTavr2::btEAiguClick(QObject*) { InsertChar(sEdit, texts::kEAigu); }
void TfTavr2::btETremaClick(QObject*) { InsertChar(sEdit, texts::kETrema); }
void TfTavr2::btAEClick(QObject*) { InsertChar(sEdit, texts::kAE); }
void TfTavr2::btOEClick(QObject*) { InsertChar(sEdit, texts::kOE); }
void TfTavr2::btUEClick(QObject*) { InsertChar(sEdit, texts::kUE); }

void TfTavr2::edLocal1Enter(QObject*)
{
    if (btQuestion->text() == QString::fromUtf8(texts::kAnswer))
        sEdit = texts::kEditLocal1;
}

void TfTavr2::edLocal2Enter(QObject*)
{
    if (btQuestion->text() == QString::fromUtf8(texts::kAnswer))
        sEdit = texts::kEditLocal2;
}

#include "boxanswerer.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

namespace testsupport {

namespace {

constexpr int kPollMilliseconds = 5;

}  // namespace

TBoxAnswerer::TBoxAnswerer(QMessageBox::StandardButton button, TAnswer how)
    : m_timer(new QTimer(this)), m_button(button), m_how(how)
{
    m_timer->setInterval(kPollMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &TBoxAnswerer::Poll);
    m_timer->start();
}

TBoxAnswerer::~TBoxAnswerer() = default;

void TBoxAnswerer::AnswerWith(QMessageBox::StandardButton button, TAnswer how)
{
    m_button = button;
    m_how = how;
}

void TBoxAnswerer::Poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
        return;
    TBoxSeen seen;
    seen.ObjectName = box->objectName();
    seen.Caption = box->windowTitle();
    seen.Text = box->text();
    seen.Icon = box->icon();
    for (QAbstractButton* button : box->buttons())
        seen.Buttons.push_back(box->standardButton(button));
    seen.Default = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
    seen.Escape = box->escapeButton() ? box->standardButton(box->escapeButton()) : QMessageBox::NoButton;
    m_seen.push_back(seen);
    switch (m_how) {
    case TAnswer::Button:
        if (QAbstractButton* button = box->button(m_button))
            button->click();
        else
            box->reject();
        break;
    case TAnswer::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
    case TAnswer::Close: box->close(); break;
    }
}

}  // namespace testsupport

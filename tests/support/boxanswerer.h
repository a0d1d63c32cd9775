// TBoxAnswerer: answers every modal message box that opens while it lives, and records what it saw.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>

#include <vector>

class QTimer;

namespace testsupport {

struct TBoxSeen {
    QString ObjectName;
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    std::vector<QMessageBox::StandardButton> Buttons;
    QMessageBox::StandardButton Default = QMessageBox::NoButton;
    QMessageBox::StandardButton Escape = QMessageBox::NoButton;
};

class TBoxAnswerer : public QObject {
public:
    enum class TAnswer { Button, Escape, Close };

    explicit TBoxAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok, TAnswer how = TAnswer::Button);
    ~TBoxAnswerer() override;

    const std::vector<TBoxSeen>& Seen() const { return m_seen; }
    void Clear() { m_seen.clear(); }
    void AnswerWith(QMessageBox::StandardButton button, TAnswer how = TAnswer::Button);

private:
    void Poll();

    QTimer* m_timer = nullptr;
    QMessageBox::StandardButton m_button = QMessageBox::Ok;
    TAnswer m_how = TAnswer::Button;
    std::vector<TBoxSeen> m_seen;
};

}  // namespace testsupport

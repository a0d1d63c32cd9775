#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace testsupport {

bool Activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void TWindowTest::Start(const std::vector<TRow>& rows) { StartOnBytes(RecordBytes(rows)); }

void TWindowTest::StartOnBytes(const std::optional<std::string>& bytes)
{
    m_window.reset();
    m_boxes.reset();
    m_dir.reset();
    m_dir = std::make_unique<TTempWorkDir>();
    m_dataBefore = bytes;
    if (bytes)
        m_dir->WriteData(*bytes);
    m_boxes = std::make_unique<TBoxAnswerer>();
    m_window = CreateMainWindow();
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    ASSERT_TRUE(Activate(m_window.get())) << "the window never became the active one";
}

void TWindowTest::TearDown()
{
    m_window.reset();
    if (m_dir && m_dataBefore) {
        EXPECT_EQ(ReadFile(m_dir->Path() / "tavr2.dat"), *m_dataBefore) << "the data file changed";
    }
    m_boxes.reset();
    m_dir.reset();
}

void TWindowTest::ClickQuestion() { QTest::mouseClick(m_window->btQuestion, Qt::LeftButton); }

void TWindowTest::ChooseMode(int mode)
{
    QAction* const items[] = {nullptr, W().mQuizLocalLux, W().mQuizLocalGerFra, W().mQuizTownship, W().mQuizCanton,
                              W().mQuizWard};
    items[mode]->trigger();
}

void TWindowTest::Type(QWidget* field, const QString& text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, text);
}

QWidget* TWindowTest::Focused() const { return QApplication::focusWidget(); }

}  // namespace testsupport

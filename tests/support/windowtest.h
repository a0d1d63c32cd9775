// TWindowTest: a GoogleTest fixture that starts the main window on a data file of its own.
#pragma once

#include "boxanswerer.h"
#include "recordfile.h"

#include "app/tavr2.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace testsupport {

// Makes WINDOW the active window, as a click on it would, and waits until the platform says it
// is; false when it never became active.
bool Activate(QWidget* window);

class TWindowTest : public ::testing::Test {
protected:
    // Starts the window on the rows (or on the given file bytes); with no data file at
    // all when bytes is empty. The answerer clicks OK in every box.
    void Start(const std::vector<TRow>& rows);
    void StartOnBytes(const std::optional<std::string>& bytes);
    void TearDown() override;

    TfTavr2& W() { return *m_window; }
    void ClickQuestion();
    void ChooseMode(int mode);
    void Type(QWidget* field, const QString& text);
    QWidget* Focused() const;

    std::unique_ptr<TTempWorkDir> m_dir;
    std::unique_ptr<TBoxAnswerer> m_boxes;
    std::unique_ptr<TfTavr2> m_window;
    std::optional<std::string> m_dataBefore;
};

}  // namespace testsupport

#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

// The printing window: a label and a Cancel button, modeless and without title-bar buttons,
// centred over the main window, which stays disabled while it shows.
class PrintingWindow final : public QWidget {
public:
    PrintingWindow(QWidget* owner, const std::string& caption, const std::string& label, const std::string& button,
                   std::function<void()> cancel);
    ~PrintingWindow() override;

    QLabel* Label() const { return label_; }
    QPushButton* CancelButton() const { return button_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QWidget> owner_;
    QLabel* label_ = nullptr;
    QPushButton* button_ = nullptr;
};

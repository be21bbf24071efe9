#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "radclone/clone/indCloneMan.h"

class QLabel;
class QPushButton;

// The "Cloning" tool window: what the transfer does, a bar of 32 blocks in a lowered panel, the
// percentage and the time left, and Cancel. It is centred on the main window, which stays
// disabled while it is shown. Escape and the close box mean Cancel.
class CloneProgressWindow final : public QWidget, public CloneProgressView {
public:
    struct Texts {
        std::string caption;
        std::string cancel;
    };
    CloneProgressWindow(const Texts& texts, QWidget* owner);

    void ShowProgress() override;
    void SetProgress(int64_t done, int64_t total) override;
    void CloseProgress() override;
    void SetActivity(const std::string& text) override;
    void SetStatus(const std::string& text) override;
    void SetCancel(std::function<void()> cancel) override;

    int LitBlocks() const { return lit_; }
    QLabel* Activity() const { return activity_; }
    QLabel* Status() const { return status_; }
    QPushButton* CancelButton() const { return cancelButton_; }

    static constexpr int kBarWidth = 256;
    static constexpr int kBarHeight = 16;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class Bar;
    void Cancel();
    void CentreOnOwner();

    QPointer<QWidget> owner_;
    Bar* bar_ = nullptr;
    QLabel* activity_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    std::function<void()> cancel_;
    int lit_ = 0;
};

#pragma once

#include <QPointer>
#include <QWidget>

#include "radclone/clone/indCloneMan.h"

class QFrame;

// The "Cloning" tool window: a bar of 32 blocks in a lowered panel, centred on the main window,
// which stays disabled while the bar is shown.
class CloneProgressWindow final : public QWidget, public CloneProgressView {
public:
    explicit CloneProgressWindow(QWidget* owner);

    void ShowProgress() override;
    void SetProgress(int64_t done, int64_t total) override;
    void CloseProgress() override;

    int LitBlocks() const { return lit_; }

    static constexpr int kBarWidth = 256;
    static constexpr int kBarHeight = 16;

private:
    class Bar;

    QPointer<QWidget> owner_;
    Bar* bar_ = nullptr;
    int lit_ = 0;
};

#pragma once

#include <QFrame>
#include <QPixmap>
#include <memory>
#include <vector>

class QLabel;
class cuiGrid;
class cuiSheet;

// A built sheet as the window shows it: its title bar (when the sheet has a title) above the
// grid that draws and edits it.
class SheetView final : public QFrame {
public:
    SheetView(cuiSheet& sheet, const std::vector<QPixmap>* images, QWidget* parent = nullptr);
    ~SheetView() override;
    // The view takes the sheet it shows with it when it goes (a closed sheet whose handlers may
    // still be on the stack lives until the view is freed from the event loop).
    void Adopt(std::unique_ptr<cuiSheet> sheet);
    cuiGrid* Grid() const { return grid_; }
    QLabel* Title() const { return title_; }
    // Rereads the title text and colours; the sheet calls it when they change.
    void UpdateTitle();

private:
    cuiSheet& sheet_;
    QLabel* title_ = nullptr;
    cuiGrid* grid_ = nullptr;
    std::unique_ptr<cuiSheet> owned_;
};

#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class SheetView;
class cmcGTex;
class cuiSheet;
namespace platform {
class Dialogs;
}

// A dialog's place: centred over its owner, then pulled into the work area (right, left, bottom,
// top, in that order).
QPoint PlaceDialog(const QRect& owner, const QSize& size, const QRect& workArea);
// Places a window so, over its owner (or the middle of the work area without one).
void PlaceOver(QWidget& window, QWidget* owner);

// The port selection dialog: a port number from 1 to 256; anything else is refused with a message.
class PortDialog final : public QDialog {
public:
    PortDialog(cmcGTex& overlay, platform::Dialogs& dialogs, int32_t port, QWidget* owner);
    int32_t Port() const { return port_; }
    QLineEdit* Edit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    void Ok();

    cmcGTex& overlay_;
    platform::Dialogs& dialogs_;
    int32_t port_;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The about box: icon, about text and OK. Every character typed in it goes to typed (the key word
// of maker mode).
class AboutBox final : public QDialog {
public:
    AboutBox(cmcGTex& overlay, std::function<void(char)> typed, QWidget* owner);
    QPushButton* OkButton() const { return ok_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void(char)> typed_;
    QPushButton* ok_ = nullptr;
};

// One sheet shown read-only with an OK button (the radio information).
class cuiInformation final : public QDialog {
public:
    cuiInformation(std::unique_ptr<cuiSheet> sheet, const std::string& caption, const std::string& okCaption,
                   QWidget* owner);
    ~cuiInformation() override;
    cuiSheet& Sheet() { return *sheet_; }
    SheetView* View() const { return view_; }
    QPushButton* OkButton() const { return ok_; }

private:
    std::unique_ptr<cuiSheet> sheet_;
    SheetView* view_ = nullptr;
    QPushButton* ok_ = nullptr;
};

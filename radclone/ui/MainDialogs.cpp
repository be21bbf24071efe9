/*
 * Builds the main window's small fixed-size dialogs: port selection, the about box and a read-only
 * sheet panel. Each one sizes and places its children by hand from font metrics or a fixed icon
 * size. It then calls PlaceOver, which centres it on its owner, and PlaceDialog pulls that
 * position into the screen's available area. PortDialog changes its port only after Ok validates
 * the text. AboutBox passes typed characters to a callback before normal key handling.
 * cuiInformation owns its sheet and shows it without scroll bars.
 */
#include "radclone/ui/MainDialogs.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "platform/qt/QtDialogs.h"
#include "radclone/app/cuiMain.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/ui/ProgramIcons.h"
#include "radclone/ui/SheetView.h"
#include "radclone/ui/cuiGrid.h"

using platform::ToQString;

namespace {

// With CustomizeWindowHint set, only the hinted decorations appear: a title bar and a close
// button, with no minimise or maximise buttons.
constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Uses the owner's screen, or the primary screen when there is no owner. If no screen is available
// at all, it falls back to an 800 x 600 rectangle at the origin.
QRect WorkAreaOf(const QWidget* owner) {
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

QString WithoutAccelerators(const std::string& text) {
    return ToQString(text);  // QLabel shows '&' as it is
}

}  // namespace

// Without an owner, the owner rectangle is the primary screen's work area, so the window is
// centred on that screen.
void PlaceOver(QWidget& window, QWidget* owner) {
    const QRect ownerRect = owner ? owner->frameGeometry() : WorkAreaOf(nullptr);
    window.move(PlaceDialog(ownerRect, window.frameGeometry().size(), WorkAreaOf(owner)));
}

// Example: owner (900,100) 400x300, size 200x100, work (0,0) 1024x768. The centred left is 1000,
// but 1000+200 > 1024, so left becomes 824; top stays 200. The left and top checks run last, so a
// dialog larger than the work area is pinned to the work area's left and top edges.
QPoint PlaceDialog(const QRect& owner, const QSize& size, const QRect& work) {
    int left = owner.left() + (owner.width() - size.width()) / 2;
    int top = owner.top() + (owner.height() - size.height()) / 2;
    if (left + size.width() > work.left() + work.width()) left = work.left() + work.width() - size.width();
    if (left < work.left()) left = work.left();
    if (top + size.height() > work.top() + work.height()) top = work.top() + work.height() - size.height();
    if (top < work.top()) top = work.top();
    return {left, top};
}

// ---------------------------------------------------------------------------------------------

PortDialog::PortDialog(cmcGTex& overlay, platform::Dialogs& dialogs, int32_t port, QWidget* owner)
    : QDialog(owner, kDialogFlags), overlay_(overlay), dialogs_(dialogs), port_(port) {
    setWindowTitle(ToQString(overlay_.GetText("GI_AppInd_Opt_ComSel_Caption")));
    // The text height and the width of 'W' are the units for every gap and size below.
    const QFontMetrics fm(font());
    const int textHeight = fm.height();
    const int w = fm.horizontalAdvance(QLatin1Char('W'));

    auto* notice =
        new QLabel(WithoutAccelerators(overlay_.GetRecordText("GI_AppInd_Opt_ComSel_Notice")).trimmed(), this);
    notice->setTextFormat(Qt::PlainText);
    notice->adjustSize();
    notice->move(textHeight, textHeight);

    edit_ = new QLineEdit(QString::number(port), this);
    // At most four characters. Input methods are disabled so that keys go straight into the field
    // as digits.
    edit_->setMaxLength(4);
    edit_->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit_->setFixedWidth(fm.horizontalAdvance(QStringLiteral("255WWWW")));
    edit_->move(notice->x() + 2 * w, notice->geometry().bottom() + 1 + textHeight / 2);
    // The text starts selected, so the first key typed replaces the old port.
    edit_->selectAll();

    // Both buttons take their width from a sizing text in the overlay, not from their captions, so
    // they are the same width.
    const int buttonWidth = fm.horizontalAdvance(ToQString(overlay_.GetText("GI_AppInd_Opt_ComSel_SizeOfButtons")));
    const int buttonHeight = 2 * textHeight;
    ok_ = new QPushButton(ToQString(overlay_.GetText("GI_AppInd_Opt_ComSel_Buttons", 0)), this);
    cancel_ = new QPushButton(ToQString(overlay_.GetText("GI_AppInd_Opt_ComSel_Buttons", 1)), this);
    for (QPushButton* b : {ok_, cancel_}) b->setFixedSize(buttonWidth, buttonHeight);
    ok_->setDefault(true);
    // Twice the edit's hinted height below the edit's top.
    const int buttonTop = edit_->y() + 4 * edit_->sizeHint().height() / 2;
    // Cancel's right edge lines up with the notice's right edge; OK sits to its left with a gap of
    // half a button height.
    cancel_->move(notice->geometry().right() + 1 - buttonWidth, buttonTop);
    ok_->move(cancel_->x() - buttonHeight / 2 - buttonWidth, buttonTop);
    setFixedSize(notice->geometry().right() + 1 + textHeight, buttonTop + buttonHeight * 3 / 2);

    connect(ok_, &QPushButton::clicked, this, &PortDialog::Ok);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    edit_->setFocus();
    PlaceOver(*this, owner);
}

// On an invalid entry, port_ keeps its value, so Port() still returns the value passed in after a
// refusal or a cancel. The message box is followed by refocusing and reselecting the text so the
// user can type again at once.
void PortDialog::Ok() {
    if (auto n = cuiMain::ParsePortNumber(edit_->text().toStdString())) {
        port_ = *n;
        accept();
        return;
    }
    dialogs_.MessageBox(overlay_.GetRecordText("GI_AppInd_Opt_ComSel_OutofRange"), overlay_.GetText("GI_Sys_AppTitle"),
                        platform::MsgIcon::Error, platform::MsgButtons::Ok);
    edit_->setFocus();
    edit_->selectAll();
}

// ---------------------------------------------------------------------------------------------

AboutBox::AboutBox(cmcGTex& overlay, std::function<void(char)> typed, QWidget* owner)
    : QDialog(owner, kDialogFlags), typed_(std::move(typed)) {
    setWindowTitle(ToQString(overlay.GetText("GI_App_About_Caption")));
    // Every margin and size in the about box is a fraction or multiple of this 48-pixel icon size.
    // For example, the OK button is 120 wide, and the text starts 96 from the left, which leaves a
    // 24-pixel gap after the picture.
    const int icon = 48;
    auto* picture = new QLabel(this);
    picture->setPixmap(programicons::ApplicationIcon().pixmap(icon, icon));
    picture->setFixedSize(icon, icon);
    picture->move(icon / 2, icon / 2);
    auto* text = new QLabel(WithoutAccelerators(overlay.GetRecordText("GI_App_About_Text")).trimmed(), this);
    text->setTextFormat(Qt::PlainText);
    text->adjustSize();
    text->move(picture->x() + icon * 3 / 2, icon / 2);
    ok_ = new QPushButton(ToQString(overlay.GetText("GI_App_About_Button")), this);
    ok_->setDefault(true);
    ok_->setFixedSize(icon * 5 / 2, ok_->sizeHint().height());
    ok_->move(text->geometry().right() + 1 + 2 * icon / 2, icon / 2);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(ok_->geometry().right() + 1 + icon / 2, text->geometry().bottom() + 1 + icon / 2);
    PlaceOver(*this, owner);
    ok_->setFocus();
}

// Only printable ASCII characters (32 to 126) from the event text reach typed_; control keys and
// other characters are dropped. The base handler still runs afterwards, so Enter and Escape keep
// working.
void AboutBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (typed_)
        for (QChar c : text)
            if (c.unicode() >= 32 && c.unicode() < 127) typed_(static_cast<char>(c.unicode()));
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

cuiInformation::cuiInformation(std::unique_ptr<cuiSheet> sheet, const std::string& caption,
                               const std::string& okCaption, QWidget* owner)
    : QDialog(owner, kDialogFlags), sheet_(std::move(sheet)) {
    setWindowTitle(ToQString(caption));
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(8, 8, 8, 8);
    view_ = new SheetView(*sheet_, nullptr, panel);
    view_->Grid()->SetScrollBars(false);
    panelLayout->addWidget(view_);
    // Twice the sum of the layout margin (8), the frame line width (2) and 4 more pixels: 28 in
    // total, added to the sheet's content size so that everything fits without scroll bars.
    const int frame = 2 * (8 + 2 + 4);
    panel->setFixedSize(sheet_->ContentWidth() + frame, sheet_->ContentHeight() + frame);
    ok_ = new QPushButton(ToQString(okCaption), this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 5, 5);
    layout->setSpacing(5);
    layout->addWidget(panel);
    layout->addWidget(ok_, 0, Qt::AlignRight);
    // Height adds 10 pixels: 5 for the layout spacing and 5 for the bottom margin.
    setFixedSize(panel->width() + 5, panel->height() + ok_->sizeHint().height() + 10);
    PlaceOver(*this, owner);
    ok_->setFocus();
}

// Members are destroyed before the QDialog base deletes its child widgets, so sheet_ would go
// before the view that draws it. Deleting the view here, first, keeps the sheet alive for as long
// as the view exists.
cuiInformation::~cuiInformation() {
    delete view_;
    view_ = nullptr;
}

/*
 * Three debugging windows. cuiDebugWin subscribes to the event manager and appends the text of
 * each DebugText event. cuiEeDebugWin shows the EEPROM sheet, with a codec over the controller's
 * current image; its buttons send events, and it repaints when it hears the redraw or rebuild
 * events. DebugCompareWindow is a modal, read-only list of lines placed over a given rectangle.
 * Both event-driven windows subscribe in their constructor and unsubscribe in their destructor,
 * passing themselves as the context that OnEvent casts back.
 */
#include "radclone/ui/DebugWindows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/QtDialogs.h"
#include "radclone/app/DebugTools.h"
#include "radclone/app/cuiMain.h"
#include "radclone/core/cmcGTex.h"
#include "radclone/model/SheetFactory.h"
#include "radclone/sheet/EventNumbers.h"
#include "radclone/sheet/cmcEvMan.h"
#include "radclone/sheet/cuiSheet.h"
#include "radclone/ui/MainDialogs.h"
#include "radclone/ui/SheetView.h"
#include "radclone/ui/cuiGrid.h"

using platform::ToQString;

namespace {

// CustomizeWindowHint drops Qt's default decorations, so only the title, system menu and close
// button listed here appear.
constexpr Qt::WindowFlags kToolFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
// Border inside the outer panel, bevel width and button spacing; all three feed the size
// arithmetic of the EEPROM window.
constexpr int kPanelBorder = 8;
constexpr int kBevel = 2;
constexpr int kButtonGap = 5;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Free debug window

cuiDebugWin::cuiDebugWin(cmcEvMan& events, QWidget* owner) : QWidget(owner, Qt::Window), events_(events) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Free Debug Window"));
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    // Half the owner's width but at least 320; with no owner the 640 default gives 320.
    const int ownerWidth = owner ? owner->width() : 640;
    resize(std::max(320, ownerWidth / 2), HeightFor(owner ? owner->height() : 100));
    PlaceOver(*this, owner);
    events_.Subscribe(&cuiDebugWin::OnEvent, this);
}

cuiDebugWin::~cuiDebugWin() {
    // OnEvent ignores events once this is set, so nothing is appended while the window is being
    // torn down.
    closing_ = true;
    events_.Unsubscribe(&cuiDebugWin::OnEvent, this);
}

// For example, an owner 600 high gives 480; with no owner, 100 gives 80, raised to 100.
int cuiDebugWin::HeightFor(int ownerHeight) {
    return std::max(100, static_cast<int>(ownerHeight * 0.8));
}

void cuiDebugWin::OnEvent(void* context, const cmcEvent& event) {
    auto* self = static_cast<cuiDebugWin*>(context);
    if (event.type != EvNo::DebugText || self->closing_) return;
    self->text_->appendPlainText(QString::fromLatin1(event.Text().data(), static_cast<qsizetype>(event.Text().size())));
}

// ---------------------------------------------------------------------------------------------
// EEPROM window

cuiEeDebugWin::cuiEeDebugWin(cuiMain& controller, cmcGTex& overlay, const platform::TextMeasurer& measurer,
                             int screenHeight, QWidget* owner)
    : QDialog(owner, kToolFlags), events_(controller.Events()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ToQString(overlay.GetText("GI_Sys_AppTitle")));
    // The controller's sheet environment is prepared before the sheet reads it. The EEPROM codec
    // is installed before Build so the cells are laid out with it.
    controller.PrepareSheetEnv();
    sheet_ = CreateSheet(kSheet, overlay, measurer, controller.SheetEnv());
    sheet_->SetCodec(debugtools::EepromCodec(controller.CurrentImage()));
    sheet_->Build();

    // Raised outer bevel, lowered inner bevel, the sheet inside.
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(kBevel);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(kPanelBorder, kPanelBorder, kPanelBorder, kPanelBorder);
    auto* inner = new QFrame(panel);
    inner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    inner->setLineWidth(kBevel);
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    view_ = new SheetView(*sheet_, nullptr, inner);
    view_->Grid()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->Grid()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    innerLayout->addWidget(view_);
    panelLayout->addWidget(inner);

    // 2*(8+2*2)+8 = 32: the border and two bevels on each side, plus 8 spare. The height is capped
    // at half the screen, and the always-on vertical scroll bar's width is added because the
    // horizontal bar is off and the full content width must show.
    const int frames = 2 * (kPanelBorder + 2 * kBevel) + 8;
    const int scrollBar = view_->Grid()->verticalScrollBar()->sizeHint().width();
    const int clientHeight = std::min(sheet_->ContentHeight(), screenHeight / 2);
    panel->setFixedSize(sheet_->ContentWidth() + frames + scrollBar, clientHeight + frames);

    close_ = new QPushButton(ToQString(overlay.GetText("GI_AppInd_Button_OkCancel")), this);
    setComp_ = new QPushButton(QStringLiteral("Set Comp"), this);
    redraw_ = new QPushButton(QStringLiteral("Redraw"), this);
    // All three buttons take the size of the largest hint.
    const QSize buttonSize = close_->sizeHint().expandedTo(setComp_->sizeHint()).expandedTo(redraw_->sizeHint());
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonGap);
    buttons->setContentsMargins(0, 0, kButtonGap, kButtonGap);
    buttons->addStretch(1);
    // Auto-default and default are off on all three, so Enter presses none of them.
    for (QPushButton* b : {redraw_, setComp_, close_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setFixedSize(buttonSize);
        buttons->addWidget(b);
    }
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(setComp_, &QPushButton::clicked, this, [this] {
        // After copying the image to the compare buffer, the redraw event makes this window
        // repaint.
        events_.SendEvent(EvNo::CopyImageToCompare);
        events_.SendEvent(EvNo::EepromDebugRedraw);
    });
    connect(redraw_, &QPushButton::clicked, this, [this] {
        events_.SendEvent(EvNo::RebuildChannelTree);
        events_.SendEvent(EvNo::RedrawAllLabelled);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kButtonGap);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    // The extra 10 is the layout's 5-pixel spacing plus the button row's 5-pixel bottom margin.
    setFixedSize(panel->width(), panel->height() + buttonSize.height() + 10);
    PlaceOver(*this, owner);
    events_.Subscribe(&cuiEeDebugWin::OnEvent, this);
}

cuiEeDebugWin::~cuiEeDebugWin() {
    // Unsubscribing first means no event reaches OnEvent while the view is deleted. view_ is
    // nulled because OnEvent tests it.
    events_.Unsubscribe(&cuiEeDebugWin::OnEvent, this);
    delete view_;
    view_ = nullptr;
}

void cuiEeDebugWin::OnEvent(void* context, const cmcEvent& event) {
    auto* self = static_cast<cuiEeDebugWin*>(context);
    // Only the grid's viewport is repainted.
    if ((event.type == EvNo::EepromDebugRedraw || event.type == EvNo::RebuildChannelTree) && self->view_)
        self->view_->Grid()->viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Compare window

DebugCompareWindow::DebugCompareWindow(const std::vector<std::string>& lines, const QRect& over, QWidget* owner)
    : QDialog(owner, kToolFlags) {
    // One paragraph per line; the cursor is moved back to the start so the first line is shown.
    // The geometry is the given rectangle, Close rejects the dialog, and Close takes the focus.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Debug compare"));
    setModal(true);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (const std::string& line : lines) text_->appendPlainText(ToQString(line));
    text_->moveCursor(QTextCursor::Start);
    auto* bottom = new QWidget(this);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 4, 0, 4);
    close_ = new QPushButton(QStringLiteral("Close"), bottom);
    close_->setDefault(true);
    row->addWidget(close_, 0, Qt::AlignLeft | Qt::AlignBottom);
    row->addStretch(1);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(text_, 1);
    layout->addWidget(bottom);
    setGeometry(over);
    close_->setFocus(Qt::OtherFocusReason);
}

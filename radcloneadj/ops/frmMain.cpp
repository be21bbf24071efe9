/*
 * Main window of the VR-6600LX adjustment utility. It builds the buttons, port label, four frames,
 * menus and help, and it implements OpView, through which clsIndOp_RigL660 writes readings,
 * progress and parameter text. The console reaches its list widget through the ListBox adapter.
 * Each task() tick runs the clone sequence and the operations, then calls RefreshParts, which
 * shows or hides the frames according to the operations' state. Keys pressed in the console list
 * become UpDown or EnterPushed calls on the console. Form_Load must read the parameter file before
 * it sizes the window, and closing the window flushes the journal before the port is released.
 */
#include "radcloneadj/ops/frmMain.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <fstream>

#include "platform/Dialogs.h"
#include "platform/ProgramInfo.h"
#include "platform/qt/QtDialogs.h"
#include "radcloneadj/link/CloneErrorBox.h"
#include "radcloneadj/link/Common.h"

namespace {

// Converts between pixels and twips in Form_Load, because AdjWindowBounds works in twips.
constexpr int kTwipsPerInch = 1440;
constexpr char kSection[] = "OPTION";
constexpr char kKeyPort[] = "ComPort";
constexpr char kKeyRelease[] = "ComAutoRelease";
constexpr char kManual[] = "adjhelp/index.html";

QString Q(const std::string& s) {
    return platform::ToQString(s);
}

// A fixed-pitch font keeps the columns of the console, readings and parameter text aligned; it is
// also used to measure the port label.
QFont ConsoleFont() {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

}  // namespace

// Height is 90% of the screen but at least 6600 twips, and a fixed 8500 once 90% exceeds 9000;
// width is always 9525. The window is centred horizontally, with 30% of the spare height above it.
// Example: a 15360x11520 screen gives ninety 10368, so height 8500, left (15360-9525)/2=2917, top
// (11520-8500)*3/10=906.
platform::Rect AdjWindowBounds(int screenWidthTwips, int screenHeightTwips) {
    const int ninety = screenHeightTwips * 9 / 10;
    int height = std::max(ninety, 6600);
    if (ninety > 9000) height = 8500;
    const int width = 9525;
    return {(screenWidthTwips - width) / 2, (screenHeightTwips - height) * 3 / 10, width, height};
}

// The console's rows in the list widget.
class frmMain::ListBox final : public ConsoleListBox {
public:
    // SetRow does nothing for a row that has not been added yet, because item() then returns null.
    explicit ListBox(QListWidget* list) : list_(list) {}
    void Clear() override { list_->clear(); }
    int RowCount() const override { return list_->count(); }
    void AddRow() override { list_->addItem(QString()); }
    void SetRow(int row, const std::string& text) override {
        if (QListWidgetItem* item = list_->item(row)) item->setText(Q(text));
    }

private:
    QListWidget* list_;
};

// Order matters: the controls must exist before ListBox wraps lboConsole_, and ops_ must exist
// before ComPortNo and RigOpFunc_ResetAll call it and before RefreshParts reads its state.
frmMain::frmMain(frmCom& com, clsCmcRadio& radio, clsCmcCln3Sequence& seq, platform::Screen& screen)
    : com_(com), radio_(radio), seq_(seq), screen_(screen) {
    setWindowTitle(QString::fromLatin1(Common::kAppTitle));
    BuildControls();
    BuildMenus();
    listBox_ = std::make_unique<ListBox>(lboConsole_);
    ops_ = std::make_unique<clsIndOp_RigL660>(com_, seq_, radio_, console_, *listBox_, *this);
    com_.SetHost(this);
    ComPortNo(1);
    ComAutoRelease(1);
    ops_->RigOpFunc_ResetAll();
    RefreshParts();
}

frmMain::~frmMain() {
    // Detaches the host so that com_ no longer holds a pointer to this destroyed window.
    com_.SetHost(nullptr);
}

void frmMain::BuildControls() {
    auto* central = new QWidget(this);
    auto* top = new QVBoxLayout(central);
    top->setContentsMargins(8, 8, 8, 8);
    auto* sepa = new QFrame(central);
    sepa->setFrameShape(QFrame::HLine);
    sepa->setFrameShadow(QFrame::Sunken);
    top->addWidget(sepa);

    auto* buttons = new QHBoxLayout;
    // Button i is passed to RigOpFunc_ClickCmd00 as index i (0 Connect, 1 Reload, 2 Disp para);
    // RefreshParts sets the labels.
    for (int i = 0; i < 3; ++i) {
        cmd00_[i] = new QPushButton(central);
        cmd00_[i]->setFixedSize(120, 22);
        connect(cmd00_[i], &QPushButton::clicked, this, [this, i] {
            ops_->RigOpFunc_ClickCmd00(i);
            RefreshParts();
        });
        buttons->addWidget(cmd00_[i]);
    }
    buttons->addStretch();
    lblComBusy_ = new QLabel(central);
    lblComBusy_->setFont(ConsoleFont());
    // Wide enough for the longest label, "COM10: CLOSE", so the layout does not shift when the
    // text changes.
    lblComBusy_->setMinimumWidth(QFontMetrics(ConsoleFont()).horizontalAdvance(QStringLiteral("COM10: CLOSE")) + 4);
    buttons->addWidget(lblComBusy_);
    top->addLayout(buttons);

    // fra01_[0] holds the title and progress, [1] the console, [2] the two reading lists and [3]
    // the parameter text.
    for (auto*& f : fra01_) {
        f = new QFrame(central);
        f->setFrameShape(QFrame::StyledPanel);
        new QVBoxLayout(f);
    }
    lblTitle_ = new QLabel(fra01_[0]);
    lblTitle_->setAlignment(Qt::AlignCenter);
    QFont titleFont = font();
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    lblTitle_->setFont(titleFont);
    lblProgress_ = new QLabel(fra01_[0]);
    lblProgress_->setFont(ConsoleFont());
    lblProgress_->setAlignment(Qt::AlignCenter);
    fra01_[0]->layout()->addWidget(lblTitle_);
    fra01_[0]->layout()->addWidget(lblProgress_);

    lboConsole_ = new QListWidget(fra01_[1]);
    lboConsole_->setFont(ConsoleFont());
    lboConsole_->installEventFilter(this);
    fra01_[1]->layout()->addWidget(lboConsole_);

    auto* readings = new QHBoxLayout;
    fra01_[2]->layout()->addItem(readings);
    for (auto*& l : lbo01_) {
        l = new QListWidget(fra01_[2]);
        l->setFont(ConsoleFont());
        l->setFocusPolicy(Qt::NoFocus);
        readings->addWidget(l);
    }
    // Both lists as high as the longer one (heading and eight readings), side by side from the top.
    const int rows = QFontMetrics(ConsoleFont()).lineSpacing() * 9 + 8;
    for (QListWidget* l : lbo01_) l->setFixedHeight(rows);
    readings->setAlignment(Qt::AlignTop);

    txtDispPara_ = new QPlainTextEdit(fra01_[3]);
    txtDispPara_->setReadOnly(true);
    txtDispPara_->setFont(ConsoleFont());
    fra01_[3]->layout()->addWidget(txtDispPara_);

    // Frames 0, 1 and 3 share the spare height equally; the readings frame keeps its fixed height
    // at the bottom.
    top->addWidget(fra01_[0], 1);
    top->addWidget(fra01_[1], 1);
    top->addWidget(fra01_[3], 1);
    top->addWidget(fra01_[2]);
    setCentralWidget(central);
    statusBar();  // laid out from the start, so the first message does not shift the window
}

void frmMain::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);

    QMenu* option = menuBar()->addMenu(QStringLiteral("&Option"));
    QMenu* port = option->addMenu(QStringLiteral("&Port"));
    // Only ports 1 to 4 get a menu item, and slot 0 stays unused. loadData accepts ports up to 10,
    // and for those no item is checked.
    for (int i = 1; i <= 4; ++i) {
        mnuOptSelCom_[i] = port->addAction(QString());
        mnuOptSelCom_[i]->setCheckable(true);
        connect(mnuOptSelCom_[i], &QAction::triggered, this, [this, i] { ComPortNo(i); });
    }
    // Adapters come and go: the menu names the device behind each port when it opens.
    connect(port, &QMenu::aboutToShow, this, &frmMain::NamePorts);
    NamePorts();
    QMenu* release = option->addMenu(QStringLiteral("&Auto port release"));
    // Item 0 is OFF; items 1 to 5 are the number of seconds.
    for (int i = 0; i <= 5; ++i) {
        mnuOptionSelAutoRelease_[i] =
            release->addAction(i == 0 ? QStringLiteral("&OFF") : QStringLiteral("&%1 sec").arg(i));
        mnuOptionSelAutoRelease_[i]->setCheckable(true);
        connect(mnuOptionSelAutoRelease_[i], &QAction::triggered, this, [this, i] { ComAutoRelease(i); });
    }

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&Contents"), QKeySequence(Qt::Key_F1), this, &frmMain::ShowManual);
    help->addAction(QStringLiteral("Service &log..."), this, &frmMain::ShowServiceLog);
}

void frmMain::NamePorts() {
    for (int i = 1; i <= 4; ++i)
        mnuOptSelCom_[i]->setText(
            QStringLiteral("COM &%1 (%2)").arg(i).arg(Q(PortDeviceText(platform::DescribePort(i)))));
}

void frmMain::ComPortNo(int n) {
    comPortNo_ = n;
    ops_->RigOpFunc_SetComPortNo(n);
}

void frmMain::ComAutoRelease(int seconds) {
    autoRelease_ = seconds;
    // Seconds become milliseconds, so OFF passes 0 to comHoldReload.
    seq_.comHoldReload(static_cast<uint32_t>(seconds) * 1000);
}

bool frmMain::Form_Load() {
    // If the parameter file cannot be read, this returns false before the title or the geometry is
    // touched.
    if (!ops_->RigL660Prop_ReadParametersFromExtFile()) return false;
    lblTitle_->setText(QString::fromLatin1(Common::kAppTitle) + QStringLiteral("\nAdjust Utility for VR-6600LX"));
    ops_->RigOpFunc_FormResource();
    // Pixels per twip: at 96 dpi px=96/1440≈0.0667, so a 1920-pixel screen becomes 28800 twips and
    // the bounds are scaled back to pixels.
    const double px = logicalDpiY() / double{kTwipsPerInch};
    const platform::Rect b =
        AdjWindowBounds(static_cast<int>(screen_.Width() / px), static_cast<int>(screen_.Height() / px));
    setGeometry(static_cast<int>(b.left * px), static_cast<int>(b.top * px), static_cast<int>(b.width * px),
                static_cast<int>(b.height * px));
    RefreshParts();
    return true;
}

void frmMain::task() {
    seq_.task();
    ops_->task();
    // A running clone operation gets a second sequence step in the same tick, after the operations
    // have acted.
    if (seq_.OpRunning()) seq_.task();
    RefreshParts();
}

// Frame 0 shows while shielding (neither editing nor the parameter display), the console shows in
// states 3 to 19, the parameter text in state 20, and the readings frame always. Focus moves to
// the console only when it first appears, as tracked by consoleWasShown_. Reload works only while
// editing, Connect works except during the parameter display, and Disp para is the default button
// during that display.
void frmMain::RefreshParts() {
    cmd00_[0]->setText(QStringLiteral("Connect"));
    cmd00_[1]->setText(QStringLiteral("Reload(F5)"));
    cmd00_[2]->setText(QStringLiteral("Disp para"));
    for (int i = 1; i <= 4; ++i) mnuOptSelCom_[i]->setChecked(i == comPortNo_);
    for (int i = 0; i <= 5; ++i) mnuOptionSelAutoRelease_[i]->setChecked(i == autoRelease_);
    const bool open = com_.comOpen();
    lblComBusy_->setText(
        QStringLiteral("COM%1: %2").arg(comPortNo_).arg(open ? QStringLiteral("OPEN") : QStringLiteral("CLOSE")));
    QPalette pal = lblComBusy_->palette();
    pal.setColor(QPalette::WindowText, palette().color(open ? QPalette::Active : QPalette::Disabled,
                                                       open ? QPalette::ButtonText : QPalette::WindowText));
    lblComBusy_->setPalette(pal);

    const bool edit = ops_->RigL660Prop_EditEnabled();
    const bool para = ops_->RigL660Prop_DispPara();
    fra01_[0]->setVisible(ops_->RigL660Prop_Shielding());
    fra01_[1]->setVisible(edit);
    fra01_[3]->setVisible(para);
    if (edit && !consoleWasShown_) {
        lboConsole_->setFocus();
        if (lboConsole_->currentRow() < 0 && lboConsole_->count() > 0) lboConsole_->setCurrentRow(0);
    }
    consoleWasShown_ = edit;
    cmd00_[0]->setEnabled(!para);
    cmd00_[1]->setEnabled(edit);
    cmd00_[2]->setEnabled(!ops_->RigL660Prop_Shielding());
    cmd00_[2]->setDefault(para);
}

void frmMain::MsgBoxCloneErr() {
    // The text is read before RigOpFunc_ResetAll runs. When the text is empty the reset still
    // happens, but no box is shown.
    const std::string text = CloneErrorText(com_, seq_);
    ops_->RigOpFunc_ResetAll();
    RefreshParts();
    if (!text.empty()) Common::ShowError(text);
}

void frmMain::saveData(clsCmcProfileIO& profile) {
    profile.Section(kSection);
    profile.saveData(kKeyPort, static_cast<int32_t>(comPortNo_));
    profile.saveData(kKeyRelease, static_cast<int32_t>(autoRelease_));
}

void frmMain::loadData(clsCmcProfileIO& profile) {
    profile.Section(kSection);
    int32_t port = 1;
    int32_t release = 0;
    // Unreadable or out-of-range values fall back to the defaults.
    if (!profile.loadData(kKeyPort, port) || port < 1 || port > 10) port = 1;
    if (!profile.loadData(kKeyRelease, release) || release < 0 || release > 5) release = 0;
    // The port number goes to com_ directly and also through ComPortNo, which passes it on to the
    // operations.
    com_.comPortNum(port);
    ComPortNo(port);
    ComAutoRelease(release);
}

void frmMain::SetReadingRow(int list, int row, const std::string& text) {
    QListWidget* l = lbo01_[list];
    while (l->count() <= row) l->addItem(QString());
    l->item(row)->setText(Q(text));
}

void frmMain::SetProgress(const std::string& text) {
    lblProgress_->setText(Q(text));
}

void frmMain::SetParaText(const std::string& text) {
    txtDispPara_->setPlainText(Q(text));
    // The cursor returns to the start, so each new text is shown from its top.
    txtDispPara_->moveCursor(QTextCursor::Start);
}

void frmMain::FocusParaButton() {
    cmd00_[2]->setFocus();
}

void frmMain::Beep() {
    platform::ProcessDialogs().Beep();
}

std::string frmMain::ServiceLogPath() const {
    return com_.profMain().Path() + "RADCLONEADJ.log";
}

// Each changed value is appended as one timestamped line, tagged with the radio's two names, to a
// log in the profile directory; the file is opened again for every line.
void frmMain::ValueLogged(const std::string& line) {
    const std::string when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
    std::ofstream log(ServiceLogPath(), std::ios::app);
    log << when << "  radio " << radio_.radioNameM() << "/" << radio_.radionameS() << "  " << line << "\n";
}

std::string frmMain::ManualPath() {
    return platform::DataDirectory(kManual, "radcloneadj") + kManual;
}

void frmMain::ShowManual() {
    const std::string path = ManualPath();
    if (!platform::ProcessDialogs().ShowHelp(path)) Common::ShowError("Cannot open the manual " + path + ".");
}

void frmMain::ShowStatus(const std::string& text) {
    statusBar()->showMessage(Q(text));
}

// Modal viewer of the service log; a log that cannot be opened, as before any value has been
// logged, shows a placeholder instead.
void frmMain::ShowServiceLog() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Service log"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QPlainTextEdit(&dialog);
    text->setReadOnly(true);
    text->setFont(ConsoleFont());
    QFile file(QString::fromStdString(ServiceLogPath()));
    text->setPlainText(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                      : QStringLiteral("No value has been changed yet."));
    layout->addWidget(text);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(close, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(close);
    dialog.resize(640, 360);
    dialog.exec();
}

// On first focus row 0 is selected so the arrow keys have a row to act on. Left and Right change
// the row's value by 1, or by 5 with Shift, and Enter sends it. These keys are consumed even
// without a valid row, so the list never sees them; F5 reloads.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lboConsole_ && event->type() == QEvent::FocusIn && lboConsole_->currentRow() < 0 &&
        lboConsole_->count() > 0)
        lboConsole_->setCurrentRow(0);
    if (watched != lboConsole_ || event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int row = lboConsole_->currentRow();
    const int step = key->modifiers() & Qt::ShiftModifier ? 5 : 1;
    switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (row >= 0 && row < console_.ListCount()) console_.UpDown(row, key->key() == Qt::Key_Left ? -step : step);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (row >= 0 && row < console_.ListCount()) console_.EnterPushed(row);
            return true;
        case Qt::Key_F5:
            ops_->RigOpFunc_ClickCmd00(1);
            return true;
        default:
            return QMainWindow::eventFilter(watched, event);
    }
}

// Handles keys that reach the window itself and not the console list, which has its own F5 in
// eventFilter.
void frmMain::keyPressEvent(QKeyEvent* event) {
    // F5 reloads; Escape during the parameter display is its cancel button.
    if (event->key() == Qt::Key_F5 || (event->key() == Qt::Key_Escape && ops_->RigL660Prop_DispPara())) {
        ops_->RigOpFunc_ClickCmd00(event->key() == Qt::Key_F5 ? 1 : 2);
        RefreshParts();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The journal is written while the port and radio are still in place, before AllOver and
    // Form_Unload release them.
    ops_->FlushJournal();
    com_.AllOver();
    com_.Form_Unload();
    event->accept();
}

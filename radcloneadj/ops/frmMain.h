#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

#include "platform/Screen.h"
#include "radcloneadj/link/clsCmcCln3Sequence.h"
#include "radcloneadj/link/clsCmcRadio.h"
#include "radcloneadj/link/frmCom.h"
#include "radcloneadj/ops/clsConsole.h"
#include "radcloneadj/ops/clsIndOp_RigL660.h"

class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QFrame;

// The window's first size and place in twips: 9525 wide, 90 % of the screen high (at least 6600,
// and 8500 once that 90 % passes 9000), centred, 30 % of the spare height above it.
platform::Rect AdjWindowBounds(int screenWidthTwips, int screenHeightTwips);

// The adjust utility's main window: title panel, console, reading lists, parameter text, the
// port state; its task runs the link and the operations on every heartbeat.
class frmMain final : public QMainWindow, public frmComHost, public OpView {
    Q_OBJECT

public:
    frmMain(frmCom& com, clsCmcRadio& radio, clsCmcCln3Sequence& seq, platform::Screen& screen);
    ~frmMain() override;

    int ComPortNo() const { return comPortNo_; }
    void ComPortNo(int n);
    int ComAutoRelease() const { return autoRelease_; }
    void ComAutoRelease(int seconds);
    // Reads Const.ini and lays the window out; false when the constants cannot be read.
    bool Form_Load();
    clsIndOp_RigL660& Operations() { return *ops_; }
    clsConsole& Console() { return console_; }
    QListWidget* ConsoleList() const { return lboConsole_; }
    QListWidget* ReadingList(int i) const { return lbo01_[i]; }
    QPushButton* Button(int i) const { return cmd00_[i]; }
    QPlainTextEdit* ParaText() const { return txtDispPara_; }
    QLabel* ComBusy() const { return lblComBusy_; }
    QLabel* Progress() const { return lblProgress_; }
    QAction* PortItem(int i) const { return mnuOptSelCom_[i]; }
    std::string ServiceLogPath() const;
    // The manual Help > Contents opens: beside the program in a build, else the installed data.
    static std::string ManualPath();
    void ShowManual();

    // frmComHost
    void task() override;
    void MsgBoxCloneErr() override;
    void saveData(clsCmcProfileIO& profile) override;
    void loadData(clsCmcProfileIO& profile) override;
    // OpView
    void SetReadingRow(int list, int row, const std::string& text) override;
    void SetProgress(const std::string& text) override;
    void SetParaText(const std::string& text) override;
    void FocusParaButton() override;
    void Beep() override;
    void ValueLogged(const std::string& line) override;
    void ShowStatus(const std::string& text) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class ListBox;
    void BuildMenus();
    void BuildControls();
    void RefreshParts();
    void ShowServiceLog();
    void NamePorts();

    frmCom& com_;
    clsCmcRadio& radio_;
    clsCmcCln3Sequence& seq_;
    platform::Screen& screen_;
    int comPortNo_ = 0;
    int autoRelease_ = 0;
    clsConsole console_;
    std::unique_ptr<ListBox> listBox_;
    std::unique_ptr<clsIndOp_RigL660> ops_;
    QFrame* fra01_[4] = {};
    QLabel* lblTitle_ = nullptr;
    QLabel* lblProgress_ = nullptr;
    QLabel* lblComBusy_ = nullptr;
    QListWidget* lboConsole_ = nullptr;
    QListWidget* lbo01_[2] = {};
    QPlainTextEdit* txtDispPara_ = nullptr;
    QPushButton* cmd00_[3] = {};
    QAction* mnuOptSelCom_[5] = {};
    QAction* mnuOptionSelAutoRelease_[6] = {};
    bool consoleWasShown_ = false;
};

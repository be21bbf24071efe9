#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "radcloneadj/link/clsCmcProfileIO.h"
#include "radcloneadj/link/clsCmcTick.h"
#include "radcloneadj/ops/clsConsole.h"
#include "radcloneadj/ops/clsIndEep_RigL660.h"

class frmCom;
class clsCmcRadio;
class clsCmcCln3Sequence;

// What the operations show outside the console: the two reading lists, the progress label, the
// parameter text; and the clone error box of the main window.
class OpView {
public:
    virtual ~OpView() = default;
    virtual void SetReadingRow(int list, int row, const std::string& text) = 0;
    virtual void SetProgress(const std::string& text) = 0;
    virtual void SetParaText(const std::string& text) = 0;
    virtual void FocusParaButton() {}
    virtual void Beep() {}
    virtual void MsgBoxCloneErr() = 0;
    virtual void ValueLogged(const std::string& line) {}
    virtual void ShowStatus(const std::string& text) {}
};

// The adjustment operations of the VR-6600LX: connect and read, the reading loop, sending changed
// values, and the TXF, S-meter and band-pass filter procedures.
class clsIndOp_RigL660 final : public ConsoleEvents {
public:
    static constexpr int kStates = 21;
    enum Line {
        kChNo,
        kPowHi,
        kPowL2,
        kPowL1,
        kBalW,
        kBalRatio,
        kModW,
        kModRatio,
        kCtcs,
        kSql,
        kBpfAll,
        kBpfT1,
        kBpfT2,
        kTxf,
        kSMeter,
        kLineCount
    };
    static constexpr int kAdChannels[4] = {0, 3, 5, 4};
    static constexpr int kDaChannels[8] = {16, 17, 12, 13, 14, 11, 15, 18};

    clsIndOp_RigL660(frmCom& com, clsCmcCln3Sequence& seq, clsCmcRadio& radio, clsConsole& console,
                     ConsoleListBox& listBox, OpView& view);

    static bool RigOpFunc_CheckSubNameLegal(const std::string& nameS);
    static int RigL660Op_Table_Txf_TempBorder(int index);

    bool RigL660Prop_ReadParametersFromExtFile(const std::string& file = "Const.ini");
    void RigOpFunc_ResetAll();
    void RigOpFunc_FormResource();
    void RigOpFunc_SetComPortNo(int portNo);
    void RigOpFunc_ClickCmd00(int index);
    bool RigL660Prop_EditEnabled() const { return state_ >= 3 && state_ <= 19; }
    bool RigL660Prop_DispPara() const { return state_ == 20; }
    bool RigL660Prop_Shielding() const { return !RigL660Prop_EditEnabled() && !RigL660Prop_DispPara(); }
    void task();

    std::string ConsEv_Disp(clsConsole& console, int index, int evNo, int value) override;
    void ConsEv_SendE8(clsConsole& console, int index, int evNo, int value) override;
    void ConsEv_Enter(clsConsole& console, int index, int evNo, int value) override;
    void WaitE8Required(uint32_t ms) override { waitE8_ = ms; }
    void ValueSent(clsConsole& console, int index, int oldByte, int newByte) override;
    // Logs every byte the radio took since the last entry, once, with its value before the
    // procedure (or the console change) and after.
    void FlushJournal();

    int State() const { return state_; }
    int ProcedureStep() const { return procStep_; }
    int ComPortNo() const { return portNo_; }
    int SelectedChannel() const { return selectedChannel_; }
    const std::vector<int>& Channels() const { return channels_; }
    const clsIndEep_RigL660& Eep() const { return eep_; }
    const clsCmcProfileIO::Coefficients& Coefficients() const { return coefficients_; }
    // A text line for a reading, as the reading lists show it.
    static std::string ReadingText(int list, int n, int value);

private:
    struct Change {
        int address;
        std::string label;
        bool isSigned;
        int before;
        int after;
    };
    void Journal(int address, const std::string& label, bool isSigned, int oldByte, int newByte);
    // The radio took value at address: into the image, and into the journal.
    void Store(int address, const std::string& label, bool isSigned, int value);
    void StartJournal(const std::string& source);
    std::string ProgressText() const;
    bool RunState(int& next);
    void RedrawAll();
    void BuildConsole();
    void AfterRead();
    void SendE8(int command, int value, bool answer = false);
    // Sends the reading command on the first call and evaluates the answer on the next; true
    // with the value once evaluated.
    bool TakeReading(int list, int n, int& value);
    bool EvaluateReading(int list, int n, int& value);
    bool ProcedureStepDone();
    bool TxfStep();
    bool SMeterStep();
    bool SweepStep();
    void EndProcedure();
    int TemperatureArea(int reading) const;
    std::string ChannelText(int value) const;
    std::string TxfText() const;
    std::string FreqText(double hz, const char* suffixMHz, int minInt) const;

    frmCom& com_;
    clsCmcCln3Sequence& seq_;
    clsCmcRadio& radio_;
    clsConsole& console_;
    ConsoleListBox& listBox_;
    OpView& view_;
    clsIndEep_RigL660 eep_;

    int portNo_ = 1;
    int state_ = 0;
    bool entered_ = false;
    bool error_ = false;
    int procStep_ = 0;
    bool freshRead_ = false;
    bool readings_ = false;
    bool paraRequest_ = false;
    uint32_t waitE8_ = 0;
    clsCmcTick pause_;
    std::string modelBytes_;
    std::vector<int> channels_;
    int selectedChannel_ = 0;
    std::array<int, 12> lastShown_{};
    bool readingPending_ = false;
    uint32_t readStartTick_ = 0;
    std::vector<Change> journal_;
    std::string journalSource_;

    clsCmcProfileIO::Coefficients coefficients_{};
    std::array<double, 21> ref_{};
    std::array<double, 20> slant_{};
    int offset_ = 0;
    // TXF
    int txfLastArea_ = -1, txfLastValue_ = -1, txfFirstByte_ = 0, txfLastByte_ = -1, txfByte_ = 0;
    bool txfEnterMark_ = false, txfEnter_ = false, txfSecond_ = false, txfComputed_ = false;
    int txfFirst_ = 0, txfSecondSetting_ = 0;
    // S-meter
    bool smEnter_ = false, smStored_ = false, smSecond_ = false;
    int smS3_ = -1, smS1_ = -1;  // what the last run stored
    // Sweep
    bool swT1_ = false, swT2_ = false, swAll_ = false;
    int swBase_ = 0, swLine_ = -1, swBest_ = -1, swFirstBest_ = 0, swLastBest_ = 0, swSub_ = 0, swFromLine_ = -1;
};

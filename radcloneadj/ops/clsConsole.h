#pragma once

#include <cstdint>
#include <string>
#include <vector>

class clsCmcCln3Sequence;
class clsCmcEeprom;
class clsConsole;

// The rows the console shows (a list box on the screen, a vector in tests).
class ConsoleListBox {
public:
    virtual ~ConsoleListBox() = default;
    virtual void Clear() = 0;
    virtual int RowCount() const = 0;
    virtual void AddRow() = 0;
    virtual void SetRow(int row, const std::string& text) = 0;
};

// What the console hands to the operations by event number.
class ConsoleEvents {
public:
    virtual ~ConsoleEvents() = default;
    virtual std::string ConsEv_Disp(clsConsole& console, int index, int evNo, int value) = 0;
    virtual void ConsEv_SendE8(clsConsole& console, int index, int evNo, int value) = 0;
    virtual void ConsEv_Enter(clsConsole& console, int index, int evNo, int value) = 0;
    virtual void WaitE8Required(uint32_t ms) = 0;
    // A line's byte is about to go into the image after the radio took it; old is what the image
    // holds now.
    virtual void ValueSent(clsConsole& console, int index, int oldByte, int newByte) {}
};

// The adjustable lines: values with limits and bars, stepped by keys, written into the image and
// sent to the radio.
class clsConsole final {
public:
    struct Line {
        std::string Title;
        int16_t Value = 0;
        int16_t Min = 0;
        int16_t Max = 255;
        bool BarExist = false;
        bool LoopVal = false;
        uint32_t WaitAfterE8 = 200;
        int32_t EeAdr = -1;
        bool EeDataSigned = false;
        int16_t E8Command = -1;
        int16_t Event_Disp = -1;
        int16_t Event_Changed = -1;
        int16_t Event_SendE8 = -1;
        int16_t Event_Enter = -1;
        bool flgChanged = false;
        bool flgEnterOn = false;
    };
    static constexpr int kBarWidth = 20;

    void Attach(ConsoleListBox* listBox, ConsoleEvents* events, clsCmcCln3Sequence* seq, clsCmcEeprom* eep);

    void Clear();
    int AddItem();
    int ListCount() const { return static_cast<int>(lines_.size()); }
    const Line& At(int index) const { return lines_.at(static_cast<size_t>(index)); }

    void Title(int index, const std::string& v);
    void Value(int index, int v);
    int Value(int index) const { return At(index).Value; }
    void Min(int index, int v);
    void Max(int index, int v);
    void BarExist(int index, bool v) { Ref(index).BarExist = v; }
    void LoopVal(int index, bool v) { Ref(index).LoopVal = v; }
    void WaitAfterE8(int index, uint32_t v) { Ref(index).WaitAfterE8 = v; }
    void EeAdr(int index, int32_t v) { Ref(index).EeAdr = v; }
    void EeDataSigned(int index, bool v) { Ref(index).EeDataSigned = v; }
    void E8Command(int index, int v) { Ref(index).E8Command = static_cast<int16_t>(v); }
    void Event_Disp(int index, int v);
    void Event_Changed(int index, int v) { Ref(index).Event_Changed = static_cast<int16_t>(v); }
    void Event_SendE8(int index, int v) { Ref(index).Event_SendE8 = static_cast<int16_t>(v); }
    void Event_Enter(int index, int v) { Ref(index).Event_Enter = static_cast<int16_t>(v); }
    void flgChanged(int index, bool v);
    void flgEnterOn(int index, bool v);

    std::string DefaultString(int index) const;
    std::string BarString(int index) const;
    void UpDown(int index, int stp);
    void Disp(int index);
    void ReadFromEe(int index);
    void WriteToEe(int index);
    void SendE8(int index);
    void EnterPushed(int index) { flgEnterOn(index, true); }
    void EnterExec(int index);

private:
    Line& Ref(int index) { return lines_.at(static_cast<size_t>(index)); }
    void Clamp(int index);

    std::vector<Line> lines_;
    ConsoleListBox* listBox_ = nullptr;
    ConsoleEvents* events_ = nullptr;
    clsCmcCln3Sequence* seq_ = nullptr;
    clsCmcEeprom* eep_ = nullptr;
};

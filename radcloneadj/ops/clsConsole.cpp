/*
 * Keeps a vector of adjustable lines and mirrors each one into a row of the attached list box.
 * Setters change a line and redraw it through Disp, which uses the default text or asks the events
 * object. Every collaborator pointer starts null, and each method skips the part whose pointer is
 * missing, so Attach must come before lines are shown, read or sent. SendE8 carries a line's value
 * to the radio, either directly or through an event, reports the change through ValueSent and
 * writes the byte into the image; ReadFromEe goes the other way.
 */
#include "radcloneadj/ops/clsConsole.h"

#include <algorithm>

#include "radcloneadj/link/Common.h"
#include "radcloneadj/link/clsCmcCln3Sequence.h"
#include "radcloneadj/link/clsCmcEeprom.h"
#include "radcloneadj/ops/AdjFormat.h"

void clsConsole::Attach(ConsoleListBox* listBox, ConsoleEvents* events, clsCmcCln3Sequence* seq, clsCmcEeprom* eep) {
    listBox_ = listBox;
    events_ = events;
    seq_ = seq;
    eep_ = eep;
}

void clsConsole::Clear() {
    lines_.clear();
    if (listBox_) listBox_->Clear();
}

int clsConsole::AddItem() {
    lines_.emplace_back();
    while (listBox_ && listBox_->RowCount() < ListCount()) listBox_->AddRow();
    const int index = ListCount() - 1;
    Disp(index);
    return index;
}

void clsConsole::Title(int index, const std::string& v) {
    Ref(index).Title = v;
    Disp(index);
}

void clsConsole::Event_Disp(int index, int v) {
    Ref(index).Event_Disp = static_cast<int16_t>(v);
    Disp(index);
}

void clsConsole::Clamp(int index) {
    Line& l = Ref(index);
    l.Value = std::clamp(l.Value, l.Min, l.Max);
}

void clsConsole::Min(int index, int v) {
    Line& l = Ref(index);
    l.Min = static_cast<int16_t>(v);
    // Raising Min above Max pulls Max up to it, so Min <= Max holds. The value is then clamped
    // into the new range; Max works the same way from the other side.
    if (l.Max < l.Min) l.Max = l.Min;
    Clamp(index);
    Disp(index);
}

void clsConsole::Max(int index, int v) {
    Line& l = Ref(index);
    l.Max = static_cast<int16_t>(v);
    if (l.Min > l.Max) l.Min = l.Max;
    Clamp(index);
    Disp(index);
}

void clsConsole::Value(int index, int v) {
    Line& l = Ref(index);
    const int16_t old = l.Value;
    // The value is clamped, so 300 on a 0..255 line becomes 255. The line is marked changed even
    // when the value stays the same, which queues it for sending.
    l.Value = static_cast<int16_t>(std::clamp(v, static_cast<int>(l.Min), static_cast<int>(l.Max)));
    if (l.Value != old) Disp(index);
    l.flgChanged = true;
}

void clsConsole::flgChanged(int index, bool v) {
    Ref(index).flgChanged = v;
    if (v) {
        Clamp(index);
        Disp(index);
    }
}

void clsConsole::flgEnterOn(int index, bool v) {
    // Setting Enter on one line first clears it on every other line, so this setter leaves it on
    // at most one line.
    if (v)
        for (Line& l : lines_) l.flgEnterOn = false;
    Ref(index).flgEnterOn = v;
}

std::string clsConsole::BarString(int index) const {
    const Line& l = At(index);
    const int span = l.Max - l.Min;
    // The '#' count is the value's share of the range across 20 cells, rounded half to even. For
    // example, 128 on 0..255 gives 10.04, so 10 '#' and 10 '-'. An empty range draws 20 '-'.
    const int r = span > 0 ? static_cast<int>(AdjFormat::RoundEven((l.Value - l.Min) * double{kBarWidth} / span)) : 0;
    return " [" + std::string(static_cast<size_t>(r), '#') + std::string(static_cast<size_t>(kBarWidth - r), '-') + "]";
}

std::string clsConsole::DefaultString(int index) const {
    const Line& l = At(index);
    return l.Title + ":" + AdjFormat::Right(std::to_string(l.Value), 4) + (l.BarExist ? BarString(index) : "");
}

void clsConsole::UpDown(int index, int stp) {
    const Line& l = At(index);
    int v = l.Value + stp;
    // Wrapping happens only from the end value itself. With range 0..3, 3 plus 1 gives 0, but 2
    // plus 5 is clamped to 3.
    if (l.LoopVal && l.Value >= l.Max && stp > 0) v = l.Min;
    if (l.LoopVal && l.Value <= l.Min && stp < 0) v = l.Max;
    Value(index, v);
}

void clsConsole::Disp(int index) {
    // Rows not yet added are skipped. A line shows its event text only when it has an event number
    // and an events object is attached.
    if (!listBox_ || index >= listBox_->RowCount()) return;
    const Line& l = At(index);
    listBox_->SetRow(index, l.Event_Disp < 0 || !events_ ? DefaultString(index)
                                                         : events_->ConsEv_Disp(*this, index, l.Event_Disp, l.Value));
}

void clsConsole::ReadFromEe(int index) {
    Line& l = Ref(index);
    if (l.EeAdr < 0 || !eep_) return;
    int v = eep_->ReadByte(l.EeAdr);
    // A signed byte of 240 reads as -16. The value is neither clamped nor marked changed here.
    if (l.EeDataSigned && v > 127) v -= 256;
    l.Value = static_cast<int16_t>(v);
    Disp(index);
}

void clsConsole::WriteToEe(int index) {
    const Line& l = At(index);
    // The byte the radio expects: a negative value as its two's complement.
    if (l.EeAdr >= 0 && eep_) eep_->WriteByte(l.EeAdr, static_cast<uint8_t>(l.Value & 0xFF));
}

void clsConsole::SendE8(int index) {
    // Whatever set the value, the radio gets one inside the line's range.
    Clamp(index);
    const Line& l = At(index);
    // The image byte from before the send is what ValueSent gets as old. Lines without an image
    // address report nothing.
    const int old = l.EeAdr >= 0 && eep_ ? eep_->ReadByte(l.EeAdr) : -1;
    if (l.Event_SendE8 < 0) {
        if (l.E8Command >= 0 && seq_) {
            seq_->easySendE8NoAnswer(Common::Hex2(l.E8Command) + Common::ByteToAsciiHex(l.Value & 0xFF));
            // The image stays the radio's picture: a value the radio never got is not written.
            if (seq_->SendFailed()) return;
            if (events_) events_->WaitE8Required(l.WaitAfterE8);
        }
    } else if (events_) {
        events_->ConsEv_SendE8(*this, index, l.Event_SendE8, l.Value);
    }
    if (events_ && old >= 0) events_->ValueSent(*this, index, old, l.Value & 0xFF);
    // Lines with neither a command nor a send event still have their byte written into the image.
    WriteToEe(index);
}

void clsConsole::EnterExec(int index) {
    const Line& l = At(index);
    if (l.Event_Enter < 0 || !events_) return;
    events_->ConsEv_Enter(*this, index, l.Event_Enter, l.Value);
    Disp(index);
}

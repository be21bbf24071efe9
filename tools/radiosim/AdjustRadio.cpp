/*
 * Simulates the adjustment side of a radio. OnSet accepts an E8 set frame for this model, stores
 * adjustment values into the image at the addresses AdjustAddress gives, tracks the selected
 * channel and adjust mode, and answers reading commands. Reading computes each A/D value from the
 * AnalogueModel and the image bytes. After each answered reading, the model's temperature and
 * signal level drift. A configurable fault can strike once the count of readings passes
 * faultAfter: no answer, a short, garbled or misaddressed answer, or a flood of bytes.
 */
#include "tools/radiosim/AdjustRadio.h"

#include <algorithm>
#include <cmath>

#include "protocol/HexDigits.h"

namespace radiosim {

using clonewire::Bytes;

namespace {

constexpr int kFrameSize = 11;  // FE EE EF E8, model (2), sub (2), command, value as two hex digits

uint8_t Clamp(double v) {
    // Rounds to the nearest integer, then clamps to 0..255. For example, 173.47 becomes 173 and
    // -4.2 becomes 0.
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

int Signed(uint8_t b) {
    // Reads a stored byte as two's complement: 200 gives -56, 127 stays 127.
    return b > 127 ? b - 256 : b;
}

uint8_t At(const std::vector<uint8_t>& image, int address) {
    // An address outside the image reads as 0 instead of failing.
    return address >= 0 && static_cast<size_t>(address) < image.size() ? image[static_cast<size_t>(address)] : 0;
}

double Bell(int setting, int peak, double width) {
    // Bell is 1 at the peak and falls to e^-1, about 0.37, one width away. For example, setting 36
    // with peak 12 and width 24 gives about 0.37.
    const double d = (setting - peak) / width;
    return std::exp(-d * d);
}

}  // namespace

bool ParseAdjustFault(const std::string& name, AdjustFault& fault) {
    static const std::pair<const char*, AdjustFault> kNames[] = {
        {"none", AdjustFault::None},
        {"no-answer", AdjustFault::NoAnswer},
        {"short-answer", AdjustFault::ShortAnswer},
        {"garbled-answer", AdjustFault::GarbledAnswer},
        {"wrong-command", AdjustFault::WrongCommand},
        {"refuse", AdjustFault::Refuse},
        {"overflow", AdjustFault::Overflow},
    };
    // fault is written only on a match. An unknown name leaves it as it was and returns false.
    for (const auto& [n, f] : kNames) {
        if (name == n) {
            fault = f;
            return true;
        }
    }
    return false;
}

const char* AdjustFaultNames() {
    return "none, no-answer, short-answer, garbled-answer, wrong-command, refuse, overflow";
}

int AdjustAddress(uint8_t command) {
    struct Entry {
        uint8_t command;
        int address;
    };
    static constexpr Entry kValues[] = {
        {0x04, 274},  // SQL
        {0x05, 79},   // power high
        {0x06, 78},   // power low 2
        {0x07, 77},   // power low 1
        {0x08, 72},   // MOD W
        {0x09, 73},   // MOD N
        {0x0A, 106},  // BAL W
        {0x0B, 107},  // BAL N
        {0x0C, 68},   // BPF T1
        {0x0D, 69},   // BPF T2
        {0x11, 76},   // CTCSS/DTCS
        {0x12, 86},   // RSSI S1
        {0x13, 87},   // RSSI S3
    };
    for (const Entry& e : kValues)
        if (e.command == command) return e.address;
    // 14 to 3B: the reference bytes, slant and initial value of each temperature area.
    return command >= 0x14 && command < 0x14 + 40 ? 216 + (command - 0x14) : -1;
}

uint8_t AdjustRadio::TemperatureReading(double celsius) {
    // At 25 °C the exponent is 0, so r is 1. The divider then gives 500000/147000, about 3.40 V,
    // which scales to 173.47 and a reading of 173.
    const double r = std::exp(4000.0 * (1.0 / (celsius + 273.15) - 1.0 / 298.15));
    const double volts = 500000.0 / (47000.0 * r + 100000.0);
    return Clamp(volts * 255.0 / 5.0);
}

int AdjustRadio::ReferenceSetting(const std::vector<uint8_t>& image) const {
    const int t = TemperatureReading(model.temperatureC);
    int area = 0;
    // The area is the last of the first 20 borders not above the reading. A reading of 173 lands
    // in area 12, whose border is 160.
    for (int i = 0; i < 20; ++i)
        if (kTemperatureBorders[i] <= t) area = i;
    const int initial = At(image, 217 + 2 * area);
    const int slant = Signed(At(image, 216 + 2 * area));
    // The initial value is adjusted by the signed slant per 32 steps past the border, with integer
    // division. For example, initial 128, slant 64 and t 173 give 128 + 13*64/32 = 154, clamped to
    // 0..255.
    return std::clamp(initial + (t - kTemperatureBorders[area]) * slant / 32, 0, 255);
}

double AdjustRadio::TxFrequencyErrorHz(const std::vector<uint8_t>& image) const {
    // At 25 °C the ideal setting is referenceAt25, 128 by default. A setting of 154 is then 26
    // steps off, or 260 Hz at 10 Hz per step.
    const double ideal = model.referenceAt25 + model.driftPerDegree * (model.temperatureC - 25.0);
    return (ReferenceSetting(image) - ideal) * model.hzPerStep;
}

uint8_t AdjustRadio::Reading(int channel, const std::vector<uint8_t>& image) const {
    switch (channel) {
        case 0:
            return Clamp(model.supplyVolts * 255.0 / 20.0);
        case 3:
            return TemperatureReading(model.temperatureC);
        case 5:
            return Clamp(model.signalLevel);
        case 4:
            // Each bell is 1 when its filter byte, read as signed, equals its peak. At signal
            // level 120 with both on peak, the reading is 8 + 108 = 116.
            return Clamp(8 + 0.9 * model.signalLevel * Bell(Signed(At(image, 68)), model.peakT1, model.bpfWidth) *
                                 Bell(Signed(At(image, 69)), model.peakT2, model.bpfWidth));
        case 16:
            return Clamp(128 + Signed(At(image, 68)));
        case 17:
            return Clamp(128 + Signed(At(image, 69)));
        case 12:
            return static_cast<uint8_t>(ReferenceSetting(image));
        case 13:
            // The ratio of BAL N to BAL W scaled to 255. A zero BAL W reads 0 rather than dividing
            // by zero.
            return At(image, 106) ? Clamp(At(image, 107) * 255.0 / At(image, 106)) : 0;
        case 14:
            return At(image, 72);
        case 11:
            return At(image, 76);
        case 15:
            return At(image, 274);
        case 18: {
            const int start = At(image, 101), end = At(image, 102);
            // With AGC End not above Start, the reading jumps from 0 to 255 once the signal
            // reaches Start. Otherwise it rises linearly between Start and End.
            if (end <= start) return model.signalLevel >= start ? 255 : 0;
            return Clamp((model.signalLevel - start) * 255.0 / (end - start));
        }
        default:
            return 0;
    }
}

Bytes AdjustRadio::Answer(const Bytes& frame, uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    Bytes parameters(frame.begin() + 4, frame.begin() + 9);  // model, sub, command
    // OnSet counts the reading before calling this. With faultAfter 2, the first two readings are
    // answered properly and the third is the first faulty one.
    const bool strikes = readings_ > faultAfter;
    // Keeps the model and sub bytes but changes the command byte, so the answer carries command
    // 0x04 instead of the reading command.
    if (strikes && fault == AdjustFault::WrongCommand) parameters.back() = 0x04;
    if (strikes && fault == AdjustFault::GarbledAnswer) {
        parameters.insert(parameters.end(), {'?', 'G'});
    } else {
        // The value goes out as two upper-case hex characters, e.g. 0xA7 as 'A' then '7'. A short
        // answer drops the second one.
        parameters.push_back(static_cast<uint8_t>(kDigits[value >> 4]));
        if (!(strikes && fault == AdjustFault::ShortAnswer))
            parameters.push_back(static_cast<uint8_t>(kDigits[value & 0x0F]));
    }
    return clonewire::RadioFrame(clonewire::kSet, parameters);
}

Bytes AdjustRadio::OnSet(const Bytes& frame, std::vector<uint8_t>& image) {
    // Only an eleven-byte set frame addressed to the radio is looked at. Anything else gets no
    // answer and changes nothing.
    if (frame.size() != kFrameSize || !clonewire::IsFrame(frame, clonewire::kSet, clonewire::kRadioAddress)) return {};
    // A frame for another model, or any frame while the Refuse fault is set, is dropped before the
    // command counter moves.
    if ((frame[4] << 8 | frame[5]) != modelCode_ || fault == AdjustFault::Refuse) return {};
    const int high = HexDigitValue(static_cast<char>(frame[9]));
    const int low = HexDigitValue(static_cast<char>(frame[10]));
    // Both value characters must be hex digits. Otherwise the frame is ignored.
    if (high < 0 || low < 0) return {};
    const uint8_t command = frame[8];
    const uint8_t value = static_cast<uint8_t>(high << 4 | low);
    // refuseCommand is an int compared with a byte, so its default of -1 matches no command.
    if (command == refuseCommand) return {};
    ++commands_;
    if (command == kSelectChannel) {
        selectedChannel_ = value;
    } else if (command == kAdjustMode) {
        adjusting_ = value == 0x01;
    } else if (command == kReading) {
        ++readings_;
        if (readings_ > faultAfter && fault == AdjustFault::NoAnswer) return {};
        if (readings_ > faultAfter && fault == AdjustFault::Overflow) return Bytes(kFloodBytes, '0');
        // The value of the reading command is the channel read. The answer is computed before the
        // drift below, so it reflects the state before this reading.
        Bytes answer = Answer(frame, Reading(value, image));
        model.temperatureC += model.temperatureDriftPerReading;
        model.signalLevel = std::clamp(model.signalLevel + model.signalDriftPerReading, 0, 255);
        return answer;
    } else if (int address = AdjustAddress(command); address >= 0 && static_cast<size_t>(address) < image.size()) {
        image[static_cast<size_t>(address)] = value;
    }
    return {};
}

}  // namespace radiosim

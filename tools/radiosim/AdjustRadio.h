#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/CloneProtocol.h"

// The adjustment side of the simulated radio: it takes the E8 adjustment commands, keeps the
// values in the radio's image and answers the reading command from a small analogue model.
namespace radiosim {

// What the radio's analogue side sees. Readings are the radio's 8-bit A/D values:
//  0 VIN      supply voltage, 20 V full scale
//  3 TEMPS    thermistor divider (47 k / 100 k NTC, B = 4000) at temperatureC
//  5 LVIN     the signal generator's level at the antenna, signalLevel
//  4 SD       detector after the band-pass filter: rises with signalLevel, largest when BPF T1 is
//             at peakT1 and T2 at peakT2 (a bell of half-width bpfWidth around each)
// 16 BPF T1, 17 T2/POW   filter tuning voltages, 128 + the signed setting
// 12 REF      reference oscillator setting the radio applies at the present temperature (REF
//             Initial and REF Slant of the temperature area it is in)
// 13 MOD BAL  BAL N / BAL W, 14 Dev MOD W, 11 CTCSS, 15 SQL level, 18 AGC between AGC Start and End
// The reference crystal drifts: the setting that puts the transmitter on frequency is
// referenceAt25 + driftPerDegree x (temperatureC - 25); every step off it is hzPerStep away.
struct AnalogueModel {
    double supplyVolts = 13.8;
    double temperatureC = 25.0;
    int signalLevel = 120;
    int peakT1 = 12;
    int peakT2 = -8;
    double bpfWidth = 24.0;
    int referenceAt25 = 128;
    double driftPerDegree = 1.5;
    double hzPerStep = 10.0;
    // Drift while the technician works: added after every reading answered (the radio warming up,
    // a signal generator wandering).
    double temperatureDriftPerReading = 0.0;
    int signalDriftPerReading = 0;
};

enum class AdjustFault {
    None,
    NoAnswer,       // readings are not answered
    ShortAnswer,    // a reading carries one hex digit
    GarbledAnswer,  // a reading carries characters that are not hex digits
    WrongCommand,   // a reading is answered under another command byte
    Refuse,         // every adjustment command is ignored
    Overflow,       // a reading is answered by a flood of bytes without end, more than any input buffer holds
};

bool ParseAdjustFault(const std::string& name, AdjustFault& fault);
const char* AdjustFaultNames();

// The image addresses of the values the E8 commands set; -1 for commands that set none.
int AdjustAddress(uint8_t command);

class AdjustRadio final {
public:
    static constexpr uint8_t kSelectChannel = 0x00;
    static constexpr uint8_t kAdjustMode = 0x02;
    static constexpr uint8_t kReading = 0x03;
    static constexpr int kTemperatureBorders[21] = {0,   16,  24,  32,  40,  48,  64,  80,  96,  112, 128,
                                                    144, 160, 176, 192, 208, 216, 224, 232, 240, 255};

    explicit AdjustRadio(uint16_t modelCode = 0x2637) : modelCode_(modelCode) {}

    // An E8 frame as the frame collector yields it (leading FE, no FD) from the PC: applies it
    // to image and returns the whole answer frame, or nothing when the command has no answer.
    clonewire::Bytes OnSet(const clonewire::Bytes& frame, std::vector<uint8_t>& image);

    uint8_t Reading(int channel, const std::vector<uint8_t>& image) const;
    // How far the transmitter is off its frequency with the reference the image sets now.
    double TxFrequencyErrorHz(const std::vector<uint8_t>& image) const;
    // The A/D value of the thermistor at a temperature.
    static uint8_t TemperatureReading(double celsius);

    AnalogueModel model;
    AdjustFault fault = AdjustFault::None;
    int faultAfter = 0;      // readings answered properly before the fault strikes
    int refuseCommand = -1;  // this one E8 command byte is ignored (the value stays as it was)
    static constexpr size_t kFloodBytes = 65536;

    int SelectedChannel() const { return selectedChannel_; }
    bool Adjusting() const { return adjusting_; }
    int Readings() const { return readings_; }
    int Commands() const { return commands_; }

private:
    int ReferenceSetting(const std::vector<uint8_t>& image) const;
    clonewire::Bytes Answer(const clonewire::Bytes& frame, uint8_t value);

    uint16_t modelCode_;
    int selectedChannel_ = 0;
    bool adjusting_ = false;
    int readings_ = 0;
    int commands_ = 0;
};

}  // namespace radiosim

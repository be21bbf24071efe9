/*
 * Reads adjustment bytes and 32-byte memory channel records from the clone image and turns them
 * into the parameter text. Channel records start at 1218, one every 32 bytes. Each record holds
 * the RX frequency block at offset 0, the TX block at 4, power bits at 12 and the mode bit at 15.
 * DispPara lists the parameter groups in a fixed order and takes the REF Area borders from the
 * function given to the constructor.
 */
#include "radcloneadj/ops/clsIndEep_RigL660.h"

#include "radcloneadj/ops/AdjFormat.h"

namespace {

constexpr char kNl[] = "\r\n";

struct Param {
    const char* label;
    int address;
    bool isSigned;
};

// Label text right-aligned so that the colons line up.
std::string Label(const std::string& name, size_t width = 28) {
    return AdjFormat::Right(name, width) + ": ";
}

}  // namespace

// Channel numbers are shown counting from 1 after a space, so 0 gives " 1".
std::string clsIndEep_RigL660::RigL660Eep_GetChName(int chNo) {
    return " " + std::to_string(chNo + 1);
}

// Bit 1 clear means Low1 (2). With bit 1 set, bit 0 picks High (0) when set and Low2 (1) when
// clear.
int clsIndEep_RigL660::RigL660Eep_GetChRFPower(int chNo) const {
    const int adr = ChannelAddress(chNo) + 12;
    if (!eep_.ReadBit(adr, 1)) return 2;
    return eep_.ReadBit(adr, 0) ? 0 : 1;
}

// A channel counts as in use when its inhibit bit is set or its frequency block is nonzero.
bool clsIndEep_RigL660::Check_MRCH(int adr) const {
    return Check_Inh(adr) || ReadFreqBlock(adr) != 0;
}

uint32_t clsIndEep_RigL660::ReadFreqBlock(int adr) const {
    uint32_t v = 0;
    // Reads the four bytes big-endian, so bytes 01 02 03 04 give 0x01020304.
    for (int i = 0; i < 4; ++i) v = v << 8 | eep_.ReadByte(adr + i);
    return v;
}

uint32_t clsIndEep_RigL660::ReadBaseFreqBlock() const {
    // Bytes 92 and 93 form a big-endian count scaled by 100000. For example, 5 and 170 give 1450,
    // so 145000000, which DispPara shows as 145.000 MHz.
    return (static_cast<uint32_t>(eep_.ReadByte(92)) * 256 + eep_.ReadByte(93)) * 100000u;
}

std::string clsIndEep_RigL660::Value(int adr, bool isSigned) const {
    int v = eep_.ReadByte(adr);
    if (isSigned && v > 127) v -= 256;
    return AdjFormat::Right(std::to_string(v), 4);
}

// Each line is a label right-aligned to 28 characters, a colon and the value, ended by CR LF.
std::string clsIndEep_RigL660::RigL660Eep_DispPara() const {
    static const Param kHead[] = {
        {"POW HI Level", 79, false}, {"POW L2 Level", 78, false},    {"POW L1 Level", 77, false},
        {"BAL W Level", 106, false}, {"BAL N Level", 107, false},    {"MOD W Level", 72, false},
        {"MOD N Level", 73, false},  {"CTCS/DTCS Level", 76, false}, {"SQL Level", 274, false},
        {"BPF T1 Level", 68, true},  {"BPF T2 Level", 69, true},     {"AGC Start", 101, false},
        {"AGC End", 102, false},     {"AGC Slant", 103, false},
    };
    static const Param kTemp[] = {
        {"MOD Slant(Temp) Area", 64, true},
        {"Tone Slant(Temp) Area", 65, true},
        {"SQL Slant(Temp) Area", 66, true},
        {"BAL Slant(Temp) Area", 75, true},
    };
    static const Param kCorrections[] = {
        {"CTCSS Tone Correction", 80, false}, {"DTCS Tone Correction", 81, false}, {"LTR W Tone Correction", 82, false},
        {"LTR N Tone Correction", 83, false}, {"MOD W Correction", 84, false},     {"MOD N Correction", 85, false},
        {"BAL W Correction", 104, false},     {"BAL N Correction", 105, false},
    };
    static const Param kRssi[] = {{"RSSI S1 Level", 86, false}, {"RSSI S3 Level", 87, false}};
    struct Bands {
        const char* name;
        int first;
    };
    static const Bands kBands[] = {{"MOD Slant(Freq) Band", 49},
                                   {"Tone Slant(Freq) Band", 54},
                                   {"POW Slant(Freq) Band", 59},
                                   {"BAL Slant(Freq) Band", 96}};

    std::string text;
    auto line = [&](const std::string& label, const std::string& value) { text += label + value + kNl; };
    // Groups come in this order. Each band name expands to five lines at consecutive addresses, so
    // MOD Slant(Freq) Band0 to Band4 read bytes 49 to 53, signed.
    for (const Param& p : kHead) line(Label(p.label), Value(p.address, p.isSigned));
    for (const Bands& b : kBands)
        for (int i = 0; i < 5; ++i) line(Label(b.name + std::to_string(i)), Value(b.first + i, true));
    for (const Param& p : kTemp) line(Label(p.label), Value(p.address, p.isSigned));
    for (const Param& p : kCorrections) line(Label(p.label), Value(p.address, p.isSigned));
    line(Label("Base Frequency"), AdjFormat::Right(AdjFormat::Fixed(ReadBaseFreqBlock() / 1e6, 3), 8) + "MHz");
    // Lists 21 REF Area borders (0 to 20), then 20 initials at odd addresses from 217 and 20
    // slants at even addresses from 216. These are the byte pairs TxfStep writes, and their labels
    // align at width 23.
    for (int n = 0; n <= 20; ++n)
        line(Label("REF Area " + std::to_string(n), 23), AdjFormat::Right(std::to_string(border_(n)), 4));
    for (int n = 0; n < 20; ++n) line(Label("REF Initial " + std::to_string(n), 23), Value(217 + 2 * n, false));
    for (int n = 0; n < 20; ++n) line(Label("REF Slant " + std::to_string(n), 23), Value(216 + 2 * n, true));
    for (const Param& p : kRssi) line(Label(p.label), Value(p.address, p.isSigned));
    return text;
}

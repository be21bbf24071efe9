#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/AddressRange.h"

// The bytes on the cloning cable: frame texts and builders, the frame collector, the checks a
// receiver applies and the result codes. Shared by the clone driver, radiosim and the tests.
namespace clonewire {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kPreamble = 0xFE;
inline constexpr uint8_t kFrameEnd = 0xFD;
inline constexpr uint8_t kRadioAddress = 0xEE;
inline constexpr uint8_t kPcAddress = 0xEF;

enum Command : uint8_t {
    kInfoRequest = 0xE0,
    kInfoAnswer = 0xE1,
    kReadStart = 0xE2,
    kWriteStart = 0xE3,
    kData = 0xE4,
    kDataEnd = 0xE5,
    kWriteVerdict = 0xE6,
    kSet = 0xE8,
};

// One byte, 0 = success; shared by the driver, the manager's messages and radclone-cli's exit status.
enum Result : uint8_t {
    kOk = 0,
    kPortOpen = 2,
    kTimeout = 5,
    kBadFrame = 6,
    kWrongFrameCount = 7,
    kIncomplete = 8,
    kOutsideAddress = 9,
    kWriteRefused = 10,
    kWrongRadio = 11,
    kIncompatible = 14,
    kBadImage = 15,
    kNewerData = 16,
    kPortWrite = 17,
    kCancelled = 18,  // the user ended the transfer
};

inline constexpr char kMakerName[] = "Vexa Inc.";
inline constexpr int kMakerNameLength = 9;
inline constexpr uint8_t kSpeedCommand = 0x01;
inline constexpr uint8_t kSpeedValueHigh = 0x0F;
inline constexpr uint8_t kSpeedValueNormal = 0x3F;
inline constexpr int kBaudNormal = 9600;
inline constexpr int kBaudHigh = 38400;
inline constexpr int kInfoBlockLength = 52;
inline constexpr int kInfoCompatibleByte = 35;
inline constexpr int kInfoRevisionByte = 34;

// Frame length limits, counting the one leading FE the collector keeps.
inline constexpr size_t kAnswerOverflow = 521;  // waiting for E1 or E6: longer without FD is wrong
inline constexpr size_t kDataOverflow = 522;    // data phase: reaching this without FD is a bad frame
inline constexpr size_t kDataFrameMin = 12;
inline constexpr size_t kDataFrameMax = 522;

// Hex text with blanks between groups to bytes: blanks are skipped, every other pair of hex
// digits becomes a byte; a dangling digit or any other character is ignored.
Bytes HexTextToBytes(std::string_view text);

// "FEFE EE EF cc %04X %04X FD" of E0, E2 and E3 as bytes, after `preamble` extra FE bytes.
Bytes CommandFrame(uint8_t command, uint16_t model, uint16_t sub, int preamble);
// The ASCII data text of one block: "%04X%02X", two hex digits per byte, the checksum.
std::string DataText(int32_t address, const uint8_t* data, int count);
uint8_t DataChecksum(int32_t address, const uint8_t* data, int count);
// A whole E4 frame from `from` to `to`.
Bytes DataFrame(int32_t address, const uint8_t* data, int count, int preamble, uint8_t to = kRadioAddress,
                uint8_t from = kPcAddress);
// E5 with the maker name and, when withCount, the frame count mod 256 as "%02X".
Bytes EndFrame(int frameCount, bool withCount, uint8_t to = kRadioAddress, uint8_t from = kPcAddress);
// A radio-to-PC frame: FE FE EF EE, the command, the parameters, FD.
Bytes RadioFrame(uint8_t command, const Bytes& parameters);

// The speed-switch pre-command: the port settings of the speed the radio is assumed at, in
// parentheses, then twenty FE and the E8 line-speed command that moves it to the other speed.
std::string SpeedSwitchText(bool toHigh, uint16_t model);
std::string PortSettings(bool high);  // "38400,N,8,1" or "9600,N,8,1"
int CommandPreamble(bool high);       // before E0, E2, E3
int DataPreamble(bool high);          // before each E4 the PC sends

// One part of a pre-command: either port settings (from a parenthesised group) or bytes to send.
struct PreCommandPart {
    bool isSettings = false;
    std::string settings;
    Bytes bytes;
};
// Takes the front part off text; false when text is empty.
bool TakePreCommandPart(std::string& text, PreCommandPart& part);

// Collects frames from received bytes. FE starts a frame (a run of FE yields one leading FE),
// bytes before any FE are dropped, FD completes the frame without being kept.
class FrameCollector final {
public:
    enum class Event { None, Frame, Overflow };
    explicit FrameCollector(size_t overflowAt = kDataOverflow) : overflowAt_(overflowAt) {}

    void SetOverflowAt(size_t n) { overflowAt_ = n; }
    // Overflow: the frame under construction reached the limit without FD; it is discarded.
    Event Feed(uint8_t byte);
    // The frame completed by the last Feed that returned Frame: leading FE, no FD.
    const Bytes& Frame() const { return done_; }
    void Reset();

private:
    Bytes building_;
    Bytes done_;
    size_t overflowAt_;
    bool started_ = false;
};

struct InfoAnswer {
    uint16_t model = 0;
    uint16_t sub = 0;
    Bytes block;
};
// E1: starts FE EF EE E1, longer than 7 bytes, model and sub code bytes valid BCD.
bool ParseInfoAnswer(const Bytes& frame, InfoAnswer& out);

struct DataBlock {
    int32_t address = 0;
    Bytes data;
};
// The text of an E4: length mod 4 is 0 or 1, upper-case hex digits only, decoded length n + 4,
// decoded bytes summing to 0. Only complete hex pairs are decoded. The radio itself takes blocks
// of any count (a clone write ends with one of 5 bytes): anyCount drops the length-mod-4 rule.
bool DecodeDataText(const uint8_t* text, size_t length, DataBlock& out, bool anyCount = false);
// A whole E4 frame as the collector yields it (leading FE, addressed to `to`).
bool DecodeDataFrame(const Bytes& frame, DataBlock& out, uint8_t to = kPcAddress, bool anyCount = false);
// The E5 text after the command byte: kOk, kBadFrame (name or length) or kWrongFrameCount.
Result CheckEndText(const uint8_t* text, size_t length, int frameCount, bool withCount);
// FE EF EE E6 rr: kOk for rr = 00, else kWriteRefused.
Result CheckWriteVerdict(const Bytes& frame);
// True when the frame starts FE, then `to`, the other address, then `command`.
bool IsFrame(const Bytes& frame, uint8_t command, uint8_t to = kPcAddress);

// Walks an address list in blocks aligned to `blockSize` addresses.
class BlockWalker final {
public:
    BlockWalker(const AddressRanges& ranges, int blockSize = 16);
    // The next block; false when the list is exhausted.
    bool Next(int32_t& address, int& count);
    bool Done() const;

private:
    void SkipEmptyRanges();

    const AddressRanges& ranges_;
    size_t range_ = 0;
    int32_t address_ = 0;
    int blockSize_;
};

// Bytes an address list covers: the sum of last - first + 1.
int64_t RangeBytes(const AddressRanges& ranges);
// One bit per address, bit (a mod 8) of byte a / 8, for the addresses below imageSize.
Bytes RangeMap(const AddressRanges& ranges, int32_t imageSize);
void MarkAddress(Bytes& map, int32_t address);
bool IsMarked(const Bytes& map, int32_t address);
// A received map against the list's map: kOk, kOutsideAddress or kIncomplete.
Result CompareMaps(const Bytes& received, const Bytes& expected);

}  // namespace clonewire

/*
 * Builds and checks the bytes of the clone cable protocol. Command frames are assembled from hex
 * text, and E4 data frames from ASCII data text that ends in a checksum. FrameCollector cuts
 * received bytes into frames, which the parse and check functions judge by their FE, to, from and
 * command header. BlockWalker splits an address list into blocks that never cross a block-size
 * boundary. The map functions keep one bit per address, so the addresses received can be compared
 * with those the list asks for.
 */
#include "protocol/CloneProtocol.h"

#include "protocol/HexDigits.h"

#include <cstdio>
#include <cstring>

namespace clonewire {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Upper-case only: what the radio and radclone put into data texts.
int StrictHexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBcd(uint8_t b) {
    // Both nibbles must be 0-9: 0x12 passes and 0x1A fails.
    return (b >> 4) <= 9 && (b & 0x0F) <= 9;
}

std::string Format(const char* format, unsigned a, unsigned b, unsigned c = 0, unsigned d = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

void AppendText(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

Bytes HexTextToBytes(std::string_view text) {
    Bytes out;
    int high = -1;
    for (char c : text) {
        int v = HexDigitValue(c);
        // Non-hex characters are skipped without dropping a pending high digit, so "F E" gives
        // 0xFE just as "FE" does.
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

Bytes CommandFrame(uint8_t command, uint16_t model, uint16_t sub, int preamble) {
    Bytes out(static_cast<size_t>(preamble > 0 ? preamble : 0), kPreamble);
    // For example, command 0xE0 with model 0x1234 and sub 0x0001 gives "FEFE EE EF E0 1234 0001
    // FD", which becomes FE FE EE EF E0 12 34 00 01 FD.
    std::string text = "FEFE EE EF " + Format("%02X", command, 0) + Format(" %04X %04X FD", model, sub);
    Bytes frame = HexTextToBytes(text);
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

uint8_t DataChecksum(int32_t address, const uint8_t* data, int count) {
    // The result is the two's complement of the sum of the address bytes, the count and the data,
    // so all of them together sum to 0 mod 256. For example, address 0x0010 with count 1 and data
    // 0x05 sums to 0x16 and gives 0xEA.
    unsigned sum = ((address >> 8) & 0xFF) + (address & 0xFF) + static_cast<unsigned>(count);
    for (int i = 0; i < count; ++i) sum += data[i];
    return static_cast<uint8_t>(-sum & 0xFF);
}

std::string DataText(int32_t address, const uint8_t* data, int count) {
    std::string text = Format("%04X%02X", static_cast<unsigned>(address) & 0xFFFF, static_cast<unsigned>(count));
    text.reserve(text.size() + 2 * static_cast<size_t>(count) + 2);
    for (int i = 0; i < count; ++i) {
        text += kHexDigits[data[i] >> 4];
        text += kHexDigits[data[i] & 0x0F];
    }
    uint8_t sum = DataChecksum(address, data, count);
    text += kHexDigits[sum >> 4];
    text += kHexDigits[sum & 0x0F];
    return text;
}

Bytes DataFrame(int32_t address, const uint8_t* data, int count, int preamble, uint8_t to, uint8_t from) {
    Bytes out(static_cast<size_t>(preamble > 0 ? preamble : 0), kPreamble);
    // Two FE always follow the optional preamble, before the addresses and E4.
    out.insert(out.end(), {kPreamble, kPreamble, to, from, kData});
    AppendText(out, DataText(address, data, count));
    out.push_back(kFrameEnd);
    return out;
}

Bytes EndFrame(int frameCount, bool withCount, uint8_t to, uint8_t from) {
    Bytes out{kPreamble, kPreamble, to, from, kDataEnd};
    AppendText(out, kMakerName);
    // For example, 300 frames give "2C", since 300 mod 256 = 44.
    if (withCount) AppendText(out, Format("%02X", static_cast<unsigned>(frameCount) & 0xFF, 0));
    out.push_back(kFrameEnd);
    return out;
}

Bytes RadioFrame(uint8_t command, const Bytes& parameters) {
    Bytes out{kPreamble, kPreamble, kPcAddress, kRadioAddress, command};
    out.insert(out.end(), parameters.begin(), parameters.end());
    out.push_back(kFrameEnd);
    return out;
}

std::string SpeedSwitchText(bool toHigh, uint16_t model) {
    // The switch goes out at the speed the radio is assumed to be at: the other one.
    const char* format = toHigh
                             ? "(9600,N,8,1)FEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFE EEEF E8 %04X%04X 01 %02X%02X FD"
                             : "(38400,N,8,1)FEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFE EEEF E8 %04X%04X 01 %02X%02X FD";
    // The value's two hex digits are passed as characters, so %02X%02X prints their ASCII codes:
    // 0x0F passes '0' and 'F' and prints "3046".
    uint8_t value = toHigh ? kSpeedValueHigh : kSpeedValueNormal;
    return Format(format, model, 0, kHexDigits[value >> 4], kHexDigits[value & 0x0F]);
}

std::string PortSettings(bool high) {
    return high ? "38400,N,8,1" : "9600,N,8,1";
}
int CommandPreamble(bool high) {
    return high ? 48 : 12;
}
int DataPreamble(bool high) {
    return high ? 12 : 0;
}

bool TakePreCommandPart(std::string& text, PreCommandPart& part) {
    // Each call removes exactly the part it returns. That part is either a parenthesised group,
    // which runs to the end of the text when ')' is missing, or the hex text up to the next '('.
    if (text.empty()) return false;
    part = PreCommandPart{};
    if (text[0] == '(') {
        size_t close = text.find(')');
        if (close == std::string::npos) close = text.size();
        part.isSettings = true;
        part.settings = text.substr(1, close - 1);
        text.erase(0, close < text.size() ? close + 1 : close);
        return true;
    }
    // For example, "(9600,N,8,1)FEFE E8" yields the settings "9600,N,8,1" on the first call and
    // the bytes FE FE E8 on the second.
    size_t open = text.find('(');
    if (open == std::string::npos) open = text.size();
    part.bytes = HexTextToBytes(std::string_view(text).substr(0, open));
    text.erase(0, open);
    return true;
}

FrameCollector::Event FrameCollector::Feed(uint8_t byte) {
    // Every FE restarts the frame. A run of FE therefore leaves one, and an FE inside a half-built
    // frame drops what came before it.
    if (byte == kPreamble) {
        building_.assign(1, kPreamble);
        started_ = true;
        return Event::None;
    }
    if (!started_) return Event::None;
    if (byte == kFrameEnd) {
        done_.swap(building_);
        building_.clear();
        started_ = false;
        return Event::Frame;
    }
    building_.push_back(byte);
    // The limit counts the leading FE: with 522, the 521st byte after FE without an FD overflows.
    if (building_.size() >= overflowAt_) {
        building_.clear();
        started_ = false;
        return Event::Overflow;
    }
    return Event::None;
}

void FrameCollector::Reset() {
    building_.clear();
    done_.clear();
    started_ = false;
}

bool IsFrame(const Bytes& frame, uint8_t command, uint8_t to) {
    // The sender follows from the receiver: frames to the PC must come from the radio, and frames
    // to the radio from the PC.
    uint8_t from = to == kPcAddress ? kRadioAddress : kPcAddress;
    return frame.size() >= 4 && frame[0] == kPreamble && frame[1] == to && frame[2] == from && frame[3] == command;
}

bool ParseInfoAnswer(const Bytes& frame, InfoAnswer& out) {
    // Bytes 4-7 hold the model and sub code, and everything after them is the information block,
    // which may be empty.
    if (frame.size() <= 7 || !IsFrame(frame, kInfoAnswer)) return false;
    for (size_t i = 4; i < 8; ++i) {
        if (!IsBcd(frame[i])) return false;
    }
    out.model = static_cast<uint16_t>(frame[4] << 8 | frame[5]);
    out.sub = static_cast<uint16_t>(frame[6] << 8 | frame[7]);
    out.block.assign(frame.begin() + 8, frame.end());
    return true;
}

bool DecodeDataText(const uint8_t* text, size_t length, DataBlock& out, bool anyCount) {
    // Without anyCount, the text length mod 4 must be 0 or 1; with anyCount, the length need only
    // be even.
    if (anyCount ? length % 2 != 0 : length % 4 > 1) return false;
    Bytes decoded;
    decoded.reserve(length / 2);
    for (size_t i = 0; i < length; ++i) {
        if (StrictHexValue(text[i]) < 0) return false;
    }
    // A trailing lone digit (length mod 4 = 1) is checked above but has no partner to decode.
    for (size_t i = 0; i + 1 < length; i += 2) {
        decoded.push_back(static_cast<uint8_t>(StrictHexValue(text[i]) * 16 + StrictHexValue(text[i + 1])));
    }
    // The third decoded byte is the data count. A block of n bytes thus decodes to the address (2
    // bytes), the count (1), the n data bytes and the checksum (1).
    if (decoded.size() < 4 || decoded.size() != static_cast<size_t>(decoded[2]) + 4) return false;
    unsigned sum = 0;
    for (uint8_t b : decoded) sum += b;
    if ((sum & 0xFF) != 0) return false;
    out.address = decoded[0] << 8 | decoded[1];
    out.data.assign(decoded.begin() + 3, decoded.end() - 1);
    return true;
}

bool DecodeDataFrame(const Bytes& frame, DataBlock& out, uint8_t to, bool anyCount) {
    if (!IsFrame(frame, kData, to)) return false;
    return DecodeDataText(frame.data() + 4, frame.size() - 4, out, anyCount);
}

Result CheckEndText(const uint8_t* text, size_t length, int frameCount, bool withCount) {
    size_t expected = kMakerNameLength + (withCount ? 2 : 0);
    // The text must be exactly the maker name, followed by two upper-case hex digits when
    // withCount is set.
    if (length != expected || std::memcmp(text, kMakerName, kMakerNameLength) != 0) return kBadFrame;
    if (!withCount) return kOk;
    std::string count = Format("%02X", static_cast<unsigned>(frameCount) & 0xFF, 0);
    return std::memcmp(text + kMakerNameLength, count.data(), 2) == 0 ? kOk : kWrongFrameCount;
}

Result CheckWriteVerdict(const Bytes& frame) {
    if (frame.size() != 5 || !IsFrame(frame, kWriteVerdict)) return kWriteRefused;
    return frame[4] == 0 ? kOk : kWriteRefused;
}

BlockWalker::BlockWalker(const AddressRanges& ranges, int blockSize) : ranges_(ranges), blockSize_(blockSize) {
    // An empty list leaves the walker done at once. So does a first entry that is already the end
    // pair.
    if (!ranges_.empty()) address_ = ranges_[0].first;
    SkipEmptyRanges();
}

void BlockWalker::SkipEmptyRanges() {
    // The walker moves on while the cursor has passed the current range's last address, stopping
    // at the end pair or at the end of the vector. Each new range starts at its first address.
    while (range_ < ranges_.size() && !ranges_[range_].IsEnd() && address_ > ranges_[range_].last) {
        ++range_;
        if (range_ < ranges_.size()) address_ = ranges_[range_].first;
    }
}

bool BlockWalker::Done() const {
    return range_ >= ranges_.size() || ranges_[range_].IsEnd();
}

bool BlockWalker::Next(int32_t& address, int& count) {
    if (Done()) return false;
    const AddressRange& r = ranges_[range_];
    // For example, with block size 16, address 0x1C and range end 0x40 give toBoundary 4 and toEnd
    // 37. The block is then 0x1C with 4 bytes, and the next block starts aligned at 0x20.
    int32_t toBoundary = blockSize_ - address_ % blockSize_;
    int32_t toEnd = r.last - address_ + 1;
    address = address_;
    count = toBoundary < toEnd ? toBoundary : toEnd;
    address_ += count;
    SkipEmptyRanges();
    return true;
}

int64_t RangeBytes(const AddressRanges& ranges) {
    int64_t total = 0;
    for (const AddressRange& r : ranges) {
        if (r.IsEnd()) break;
        total += r.last - r.first + 1;
    }
    return total;
}

Bytes RangeMap(const AddressRanges& ranges, int32_t imageSize) {
    Bytes map(static_cast<size_t>((imageSize + 7) / 8), 0);
    for (const AddressRange& r : ranges) {
        if (r.IsEnd()) break;
        for (int32_t a = r.first < 0 ? 0 : r.first; a <= r.last && a < imageSize; ++a) MarkAddress(map, a);
    }
    return map;
}

void MarkAddress(Bytes& map, int32_t address) {
    size_t i = static_cast<size_t>(address) / 8;
    if (address >= 0 && i < map.size()) map[i] |= static_cast<uint8_t>(1u << (address % 8));
}

bool IsMarked(const Bytes& map, int32_t address) {
    size_t i = static_cast<size_t>(address) / 8;
    return address >= 0 && i < map.size() && (map[i] >> (address % 8) & 1) != 0;
}

Result CompareMaps(const Bytes& received, const Bytes& expected) {
    bool missing = false;
    for (size_t i = 0; i < received.size(); ++i) {
        uint8_t want = i < expected.size() ? expected[i] : 0;
        // Any received bit that the expected map lacks returns at once, so kOutsideAddress
        // outranks kIncomplete. Set bits in expected bytes past the received map count as missing.
        if (received[i] & ~want) return kOutsideAddress;
        if (want & ~received[i]) missing = true;
    }
    for (size_t i = received.size(); i < expected.size(); ++i) {
        if (expected[i] != 0) missing = true;
    }
    return missing ? kIncomplete : kOk;
}

}  // namespace clonewire

/*
 * Converts between bytes and upper-case hex text and shows the adjust utility's error box.
 * BytesToHex does the encoding, and Hex2 and ByteToAsciiHex both build on it, so they share its
 * digit table. HexToBytes is handed straight to the protocol library.
 */
#include "radcloneadj/link/Common.h"

#include "platform/Dialogs.h"
#include "protocol/HexDigits.h"

namespace Common {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
}

clonewire::Bytes HexToBytes(const std::string& text) {
    return clonewire::HexTextToBytes(text);
}

std::string BytesToHex(const uint8_t* bytes, size_t count) {
    std::string out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // High nibble first: 0xA5 gives "A5".
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

std::string BytesToHex(const clonewire::Bytes& bytes) {
    return BytesToHex(bytes.data(), bytes.size());
}

std::string Hex2(int n) {
    // Only the low eight bits count: 0x1FF and -1 both give "FF".
    const uint8_t b = static_cast<uint8_t>(n);
    return BytesToHex(&b, 1);
}

std::string ByteToAsciiHex(int n) {
    const std::string digits = Hex2(n);
    // A second pass encodes the ASCII codes of the first result: 0xA5 gives "A5", whose bytes 0x41
    // 0x35 give "4135".
    return BytesToHex(reinterpret_cast<const uint8_t*>(digits.data()), digits.size());
}

// More than seven digits wrap as 32-bit arithmetic does, rather than overflow.
int HexBytesToInt(const uint8_t* bytes, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        const int d = HexDigitValue(static_cast<char>(bytes[i]));
        // "1G2" reads as 1, because reading stops at G.
        if (d < 0) break;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    // Eight F digits give 0xFFFFFFFF, which the cast turns into -1.
    return static_cast<int>(value);
}

clonewire::Bytes TextToByteString(const std::string& text) {
    return clonewire::Bytes(text.begin(), text.end());
}

void ShowError(const std::string& text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the two-character pair backslash-n is replaced; a lone backslash, also one at the
        // end, is copied as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            shown += "\r\n";
            ++i;
        } else {
            shown += text[i];
        }
    }
    platform::ProcessDialogs().MessageBox(shown, kAppTitle, platform::MsgIcon::Error, platform::MsgButtons::Ok);
}

}  // namespace Common

/*
 * Writes an EEPROM image as a clone file and reads one back into it, turning each outcome into a
 * result code whose text ShowMessage takes from the overlay. Saving builds the whole text with
 * Text and hands it to an atomic write. Loading first copies the image aside and then reads the
 * file under a size limit. It checks the header words and the map revision, and it parses each
 * data line into the image while setting one bit per address in loadedMap_. Finally it compares
 * that map with requiredMap_, built from the given ranges, and on any failure it writes the copy
 * back.
 */
#include "radclone/core/cmcClnFile.h"

#include "protocol/HexDigits.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/BoundedRead.h"
#include "platform/Dialogs.h"
#include "radclone/core/cmcEeprom.h"
#include "radclone/core/cmcGTex.h"

namespace {

// Message keys indexed by result code; code 0 has none, and MessageText returns "" for it and for
// any code outside the table.
constexpr std::array<const char*, 10> kMessageKeys = {
    nullptr,
    "GI_Mess_FileErr_FileOpen",
    "GI_Mess_FileErr_FileAccess",
    "GI_Mess_FileErr_Model",
    "GI_Mess_FileErr_Extra",
    "GI_Mess_FileErr_MapRev",
    "GI_Mess_FileErr_Format",
    "GI_Mess_FileErr_Coverage",
    "GI_Mess_FileErr_Data",
    "GI_Mess_FileErr_Newer",
};

// Lines are taken into a buffer of this size; longer lines are never valid data lines.
constexpr size_t kLineBuffer = 768;
// Shortest data line: 4 address digits, 2 count digits and one byte as 2 digits.
constexpr size_t kMinDataLine = 8;
// Longest: the count has two hex digits, so at most 255 bytes follow.
constexpr size_t kMaxDataLine = 6 + 2 * 255;

// Callers have checked that the digits are hex digits; "1A" at pos gives 26.
int HexNumber(const std::string& s, size_t pos, size_t digits) {
    int v = 0;
    for (size_t i = 0; i < digits; ++i) v = v * 16 + HexDigitValue(s[pos + i]);
    return v;
}

// The decimal number at the start of text, as atoi reads it, clamped instead of overflowing.
int LeadingDecimal(const char* text) {
    // strtol already clamps to the range of long; these tests clamp further to int.
    long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Reads lines as a text-mode stream does (CR LF becomes LF). A line keeps at most
// kLineBuffer - 1 characters; the rest of a longer one is skipped and the line marked overlong.
class cmcClnFile::LineReader {
public:
    explicit LineReader(const std::string& text) : text_(text) {}

    // Returns false only when the text is used up with nothing read. The last line may lack its
    // line feed. An overlong line keeps its first 767 characters and loses its line feed, so
    // ReadFile rejects it.
    bool Next(std::string& line, bool& overlong) {
        line.clear();
        overlong = false;
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') c = text_[pos_++];
            if (line.size() < kLineBuffer - 1)
                line.push_back(c);
            else
                overlong = true;
            if (c == '\n') break;
        }
        return !line.empty() || overlong;
    }

private:
    // Held by reference, so the text must outlive the reader, as the local string in ReadFile
    // does.
    const std::string& text_;
    size_t pos_ = 0;
};

cmcClnFile::cmcClnFile(cmcGTex& overlay, platform::Dialogs& dialogs) : overlay_(overlay), dialogs_(dialogs) {}

void cmcClnFile::SetImage(cmcEeprom* image) {
    image_ = image;
    int32_t size = image ? image->GetSize() : 0;
    firstAddress_ = 0;
    lastAddress_ = size - 1;
    // One bit per address, rounded up to whole bytes: an image of 100 bytes needs 13.
    requiredMap_.assign(static_cast<size_t>((size + 7) / 8), 0);
    loadedMap_.assign(requiredMap_.size(), 0);
}

void cmcClnFile::SetModelWords(uint16_t word1, uint16_t word2) {
    modelWord1_ = word1;
    modelWord2_ = word2;
}

std::string cmcClnFile::MessageText(cmcGTex& overlay, int code) {
    if (code <= 0 || code >= static_cast<int>(kMessageKeys.size())) return {};
    return overlay.GetText("GI_Mess_FileErr_Headline") + "\n\n" + overlay.GetText(kMessageKeys[code]);
}

void cmcClnFile::ShowMessage(int code) {
    std::string text = MessageText(overlay_, code);
    if (text.empty()) return;
    dialogs_.MessageBox(text, overlay_.GetText("GI_Sys_AppTitle"), platform::MsgIcon::Warning,
                        platform::MsgButtons::Ok);
}

// ---------------------------------------------------------------------------------------------
// Saving. The file is written beside its target under a temporary name and renamed over the
// target only when every byte was written and the file closed cleanly, so a failed save never
// destroys the file it was meant to replace.

int cmcClnFile::Save(const std::string& path, const AddressRanges& ranges) {
    int code = WriteFile(path, ranges);
    ShowMessage(code);
    return code;
}

int cmcClnFile::WriteFile(const std::string& path, const AddressRanges& ranges) {
    if (!image_) return kFileOpen;
    switch (platform::WriteFileAtomically(path, Text(ranges))) {
        case platform::WriteResult::Ok:
            return kOk;
        case platform::WriteResult::CannotCreate:
            return kFileOpen;
        case platform::WriteResult::WriteFailed:
            break;
    }
    return kFileAccess;
}

std::string cmcClnFile::Text(const AddressRanges& ranges) const {
    if (!image_) return {};
    // Line breaks in the comment become spaces so it stays on its #Comment= line; a break would
    // start a line that the reader parses as data.
    std::string comment = comment_;
    for (char& c : comment)
        if (c == '\n' || c == '\r') c = ' ';
    // Room for address, count, 255 bytes, the line feed and the terminator snprintf adds.
    char line[6 + 2 * 255 + 2];
    std::snprintf(line, sizeof line, "%04X%04X\n", modelWord1_, modelWord2_);
    std::string text = line;
    text += "#Comment=" + comment + "\n";
    text += "#MapRev=" + std::to_string(mapRevision_) + "\n";
    for (const AddressRange& r : ranges) {
        // Ranges are written up to the first end marker or the first range not inside the image.
        if (r.IsEnd() || !image_->IsValidAddress(r.first) || !image_->IsValidAddress(r.last)) break;
        for (int32_t a = r.first; a <= r.last;) {
            // Lines break at multiples of bytesPerLine_: with 16, range 0x05 to 0x23 gives lines
            // of 11 bytes (0x05 to 0x0F), 16 bytes (0x10 to 0x1F) and 4 bytes (0x20 to 0x23).
            int32_t n = bytesPerLine_ - (a % bytesPerLine_);
            if (a + n - 1 > r.last) n = r.last - a + 1;
            int len = std::snprintf(line, sizeof line, "%04X%02X", static_cast<unsigned>(a), static_cast<unsigned>(n));
            for (int32_t i = 0; i < n; ++i)
                len +=
                    std::snprintf(line + len, sizeof line - static_cast<size_t>(len), "%02X", image_->GetByte(a + i));
            line[len++] = '\n';
            text.append(line, static_cast<size_t>(len));
            a += n;
        }
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Loading

int cmcClnFile::Load(const std::string& path, const AddressRanges* ranges) {
    // The whole image is copied first, so a load that fails partway leaves the image and the map
    // revision as they were.
    std::vector<uint8_t> before;
    if (image_ && image_->GetSize() > 0) before.assign(image_->Buffer(), image_->Buffer() + image_->GetSize());
    // Cleared so that coverage reflects only the lines of this file.
    std::fill(loadedMap_.begin(), loadedMap_.end(), 0);

    const int revisionBefore = mapRevision_;
    int code = ReadFile(path, ranges);
    if (code != kOk) {
        if (!before.empty()) image_->SetBlock(0, before.data(), static_cast<int32_t>(before.size()));
        mapRevision_ = revisionBefore;
    }
    // Called on success as well; code 0 has no text and shows nothing.
    ShowMessage(code);
    return code;
}

int cmcClnFile::ReadFile(const std::string& path, const AddressRanges* ranges) {
    // Folders are refused before reading and report as an open failure.
    if (!image_ || path.empty() || IsDirectory(path)) return kFileOpen;
    std::string text;
    switch (platform::ReadFileBounded(path, kMaxFileBytes, text)) {
        case platform::ReadResult::Ok:
            break;
        case platform::ReadResult::TooLarge:
            return kFormat;
        case platform::ReadResult::CannotOpen:
        case platform::ReadResult::ReadFailed:
            return kFileOpen;
    }
    LineReader reader(text);

    std::string line;
    bool overlong = false;
    // The header must be exactly eight digits followed by a line feed.
    if (!reader.Next(line, overlong) || overlong || line.size() != 9 || line[8] != '\n') return kFormat;
    for (size_t i = 0; i < 8; ++i)
        if (line[i] < '0' || line[i] > '9') return kFormat;
    // The words are read digit by digit as hexadecimal; only the digits 0 to 9 can occur.
    auto word1 = static_cast<uint16_t>(HexNumber(line, 0, 4));
    auto word2 = static_cast<uint16_t>(HexNumber(line, 4, 4));
    if (modelCheck_) {
        int code = kOk;
        // A check that rejects but leaves the code at kOk is reported as kModel.
        if (!modelCheck_(word1, word2, code)) return code == kOk ? kModel : code;
    } else {
        // Without a check, a mismatch in the first word is kModel and a mismatch in the second is
        // kExtra.
        if (word1 != modelWord1_) return kModel;
        if (word2 != modelWord2_) return kExtra;
    }

    // Only the revision the data was checked against is taken: one that came after the data, or
    // with none, would make the next save write a revision that no longer loads.
    int revision = -1;
    bool revisionChecked = false;
    while (reader.Next(line, overlong)) {
        // Lines starting with '#' are skipped wherever they appear, but only those before the
        // first data line can set the revision.
        if (line[0] == '#') {
            // The number is read from index 8, just past "#MapRev=" when the line starts with it;
            // no digits there give 0.
            if (!revisionChecked && line.find("MapRev=") != std::string::npos)
                revision = line.size() > 8 ? LeadingDecimal(line.c_str() + 8) : 0;
            continue;
        }
        if (!revisionChecked) {
            // With format kind 1 the revision must pass mapRevisionCheck_. No check set, or a
            // refused value (including -1 when no MapRev line came), gives kMapRev.
            if (formatKind_ == 1 && !(mapRevisionCheck_ && mapRevisionCheck_(revision))) return kMapRev;
            revisionChecked = true;
            mapRevision_ = revision;
        }
        // Each data line needs its own line feed, so an unterminated last line or an overlong line
        // is kFormat. A blank line reaches ParseDataLine empty and fails its length test.
        if (overlong || line.back() != '\n') return kFormat;
        line.pop_back();
        int code = ParseDataLine(line);
        if (code != kOk) return code;
    }
    // Coverage is checked only when ranges are given.
    return ranges ? CheckCoverage(ranges) : kOk;
}

int cmcClnFile::ParseDataLine(const std::string& line) {
    if (line.size() < kMinDataLine || line.size() > kMaxDataLine) return kFormat;
    for (char c : line)
        if (HexDigitValue(c) < 0) return kFormat;
    int32_t a = HexNumber(line, 0, 4);
    int32_t n = HexNumber(line, 4, 2);
    // The length must match the count: "0010031A2B3C" has address 0x0010 and count 3, so its
    // length must be 6 + 2*3 = 12.
    if (line.size() != static_cast<size_t>(6 + 2 * n)) return kFormat;
    // A run reaching outside the image is kData. Bytes from earlier lines are already written, and
    // Load puts them back.
    if (!image_->IsValidAddress(a) || !image_->IsValidAddress(a + n - 1)) return kData;
    for (int32_t i = 0; i < n; ++i)
        image_->SetByte(a + i, static_cast<uint8_t>(HexNumber(line, static_cast<size_t>(6 + 2 * i), 2)));
    MarkRun(loadedMap_, a, a + n - 1);
    return kOk;
}

void cmcClnFile::MarkRun(std::vector<uint8_t>& map, int32_t first, int32_t last) {
    // Runs outside the map are ignored. Address a is bit a%8 of byte a/8, so address 10 sets bit 2
    // of byte 1.
    if (first < 0 || last < first || last >= static_cast<int32_t>(map.size()) * 8) return;
    for (int32_t a = first; a <= last; ++a) map[static_cast<size_t>(a / 8)] |= static_cast<uint8_t>(1u << (a % 8));
}

int cmcClnFile::CheckCoverage(const AddressRanges* ranges) {
    if (!ranges || ranges->empty() || requiredMap_.empty()) return kCoverage;
    // Rebuilt from the ranges on each call, up to the first end marker or invalid range.
    std::fill(requiredMap_.begin(), requiredMap_.end(), 0);
    for (const AddressRange& r : *ranges) {
        if (r.IsEnd() || !image_->IsValidAddress(r.first) || !image_->IsValidAddress(r.last)) break;
        MarkRun(requiredMap_, r.first, r.last);
    }
    // Equal maps mean every required address was loaded and nothing else was. A loaded address
    // outside the ranges is kData; otherwise some required address is missing, giving kCoverage.
    if (loadedMap_ == requiredMap_) return kOk;
    for (size_t i = 0; i < loadedMap_.size(); ++i)
        if (loadedMap_[i] & ~requiredMap_[i]) return kData;
    return kCoverage;
}

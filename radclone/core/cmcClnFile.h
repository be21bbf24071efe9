#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "protocol/AddressRange.h"

class cmcEeprom;
class cmcGTex;
namespace platform {
class Dialogs;
}

// Reads and writes an EEPROM image as a clone file: hexadecimal text with the model words, a
// comment, the map revision and one data line per run of bytes; checks what it reads.
class cmcClnFile final {
public:
    enum Result : int {
        kOk = 0,
        kFileOpen = 1,
        kFileAccess = 2,
        kModel = 3,
        kExtra = 4,
        kMapRev = 5,
        kFormat = 6,
        kCoverage = 7,
        kData = 8,
        kNewer = 9,
    };
    using MapRevisionCheck = std::function<bool(int revision)>;
    // Decides on both words read; sets the result code itself when it rejects.
    using ModelCheck = std::function<bool(uint16_t word1, uint16_t word2, int& code)>;

    cmcClnFile(cmcGTex& overlay, platform::Dialogs& dialogs);

    void SetImage(cmcEeprom* image);
    void SetModelWords(uint16_t word1, uint16_t word2);
    void SetComment(const std::string& comment) { comment_ = comment; }
    void SetMapRevision(int revision) { mapRevision_ = revision; }
    void SetMapRevisionCheck(MapRevisionCheck check) { mapRevisionCheck_ = std::move(check); }
    void SetModelCheck(ModelCheck check) { modelCheck_ = std::move(check); }
    int MapRevision() const { return mapRevision_; }

    int Save(const std::string& path, const AddressRanges& ranges);
    // The text Save writes.
    std::string Text(const AddressRanges& ranges) const;
    int Load(const std::string& path, const AddressRanges* ranges);
    int CheckCoverage(const AddressRanges* ranges);
    void ShowMessage(int code);

    // "%s\n\n%s" of the headline and the code's text, as the message box shows it; "" for 0.
    static std::string MessageText(cmcGTex& overlay, int code);

    static constexpr int kFormatKind = 1;
    static constexpr int kBytesPerLine = 16;
    // A real clone file is some 19 KB; anything past this is refused before it is read to the end.
    static constexpr size_t kMaxFileBytes = 4 << 20;

private:
    class LineReader;

    int WriteFile(const std::string& path, const AddressRanges& ranges);
    int ReadFile(const std::string& path, const AddressRanges* ranges);
    int ParseDataLine(const std::string& line);
    void MarkRun(std::vector<uint8_t>& map, int32_t first, int32_t last);

    cmcGTex& overlay_;
    platform::Dialogs& dialogs_;
    int formatKind_ = kFormatKind;
    cmcEeprom* image_ = nullptr;
    uint16_t modelWord1_ = 0;
    uint16_t modelWord2_ = 0;
    std::string comment_;
    int bytesPerLine_ = kBytesPerLine;
    int mapRevision_ = -1;
    int32_t firstAddress_ = 0;
    int32_t lastAddress_ = -1;
    MapRevisionCheck mapRevisionCheck_;
    ModelCheck modelCheck_;
    std::vector<uint8_t> requiredMap_;
    std::vector<uint8_t> loadedMap_;
};

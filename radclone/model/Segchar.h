#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Canvas.h"

class cmcGTex;

// One filled triangle of a segment, in the model's own coordinates.
struct dataTriangle {
    platform::Point a, b, c;
    // P inside, edges included, by comparing the areas of the three triangles P makes with the
    // edges against the area of the triangle (0.01 of slack for rounding).
    bool Contains(double x, double y) const;
};

// One segment of a character position: its triangles and whether it is lit.
struct Segment {
    std::vector<dataTriangle> triangles;
    uint8_t lit = 0;
};

// The segment display of the radio, one character position: the segments read from the overlay
// record GI_PCG_Seg_Data, the built-in patterns of the character codes, and the drawing of
// segment text. A pattern lights segment i when bit (n - 1 - i) is set, n being the count of
// segments, so segment 0 is the most significant of the n bits.
class Segchar {
public:
    static constexpr char kRecord[] = "GI_PCG_Seg_Data";
    static constexpr int kUserCodes = 16;  // codes 0x10..0x1F take the patterns of the image
    static constexpr uint8_t kFirstUserCode = 0x10;
    static constexpr uint8_t kFirstBlankCode = 0x80;  // codes from here up have no pattern: blanks
    using UserPatterns = std::array<uint16_t, kUserCodes>;

    // Reads the segments from the overlay record (a missing record is fatal).
    void Load(cmcGTex& overlay);
    // Reads them from the record's lines: one line per segment, "N |(x,y)(x,y)(x,y) |...", up to the
    // first line that starts with '#'; lines that start with "//" and lines "0" are not counted.
    void Parse(const std::vector<std::string>& lines);

    int Count() const { return static_cast<int>(segments_.size()); }
    const std::vector<Segment>& Segments() const { return segments_; }
    int32_t MinX() const { return minX_; }
    int32_t MinY() const { return minY_; }
    int32_t Width() const { return maxX_ - minX_; }
    int32_t Height() const { return maxY_ - minY_; }
    bool Empty() const { return segments_.empty() || Width() <= 0 || Height() <= 0; }

    // Lights the segments of a pattern; the pattern of the lit segments.
    void SetPattern(uint16_t pattern);
    uint16_t Pattern() const;
    // Whether the pattern lights segment i.
    bool Lights(uint16_t pattern, int i) const;
    // The first segment, in segment order, one of whose triangles contains the model point; -1 if none.
    int SegmentAt(double x, double y) const;

    // The pattern a character code is drawn with: built-in for 0x20..0x7F, the user's for
    // 0x10..0x1F, blank for the rest.
    static uint16_t PatternOf(uint8_t code, const UserPatterns& user);
    static uint16_t BuiltInPattern(uint8_t code);
    // The user patterns as the image keeps them: 16 words, high byte first.
    static UserPatterns UserPatternsFrom(const uint8_t* bytes);

    // Draws text into rect as `columns` by `rows` character positions, filled in the canvas
    // font's colour; characters after the last position are not drawn.
    void DrawText(platform::Canvas& canvas, const platform::Box& rect, int columns, int rows, std::string_view text,
                  const UserPatterns& user) const;

    // The part of a cell one character drawn alone is centred in: as wide as its height allows.
    platform::Box GlyphBox(const platform::Box& cell) const;

    // The pattern editor's drawing area: the model scaled into 180 x 180 pixels at (10, 10).
    double EditorScale() const;
    platform::Point ToEditor(platform::Point p) const;
    // Toggles the first segment under the pixel (px, py) of the drawing area; false when the
    // point lies outside every segment.
    bool ToggleAtEditor(int32_t px, int32_t py);
    // Draws the drawing area: white ground, lit segments black, dark ones white.
    void DrawEditor(platform::Canvas& canvas) const;
    static constexpr int32_t kEditorSize = 200;

private:
    std::vector<Segment> segments_;
    int32_t minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

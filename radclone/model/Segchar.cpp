/*
 * Holds a segment-display character model, a list of segments each made of triangles, parsed from
 * an overlay record. It also turns 16-bit patterns, where bit Count - 1 - i lights segment i, into
 * drawing. Patterns come from the built-in table for codes 0x20..0x7F, or from user patterns for
 * the user codes. Load and Parse set segments_ and the bounding box minX_..maxY_. DrawText,
 * GlyphBox and the editor methods all scale from that box. In the editor, EditorScale and
 * kEditorMargin map model points to pixels in ToEditor and back in ToggleAtEditor.
 */
#include "radclone/model/Segchar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "radclone/core/cmcGTex.h"

namespace {

// Patterns of the codes 0x20..0x7F.
constexpr uint16_t kBuiltIn[96] = {
    0x0000, 0x0042, 0x0140, 0x075A, 0x2D5A, 0x0924, 0x3699, 0x0020, 0x0021, 0x0084, 0x00FF, 0x005A, 0x0004, 0x0018,
    0x0001, 0x0024, 0x3F24, 0x1800, 0x3618, 0x3C18, 0x1918, 0x2D18, 0x2F18, 0x3800, 0x3F18, 0x3D18, 0x3230, 0x0D11,
    0x0424, 0x0418, 0x0481, 0x300A, 0x3E12, 0x3B18, 0x3C4A, 0x2700, 0x3C42, 0x2718, 0x2318, 0x2F08, 0x1B18, 0x2442,
    0x1E00, 0x0331, 0x0700, 0x1BA0, 0x1B81, 0x3F00, 0x3318, 0x3F01, 0x3319, 0x2C88, 0x2042, 0x1F00, 0x0324, 0x1B05,
    0x00A5, 0x00A2, 0x2424, 0x2700, 0x0081, 0x3C00, 0x0005, 0x0400, 0x0080, 0x3E18, 0x0F18, 0x0618, 0x1E18, 0x3718,
    0x2318, 0x3D18, 0x0B18, 0x0002, 0x1E00, 0x0331, 0x0042, 0x0A1A, 0x0A18, 0x0E18, 0x3318, 0x3918, 0x0218, 0x2C88,
    0x0718, 0x0E00, 0x0324, 0x0E02, 0x00A5, 0x1D18, 0x2424, 0x2700, 0x0042, 0x3C00, 0x2000, 0x0405};

void SkipSpaces(std::string_view& s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
}

bool TakeChar(std::string_view& s, char c) {
    SkipSpaces(s);
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

bool TakeNumber(std::string_view& s, int32_t& value) {
    SkipSpaces(s);
    // A '-' may follow blanks, but no blank may come between it and the digits. The value is
    // capped at 1000000 while reading, so a long run of digits cannot overflow: "-12" gives -12.
    bool negative = TakeChar(s, '-');
    if (s.empty() || s.front() < '0' || s.front() > '9') return false;
    int64_t v = 0;
    while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
        v = std::min<int64_t>(v * 10 + (s.front() - '0'), 1000000);
        s.remove_prefix(1);
    }
    value = static_cast<int32_t>(negative ? -v : v);
    return true;
}

bool TakePoint(std::string_view& s, platform::Point& p) {
    // Reads "(x, y)" with blanks allowed around each token. On failure, p may be partly filled and
    // s partly consumed.
    return TakeChar(s, '(') && TakeNumber(s, p.x) && TakeChar(s, ',') && TakeNumber(s, p.y) && TakeChar(s, ')');
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Half the length of XY times the distance of Z from the line through X and Y.
double Area(double xx, double xy, double yx, double yy, double zx, double zy) {
    const double base = std::hypot(yx - xx, yy - xy);
    // When X and Y coincide the base is 0, so the area is 0.
    if (base == 0) return 0.5 * base * std::hypot(zx - xx, zy - xy);
    // The cross product over the base is Z's distance from the line. For X(0,0), Y(4,0), Z(0,3),
    // the height is 12 / 4 = 3 and the area is 6.
    const double height = std::fabs((yx - xx) * (zy - xy) - (yy - xy) * (zx - xx)) / base;
    return 0.5 * base * height;
}

constexpr int32_t kEditorMargin = 10;
constexpr double kEditorArea = 180.0;

}  // namespace

bool dataTriangle::Contains(double x, double y) const {
    const double abc = Area(a.x, a.y, b.x, b.y, c.x, c.y);
    const double abp = Area(a.x, a.y, b.x, b.y, x, y);
    const double apc = Area(a.x, a.y, x, y, c.x, c.y);
    const double pbc = Area(x, y, b.x, b.y, c.x, c.y);
    // A point is inside when its three sub-areas add up to the whole; the 0.01 absorbs points on
    // an edge and rounding. In the triangle (0,0), (4,0), (0,3), the point (1,1) gives 2 + 1.5 +
    // 2.5 = 6, so it is inside.
    return abc + 0.01 >= abp + apc + pbc;
}

void Segchar::Load(cmcGTex& overlay) {
    std::vector<std::string> lines;
    std::string_view text;
    // The string is kept in a local because text and the lines are views into it. A trailing '\r'
    // is left for Trimmed to strip.
    const std::string record = overlay.GetRecordText(kRecord);
    text = record;
    while (true) {
        const size_t nl = text.find('\n');
        lines.emplace_back(text.substr(0, nl));
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    Parse(lines);
}

void Segchar::Parse(const std::vector<std::string>& lines) {
    segments_.clear();
    size_t count = 0;
    for (const std::string& line : lines) {
        // The first pass counts lines up to the first one starting with '#', not counting "//"
        // lines or a lone "0".
        if (!line.empty() && line.front() == '#') break;
        std::string_view t = Trimmed(line);
        if (t.substr(0, 2) == "//" || t == "0") continue;
        ++count;
    }
    minX_ = minY_ = 999999999;
    maxX_ = maxY_ = -999999999;
    // The second pass reads lines[0..count-1] by position. A line that fails to parse still adds
    // an empty segment, so segment indices keep their order.
    for (size_t i = 0; i < count && i < lines.size(); ++i) {
        Segment segment;
        std::string_view s = Trimmed(lines[i]);
        int32_t n = 0;
        if (TakeNumber(s, n)) {
            // The leading number is the triangle count; each triangle follows a '|'. Reading stops
            // at the first malformed point.
            for (int32_t k = 0; k < n && TakeChar(s, '|'); ++k) {
                dataTriangle t;
                if (!TakePoint(s, t.a) || !TakePoint(s, t.b) || !TakePoint(s, t.c)) break;
                segment.triangles.push_back(t);
                for (const platform::Point& p : {t.a, t.b, t.c}) {
                    minX_ = std::min(minX_, p.x);
                    minY_ = std::min(minY_, p.y);
                    maxX_ = std::max(maxX_, p.x);
                    maxY_ = std::max(maxY_, p.y);
                }
            }
        }
        segments_.push_back(std::move(segment));
    }
    // With no triangles at all, the bounds reset to zero instead of keeping the sentinels.
    if (minX_ > maxX_) minX_ = minY_ = maxX_ = maxY_ = 0;
}

bool Segchar::Lights(uint16_t pattern, int i) const {
    // Segment 0 takes the highest used bit: with 14 segments, segment 0 is bit 13 and segment 13
    // is bit 0. Any bit outside 0..15 never lights.
    const int bit = Count() - 1 - i;
    return bit >= 0 && bit < 16 && (pattern >> bit & 1) != 0;
}

void Segchar::SetPattern(uint16_t pattern) {
    // Pattern reads back what SetPattern writes, for the first 16 positions counted from the last
    // segment.
    for (int i = 0; i < Count(); ++i) segments_[static_cast<size_t>(i)].lit = Lights(pattern, i) ? 1 : 0;
}

uint16_t Segchar::Pattern() const {
    unsigned pattern = 0;
    for (int i = 0; i < Count(); ++i) {
        const int bit = Count() - 1 - i;
        if (segments_[static_cast<size_t>(i)].lit && bit < 16) pattern |= 1u << bit;
    }
    return static_cast<uint16_t>(pattern);
}

int Segchar::SegmentAt(double x, double y) const {
    // The first segment, in order, with a triangle containing the point wins.
    for (int i = 0; i < Count(); ++i) {
        for (const dataTriangle& t : segments_[static_cast<size_t>(i)].triangles)
            if (t.Contains(x, y)) return i;
    }
    return -1;
}

uint16_t Segchar::BuiltInPattern(uint8_t code) {
    return code >= 0x20 && code <= 0x7F ? kBuiltIn[code - 0x20] : 0;
}

uint16_t Segchar::PatternOf(uint8_t code, const UserPatterns& user) {
    if (code >= kFirstUserCode && code < kFirstUserCode + kUserCodes) return user[code - kFirstUserCode];
    return BuiltInPattern(code);
}

Segchar::UserPatterns Segchar::UserPatternsFrom(const uint8_t* bytes) {
    UserPatterns user{};
    for (int i = 0; i < kUserCodes; ++i)
        user[static_cast<size_t>(i)] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    return user;
}

void Segchar::DrawText(platform::Canvas& canvas, const platform::Box& rect, int columns, int rows,
                       std::string_view text, const UserPatterns& user) const {
    if (Empty() || columns < 1 || rows < 1) return;
    const int32_t w = rect.Width() / columns, h = rect.Height() / rows;
    if (w < 1 || h < 1) return;
    // The glyph is scaled to 80% of the tighter fit in one cell, and p is 1.25 times its scaled
    // width. For cells of 40×60 and a model of 10×20, s = 2.4, p = 30, dx = 3 and dy = 6.
    const double s = std::min(0.8 * w / Width(), 0.8 * h / Height());
    const int32_t p = static_cast<int32_t>(s * Width() * 1.25);
    const int32_t dx = static_cast<int32_t>(p * 0.2 * 0.5), dy = static_cast<int32_t>(h * 0.2 * 0.5);
    const uint32_t color = canvas.CurrentFont().color;
    const size_t positions = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    // Characters are placed row by row, and any beyond columns × rows are dropped.
    for (size_t k = 0; k < text.size() && k < positions; ++k) {
        const uint16_t pattern = PatternOf(static_cast<uint8_t>(text[k]), user);
        // A code with pattern 0 is left blank.
        if (pattern == 0) continue;
        const int32_t left = rect.left + dx + p * static_cast<int32_t>(k % static_cast<size_t>(columns));
        const int32_t top = rect.top + dy + static_cast<int32_t>(k / static_cast<size_t>(columns)) * h;
        for (int i = 0; i < Count(); ++i) {
            if (!Lights(pattern, i)) continue;
            for (const dataTriangle& t : segments_[static_cast<size_t>(i)].triangles) {
                std::vector<platform::Point> corners;
                for (const platform::Point& c : {t.a, t.b, t.c})
                    corners.push_back({static_cast<int32_t>(c.x * s) + left, static_cast<int32_t>(c.y * s) + top});
                canvas.Polygon(corners, color, color);
            }
        }
    }
}

platform::Box Segchar::GlyphBox(const platform::Box& cell) const {
    if (Empty()) return cell;
    // The width follows the model's aspect times 1.25, capped at the cell width, and the glyph is
    // centred horizontally.
    const int32_t width = std::min(cell.Width(), static_cast<int32_t>(cell.Height() * 1.25 * Width() / Height()));
    const int32_t left = cell.left + (cell.Width() - width) / 2;
    return {left, cell.top, left + width, cell.bottom};
}

double Segchar::EditorScale() const {
    if (Empty()) return 1.0;
    // The model's larger side is fitted into kEditorArea pixels: 60×90 gives a scale of 2.
    return std::min(kEditorArea / Width(), kEditorArea / Height());
}

platform::Point Segchar::ToEditor(platform::Point p) const {
    const double t = EditorScale();
    return {static_cast<int32_t>((p.x - minX_) * t) + kEditorMargin,
            static_cast<int32_t>((p.y - minY_) * t) + kEditorMargin};
}

bool Segchar::ToggleAtEditor(int32_t px, int32_t py) {
    const double t = EditorScale();
    // Inverts ToEditor, truncating to whole model units. A click that misses every segment returns
    // false and changes nothing.
    const double x = std::trunc((px - kEditorMargin) / t + minX_);
    const double y = std::trunc((py - kEditorMargin) / t + minY_);
    const int i = SegmentAt(x, y);
    if (i < 0) return false;
    Segment& segment = segments_[static_cast<size_t>(i)];
    segment.lit = segment.lit ? 0 : 1;
    return true;
}

void Segchar::DrawEditor(platform::Canvas& canvas) const {
    constexpr uint32_t kWhite = 0x00FFFFFF, kBlack = 0x00000000, kOutline = 0x00D8D8D8;
    canvas.Fill({0, 0, kEditorSize, kEditorSize}, kWhite);
    // Dark segments are filled white; a faint rim, drawn first and then covered inside, shows
    // where a click would light them.
    for (int32_t pen : {3, 1}) {
        for (const Segment& segment : segments_) {
            if (segment.lit) continue;
            const uint32_t color = pen > 1 ? kOutline : kWhite;
            for (const dataTriangle& t : segment.triangles)
                canvas.Polygon({ToEditor(t.a), ToEditor(t.b), ToEditor(t.c)}, color, color, pen);
        }
    }
    // Lit segments are filled black last, over the white background.
    for (const Segment& segment : segments_) {
        if (!segment.lit) continue;
        for (const dataTriangle& t : segment.triangles)
            canvas.Polygon({ToEditor(t.a), ToEditor(t.b), ToEditor(t.c)}, kBlack, kBlack);
    }
}

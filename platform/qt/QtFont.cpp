/*
 * Turns font records into QFonts: point-sized for screens or pixel-sized for device dots, with the
 * style bits and the pitch mapped onto Qt's settings.
 */
#include "platform/qt/QtFont.h"

#include "platform/qt/QtDialogs.h"

namespace platform {

QFont ToQFont(const Font& font) {
    QFont f(ToQString(font.name));
    if (font.Size() > 0) f.setPointSize(font.Size());
    f.setBold(font.style & Font::kBold);
    f.setItalic(font.style & Font::kItalic);
    f.setUnderline(font.style & Font::kUnderline);
    f.setStrikeOut(font.style & Font::kStrikeOut);
    if (font.pitch == Font::kFixedPitch) f.setFixedPitch(true);
    f.setStyleHint(font.pitch == Font::kFixedPitch ? QFont::Monospace : QFont::SansSerif);
    return f;
}

QFont ToQFontInDots(const Font& font) {
    QFont f = ToQFont(font);
    // The sign is ignored and zero becomes 1: heights of -40 and 40 both give 40 dots.
    f.setPixelSize(font.height == 0 ? 1 : (font.height < 0 ? -font.height : font.height));
    return f;
}

}  // namespace platform

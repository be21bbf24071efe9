/*
 * Converts blank-padded byte fields between the stored bytes and the notation of cuiFSegText,
 * between bytes and UTF-8 through cp1252, and to segment-character drawing. Edit stores text that
 * comes either from the command line or from the text editor's popup reply, cut and padded to the
 * field. Keys open an editor through OpenTextEditor, which prefers the window's text editor over
 * the in-place one. Shown, which drops trailing blanks, is the common first step of display,
 * conversion and preview.
 */
#include "radclone/model/SegTextCodec.h"

#include <algorithm>

#include "radclone/core/Cp1252.h"
#include "radclone/model/CodecCall.h"
#include "radclone/model/cuiFSegText.h"

namespace {

std::string Shown(const uint8_t* bytes, int length) {
    // A negative length gives an empty text.
    std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(std::max(length, 0)));
    // For an all-blank field, find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The text editor when the cell's window can open one, else the in-place editor.
void OpenTextEditor(CodecCall& call, const std::string& text, int length, int32_t caret, int32_t selected) {
    cmcCellObj& r = call.r;
    // The text editor is used only with a popup host, a sheet and a successful open. Otherwise the
    // in-place editor opens with the given caret and selection.
    if (r.popups && r.sheet && r.popups->OpenSegmentTextEditor(r, text, length)) {
        call.answer = cmcCellObj::kPopupOpened;
        return;
    }
    call.OpenEditor(text, caret, selected);
}

}  // namespace

std::string SegTextCodec::Display(const uint8_t* bytes, int length) {
    return cuiFSegText::Write(Shown(bytes, length));
}

int SegTextCodec::Edit(CodecCall& call, uint8_t* bytes, int length) {
    cmcCellObj& r = call.r;
    // A popup choice that carries a link is the text editor's reply, and its text is read from the
    // link, not from the request.
    const bool fromEditor = r.inputKind == cmcCellObj::kPopupChoice && r.link;
    if (call.Committing() || fromEditor) {
        std::string typed = cuiFSegText::Read(fromEditor ? r.link->inputText : r.inputText);
        // Cuts or pads to the field: length 8 turns "AB" into "AB" followed by six blanks. Bytes
        // past the field are never written.
        typed.resize(static_cast<size_t>(length), ' ');
        // Comparing first leaves the bytes untouched and returns 0 when nothing changed.
        if (std::equal(typed.begin(), typed.end(), bytes)) return 0;
        std::copy(typed.begin(), typed.end(), bytes);
        return 1;
    }
    if (r.inputKind != cmcCellObj::kCommandInput) return 0;
    const int32_t key = r.command;
    if (key == cmcCellObj::kEnter || key == cmcCellObj::kBackspace) {
        const std::string text = Display(bytes, length);
        // Enter and Backspace open the editor on the current text, with all of it selected.
        OpenTextEditor(call, text, length, 0, static_cast<int32_t>(text.size()));
    } else if (key >= 32 && key <= 126) {
        // A printable ASCII key opens the editor holding only that character, with the caret after
        // it.
        OpenTextEditor(call, std::string(1, static_cast<char>(key)), length, 1, 0);
    }
    return 0;
}

SegTextCodec::Typed SegTextCodec::FromUnicode(std::string_view utf8, int length) {
    Typed t;
    t.length = std::max(length, 0);
    std::string bytes = cuiFSegText::Read(cp1252::FromUnicode(utf8, &t.missing));
    // Counted before padding, with trailing blanks dropped. For length 4, "ABCDEF" gives
    // characters 6 and bytes "ABCD", so ReadsBackAsTyped is false.
    t.characters =
        static_cast<int>(Shown(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size())).size());
    bytes.resize(static_cast<size_t>(t.length), ' ');
    t.bytes = std::move(bytes);
    return t;
}

std::string SegTextCodec::UnicodeText(const std::string& bytes) {
    std::string text;
    for (char c : Shown(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()))) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes from 128 up are converted through cp1252. Lower bytes are written one at a time in
        // the notation.
        text += b >= 128 ? cp1252::CharOf(b) : cuiFSegText::Write(std::string(1, c));
    }
    return text;
}

std::string SegTextCodec::WithoutGlyph(const std::string& bytes) {
    std::string chars;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Each character is listed once, in order of its first appearance.
        if (b >= Segchar::kFirstBlankCode && chars.find(cp1252::CharOf(b)) == std::string::npos)
            chars += cp1252::CharOf(b);
    }
    return chars;
}

void SegTextCodec::Preview(CodecCall& call, const uint8_t* bytes, int length, const Segchar& model,
                           const Segchar::UserPatterns& user) {
    // Nothing is drawn without a canvas or with an empty segment model.
    if (!call.r.canvas || model.Empty()) return;
    std::string text = Shown(bytes, length);
    // The drawing stops where the notation does: at the first byte below 16.
    const auto end = std::find_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 16; });
    text.erase(end, text.end());
    const Segchar* segments = &model;
    // The lambda copies text and user but holds the model only by pointer, so the model must
    // outlive the paint callback.
    call.r.paint = [segments, text, user](platform::Canvas& canvas, const platform::Box& rect) {
        segments->DrawText(canvas, rect, kColumns, kRows, text, user);
    };
}

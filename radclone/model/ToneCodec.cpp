/*
 * Converts a tone setting to and from the text shown in a sheet cell, and applies edits to it.
 * Display shows a DTCS tone as octal digits, and shows a CTCSS tone or off as the text of a tone
 * list item. Edit handles, in turn, committed typed text (parsed as DTCS first, then matched
 * against the overlay's CTCSS items), a choice from the popup list, and single keys.
 */
#include "radclone/model/ToneCodec.h"

#include "radclone/core/cmcGTex.h"
#include "radclone/model/CodecCall.h"
#include "radclone/model/CodecText.h"
#include "radclone/model/EditorKeys.h"
#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cmcFCache.h"

using namespace codectext;

namespace {
constexpr int32_t kListLabel = 4;  // FlexDtcs
}

// Example: dtcsCode 83 gives the digits 1, 2 and 3 with 'N', so '123N'. The list without a DTCS
// item is used when DTCS is not allowed.
std::string ToneCodec::Display(CodecCall& call, const ToneSetting& tone, bool dtcsAllowed) {
    if (tone.on && tone.dtcs)
        return Format("%d%d%d%c", tone.dtcsCode >> 6 & 7, tone.dtcsCode >> 3 & 7, tone.dtcsCode & 7,
                      tone.inverted ? 'i' : 'N');
    int index = tone.on ? tone.toneIndex : ToneSetting::kIndexOff;
    return call.lists.ItemTextCached(dtcsAllowed ? kList : kListNonDtcs, kListLabel, index);
}

void ToneCodec::SetIndex(ToneSetting& tone, int index) {
    tone.dtcs = 0;
    // Off clears toneIndex to 0 and drops any DTCS, so an off tone packs with a low byte of 0.
    tone.on = index != ToneSetting::kIndexOff;
    tone.toneIndex = static_cast<uint16_t>(index == ToneSetting::kIndexOff ? 0 : index);
}

// Nothing in tone is written unless the whole text passes, so a failed parse leaves the tone
// untouched for the CTCSS match. Example: '123I' gives a code of 1*64 + 2*8 + 3 = 83, inverted.
bool ToneCodec::ParseDtcs(const std::string& text, ToneSetting& tone) {
    if (text.size() < 3 || text.size() > 4) return false;
    for (int i = 0; i < 3; ++i) {
        if (text[static_cast<size_t>(i)] < '0' || text[static_cast<size_t>(i)] > '7') return false;
    }
    if (text.size() == 4 && text[3] != 'I' && text[3] != 'N') return false;
    tone.on = 1;
    tone.dtcs = 1;
    tone.toneIndex = ToneSetting::kIndexDtcs;
    tone.dtcsCode = static_cast<uint16_t>((text[0] - '0') * 64 + (text[1] - '0') * 8 + (text[2] - '0'));
    tone.inverted = text.size() == 4 && text[3] == 'I';
    return true;
}

// The item number of the typed text in the CTCSS item list, or -1.
int ToneCodec::MatchCtcss(CodecCall& call, const std::string& text, std::string* found) {
    int first = -1, matches = 0, number = 0;
    for (int line = 0;; ++line) {
        std::string items = call.overlay.GetText(kItems, line);
        if (!items.empty() && items[0] == '#') break;
        size_t start = 0;
        while (true) {
            size_t comma = items.find(',', start);
            std::string item = Upper(Trim(std::string_view(items).substr(start, comma - start)));
            if (item.compare(0, text.size(), text) == 0 && item.size() >= text.size()) {
                if (first < 0 && found) *found = item;
                if (first < 0) first = number;
                ++matches;
            }
            ++number;
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (line > 64) break;  // a list without its closing line
    }
    // A single prefix match is taken at once. Several matches are taken, the first one winning,
    // only when at least two characters were typed, so a lone '1' that matches several items gives
    // -1.
    if (matches == 1 || (matches > 1 && text.size() > 1)) return first;
    return -1;
}

int ToneCodec::Edit(CodecCall& call, ToneSetting& tone, bool dtcsAllowed) {
    const ToneSetting before = tone;
    if (call.Committing()) {
        // Upper makes a typed 'i' match the 'I' that ParseDtcs looks for.
        std::string text = Upper(Trim(call.r.inputText));
        const int form = dtcsAllowed ? reject::kToneForm : reject::kToneFormNoDcs;
        if (text.empty()) {
            call.Reject(reject::kKey, form);
            return 0;
        }
        std::string ctcss;
        if (dtcsAllowed && ParseDtcs(text, tone)) {
            // Three digits 0-7 are a DCS code; when they also start a CTCSS tone, say how to get that.
            if (text.size() == 3 && MatchCtcss(call, text, &ctcss) >= 0)
                call.Note(reject::kKey, reject::kDcsTaken, {Display(call, tone, true), ctcss, ctcss});
            return tone == before ? 0 : 1;
        }
        int index = MatchCtcss(call, text);
        // The list's DTCS item cannot be picked by typing its text; typing the off item's text
        // switches the tone off.
        if (index < 0 || index == ToneSetting::kIndexDtcs) {
            call.Reject(reject::kKey, form);
            return 0;
        }
        SetIndex(tone, index);
        return tone == before ? 0 : 1;
    }
    if (call.Choosing()) {
        int index = call.r.link->capsule->index;
        if (index == ToneSetting::kIndexDtcs) {
            // The list's DTCS item switches to DTCS, keeping a code the tone already had.
            if (!dtcsAllowed) return 0;
            // Switching from CTCSS or off starts from a fresh setting with a default code and
            // normal polarity.
            if (!tone.dtcs || !tone.on) {
                tone = ToneSetting{};
                tone.dtcsCode = 023;
            }
            tone.on = tone.dtcs = 1;
            tone.toneIndex = ToneSetting::kIndexDtcs;
        } else if (index >= 0 && index < ToneSetting::kIndexDtcs) {
            SetIndex(tone, index);
        }
        return tone == before ? 0 : 1;
    }
    const int32_t key = call.Command();
    // On a DTCS tone, Space and Backspace flip the polarity instead of editing the text.
    if (tone.on && tone.dtcs && (key == cmcCellObj::kSpace || key == cmcCellObj::kBackspace)) {
        tone.inverted ^= 1;
        return 1;
    }
    editorkeys::Handle(call, Display(call, tone, dtcsAllowed), [](int32_t k) { return IsPrintable(k); });
    return 0;
}

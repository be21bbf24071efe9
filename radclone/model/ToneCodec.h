#pragma once

#include <string>

#include "radclone/model/ToneSetting.h"

struct CodecCall;

// CTCSS and DTCS tones of channels and CTone entries: CTCSS by its list item, DTCS as three
// octal digits with N (normal) or i (inverted).
class ToneCodec final {
public:
    static constexpr char kList[] = "GI_Sheet_Sel_Mch_CTone";
    static constexpr char kListNonDtcs[] = "GI_Sheet_Sel_Mch_CTone_NonDTCS";
    static constexpr char kItems[] = "GI_AppItem_Ctcss";

    static std::string Display(CodecCall& call, const ToneSetting& tone, bool dtcsAllowed);
    // 1 when the tone changed.
    static int Edit(CodecCall& call, ToneSetting& tone, bool dtcsAllowed);

private:
    static bool ParseDtcs(const std::string& text, ToneSetting& tone);
    // The item number of the typed text in the CTCSS items, or -1; found takes the item's text.
    static int MatchCtcss(CodecCall& call, const std::string& text, std::string* found = nullptr);
    static void SetIndex(ToneSetting& tone, int index);
};

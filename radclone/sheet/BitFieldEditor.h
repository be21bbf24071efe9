#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "radclone/core/cmcGTex.h"
#include "radclone/sheet/cmcCellCapsule.h"
#include "radclone/sheet/cmcCellObj.h"

// The logic of the bit-field dialog: a one-row sheet with one check cell per digit of a set.
// Without a sheet name of its own it generates its definitions into a private overlay store.
// Column n (from 1) of the check row is bit 26 - n of the value.
class BitFieldEditor final {
public:
    enum MarkStyle : uint8_t { kLetterO = 0, kCheckMark = 1 };
    static constexpr char kBuiltInSheet[] = "GI_Sheet_FBitsR";

    BitFieldEditor(const cmcCellObj& opener, int32_t value, int32_t first, int32_t last, uint8_t headerStyle,
                   uint8_t markStyle, const std::string& sheetName);
    BitFieldEditor(const BitFieldEditor&) = delete;
    BitFieldEditor& operator=(const BitFieldEditor&) = delete;

    // The generated definitions (built-in case).
    static std::vector<std::string> GeneratedLines(int32_t first, int32_t last, uint8_t headerStyle);

    // The store the dialog's sheet reads: the private one, or null for the program's overlay.
    cmcGTex* PrivateStore() { return ownStore_ ? &store_ : nullptr; }
    const std::string& SheetName() const { return sheetName_; }
    int32_t Value() const { return value_; }
    bool Bit(int32_t n) const { return ((value_ >> (26 - n)) & 1) != 0; }
    // The codec of the dialog's sheet: check cells here, every other cell to the opener's codec.
    int Codec(cmcCellObj& request, bool allowRefresh);
    // Hands the edited set to the opener's codec, once.
    void Commit();
    void Cancel() { cancelled_ = true; }
    bool Done() const { return committed_ || cancelled_; }
    const cmcCellObj& Opener() const { return opener_; }

private:
    int OpenerCodec(cmcCellObj& request, bool allowRefresh);

    cmcCellObj opener_;
    platform::Box openerRect_;
    cmcCellCapsule openerCapsule_;
    cmcGTex store_;
    bool ownStore_;
    std::string sheetName_;
    int32_t value_;
    int32_t first_, last_;
    uint8_t headerStyle_, markStyle_;
    bool cancelled_ = false;
    bool committed_ = false;
};

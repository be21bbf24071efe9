#pragma once

#include <cstdint>
#include <utility>

#include "radclone/sheet/cuiSheet.h"

struct cmcEvent;

// The memory channels of one bank ("Bank N" as parameter). A bare ':(LoopFrom)' repeats the
// channel block once per channel of the bank, plus an empty row for a new channel on screen;
// the cell array has room for the largest bank so rows can be appended while editing.
class iuiSh_ChBank : public cuiSheet {
public:
    static constexpr int32_t kRowCapacity = 138;

    // Subscribes to the environment's event manager, when there is one, for the events 30 to 33.
    iuiSh_ChBank(cmcGTex& overlay, const platform::TextMeasurer& measurer, const datSheetEnv& env);
    ~iuiSh_ChBank() override;

    std::string SetParameter(const std::string& text) override;
    // The bank of a parameter "Bank N[,...]"; false when it names none.
    static bool ParseBank(const std::string& parameter, int32_t& bank);
    void Build() override;
    void DirectiveItem(std::string_view item) override;
    void Layout() override;
    void LayoutRows(const std::string& record) override;
    void FillCells(const std::string& record) override;
    void RowHook(int32_t row) override;
    std::string PrintTitle() const override;
    bool IsPrintable() const override;

    // Event 30 is answered with the bank as pointer and its first channel as integer.
    std::pair<int32_t, int32_t> BankQuery() const { return {bank_, bankFirst_}; }
    void RefreshTitle();
    bool AppendChannelRow();
    bool RemoveLastRow();

    int32_t Bank() const { return bank_; }
    int32_t BankFirst() const { return bankFirst_; }
    int32_t BankCount() const { return bankCount_; }
    bool SmarTrunk() const { return smarTrunk_; }

protected:
    int32_t RowCapacity() const override { return kRowCapacity; }

private:
    static void OnEvent(void* context, const cmcEvent& event);
    void ReadBank();
    void HideSmarTrunkColumns();
    std::string SmarTrunkSuffix() const;
    std::string BankName() const;

    int32_t bank_ = 0;
    int32_t bankFirst_ = 0;
    int32_t bankCount_ = 0;
    bool smarTrunk_ = false;
    int32_t firstChannelRow_ = -1;
};

#pragma once

#include <cstdint>
#include <utility>

#include "cuiSheet.h"

// The memory channels of one bank ("Bank N" as parameter). A bare ':(LoopFrom)' repeats the
// channel block once per channel of the bank, plus an empty row for a new channel on screen;
// the cell array has room for the largest bank so rows can be appended while editing.
class iuiSh_ChBank : public cuiSheet {
public:
    static constexpr int32_t kRowCapacity = 138;
    // Event numbers this sheet answers (see HandleEvent).
    enum Event : uint8_t { kEvBankQuery = 30, kEvTitleRefresh = 31, kEvAppendRow = 32, kEvRemoveRow = 33 };

    using cuiSheet::cuiSheet;

    std::string SetParameter(const std::string& text) override;
    void Build() override;
    void DirectiveItem(std::string_view item) override;
    void Layout() override;
    void LayoutRows(const std::string& record) override;
    void FillCells(const std::string& record) override;
    void RowHook(int32_t row) override;
    std::string PrintTitle() const override;
    bool IsPrintable() const override;

    // The event handlers. The event manager's subscription calls HandleEvent; a query answer
    // (event 30) comes back in answer.
    bool HandleEvent(int type, std::pair<int32_t, int32_t>* answer = nullptr);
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

#include "radclone/model/iuiSh_Common.h"

#include "radclone/sheet/CellSyntax.h"

namespace {

// "Name n": true with n when the item is the filter name, a blank and a number.
bool Filter(std::string_view item, std::string_view name, int32_t& n) {
    if (item.substr(0, name.size()) != name || item.size() <= name.size() || item[name.size()] != ' ') return false;
    bool ok = false;
    n = cellsyntax::ParseDecimal(item.substr(name.size()), &ok);
    return ok;
}

}  // namespace

void iuiSh_Common::DirectiveItem(std::string_view item) {
    int32_t n = 0;
    bool skip = false;
    if (Filter(item, "Only_Pmr", n)) {
        skip = !env_.pmrSelected;
    } else if (Filter(item, "Only_Lmr", n)) {
        skip = env_.pmrSelected;
    } else if (Filter(item, "Only_SACC", n)) {
        skip = !env_.saccOption;
    } else if (item.substr(0, 5) == "Only_") {
        return;  // Only_USET1, Only_USET6..10, Only_EXT1 and filters without a count never skip
    } else {
        cuiSheet::DirectiveItem(item);
        return;
    }
    if (skip && n > 0) skipLines_ = n;
}

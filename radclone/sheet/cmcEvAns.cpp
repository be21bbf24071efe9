#include "radclone/sheet/cmcEvAns.h"

#include "radclone/sheet/cmcEvent.h"

// Frees the rest of the chain iteratively: a query may collect many answers.
cmcEvAns::~cmcEvAns() {
    std::unique_ptr<cmcEvAns> n = std::move(next_);
    while (n) n = std::move(n->next_);
}

std::string_view cmcEvAns::Text() const {
    return cmcEvent::TextOf(data_);
}

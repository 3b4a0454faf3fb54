// Form1 and a saved match: the table put back at once from the game state, the resume entry,
// and the person's hint.

#include "engine/saved_match.h"
#include "model/cards.h"
#include "table/table_window.h"

namespace kavalo {

bool TableWindow::resume_match(const SavedMatch& match) {
    if (gone_ || engine_->busy()) return false;
    bool resumed = false;
    after_entry(engine_->resume(match, &resumed));
    return resumed;
}

void TableWindow::on_hint() {
    if (gone_ || engine_->busy()) return;
    after_entry(engine_->hint());
}

// Every picture where the game's motions would have left it: the hands (the person's faces,
// the others' backs), the discard pile's top, and the melds in their group places, runs or
// the ninth group, stacked as laid.
void TableWindow::restore_table() {
    const GameState& g = engine_->state();
    reset_table(g.stock_left);
    pile_changed();

    const int32_t pile_top = g.discard_count > 0 ? g.discard_pile(g.discard_count) : 0;
    std::array<bool, kCards + 1> elsewhere{};
    for (int p = 1; p <= kPlayers; ++p) {
        for (int s = 1; s <= kSlots; ++s) elsewhere[static_cast<size_t>(g.hand(p, s))] = true;
    }
    for (int i = 1; i <= g.discard_count; ++i) {
        elsewhere[static_cast<size_t>(g.discard_pile(i))] = true;
    }
    for (int cd = 1; cd <= kCards; ++cd) {
        if (g.used_card(cd) != -1 || elsewhere[static_cast<size_t>(cd)]) continue;
        Place pl{Place::Ninth, 0, 0};
        if (g.run_card(cd) != 0) {
            pl = {Place::Run, 0, 0};
        } else {
            for (int d = 1; d <= 8; ++d) {
                if (g.group_rank(d) == rank_of(cd)) pl = {Place::Group, d, 0};
            }
        }
        place_[static_cast<size_t>(cd)] = pl;
        img(cd)->set_marker(g.laid_by(cd));
        img(cd)->show();
        place_table_card(cd);
    }
    for (int cd = 1; cd <= kCards; ++cd) {
        if (place_[static_cast<size_t>(cd)].kind != Place::None) restack(cd);
    }
    mark_run_gaps();

    for (int seat = 1; seat <= kPlayers; ++seat) place_hand(seat, true);
    for (int s = 1; s <= kSlots; ++s) {
        const int32_t cd = g.hand(1, s);
        // A discard being claimed is still shown on the pile.
        if (cd == 0 || (s == kSlots && cd == pile_top && cd == g.last_discard)) continue;
        img(cd)->show();
        img(cd)->raise();
    }
}

}  // namespace kavalo

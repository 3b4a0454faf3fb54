// Form1 and a saved match: the resume entry and the person's hint (the scene puts the table
// back from the game state, TableScene::restore_table).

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

}  // namespace kavalo

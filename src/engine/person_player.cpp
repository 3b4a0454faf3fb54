/*
 * Turns a call offered to the person into a yes-or-no question worded by the first move's kind,
 * and answers with that move or a pass.
 */
#include "engine/person_player.h"

#include "model/texts.h"

namespace kavalo {

Move PersonPlayer::choose_call(const SeatView&, const std::vector<Move>& moves) {
    const char* text = nullptr;
    switch (call_kind(moves.front())) {
        case CallKind::Kan:
            text = texts::kAskKan;
            break;
        case CallKind::Pon:
            text = texts::kAskPon;
            break;
        case CallKind::Chi:
            text = texts::kAskChi;
            break;
        default:
            return moves.front();  // ﾁｰﾄｲﾂ is never asked
    }
    // Any answer other than Yes declines the call.
    return view_.message(text, texts::kTitleConfirm, Buttons::YesNo, Icon::Exclamation) ==
                   Answer::Yes
               ? moves.front()
               : Move::pass();
}

}  // namespace kavalo

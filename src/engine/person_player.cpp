#include "engine/person_player.h"

namespace kavalo {

bool PersonPlayer::accept_call(const SeatView&, CallKind kind) {
    const char* text = nullptr;
    switch (kind) {
        case CallKind::Kan:
            text = "カンできます。カンしますか？";
            break;
        case CallKind::Pon:
            text = "ポンできます。ポンしますか？";
            break;
        case CallKind::Chi:
            text = "チーできます。チーしますか？";
            break;
        default:
            return true;  // ﾁｰﾄｲﾂ is never asked
    }
    return view_.message(text, "確認", Buttons::YesNo, Icon::Exclamation) == Answer::Yes;
}

}  // namespace kavalo

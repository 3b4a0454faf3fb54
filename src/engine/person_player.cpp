/*
 * Asks the person with a Yes/No box whether to make an offered ｶﾝ, ﾎﾟﾝ or ﾁｰ, picking the question
 * by the kind of call; an answer other than Yes declines.
 */
#include "engine/person_player.h"

#include "model/texts.h"

namespace kavalo {

bool PersonPlayer::accept_call(const SeatView&, CallKind kind) {
    const char* text = nullptr;
    switch (kind) {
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
            return true;  // ﾁｰﾄｲﾂ is never asked
    }
    return view_.message(text, texts::kTitleConfirm, Buttons::YesNo, Icon::Exclamation) ==
           Answer::Yes;
}

}  // namespace kavalo

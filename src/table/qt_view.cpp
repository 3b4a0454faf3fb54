// The table scene as the engine's View: pauses, message boxes, the hands, card motion, the
// table put back from a game state, and the windows, speech and sounds the engine opens.
// Everything here shows what the engine decided; nothing decides.

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <limits>

#include "audio/midi.h"
#include "engine/engine.h"
#include "model/cards.h"
#include "model/texts.h"
#include "model/timings.h"
#include "table/card_art.h"
#include "table/cutin_screen.h"
#include "table/message_box.h"
#include "table/ranking_window.h"
#include "table/results_window.h"
#include "table/speech_window.h"
#include "table/table_scene.h"

namespace kavalo {

namespace {
QString text_of(const std::string& s) {
    QString t = QString::fromStdString(s);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}
}  // namespace

// --- time and events

void TableScene::pause(int ms) {
    wait_for(paced_pause_ms(host_.preferences().speed, ms));
}

void TableScene::let_events_run() {
    throw_if_gone();
    QCoreApplication::processEvents();
    throw_if_gone();
}

Answer TableScene::message(const std::string& text, const std::string& title, Buttons buttons,
                           Icon icon) {
    throw_if_gone();
    BoxExtras extras;
    // A call question names the card on offer and who threw it, and stands beside the
    // table's groups, where it hides neither the discard pile nor the person's hand.
    const GameState& g = engine_->state();
    if ((text == texts::kAskKan || text == texts::kAskPon || text == texts::kAskChi) &&
        g.last_discard >= 1 && g.last_discard <= kCards) {
        extras.object_name = QStringLiteral("call_question");
        extras.detail =
            QCoreApplication::translate("TableWindow", "捨て札：%1（%2）")
                .arg(card_name(g.last_discard),
                     last_discarder_ >= 1 && last_discarder_ <= kPlayers
                         ? QString::fromStdString(pd_.member_name(last_discarder_)).trimmed()
                         : QString());
        extras.place = [this](QSize box) { return call_question_place(box); };
    }
    // The engine's fixed texts come from the catalogue; a text without a translation, such as
    // one composed with a name, comes back as it is.
    const Answer a = show_message_box(
        host_.host_window(), QCoreApplication::translate("Engine", text.c_str()),
        QCoreApplication::translate("Engine", title.c_str()), buttons, icon, extras);
    throw_if_gone();
    return a;
}

QPoint TableScene::call_question_place(QSize box) const {
    // Centred over the table with its bottom on the table's top edge: over seat 3's backs and
    // the labels, never over the pile in the middle or the hand below. Kept on the screen.
    const QRect felt =
        to_screen(QRect(layout_.left(), layout_.top(), layout_.right() - layout_.left(),
                        layout_.bottom() - layout_.top()));
    QPoint at = surface_->mapToGlobal(
        QPoint(felt.center().x() - box.width() / 2, felt.top() - box.height()));
    if (const QScreen* scr = surface_->screen()) {
        const QRect avail = scr->availableGeometry();
        at.setX(
            std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() - box.width())));
        at.setY(
            std::clamp(at.y(), avail.top(), std::max(avail.top(), avail.bottom() - box.height())));
    }
    return at;
}

// Every picture where the game's motions would have left it: the hands (the person's faces,
// the others' backs), the discard pile's top, and the melds in their group places, runs or
// the ninth group, stacked as laid.
void TableScene::restore_table() {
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

// --- table and labels

void TableScene::reset_table(int stock_count) {
    for (CardPicture* c : img_) {
        put(c, layout_.stock());
        c->hide();
        c->setEnabled(false);
    }
    img(PictureId::discard_top())->set_art(PictureId::discard_top());
    for (CardPicture* c : img_) {
        c->set_marker(0);
        c->set_gap_before(false);
    }
    move_focus(0);
    focus_pos_ = 0;
    place_.fill(Place{});
    raised_.fill(false);
    compute_table_rect(QSize(kClientWidth, kClientHeight));
    place_middle_column();
    lblzan2_->setText(QString::number(stock_count));
    lblzan1_->show();
    lblzan2_->show();
    lblzan1_->raise();
    lblzan2_->raise();
    img(PictureId::stock())->show();
}

void TableScene::labels_changed(const TableLabels& labels) {
    for (int p = 1; p <= kPlayers; ++p) {
        const auto i = static_cast<size_t>(p - 1);
        lblten_[i]->setText(QString::number(labels.totals[i]));
    }
    // lblkai keeps the last game's number between matches.
    if (labels.game > 0)
        lblkai_->setText(
            QCoreApplication::translate("TableWindow", "%1回戦").arg(QString::number(labels.game)));
    lblzan2_->setText(QString::number(labels.stock));
    high_score_changed(labels.hi_name, labels.hi_score);
    banner_changed(labels.banner);
}

void TableScene::high_score_changed(const std::string& name, int score) {
    lblhiname_->setText(QString::fromStdString(name));
    lblscore_->setText(QString::number(score));
}

void TableScene::banner_changed(const std::string& text) {
    lblinfo_->setText(QString::fromStdString(text));
}

void TableScene::controls_changed(const Controls& controls) {
    for (int c = 0; c < kCmdCount; ++c) cmd_[static_cast<size_t>(c)]->setEnabled(controls.cmd[c]);
    for (int cd = 1; cd <= kCards; ++cd) img(cd)->setEnabled(controls.card(cd));
    host_.menus_changed(controls.start_game, controls.bgm_on);
    // The keyboard's focus stays on a card of the hand: the first one when it has none.
    const std::vector<int> hand = hand_in_order();
    // After a meld the focus stays where it was in the hand, not back on the first card.
    if (std::find(hand.begin(), hand.end(), focus_card_) == hand.end()) {
        const int pos = std::clamp(focus_pos_, 0, std::max(0, int(hand.size()) - 1));
        move_focus(hand.empty() ? 0 : hand[static_cast<size_t>(pos)]);
    }
    show_turn();
}

void TableScene::card_raised(int card_no, bool raised) {
    if (card_no < 1 || card_no > kCards) return;
    raised_[static_cast<size_t>(card_no)] = raised;
    put(img(card_no), base(img(card_no)).x(),
        layout_.seat_pos(1, 0).y() - (raised ? TableLayout::kRaise : 0));
}

void TableScene::arrange(int seat) {
    if (seat >= 1 && seat <= kPlayers) place_hand(seat, true);
}

// --- card motion

void TableScene::move_picture(int idx, int x1, int y1, int x2, int y2, int step_ms) {
    CardPicture* pic = img(idx);
    pic->show();
    pic->raise();  // a moving card passes over everything on the table
    const bool mx = x1 != x2, my = y1 != y2;
    if (!mx && !my) return;
    struct Moving {
        int& m;
        Moving(int& mv, int i) : m(mv) { m = i; }
        ~Moving() { m = -1; }
    } moving(moving_, idx);
    // 最速 moves the card in one step.
    const int paced = paced_motion_step_px(host_.preferences().speed);
    const int step = paced > 0 ? paced : std::numeric_limits<int>::max() / 4;
    int x = x1, y = y1;
    for (;;) {
        if (mx) x = x1 > x2 ? std::max(x - step, x2) : std::min(x + step, x2);
        if (my) y = y1 > y2 ? std::max(y - step, y2) : std::min(y + step, y2);
        const QPoint at = base(pic).topLeft();
        put(pic, mx ? x : at.x(), my ? y : at.y());
        if ((!mx || x == x2) && (!my || y == y2)) return;
        const int ms = scaled(step_ms);
        if (ms > 0) hold_input(ms);
        let_events_run();
    }
}

void TableScene::deal_card(int seat, int i, int card_no) {
    const QPoint from = stock_pos();
    const QPoint to = seat_pos(seat, i);
    if (seat == 1) {
        move_picture(card_no, from.x(), from.y(), to.x(), to.y(), kMotionStepMs);
        return;
    }
    put(img(card_no), to);
    img(card_no)->hide();
    move_picture(PictureId::back(seat, i), from.x(), from.y(), to.x(), to.y(), kMotionStepMs);
}

void TableScene::draw_card(int seat, int card_no) {
    const GameState& g = engine_->state();
    const int n = g.hand_count(seat);
    const QPoint from = stock_pos();
    const QPoint to = seat_pos(seat, k_of(n) + n);
    if (seat == 1) {
        move_picture(card_no, from.x(), from.y(), to.x(), to.y(), kMotionStepMs);
        return;
    }
    put(img(card_no), to);
    img(card_no)->hide();
    move_picture(PictureId::back(seat, kSlots), from.x(), from.y(), to.x(), to.y(), kMotionStepMs);
}

void TableScene::discard_card(int seat, int slot, int card_no) {
    last_discarder_ = seat;
    if (focus_card_ == card_no) move_focus(0);
    img(PictureId::back(seat, slot))->hide();
    raised_[static_cast<size_t>(card_no)] = false;
    CardPicture* face = img(card_no);
    const QPoint to = pile_pos();
    const QPoint from = base(face).topLeft();
    move_picture(card_no, from.x(), from.y(), to.x(), to.y(), kMotionStepMs);
    CardPicture* top = img(PictureId::discard_top());
    top->set_art(PictureId::face(card_no));
    top->show();
    top->raise();
    face->hide();
}

void TableScene::pile_changed() {
    const GameState& g = engine_->state();
    if (g.discard_count > 0) {
        img(PictureId::discard_top())->set_art(PictureId::face(g.discard_pile(g.discard_count)));
        img(PictureId::discard_top())->show();
    } else {
        img(PictureId::discard_top())->hide();
    }
}

// A card's motion to the table. The engine keeps hand, hand_count, group_rank and run_card; the
// place is remembered here so that a re-layout can put the card back.
void TableScene::move_to_table(int seat, int slot, int card_no, int group) {
    CardPicture* face = img(card_no);
    const QPoint from = base(face).topLeft();
    Place pl;
    QPoint to;
    if (group >= 1 && group <= 8) {
        pl = {Place::Group, group, 0};
        to = layout_.group_pos(group, suit_of(card_no));
    } else if (group == 0) {
        pl = {Place::Run, 0, 0};
        to = layout_.run_pos(card_no);
    } else {
        pl = {Place::Ninth, 0, 0};
        to = layout_.ninth_pos(suit_of(card_no));
    }
    img(PictureId::back(seat, slot))->hide();
    raised_[static_cast<size_t>(card_no)] = false;
    place_[static_cast<size_t>(card_no)] = pl;
    if (focus_card_ == card_no) move_focus(0);
    face->set_marker(seat);
    move_picture(card_no, from.x(), from.y(), to.x(), to.y(), kMotionStepMs);
    face->setEnabled(false);
    restack(card_no);
    mark_run_gaps();
}

void TableScene::mark_run_gaps() {
    for (int suit = 1; suit <= 4; ++suit) {
        bool lower_there = false;  // a card of a lower rank of this suit lies on the run grid
        for (int r = 1; r <= 13; ++r) {
            const int cd = (suit - 1) * 13 + r;
            const bool here = place_[static_cast<size_t>(cd)].kind == Place::Run;
            const bool prev_here = r > 1 && place_[static_cast<size_t>(cd - 1)].kind == Place::Run;
            img(cd)->set_gap_before(here && lower_there && !prev_here);
            lower_there = lower_there || here;
        }
    }
}

// Overlapping table cards lie like a fanned hand: each card under its right-hand neighbour
// (the next rank of a run, the next suit of a group; the next suit below in the ninth
// group), so every card's corner index stays readable.
void TableScene::restack(int card_no) {
    const Place pl = place_[static_cast<size_t>(card_no)];
    const int rank = rank_of(card_no), suit = suit_of(card_no);
    for (int i = 1; i <= (pl.kind == Place::Run ? 13 : 4); ++i) {
        const int c = pl.kind == Place::Run ? (suit - 1) * 13 + i : (i - 1) * 13 + rank;
        const Place& other = place_[static_cast<size_t>(c)];
        if (other.kind == pl.kind && other.a == pl.a) img(c)->raise();
    }
}

void TableScene::tietoi_claim(int seat, int card_no) {
    const GameState& g = engine_->state();
    const QPoint seventh = base(img(g.hand(seat, 7))).topLeft();
    // Beside the seventh card: along the hand line, at seat 3 to its left.
    const QPoint step = seat == 3 ? -TableLayout::hand_step(3) : TableLayout::hand_step(seat);
    const QPoint to = seventh + step;
    CardPicture* face = img(card_no);
    const QPoint from = base(face).topLeft();
    move_picture(card_no, from.x(), from.y(), to.x(), to.y(), kMotionStepMs);
    if (seat != 1) face->hide();
}

void TableScene::open_winner_hand(int seat) {
    if (seat < 2 || seat > kPlayers) return;
    const GameState& g = engine_->state();
    QPoint last;
    int last_q = 0;
    for (int s = 1; s <= kSlots; ++s) {
        const int cd = g.hand(seat, s);
        if (cd == 0) continue;
        CardPicture* back = img(PictureId::back(seat, s));
        QPoint at;
        int q;
        if (s < kSlots) {
            at = base(back).topLeft();
            q = q_of_slot(seat, s);
        } else {
            // One picture beyond slot 7 along the hand line.
            at = last + TableLayout::hand_step(seat);
            q = last_q + 1;
        }
        back->hide();
        CardPicture* face = img(PictureId::open_face(seat, cd));
        put(face, at);
        face->show();
        face->raise();
        place_[static_cast<size_t>(cd)] = {Place::Seat, seat, q};
        if (s == 7) {
            last = at;
            last_q = q;
        }
    }
}

void TableScene::open_hands(int seat_mask) {
    const GameState& g = engine_->state();
    for (int seat = 2; seat <= kPlayers; ++seat) {
        if (!(seat_mask & (1 << seat))) continue;
        for (int s = 1; s <= kSlots; ++s) {
            const int cd = g.hand(seat, s);
            if (cd == 0) continue;
            CardPicture* back = img(PictureId::back(seat, s));
            CardPicture* face = img(PictureId::open_face(seat, cd));
            put(face, base(back).topLeft());
            back->hide();
            face->show();
            face->raise();
            place_[static_cast<size_t>(cd)] = {Place::Seat, seat, q_of_slot(seat, s)};
        }
    }
    surface_->repaint();
}

void TableScene::stock_refill(bool stock_shown) {
    if (stock_shown) {
        img(PictureId::stock())->show();
        return;
    }
    const GameState& g = engine_->state();
    img(PictureId::stock())->hide();
    img(PictureId::discard_top())->hide();
    for (int i = 1; i <= g.discard_count; ++i) {
        const int cd = g.discard_pile(i);
        if (cd >= 1 && cd <= kCards) img(cd)->hide();
    }
}

// --- speech and windows

void TableScene::speech(int speaker, const std::string& text, int ms) {
    throw_if_gone();
    const QString picture = speaker >= 1 && speaker <= kPlayers
                                ? QString::fromStdString(seat_picture_[speaker])
                                : QString();
    // Placed as beside the window at its normal size, then scaled with the table; it ends
    // above the person's hand and the buttons so that neither is ever covered.
    constexpr int kBorder = 4;  // the old frame: 800 x 567 round the 792 x 520 client area
    const QRect frame(-kBorder, kBorder + kClientHeight - static_cast<int>(kOuterHeight),
                      static_cast<int>(kOuterWidth), static_cast<int>(kOuterHeight));
    QRect r = SpeechWindow::placement(frame, speaker);
    const int hand_top = layout_.seat_pos(1, 0).y() - TableLayout::kRaise -
                         2;  // a raised card's top, and a little air
    if (speaker >= 1 && speaker <= kPlayers && r.bottom() >= hand_top) r.moveBottom(hand_top - 1);
    QRect g = to_screen(r);
    g.moveTopLeft(surface_->mapToGlobal(g.topLeft()));
    speech_->present_scaled(g, stage_.scale, speaker, text_of(text), picture);
    struct Hide {
        SpeechWindow* s;
        ~Hide() { s->hide(); }
    } hide_after{speech_};
    wait_for(paced_speech_ms(host_.preferences().speed, ms));
}

void TableScene::show_results() {
    throw_if_gone();
    if (!form2_) form2_ = new ResultsWindow(host_.host_window());
    form2_->refresh(pd_);
    form2_->exec();
    throw_if_gone();
}

void TableScene::show_ranking() {
    throw_if_gone();
    RankingWindow f(pd_, host_.host_window());
    f.exec();
    throw_if_gone();
}

void TableScene::show_cutin(const CutInScreen& screen) {
    throw_if_gone();
    std::string path;
    const int m =
        screen.speaker >= 1 && screen.speaker <= kPlayers ? pd_.member_no(screen.speaker) : 0;
    if (m >= 1 && m <= 20 && screen.picture >= 1 && screen.picture <= 4) {
        path = pd_.characters.picture(m, screen.picture);
    }
    show_cutin_modal(host_.host_window(), screen, QString::fromStdString(path));
    throw_if_gone();
}

// --- music

// Every piece other than the music while playing is a jingle (the end of a game or a match).
void TableScene::midi_file(const std::string& path) {
    midi_is_jingle_ = path != engine_->display().bgm_file;
    if (!midi_) midi_ = std::make_unique<MidiPlayer>();
    midi_->FileName(path);
}

void TableScene::midi_play() {
    if (midi_is_jingle_ && !host_.preferences().jingles) return;
    if (!midi_) midi_ = std::make_unique<MidiPlayer>();
    midi_->Play();
}

void TableScene::midi_stop() {
    if (midi_) midi_->StopM();
}

void TableScene::midi_play_loop2() {
    if (midi_) midi_->PlayLoop2();
}

// The wave sounds are the characters' voices.
void TableScene::play_wave(const std::string& path, int mode) {
    if (!host_.preferences().voices) return;
    ::kavalo::play_wave(path, mode);
}

}  // namespace kavalo

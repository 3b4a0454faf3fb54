// Form1 as the engine's view: pauses, message boxes, the hands, card motion and the windows
// the engine opens. Everything here shows what the engine decided; nothing decides.

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <limits>

#include "audio/midi.h"
#include "model/cards.h"
#include "model/timings.h"
#include "table/cutin_screen.h"
#include "table/message_box.h"
#include "table/ranking_window.h"
#include "table/results_window.h"
#include "table/speech_window.h"
#include "table/table_window.h"

namespace kavalo {

namespace {
QString text_of(const std::string& s) {
    QString t = QString::fromStdString(s);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}
}  // namespace

// --- time and events

void TableWindow::pause(int ms) {
    wait_for(paced_pause_ms(prefs_.speed, ms));
}

void TableWindow::wait_for(int ms) {
    throw_if_gone();
    hold_input(scaled(ms));
    throw_if_gone();
}

void TableWindow::let_events_run() {
    throw_if_gone();
    QCoreApplication::processEvents();
    throw_if_gone();
}

Answer TableWindow::message(const std::string& text, const std::string& title, Buttons buttons,
                            Icon icon) {
    throw_if_gone();
    // The engine's fixed texts come from the catalogue; a text without a translation, such as
    // one composed with a name, comes back as it is.
    const Answer a =
        show_message_box(this, QCoreApplication::translate("Kavalo", text.c_str()),
                         QCoreApplication::translate("Kavalo", title.c_str()), buttons, icon);
    throw_if_gone();
    return a;
}

// --- table and labels

void TableWindow::reset_table(int stock_count) {
    const QPoint stock(L_ + 5 * w_, T_ + h_);
    for (CardPicture* c : img_) {
        put(c, stock);
        c->hide();
        c->setEnabled(false);
    }
    img(86)->set_art(86);
    for (CardPicture* c : img_) c->set_marker(0);
    move_focus(0);
    place_.fill(Place{});
    raised_.fill(false);
    compute_table_rect(QSize(kClientWidth, kClientHeight));
    place_middle_column();
    lblzan2_->setText(QString::number(stock_count));
    lblzan1_->show();
    lblzan2_->show();
    lblzan1_->raise();
    lblzan2_->raise();
    img(0)->show();
}

void TableWindow::labels_changed(const TableLabels& labels) {
    for (int p = 1; p <= kPlayers; ++p) {
        const auto i = static_cast<size_t>(p - 1);
        lblten_[i]->setText(QString::number(labels.totals[i]));
    }
    // lblkai keeps the last game's number between matches.
    if (labels.game > 0)
        lblkai_->setText(
            QCoreApplication::translate("Kavalo", "%1回戦").arg(QString::number(labels.game)));
    lblzan2_->setText(QString::number(labels.stock));
    high_score_changed(labels.hi_name, labels.hi_score);
    banner_changed(labels.banner);
}

void TableWindow::high_score_changed(const std::string& name, int score) {
    lblhiname_->setText(QString::fromStdString(name));
    lblscore_->setText(QString::number(score));
}

void TableWindow::banner_changed(const std::string& text) {
    lblinfo_->setText(QString::fromStdString(text));
}

void TableWindow::controls_changed(const Controls& controls) {
    for (int c = 0; c < kCmdCount; ++c) cmd_[static_cast<size_t>(c)]->setEnabled(controls.cmd[c]);
    for (int cd = 1; cd <= kCards; ++cd) img(cd)->setEnabled(controls.card(cd));
    mnu_kaisi_->setEnabled(controls.start_game);
    bgm_on_ = controls.bgm_on;
    mnu_bgm_->setChecked(bgm_on_);
    // The keyboard's focus stays on a card of the hand: the first one when it has none.
    const std::vector<int> hand = hand_in_order();
    if (std::find(hand.begin(), hand.end(), focus_card_) == hand.end())
        move_focus(hand.empty() ? 0 : hand.front());
    show_turn();
}

void TableWindow::card_raised(int card_no, bool raised) {
    if (card_no < 1 || card_no > kCards) return;
    raised_[static_cast<size_t>(card_no)] = raised;
    put(img(card_no), base(img(card_no)).x(), B_ + 20 - (raised ? 10 : 0));
}

void TableWindow::arrange(int seat) {
    if (seat >= 1 && seat <= kPlayers) place_hand(seat, true);
}

// --- card motion

void TableWindow::move_picture(int idx, int x1, int y1, int x2, int y2, int step_ms) {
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
    const int paced = paced_motion_step_px(prefs_.speed);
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

void TableWindow::deal_card(int seat, int i, int card_no) {
    const QPoint from = stock_pos();
    const QPoint to = seat_pos(seat, i);
    if (seat == 1) {
        move_picture(card_no, from.x(), from.y(), to.x(), to.y(), kMotionStepMs);
        return;
    }
    put(img(card_no), to);
    img(card_no)->hide();
    move_picture(slot_first(seat) + i - 1, from.x(), from.y(), to.x(), to.y(), kMotionStepMs);
}

void TableWindow::draw_card(int seat, int card_no) {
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
    move_picture(slot_first(seat) + 7, from.x(), from.y(), to.x(), to.y(), kMotionStepMs);
}

void TableWindow::discard_card(int seat, int slot, int card_no) {
    if (focus_card_ == card_no) move_focus(0);
    img(slot_first(seat) + slot - 1)->hide();
    raised_[static_cast<size_t>(card_no)] = false;
    CardPicture* face = img(card_no);
    const QPoint to = pile_pos();
    const QPoint from = base(face).topLeft();
    move_picture(card_no, from.x(), from.y(), to.x(), to.y(), kMotionStepMs);
    img(86)->set_art(card_no);
    img(86)->show();
    img(86)->raise();
    face->hide();
}

void TableWindow::pile_changed() {
    const GameState& g = engine_->state();
    if (g.discard_count > 0) {
        img(86)->set_art(g.discard_pile(g.discard_count));
        img(86)->show();
    } else {
        img(86)->hide();
    }
}

// A card's motion to the table. The engine keeps hand, hand_count, group_rank and run_card; the
// place is remembered here so that a re-layout can put the card back.
void TableWindow::move_to_table(int seat, int slot, int card_no, int group) {
    CardPicture* face = img(card_no);
    const QPoint from = base(face).topLeft();
    Place pl;
    QPoint to;
    if (group >= 1 && group <= 8) {
        pl = {Place::Group, group, 0};
        to = group_pos(group, suit_of(card_no));
    } else if (group == 0) {
        pl = {Place::Run, 0, 0};
        to = run_pos(card_no);
    } else {
        pl = {Place::Ninth, 0, 0};
        to = ninth_pos(suit_of(card_no));
    }
    img(slot_first(seat) + slot - 1)->hide();
    raised_[static_cast<size_t>(card_no)] = false;
    place_[static_cast<size_t>(card_no)] = pl;
    if (focus_card_ == card_no) move_focus(0);
    face->set_marker(seat);
    move_picture(card_no, from.x(), from.y(), to.x(), to.y(), kMotionStepMs);
    face->setEnabled(false);
    restack(card_no);
}

// Overlapping table cards lie like a fanned hand: each card under its right-hand neighbour
// (the next rank of a run, the next suit of a group; the next suit below in the ninth
// group), so every card's corner index stays readable.
void TableWindow::restack(int card_no) {
    const Place pl = place_[static_cast<size_t>(card_no)];
    const int rank = rank_of(card_no), suit = suit_of(card_no);
    for (int i = 1; i <= (pl.kind == Place::Run ? 13 : 4); ++i) {
        const int c = pl.kind == Place::Run ? (suit - 1) * 13 + i : (i - 1) * 13 + rank;
        const Place& other = place_[static_cast<size_t>(c)];
        if (other.kind == pl.kind && other.a == pl.a) img(c)->raise();
    }
}

void TableWindow::tietoi_claim(int seat, int card_no) {
    const GameState& g = engine_->state();
    const QPoint seventh = base(img(g.hand(seat, 7))).topLeft();
    QPoint step = seat == 1   ? QPoint(w_, 0)
                  : seat == 2 ? QPoint(0, -hs_)
                  : seat == 3 ? QPoint(-w_, 0)
                              : QPoint(0, hs_);
    const QPoint to = seventh + step;
    CardPicture* face = img(card_no);
    const QPoint from = base(face).topLeft();
    move_picture(card_no, from.x(), from.y(), to.x(), to.y(), kMotionStepMs);
    if (seat != 1) face->hide();
}

void TableWindow::open_winner_hand(int seat) {
    if (seat < 2 || seat > kPlayers) return;
    const GameState& g = engine_->state();
    const bool side = seat != 3;
    QPoint last;
    int last_q = 0;
    for (int s = 1; s <= kSlots; ++s) {
        const int cd = g.hand(seat, s);
        if (cd == 0) continue;
        CardPicture* back = img(slot_first(seat) + s - 1);
        QPoint at;
        int q;
        if (s < kSlots) {
            at = base(back).topLeft();
            q = q_of_slot(seat, s);
        } else {
            // One picture beyond slot 7 along the hand line.
            const QPoint step = seat == 2   ? QPoint(0, -hs_)
                                : seat == 3 ? QPoint(w_, 0)
                                            : QPoint(0, hs_);
            at = last + step;
            q = last_q + 1;
        }
        back->hide();
        CardPicture* face = img(side ? cd + 86 : cd);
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

void TableWindow::open_hands(int seat_mask) {
    const GameState& g = engine_->state();
    for (int seat = 2; seat <= kPlayers; ++seat) {
        if (!(seat_mask & (1 << seat))) continue;
        for (int s = 1; s <= kSlots; ++s) {
            const int cd = g.hand(seat, s);
            if (cd == 0) continue;
            CardPicture* back = img(slot_first(seat) + s - 1);
            CardPicture* face = img(seat == 3 ? cd : cd + 86);
            put(face, base(back).topLeft());
            back->hide();
            face->show();
            face->raise();
            place_[static_cast<size_t>(cd)] = {Place::Seat, seat, q_of_slot(seat, s)};
        }
    }
    surface_->repaint();
}

void TableWindow::stock_refill(bool stock_shown) {
    if (stock_shown) {
        img(0)->show();
        return;
    }
    const GameState& g = engine_->state();
    img(0)->hide();
    img(86)->hide();
    for (int i = 1; i <= g.discard_count; ++i) {
        const int cd = g.discard_pile(i);
        if (cd >= 1 && cd <= kCards) img(cd)->hide();
    }
}

// --- speech and windows

void TableWindow::speech(int speaker, const std::string& text, int ms) {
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
    const int hand_top = B_ + 20 - 10 - 2;  // a raised card's top, and a little air
    if (speaker >= 1 && speaker <= kPlayers && r.bottom() >= hand_top) r.moveBottom(hand_top - 1);
    QRect g = to_screen(r);
    g.moveTopLeft(surface_->mapToGlobal(g.topLeft()));
    speech_->present_scaled(g, scale_, speaker, text_of(text), picture);
    struct Hide {
        SpeechWindow* s;
        ~Hide() { s->hide(); }
    } hide_after{speech_};
    wait_for(paced_speech_ms(prefs_.speed, ms));
}

void TableWindow::show_results() {
    throw_if_gone();
    if (!form2_) form2_ = new ResultsWindow(this);
    form2_->refresh(pd_);
    form2_->exec();
    throw_if_gone();
}

void TableWindow::show_ranking() {
    throw_if_gone();
    RankingWindow f(pd_, this);
    f.exec();
    throw_if_gone();
}

void TableWindow::show_cutin(const CutInScreen& screen) {
    throw_if_gone();
    std::string path;
    const int m =
        screen.speaker >= 1 && screen.speaker <= kPlayers ? pd_.member_no(screen.speaker) : 0;
    if (m >= 1 && m <= 20 && screen.picture >= 1 && screen.picture <= 4) {
        path = pd_.characters.picture(m, screen.picture);
    }
    show_cutin_modal(this, screen, QString::fromStdString(path));
    throw_if_gone();
}

// --- music

// Every piece other than the music while playing is a jingle (the end of a game or a match).
void TableWindow::midi_file(const std::string& path) {
    midi_is_jingle_ = path != engine_->display().bgm_file;
    if (!midi_) midi_ = std::make_unique<MidiPlayer>();
    midi_->FileName(path);
}

void TableWindow::midi_play() {
    if (midi_is_jingle_ && !prefs_.jingles) return;
    if (!midi_) midi_ = std::make_unique<MidiPlayer>();
    midi_->Play();
}

void TableWindow::midi_stop() {
    if (midi_) midi_->StopM();
}

void TableWindow::midi_play_loop2() {
    if (midi_) midi_->PlayLoop2();
}

// The wave sounds are the characters' voices.
void TableWindow::play_wave(const std::string& path, int mode) {
    if (!prefs_.voices) return;
    ::kavalo::play_wave(path, mode);
}

}  // namespace kavalo

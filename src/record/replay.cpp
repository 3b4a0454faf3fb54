/*
 * Plays a recorded game again on a real Engine, feeding it the recorded cards as random numbers
 * and the recorded decisions as the seats' answers. GameReplay's constructor sets the table and
 * run plays it once. The seats take their moves from one shared Script, so the replay holds only
 * while the engine asks in the recorded order; the person's turns are made from outside, as clicks
 * and commands. A Relay passes the events on and can keep frames of the table. A scripted seat or
 * card source that runs out stops the play by throwing TableGone. fit_to_table repeats such
 * replays to cut a record back to a given table.
 */
#include "record/replay.h"

#include <algorithm>
#include <memory>

#include "engine/engine.h"
#include "engine/headless_view.h"
#include "model/texts.h"

namespace kavalo {

// Fills the tables with built-in values, so an engine can start without reading files.
// GameReplay's constructor later overwrites the members from the record, while the character list
// keeps these defaults.
void default_table_data(ProgramData& pd) {
    for (int p = 1; p <= 4; ++p) {
        pd.member_name(p) = kDefaultSetNames[static_cast<size_t>(p - 1)];
        pd.member_sex(p) = 1;
        pd.member_no(p) = static_cast<int16_t>(p);
        pd.characters.name(p) = kDefaultSetNames[static_cast<size_t>(p - 1)];
        pd.characters.sex(p) = 1;
    }
    for (int n = 1; n <= 9; ++n) {
        pd.lines.female(n) = kDefaultFemaleLines[static_cast<size_t>(n - 1)];
        pd.lines.male(n) = kDefaultMaleLines[static_cast<size_t>(n - 1)];
    }
    pd.ranking.high_score = 10000;
    pd.ranking.high_name = "???";
    for (int j = 1; j <= 10; ++j) pd.ranking.total(j) = 10000;
    pd.characters.count = 4;
    pd.load_state = LoadState::Read;
}

namespace {

// The recorded cards as the engine's draws: Int(Rnd * n + 1) gives back the value's card (or
// first seat) at the middle of its interval. Runs dry only when the record is not this game;
// then the replay ends at once.
class CardSource : public RandomSource {
  public:
    explicit CardSource(const RecordedGame& g) {
        // With winner 0 the first seat is itself drawn, ahead of the cards; otherwise a value here
        // would shift the whole deal by one. Seat 3 gives 2.5 / 4, and Int(2.5 + 1) is 3.
        if (g.winner == 0) values_.push_back((g.first - 0.5) / 4.0);
        for (const auto& hand : g.deal) {
            // Card 13 becomes 12.5 / 52, and Int(12.5 + 1) is 13; the half keeps rounding errors
            // away from the neighbouring cards.
            for (const int32_t c : hand) values_.push_back((c - 0.5) / 52.0);
        }
        for (const int32_t c : g.draws) values_.push_back((c - 0.5) / 52.0);
    }
    double rnd() override {
        if (next_ >= values_.size()) {
            dry_ = true;
            throw TableGone{};
        }
        return values_[next_++];
    }
    void randomize() override {}
    bool dry() const { return dry_; }
    bool all_used() const { return next_ == values_.size(); }
    size_t used() const { return next_; }

  private:
    std::vector<double> values_;
    size_t next_ = 0;
    bool dry_ = false;
};

// The recorded decisions in order, shared by the four seats.
struct Script {
    const std::vector<SeatMove>& moves;
    size_t next = 0;
    bool off = false;  // a seat was asked for something the record does not hold
    bool ran_out = false;

    // Asked past the last decision: a game in play ends there, a finished one was not this.
    const Move* peek(int32_t seat) {
        if (next >= moves.size()) {
            ran_out = true;
            throw TableGone{};
        }
        // Null means the next decision is another seat's. Nothing is advanced here, so the caller
        // can check the move's kind before taking it.
        return moves[next].seat == seat ? &moves[next].move : nullptr;
    }
    // Whether every decision was made.
    bool done() const { return next == moves.size(); }
};

class ScriptedPlayer : public Player {
  public:
    ScriptedPlayer(Script& script, int32_t seat) : s_(script), seat_(seat) {}
    bool plays_itself() const override { return true; }
    Move choose_call(const SeatView&, const std::vector<Move>&) override {
        const Move* m = s_.peek(seat_);
        // A claim stands in the script as a meld with claims set; a plain meld or a discard at
        // this point means the game has left the record.
        if (m && (m->kind == MoveKind::Pass || m->claims)) return take();
        s_.off = true;
        return Move::pass();
    }
    Move next_meld(const SeatView&) override {
        const Move* m = s_.peek(seat_);
        if (m && meld_kind(*m) != 0 && !m->claims) return take();
        // This pass ends the melds without using up an entry, so a discard that comes next is left
        // for choose_discard. If the entry is another seat's, choose_discard is where the script
        // is marked off.
        return Move::pass();
    }
    Move choose_discard(const SeatView&) override {
        const Move* m = s_.peek(seat_);
        if (m && m->kind == MoveKind::Discard) return take();
        s_.off = true;
        return Move::pass();
    }

  private:
    Move take() { return s_.moves[s_.next++].move; }
    Script& s_;
    int32_t seat_;
};

// The person's seat: the engine asks it only about calls (its turns wait for clicks, which the
// replay makes from the record). A call with more than one way leaves the cards to be picked:
// the claim is kept for the clicks.
class ScriptedPerson : public Player {
  public:
    explicit ScriptedPerson(Script& script, int32_t seat) : s_(script), seat_(seat) {}
    bool plays_itself() const override { return false; }
    Move choose_call(const SeatView& seat, const std::vector<Move>& moves) override {
        const Move* m = s_.peek(seat_);
        if (!m || (m->kind != MoveKind::Pass && !m->claims)) {
            s_.off = true;
            return Move::pass();
        }
        const Move answer = s_.moves[s_.next++].move;
        if (listener) listener(seat, TurnPoint::Offer, moves, answer);
        // person_moves clicks these cards while the engine is in select_mode; the script has
        // already moved past the entry.
        claim = answer;
        return answer;
    }
    Move next_meld(const SeatView&) override { return Move::pass(); }
    Move choose_discard(const SeatView&) override { return Move::pass(); }
    Move claim;
    DecisionListener listener;

  private:
    Script& s_;
    int32_t seat_;
};

// Ends the replay at the next game's start; answers the questions of a replay.
class ReplayView : public HeadlessView {
  public:
    bool game_done = false;
    Answer lay_off_answer = Answer::Yes;  // onto the group (Yes) or the run (No)
    void reset_table(int) override {
        // game_done is set by Relay::on_streak, so the reset for the recorded game itself passes
        // and the one after it throws.
        if (game_done) throw TableGone{};
    }
    Answer message(const std::string& text, const std::string& title, Buttons buttons,
                   Icon) override {
        if (title == texts::kTitleRetry) return Answer::No;
        if (text == texts::kAskAddToPon) return lay_off_answer;
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
};

// Passes the events on (the match numbered as recorded), keeps the frames, and marks the end of
// the game for the view.
class Relay : public GameObserver {
  public:
    Relay(const Engine& e, ReplayView& view, GameObserver* listener, int match, bool keep,
          int& count)
        : moves_made(count), e_(e), view_(view), out_(listener), match_(match), keep_(keep) {}
    std::vector<ReplayFrame> frames;

    void on_match(int) override {
        if (out_) out_->on_match(match_);
    }
    void on_deal(int game, int first) override {
        if (out_) out_->on_deal(game, first);
        frame(ReplayFrame::Event::Deal, 0);
    }
    int& moves_made;
    void on_move(int p, const Move& move) override {
        // moves_made refers to the Table's counter, so the count outlives this relay. The index
        // counts from 0, as in the record's moves.
        pending_index_ = moves_made++;
        if (out_) out_->on_move(p, move);
        // The move is held for the next frame, so a discard's frame shows the table at on_discard
        // together with the move behind it. A pass gets a frame at once; otherwise it would be
        // attached to a later event, perhaps another seat's, or be overwritten by the next move.
        pending_ = true;
        pending_seat_ = p;
        pending_move_ = move;
        if (move.kind == MoveKind::Pass) frame(ReplayFrame::Event::Call, p);
    }
    void on_call(int p, CallKind kind, int card) override {
        if (out_) out_->on_call(p, kind, card);
        frame(ReplayFrame::Event::Call, p);
    }
    void on_draw(int p, int card, int stock_left) override {
        if (out_) out_->on_draw(p, card, stock_left);
        frame(ReplayFrame::Event::Draw, p);
    }
    void on_refill(int stock_left) override {
        if (out_) out_->on_refill(stock_left);
        frame(ReplayFrame::Event::Refill, 0);
    }
    void on_tietoi(int p, int card) override {
        if (out_) out_->on_tietoi(p, card);
        frame(ReplayFrame::Event::Tietoi, p);
    }
    void on_meld(int p, int kind, const int32_t* cards, int n) override {
        if (out_) out_->on_meld(p, kind, cards, n);
        frame(ReplayFrame::Event::Meld, p);
    }
    void on_discard(int p, int card) override {
        if (out_) out_->on_discard(p, card);
        frame(ReplayFrame::Event::Discard, p);
    }
    void on_game_end(int game, bool drawn) override {
        if (out_) out_->on_game_end(game, drawn);
        frame(ReplayFrame::Event::GameEnd, 0);
    }
    void on_streak() override {
        if (out_) out_->on_streak();
        frame(ReplayFrame::Event::Streak, 0);
        view_.game_done = true;
    }
    void on_match_end() override {
        if (out_) out_->on_match_end();
        frame(ReplayFrame::Event::MatchEnd, 0);
    }

  private:
    void frame(ReplayFrame::Event ev, int32_t seat) {
        if (!keep_) return;
        ReplayFrame f;
        f.event = ev;
        f.seat = seat;
        // Without has_move, f.move may be left over from an earlier move, so readers must test
        // has_move first. With it, the mover's seat replaces the event's.
        f.has_move = pending_;
        f.move = pending_move_;
        if (pending_) {
            f.seat = pending_seat_;
            f.move_index = pending_index_;
        }
        pending_ = false;
        f.state = e_.state();
        for (int p = 1; p <= 4; ++p)
            f.totals[static_cast<size_t>(p - 1)] = e_.data().total_score(p);
        frames.push_back(std::move(f));
    }

    const Engine& e_;
    ReplayView& view_;
    GameObserver* out_;
    int match_;
    bool keep_;
    bool pending_ = false;
    int32_t pending_seat_ = 0;
    int32_t pending_index_ = -1;
    Move pending_move_;
};

// A constant time keeps the replay independent of when it is run.
class FixedClock : public Clock {
  public:
    std::string date_text() override { return "2000/01/01"; }
    std::string time_text() override { return "00:00:00"; }
};

}  // namespace

// The order of the members matters: game is a copy made first, because script refers to its moves,
// and engine comes after the objects handed to it, so it is destroyed before them. person points
// to a player the engine owns; it stays valid because wrap_seat refuses the person's seat.
struct GameReplay::Table {
    explicit Table(const RecordedGame& g)
        : game(g), cards(g), script{game.moves}, engine(pd, view, cards, clock) {}
    RecordedGame game;
    ProgramData pd;
    ReplayView view;
    CardSource cards;
    FixedClock clock;
    Script script;
    Engine engine;
    ScriptedPerson* person = nullptr;
    bool ran = false;
    int moves_made = 0;

    // The person's next move made as the person makes it: the cards clicked, then the button.
    // False when the record holds none here or the engine did not take it.
    bool person_moves(Relay& relay);
};

bool GameReplay::Table::person_moves(Relay& relay) {
    const int32_t p = game.person_seat;
    GameState& g = engine.state();
    Move m;
    // In select_mode choose_call has already answered and advanced the script; taking another
    // entry here would skip a decision.
    if (g.select_mode != 0) {
        m = person->claim;  // the call's cards, its answer taken already
    } else {
        if (script.next >= script.moves.size()) {
            script.ran_out = true;
            return false;
        }
        if (script.moves[script.next].seat != p) return false;
        m = script.moves[script.next++].move;
        if (person->listener) {
            person->listener(SeatView(g, p, 0, pd.game_no), TurnPoint::MeldPhase,
                             engine.legal_moves(p), m);
        }
    }
    auto click = [&](int32_t slot) {
        // The record names slots but the engine is clicked by card, so the slot is looked up at
        // the time of the click, and an empty one is passed over.
        if (slot >= 1 && slot <= kSlots && g.hand(p, slot) != 0) engine.click_card(g.hand(p, slot));
    };
    Cmd cmd = kCmdDiscard;
    switch (m.kind) {
        case MoveKind::Tietoi:
            cmd = kCmdTietoi;
            break;
        case MoveKind::Kan:
            cmd = kCmdKan;
            break;
        case MoveKind::Pon:
            cmd = kCmdPon;
            break;
        case MoveKind::Chi:
            cmd = kCmdChi;
            break;
        case MoveKind::Seven:
            cmd = kCmd7;
            break;
        case MoveKind::LayOffGroup:
        case MoveKind::LayOffRun:
            cmd = kCmdLayOff;
            // Set before the command, because ReplayView::message answers the group-or-run
            // question from it while the command runs.
            view.lay_off_answer = m.kind == MoveKind::LayOffGroup ? Answer::Yes : Answer::No;
            break;
        case MoveKind::Discard:
            break;
        case MoveKind::Pass:
            return false;
    }
    // A claim's slot 8 is the discard it takes: the person picks the other two.
    for (int i = 0; i < m.n; ++i) {
        const int32_t slot = m.slot[static_cast<size_t>(i)];
        // A claim on slots 2, 5 and 8 clicks 2 and 5.
        if (!(m.claims && slot == kSlots)) click(slot);
    }
    // An unchanged count after the command tells run that the move was not taken. TableGone counts
    // as made, leaving run to find from its flags why the play ended.
    const int before = relay.moves_made;
    if (engine.command(cmd) == EngineResult::TableGone) return true;
    return relay.moves_made > before;
}

namespace {
// Compares hands, stock count, discards, melds and turn. The winner and the streak are left out,
// so a match here says nothing about them.
bool same_table(const GameState& a, const GameState& b) {
    return a.hand == b.hand && a.hand_count == b.hand_count && a.stock_left == b.stock_left &&
           a.discard_pile == b.discard_pile && a.discard_count == b.discard_count &&
           a.turn == b.turn && a.run_card == b.run_card && a.group_rank == b.group_rank;
}
}  // namespace

GameReplay::GameReplay(const RecordedGame& game) : t_(std::make_unique<Table>(game)) {
    Engine& engine = t_->engine;
    ProgramData& pd = t_->pd;
    default_table_data(pd);
    // Reports success without storing anything, so a profile write during a replay goes nowhere.
    engine.set_profile_writer([](const std::string&, const std::string&, const std::string&,
                                 const std::string&) { return true; });
    engine.set_person(0);
    for (int p = 1; p <= 4; ++p) {
        if (p == game.person_seat) {
            auto person = std::make_unique<ScriptedPerson>(t_->script, p);
            t_->person = person.get();
            engine.set_player(p, std::move(person));
        } else {
            engine.set_player(p, std::make_unique<ScriptedPlayer>(t_->script, p));
        }
    }
    engine.table_load();
    // The record's values go in after table_load, so the game starts from them whatever the
    // loading has set.
    for (int p = 1; p <= 4; ++p) {
        const auto i = static_cast<size_t>(p - 1);
        pd.member_name(p) = game.members[i];
        pd.member_no(p) = static_cast<int16_t>(game.member_no[i]);
        pd.member_sex(p) = static_cast<int16_t>(game.member_sex[i]);
        pd.total_score(p) = game.totals[i];
    }
    // The number of games before this one: for game 5 it is 4, so the next one played is the
    // fifth.
    pd.game_no = game.game - 1;
    GameState& g = engine.state();
    g.winner = game.winner;
    g.streak_player = game.streak_player;
    g.streak_count = game.streak_count;
}

GameReplay::~GameReplay() = default;

// Puts the caller's player around a new scripted one. The wrapper must pass the questions on to
// it, or the script stands still and the game leaves the record. A second call for the same seat
// replaces the first wrapper and does not nest. On false the seat keeps the player it had.
bool GameReplay::wrap_seat(
    int seat, const std::function<std::unique_ptr<Player>(std::unique_ptr<Player>)>& wrap) {
    if (seat < 1 || seat > 4 || seat == t_->game.person_seat || t_->ran) return false;
    std::unique_ptr<Player> p = wrap(std::make_unique<ScriptedPlayer>(t_->script, seat));
    if (!p) return false;
    t_->engine.set_player(seat, std::move(p));
    return true;
}

// Works only before run and when a seat is the person's. The listener hears calls from choose_call
// and turn moves from person_moves, in both cases before the engine acts on them.
bool GameReplay::hear_person(DecisionListener listener) {
    if (!t_->person || t_->ran) return false;
    t_->person->listener = std::move(listener);
    return true;
}

int GameReplay::moves_made() const {
    return t_->moves_made;
}

const Engine& GameReplay::engine() const {
    return t_->engine;
}

size_t GameReplay::draws_used() const {
    // The 28 dealt cards come before the stock, plus the first seat's value when there was no
    // winner. With winner 0 and 32 values used, 32 - 29 leaves 3 draws; a replay stopped within
    // the deal gives 0.
    const size_t before = (t_->game.winner == 0 ? 1 : 0) + 28;
    return t_->cards.used() > before ? t_->cards.used() - before : 0;
}

const HeadlessView& GameReplay::view() const {
    return t_->view;
}

ReplayResult GameReplay::run(GameObserver* listener, bool frames) {
    ReplayResult out;
    if (t_->ran) {
        out.reason = "played already";
        return out;
    }
    // The script and the cards do not rewind, so one run is all a replay has, even when the record
    // is then refused as implausible.
    t_->ran = true;
    const RecordedGame& game = t_->game;
    if (!plausible(game, out.reason)) return out;
    Relay relay(t_->engine, t_->view, listener, game.match, frames, t_->moves_made);
    t_->engine.set_observer(&relay);
    EngineResult step = t_->engine.start_chosen();
    // Back from the engine at the person's turn: the person's next move, until the game ends.
    while (step == EngineResult::Done && t_->person && !t_->view.game_done && !t_->script.off &&
           !t_->script.ran_out && !t_->engine.gone()) {
        if (!t_->person_moves(relay)) {
            // The next entry is another seat's or a pass, or the engine did not take the move.
            if (!t_->script.ran_out) t_->script.off = true;
            break;
        }
    }
    // The relay is local to this call and the engine outlives it, so the pointer must not stay
    // behind.
    t_->engine.set_observer(nullptr);
    out.frames = std::move(relay.frames);
    const Script& script = t_->script;
    // Tested first, because running out is the expected end for a game in play. Draws left over do
    // not matter then, and fit_to_table relies on that when it shortens the moves but not the
    // draws.
    if (t_->cards.dry() || script.ran_out) {
        out.reason = game.finished ? "the record runs out before the game's end"
                                   : "the game in play ends where its record does";
        out.ok = !game.finished;
        return out;
    }
    // From here on the record must be used to its last move and card; a remainder means the engine
    // played a different game.
    if (script.off || !script.done() || !t_->cards.all_used()) {
        out.reason = "the record's moves do not fit the game its cards make";
        return out;
    }
    if (!t_->view.game_done) {
        out.reason = "the game does not end";
        return out;
    }
    out.ok = true;
    return out;
}

ReplayResult replay_game(const RecordedGame& game, GameObserver* listener, bool frames) {
    return GameReplay(game).run(listener, frames);
}

}  // namespace kavalo

namespace kavalo {

bool fit_to_table(RecordedGame& game, const GameState& table, std::string& reason) {
    if (game.finished) {
        reason = "the game is finished";
        return false;
    }
    // The longest cut is tried first, to keep as many moves as possible: with 3 moves k runs 3, 2,
    // 1, 0, the last being the bare deal. A replay cannot step back, so each try starts again from
    // the deal.
    for (size_t k = game.moves.size() + 1; k-- > 0;) {
        RecordedGame cut = game;
        cut.moves.resize(k);
        GameReplay replay(cut);
        const ReplayResult r = replay.run(nullptr);
        if (!r.ok) continue;
        if (!same_table(replay.engine().state(), table)) continue;
        // The cards used up to this table are the draws that belong to the cut. Later ones must
        // go, because the resumed game appends its own draws behind them. The caller's record is
        // replaced only on this path; a failure leaves it as it was.
        cut.draws.resize(std::min(replay.draws_used(), cut.draws.size()));
        game = std::move(cut);
        return true;
    }
    reason = "its moves never reach the table kept with the match";
    return false;
}

}  // namespace kavalo

// The つよい player: a game taken up at a decision point plays on exactly as it would have, the
// player's steps are always legal, its choices do not depend on cards it cannot see, and a
// seeded match is reproducible.

#include "engine/strong_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/computer_player.h"
#include "invariant_checker.h"
#include "melds/meld_tests.h"
#include "model/texts.h"
#include "table_fixture.h"

namespace kavalo {
namespace {

// A table of four rules players on a seeded source, as the simulator has, built here so that
// a test can copy its random source at any moment.
struct RulesTable {
    ProgramData pd;
    HeadlessView view;
    SeededRandom rnd;
    FixedClock clock;
    Engine e;

    explicit RulesTable(uint64_t seed) : rnd(seed), e(pd, view, rnd, clock) {
        default_sim_data(pd);
        e.set_person(0);
        e.set_profile_writer(nullptr);
    }
};

// One moment of a game at which a seat was asked for a choice.
struct Snapshot {
    TurnPoint point = TurnPoint::Discard;
    CallKind call = CallKind::Tietoi;
    int32_t seat = 0;
    int32_t offer_first = 0;  // at an offer: the seat after the discarder
    std::vector<Move> moves;  // at an offer: the call's ways and the pass
    GameState g;
    SeededRandom rnd{0};
    size_t game = 0;  // games finished before this one in the run
};

// Plays by the rules and records the table (and the table's random source) each time it is
// asked, until it has `limit` snapshots.
class SnapshotPlayer : public Player {
  public:
    SnapshotPlayer(const Engine& e, const SeededRandom* rnd, const size_t* games,
                   std::vector<Snapshot>& out, size_t limit)
        : e_(e), rnd_(rnd), games_(games), out_(out), limit_(limit) {}

    bool plays_itself() const override { return true; }
    Move choose_call(const SeatView& seat, const std::vector<Move>& moves) override {
        take(seat, TurnPoint::Offer, call_kind(moves.front()), &moves);
        return rules_.choose_call(seat, moves);
    }
    void begin_meld_phase(const SeatView& seat) override {
        take(seat, TurnPoint::MeldPhase, CallKind::Tietoi);
        rules_.begin_meld_phase(seat);
    }
    Move next_meld(const SeatView& seat) override { return rules_.next_meld(seat); }
    Move choose_discard(const SeatView& seat) override {
        take(seat, TurnPoint::Discard, CallKind::Tietoi);
        return rules_.choose_discard(seat);
    }

  private:
    void take(const SeatView& seat, TurnPoint point, CallKind call,
              const std::vector<Move>* moves = nullptr) {
        if (out_.size() >= limit_) return;
        Snapshot s;
        s.point = point;
        s.call = call;
        s.seat = seat.seat();
        s.offer_first = seat.offer_first();
        if (moves) s.moves = *moves;
        s.g = e_.state();
        if (rnd_) s.rnd = *rnd_;
        s.game = games_ ? *games_ : 0;
        out_.push_back(std::move(s));
    }

    const Engine& e_;
    const SeededRandom* rnd_;
    const size_t* games_;
    std::vector<Snapshot>& out_;
    size_t limit_;
    ComputerPlayer rules_;
};

// Game scores and winner at the end of each game.
class GameEnds : public GameObserver {
  public:
    explicit GameEnds(const Engine& e) : e_(e) {}
    struct End {
        int winner = 0;
        std::array<int32_t, 4> scores{};
    };
    std::vector<End> ends;
    size_t count = 0;
    void on_game_end(int, bool) override {
        End end;
        end.winner = e_.state().winner;
        for (int p = 1; p <= 4; ++p)
            end.scores[static_cast<size_t>(p - 1)] = e_.data().game_score(p);
        ends.push_back(end);
        count = ends.size();
    }

  private:
    const Engine& e_;
};

TEST(PlayOut, TakenUpAtAnyDecisionTheGameEndsAsItDid) {
    // Every decision point of two matches of rules players: the game played out from a copy
    // of the table and of its random source ends with the same winner and scores.
    RulesTable t(77);
    std::vector<Snapshot> snaps;
    GameEnds ends(t.e);
    t.e.set_observer(&ends);
    t.view.set_answerer([&](const std::string&, const std::string& title, Buttons buttons) {
        if (title == texts::kTitleRetry) return ends.count < 20 ? Answer::Yes : Answer::No;
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    });
    for (int p = 1; p <= 4; ++p) {
        t.e.set_player(p,
                       std::make_unique<SnapshotPlayer>(t.e, &t.rnd, &ends.count, snaps, 100000));
    }
    t.e.table_load();
    t.e.start_chosen();
    ASSERT_EQ(ends.count, 20u);

    int counts[3] = {};
    for (const Snapshot& s : snaps) {
        ProgramData pd;
        HeadlessView view;
        SeededRandom rnd = s.rnd;
        FixedClock clock;
        Engine replay(pd, view, rnd, clock);
        replay.set_person(0);
        replay.state() = s.g;
        if (s.point == TurnPoint::Offer) replay.state().turn = s.offer_first;
        ASSERT_EQ(replay.play_out(s.point, s.call), EngineResult::Done);
        ASSERT_LT(s.game, ends.ends.size());
        const GameEnds::End& want = ends.ends[s.game];
        EXPECT_EQ(replay.state().game_over, 1);
        EXPECT_EQ(replay.state().winner, want.winner) << "game " << s.game;
        for (int p = 1; p <= 4; ++p) {
            EXPECT_EQ(pd.game_score(p), want.scores[static_cast<size_t>(p - 1)])
                << "game " << s.game << " seat " << p;
        }
        ++counts[static_cast<int>(s.point)];
    }
    EXPECT_GT(counts[static_cast<int>(TurnPoint::Offer)], 10);
    EXPECT_GT(counts[static_cast<int>(TurnPoint::MeldPhase)], 100);
    EXPECT_GT(counts[static_cast<int>(TurnPoint::Discard)], 100);
}

// Forwards to a つよい player and checks each of its answers against the whole table: every
// meld step passes the engine's meld tests and hand-size minimums, every discard is a card held.
class CheckedPlayer : public Player {
  public:
    CheckedPlayer(const Engine& e, std::unique_ptr<Player> inner)
        : e_(e), inner_(std::move(inner)) {}
    int illegal = 0;
    int steps = 0;
    int discards = 0;
    int calls = 0;

    bool plays_itself() const override { return true; }
    Move choose_call(const SeatView& seat, const std::vector<Move>& moves) override {
        ++calls;
        const Move m = inner_->choose_call(seat, moves);
        illegal += std::find(moves.begin(), moves.end(), m) == moves.end();
        return m;
    }
    void begin_meld_phase(const SeatView& seat) override { inner_->begin_meld_phase(seat); }
    Move next_meld(const SeatView& seat) override {
        const Move m = inner_->next_meld(seat);
        if (m.kind == MoveKind::Pass) return m;
        ++steps;
        // Against the engine's own list for the seat, which it builds from the whole table.
        auto sorted = [](Move x) {
            std::sort(x.slot.begin(), x.slot.end());
            return x;
        };
        bool listed = false;
        for (const Move& l : e_.legal_moves(seat.seat())) listed = listed || sorted(l) == sorted(m);
        illegal += meld_kind(m) == 0 || !listed;
        return m;
    }
    const StrongPlayer* strong() const { return dynamic_cast<const StrongPlayer*>(inner_.get()); }
    Move choose_discard(const SeatView& seat) override {
        ++discards;
        const Move m = inner_->choose_discard(seat);
        const int32_t slot = m.slot[0];
        illegal += m.kind != MoveKind::Discard || slot < 1 || slot > kSlots || seat.hand(slot) == 0;
        return m;
    }

  private:
    const Engine& e_;
    std::unique_ptr<Player> inner_;
};

TEST(StrongPlayer, EveryMoveIsLegalAndTheTableStaysWhole) {
    // Two つよい seats (a small look-ahead, to keep the run short) against two ふつう seats over
    // seeded matches, the table checked after every event.
    for (const uint64_t seed : {5u, 6u}) {
        Simulation sim(seed, 2);
        InvariantChecker check(sim.engine());
        sim.set_listener(&check);
        std::array<CheckedPlayer*, 2> strong{};
        for (int i = 0; i < 2; ++i) {
            auto player = std::make_unique<CheckedPlayer>(
                sim.engine(),
                std::make_unique<StrongPlayer>(seed * 10 + static_cast<uint64_t>(i), 1));
            strong[static_cast<size_t>(i)] = player.get();
            sim.engine().set_player(i == 0 ? 1 : 3, std::move(player));
        }
        const SimSummary s = sim.run();
        EXPECT_EQ(check.failures, 0) << "seed " << seed << ": " << check.first_failure;
        EXPECT_EQ(s.games, 20);
        for (const CheckedPlayer* p : strong) {
            EXPECT_EQ(p->illegal, 0) << "seed " << seed;
            EXPECT_GT(p->steps, 0);
            EXPECT_GT(p->discards, 20);
            // Every decision was weighed on sampled deals, none fell back to the rules.
            ASSERT_NE(p->strong(), nullptr);
            EXPECT_GT(p->strong()->stats().decisions, 20);
            EXPECT_EQ(p->strong()->stats().unsampled, 0);
        }
    }
}

// The same table with the cards the seat cannot see dealt again: the other hands (same sizes)
// and the stock hold the same cards among them in another way.
GameState deal_hidden_again(const GameState& g, int32_t seat, uint64_t seed) {
    GameState out = g;
    std::vector<int32_t> hidden;
    for (int p = 1; p <= kPlayers; ++p) {
        if (p == seat) continue;
        for (int s = 1; s <= kSlots; ++s) {
            if (g.hand(p, s) != 0) hidden.push_back(g.hand(p, s));
        }
    }
    for (int c = 1; c <= kCards; ++c) {
        if (g.used_card(c) == 0) hidden.push_back(c);
    }
    std::mt19937_64 gen(seed);
    std::shuffle(hidden.begin(), hidden.end(), gen);
    size_t k = 0;
    for (int p = 1; p <= kPlayers; ++p) {
        if (p == seat) continue;
        for (int s = 1; s <= kSlots; ++s) {
            if (g.hand(p, s) != 0) out.hand(p, s) = hidden[k++];
        }
    }
    for (int c = 1; c <= kCards; ++c) {
        if (g.used_card(c) == 0) out.used_card(c) = -1;
    }
    for (; k < hidden.size(); ++k) out.used_card(hidden[k]) = 0;
    return out;
}

// The answer of a fresh つよい player of a fixed seed at a snapshot, as a number.
int answer(const Snapshot& s, const GameState& g) {
    StrongPlayer player(99, 60);
    const SeatView view(g, s.seat, s.offer_first);
    switch (s.point) {
        case TurnPoint::Offer: {
            const Move m = player.choose_call(view, s.moves);
            return static_cast<int>(std::find(s.moves.begin(), s.moves.end(), m) - s.moves.begin());
        }
        case TurnPoint::MeldPhase: {
            player.begin_meld_phase(view);
            const Move m = player.next_meld(view);
            int key = static_cast<int>(m.kind) * 100000 + m.onto;
            for (int i = 0; i < m.n; ++i) key = key * 9 + m.slot[static_cast<size_t>(i)];
            return key;
        }
        case TurnPoint::Discard:
            return player.choose_discard(view).slot[0];
    }
    return -1;
}

TEST(StrongPlayer, ChoicesDoNotDependOnCardsItCannotSee) {
    // Decision points of rules games; at each, the other hands and the stock are dealt again
    // twice. The player's answer stays the same, though the hidden cards moved.
    RulesTable t(31);
    std::vector<Snapshot> snaps;
    for (int p = 1; p <= 4; ++p) {
        t.e.set_player(p, std::make_unique<SnapshotPlayer>(t.e, nullptr, nullptr, snaps, 400));
    }
    t.view.set_answerer([&](const std::string&, const std::string& title, Buttons) {
        return title == texts::kTitleRetry ? Answer::No : Answer::Ok;
    });
    t.e.table_load();
    t.e.start_chosen();

    int checked[3] = {}, moved = 0;
    for (size_t i = 0; i < snaps.size(); i += 3) {
        const Snapshot& s = snaps[i];
        const int want = answer(s, s.g);
        for (const uint64_t seed : {1u, 2u}) {
            const GameState other = deal_hidden_again(s.g, s.seat, seed + i);
            bool differs = false;
            for (int p = 1; p <= kPlayers; ++p) {
                for (int slot = 1; slot <= kSlots; ++slot) {
                    differs = differs || other.hand(p, slot) != s.g.hand(p, slot);
                }
            }
            moved += differs;
            EXPECT_EQ(answer(s, other), want) << "snapshot " << i;
        }
        ++checked[static_cast<int>(s.point)];
    }
    EXPECT_GT(moved, 100);
    EXPECT_GT(checked[static_cast<int>(TurnPoint::MeldPhase)], 20);
    EXPECT_GT(checked[static_cast<int>(TurnPoint::Discard)], 20);
}

TEST(StrongPlayer, ChoosesTheCardsOfACallFromWhatItSees) {
    // Seat 1 has discarded the 10 of suit 1; seat 2 can make the ﾁｰ three ways: 10-J-Q (as the
    // test finds it), 9-10-J or 8-9-10.
    Table t;
    t.hand(1, {C(1, 2), C(2, 3), C(9, 2), C(10, 3), C(12, 4), C(11, 2), C(6, 4)});
    t.hand(2, {C(8, 1), C(9, 1), C(11, 1), C(12, 1), C(2, 2), C(4, 4), C(13, 2)});
    t.hand(3, {C(3, 2), C(5, 3), C(13, 1), C(1, 4), C(4, 3), C(6, 2), C(2, 4)});
    t.hand(4, {C(13, 3), C(8, 4), C(1, 3), C(3, 4), C(11, 3), C(5, 2), C(12, 3)});
    t.discarded(1, C(10, 1));
    t.g.stock_left = kCards - 4 * 7 - 1;
    t.g.turn = 2;
    auto chi = [](int32_t a, int32_t b) {
        Move m;
        m.kind = MoveKind::Chi;
        m.claims = true;
        m.n = 3;
        m.slot = {8, a, b, 0};
        return m;
    };
    // The offer goes round from the seat after the discarder (2).
    const std::vector<Move> moves = {chi(3, 4), chi(2, 3), chi(1, 2), Move::pass()};

    StrongPlayer player(99, 60);
    const Move made = player.choose_call(SeatView(t.g, 2, 2), moves);
    const auto way = std::find(moves.begin(), moves.end(), made) - moves.begin();
    EXPECT_GE(way, 0);
    EXPECT_LT(way, 4);
    // Whether to call, then (called) with which cards.
    EXPECT_EQ(player.stats().decisions, made.kind == MoveKind::Pass ? 1 : 2);
    EXPECT_EQ(player.stats().unsampled, 0);
    // Another seat's cards and the stock dealt again: the same choice.
    for (const uint64_t seed : {1u, 2u, 3u}) {
        StrongPlayer again(99, 60);
        const GameState other = deal_hidden_again(t.g, 2, seed);
        EXPECT_EQ(again.choose_call(SeatView(other, 2, 2), moves), made);
    }
}

std::string strong_match_text(uint64_t seed) {
    char* buf = nullptr;
    size_t len = 0;
    std::FILE* f = open_memstream(&buf, &len);
    Simulation sim(seed, 1,
                   {Strength::Normal, Strength::Strong, Strength::Normal, Strength::Normal});
    sim.set_trace(f);
    const SimSummary s = sim.run();
    std::fclose(f);
    std::string text(buf, len);
    std::free(buf);
    EXPECT_EQ(s.games, 10);
    EXPECT_GT(s.decisions.decisions, 0);
    EXPECT_EQ(s.decisions.unsampled, 0);
    return text;
}

TEST(StrongPlayer, ASeededMatchIsReproducible) {
    const std::string a = strong_match_text(12);
    EXPECT_EQ(a, strong_match_text(12));
    EXPECT_NE(a, strong_match_text(13));
}

TEST(StrongPlayer, NormalSeatsGiveTheRulesTraceExactly) {
    auto text = [](bool given) {
        char* buf = nullptr;
        size_t len = 0;
        std::FILE* f = open_memstream(&buf, &len);
        auto sim = given ? std::make_unique<Simulation>(4, 2, std::array<Strength, 4>{})
                         : std::make_unique<Simulation>(4, 2);
        sim->set_trace(f);
        sim->run();
        std::fclose(f);
        std::string out(buf, len);
        std::free(buf);
        return out;
    };
    EXPECT_EQ(text(true), text(false));
    EXPECT_NE(text(false), strong_match_text(4));
}

TEST(StrongPlayer, PlayersOptionTakesFourSeatsOfNOrS) {
    struct Case {
        const char* value;
        bool ok;
        std::array<Strength, 4> want;
    };
    constexpr Strength N = Strength::Normal, S = Strength::Strong;
    const Case cases[] = {
        {"N,S,S,S", true, {N, S, S, S}},
        {"S,N,N,S", true, {S, N, N, S}},
        {"N,N,N,N", true, {N, N, N, N}},
        {"N,S,S", false, {}},
        {"NSSS", false, {}},
        {"N,S,S,X", false, {}},
        {"n,s,s,s", false, {}},
        {"N,S,S,S,", false, {}},
        {"", false, {}},
    };
    for (const Case& k : cases) {
        const char* argv[] = {"kavalo-sim", "--players", k.value};
        SimOptions o;
        std::string error;
        ASSERT_EQ(parse_sim_args(3, argv, o, error), k.ok) << k.value;
        EXPECT_EQ(o.players_given, k.ok) << k.value;
        if (k.ok) {
            EXPECT_EQ(o.players, k.want) << k.value;
        } else {
            EXPECT_NE(error.find("--players"), std::string::npos) << error;
        }
    }
    const char* twice[] = {"kavalo-sim", "--players", "N,N,N,N", "--players", "S,S,S,S"};
    SimOptions o;
    std::string error;
    EXPECT_FALSE(parse_sim_args(5, twice, o, error));
}

TEST(StrongPlayer, WilsonIntervalOfKnownProportions) {
    struct Case {
        int64_t wins, n;
        double low, high;
    };
    const Case cases[] = {
        {0, 10, 0.0, 0.2775},        {5, 10, 0.2366, 0.7634},     {10, 10, 0.7225, 1.0},
        {500, 2000, 0.2315, 0.2694}, {800, 2000, 0.3787, 0.4216}, {0, 0, 0.0, 1.0},
    };
    for (const Case& k : cases) {
        const Interval w = wilson_interval(k.wins, k.n);
        EXPECT_NEAR(w.low, k.low, 5e-4) << k.wins << "/" << k.n;
        EXPECT_NEAR(w.high, k.high, 5e-4) << k.wins << "/" << k.n;
    }
}

TEST(StrongPlayer, NormalIntervalOfKnownMeans) {
    struct Case {
        double sum, squares;
        int64_t n;
        double low, high;
    };
    const Case cases[] = {
        {60, 1400, 3, 8.684, 31.316},          // 10, 20, 30: s = 10, half = 1.96 * 10 / sqrt 3
        {1000, 10000 * 10, 10, 100.0, 100.0},  // ten times 100: no spread
        {250, 62500, 1, 250.0, 250.0},         // one match: no interval
        {0, 0, 0, 0.0, 0.0},
    };
    for (const Case& k : cases) {
        const Interval m = mean_interval(k.sum, k.squares, k.n);
        EXPECT_NEAR(m.low, k.low, 5e-4) << k.sum << "/" << k.n;
        EXPECT_NEAR(m.high, k.high, 5e-4) << k.sum << "/" << k.n;
    }
}

// Runs over other seeds, their summary lines read back and added, give the summary line of all
// their matches (what bench/strength prints from its two simulator processes).
TEST(StrongPlayer, SummariesOfRunsCombineIntoTheSummaryOfAllTheirMatches) {
    constexpr Strength N = Strength::Normal, S = Strength::Strong;
    const std::array<Strength, 4> seats = {N, N, S, N};
    SimSummary runs[2];
    for (int i = 0; i < 2; ++i) {
        Simulation sim(static_cast<uint64_t>(20 + i), 1 + i, {N, N, N, N});
        runs[i] = sim.run();
    }
    // Decision times as a look-ahead seat reports them, exact in two decimals.
    runs[0].decisions = {40, 40 * 12.25, 80.5, 0};
    runs[1].decisions = {10, 10 * 3.5, 96.25, 0};
    runs[1].peak_rss_kib = 3000;
    SimSummary expected = runs[0];
    add_summary(expected, runs[1]);
    EXPECT_EQ(expected.matches, 3);
    EXPECT_EQ(expected.games, 30);

    SimSummary read_back;
    for (const SimSummary& r : runs) {
        SimSummary one;
        std::array<Strength, 4> players{};
        std::string error;
        ASSERT_TRUE(read_strength_summary(strength_summary_json(r, seats), one, players, error))
            << error;
        EXPECT_EQ(players, seats);
        EXPECT_EQ(summary_json(one), summary_json(r));
        add_summary(read_back, one);
    }
    EXPECT_EQ(strength_summary_json(read_back, seats), strength_summary_json(expected, seats));
    EXPECT_EQ(read_back.decisions.decisions, 50);
    EXPECT_DOUBLE_EQ(read_back.decisions.total_ms, 525.0);
    EXPECT_DOUBLE_EQ(read_back.decisions.max_ms, 96.25);
    EXPECT_EQ(read_back.peak_rss_kib, 3000);

    // What is not such a line says so.
    for (const std::string& bad :
         {summary_json(runs[0]), std::string(), std::string("{\"players\":\"N,N,X,N\"}"),
          strength_summary_json(runs[0], seats).substr(0, 120)}) {
        SimSummary one;
        std::array<Strength, 4> players{};
        std::string error;
        EXPECT_FALSE(read_strength_summary(bad, one, players, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace kavalo

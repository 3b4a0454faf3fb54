// Game records: seeded simulator games (also with a seat that plays at random) replay to the
// same trace byte for byte, also after a resume at any quiet point and after kavalo-sim is
// killed and resumed; a person's clicked match replays too, and gives back the person's
// decisions for a review; both forms round-trip; a damaged record or file is refused with its
// reason; and kavalo-sim --record / --replay / --review.

#include "record/record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/memory_trace.h"
#include "common/temp_folder.h"
#include "model/texts.h"
#include "record/recorder.h"
#include "record/replay.h"
#include "review/recorded.h"
#include "sim/simulator.h"
#include "sim/trace_writer.h"

namespace kavalo {
namespace {

using test::MemoryTrace;

// Choices from a seed (xorshift): 0..n-1.
class Chooser {
  public:
    explicit Chooser(uint64_t seed) : x_(seed * 2654435761u + 1) {}
    size_t operator()(size_t n) {
        x_ ^= x_ << 13;
        x_ ^= x_ >> 7;
        x_ ^= x_ << 17;
        return static_cast<size_t>(x_ % n);
    }

  private:
    uint64_t x_;
};

// A seat that makes any legal choice, from a seed: calls it may decline, melds and lay-offs in
// any order, any discard. It reaches choices the rules player never makes.
class RandomSeat : public Player {
  public:
    explicit RandomSeat(uint64_t seed) : pick(seed) {}
    bool plays_itself() const override { return true; }
    Move choose_call(const SeatView&, const std::vector<Move>& moves) override {
        return moves[pick(moves.size())];
    }
    Move next_meld(const SeatView& seat) override {
        std::vector<Move> melds{Move::pass()};
        for (const Move& m : turn_moves(seat)) {
            if (meld_kind(m) != 0) melds.push_back(m);
        }
        return melds[pick(melds.size())];
    }
    Move choose_discard(const SeatView& seat) override {
        std::vector<Move> discards;
        for (const Move& m : turn_moves(seat)) {
            if (m.kind == MoveKind::Discard) discards.push_back(m);
        }
        return discards.empty() ? Move::pass() : discards[pick(discards.size())];
    }

  private:
    Chooser pick;
};

struct Played {
    std::string trace;
    std::vector<RecordedGame> games;
};

Played play(uint64_t seed, int matches, bool random_seat_one = false,
            const std::array<Strength, 4>& players = {}) {
    Simulation sim(seed, matches, players);
    if (random_seat_one) sim.set_player(1, std::make_unique<RandomSeat>(seed));
    MemoryTrace trace;
    GameRecorder recorder(sim.engine());
    sim.set_trace(trace.file());
    sim.set_listener(&recorder);
    sim.run();
    return {trace.text(), recorder.games()};
}

// The trace the simulator writes for the replayed games.
std::string replayed_trace(const std::vector<RecordedGame>& games, std::string* failure) {
    MemoryTrace out;
    for (const RecordedGame& g : games) {
        GameReplay table(g);
        TraceWriter trace(table.engine(), table.view());
        trace.out = out.file();
        const ReplayResult r = table.run(&trace);
        trace.flush(true);
        if (!r.ok && failure) {
            *failure = "match " + std::to_string(g.match) + " game " + std::to_string(g.game) +
                       ": " + r.reason;
        }
    }
    return out.text();
}

TEST(Record, SeededMatchesReplayToTheSameTraceByteForByte) {
    struct Case {
        uint64_t seed;
        int matches;
        bool random_seat;
        std::array<Strength, 4> players;
    };
    const Strength S = Strength::Strong, N = Strength::Normal;
    const Case cases[] = {
        {1, 3, false, {}},
        {2, 3, false, {}},
        {17, 2, false, {}},
        {3, 2, true, {}},
        {4, 2, true, {}},
        {99, 3, true, {}},
        {5, 1, false, {S, N, S, N}},
        {6, 1, true, {N, S, S, S}},
    };
    int games = 0, calls = 0, passes = 0, lay_offs = 0, sevens = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed) + (c.random_seat ? ", random seat 1" : ""));
        const Played p = play(c.seed, c.matches, c.random_seat, c.players);
        ASSERT_EQ(p.games.size(), static_cast<size_t>(10 * c.matches));
        std::string failure;
        EXPECT_EQ(replayed_trace(p.games, &failure), p.trace);
        EXPECT_EQ(failure, "");
        for (const RecordedGame& g : p.games) {
            ++games;
            for (const SeatMove& m : g.moves) {
                calls += m.move.claims;
                passes += m.move.kind == MoveKind::Pass;
                lay_offs +=
                    m.move.kind == MoveKind::LayOffGroup || m.move.kind == MoveKind::LayOffRun;
                sevens += m.move.kind == MoveKind::Seven;
            }
        }
    }
    // The games went through every kind of decision.
    EXPECT_GT(calls, 0);
    EXPECT_GT(passes, 0);
    EXPECT_GT(lay_offs, 0);
    EXPECT_GT(sevens, 0);
    std::printf("%d games replayed\n", games);
}

TEST(Record, BothFormsRoundTripAndTheBinaryOneIsSmall) {
    const Played p = play(8, 2, true);
    size_t bytes = 0;
    for (const RecordedGame& g : p.games) {
        const std::string bin = encode_binary(g);
        bytes += bin.size();
        RecordedGame back;
        std::string why;
        ASSERT_TRUE(decode_binary(bin, back, why)) << why;
        EXPECT_EQ(back, g);
    }
    const double mean = static_cast<double>(bytes) / static_cast<double>(p.games.size());
    std::printf("binary record: %.0f bytes a game on average\n", mean);
    EXPECT_LT(mean, 400.0);

    std::vector<RecordedGame> back;
    std::string why;
    ASSERT_TRUE(decode_json(encode_json(p.games), back, why)) << why;
    EXPECT_EQ(back, p.games);

    // Names with quotes, escapes and text beyond ASCII, and a game in play.
    RecordedGame odd = p.games.front();
    odd.members[0] = "\"ぽこみ\"\\\n\t\x01";
    odd.finished = false;
    odd.scores = {};
    odd.totals_after = {};
    ASSERT_TRUE(decode_json(encode_json({odd}), back, why)) << why;
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], odd);
}

TEST(Record, DamagedOrForeignFilesAreRefusedWithTheirReason) {
    const Played p = play(9, 1);
    const std::string good = encode_json({p.games[0], p.games[1]});
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    struct Case {
        std::string text;
        const char* reason;
    };
    const std::string first_deal = "\"deal\":[[" + std::to_string(p.games[0].deal[0][0]) + ",";
    const std::string second_card = std::to_string(p.games[0].deal[0][1]);
    const Case cases[] = {
        {"", "not JSON"},
        {"\x89PNG\r\n\x1a\n", "not JSON"},
        {"[1,2,3]", "not a Kavalo game record"},
        {"{}", "not a Kavalo game record"},
        {"{\"format\":\"other\",\"version\":1,\"games\":[]}", "not a Kavalo game record"},
        {replaced("\"version\":1", "\"version\":2"), "version 2, newer"},
        {replaced("\"version\":1", "\"version\":\"1\""), "without a version"},
        {good.substr(0, good.size() / 2), "unexpected end"},
        {good + "x", "text after the document"},
        {replaced("\"games\":[", "\"games\":[1,"), "game 1: a game is not an object"},
        {replaced("\"game\":1", "\"game\":11"), "\"game\" is out of range"},
        {replaced("\"game\":1", "\"game\":1.5"), "not whole"},
        {replaced("\"game\":1", "\"game\":99999999999999999999"), "out of range"},
        {replaced("\"game\":1", "\"game\":1E400"), "a number too large"},
        {replaced("\"first\":", "\"frist\":"), "\"first\" is missing"},
        {replaced(first_deal, "\"deal\":[[" + second_card + ","), "28 different cards"},
        {replaced("\"move\":\"discard\"", "\"move\":\"fold\""), "unknown kind \"fold\""},
        {replaced("\"slots\":[", "\"slots\":[9,"), "\"slots\""},
        {replaced("\"members\":[", "\"members\":[\"\\ud800\","), "lone surrogate"},
        {replaced("{\"match\":1,", "{\"match\":1,\"match\":1,"), "given twice"},
        {std::string(5000, '[') + std::string(5000, ']'), "nested too deeply"},
        {replaced("\"draws\":[", "\"draws\":[53,"), "\"draws\" holds a bad value"},
        {replaced("\"no\":1,", "\"no\":21,"), "\"no\" is out of range"},
    };
    for (const Case& c : cases) {
        std::vector<RecordedGame> out;
        std::string reason;
        EXPECT_FALSE(decode_json(c.text, out, reason)) << c.text.substr(0, 80);
        EXPECT_NE(reason.find(c.reason), std::string::npos)
            << "reason '" << reason << "' lacks '" << c.reason << "'";
    }
}

TEST(Record, DamagedBinaryRecordsAreRefusedNeverMisread) {
    const Played p = play(10, 1, true);
    const RecordedGame& g = p.games[3];
    const std::string bin = encode_binary(g);
    int refused = 0;
    for (size_t n = 0; n < bin.size(); ++n) {
        RecordedGame out;
        std::string why;
        EXPECT_FALSE(decode_binary(bin.substr(0, n), out, why)) << "cut to " << n;
        std::string flipped = bin;
        flipped[n] = static_cast<char>(flipped[n] ^ 0x5A);
        // zlib's checksum catches a changed byte of the packed fields; the header's are checked.
        if (!decode_binary(flipped, out, why)) {
            ++refused;
        } else {
            std::string reason;
            EXPECT_TRUE(plausible(out, reason)) << "byte " << n << ": " << reason;
        }
    }
    EXPECT_GE(refused, static_cast<int>(bin.size()) - 1);
    std::string why;
    RecordedGame out;
    std::string newer = bin;
    newer[3] = static_cast<char>(kRecordVersion + 1);
    EXPECT_FALSE(decode_binary(newer, out, why));
    EXPECT_NE(why.find("newer"), std::string::npos) << why;
}

TEST(Record, ARecordThatIsNotItsGameIsToldNotPlayedOn) {
    const Played p = play(11, 1);
    RecordedGame g = p.games[2];
    ASSERT_GE(g.moves.size(), 4u);
    struct Case {
        const char* what;
        RecordedGame game;
    };
    std::vector<Case> cases;
    RecordedGame cut = g;
    cut.moves.pop_back();
    cases.push_back({"the last move left out", cut});
    RecordedGame no_draw = g;
    no_draw.draws.pop_back();
    cases.push_back({"the last draw left out", no_draw});
    RecordedGame other_seat = g;
    other_seat.moves[1].seat = other_seat.moves[1].seat % 4 + 1;
    cases.push_back({"a move of another seat", other_seat});
    RecordedGame drawn_twice = g;
    drawn_twice.draws[0] = drawn_twice.deal[1][0];
    cases.push_back({"a card drawn that was dealt", drawn_twice});
    for (const Case& c : cases) {
        const ReplayResult r = replay_game(c.game, nullptr);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.reason.empty()) << c.what;
    }
    // The game itself, and its frames move by move.
    const ReplayResult whole = replay_game(g, nullptr, true);
    ASSERT_TRUE(whole.ok) << whole.reason;
    size_t with_move = 0;
    for (const ReplayFrame& f : whole.frames) with_move += f.has_move;
    EXPECT_GT(with_move, 0u);
    EXPECT_EQ(whole.frames.front().event, ReplayFrame::Event::Deal);
    EXPECT_EQ(whole.frames.back().event, ReplayFrame::Event::Streak);
    EXPECT_EQ(whole.frames.back().totals, g.totals_after);
}

// The engine's quiet points, with the records as they stood at each.
class KeepingStore : public MatchStore {
  public:
    explicit KeepingStore(const GameRecorder& rec) : rec_(rec) {}
    struct Point {
        SavedMatch match;
        std::vector<RecordedGame> records;
    };
    std::vector<Point> points;
    bool save(const SavedMatch& m) override {
        std::vector<RecordedGame> all = rec_.games();
        if (const RecordedGame* g = rec_.in_play()) all.push_back(*g);
        points.push_back({m, all});
        return true;
    }
    void remove() override {}

  private:
    const GameRecorder& rec_;
};

TEST(Record, AResumedMatchRecordsEveryGameWholeFromRecordsKeptAtOrAheadOfItsPoint) {
    int resumed_in_game = 0, between = 0;
    for (const uint64_t seed : {21u, 22u}) {
        Simulation sim(seed, 1);
        MemoryTrace full;
        GameRecorder rec(sim.engine());
        KeepingStore store(rec);
        sim.set_trace(full.file());
        sim.set_listener(&rec);
        sim.engine().set_match_store(&store);
        sim.run();
        const std::string whole = full.text();
        ASSERT_GT(store.points.size(), 20u);
        for (size_t q = 0; q + 1 < store.points.size(); q += 3) {
            // The records kept with the match, or those of the next quiet point (written
            // before a match file that a kill kept from being written).
            for (const size_t kept : {q, q + 1}) {
                SCOPED_TRACE("seed " + std::to_string(seed) + ", quiet point " + std::to_string(q) +
                             ", records of " + std::to_string(kept));
                const SavedMatch& at = store.points[q].match;
                Simulation again(1, 1);
                GameRecorder rec2(again.engine());
                EXPECT_EQ(rec2.take_up(store.points[kept].records, at), "");
                again.set_listener(&rec2);
                again.resume_from(at);
                bool resumed = false;
                again.run(&resumed);
                ASSERT_TRUE(resumed);
                ASSERT_EQ(rec2.games().size(), 10u);
                std::string failure;
                EXPECT_EQ(replayed_trace(rec2.games(), &failure), whole);
                EXPECT_EQ(failure, "");
                (at.point == SavedMatch::Point::HomeSeatsTurn ? resumed_in_game : between)++;
            }
        }
    }
    EXPECT_GT(resumed_in_game, 0);
    EXPECT_GT(between, 0);
}

// The person's seat played by clicks and buttons, as the table window drives the engine, with a
// random source reseeded before every draw as the program's is (from the clock): the record
// still replays to the same trace.
class PersonDriver {
  public:
    explicit PersonDriver(Engine& e, uint64_t seed) : e_(e), pick(seed) {}

    // The choices of its turns as it made them: the hands then, the legal moves, the move.
    struct Turn {
        std::array<int32_t, kSlots + 1> hand{};  // slots 1-8
        std::vector<Move> moves;
        Move made;
    };
    std::vector<Turn> turns;

    // One step of the person's: a call's cards, going out, a meld or lay-off, or the discard.
    void step() {
        const GameState& g = e_.state();
        std::vector<Move> moves = e_.legal_moves(1);
        if (e_.display().cmd_enabled[kCmdTietoi]) {
            e_.command(kCmdTietoi);
            return;
        }
        if (moves.empty()) return;
        if (g.select_mode != 0) {  // the two cards of the call
            const Move& m = moves[pick(moves.size())];
            e_.click_card(g.hand(1, m.slot[1]));
            e_.click_card(g.hand(1, m.slot[2]));
            e_.command(m.kind == MoveKind::Pon ? kCmdPon : kCmdChi);
            return;
        }
        std::vector<Move> melds, discards;
        for (const Move& m : moves) (m.kind == MoveKind::Discard ? discards : melds).push_back(m);
        const Move m = !melds.empty() && pick(2) == 0 ? melds[pick(melds.size())]
                                                      : discards[pick(discards.size())];
        Turn t{{}, moves, m};
        for (int s = 1; s <= kSlots; ++s) t.hand[static_cast<size_t>(s)] = g.hand(1, s);
        for (int i = 0; i < m.n; ++i) e_.click_card(g.hand(1, m.slot[static_cast<size_t>(i)]));
        switch (m.kind) {
            case MoveKind::Kan:
                e_.command(kCmdKan);
                break;
            case MoveKind::Pon:
                e_.command(kCmdPon);
                break;
            case MoveKind::Chi:
                e_.command(kCmdChi);
                break;
            case MoveKind::Seven:
                e_.command(kCmd7);
                break;
            case MoveKind::LayOffGroup:
            case MoveKind::LayOffRun:
                e_.command(kCmdLayOff);
                break;
            default:
                e_.command(kCmdDiscard);
                break;
        }
        // A move taken changes the hand; a button the engine refused leaves it.
        bool taken = false;
        for (int s = 1; s <= kSlots; ++s) taken |= t.hand[static_cast<size_t>(s)] != g.hand(1, s);
        if (taken && moves.size() >= 2) turns.push_back(t);
    }

  private:
    Engine& e_;
    Chooser pick;
};

// Like the program's source, reseeded before every draw, but from a counter, not the clock, so
// that a failure repeats.
class ReseededRandom : public RandomSource {
  public:
    explicit ReseededRandom(uint64_t seed) : seed_(seed), gen_(seed) {}
    double rnd() override { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }
    void randomize() override { gen_.seed(seed_ * 1000003u + ++count_); }
    // Only so that the match is kept at its quiet points (not resumed from it here).
    std::string state_text() const override { return std::to_string(count_); }

  private:
    uint64_t seed_;
    uint64_t count_ = 0;
    std::mt19937_64 gen_;
};

// A person's match on the engine as the table window drives it, recorded and traced, the
// match kept at every quiet point.
struct PersonsTable {
    explicit PersonsTable(uint64_t seed)
        : random(seed),
          e(pd, view, random, clock),
          rec(e),
          writer(e, view),
          store(rec),
          person(e, seed) {
        default_sim_data(pd);
        view.set_answerer([](const std::string&, const std::string& title, Buttons buttons) {
            if (title == texts::kTitleRetry) return Answer::No;
            return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
        });
        e.set_profile_writer([](const std::string&, const std::string&, const std::string&,
                                const std::string&) { return true; });
        writer.out = trace.file();
        writer.extra = &rec;
        e.set_observer(&writer);
        e.set_match_store(&store);
    }
    // Plays the match to its end; false when it does not end.
    bool play() {
        e.table_load();
        e.start_chosen();
        for (int i = 0; i < 100000 && !e.display().start_enabled; ++i) person.step();
        writer.flush(true);
        return e.display().start_enabled;
    }

    ProgramData pd;
    HeadlessView view;
    ReseededRandom random;
    FixedClock clock;
    Engine e;
    MemoryTrace trace;
    GameRecorder rec;
    TraceWriter writer;
    KeepingStore store;
    PersonDriver person;
};

TEST(Record, APersonsMatchWithAReseededSourceReplaysToItsTrace) {
    int person_moves = 0, person_points = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        PersonsTable t(seed);
        ASSERT_TRUE(t.play()) << "the match did not end";
        ASSERT_EQ(t.rec.games().size(), 10u);
        for (const RecordedGame& g : t.rec.games()) {
            EXPECT_EQ(g.person_seat, 1);
            for (const SeatMove& m : g.moves) person_moves += m.seat == 1;
        }
        std::string failure;
        EXPECT_EQ(replayed_trace(t.rec.games(), &failure), t.trace.text()) << "seed " << seed;
        EXPECT_EQ(failure, "");
        // At the person's quiet points (in the turn, after a meld too) the kept record of the
        // game in play reaches the kept table, also from the next quiet point's records.
        const auto& points = t.store.points;
        for (size_t q = seed % 5; q + 1 < points.size(); q += 5) {
            const KeepingStore::Point& at = points[q];
            if (at.match.point != SavedMatch::Point::HomeSeatsTurn) continue;
            for (const size_t kept : {q, q + 1}) {
                GameRecorder again(t.e);
                EXPECT_EQ(again.take_up(points[kept].records, at.match), "")
                    << "seed " << seed << ", quiet point " << q << ", records of " << kept;
                ASSERT_NE(again.in_play(), nullptr);
                EXPECT_EQ(again.in_play()->game, at.match.game_no);
                ++person_points;
            }
        }
    }
    EXPECT_GT(person_moves, 1000);
    EXPECT_GT(person_points, 100);
}

// The person's decisions read back from the records are those the person made: every choice of
// its turns with the same hand, legal moves and move, each call offered, in the record's order,
// each pointing at its move in the record and at the replay's frame after it; the other hands
// are hidden from them. A computer seat's decisions come back too.
TEST(Record, APersonsDecisionsComeBackFromItsRecordsAsTheyWereMade) {
    for (const uint64_t seed : {3u, 8u}) {
        PersonsTable t(seed);
        ASSERT_TRUE(t.play());
        size_t turn = 0;
        int calls = 0, computer = 0, taken_otherwise = 0;
        for (const RecordedGame& g : t.rec.games()) {
            std::vector<Decision> decisions;
            std::string reason;
            ASSERT_TRUE(recorded_decisions(g, 1, decisions, reason)) << reason;
            ASSERT_FALSE(decisions.empty());
            const ReplayResult replay = replay_game(g, nullptr, true);
            int32_t last = -1;
            for (const Decision& d : decisions) {
                SCOPED_TRACE("seed " + std::to_string(seed) + " game " + std::to_string(g.game));
                EXPECT_EQ(d.seat, 1);
                EXPECT_EQ(d.game, g.game);
                EXPECT_GT(d.move_index, last);
                last = d.move_index;
                ASSERT_LT(static_cast<size_t>(d.move_index), g.moves.size());
                EXPECT_EQ(g.moves[static_cast<size_t>(d.move_index)].seat, 1);
                EXPECT_TRUE(same_cards(g.moves[static_cast<size_t>(d.move_index)].move, d.made));
                EXPECT_TRUE(std::any_of(d.moves.begin(), d.moves.end(),
                                        [&](const Move& m) { return same_cards(m, d.made); }));
                for (int p = 2; p <= 4; ++p) {
                    for (int s = 1; s <= kSlots; ++s) EXPECT_EQ(d.table.hand(p, s), 0);
                }
                EXPECT_EQ(std::count_if(replay.frames.begin(), replay.frames.end(),
                                        [&](const ReplayFrame& f) {
                                            return f.has_move && f.move_index == d.move_index;
                                        }),
                          1);
                if (d.point == TurnPoint::Offer) {
                    ++calls;
                    continue;
                }
                ASSERT_LT(turn, t.person.turns.size());
                const PersonDriver::Turn& live = t.person.turns[turn++];
                EXPECT_EQ(d.moves, live.moves);
                // The record holds the move the engine took from the clicks (a lay-off of the
                // cards that fit), not always the one the driver meant.
                if (!same_cards(d.made, live.made)) ++taken_otherwise;
                for (int s = 1; s <= kSlots; ++s)
                    EXPECT_EQ(d.table.hand(1, s), live.hand[static_cast<size_t>(s)]);
            }
            std::vector<Decision> seat2;
            ASSERT_TRUE(recorded_decisions(g, 2, seat2, reason)) << reason;
            for (const Decision& d : seat2) {
                EXPECT_EQ(d.seat, 2);
                if (d.move_index >= 0 && static_cast<size_t>(d.move_index) < g.moves.size()) {
                    EXPECT_EQ(g.moves[static_cast<size_t>(d.move_index)].seat, 2);
                }
            }
            computer += static_cast<int>(seat2.size());
        }
        EXPECT_EQ(turn, t.person.turns.size()) << "a turn's choice was not read back";
        EXPECT_GT(calls, 0);
        EXPECT_GT(computer, 0);
        EXPECT_LT(taken_otherwise, static_cast<int>(turn) / 10);
    }
}

#ifdef KAVALO_SIM_PATH
std::string run(const std::string& command, int* code) {
    std::string out;
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RecordProgram, RecordThenReplayPrintsTheTraceAndBadFilesExitOne) {
    const test::TempFolder dir("record");
    ASSERT_FALSE(dir.path.empty());
    const std::string& d = dir.path;
    const std::string sim = KAVALO_SIM_PATH;
    int code = -1;
    run(sim + " --seed 12 --matches 2 --trace " + d + "/t.jsonl --record " + d + "/r.json", &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(run(sim + " --replay " + d + "/r.json", &code), slurp(d + "/t.jsonl"));
    EXPECT_EQ(code, 0);

    std::ofstream(d + "/bad.json") << "{\"format\":\"kavalo-record\",\"version\":7,\"games\":[]}";
    const struct {
        std::string file;
        const char* says;
    } bad[] = {
        {d + "/bad.json", "version 7"}, {d + "/none.json", "cannot read"}, {d, "cannot read"}};
    for (const auto& b : bad) {
        const std::string err = run(sim + " --replay " + b.file + " 2>&1 >/dev/null", &code);
        EXPECT_EQ(code, 1) << b.file;
        EXPECT_NE(err.find(b.says), std::string::npos) << err;
    }
    const std::string err =
        run(sim + " --seed 1 --record " + d + "/no-folder/r.json 2>&1 >/dev/null", &code);
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("cannot write " + d + "/no-folder/r.json"), std::string::npos) << err;
}

// --review FILE of a seeded run's record reviews the same decisions as --review-seed of that
// seed (the same capture, on the replayed table), and a bad file exits 1 with its reason.
TEST(RecordProgram, ReviewOfARecordFileIsTheReviewOfItsSeedAndBadFilesExitOne) {
    const test::TempFolder dir("record");
    ASSERT_FALSE(dir.path.empty());
    const std::string& d = dir.path;
    const std::string sim = KAVALO_SIM_PATH;
    int code = -1;
    run(sim + " --seed 4 --matches 2 --record " + d + "/r.json", &code);
    ASSERT_EQ(code, 0);
    const std::string by_seed = run(sim + " --review-seed 4 --matches 2", &code);
    ASSERT_EQ(code, 0);
    const std::string by_file = run(sim + " --review " + d + "/r.json --seed 4", &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(by_file, by_seed);
    EXPECT_NE(by_file.find("\"decisions\":"), std::string::npos) << by_file;

    // Without a seed each game is reviewed with its own (as the replay window does): a game's
    // review is the same alone as in its match.
    std::vector<RecordedGame> games;
    std::string why;
    ASSERT_TRUE(read_record_file(d + "/r.json", games, why)) << why;
    ASSERT_GT(games.size(), 3u);
    ASSERT_TRUE(write_record_file(d + "/one.json", {games[3]}, why)) << why;
    const auto game_of = [&](const std::string& review) {
        const nlohmann::json doc = nlohmann::json::parse(review);
        for (const nlohmann::json& g : doc.at("games")) {
            if (g.at("match") == games[3].match && g.at("game") == games[3].game) return g;
        }
        return nlohmann::json();
    };
    const nlohmann::json in_match = game_of(run(sim + " --review " + d + "/r.json", &code));
    EXPECT_EQ(code, 0);
    const nlohmann::json alone = game_of(run(sim + " --review " + d + "/one.json", &code));
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(in_match.is_null());
    EXPECT_FALSE(in_match.at("decisions").empty());
    EXPECT_EQ(alone, in_match);

    const std::string text = slurp(d + "/r.json");
    std::ofstream(d + "/cut.json") << text.substr(0, text.size() / 2);
    // As the program records it, seat 1 the person's: its decisions are the clicks of its turns,
    // each turn's melds and discards one choice.
    std::string person = text;
    const size_t at = person.find("\"person_seat\":0");
    ASSERT_NE(at, std::string::npos);
    person.replace(at, 15, "\"person_seat\":1");
    std::ofstream(d + "/person.json") << person;
    const std::string by_person = run(sim + " --review " + d + "/person.json --seed 4", &code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(by_person.find("\"decisions\":"), std::string::npos) << by_person;
    EXPECT_NE(by_person, by_seed);
    std::ofstream(d + "/bad.json") << "{\"format\":\"kavalo-record\",\"version\":7,\"games\":[]}";
    const struct {
        std::string args;
        const char* says;
    } bad[] = {{d + "/bad.json", "version 7"},
               {d + "/cut.json", "cannot review"},
               {d + "/none.json", "cannot read"},
               {d + "/r.json --matches 2", "--review takes no other option"}};
    for (const auto& b : bad) {
        const std::string err = run(sim + " --review " + b.args + " 2>&1 >/dev/null", &code);
        EXPECT_NE(code, 0) << b.args;
        EXPECT_NE(err.find(b.says), std::string::npos) << err;
    }
}

// kavalo-sim killed (SIGKILL) at points through a match and resumed with --resume and the same
// --record: the record file replays to the uninterrupted run's trace.
TEST(RecordProgram, AKilledAndResumedRunRecordsItsMatchWhole) {
    const test::TempFolder dir("record");
    ASSERT_FALSE(dir.path.empty());
    const std::string& d = dir.path;
    const std::string sim = KAVALO_SIM_PATH;
    int code = -1;
    run(sim + " --seed 14 --matches 3 --trace " + d + "/full.jsonl", &code);
    ASSERT_EQ(code, 0);
    const std::string full = slurp(d + "/full.jsonl");
    int resumed = 0, between = 0;
    ASSERT_GT(full.size(), 40000u);
    for (size_t target = 2000; target + 12000 < full.size(); target += full.size() / 8) {
        SCOPED_TRACE("killed after byte " + std::to_string(target));
        const std::string save = d + "/Kavalo.match", rec = d + "/rec.json";
        std::remove(save.c_str());
        std::remove(rec.c_str());
        // A pipe of one page: the simulator waits for the reader, so it is killed where the
        // reader stands (a page or a save's lines ahead), not wherever it has got to by then.
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        ASSERT_GT(fcntl(fds[1], F_SETPIPE_SZ, 4096), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(fds[1], 1);
            execl(sim.c_str(), sim.c_str(), "--seed", "14", "--matches", "3", "--trace", "-",
                  "--save-match", save.c_str(), "--record", rec.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        size_t got = 0;
        char buf[4096];
        while (got < target) {
            const ssize_t n = read(fds[0], buf, std::min(sizeof buf, target - got));
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(fds[0]);
        ASSERT_EQ(got, target) << "the simulator ended before the kill";
        if (access(save.c_str(), F_OK) != 0) {
            // Only between two matches is nothing kept: the finished match's file is removed
            // once its end reached the trace, and the next one is kept at its first quiet
            // point. The simulator is at most a pipe ahead of the reader.
            const size_t end = full.find("\"ev\":\"match_end\"", target > 8192 ? target - 8192 : 0);
            EXPECT_TRUE(end != std::string::npos && end < target + 8192)
                << "no match kept in the middle of the match";
            ++between;
            continue;
        }
        run(sim + " --resume " + save + " --matches 3 --record " + rec + " --trace /dev/null",
            &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(run(sim + " --replay " + rec, &code), full);
        EXPECT_EQ(code, 0);
        ++resumed;
    }
    EXPECT_GE(resumed, 5) << between << " kills fell between two matches";
}
#endif

}  // namespace
}  // namespace kavalo

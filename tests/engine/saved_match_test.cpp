// A match saved at its quiet points: a resumed match plays on exactly as the uninterrupted one,
// a killed simulator always leaves a match to resume at or after its last finished game, a
// match resumed at its end enters its result into the ranking once, a damaged or foreign file
// is set aside, and the hint is the computer players' own discard.

#include "engine/saved_match.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/memory_trace.h"
#include "common/other_user.h"
#include "common/temp_folder.h"
#include "engine/computer_player.h"
#include "sim/simulator.h"
#include "table_fixture.h"

namespace kavalo {
namespace {

using test::MemoryTrace;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t nl = text.find('\n', at);
        if (nl == std::string::npos) break;  // a line cut short is not a line
        out.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return out;
}

class EventCounter : public GameObserver {
  public:
    std::size_t events = 0;
    void on_match(int) override { ++events; }
    void on_deal(int, int) override { ++events; }
    void on_call(int, CallKind, int) override { ++events; }
    void on_draw(int, int, int) override { ++events; }
    void on_refill(int) override { ++events; }
    void on_tietoi(int, int) override { ++events; }
    void on_meld(int, int, const int32_t*, int) override { ++events; }
    void on_discard(int, int) override { ++events; }
    void on_game_end(int, bool) override { ++events; }
    void on_streak() override { ++events; }
    void on_match_end() override { ++events; }
};

// Every quiet point as the file would hold it, with the number of trace lines before it.
class CapturingStore : public MatchStore {
  public:
    struct Point {
        std::size_t lines;
        std::string bytes;
        SavedMatch::Point point;
    };
    explicit CapturingStore(const EventCounter& counter) : counter_(counter) {}
    std::vector<Point> points;
    int removes = 0;
    bool save(const SavedMatch& m) override {
        points.push_back({counter_.events, encode_saved_match(m), m.point});
        return true;
    }
    void remove() override { ++removes; }

  private:
    const EventCounter& counter_;
};

struct Uninterrupted {
    std::vector<std::string> trace;
    std::vector<CapturingStore::Point> points;
    int removes = 0;
};

Uninterrupted play_through(uint64_t seed, int matches) {
    Simulation sim(seed, matches);
    MemoryTrace trace;
    EventCounter counter;
    CapturingStore store(counter);
    sim.set_trace(trace.file());
    sim.set_listener(&counter);
    sim.engine().set_match_store(&store);
    sim.run();
    return {lines_of(trace.text()), store.points, store.removes};
}

std::vector<std::string> resumed_trace(const std::string& bytes, int matches) {
    SavedMatch m;
    std::string why;
    EXPECT_TRUE(decode_saved_match(bytes, m, why)) << why;
    Simulation sim(12345, matches);  // any seed: the saved random state replaces it
    MemoryTrace trace;
    sim.set_trace(trace.file());
    sim.resume_from(m);
    bool resumed = false;
    sim.run(&resumed);
    EXPECT_TRUE(resumed);
    return lines_of(trace.text());
}

TEST(SavedMatch, SavingChangesNothingInPlay) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        Simulation plain(seed, 2);
        MemoryTrace trace;
        plain.set_trace(trace.file());
        plain.run();
        const Uninterrupted saved = play_through(seed, 2);
        EXPECT_EQ(lines_of(trace.text()), saved.trace) << "seed " << seed;
        EXPECT_EQ(saved.removes, 2) << "each finished match removes its save";
    }
}

// Every quiet point of two matches on several seeds, each resumed in a fresh simulation: the
// trace from there on is the uninterrupted one, line for line.
TEST(SavedMatch, ResumeAtEachQuietPointPlaysOnAsTheUninterruptedMatch) {
    int seat_one = 0, between = 0;
    for (uint64_t seed : {1u, 5u, 9u, 23u}) {
        const Uninterrupted full = play_through(seed, 2);
        ASSERT_GT(full.points.size(), 40u);
        for (const CapturingStore::Point& p : full.points) {
            (p.point == SavedMatch::Point::BetweenGames ? between : seat_one)++;
            const std::vector<std::string> expected(
                full.trace.begin() + static_cast<std::ptrdiff_t>(p.lines), full.trace.end());
            ASSERT_EQ(resumed_trace(p.bytes, 2), expected)
                << "seed " << seed << ", resumed after trace line " << p.lines;
        }
    }
    EXPECT_EQ(between, 4 * 20);  // every game of two matches
    EXPECT_GT(seat_one, 4 * 30);
}

// Within a game every card on the table names the seat that laid it, in the file too (a ﾁｰﾄｲﾂ
// win's open hand, after the game, names none); a file of version 1
// (written before the seats were kept, tests/engine/data) is still read and plays on as the
// uninterrupted match, its table cards without a seat.
TEST(SavedMatch, TableCardsKeepTheirSeatAndVersionOneFilesStillResume) {
    const Uninterrupted full = play_through(2, 1);
    int checked = 0;
    for (const CapturingStore::Point& p : full.points) {
        SavedMatch m;
        std::string why;
        ASSERT_TRUE(decode_saved_match(p.bytes, m, why)) << why;
        ASSERT_EQ(p.bytes.rfind("KavaloMatch 3\n", 0), 0u);
        if (m.point != SavedMatch::Point::HomeSeatsTurn) continue;
        const GameState& g = m.state;
        for (int cd = 1; cd <= kCards; ++cd) {
            bool held = false;
            for (int q = 1; q <= kPlayers; ++q) {
                for (int s = 1; s <= kSlots; ++s) held = held || g.hand(q, s) == cd;
            }
            for (int i = 1; i <= g.discard_count; ++i) held = held || g.discard_pile(i) == cd;
            const bool on_table = g.used_card(cd) == -1 && !held;
            EXPECT_EQ(on_table, g.laid_by(cd) != 0) << "card " << cd;
            checked += on_table;
        }
    }
    EXPECT_GT(checked, 0);

    const std::string v1 = test::slurp(KAVALO_TEST_DATA "/saved-match-v1-seed2-game2.match");
    ASSERT_EQ(v1.rfind("KavaloMatch 1\n", 0), 0u);
    SavedMatch old;
    std::string why;
    ASSERT_TRUE(decode_saved_match(v1, old, why)) << why;
    for (int cd = 1; cd <= kCards; ++cd) EXPECT_EQ(old.state.laid_by(cd), 0);
    const std::vector<std::string> rest = resumed_trace(v1, 1);
    ASSERT_FALSE(rest.empty());
    ASSERT_LE(rest.size(), full.trace.size());
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(),
                           full.trace.end() - static_cast<std::ptrdiff_t>(rest.size())));
}

// The files of version 2 (tests/engine/data, written by the program before the meld tests
// gave values) kept the tests' working results; they are read, dropped, and the match plays on:
// a simulator's save in the middle of its third game as the uninterrupted match, and the
// person's table waiting for the two cards of an accepted ﾁｰ with that choice still to make.
// Written again, a match holds none of them.
TEST(SavedMatch, VersionTwoFilesResumeWithoutTheirWorkingFields) {
    const std::string v2 = test::slurp(KAVALO_TEST_DATA "/saved-match-v2-seed3-game3.match");
    ASSERT_EQ(v2.rfind("KavaloMatch 2\n", 0), 0u);
    ASSERT_NE(v2.find("\nkan_slot "), std::string::npos);
    SavedMatch old;
    std::string why;
    ASSERT_TRUE(decode_saved_match(v2, old, why)) << why;
    EXPECT_EQ(old.point, SavedMatch::Point::HomeSeatsTurn);
    EXPECT_EQ(old.game_no, 3);
    const std::string again = encode_saved_match(old);
    EXPECT_EQ(again.rfind("KavaloMatch 3\n", 0), 0u);
    for (const char* gone :
         {"other_suit", "card_suit", "kan_slot", "pon_slot", "chi_slot", "seven_slot", "tuke_slot",
          "tuke_kind", "saved_turn", "replay_unload"}) {
        EXPECT_EQ(again.find(std::string("\n") + gone + " "), std::string::npos) << gone;
    }
    SavedMatch back;
    ASSERT_TRUE(decode_saved_match(again, back, why)) << why;
    EXPECT_EQ(back.state.hand, old.state.hand);
    EXPECT_EQ(back.state.laid_by, old.state.laid_by);
    EXPECT_EQ(back.random_state, old.random_state);

    const Uninterrupted full = play_through(3, 1);
    const std::vector<std::string> rest = resumed_trace(v2, 1);
    ASSERT_GT(rest.size(), 100u);
    ASSERT_LE(rest.size(), full.trace.size());
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(),
                           full.trace.end() - static_cast<std::ptrdiff_t>(rest.size())));
    EXPECT_EQ(resumed_trace(again, 1), rest);

    const std::string person =
        test::slurp(KAVALO_TEST_DATA "/saved-match-v2-person-choosing-chi.match");
    ASSERT_EQ(person.rfind("KavaloMatch 2\n", 0), 0u);
    SavedMatch m;
    ASSERT_TRUE(decode_saved_match(person, m, why)) << why;
    ASSERT_EQ(m.person_seat, 1);
    Table t;
    t.e.table_load();
    bool resumed = false;
    ASSERT_EQ(t.e.resume(m, &resumed), EngineResult::Done);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(t.g.select_mode, 2);
    // The ways of the ﾁｰ, each the claimed card and two of the person's.
    const std::vector<Move> ways = t.e.legal_moves(1);
    ASSERT_GE(ways.size(), 2u);
    for (const Move& w : ways) {
        EXPECT_EQ(w.kind, MoveKind::Chi);
        EXPECT_TRUE(w.claims);
        EXPECT_EQ(w.slot[0], kSlots);
    }
    // The person picks the first way's cards and makes the call.
    const int32_t card = t.g.last_discard;
    t.e.click_card(t.g.hand(1, ways[0].slot[1]));
    t.e.click_card(t.g.hand(1, ways[0].slot[2]));
    ASSERT_TRUE(t.d.cmd_enabled[kCmdChi]);
    for (int c = 0; c < kCmdCount; ++c) EXPECT_EQ(t.d.cmd_enabled[c], c == kCmdChi) << c;
    t.e.command(kCmdChi);
    EXPECT_EQ(t.g.select_mode, 0);
    EXPECT_EQ(t.g.laid_by(card), 1);
    EXPECT_EQ(t.log.ev.front(), "call 1 chi " + std::to_string(card));
}

// The person's table: a save at the person's turn put back into a fresh engine gives the same
// table, live cards and buttons, and the same play from there.

// The person plays the hint and throws it; the events from `e` on.
void play_person_turns(Engine& e, int turns) {
    for (int i = 0; i < turns && e.state().game_over != 1; ++i) {
        if (e.display().cmd_enabled[kCmdTietoi]) {
            e.command(kCmdTietoi);
            continue;
        }
        e.hint();
        e.command(kCmdDiscard);
    }
}

TEST(SavedMatch, PersonsTurnResumesWithTheSameTableAndPlay) {
    ProgramData pd1, pd2;
    default_sim_data(pd1);
    default_sim_data(pd2);
    ScriptedView v1, v2;
    SeededRandom r1(77), r2(1);
    FixedClock clock;
    Engine e1(pd1, v1, r1, clock), e2(pd2, v2, r2, clock);
    v1.g = &e1.state();
    v2.g = &e2.state();
    EventLog log1, log2;
    e1.set_observer(&log1);
    e2.set_observer(&log2);
    MemoryStore store;
    e1.set_match_store(&store);
    for (Engine* e : {&e1, &e2}) {
        e->set_profile_writer(nullptr);
        e->table_load();
    }

    e1.start_chosen();
    play_person_turns(e1, 5);  // some way into the first game
    ASSERT_EQ(e1.state().game_over, 0);
    ASSERT_TRUE(e1.match_saved());
    const std::string bytes = store.last;
    SavedMatch m;
    std::string why;
    ASSERT_TRUE(decode_saved_match(bytes, m, why)) << why;
    EXPECT_EQ(m.point, SavedMatch::Point::HomeSeatsTurn);
    EXPECT_EQ(m.person_seat, 1);

    bool resumed = false;
    ASSERT_EQ(e2.resume(m, &resumed), EngineResult::Done);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(v2.restores, 1);
    const GameState& a = e1.state();
    const GameState& b = e2.state();
    EXPECT_EQ(a.hand, b.hand);
    EXPECT_EQ(a.discard_pile, b.discard_pile);
    const TableDisplay& da = e1.display();
    const TableDisplay& db = e2.display();
    EXPECT_EQ(da.card_enabled, db.card_enabled);
    for (int c = 0; c < kCmdCount; ++c) EXPECT_EQ(da.cmd_enabled[c], db.cmd_enabled[c]) << c;
    EXPECT_FALSE(db.start_enabled);
    EXPECT_EQ(da.lit_seat, db.lit_seat);
    EXPECT_EQ(pd1.total_score, pd2.total_score);
    EXPECT_EQ(pd1.game_no, pd2.game_no);
    EXPECT_TRUE(e2.match_saved());

    // Both play on the same way to the end of the match.
    const std::size_t from = log1.ev.size();
    play_person_turns(e1, 1000);
    play_person_turns(e2, 1000);
    ASSERT_GT(log1.ev.size(), from);
    EXPECT_EQ(std::vector<std::string>(log1.ev.begin() + static_cast<std::ptrdiff_t>(from),
                                       log1.ev.end()),
              log2.ev);
}

// A table already in a game is not replaced by a saved match; nor is a simulator's save put
// into the person's table.
TEST(SavedMatch, ResumeRefusesARunningTableOrAnotherKindOfSeat) {
    const Uninterrupted sim = play_through(3, 1);
    SavedMatch from_sim;
    std::string why;
    ASSERT_TRUE(decode_saved_match(sim.points.at(5).bytes, from_sim, why)) << why;

    Table t;
    t.e.table_load();
    bool resumed = true;
    t.e.resume(from_sim, &resumed);
    EXPECT_FALSE(resumed) << "seat 1 is the person's here";
    EXPECT_EQ(t.view.restores, 0);

    MemoryStore store;
    t.e.set_match_store(&store);
    t.e.start_chosen();
    ASSERT_FALSE(store.last.empty());
    SavedMatch own;
    ASSERT_TRUE(decode_saved_match(store.last, own, why)) << why;
    const GameState before = t.e.state();
    t.e.resume(own, &resumed);
    EXPECT_FALSE(resumed) << "a game is running";
    EXPECT_EQ(t.e.state().hand, before.hand);
}

// --- the hint

// At every turn of the person in a whole match (with other cards clicked before, to be
// clicked off), the hint selects exactly the card the computer players' rule throws, plays
// nothing, and the person's 捨てる then throws that very card.
TEST(Hint, SelectsTheComputersDiscardAsAClickWould) {
    Table t;
    t.e.table_load();
    MemoryStore store;
    t.e.set_match_store(&store);
    t.e.hint();  // no game yet: nothing to hint
    EXPECT_EQ(t.sel.selected_count, 0);
    t.e.start_chosen();

    int hinted = 0;
    for (int turn = 0; turn < 400 && t.pd.game_no != 0; ++turn) {
        if (t.g.game_over == 1) break;
        if (t.d.cmd_enabled[kCmdTietoi]) {
            EXPECT_EQ(t.e.hint_slot(), 0) << "going out is the only move";
            t.e.command(kCmdTietoi);
            continue;
        }
        ASSERT_EQ(t.g.turn, 1);
        // Two other cards clicked first.
        int clicked = 0;
        for (int s = 1; s <= kSlots && clicked < 2; ++s) {
            if (t.g.hand(1, s) != 0) {
                t.e.click_card(t.g.hand(1, s));
                ++clicked;
            }
        }
        ComputerPlayer rule;
        const int32_t expected = rule.choose_discard(SeatView(t.g, 1)).slot[0];
        const int32_t card = t.g.hand(1, expected);
        ASSERT_NE(card, 0);
        const GameState before = t.g;

        t.e.hint();
        EXPECT_EQ(t.e.hint_slot(), expected);
        EXPECT_EQ(t.sel.selected_count, 1);
        for (int s = 1; s <= kSlots; ++s) EXPECT_EQ(t.sel.selected(s), s == expected ? 1 : 0) << s;
        EXPECT_EQ(t.g.hand, before.hand) << "nothing played";
        EXPECT_EQ(t.g.discard_count, before.discard_count);
        EXPECT_TRUE(t.d.cmd_enabled[kCmdDiscard]);
        for (Cmd c : {kCmdTietoi, kCmdKan, kCmdPon, kCmdChi})
            EXPECT_FALSE(t.d.cmd_enabled[c]) << "one card selected";
        // A second hint keeps the selection (it never clicks its own card off).
        t.e.hint();
        EXPECT_EQ(t.sel.selected(expected), 1);
        EXPECT_EQ(t.sel.selected_count, 1);

        t.e.command(kCmdDiscard);
        ASSERT_FALSE(t.log.ev.empty());
        const std::string thrown = "discard 1 " + std::to_string(card);
        EXPECT_NE(std::find(t.log.ev.end() - std::min<std::ptrdiff_t>(40, t.log.ev.size()),
                            t.log.ev.end(), thrown),
                  t.log.ev.end())
            << "the person threw the hinted card";
        ++hinted;
    }
    EXPECT_GT(hinted, 5);
}

TEST(Hint, NothingWhilePickingTheCardsOfAClaim) {
    Table t;
    t.hand(1, {C(4, 1), C(4, 2), C(5, 3)});
    t.g.turn = 1;
    for (int s = 1; s <= 3; ++s) t.d.card_enabled(t.g.hand(1, s)) = true;
    t.g.select_mode = 1;
    EXPECT_EQ(t.e.hint_slot(), 0);
    t.e.hint();
    EXPECT_EQ(t.sel.selected_count, 0);
    t.g.select_mode = 0;
    EXPECT_NE(t.e.hint_slot(), 0);
}

// --- the file: damaged, foreign, another version

std::string replace_line(const std::string& bytes, const std::string& key,
                         const std::string& new_line) {
    const std::size_t at = bytes.find("\n" + key + " ");
    EXPECT_NE(at, std::string::npos) << key;
    const std::size_t end = bytes.find('\n', at + 1);
    return bytes.substr(0, at + 1) + new_line + bytes.substr(end);
}

// A fresh checksum after an edit, so that only the content is wrong.
std::string resum(const std::string& bytes) {
    const std::size_t last = bytes.rfind('\n', bytes.size() - 2);
    const std::string body = bytes.substr(0, last + 1);
    char hex[9];
    std::snprintf(
        hex, sizeof hex, "%08lx",
        ::crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    return body + "crc32 " + hex + "\n";
}

std::string token_swapped_hand(const std::string& bytes) {
    const std::size_t at = bytes.find("\nhand ");
    const std::size_t end = bytes.find('\n', at + 1);
    std::string line = bytes.substr(at + 1, end - at - 1);  // "hand c1 c2 ..."
    const std::size_t first = line.find(' ') + 1;
    const std::size_t second = line.find(' ', first) + 1;
    const std::size_t second_end = line.find(' ', second);
    const std::string c1 = line.substr(first, line.find(' ', first) - first);
    line = line.substr(0, second) + c1 + line.substr(second_end);
    return replace_line(bytes, "hand", line);
}

using test::TempFolder;

struct DamageCase {
    const char* name;
    std::string (*damage)(const std::string& good);
    const char* reason;  // a part of the reason given (the Japanese interface's words)
};

const DamageCase kDamageCases[] = {
    {"Empty", [](const std::string&) { return std::string(); }, "対戦の記録ではありません"},
    {"OtherFile", [](const std::string&) { return std::string("[Kavalo]\nNinzu=4\n"); },
     "対戦の記録ではありません"},
    {"LaterVersion", [](const std::string& g) { return "KavaloMatch 4" + g.substr(g.find('\n')); },
     "別の版のゲームが書いた記録です (版 4)"},
    {"NoVersion", [](const std::string& g) { return "KavaloMatch 0" + g.substr(g.find('\n')); },
     "別の版のゲームが書いた記録です (版 0)"},
    {"LaidCardStillHeld",
     [](const std::string& g) {
         // Seat 1 named as the layer of a card it holds.
         const std::size_t at = g.find("\nhand ") + 6;
         std::istringstream hand(g.substr(at, g.find('\n', at) - at));
         int card = 0;
         while (card == 0 && hand >> card) {
         }
         std::string laid = "laid_by";
         for (int cd = 1; cd <= kCards; ++cd) laid += cd == card ? " 1" : " 0";
         return resum(replace_line(g, "laid_by", laid));
     },
     "laid card elsewhere"},
    {"CutShort", [](const std::string& g) { return g.substr(0, g.size() / 2); }, "壊れています"},
    {"ByteChanged",
     [](const std::string& g) {
         std::string b = g;
         const std::size_t at = b.find("\ntotal_score ") + 14;
         b[at] = b[at] == '9' ? '8' : '9';
         return b;
     },
     "チェックサムが合いません"},
    {"ValueOutOfRange",
     [](const std::string& g) { return resum(replace_line(g, "turn", "turn 9")); },
     "out of range in turn"},
    {"ResultEntryBeforeTheLastGameIsOver",
     [](const std::string& g) {
         const std::size_t last = g.rfind('\n', g.size() - 2);
         return resum(g.substr(0, last + 1) + "result_entry 41 300 2d 2d\n" + g.substr(last + 1));
     },
     "result entry before the end of the match"},
    {"UnknownFieldAtTheEnd",
     [](const std::string& g) {
         const std::size_t last = g.rfind('\n', g.size() - 2);
         return resum(g.substr(0, last + 1) + "extra 1\n" + g.substr(last + 1));
     },
     "unknown fields"},
    {"MissingField",
     [](const std::string& g) {
         const std::size_t at = g.find("\nwinner ");
         return resum(g.substr(0, at) + g.substr(g.find('\n', at + 1)));
     },
     "field winner expected"},
    {"CardHeldTwice", [](const std::string& g) { return resum(token_swapped_hand(g)); }, "twice"},
    {"StockNotTheCardsLeft",
     [](const std::string& g) { return resum(replace_line(g, "stock_left", "stock_left 52")); },
     "stock"},
    {"NameNotHex",
     [](const std::string& g) {
         return resum(replace_line(g, "member_name", "member_name zz zz zz zz"));
     },
     "unreadable text"},
};

TEST(SavedMatchFile, DamagedOrForeignFilesAreSetAsideWithTheReason) {
    const Uninterrupted sim = play_through(4, 1);
    const std::string good = sim.points.at(10).bytes;
    for (const DamageCase& k : kDamageCases) {
        TempFolder dir("match");
        ASSERT_FALSE(dir.path.empty());
        const std::string path = saved_match_path(dir.path + "/Kavalo.ini");
        const std::string bad = k.damage(good);
        test::put(path, bad);
        const SavedMatchLoad l = load_saved_match(path, false);
        EXPECT_EQ(l.status, SavedMatchLoad::Status::SetAside) << k.name;
        EXPECT_NE(l.reason.find(k.reason), std::string::npos) << k.name << ": " << l.reason;
        EXPECT_FALSE(saved_match_exists(path)) << k.name;
        ASSERT_EQ(dir.names().size(), 1u) << k.name;
        EXPECT_EQ(dir.names()[0].rfind("Kavalo.match.unusable-", 0), 0u) << k.name;
        EXPECT_EQ(l.set_aside_path, dir.path + "/" + dir.names()[0]) << k.name;
        EXPECT_EQ(test::slurp(l.set_aside_path), bad) << k.name << ": kept as it was";
    }
}

TEST(SavedMatchFile, WrittenAtomicallyBesideTheSettingsAndReadBack) {
    TempFolder dir("match");
    ASSERT_FALSE(dir.path.empty());
    const std::string path = saved_match_path(dir.path + "/Kavalo.ini");
    EXPECT_EQ(path, dir.path + "/Kavalo.match");
    EXPECT_EQ(load_saved_match(path, false).status, SavedMatchLoad::Status::None);
    const Uninterrupted sim = play_through(4, 1);
    SavedMatch m;
    std::string why;
    ASSERT_TRUE(decode_saved_match(sim.points.at(3).bytes, m, why)) << why;

    MatchFile file(path);
    ASSERT_TRUE(file.save(m));
    EXPECT_TRUE(saved_match_exists(path));
    EXPECT_EQ(dir.names().size(), 1u) << "no temporary file left";
    const SavedMatchLoad l = load_saved_match(path, false);
    ASSERT_EQ(l.status, SavedMatchLoad::Status::Ok);
    EXPECT_EQ(encode_saved_match(l.match), sim.points.at(3).bytes);

    // The program refuses the simulator's save, and keeps it aside.
    const SavedMatchLoad person = load_saved_match(path, true);
    EXPECT_EQ(person.status, SavedMatchLoad::Status::SetAside);
    EXPECT_FALSE(saved_match_exists(path));

    // A folder where the file should be is not read as a saved match.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_FALSE(saved_match_exists(path));
    EXPECT_EQ(load_saved_match(path, false).status, SavedMatchLoad::Status::SetAside);

    // A failed write says where and why, and the match is not taken as saved.
    MatchFile nowhere(dir.path + "/no/such/folder/Kavalo.match");
    EXPECT_FALSE(nowhere.save(m));
    EXPECT_FALSE(nowhere.last_result().reason.empty());
}

// --- the end of a match: its result goes into the ranking once

// The exit status of a child (128 + the signal that ended it).
int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The rows of the settings file's ranking that hold a result: "name total date time".
std::vector<std::string> entered_rows(const std::string& ini) {
    ProgramData pd;
    pd.ini_path = ini;
    EXPECT_TRUE(read_ranking(pd));
    std::vector<std::string> rows;
    for (int j = 1; j <= 10; ++j) {
        if (pd.ranking.total(j) == 10000) continue;
        rows.push_back(pd.ranking.name(j) + " " + std::to_string(pd.ranking.total(j)) + " " +
                       pd.ranking.date(j) + " " + pd.ranking.time(j));
    }
    return rows;
}

// The kept match at the end of the tenth game of a one-match run.
std::string last_game_point(uint64_t seed) {
    const Uninterrupted full = play_through(seed, 1);
    for (auto it = full.points.rbegin(); it != full.points.rend(); ++it) {
        if (it->point == SavedMatch::Point::BetweenGames) return it->bytes;
    }
    ADD_FAILURE() << "no game ended";
    return {};
}

// Goes on from the match kept at `match` with the settings file at `ini`, as the next start does.
void resume_kept_match(const std::string& match, const std::string& ini) {
    const SavedMatchLoad kept = load_saved_match(match, false);
    ASSERT_EQ(kept.status, SavedMatchLoad::Status::Ok) << kept.reason;
    ASSERT_EQ(kept.match.game_no, 10);
    Simulation again(99, 1);  // the seed is the saved one's
    again.engine().data().ini_path = ini;
    again.engine().set_result_store(&save_match_result);
    again.set_match_file(match);
    again.resume_from(kept.match);
    bool resumed = false;
    again.run(&resumed);
    ASSERT_TRUE(resumed);
}

// Killed right after the result went into the settings file, before the kept match was removed:
// the next start goes on at the end of the match, finds the row in the ranking and does not
// enter it a second time; then the kept match goes.
TEST(SavedMatchEnd, AKillAfterTheRankingWriteDoesNotEnterTheResultTwice) {
    TempFolder dir("match");
    ASSERT_FALSE(dir.path.empty());
    const std::string ini = dir.path + "/Kavalo.ini";
    const std::string match = saved_match_path(ini);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Simulation sim(5, 1);
        sim.engine().data().ini_path = ini;
        sim.set_match_file(match);
        sim.engine().set_result_store(
            [](ProgramData& pd, const std::function<bool(ProgramData&)>& apply) {
                const SaveResult saved = save_match_result(pd, apply);
                _exit(saved.ok ? 0 : 3);  // the kill: nothing after the write runs
                return saved;
            });
        sim.run();
        _exit(4);  // the result was never saved
    }
    ASSERT_EQ(wait_for(pid), 0);
    const std::vector<std::string> first = entered_rows(ini);
    ASSERT_EQ(first.size(), 1u);
    SavedMatch kept;
    std::string why;
    ASSERT_TRUE(decode_saved_match(test::slurp(match), kept, why)) << why;
    ASSERT_TRUE(kept.result_entry) << "the tenth game's point names the row";
    const RankingRow& row = *kept.result_entry;
    EXPECT_EQ(row.name + " " + std::to_string(row.total) + " " + row.date + " " + row.time,
              first[0]);

    resume_kept_match(match, ini);
    EXPECT_EQ(entered_rows(ini), first);
    EXPECT_FALSE(saved_match_exists(match)) << "the match is over";
}

// A match kept at its end in the earlier file form (no result line) still resumes and enters
// its result, once.
TEST(SavedMatchEnd, AnEarlierFileAtTheEndOfTheMatchStillResumesAndEntersTheResult) {
    TempFolder dir("match");
    ASSERT_FALSE(dir.path.empty());
    const std::string ini = dir.path + "/Kavalo.ini";
    const std::string match = saved_match_path(ini);
    std::string bytes = last_game_point(5);
    const std::size_t at = bytes.find("\nresult_entry ");
    ASSERT_NE(at, std::string::npos);
    bytes = resum(bytes.substr(0, at + 1) + bytes.substr(bytes.find('\n', at + 1) + 1));
    test::put(match, bytes);

    resume_kept_match(match, ini);
    EXPECT_EQ(entered_rows(ini).size(), 1u);
    EXPECT_FALSE(saved_match_exists(match));
}

// Two copies of the program on one data folder: the one that claimed the file keeps its match
// there; the other neither writes nor removes it, not even once the first has ended (the match
// left is the first copy's to resume).
TEST(SavedMatchFile, OnlyTheCopyThatClaimedItKeepsTheMatch) {
    TempFolder dir("match");
    ASSERT_FALSE(dir.path.empty());
    const std::string path = saved_match_path(dir.path + "/Kavalo.ini");
    const Uninterrupted sim = play_through(4, 1);
    SavedMatch mine, theirs;
    std::string why;
    ASSERT_TRUE(decode_saved_match(sim.points.at(3).bytes, mine, why)) << why;
    ASSERT_TRUE(decode_saved_match(sim.points.at(6).bytes, theirs, why)) << why;

    MatchFile first(path), second(path);
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.save(mine));
    const std::string kept = test::slurp(path);
    auto second_leaves_it = [&] {
        EXPECT_FALSE(second.claim());
        EXPECT_TRUE(second.refused());
        EXPECT_FALSE(second.save(theirs));
        EXPECT_FALSE(second.last_result().reason.empty());
        second.remove();
        EXPECT_EQ(test::slurp(path), kept);
    };
    second_leaves_it();
    first.release();  // the first copy ends
    EXPECT_EQ(dir.names(), std::vector<std::string>{"Kavalo.match"}) << "the lock file is gone";
    second_leaves_it();

    MatchFile next(path);  // the next start
    ASSERT_TRUE(next.claim());
    ASSERT_EQ(load_saved_match(path, false).status, SavedMatchLoad::Status::Ok);
    next.remove();
    EXPECT_FALSE(saved_match_exists(path));
}

// A copy that dies holding the claim (its lock file left behind) leaves it to the next one.
TEST(SavedMatchFile, TheClaimEndsWithTheProcess) {
    TempFolder dir("match");
    ASSERT_FALSE(dir.path.empty());
    const std::string path = saved_match_path(dir.path + "/Kavalo.ini");
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(held[0]);
        MatchFile f(path);
        if (!f.claim() || ::write(held[1], "1", 1) != 1) _exit(1);
        for (;;) ::pause();
    }
    ::close(held[1]);
    char c = 0;
    ASSERT_EQ(::read(held[0], &c, 1), 1);
    ::close(held[0]);
    {
        MatchFile here(path);
        EXPECT_FALSE(here.claim());
        EXPECT_TRUE(here.refused());
    }
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(dir.names(), std::vector<std::string>{".Kavalo.match.lock"});
    MatchFile next(path);
    EXPECT_TRUE(next.claim());
    next.release();
    EXPECT_TRUE(dir.names().empty());
}

TEST(SavedMatchFile, SetAsideNeverReplacesAnEarlierFile) {
    TempFolder dir("match");
    ASSERT_FALSE(dir.path.empty());
    const std::string path = saved_match_path(dir.path + "/Kavalo.ini");
    bool same_second = false;
    for (int attempt = 0; attempt < 5 && !same_second; ++attempt) {
        const std::string taken = unusable_path(path);
        test::put(taken, "earlier");
        test::put(path, "KavaloMatch 9\nnothing\n");
        const SavedMatchLoad l = load_saved_match(path, false);
        ASSERT_EQ(l.status, SavedMatchLoad::Status::SetAside);
        EXPECT_EQ(test::slurp(taken), "earlier");
        EXPECT_EQ(test::slurp(l.set_aside_path), "KavaloMatch 9\nnothing\n");
        same_second = l.set_aside_path.starts_with(taken);
        if (same_second) {
            EXPECT_EQ(l.set_aside_path, taken + "-2");
        }
        for (const std::string& n : dir.names()) std::remove((dir.path + "/" + n).c_str());
    }
    EXPECT_TRUE(same_second) << "the second turned at every attempt";
}

// Without the settings lock (another copy holds it) the file is neither written, removed nor
// set aside.
TEST(SavedMatchFile, NothingIsDoneWithoutTheLock) {
    TempFolder dir("match");
    ASSERT_FALSE(dir.path.empty());
    const std::string path = saved_match_path(dir.path + "/Kavalo.ini");
    test::put(path, "KavaloMatch 9\nnothing\n");
    const int other = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);  // another open file: as another process holds it
    set_lock_wait(std::chrono::milliseconds(0));
    const SaveResult w = write_saved_match(path, SavedMatch{});
    EXPECT_FALSE(w.ok);
    EXPECT_NE(w.reason.find("ロック"), std::string::npos) << w.reason;
    EXPECT_FALSE(remove_saved_match(path));
    const SavedMatchLoad l = load_saved_match(path, false);
    EXPECT_EQ(l.status, SavedMatchLoad::Status::SetAside);
    EXPECT_TRUE(l.set_aside_path.empty());
    EXPECT_EQ(dir.names(), std::vector<std::string>{"Kavalo.match"});
    EXPECT_EQ(test::slurp(path), "KavaloMatch 9\nnothing\n");
    set_lock_wait(std::chrono::seconds(10));
    ::close(other);
    EXPECT_TRUE(remove_saved_match(path));
}

// A saved match this user may not read is the player's to mend, not one to set aside.
TEST(SavedMatchFile, AnUnreadableFileIsNotSetAside) {
    TempFolder dir("match");
    ASSERT_FALSE(dir.path.empty());
    const std::string path = saved_match_path(dir.path + "/Kavalo.ini");
    const Uninterrupted sim = play_through(4, 1);
    test::put(path, sim.points.at(3).bytes);
    const auto problems = test::as_unprivileged_user(dir.path, [&] {
        std::string out;
        ::chmod(path.c_str(), 0);
        const SavedMatchLoad l = load_saved_match(path, false);
        if (l.status != SavedMatchLoad::Status::SetAside || !l.set_aside_path.empty())
            out += "not refused in place\n";
        if (l.reason.find("読み込めません") == std::string::npos) out += "reason: " + l.reason;
        ::chmod(path.c_str(), 0600);
        if (load_saved_match(path, false).status != SavedMatchLoad::Status::Ok)
            out += "not read once readable\n";
        return out;
    });
    if (!problems) GTEST_SKIP() << "no unprivileged user to be had here";
    EXPECT_EQ(*problems, "");
}

// --- the simulator killed at moments counted in its own progress

#ifdef KAVALO_SIM_PATH

// Starts kavalo-sim with its standard output on out_fd (-1: nowhere) and its errors nowhere.
pid_t spawn_sim(const std::vector<std::string>& args, int out_fd = -1) {
    std::vector<char*> argv;
    std::string prog = KAVALO_SIM_PATH;
    argv.push_back(prog.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (out_fd >= 0)
        posix_spawn_file_actions_adddup2(&fa, out_fd, 1);
    else
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return err == 0 ? pid : -1;
}

// Reads exactly n bytes (fewer only at the end of the stream).
std::string read_exactly(int fd, std::size_t n) {
    std::string got;
    char buf[4096];
    while (got.size() < n) {
        const ssize_t r = read(fd, buf, std::min(sizeof buf, n - got.size()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got.append(buf, static_cast<std::size_t>(r));
    }
    return got;
}

std::string read_to_end(int fd) {
    std::string got;
    char buf[4096];
    for (;;) {
        const ssize_t r = read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got.append(buf, static_cast<std::size_t>(r));
    }
    return got;
}

bool starts_with(const std::string& s, const char* p) {
    return s.rfind(p, 0) == 0;
}

// With a kept match the simulator writes its trace only right after each save, so every byte
// that reaches the pipe tells that the file already holds that point or a later one. The test
// reads the trace up to a chosen byte and kills the simulator at once. It is then anywhere from
// just after that save (perhaps still writing the lines that follow it) to a few quiet points
// further on: the pipe is made as small as it can be, and once it is full the simulator waits
// in its next write. Whatever the machine's speed, each killed run must leave a match that
// resumes at or after every line it wrote and plays on exactly as the uninterrupted run; only
// a kill before the first save or after the match's end may leave none.
TEST(SavedMatchKill, EachRestartResumesAtOrAfterTheLastFinishedGame) {
    // In memory where there is a tmpfs: on a disk each save's fsync would set the pace.
    struct stat shm {};
    TempFolder dir("match",
                   stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) ? "/dev/shm" : "/tmp");
    ASSERT_FALSE(dir.path.empty());
    const std::string save = dir.path + "/Kavalo.match";
    const std::string rest = dir.path + "/rest.jsonl";
    int resumed_between = 0, resumed_in_game = 0, none_left = 0, kills = 0;
    for (int seed = 1; seed <= 4; ++seed) {
        const Uninterrupted full = play_through(static_cast<uint64_t>(seed), 1);
        const std::vector<std::string>& f = full.trace;
        std::vector<std::size_t> offset = {0};  // offset[i]: the bytes before line i
        for (const std::string& l : f) offset.push_back(offset.back() + l.size() + 1);
        std::vector<std::size_t> quiet;  // trace lines before each quiet point
        for (const CapturingStore::Point& p : full.points) quiet.push_back(p.lines);
        ASSERT_GT(quiet.size(), 20u);

        {
            // The program itself, not killed: the same trace, and nothing left to resume.
            const std::string whole = dir.path + "/full.jsonl";
            const pid_t pid = spawn_sim({"--seed", std::to_string(seed), "--matches", "1",
                                         "--trace", whole, "--save-match", save});
            ASSERT_GT(pid, 0);
            ASSERT_EQ(wait_for(pid), 0);
            ASSERT_EQ(lines_of(test::slurp(whole)), f);
            EXPECT_FALSE(saved_match_exists(save)) << "a finished match leaves nothing to resume";
        }

        // Kill moments: before anything is read; right after every other game's end (the odd
        // games on odd seeds, the even ones on even seeds) and after every fourth quiet point
        // inside a game; halfway into the lines that follow a quiet point.
        std::vector<std::size_t> targets = {0};
        int game_ends = 0;
        for (std::size_t q = 0; q < full.points.size(); ++q) {
            const bool between = full.points[q].point == SavedMatch::Point::BetweenGames;
            if (between ? ++game_ends % 2 == seed % 2 : q % 4 == 0)
                targets.push_back(offset[quiet[q]]);
            if (q % 8 == 3 && q + 1 < quiet.size())
                targets.push_back((offset[quiet[q]] + offset[quiet[q + 1]]) / 2);
        }
        for (const std::size_t target : targets) {
            const std::string where = "seed " + std::to_string(seed) + ", killed after byte " +
                                      std::to_string(target) + " of " +
                                      std::to_string(offset.back());
            SCOPED_TRACE(where);
            std::remove(save.c_str());
            int fds[2];
            ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
            ASSERT_GT(fcntl(fds[1], F_SETPIPE_SZ, 4096), 0);
            const std::size_t pipe_size = static_cast<std::size_t>(fcntl(fds[1], F_GETPIPE_SZ));
            const pid_t pid = spawn_sim({"--seed", std::to_string(seed), "--matches", "1",
                                         "--trace", "-", "--save-match", save},
                                        fds[1]);
            close(fds[1]);
            ASSERT_GT(pid, 0);
            const std::string read_first = read_exactly(fds[0], target);
            kill(pid, SIGKILL);
            wait_for(pid);
            const std::string all = read_first + read_to_end(fds[0]);
            close(fds[0]);
            ++kills;
            ASSERT_EQ(read_first.size(), target) << "the simulator ended before the kill";

            // What it wrote is the uninterrupted trace so far (the last line perhaps cut), and
            // the summary after a whole match.
            std::vector<std::string> written = lines_of(all);
            if (!written.empty() && starts_with(written.back(), "{\"matches\":"))
                written.pop_back();
            ASSERT_LE(written.size(), f.size());
            ASSERT_TRUE(std::equal(written.begin(), written.end(), f.begin()));
            if (!saved_match_exists(save)) {
                // Before the first save nothing is written; after the match's end all of it.
                EXPECT_TRUE(written.empty() || written.size() == f.size())
                    << written.size() << " lines written and no match kept";
                // With more left to write than the pipe holds, the end was not reached.
                EXPECT_TRUE(target == 0 || offset.back() - target <= pipe_size)
                    << "no match kept, " << written.size() << " lines written";
                ++none_left;
                continue;
            }
            const pid_t again = spawn_sim({"--resume", save, "--matches", "1", "--trace", rest});
            ASSERT_GT(again, 0);
            ASSERT_EQ(wait_for(again), 0);
            const std::vector<std::string> after = lines_of(test::slurp(rest));
            ASSERT_LE(after.size(), f.size());
            const std::size_t from = f.size() - after.size();
            EXPECT_TRUE(std::equal(after.begin(), after.end(),
                                   f.begin() + static_cast<std::ptrdiff_t>(from)))
                << "the resumed match plays on as the uninterrupted one";
            EXPECT_NE(std::find(quiet.begin(), quiet.end(), from), quiet.end())
                << "resumed after line " << from << ", which is no quiet point";
            // The match's end reaches the trace just before the kept match is removed, so a
            // kill between the two keeps the tenth game's end, and the resumed run ends the
            // match again: only that line may run ahead of the kept match.
            const std::size_t covered =
                written.size() -
                (!written.empty() && starts_with(written.back(), "{\"ev\":\"match_end\"") ? 1 : 0);
            EXPECT_GE(from, covered) << "the trace ran ahead of the kept match";
            std::size_t finished = 0;  // trace lines up to the end of the last finished game
            for (std::size_t i = 0; i < written.size(); ++i)
                if (starts_with(written[i], "{\"ev\":\"streak\"")) finished = i + 1;
            EXPECT_GE(from, finished) << "resumed before the last finished game";
            (from > 0 && starts_with(f[from - 1], "{\"ev\":\"streak\"") ? resumed_between
                                                                        : resumed_in_game)++;
        }
    }
    std::printf(
        "kill test: %d kills; resumed %d between games and %d inside a game; %d left no "
        "match\n",
        kills, resumed_between, resumed_in_game, none_left);
}

TEST(SavedMatchKill, TheSimulatorRefusesADamagedSaveAndSetsItAside) {
    TempFolder dir("match");
    ASSERT_FALSE(dir.path.empty());
    const std::string save = dir.path + "/Kavalo.match";
    test::put(save, "KavaloMatch 9\nnothing\n");
    const pid_t pid = spawn_sim({"--resume", save});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait_for(pid), 1);
    EXPECT_FALSE(saved_match_exists(save));
    ASSERT_EQ(dir.names().size(), 1u);
    EXPECT_EQ(dir.names()[0].rfind("Kavalo.match.unusable-", 0), 0u);
}

#endif

}  // namespace
}  // namespace kavalo

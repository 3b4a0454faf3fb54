// Scoring, streak bonuses, places, the high score and ranking, the end-of-match screens.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

#include "model/texts.h"
#include "table_fixture.h"

namespace kavalo {
namespace {

using ::testing::ElementsAre;

// One row of the charge test. The cards go into seat 2's slots from 1 up, and points is what seat
// 2 must pay. A card costs ten times its rank, so an ace, a five and a king make 10 + 50 + 130 =
// 190.
struct ScoreCase {
    const char* name;
    std::vector<int> hand;
    int slot8;
    int tietoi;
    int points;
};
void PrintTo(const ScoreCase& k, std::ostream* os) {
    *os << k.name;
}

// Sevens multiply the hand by two for each seven in it: two sevens and a king make 270, times 4 is
// 1080, and three sevens make 210 times 6. A tietoi win doubles that again, 1080 to 2160. Three
// aces bring no factor.
const ScoreCase kScoreCases[] = {
    {"AceFiveKing", {C(1, 1), C(5, 2), C(13, 3)}, 0, 0, 190},
    {"TwoSevensAndAKing", {C(7, 1), C(7, 2), C(13, 3)}, 0, 0, 1080},
    {"TwoSevensAndAKingAfterTietoi", {C(7, 1), C(7, 2), C(13, 3)}, 0, 1, 2160},
    {"ThreeAces", {C(1, 1), C(1, 2), C(1, 3)}, 0, 0, 30},
    {"ThreeSevensTimesSix", {C(7, 1), C(7, 2), C(7, 3)}, 0, 0, 1260},
    {"FourSevensTimesEight", {C(7, 1), C(7, 2), C(7, 3), C(7, 4)}, 0, 0, 2240},
    {"SlotEightIsNotCounted", {C(1, 1)}, C(13, 1), 0, 10},
};

class Keisan : public ::testing::TestWithParam<ScoreCase> {};

// Seat 3 wins while holding a card worth 20, so a charge that forgot to skip the winner would show
// in its score.
TEST_P(Keisan, ChargesTheLosersHand) {
    const ScoreCase& k = GetParam();
    Table t;
    t.g.winner = 3;
    t.hand(1, {});
    t.hand(2, {});
    t.hand(3, {C(2, 4)});
    t.hand(4, std::initializer_list<int>{});
    // Slots count from 1 and the vector from 0. Slot 8 is filled separately because charge_losers
    // must leave it out: an ace in slot 1 with a king in slot 8 costs 10, not 140.
    for (size_t i = 0; i < k.hand.size(); ++i) t.g.hand(2, static_cast<int>(i) + 1) = k.hand[i];
    t.g.hand(2, 8) = k.slot8;
    t.g.tietoi_win = k.tietoi;
    EngineProbe::charge_losers(t.e);
    EXPECT_EQ(t.g.game_over, 1);
    EXPECT_EQ(t.pd.game_score(2), k.points);
    EXPECT_EQ(t.pd.game_score(3), 0);  // the winner keeps 0 whatever it holds
    EXPECT_EQ(t.pd.game_score(1), 0);
}

INSTANTIATE_TEST_SUITE_P(Scoring, Keisan, ::testing::ValuesIn(kScoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct StreakCase {
    const char* name;
    int streak_player, count_before, winner;
    std::array<int, 4> totals;
    int count_after;
    std::array<int, 4> totals_after;
    const char* speech;
};
void PrintTo(const StreakCase& k, std::ostream* os) {
    *os << k.name;
}

const char* const kThreeMinus = "３連勝です！\r\n私の得点がマイナス１００点になります．．．";
const char* const kThreeHalf = "３連勝です！\r\n私の得点が半分になります．．．";
const char* const kFive = "５連勝です！\r\n他の人の得点が２倍になります．．．";
const char* const kTen =
    "１０戦全勝です！あなたはプロです！\r\n他の人の得点が９９９９９点になります．．．";

// Lower totals are better, so a bonus cuts the winner's total or raises the others'. The third win
// takes 100 off a total of 0 or less and halves a positive one, 15 to 7. The fifth doubles the
// other totals and the tenth sets them to 99999. The counts between change nothing, and a
// different winner starts again at 1.
const StreakCase kStreakCases[] = {
    {"OtherWinnerStartsAtOne", 2, 4, 3, {100, 0, 50, 70}, 1, {100, 0, 50, 70}, ""},
    {"SecondWinNothing", 2, 1, 2, {100, 0, 50, 70}, 2, {100, 0, 50, 70}, ""},
    {"ThirdWinAtZeroGivesMinus100", 2, 2, 2, {100, 0, 50, 70}, 3, {100, -100, 50, 70}, kThreeMinus},
    {"ThirdWinBelowZeroGivesMinus100More",
     2,
     2,
     2,
     {100, -100, 50, 70},
     3,
     {100, -200, 50, 70},
     kThreeMinus},
    {"ThirdWinHalvesRoundingDown", 2, 2, 2, {100, 15, 50, 70}, 3, {100, 7, 50, 70}, kThreeHalf},
    {"FourthWinNothing", 2, 3, 2, {100, 7, 50, 70}, 4, {100, 7, 50, 70}, ""},
    {"FifthWinDoublesTheOthers", 2, 4, 2, {100, 7, 50, 70}, 5, {200, 7, 100, 140}, kFive},
    {"SixthWinNothing", 2, 5, 2, {100, 7, 50, 70}, 6, {100, 7, 50, 70}, ""},
    {"SeventhWinNothing", 2, 6, 2, {100, 7, 50, 70}, 7, {100, 7, 50, 70}, ""},
    {"EighthWinNothing", 2, 7, 2, {100, 7, 50, 70}, 8, {100, 7, 50, 70}, ""},
    {"NinthWinNothing", 2, 8, 2, {100, 7, 50, 70}, 9, {100, 7, 50, 70}, ""},
    {"TenthWinSetsTheOthersTo99999", 2, 9, 2, {100, 7, 50, 70}, 10, {99999, 7, 99999, 99999}, kTen},
};

class Rensyo : public ::testing::TestWithParam<StreakCase> {};

TEST_P(Rensyo, AppliesTheBonusOfTheCount) {
    const StreakCase& k = GetParam();
    Table t;
    t.g.streak_player = k.streak_player;
    t.g.streak_count = k.count_before;
    t.g.winner = k.winner;
    for (int p = 1; p <= 4; ++p) t.pd.total_score(p) = k.totals[p - 1];
    EngineProbe::apply_streak(t.e);
    EXPECT_EQ(t.g.streak_player, k.winner);
    EXPECT_EQ(t.g.streak_count, k.count_after);
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(t.pd.total_score(p), k.totals_after[p - 1]) << p;
    if (*k.speech) {
        EXPECT_THAT(t.view.speeches, ElementsAre(k.speech));
    } else {
        EXPECT_TRUE(t.view.speeches.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Scoring, Rensyo, ::testing::ValuesIn(kStreakCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A place is one more than the number of strictly lower totals: 50 is first, both 100s get 2, and
// 200 gets 4 with no place 3 handed out. The second results_activate must add game 2 without
// rewriting game 1.
TEST(Scoring, EqualTotalsSharePlacesAndEarlierRowsStay) {
    Table t;
    t.pd.game_no = 1;
    for (int p = 1; p <= 4; ++p) t.pd.game_score(p) = 10 * p;
    EngineProbe::results_activate(t.e);
    t.pd.game_no = 2;
    const int totals[] = {100, 100, 50, 200};
    for (int p = 1; p <= 4; ++p) {
        t.pd.total_score(p) = totals[p - 1];
        t.pd.game_score(p) = 0;
    }
    EngineProbe::results_activate(t.e);
    EXPECT_THAT((std::array<int, 4>{t.pd.match_rank(1), t.pd.match_rank(2), t.pd.match_rank(3),
                                    t.pd.match_rank(4)}),
                ElementsAre(2, 2, 1, 4));
    // Cells are indexed by seat - 1, then by row: a row for each game, then row 10 for the total
    // and row 11 for the place. [3][0] is seat 4's 40 from game 1, kept although its game_score is
    // 0 by now, and [0][2] is empty because game 3 has not been played.
    EXPECT_EQ(t.pd.results_cell[3][0], "40");
    EXPECT_EQ(t.pd.results_cell[3][1], "0");
    EXPECT_EQ(t.pd.results_cell[3][10], "200");
    EXPECT_EQ(t.pd.results_cell[0][11], "2");
    EXPECT_EQ(t.pd.results_cell[0][2], "");
}

// A ranking of ten rows named R1..R10.
void set_ranking(ProgramData& pd, std::array<int, 10> totals) {
    // Each name keeps the row's first place, so R1 found in place 2 after an insertion proves a
    // shift by one. Callers give the totals from best to worst, which means rising.
    for (int j = 1; j <= 10; ++j) {
        pd.ranking.name(j) = "R" + std::to_string(j);
        pd.ranking.total(j) = totals[j - 1];
        pd.ranking.date(j) = "1999/12/31";
        pd.ranking.time(j) = "23:59:59";
    }
}

// Runs results_activate as well, so that the places belong to the new totals before a test calls
// the code that ends a match.
void set_totals(Table& t, std::array<int, 4> totals) {
    for (int p = 1; p <= 4; ++p) t.pd.total_score(p) = totals[p - 1];
    EngineProbe::results_activate(t.e);
}

// Seats 2 and 3 tie for first with 300. If both were entered, R1 would stand in place 3 rather
// than 2. The high score is 300 beforehand too, so the change of name shows that an equal result
// replaces it.
TEST(Saiten, TiedFirstPlaceEntersOnlyTheLowerSeatAndEqualHighScoreIsReplaced) {
    Table t;
    t.pd.member_name(2) = " りせら ";
    t.pd.ranking.high_score = 300;
    t.pd.ranking.high_name = "old";
    t.pd.load_state = LoadState::Read;
    set_ranking(t.pd, {500, 800, 800, 1200, 1300, 1400, 1500, 1600, 1700, 1800});
    set_totals(t, {900, 300, 300, 1000});
    EngineProbe::record_match_result(t.e);

    EXPECT_EQ(t.pd.ranking.high_score, 300);
    EXPECT_EQ(t.pd.ranking.high_name, "りせら");  // trimmed
    EXPECT_EQ(t.pd.ranking.name(1), " りせら ");  // not trimmed
    EXPECT_EQ(t.pd.ranking.total(1), 300);
    EXPECT_EQ(t.pd.ranking.date(1), "2000/01/01");
    EXPECT_EQ(t.pd.ranking.time(1), "00:00:00");
    EXPECT_EQ(t.pd.ranking.name(2), "R1");
    EXPECT_EQ(t.pd.ranking.name(10), "R9");  // R10 dropped
    EXPECT_EQ(t.pd.ranking.entered_place, 1);
    EXPECT_EQ(t.pd.ranking.entered_seat, 2);
    EXPECT_EQ(t.pd.load_state, LoadState::MustRead);
    EXPECT_EQ(t.view.rankings_shown, 1);
    // Only lblhiname and lblscore: the totals on the table wait for the next game.
    EXPECT_THAT(t.view.high_scores, ElementsAre("りせら 300"));
    EXPECT_TRUE(t.view.labels.empty());

    // Two entries for the high score and four for each of ten rows (Name, Ten, Date, Time) make
    // 42. Place j starts at index 2 + 4 * (j - 1), so index 41 is the last field of place 10,
    // which now holds the old R9.
    ASSERT_EQ(t.writes.size(), 42u);
    EXPECT_EQ(t.writes[0].section + "/" + t.writes[0].key + "=" + t.writes[0].value,
              "HiScore/Player=りせら");
    EXPECT_EQ(t.writes[1].section + "/" + t.writes[1].key + "=" + t.writes[1].value,
              "HiScore/Score=300");
    EXPECT_EQ(t.writes[2].section + "/" + t.writes[2].key + "=" + t.writes[2].value,
              "Lank1/Name= りせら ");
    EXPECT_EQ(t.writes[3].value, "300");
    EXPECT_EQ(t.writes[41].section + "/" + t.writes[41].key + "=" + t.writes[41].value,
              "Lank10/Time=23:59:59");
}

// Seat 1's 400 meets an equal 400 in place 2 and goes in above it. It does not beat the high score
// of 100, so no HiScore entries are written and the rows start at index 0: index 5 is 4 * 1 + 1,
// the Ten of place 2.
TEST(Saiten, EqualRankingTotalIsInsertedAboveAndAWorseHighScoreStays) {
    Table t;
    t.pd.ranking.high_score = 100;
    set_ranking(t.pd, {100, 400, 700, 10000, 10000, 10000, 10000, 10000, 10000, 10000});
    set_totals(t, {400, 900, 500, 600});
    EngineProbe::record_match_result(t.e);
    EXPECT_EQ(t.pd.ranking.high_score, 100);
    EXPECT_TRUE(t.view.high_scores.empty());
    EXPECT_EQ(t.pd.ranking.entered_place, 2);
    EXPECT_EQ(t.pd.ranking.entered_seat, 1);
    EXPECT_EQ(t.pd.ranking.name(2), "ぽこみ");
    EXPECT_EQ(t.pd.ranking.name(3), "R2");
    EXPECT_EQ(t.pd.ranking.total(3), 400);
    ASSERT_EQ(t.writes.size(), 40u);  // ranking only, written in full
    EXPECT_EQ(t.writes[0].section, "Lank1");
    EXPECT_EQ(t.writes[0].key, "Name");
    EXPECT_EQ(t.writes[5].value, "400");  // Lank2/Ten
}

// A save that fails is told with the file and the reason; a retry enters the result once, on
// the ranking as it was before the match, and giving up shows the ranking as it was.
TEST(Saiten, FailedSaveIsToldAndRetriedWithoutEnteringTwice) {
    for (const bool give_up : {false, true}) {
        SCOPED_TRACE(give_up ? "give up" : "retry");
        Table t;
        set_ranking(t.pd, {500, 800, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000});
        set_totals(t, {400, 900, 700, 600});
        int attempts = 0;
        // This store enters the result in pd before it reports the failure, so the engine has to
        // bring the earlier ranking back before it tries again or gives up.
        t.e.set_result_store([&](ProgramData& pd, const std::function<bool(ProgramData&)>& apply) {
            apply(pd);
            if (++attempts == 1) return SaveResult::failed("/x/help/Kavalo.ini", "disk full");
            return SaveResult{};
        });
        t.view.answers.push_back(give_up ? Answer::Cancel : Answer::Retry);
        EngineProbe::record_match_result(t.e);
        EXPECT_EQ(attempts, give_up ? 1 : 2);
        ASSERT_EQ(t.view.messages.size(), 1u);
        EXPECT_NE(t.view.messages[0].find("/x/help/Kavalo.ini"), std::string::npos);
        EXPECT_NE(t.view.messages[0].find("disk full"), std::string::npos);
        // Giving up must leave the high score at 10000, the value the new table starts with. After
        // a retry 400 stands once above 500 and 800; entered twice, it would push 500 down to
        // place 3.
        if (give_up) {
            EXPECT_EQ(t.pd.ranking.total(1), 500);
            EXPECT_EQ(t.pd.ranking.total(2), 800);
            EXPECT_EQ(t.pd.ranking.total(3), 10000);
            EXPECT_EQ(t.pd.ranking.high_score, 10000);
            EXPECT_EQ(t.pd.ranking.entered_place, 0);
        } else {
            EXPECT_EQ(t.pd.ranking.total(1), 400);
            EXPECT_EQ(t.pd.ranking.total(2), 500);
            EXPECT_EQ(t.pd.ranking.total(3), 800);  // entered once, not twice
            EXPECT_EQ(t.pd.ranking.total(4), 10000);
            EXPECT_EQ(t.pd.ranking.high_score, 400);
        }
        EXPECT_EQ(t.view.rankings_shown, 1);
    }
}

// The ranking rows as the ranking window shows them: "name ten date time" per place.
std::vector<std::string> ranking_rows(const ProgramData& pd) {
    std::vector<std::string> rows;
    for (int j = 1; j <= 10; ++j)
        rows.push_back(pd.ranking.name(j) + " " + std::to_string(pd.ranking.total(j)) + " " +
                       pd.ranking.date(j) + " " + pd.ranking.time(j));
    return rows;
}

// A full disk at the end of a match, and the person gives up the save: the ranking window, the
// high score label and the cut-in show the ranking as the file still has it (no rank-in), and
// the finished match is not removed, nor replaced by the quiet points of the next match, so that
// the next start offers it again and tries the save once more.
TEST(Kekka, AResultNotSavedIsNotShownAsSavedAndItsMatchStaysKept) {
    Table t;
    MemoryStore store;
    t.e.set_match_store(&store);
    t.e.table_load();
    t.pd.ranking.high_score = 500;
    t.pd.ranking.high_name = "old";
    set_ranking(t.pd, {500, 800, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000});
    const std::vector<std::string> file_rows = ranking_rows(t.pd);
    // The result store reads the file's ranking (as the settings file store does), enters the
    // result and fails to write it.
    int attempts = 0;
    t.e.set_result_store([&](ProgramData& pd, const std::function<bool(ProgramData&)>& apply) {
        ++attempts;
        // The rows are loaded afresh on each attempt, so an entry from the previous try cannot
        // pile up before apply runs again.
        set_ranking(pd, {500, 800, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000});
        pd.ranking.high_score = 500;
        pd.ranking.high_name = "old";
        apply(pd);
        return SaveResult::failed("/x/help/Kavalo.ini", "No space left on device");
    });
    std::vector<std::string> shown_rows;
    t.view.on_yield = [&] {
        // The ranking is copied while the window counts as shown, because the test gets control
        // back after resume, when later steps could have changed it. The check for empty keeps the
        // first copy.
        if (t.view.rankings_shown == 1 && shown_rows.empty()) shown_rows = ranking_rows(t.pd);
    };

    // The end of the tenth game, kept as its quiet point keeps it; りせら (seat 2) wins with 300.
    t.pd.game_no = 10;
    // 300 beats both the first row and the high score, each 500, so an entry that leaked through
    // would show in the rows, the label and the cut-in.
    set_totals(t, {900, 300, 700, 600});
    t.g.game_over = 1;
    t.d.start_enabled = true;
    const SavedMatch finished = t.e.saved_match(SavedMatch::Point::BetweenGames);
    // The answers are used in order: the first failed save is retried, the second is given up, and
    // Yes starts the next match. Hence the two attempts expected below.
    t.view.answers = {Answer::Retry, Answer::Cancel, Answer::Yes};  // 保存エラー twice, play again
    bool resumed = false;
    ASSERT_EQ(t.e.resume(finished, &resumed), EngineResult::Done);
    ASSERT_TRUE(resumed);

    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(shown_rows, file_rows);
    EXPECT_EQ(ranking_rows(t.pd), file_rows);
    EXPECT_EQ(t.pd.ranking.high_score, 500);
    ASSERT_FALSE(t.view.high_scores.empty());
    EXPECT_EQ(t.view.high_scores.back(), "old 500") << "the label ends as it was";
    // This is the wording for a winner without a place; place 1 would bring the high score text
    // instead.
    ASSERT_GE(t.view.cutins.size(), 1u);
    EXPECT_EQ(t.view.cutins[0].text,
              "やったね！　おめでとうございます！\r\nりせらさんが今回の優勝者です！");

    // はい to もう一度: the next match is under way, at the person's first turn.
    EXPECT_EQ(t.pd.game_no, 1);
    EXPECT_EQ(t.g.turn, 1);
    EXPECT_EQ(store.removes, 0) << "the finished match was removed";
    EXPECT_EQ(store.saves, 0) << "a quiet point of the next match replaced it";
    EXPECT_FALSE(t.e.match_saved()) << "leaving the next match would lose it";
}

// The winner's 2000 is worse than the last row's 1000, so the place stays 0 and R10 keeps its row.
// entered_seat still names the winner, and the forty row entries are written although their values
// are unchanged.
TEST(Saiten, TotalWorseThanEveryRowChangesNothingButStillWrites) {
    Table t;
    t.pd.ranking.high_score = 100;
    set_ranking(t.pd, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000});
    set_totals(t, {2000, 2500, 2600, 2700});
    EngineProbe::record_match_result(t.e);
    EXPECT_EQ(t.pd.ranking.entered_place, 0);
    EXPECT_EQ(t.pd.ranking.entered_seat, 1);
    EXPECT_EQ(t.pd.ranking.name(10), "R10");
    EXPECT_EQ(t.writes.size(), 40u);
}

// entered_place picks the winner screen's wording: 0 for a plain win, 1 for the high score,
// otherwise the place number. speaker is a seat, not a place.
struct CutInCase {
    const char* name;
    std::array<int, 4> totals;
    int entered_place;
    CutIn kind;
    int male_seat;  // speaks the male line set (0: everyone female)
    int speaker, picture;
    const char* text;
};
void PrintTo(const CutInCase& k, std::ostream* os) {
    *os << k.name;
}

// Seat 1 is the person, and another seat speaks. On the winner screen that is seat 3 when seat 2
// has won, otherwise seat 2. When the person has lost, it is the last of the seats in first place.
// When the person has won, it is seat 4, or seat 3 if seat 4 shares first place.
const CutInCase kCutInCases[] = {
    {"WinnerScreenNotRanked",
     {300, 100, 200, 400},
     0,
     CutIn::Winner,
     0,
     3,
     4,
     "やったね！　おめでとうございます！\r\nりせらさんが今回の優勝者です！"},
    {"WinnerScreenHighScore",
     {300, 100, 200, 400},
     1,
     CutIn::Winner,
     0,
     3,
     4,
     "やったね！　おめでとうございます！\r\nりせらさんが\r\nハイスコアです！"},
    {"WinnerScreenRankingPlace",
     {300, 100, 200, 400},
     3,
     CutIn::Winner,
     0,
     3,
     4,
     "やったね！　おめでとうございます！\r\nりせらさんが\r\n3位にランクインしました！"},
    {"WinnerScreenSeatTwoSpeaksWhenNotFirst",
     {200, 300, 100, 100},
     0,
     CutIn::Winner,
     0,
     2,
     4,
     "やったね！　おめでとうございます！\r\nぬいかさんが今回の優勝者です！"},
    {"LoserScreenLastFirstSeatSpeaksInItsSet",
     {200, 300, 100, 100},
     0,
     CutIn::PersonLost,
     4,
     4,
     3,
     "うーん、残念。３番でした・・・\r\n\r\nはー、まだまだ青いな。\r\n次は気合入れて頑張りな！"},
    {"LoserScreenSecondPlace",
     {200, 300, 100, 400},
     0,
     CutIn::PersonLost,
     0,
     3,
     3,
     "うーん、残念。２番でした・・・\r\n\r\nんー、もうちょっとでしたね。\r\n次は１番目指して頑張っ"
     "てね！"},
    {"PersonWonSeatFourAlsoFirst",
     {100, 300, 400, 100},
     0,
     CutIn::PersonWon,
     3,
     3,
     2,
     "今回は俺達の負けだな・・・"},
    {"PersonWonAlone",
     {100, 300, 400, 200},
     0,
     CutIn::PersonWon,
     0,
     4,
     2,
     "今回は私たちの負けね・・・"},
};

class CutInText : public ::testing::TestWithParam<CutInCase> {};

TEST_P(CutInText, SpeakerPictureAndText) {
    const CutInCase& k = GetParam();
    Table t;
    if (k.male_seat) t.pd.member_sex(k.male_seat) = 2;
    set_totals(t, k.totals);
    t.pd.ranking.entered_place = k.entered_place;
    t.pd.ranking.entered_seat = 2;
    // The winner screen names the seat in entered_seat: seat 2 where its total is the winning 100,
    // otherwise seat 3, the lower of the two seats tied on 100.
    if (k.kind == CutIn::Winner) {
        t.pd.ranking.entered_seat = k.totals[1] == 100 ? 2 : 3;
    }
    const CutInScreen c = k.kind == CutIn::Winner      ? EngineProbe::cutin_winner(t.e)
                          : k.kind == CutIn::PersonWon ? EngineProbe::cutin_person_won(t.e)
                                                       : EngineProbe::cutin_person_lost(t.e);
    EXPECT_EQ(c.kind, k.kind);
    EXPECT_EQ(c.speaker, k.speaker);
    EXPECT_EQ(c.picture, k.picture);
    EXPECT_EQ(c.text, k.text);
}

INSTANTIATE_TEST_SUITE_P(Scoring, CutInText, ::testing::ValuesIn(kCutInCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With a translation hook (the Qt side's, for a non-Japanese locale) each fixed piece is
// translated before it is joined; names, numbers and dialogue lines are left as they are.
std::string bracketed(const char* text) {
    // The brackets show the borders of each translated piece, so a piece that was joined too early
    // or skipped the hook is visible in the text.
    return "[" + std::string(text) + "]";
}

// The hook outlives a single test, so the destructor removes it even when a test returns early.
// Left in place, it would put brackets into the texts that later tests compare.
struct HookForTheTest {
    HookForTheTest() { texts::set_translate_hook(&bracketed); }
    ~HookForTheTest() { texts::set_translate_hook(nullptr); }
};

TEST(Translation, PiecesAreTranslatedBeforeTheyAreJoined) {
    HookForTheTest hook;
    Table t;
    set_totals(t, {300, 100, 200, 400});
    t.pd.ranking.entered_place = 3;
    t.pd.ranking.entered_seat = 2;
    EXPECT_EQ(
        EngineProbe::cutin_winner(t.e).text,
        "[やったね！　おめでとうございます！]\r\nりせら[さんが]\r\n3[位にランクインしました！]");
    t.pd.member_sex(4) = 2;
    set_totals(t, {200, 300, 100, 100});
    EXPECT_EQ(EngineProbe::cutin_person_lost(t.e).text,
              "[うーん、残念。][３番でした・・・]"
              "\r\n\r\nはー、まだまだ青いな。\r\n次は気合入れて頑張りな！");
    t.g.streak_player = 2;
    t.g.streak_count = 2;
    t.e.timer_tick();
    EXPECT_EQ(t.d.banner_text, "[ただいま、]りせら[さんが]2[連勝中です！]");
}

// Seat 2 wins with 100 and the person's 300 comes third, so the winner screen is followed by the
// lost screen. Both answers reset the match; they differ in whether play goes on.
TEST(Kekka, ShowsTheScreensAsksAgainAndResetsTheMatch) {
    for (Answer again : {Answer::Yes, Answer::No}) {
        Table t;
        t.pd.game_no = 10;
        t.g.streak_player = 3;
        t.g.streak_count = 4;
        t.d.start_enabled = false;
        set_totals(t, {300, 100, 200, 400});
        t.view.answers = {again};
        EngineProbe::end_match(t.e);

        ASSERT_EQ(t.view.cutins.size(), 2u);
        EXPECT_EQ(t.view.cutins[0].kind, CutIn::Winner);
        EXPECT_EQ(t.view.cutins[1].kind, CutIn::PersonLost);
        EXPECT_THAT(t.view.messages, ElementsAre("リトライ: もう一度プレイしますか？"));
        EXPECT_EQ(t.pd.game_no, 0);
        // The length of the streak is cleared, while its holder stays as it was.
        EXPECT_EQ(t.g.streak_count, 0);
        EXPECT_EQ(t.g.streak_player, 3);
        for (int p = 1; p <= 4; ++p) EXPECT_EQ(t.pd.total_score(p), 0);
        for (const auto& column : t.pd.results_cell) {
            for (const auto& cell : column) EXPECT_EQ(cell, "");
        }
        // After Yes, next_game returns true and start_enabled stays false. After No it is the
        // other way round, so the person can start a match again.
        EXPECT_EQ(EngineProbe::next_game(t.e), again == Answer::Yes);
        EXPECT_EQ(t.d.start_enabled, again == Answer::No);
    }
}

}  // namespace
}  // namespace kavalo

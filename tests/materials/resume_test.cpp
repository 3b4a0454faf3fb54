// The program and a saved match: the next start offers to go on, and Yes puts the table back
// exactly as it was left (every picture, label and live control) and plays on the same; a
// damaged save is told and set aside; 最初から始める removes the save; the hint menu item
// raises the computer's discard.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "app/program.h"
#include "common/files.h"
#include "engine/saved_match.h"
#include "materials/start_menu.h"
#include "sim/simulator.h"
#include "support.h"
#include "table/cutin_screen.h"
#include "table/ranking_window.h"
#include "table/table_window.h"

namespace kavalo {
namespace {

using test::Answers;
using test::TempProgram;
using test::wait_until;
constexpr auto Ok = QMessageBox::Ok;
constexpr auto Yes = QMessageBox::Yes;
constexpr auto No = QMessageBox::No;

// Answers every box of a game as the person who declines: No to a question, OK otherwise, and
// closes the results and cut-in windows, as often as they come.
class Decliner : public QObject {
  public:
    Decliner() {
        timer_.setInterval(2);
        connect(&timer_, &QTimer::timeout, this, [] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible()) return;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                for (auto b : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok}) {
                    if (box->button(b)) {
                        box->button(b)->click();
                        return;
                    }
                }
            } else if (auto* d = qobject_cast<QDialog*>(w)) {
                d->reject();
            }
        });
        timer_.start();
    }

  private:
    QTimer timer_;
};

// What the person sees of a table: each shown picture with its place, whether it can be
// clicked and the seat mark in its corner, the discard pile's face, every label's text (the
// lit name plate marked), the message bar and every live button.
std::map<QString, QString> what_is_shown(TableWindow& w) {
    QCoreApplication::processEvents();
    std::map<QString, QString> out;
    for (int i = 0; i < TableWindow::kPictures; ++i) {
        CardPicture* c = w.img(i);
        if (!c->isVisibleTo(&w)) continue;
        out[c->objectName()] = QStringLiteral("%1,%2 %3 art%4 seat%5")
                                   .arg(c->x())
                                   .arg(c->y())
                                   .arg(c->isEnabled() ? "live" : "-")
                                   .arg(c->art())
                                   .arg(c->marker());
    }
    // The table's own labels and buttons (not those of the speech or results windows).
    for (QLabel* l : w.surface()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        out[l->objectName()] = (l->isVisibleTo(&w) ? l->text() : QStringLiteral("(hidden)")) +
                               (l->property("lit").toBool() ? " (lit)" : "");
    }
    out["prompt"] = w.prompt();
    for (QPushButton* b : w.surface()->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        out[b->objectName()] = b->isEnabled() ? "live" : "-";
    }
    for (QAction* a : w.findChildren<QAction*>()) {
        if (!a->objectName().isEmpty()) out[a->objectName()] = a->isEnabled() ? "live" : "-";
    }
    return out;
}

struct RunningProgram {
    explicit RunningProgram(ProgramData& pd) : program(pd, [this] { ++ended; }) {
        program.random_source = [] { return std::make_unique<SeededRandom>(31); };
        program.table_opened = [this](TableWindow& w) {
            table = &w;
            w.set_time_scale(0);
        };
    }
    int ended = 0;
    TableWindow* table = nullptr;
    Program program;
};

// Plays the first game up to the person's turn number `turns` (hint and 捨てる).
void play_to_persons_turn(TableWindow& w, int turns) {
    Engine& e = w.engine();
    e.start_chosen();
    for (int i = 1; i < turns && e.state().game_over == 0; ++i) {
        if (e.display().cmd_enabled[kCmdTietoi]) break;
        e.hint();
        e.command(kCmdDiscard);
    }
}

bool melds_on_table(const GameState& g) {
    int laid = 0;
    for (int d = 1; d <= 8; ++d) laid += g.group_rank(d) != 0;
    for (int c = 1; c <= kCards; ++c) laid += g.run_card(c) != 0;
    return laid >= 2 && g.turn == 1 && g.game_over == 0;
}

TEST(Resume, YesPutsTheTableBackAsItWasAndPlaysOnTheSame) {
    TempProgram t;
    seat_default_members(t.pd);
    const std::string match = saved_match_path(t.ini());
    ASSERT_EQ(match, t.path("help/Kavalo.match"));

    ProgramData first_pd = t.pd;
    auto first = std::make_unique<RunningProgram>(first_pd);
    {
        Decliner quiet;  // the calls offered to the person are declined
        first->program.open_table();
        ASSERT_NE(first->table, nullptr);
        // On to a turn with melds on the table (and so cards in their group and run places).
        Engine& e = first->table->engine();
        e.start_chosen();
        for (int i = 0; i < 200 && !melds_on_table(e.state()); ++i) {
            if (e.display().cmd_enabled[kCmdTietoi]) {
                e.command(kCmdTietoi);
                continue;
            }
            e.hint();
            e.command(kCmdDiscard);
        }
    }
    TableWindow* const table = first->table;
    ASSERT_TRUE(melds_on_table(table->engine().state()));
    ASSERT_EQ(table->engine().state().game_over, 0);
    ASSERT_TRUE(table->engine().match_saved());
    ASSERT_TRUE(saved_match_exists(match));
    const auto before = what_is_shown(*table);
    // The first copy ends (its table stays here, keeping no more quiet points, to play on).
    first.reset();

    // The next start of the program.
    ProgramData second_pd;
    second_pd.program_dir = t.pd.program_dir;
    second_pd.load_state = LoadState::MustRead;
    RunningProgram second(second_pd);
    {
        Answers a({Yes});
        second.program.start();
        ASSERT_TRUE(wait_until([&] {
            return second.table != nullptr && !second.table->engine().display().start_enabled;
        }));
        ASSERT_EQ(a.seen.size(), 1u);
        EXPECT_EQ(a.seen[0].text, QStringLiteral("前回の対戦の続きから始めますか？"));
    }
    EXPECT_EQ(second.program.start_menu(), nullptr) << "no start menu before the table";
    EXPECT_EQ(second_pd.member_name, t.pd.member_name);
    const auto after = what_is_shown(*second.table);
    for (const auto& [name, shown] : before) {
        const auto it = after.find(name);
        EXPECT_EQ(it == after.end() ? QStringLiteral("(none)") : it->second, shown)
            << name.toStdString();
    }
    for (const auto& [name, shown] : after) {
        EXPECT_TRUE(before.count(name)) << name.toStdString() << " " << shown.toStdString();
    }
    EXPECT_TRUE(second.table->engine().match_saved());
    EXPECT_EQ(after.at("prompt"), QStringLiteral("あなたの番です：捨てる札を選んで下さい"));
    EXPECT_TRUE(after.at("lblname_0").endsWith(" (lit)"));

    // Both play the same turns from here. After each computer turn (where the table lets
    // events run) the resumed table shows whose turn it is, and the cards laid before the
    // resume keep their seat marks.
    std::map<int, int> laid_before;
    for (int cd = 1; cd <= kCards; ++cd) {
        if (const int seat = second.table->engine().state().laid_by(cd)) laid_before[cd] = seat;
    }
    ASSERT_GE(laid_before.size(), 2u);
    const int32_t resumed_game = second_pd.game_no;
    int computer_turns_seen = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        TableWindow& w = *second.table;
        const GameState& g = w.engine().state();
        if (g.turn == 1 || g.game_over != 0 || second_pd.game_no != resumed_game) return;
        ++computer_turns_seen;
        const QString name = QString::fromStdString(second_pd.member_name(g.turn)).trimmed();
        EXPECT_EQ(w.prompt(), name + QStringLiteral("の番です"));
        for (int p = 1; p <= kPlayers; ++p) {
            QLabel* plate =
                w.surface()->findChild<QLabel*>(QStringLiteral("lblname_%1").arg(p - 1));
            EXPECT_EQ(plate->property("lit").toBool(), p == g.turn) << "seat " << p;
        }
        for (const auto& [cd, seat] : laid_before) EXPECT_EQ(w.img(cd)->marker(), seat) << cd;
    });
    sampler.start(0);
    Decliner quiet;
    for (int i = 0; i < 3; ++i) {
        for (TableWindow* w : {table, second.table}) {
            if (w->engine().state().game_over != 0 || w->engine().display().cmd_enabled[kCmdTietoi])
                continue;
            w->engine().hint();
            w->engine().command(kCmdDiscard);
        }
    }
    sampler.stop();
    EXPECT_GT(computer_turns_seen, 0);
    EXPECT_EQ(what_is_shown(*table), what_is_shown(*second.table));
    EXPECT_EQ(table->engine().state().hand, second.table->engine().state().hand);
    EXPECT_EQ(table->engine().state().discard_pile, second.table->engine().state().discard_pile);
    EXPECT_EQ(first_pd.total_score, second_pd.total_score);
}

// Installed, the program folder is not the player's: the settings and the saved match live in
// the data folder, and the next start finds the match there before the settings are read.
TEST(Resume, AnInstalledCopyOffersTheMatchKeptInThePlayersFolder) {
    TempProgram t;
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    ProgramData pd = t.pd;
    pd.data_dir = data.path().toStdString();
    pd.load_state = LoadState::MustRead;
    ASSERT_EQ(load_settings(pd), LoadResult::Ok);
    seat_default_members(pd);
    auto first = std::make_unique<RunningProgram>(pd);
    {
        Decliner quiet;
        first->program.open_table();
        play_to_persons_turn(*first->table, 3);
    }
    const std::string match = pd.data_dir + "/Kavalo.match";
    ASSERT_TRUE(saved_match_exists(match));
    EXPECT_FALSE(saved_match_exists(saved_match_path(t.ini())));

    TableWindow* const table = first->table;
    first.reset();  // the first run ends

    ProgramData next;
    next.program_dir = t.pd.program_dir;
    next.data_dir = pd.data_dir;
    next.load_state = LoadState::MustRead;
    RunningProgram second(next);
    Answers a({Yes});
    second.program.start();
    ASSERT_TRUE(wait_until([&] {
        return second.table != nullptr && !second.table->engine().display().start_enabled;
    }));
    ASSERT_EQ(a.seen.size(), 1u);
    EXPECT_EQ(a.seen[0].text, QStringLiteral("前回の対戦の続きから始めますか？"));
    EXPECT_EQ(next.ini_path, pd.data_dir + "/Kavalo.ini");
    EXPECT_EQ(second.table->engine().state().hand, table->engine().state().hand);
    EXPECT_TRUE(saved_match_exists(match)) << "kept until the match ends";
}

TEST(Resume, NoOpensTheStartMenuAndKeepsTheSave) {
    TempProgram t;
    seat_default_members(t.pd);
    ProgramData pd = t.pd;
    auto first = std::make_unique<RunningProgram>(pd);
    {
        Decliner quiet;
        first->program.open_table();
        play_to_persons_turn(*first->table, 2);
    }
    const std::string match = saved_match_path(t.ini());
    ASSERT_TRUE(saved_match_exists(match));
    const std::string bytes = test::slurp(match);
    first.reset();  // the first copy ends

    ProgramData again = t.pd;
    again.load_state = LoadState::MustRead;
    RunningProgram second(again);
    Answers a({No, Ok});
    second.program.start();
    ASSERT_TRUE(wait_until([&] { return second.program.start_menu() != nullptr; }));
    ASSERT_GE(a.seen.size(), 1u);
    EXPECT_EQ(a.seen[0].text, QStringLiteral("前回の対戦の続きから始めますか？"));
    EXPECT_EQ(second.table, nullptr);
    EXPECT_EQ(test::slurp(match), bytes);
}

TEST(Resume, ADamagedSaveIsToldAndSetAside) {
    TempProgram t;
    const std::string match = saved_match_path(t.ini());
    test::put(match, "KavaloMatch 1\npoint 1\ncrc32 00000000\n");
    ProgramData pd = t.pd;
    pd.load_state = LoadState::MustRead;
    RunningProgram p(pd);
    Answers a({Ok, Ok});
    p.program.start();
    ASSERT_TRUE(wait_until([&] { return p.program.start_menu() != nullptr; }));
    ASSERT_GE(a.seen.size(), 1u);
    EXPECT_TRUE(a.seen[0].text.startsWith(QStringLiteral("前回の対戦の記録が使えない状態")))
        << a.seen[0].text.toStdString();
    EXPECT_TRUE(a.seen[0].text.contains(QStringLiteral("Kavalo.match.unusable-")));
    EXPECT_TRUE(a.seen[0].text.contains(QStringLiteral("checksum")));
    EXPECT_FALSE(saved_match_exists(match));
    for (const auto& s : a.seen)
        EXPECT_NE(s.text, QStringLiteral("前回の対戦の続きから始めますか？"));
}

TEST(Resume, StartingOverRemovesTheSave) {
    TempProgram t;
    seat_default_members(t.pd);
    ProgramData pd = t.pd;
    RunningProgram p(pd);
    Decliner quiet;  // メンバを変更しますか？ No: the same members
    p.program.open_table();
    play_to_persons_turn(*p.table, 2);
    const std::string match = saved_match_path(t.ini());
    ASSERT_TRUE(saved_match_exists(match));
    TableWindow* old = p.table;
    old->findChild<QAction*>(QStringLiteral("mnu_replay"))->trigger();
    ASSERT_TRUE(wait_until([&] { return p.table != old; }));
    EXPECT_FALSE(saved_match_exists(match));
}

// Members confirmed in the start menu: a save of other members goes, one of the same stays
// (the new match overwrites it at its first quiet point).
TEST(Resume, OtherMembersInTheStartMenuRemoveTheSave) {
    struct Case {
        int own;
        std::array<int, 3> computers;
        bool kept;
    };
    for (const Case& k : {Case{0, {1, 2, 3}, true}, Case{1, {0, 2, 3}, false}}) {
        TempProgram t;
        seat_default_members(t.pd);
        ProgramData pd = t.pd;
        auto first = std::make_unique<RunningProgram>(pd);
        {
            Decliner quiet;
            first->program.open_table();
            play_to_persons_turn(*first->table, 2);
        }
        const std::string match = saved_match_path(t.ini());
        ASSERT_TRUE(saved_match_exists(match));
        first.reset();  // the first copy ends

        ProgramData again = t.pd;
        again.load_state = LoadState::MustRead;
        RunningProgram second(again);
        Answers a({Ok, Ok, Ok, Ok});
        second.program.open_start_menu();
        StartMenu* menu = second.program.start_menu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(wait_until([&] { return a.seen.size() == 1; }));  // プレイヤー選択
        QTest::mouseClick(menu->picture(k.own), Qt::LeftButton);
        for (int c : k.computers) QTest::mouseClick(menu->picture(c), Qt::LeftButton);
        ASSERT_TRUE(wait_until([&] { return second.table != nullptr; }));
        EXPECT_EQ(saved_match_exists(match), k.kept) << "own picture " << k.own;
    }
}

// A match of the default members kept at the end of its tenth game, as the person's table
// keeps it (played by the simulator's rules).
SavedMatch finished_match() {
    class LastPoint : public MatchStore {
      public:
        SavedMatch last;
        bool save(const SavedMatch& m) override {
            last = m;
            return true;
        }
        void remove() override {}
    } store;
    Simulation sim(3, 1);
    sim.engine().set_match_store(&store);
    sim.run();
    EXPECT_EQ(store.last.game_no, 10);
    EXPECT_EQ(store.last.point, SavedMatch::Point::BetweenGames);
    store.last.person_seat = 1;
    return store.last;
}

// What the end of a match showed: the ranking window's rows, the cut-ins' texts.
struct EndScreens {
    std::vector<QString> ranking;
    std::vector<QString> cutins;
    void seen(QDialog* d) {
        if (auto* r = qobject_cast<RankingWindow*>(d)) {
            for (int n = 1; n <= 10; ++n)
                ranking.push_back(r->name_label(n)->text() + " " + r->score_label(n)->text());
        } else if (auto* c = qobject_cast<CutInWindow*>(d)) {
            cutins.push_back(c->label()->text());
        }
        d->reject();
    }
};

// The ranking rows of the settings file, as the ranking window shows them.
std::vector<QString> file_ranking(const std::string& ini) {
    ProgramData pd;
    pd.ini_path = ini;
    EXPECT_TRUE(read_ranking(pd));
    std::vector<QString> rows;
    for (int n = 1; n <= 10; ++n)
        rows.push_back(QString::fromStdString(pd.ranking.name(n)) + " " +
                       QString::number(pd.ranking.total(n)));
    return rows;
}

// The settings file cannot be written at the end of a match and the person gives up the save:
// nothing is shown as saved, and the finished match stays kept through もう一度 and
// 最初から始める, so that the next start goes on from it and saves the result, once.
TEST(Resume, AResultNotSavedStaysForTheNextStart) {
    TempProgram t;
    seat_default_members(t.pd);
    const std::string match = saved_match_path(t.ini());
    const SavedMatch finished = finished_match();
    ASSERT_TRUE(write_saved_match(match, finished).ok);
    const std::string kept = test::slurp(match);
    const std::vector<QString> rows_before = file_ranking(t.ini());
    const std::string ini_before = test::slurp(t.ini());
    int winner = 0;
    for (int p = 4; p >= 1; --p) {
        if (finished.match_rank(p) == 1) winner = p;
    }
    ASSERT_GT(winner, 0);
    const QString winner_row = QString::fromStdString(finished.member_name(winner)) + " " +
                               QString::number(finished.total_score(winner));

    // A full disk for the settings file only.
    set_write_fault_hook(
        [](const std::string& temp) { return temp.find("Kavalo.ini") == std::string::npos; });
    ProgramData first_pd = t.pd;
    first_pd.load_state = LoadState::MustRead;
    auto first = std::make_unique<RunningProgram>(first_pd);
    EndScreens shown;
    {
        // Go on (Yes), give the save up (Cancel), play again (Yes); the person's calls: No.
        Answers a({Yes, QMessageBox::Cancel, Yes}, [&](QDialog* d) { shown.seen(d); });
        first->program.start();
        ASSERT_TRUE(wait_until([&] {
            return first->table != nullptr && first_pd.game_no == 1 &&
                   first->table->engine().state().turn == 1 && !first->table->engine().busy();
        }));
        EXPECT_EQ(a.titles().mid(0, 3), QStringList({"確認", "保存エラー", "リトライ"}));
    }
    set_write_fault_hook(nullptr);
    EXPECT_EQ(shown.ranking, rows_before);
    ASSERT_EQ(shown.cutins.size(), 2u);
    EXPECT_TRUE(shown.cutins[0].contains(QStringLiteral("今回の優勝者")))
        << shown.cutins[0].toStdString();
    EXPECT_EQ(first->table->findChild<QLabel*>(QStringLiteral("lblscore"))->text(),
              QString::number(t.pd.ranking.high_score));
    EXPECT_EQ(test::slurp(t.ini()), ini_before);
    EXPECT_TRUE(test::slurp(match) == kept) << "the next match's quiet points replaced it";

    // 最初から始める (the same members) and a turn of the new table: still kept.
    {
        Decliner quiet;
        TableWindow* old = first->table;
        old->findChild<QAction*>(QStringLiteral("mnu_replay"))->trigger();
        ASSERT_TRUE(wait_until([&] { return first->table != old; }));
        play_to_persons_turn(*first->table, 2);
    }
    EXPECT_TRUE(test::slurp(match) == kept) << "最初から始める removed or replaced it";

    // The next start offers the match, and its end saves the result.
    first.reset();  // the first run ends
    ProgramData second_pd = t.pd;
    second_pd.load_state = LoadState::MustRead;
    RunningProgram second(second_pd);
    EndScreens again;
    {
        Answers a({Yes, No}, [&](QDialog* d) { again.seen(d); });
        second.program.start();
        ASSERT_TRUE(wait_until([&] {
            return !saved_match_exists(match) && second.table != nullptr &&
                   !second.table->engine().busy();
        }));
        ASSERT_GE(a.seen.size(), 1u);
        EXPECT_EQ(a.seen[0].text, QStringLiteral("前回の対戦の続きから始めますか？"));
    }
    const std::vector<QString> rows_after = file_ranking(t.ini());
    EXPECT_EQ(std::count(rows_after.begin(), rows_after.end(), winner_row), 1);
    EXPECT_EQ(again.ranking, rows_after);
}

// Two copies of the program on one folder: the second neither offers the first one's match,
// nor keeps its own table's match there, nor removes the file; once the first has ended, the
// next start offers its match.
TEST(Resume, ASecondCopyLeavesTheFirstCopysMatchAlone) {
    TempProgram t;
    seat_default_members(t.pd);
    const std::string match = saved_match_path(t.ini());
    ProgramData first_pd = t.pd;
    auto first = std::make_unique<RunningProgram>(first_pd);
    {
        Decliner quiet;
        first->program.open_table();
        play_to_persons_turn(*first->table, 2);
    }
    ASSERT_TRUE(saved_match_exists(match));
    const std::string bytes = test::slurp(match);

    ProgramData second_pd = t.pd;
    second_pd.load_state = LoadState::MustRead;
    RunningProgram second(second_pd);
    {
        Answers a({Ok});
        second.program.start();
        ASSERT_TRUE(wait_until([&] { return second.program.start_menu() != nullptr; }));
        for (const auto& seen : a.seen)
            EXPECT_NE(seen.text, QStringLiteral("前回の対戦の続きから始めますか？"));
    }
    {
        Decliner quiet;  // 最初から始める: the same members
        second.program.open_table();
        play_to_persons_turn(*second.table, 3);
        EXPECT_FALSE(second.table->engine().match_saved());
        TableWindow* old = second.table;
        old->findChild<QAction*>(QStringLiteral("mnu_replay"))->trigger();
        ASSERT_TRUE(wait_until([&] { return second.table != old; }));
        play_to_persons_turn(*second.table, 2);
    }
    EXPECT_EQ(test::slurp(match), bytes);

    first.reset();  // the first copy ends
    ProgramData next_pd = t.pd;
    next_pd.load_state = LoadState::MustRead;
    RunningProgram next(next_pd);
    Answers a({No, Ok});
    next.program.start();
    ASSERT_TRUE(wait_until([&] { return next.program.start_menu() != nullptr; }));
    ASSERT_GE(a.seen.size(), 1u);
    EXPECT_EQ(a.seen[0].text, QStringLiteral("前回の対戦の続きから始めますか？"));
    EXPECT_EQ(test::slurp(match), bytes);
}

// Going on with a saved match, the settings file may not be read: 再試行 reads it again and the
// table goes on; キャンセル ends the program. The file and the saved match stay as they were.

TEST(Resume, ASettingsFileThatMayNotBeReadIsOfferedAgain) {
    struct Case {
        QMessageBox::StandardButton answer;
        bool resumed;
    };
    for (const Case c : {Case{QMessageBox::Retry, true}, Case{QMessageBox::Cancel, false}}) {
        SCOPED_TRACE(c.answer);
        TempProgram t;
        seat_default_members(t.pd);
        {
            ProgramData pd = t.pd;
            RunningProgram first(pd);
            Decliner quiet;
            first.program.open_table();
            play_to_persons_turn(*first.table, 2);
        }
        const std::string match = saved_match_path(t.ini());
        ASSERT_TRUE(saved_match_exists(match));
        const std::string settings = test::slurp(t.ini());

        ProgramData again = t.pd;
        again.load_state = LoadState::MustRead;
        RunningProgram p(again);
        Answers a({Yes, c.answer});
        {
            test::DeniedReads denied(1);
            p.program.start();
            ASSERT_TRUE(wait_until([&] { return p.table != nullptr || p.ended > 0; }));
        }
        ASSERT_EQ(a.seen.size(), 2u);
        EXPECT_EQ(a.seen[1].title, QStringLiteral("初期値ファイルエラー"));
        EXPECT_TRUE(a.seen[1].text.contains(QString::fromStdString(t.ini())));
        EXPECT_TRUE(a.seen[1].text.contains(QStringLiteral("許可されていません")));
        EXPECT_EQ(p.table != nullptr, c.resumed);
        EXPECT_EQ(p.ended, c.resumed ? 0 : 1);
        EXPECT_EQ(test::slurp(t.ini()), settings);
        EXPECT_TRUE(saved_match_exists(match));
    }
}

TEST(Resume, TheHintItemRaisesTheComputersDiscard) {
    TempProgram t;
    seat_default_members(t.pd);
    ProgramData pd = t.pd;
    RunningProgram p(pd);
    Decliner quiet;
    p.program.open_table();
    p.table->engine().start_chosen();
    const Engine& e = p.table->engine();
    ASSERT_EQ(e.state().turn, 1);
    const int slot = e.hint_slot();
    ASSERT_GT(slot, 0);
    const int card = e.state().hand(1, slot);
    const int y = p.table->img(card)->y();
    QAction* hint = p.table->findChild<QAction*>(QStringLiteral("mnu_hint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->shortcut(), QKeySequence(Qt::Key_H));
    hint->trigger();
    EXPECT_EQ(e.selection().selected(slot), 1);
    EXPECT_EQ(e.selection().selected_count, 1);
    EXPECT_EQ(p.table->img(card)->y(), y - 10) << "raised as a click raises it";
    EXPECT_TRUE(p.table->findChild<QPushButton*>(QStringLiteral("cmdsute"))->isEnabled());
}

}  // namespace
}  // namespace kavalo

// The player's own choices: the pace applied to every pause, speech and card motion (標準 as
// before, 速い at half, 最速 without pauses but 0.5 s speeches), the voice and jingle switches,
// and the menu items that keep them (with the strength) in the preferences file, never in the
// settings file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMoveEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/device.h"
#include "common/audio_driver.h"
#include "common/files.h"
#include "common/qt_test_support.h"
#include "common/sound_files.h"
#include "common/watchdog.h"
#include "engine/strengths.h"
#include "model/timings.h"
#include "settings/settings.h"
#include "sim/sim_options.h"
#include "sim/summary.h"
#include "table/preferences.h"
#include "table/table_window.h"
#include "waits.h"

using namespace kavalo;

namespace {

TEST(Pace, EveryTimingAtEachSpeed) {
    const int pauses[] = {kTurnPauseMs, kRefillPauseMs, kCallPauseMs, kHandsShownMs,
                          kGameEndMusicMs};
    const int speeches[] = {kCallSpeechMs, kWinSpeechMs, kStreakSpeechMs};
    for (int ms : pauses) {
        EXPECT_EQ(paced_pause_ms(GameSpeed::Standard, ms), ms);
        EXPECT_EQ(paced_pause_ms(GameSpeed::Fast, ms), ms / 2);
        EXPECT_EQ(paced_pause_ms(GameSpeed::Fastest, ms), 0);
    }
    for (int ms : speeches) {
        EXPECT_EQ(paced_speech_ms(GameSpeed::Standard, ms), ms);
        EXPECT_EQ(paced_speech_ms(GameSpeed::Fast, ms), ms / 2);
        EXPECT_EQ(paced_speech_ms(GameSpeed::Fastest, ms), 500);
    }
    EXPECT_EQ(paced_motion_step_px(GameSpeed::Standard), kMotionStepPx);
    EXPECT_EQ(paced_motion_step_px(GameSpeed::Fast), 2 * kMotionStepPx);
    EXPECT_EQ(paced_motion_step_px(GameSpeed::Fastest), 0);
}

using test::MoveRecorder;

class ChoicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QFile::remove(preferences_path());
        QDir(dir_.path()).mkpath("help");
        pd_.program_dir = dir_.path().toStdString();
        ASSERT_EQ(load_settings(pd_), LoadResult::Ok);
        seat_default_members(pd_);
    }
    void TearDown() override { QFile::remove(preferences_path()); }

    std::unique_ptr<TableWindow> make() {
        auto w =
            std::make_unique<TableWindow>(pd_, TableHooks{}, std::make_unique<SeededRandom>(5));
        w->show();
        EXPECT_TRUE(test::wait_exposed(w.get()));
        return w;
    }
    void set_speed(TableWindow& w, GameSpeed speed) {
        Preferences p = w.preferences();
        p.speed = speed;
        w.set_preferences(p);
    }
    QTemporaryDir dir_;
    ProgramData pd_;
};

TEST_F(ChoicesTest, TheWindowPacesPausesSpeechesAndMotions) {
    auto w = make();
    EXPECT_EQ(w->preferences().speed, GameSpeed::Standard) << "標準 without a preferences file";
    CardPicture* card = w->img(9);
    // What each call waits for: the timers of its waits, in order (none: it does not wait).
    const struct {
        GameSpeed speed;
        int pause_ms;
        std::vector<int> pause_waits;
        int speech_ms;
        std::vector<int> speech_waits;
        std::vector<QPoint> visits;
        std::vector<int> motion_waits;  // a 1 ms sleep between the steps
    } cases[] = {
        {GameSpeed::Standard, 400, {400}, 400, {400}, {{30, 0}, {60, 0}, {90, 0}}, {1, 1}},
        {GameSpeed::Fast, 800, {400}, 800, {400}, {{60, 0}, {90, 0}}, {1}},
        {GameSpeed::Fastest, 3000, {}, 3000, {500}, {{90, 0}}, {}},
    };
    w->set_time_scale(1.0);
    test::WaitRecorder waits;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.speed));
        set_speed(*w, c.speed);
        w->scene().pause(c.pause_ms);
        EXPECT_EQ(waits.take(), c.pause_waits);
        w->scene().speech(2, "ロン", c.speech_ms);
        EXPECT_EQ(waits.take(), c.speech_waits);
        card->move(0, 0);
        card->show();
        QCoreApplication::processEvents();
        MoveRecorder moves(card);
        w->scene().move_picture(9, 0, 0, 90, 0, 1);
        EXPECT_EQ(moves.seen, c.visits);
        EXPECT_EQ(waits.take(), c.motion_waits);
        card->removeEventFilter(&moves);
    }
}

TEST_F(ChoicesTest, MenuChoicesAreKeptInThePreferencesFileOnly) {
    const std::string ini_before = test::slurp(pd_.ini_path);
    {
        auto w = make();
        const Preferences p = w->preferences();
        EXPECT_EQ(p.speed, GameSpeed::Standard);
        EXPECT_TRUE(p.voices);
        EXPECT_TRUE(p.jingles);
        EXPECT_EQ(p.strength, Strength::Normal);
        EXPECT_TRUE(w->findChild<QAction*>("mnu_speed_0")->isChecked());
        EXPECT_TRUE(w->findChild<QAction*>("mnu_strength_0")->isChecked());
        w->findChild<QAction*>("mnu_speed_2")->trigger();
        w->findChild<QAction*>("mnu_voices")->trigger();
        w->findChild<QAction*>("mnu_strength_1")->trigger();
        EXPECT_EQ(w->preferences().speed, GameSpeed::Fastest);
        EXPECT_FALSE(w->preferences().voices);
        EXPECT_TRUE(w->preferences().jingles);
        EXPECT_EQ(w->preferences().strength, Strength::Strong);
    }
    EXPECT_TRUE(QFile::exists(preferences_path()));
    EXPECT_EQ(test::slurp(pd_.ini_path), ini_before);
    const Preferences read = load_preferences();
    EXPECT_EQ(read.speed, GameSpeed::Fastest);
    EXPECT_FALSE(read.voices);
    EXPECT_TRUE(read.jingles);
    EXPECT_EQ(read.strength, Strength::Strong);
    auto w = make();
    EXPECT_TRUE(w->findChild<QAction*>("mnu_speed_2")->isChecked());
    EXPECT_FALSE(w->findChild<QAction*>("mnu_speed_0")->isChecked());
    EXPECT_FALSE(w->findChild<QAction*>("mnu_voices")->isChecked());
    EXPECT_TRUE(w->findChild<QAction*>("mnu_jingles")->isChecked());
    EXPECT_TRUE(w->findChild<QAction*>("mnu_strength_1")->isChecked());
}

// Every strength of the list is a 強さ item (in the list's order, checked when chosen), a value
// of the preferences file that reads back as itself, and a kavalo-sim --players letter; a new
// strength is covered here without a change to this test.
TEST_F(ChoicesTest, EveryStrengthHasAMenuItemAPreferenceValueAndASimulatorLetter) {
    const auto all = strengths();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().strength, Preferences{}.strength) << "the first is the default";
    EXPECT_EQ(all.front().strength, Strength::Normal) << "ふつう stays the default";
    std::set<std::string> keys, texts;
    std::set<char> letters;
    auto w = make();
    auto* menu = w->findChild<QMenu*>("mnu_strength");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), static_cast<qsizetype>(all.size()));
    const StrengthInfo& other = all.back();
    for (size_t i = 0; i < all.size(); ++i) {
        const StrengthInfo& s = all[i];
        SCOPED_TRACE(s.key);
        EXPECT_EQ(s.strength, static_cast<Strength>(i));
        EXPECT_EQ(&strength_info(s.strength), &s);
        EXPECT_TRUE(keys.insert(s.key).second) << "a value of its own";
        EXPECT_TRUE(texts.insert(s.menu_text).second) << "a menu text of its own";
        EXPECT_TRUE(letters.insert(s.sim_letter).second) << "a letter of its own";
        EXPECT_NE(s.sim_letter, ',');
        const std::unique_ptr<Player> player = make_computer_player(s.strength, 7);
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(player->plays_itself());

        // The menu item: its text, and the choice it makes, shown and kept.
        QAction* item = menu->actions()[static_cast<qsizetype>(i)];
        EXPECT_EQ(item, w->findChild<QAction*>(QStringLiteral("mnu_strength_%1").arg(i)));
        EXPECT_EQ(item->text(), QCoreApplication::translate("TableWindow", s.menu_text));
        item->trigger();
        EXPECT_EQ(w->preferences().strength, s.strength);
        for (QAction* a : menu->actions()) EXPECT_EQ(a->isChecked(), a == item);
        EXPECT_NE(test::slurp(preferences_path().toStdString())
                      .find(std::string("[computer]\r\nstrength=") + s.key + "\r\n"),
                  std::string::npos);
        EXPECT_EQ(load_preferences().strength, s.strength);
        auto again = make();
        EXPECT_TRUE(
            again->findChild<QAction*>(QStringLiteral("mnu_strength_%1").arg(i))->isChecked());

        // The simulator's letter, read in any seat and written back in the summary.
        const std::string mine(1, s.sim_letter), theirs(1, other.sim_letter);
        for (int seat = 0; seat < 4; ++seat) {
            std::string seats;
            std::array<Strength, 4> want;
            for (int k = 0; k < 4; ++k) {
                seats += (k ? "," : "") + (k == seat ? mine : theirs);
                want[static_cast<size_t>(k)] = k == seat ? s.strength : other.strength;
            }
            const char* argv[] = {"kavalo-sim", "--players", seats.c_str()};
            SimOptions o;
            std::string error;
            ASSERT_TRUE(parse_sim_args(3, argv, o, error)) << seats << ": " << error;
            EXPECT_TRUE(o.players_given);
            EXPECT_EQ(o.players, want) << seats;
            EXPECT_NE(strength_summary_json(SimSummary{}, o.players)
                          .find("\"players\":\"" + seats + "\""),
                      std::string::npos);
        }
    }
    // A letter of no strength is refused, and the message names every letter there is.
    char unknown = 'A';
    while (letters.count(unknown)) ++unknown;
    const std::string bad = std::string(1, unknown) + ",N,N,N";
    const char* argv[] = {"kavalo-sim", "--players", bad.c_str()};
    SimOptions o;
    std::string error;
    EXPECT_FALSE(parse_sim_args(3, argv, o, error));
    for (char letter : letters) EXPECT_NE(error.find(letter), std::string::npos) << error;
}

// A preferences file as earlier versions wrote it (with QSettings) reads the same, and one
// written now still reads the same there.
TEST_F(ChoicesTest, TheFileOfEarlierVersionsIsReadAndWrittenInItsForm) {
    {
        QSettings old(preferences_path(), QSettings::IniFormat);
        old.setValue("pace/speed", "fast");
        old.setValue("sound/voices", false);
        old.setValue("sound/jingles", true);
        old.setValue("computer/strength", "strong");
        old.sync();
        ASSERT_EQ(old.status(), QSettings::NoError);
    }
    Preferences p = load_preferences();
    EXPECT_EQ(p.speed, GameSpeed::Fast);
    EXPECT_FALSE(p.voices);
    EXPECT_TRUE(p.jingles);
    EXPECT_EQ(p.strength, Strength::Strong);

    p.speed = GameSpeed::Fastest;
    p.jingles = false;
    ASSERT_TRUE(save_preferences(p).ok);
    QSettings now(preferences_path(), QSettings::IniFormat);
    EXPECT_EQ(now.value("pace/speed").toString(), "fastest");
    EXPECT_FALSE(now.value("sound/voices", true).toBool());
    EXPECT_FALSE(now.value("sound/jingles", true).toBool());
    EXPECT_EQ(now.value("computer/strength").toString(), "strong");
}

// Each value as the file may hold it: a word none of the choices has, or a key left out, gives
// that choice's default; a switch is off only for an empty value, "0" or "false" in any case.
TEST_F(ChoicesTest, EachValueOfTheFileReadsAsBefore) {
    const struct {
        const char* text;
        GameSpeed speed;
        bool voices;
        bool jingles;
        Strength strength;
    } cases[] = {
        {"", GameSpeed::Standard, true, true, Strength::Normal},
        {"[pace]\nspeed=fastest\n[sound]\nvoices=FALSE\njingles=0\n", GameSpeed::Fastest, false,
         false, Strength::Normal},
        {"[pace]\nspeed=Fast\n[sound]\nvoices=\njingles=yes\n[computer]\nstrength=normal\n",
         GameSpeed::Standard, false, true, Strength::Normal},
        {"[pace]\nspeed=standard\n[sound]\nvoices=true\njingles=False\n[computer]\n"
         "strength=strong\n",
         GameSpeed::Standard, true, false, Strength::Strong},
        {"[pace]\nspeed=fast\n[computer]\nstrength=STRONG\n", GameSpeed::Fast, true, true,
         Strength::Normal},
        {"[sound]\nvoices=off\n[computer]\nstrength=\n", GameSpeed::Standard, true, true,
         Strength::Normal},
    };
    ASSERT_TRUE(QDir().mkpath(QFileInfo(preferences_path()).path()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        test::put(preferences_path().toStdString(), c.text);
        const Preferences p = load_preferences();
        EXPECT_EQ(p.speed, c.speed);
        EXPECT_EQ(p.voices, c.voices);
        EXPECT_EQ(p.jingles, c.jingles);
        EXPECT_EQ(p.strength, c.strength);
    }
}

// The file as it has always been written: every key in this order, whatever was chosen.
TEST_F(ChoicesTest, TheFileIsWrittenWithEveryKeyInItsOrder) {
    Preferences p;
    ASSERT_TRUE(save_preferences(p).ok);
    EXPECT_EQ(test::slurp(preferences_path().toStdString()),
              "[pace]\r\nspeed=standard\r\n[sound]\r\nvoices=true\r\njingles=true\r\n"
              "[computer]\r\nstrength=normal\r\n");
    p.speed = GameSpeed::Fast;
    p.voices = false;
    p.strength = Strength::Strong;
    ASSERT_TRUE(save_preferences(p).ok);
    EXPECT_EQ(test::slurp(preferences_path().toStdString()),
              "[pace]\r\nspeed=fast\r\n[sound]\r\nvoices=false\r\njingles=true\r\n"
              "[computer]\r\nstrength=strong\r\n");
}

// The notices of a failed save that are on the screen.
std::vector<QMessageBox*> save_notices() {
    std::vector<QMessageBox*> out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(top);
        if (box && box->isVisible() && box->objectName() == "saveFailedNotice") out.push_back(box);
    }
    return out;
}

bool is_fifo(const QString& path) {
    struct stat st {};
    return ::lstat(path.toLocal8Bit().constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Only a regular file of a bounded size is read or written as the preferences file: a FIFO
// there (whose open would block for good) or a huge file gives the defaults and is left as it
// is. A choice that cannot be saved holds for the run and is told once, with the file and the
// reason, in a box that does not wait. (The only test of this program that fails such a save:
// once told, the run tells no more.)
TEST_F(ChoicesTest, AnUnusablePreferencesFileIsLeftAloneAndAFailedSaveIsToldOnce) {
    const QString path = preferences_path();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    std::unique_ptr<TableWindow> w;
    {
        test::Watchdog dog("the table window over a FIFO as its preferences file", 120);
        w = make();
        EXPECT_EQ(w->preferences().speed, GameSpeed::Standard);
        EXPECT_TRUE(w->preferences().voices);
        w->findChild<QAction*>("mnu_speed_1")->trigger();
    }
    EXPECT_EQ(w->preferences().speed, GameSpeed::Fast) << "the choice holds for the run";
    EXPECT_TRUE(is_fifo(path)) << "not written over";
    std::vector<QMessageBox*> told = save_notices();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0]->windowTitle(), "保存エラー");
    EXPECT_EQ(told[0]->text(), "ゲーム速度などの設定を保存できませんでした。\n" + path +
                                   "\n通常のファイルではありません");
    EXPECT_FALSE(told[0]->isModal());
    told[0]->close();

    // A file too large to be preferences: the defaults, and the file is kept as it is.
    QFile::remove(path);
    const std::string huge = "[pace]\nspeed=fastest\n" + std::string(2 << 20, '#') + "\n";
    test::put(path.toStdString(), huge);
    w = make();
    EXPECT_EQ(w->preferences().speed, GameSpeed::Standard);
    w->findChild<QAction*>("mnu_voices")->trigger();
    EXPECT_EQ(test::slurp(path.toStdString()), huge);
    EXPECT_TRUE(save_notices().empty()) << "told once in the run";

    // A file that cannot be written (a read-only folder, a full disk): not told again either;
    // once it can be written, the choices are kept in it.
    QFile::remove(path);
    set_write_fault_hook([](const std::string&) { return false; });
    w->findChild<QAction*>("mnu_speed_2")->trigger();
    set_write_fault_hook(nullptr);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(save_notices().empty());
    w->findChild<QAction*>("mnu_strength_1")->trigger();
    const Preferences kept = load_preferences();
    EXPECT_EQ(kept.speed, GameSpeed::Fastest);
    EXPECT_FALSE(kept.voices);
    EXPECT_EQ(kept.strength, Strength::Strong);
}

TEST_F(ChoicesTest, VoicesAndJinglesAreSwitchedApartFromTheMusic) {
    const test::ScopedAudioDriver driver("dummy");
    ASSERT_TRUE(audio::device_open()) << "no SDL dummy audio driver";
    const std::string music = dir_.filePath("music.mid").toStdString();
    const std::string jingle = dir_.filePath("jingle.mid").toStdString();
    const std::string voice = dir_.filePath("voice.wav").toStdString();
    test::put(music, test::tiny_midi().toStdString());
    test::put(jingle, test::tiny_midi().toStdString());
    test::put(voice, test::tiny_wave().toStdString());
    pd_.sounds.file(1) = music;
    auto sequencer_playing = [] {
        audio::SequencerLock seq;
        return seq && seq->state() == audio::Sequencer::State::Playing;
    };
    auto w = make();
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        Preferences p = w->preferences();
        p.voices = on;
        p.jingles = on;
        w->set_preferences(p);

        audio::device_stop_wave();
        w->scene().play_wave(voice, 0);
        EXPECT_EQ(audio::device_wave_playing(), on);
        audio::device_stop_wave();

        w->scene().midi_stop();
        w->scene().midi_file(jingle);
        w->scene().midi_play();
        EXPECT_EQ(sequencer_playing(), on);
        w->scene().midi_stop();
        // The music while playing follows ＢＧＭ演奏 alone.
        w->scene().midi_file(music);
        w->scene().midi_play();
        EXPECT_TRUE(sequencer_playing());
        w->scene().midi_stop();
    }
    w.reset();
}

}  // namespace

// The person's own files, named in the settings file, as the real windows meet them: pictures
// that are not pictures, cut off or absurdly large, sound files that are not MIDI or wave, and
// paths with spaces, quotes and Japanese characters. Every picture that cannot be shown gives
// the stand-by picture, every sound that cannot be played silence; a good file in an odd path
// works; and the settings file keeps every key as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "app/program.h"
#include "audio/device.h"
#include "common/audio_driver.h"
#include "common/bytes_read.h"
#include "common/sound_files.h"
#include "common/watchdog.h"
#include "materials/options_window.h"
#include "materials/start_menu.h"
#include "support.h"
#include "table/cutin_screen.h"
#include "table/speech_window.h"
#include "table/standby_picture.h"
#include "table/table_window.h"

namespace kavalo {
namespace {

using test::Answers;
using test::TempProgram;
using test::tiny_midi;
using test::tiny_wave;
using test::wait_until;
constexpr auto Ok = QMessageBox::Ok;

QByteArray jpeg(QSize size, QColor color) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return bytes;
}

// A JPEG whose frame header claims 65000 x 65000 pixels over the data of a small picture.
QByteArray huge_jpeg() {
    QByteArray b = jpeg({40, 60}, Qt::red);
    const qsizetype sof = b.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0) return {};
    for (int at : {5, 7}) {  // height, then width, big-endian
        b[sof + at] = static_cast<char>(0xFD);
        b[sof + at + 1] = static_cast<char>(0xE8);
    }
    return b;
}

// One track: `events` program changes at its start (running status, two bytes each), then its
// end a quarter later.
QByteArray midi_with_events(int events) {
    QByteArray body = QByteArray::fromHex("00c005");
    body.reserve(2 * events + 8);
    for (int i = 1; i < events; ++i) body.append(QByteArray::fromHex("0005"));
    body.append(QByteArray::fromHex("60ff2f00"));
    QByteArray file = QByteArray::fromHex("4d546864000000060000000100604d54726b");
    for (int shift = 24; shift >= 0; shift -= 8)
        file.append(static_cast<char>((body.size() >> shift) & 0xFF));
    return file + body;
}

// The person's odd folder, and the files in it.
struct OddFiles {
    explicit OddFiles(const TempProgram& t)
        : dir(QString::fromStdString(t.path("gazou/私の 絵 \"お気に入り\" it's"))) {
        QDir().mkpath(dir);
    }
    std::string put(const QString& name, const QByteArray& bytes) const {
        QFile f(dir + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName().toStdString();
    }
    QString dir;
};

// ---------------------------------------------------------------------------------------------
// Paths that name no file to read: a FIFO (opening it would block for good), a folder, a
// device behind a symlink, and files beyond the size limits (sparse: nothing written).

using test::Watchdog;

std::string fifo(const OddFiles& odd, const QString& name) {
    const QString path = odd.dir + "/" + name;
    EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path.toStdString();
}

std::string folder(const OddFiles& odd, const QString& name) {
    const QString path = odd.dir + "/" + name;
    QDir().mkpath(path);
    return path.toStdString();
}

std::string symlink_to(const OddFiles& odd, const QString& name, const std::string& target) {
    const QString path = odd.dir + "/" + name;
    EXPECT_TRUE(QFile::link(QString::fromStdString(target), path));
    return path.toStdString();
}

// `bytes` followed by zeros up to `size` bytes, without writing them.
std::string sparse(const OddFiles& odd, const QString& name, const QByteArray& bytes, qint64 size) {
    const std::string path = odd.put(name, bytes);
    EXPECT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);
    return path;
}

constexpr qint64 kPictureLimit = qint64{50} << 20;
constexpr qint64 kMusicLimit = qint64{4} << 20;
constexpr qint64 kWaveLimit = qint64{50} << 20;
constexpr qint64 kGigabyte = qint64{1} << 30;

// Sets 5-9 with their four pictures all of one kind: not a picture, cut off, huge, empty
// file, and a good picture in the odd folder (set 9, drawn in green).
struct BadSets {
    explicit BadSets(TempProgram& t) : odd(t) {
        const QByteArray good = jpeg({200, 260}, QColor(0, 160, 0));
        files = {odd.put("ただの文章.jpg", "this is only text, not a picture\n"),
                 odd.put("途中まで.jpg", good.left(good.size() / 2)),
                 odd.put("巨大 'な' 絵.jpg", huge_jpeg()), odd.put("空.gif", ""),
                 odd.put("良い 絵 \"1\".jpg", good)};
        std::vector<ProfileEntry> e{{"Mentu", "Ninzu", "9"}};
        for (int i = 0; i < 5; ++i) {
            const std::string sec = "Sanka" + std::to_string(5 + i);
            e.push_back({sec, "Name", "変" + std::to_string(i)});
            for (int j = 1; j <= 4; ++j) e.push_back({sec, "Gazo" + std::to_string(j), files[i]});
            e.push_back({sec, "Sex", "1"});
        }
        write_profile_strings(e, t.ini());
        t.pd.load_state = LoadState::MustRead;
    }
    OddFiles odd;
    std::vector<std::string> files;  // of sets 5-9
};

bool is_standby(const QPixmap& pm, QSize size) {
    return pm.toImage() == standby_picture(size).toImage();
}

// Through the program's own flow: the start menu shows the pictures, the person picks sets
// 5 (text), 6 and 7 (cut off, huge) and 9 (good) by clicking, and the table window speaks
// and shows the cut-in screens with each seat's pictures.
TEST(BadFiles, PicturesThatCannotBeShownGiveTheStandbyInEveryWindow) {
    TempProgram t;
    BadSets sets(t);
    const auto before = test::snapshot(t.ini());

    int ended = 0;
    Program program(t.pd, [&] { ++ended; });
    TableWindow* table = nullptr;
    program.table_opened = [&](TableWindow& w) {
        table = &w;
        w.set_time_scale(0);
    };
    {
        Answers a({Ok, Ok, Ok, Ok});
        program.open_start_menu();
        StartMenu* menu = program.start_menu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->picture_count(), 9);
        for (int k = 0; k < 9; ++k) {
            const bool bad = k >= 4 && k <= 7;
            EXPECT_EQ(menu->picture(k)->standby(), bad) << k;
            EXPECT_EQ(menu->picture(k)->source(), t.pd.characters.picture(k + 1, 1)) << k;
        }
        ASSERT_TRUE(wait_until([&] { return a.seen.size() == 1; }));  // プレイヤー選択
        for (int k : {4, 5, 6, 8}) QTest::mouseClick(menu->picture(k), Qt::LeftButton);
        ASSERT_TRUE(wait_until([&] { return table != nullptr; }));
        EXPECT_EQ(a.titles(), QStringList({"プレイヤー選択", "プレイヤー確認", "コンピュータ選択",
                                           "コンピュータ確認"}));
    }
    ASSERT_EQ(t.pd.member_no(1), 5);
    ASSERT_EQ(t.pd.member_no(4), 9);

    // The speech window beside each seat: the stand-by picture for sets 5-7, set 9's own.
    auto* speech = table->findChild<SpeechWindow*>();
    ASSERT_NE(speech, nullptr);
    for (int seat = 1; seat <= 4; ++seat) {
        SCOPED_TRACE(seat);
        table->speech(seat, "変\r\nポンです。", 1);
        const QPixmap pm = speech->picture_label()->pixmap();
        if (seat < 4) {
            EXPECT_TRUE(is_standby(pm, {300, 400}));
        } else {
            EXPECT_EQ(pm.size(), QSize(200, 260));
            EXPECT_NEAR(pm.toImage().pixelColor(100, 100).green(), 160, 4);
        }
        EXPECT_EQ(speech->text_label()->text(), QStringLiteral("変\nポンです。"));
    }

    // Every cut-in screen with every picture of each seat; speaker 0 is "no seat found".
    struct Seen {
        bool loaded = false;
        QColor top, band;
        QString text;
    };
    for (int speaker = 0; speaker <= 4; ++speaker) {
        for (int picture = 1; picture <= 4; ++picture) {
            SCOPED_TRACE(std::to_string(speaker) + "/" + std::to_string(picture));
            Seen seen;
            bool shown = false;
            QTimer::singleShot(0, [&] {
                auto* c = qobject_cast<CutInWindow*>(QApplication::activeModalWidget());
                ASSERT_NE(c, nullptr);
                shown = true;
                seen = {c->picture_loaded(), c->surface_image().pixelColor(20, 20),
                        c->surface_image().pixelColor(20, 350), c->label()->text()};
                QTest::mouseClick(c->surface_widget(), Qt::LeftButton, {}, QPoint(200, 100));
            });
            table->show_cutin({CutIn::Winner, speaker, picture, "おめでとう！\r\n変さんが"});
            ASSERT_TRUE(shown);
            const bool good = speaker == 4;
            EXPECT_EQ(seen.loaded, good);
            if (good) {
                EXPECT_NEAR(seen.top.green(), 160, 4);
            } else {
                // The band and the text over the stand-by picture.
                EXPECT_EQ(seen.top, QColor(Qt::white));
                EXPECT_EQ(seen.band, QColor(127, 127, 127));
            }
            EXPECT_EQ(seen.text, QStringLiteral("おめでとう！\n変さんが"));
        }
    }

    table->close();  // the program ends
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(test::snapshot(t.ini()), before);
    ProgramData again;
    again.program_dir = t.pd.program_dir;
    ASSERT_EQ(load_settings(again), LoadResult::Ok);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(again.characters.picture(5 + i, 3), sets.files[i]);
    delete program.table();
}

// The options window takes any existing file for a picture: the start menu's picture turns
// to the stand-by picture (or back), and the file gets exactly that path, nothing else.
TEST(BadFiles, OptionsChangeToAPictureThatCannotBeShown) {
    options_memory() = OptionsMemory{};
    TempProgram t;
    OddFiles odd(t);
    const QByteArray good = jpeg({50, 70}, Qt::blue);
    const struct {
        std::string path;
        bool standby;
    } cases[] = {
        {odd.put("文章 \"だけ\".bmp", "not a bitmap at all"), true},
        {odd.put("半分.jpg", good.left(good.size() / 2)), true},
        {odd.put("巨大.jpg", huge_jpeg()), true},
        {odd.put("良い 'の'.jpg", good), false},
    };
    t.pd.load_state = LoadState::AskedForPicture;
    StartMenu menu(t.pd, [] {});
    OptionsWindow w(t.pd, &menu);
    w.radio(3)->click();
    w.set_combo()->setCurrentIndex(1);
    emit w.set_combo()->activated(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto before = test::snapshot(t.ini());
        w.picture_field(0)->setText(QString::fromStdString(c.path));
        {
            Answers a({Ok, Ok});
            w.apply_button()->click();
            EXPECT_EQ(a.titles(), QStringList({"画像の変更", "変更完了！"}));
        }
        EXPECT_EQ(test::changed_keys(before, test::snapshot(t.ini())),
                  std::set<std::string>({"Sanka2/Gazo1"}));
        EXPECT_EQ(t.get("Sanka2", "Gazo1"), c.path);
        EXPECT_EQ(menu.picture(1)->standby(), c.standby);
        EXPECT_EQ(menu.picture(1)->source(), c.path);
        EXPECT_FALSE(menu.picture(0)->standby());
    }
}

// Music switched on with sound files that are no music plays nothing and goes on; the wave
// sounds likewise. The same files, made good and kept in the odd folder, play.
TEST(BadFiles, SoundFilesThatAreNotMidiOrWaveStaySilent) {
    // A device that renders to nowhere, so that "silent" means the files, not the machine.
    const test::ScopedAudioDriver driver("dummy");
    ASSERT_TRUE(audio::device_open()) << "no SDL dummy audio driver";

    TempProgram t;
    OddFiles odd(t);
    const std::string midi = odd.put("曲 \"いち\" 's.mid", tiny_midi());
    const std::string wave = odd.put("声 \"いち\" 's.wav", tiny_wave());
    const struct {
        std::string path;
        bool plays;
    } music[] = {
        {odd.put("文章.mid", "MThd but nothing more of a MIDI file"), false},
        {odd.put("声なのに.mid", tiny_wave()), false},
        {odd.put("空.mid", ""), false},
        {odd.put("途中まで.mid", tiny_midi().left(20)), false},
        {odd.dir.toStdString(), false},
        {t.path("sound/ない.mid"), false},
        {fifo(odd, "名前付きパイプ.mid"), false},
        {symlink_to(odd, "パイプへ.mid", odd.dir.toStdString() + "/名前付きパイプ.mid"), false},
        {folder(odd, "フォルダ.mid"), false},
        {symlink_to(odd, "ゼロ.mid", "/dev/zero"), false},
        {sparse(odd, "大きすぎ.mid", tiny_midi(), kMusicLimit + 1), false},
        {sparse(odd, "巨大.mid", tiny_midi(), kGigabyte), false},
        {odd.put("百万と一.mid", midi_with_events(1'000'001)), false},
        {sparse(odd, "ちょうど.mid", tiny_midi(), kMusicLimit), true},
        {odd.put("百万.mid", midi_with_events(1'000'000)), true},
        {symlink_to(odd, "曲へ.mid", midi), true},
        {midi, true},
    };
    const struct {
        std::string path;
        bool plays;
    } waves[] = {
        {odd.put("文章.wav", "RIFF....WAVE but not really"), false},
        {odd.put("曲なのに.wav", tiny_midi()), false},
        {odd.put("空.wav", ""), false},
        {odd.dir.toStdString(), false},
        {fifo(odd, "名前付きパイプ.wav"), false},
        {symlink_to(odd, "パイプへ.wav", odd.dir.toStdString() + "/名前付きパイプ.wav"), false},
        {folder(odd, "フォルダ.wav"), false},
        {symlink_to(odd, "ゼロ.wav", "/dev/zero"), false},
        {sparse(odd, "大きすぎ.wav", tiny_wave(), kWaveLimit + 1), false},
        {sparse(odd, "巨大.wav", tiny_wave(), kGigabyte), false},
        {sparse(odd, "ちょうど.wav", tiny_wave(), kWaveLimit), true},
        {symlink_to(odd, "声へ.wav", wave), true},
        {wave, true},
    };
    auto sequencer_playing = [] {
        audio::SequencerLock seq;
        return seq && seq->state() == audio::Sequencer::State::Playing;
    };
    // Each file goes into the settings file and is read from there, as the person set it.
    auto read_with = [&](const char* key, const std::string& path) {
        EXPECT_TRUE(write_profile_string("Saundo", key, path, t.ini()));
        EXPECT_EQ(load_settings(t.pd), LoadResult::Ok);
        seat_default_members(t.pd);
        return test::snapshot(t.ini());
    };
    for (const auto& m : music) {
        SCOPED_TRACE(m.path);
        const auto before = read_with("Oto1", m.path);
        ASSERT_EQ(t.pd.sounds.file(1), m.path);
        Watchdog dog("the table window with the music " + m.path);
        TableWindow w(t.pd, {}, std::make_unique<SeededRandom>(3));
        QAction* bgm = w.findChild<QAction*>("mnu_bgm");
        bgm->trigger();
        EXPECT_TRUE(w.engine().display().bgm_on);
        EXPECT_EQ(sequencer_playing(), m.plays);
        for (int i = 0; i < 3; ++i) w.engine().timer_tick();  // the restart check
        EXPECT_EQ(sequencer_playing(), m.plays);
        bgm->trigger();
        EXPECT_FALSE(sequencer_playing());
        EXPECT_EQ(test::snapshot(t.ini()), before);
    }
    for (const auto& v : waves) {
        SCOPED_TRACE(v.path);
        const auto before = read_with("Oto7", v.path);
        Watchdog dog("the table window with the sound " + v.path);
        TableWindow w(t.pd, {}, std::make_unique<SeededRandom>(3));
        audio::device_stop_wave();
        w.play_wave(t.pd.sounds.file(7), 0);  // the sound of a lost match
        EXPECT_EQ(audio::device_wave_playing(), v.plays);
        audio::device_stop_wave();
        EXPECT_EQ(test::snapshot(t.ini()), before);
    }
}

// Naming the music reads nothing: the table window opens with the music off at once, however
// large the file, and without the sound device; the file is read when the music is switched on.
TEST(BadFiles, TheTableWindowReadsTheMusicOnlyWhenItPlays) {
    const test::ScopedAudioDriver driver("dummy");
    ASSERT_TRUE(audio::device_open()) << "no SDL dummy audio driver";

    TempProgram t;
    OddFiles odd(t);
    auto sequencer_playing = [] {
        audio::SequencerLock seq;
        return seq && seq->state() == audio::Sequencer::State::Playing;
    };
    auto open_with = [&](const std::string& bgm) {
        EXPECT_TRUE(write_profile_string("Saundo", "Oto1", bgm, t.ini()));
        EXPECT_EQ(load_settings(t.pd), LoadResult::Ok);
        seat_default_members(t.pd);
        audio::device_close();
        return std::make_unique<TableWindow>(t.pd, TableHooks{}, std::make_unique<SeededRandom>(3));
    };

    // A gigabyte: opened at once; switched on, it plays nothing.
    {
        const std::string huge = sparse(odd, "巨大な 曲.mid", tiny_midi(), kGigabyte);
        Watchdog dog("the table window with a gigabyte of music");
        const long long before = test::bytes_read_so_far();
        auto w = open_with(huge);
        if (before >= 0) {
            EXPECT_LT(test::bytes_read_so_far() - before, kGigabyte / 16) << "the music was read";
        }
        EXPECT_FALSE(audio::device_is_open());
        QAction* bgm = w->findChild<QAction*>("mnu_bgm");
        bgm->trigger();
        EXPECT_TRUE(w->engine().display().bgm_on);
        EXPECT_FALSE(sequencer_playing());
        for (int i = 0; i < 3; ++i) w->engine().timer_tick();
        EXPECT_FALSE(sequencer_playing());
        bgm->trigger();
    }

    // Removed after the window opened (music off): it was not read then, so nothing plays.
    {
        const std::string gone = odd.put("消える 曲.mid", tiny_midi());
        auto w = open_with(gone);
        EXPECT_FALSE(audio::device_is_open());
        ASSERT_TRUE(QFile::remove(QString::fromStdString(gone)));
        w->findChild<QAction*>("mnu_bgm")->trigger();
        EXPECT_FALSE(sequencer_playing());
    }

    // A good piece is read when switched on, and plays.
    {
        auto w = open_with(odd.put("良い 曲.mid", tiny_midi()));
        EXPECT_FALSE(audio::device_is_open());
        w->findChild<QAction*>("mnu_bgm")->trigger();
        EXPECT_TRUE(sequencer_playing());
        w->findChild<QAction*>("mnu_bgm")->trigger();
    }
}

// A picture path that names no picture file to read gives the stand-by picture at once, in the
// loader and in the start menu that reads it from the settings file.
TEST(BadFiles, PicturesThatAreNoFileToReadGiveTheStandbyAtOnce) {
    TempProgram t;
    OddFiles odd(t);
    const QByteArray good = jpeg({200, 260}, QColor(0, 160, 0));
    const std::string good_path = odd.put("良い 絵.jpg", good);
    const struct {
        const char* label;
        std::string path;
        bool shown;
    } cases[] = {
        {"Fifo", fifo(odd, "名前付きパイプ.jpg"), false},
        {"SymlinkToFifo",
         symlink_to(odd, "パイプへ.jpg", odd.dir.toStdString() + "/名前付きパイプ.jpg"), false},
        {"Folder", folder(odd, "フォルダ.jpg"), false},
        {"SymlinkToDevZero", symlink_to(odd, "ゼロ.jpg", "/dev/zero"), false},
        {"DevZero", "/dev/zero", false},
        {"OverTheSizeLimit", sparse(odd, "大きすぎ.jpg", good, kPictureLimit + 1), false},
        {"Gigabyte", sparse(odd, "巨大.jpg", good, kGigabyte), false},
        {"AtTheSizeLimit", sparse(odd, "ちょうど.jpg", good, kPictureLimit), true},
        {"SymlinkToAPicture", symlink_to(odd, "絵へ.jpg", good_path), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Watchdog dog(std::string("the picture case ") + c.label);
        bool ok = !c.shown;
        const QPixmap pm = load_picture_or_standby(QString::fromStdString(c.path), {300, 400}, &ok);
        EXPECT_EQ(ok, c.shown);
        if (c.shown) {
            EXPECT_EQ(pm.size(), QSize(200, 260));
        } else {
            EXPECT_TRUE(is_standby(pm, {300, 400}));
        }
    }

    // Sets 5 on, one a case, with all four pictures of it, read from the settings file.
    const int n = 4 + static_cast<int>(std::size(cases));
    std::vector<ProfileEntry> e{{"Mentu", "Ninzu", std::to_string(n)}};
    for (int m = 5; m <= n; ++m) {
        const std::string sec = "Sanka" + std::to_string(m);
        e.push_back({sec, "Name", cases[m - 5].label});
        for (int j = 1; j <= 4; ++j)
            e.push_back({sec, "Gazo" + std::to_string(j), cases[m - 5].path});
        e.push_back({sec, "Sex", "1"});
    }
    ASSERT_TRUE(write_profile_strings(e, t.ini()));
    ASSERT_EQ(load_settings(t.pd), LoadResult::Ok);
    ASSERT_EQ(t.pd.characters.count, n);
    t.pd.load_state = LoadState::AskedForPicture;
    Watchdog dog("the start menu");
    StartMenu menu(t.pd, [] {});
    ASSERT_EQ(menu.picture_count(), n);
    for (int k = 4; k < n; ++k) {
        SCOPED_TRACE(cases[k - 4].label);
        EXPECT_EQ(menu.picture(k)->source(), cases[k - 4].path);
        EXPECT_EQ(menu.picture(k)->standby(), !cases[k - 4].shown);
    }
}

}  // namespace
}  // namespace kavalo

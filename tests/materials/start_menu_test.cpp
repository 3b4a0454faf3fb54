// The start menu: the picture grid, the member selection dialogue, the activation's request,
// the buttons and the materials reset.

#include "materials/start_menu.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPushButton>
#include <optional>

#include "common/files.h"
#include "support.h"

namespace kavalo {
namespace {

using test::Answers;
using test::TempProgram;
using test::wait_until;
constexpr auto Ok = QMessageBox::Ok;
constexpr auto Cancel = QMessageBox::Cancel;
constexpr auto Yes = QMessageBox::Yes;
constexpr auto No = QMessageBox::No;

// Sends both events straight to the widget. sendEvent returns only after the widget has handled
// them, so a question raised by the click has been answered by the time this returns, and callers
// can check titles and state on the next line.
void click(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

// Holds a start menu together with a count of how often its end callback ran. The callback
// captures this, so a Menu must stay where it was built.
struct Menu {
    explicit Menu(ProgramData& pd) : w(pd, [this] { ++ended; }) {}
    // Must stay declared before w. Members are initialised in order of declaration, and the menu
    // can run the callback inside its own constructor, as the unusable settings file test expects;
    // declared after w, the 0 would wipe out that count.
    int ended = 0;
    StartMenu w;
};

// Confirms set `m` as the person's picture.
void pick_own(StartMenu& w, int m) {
    // One Ok confirms the picture as the person's own, the second answers the prompt to choose the
    // computer players.
    Answers a({Ok, Ok});
    // Set numbers start at 1 and picture indexes at 0, so set 2 is picture(1).
    click(w.picture(m - 1));
    // A failing ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_EQ(a.titles(), QStringList({"プレイヤー確認", "コンピュータ選択"}));
}

// Picture k stands in column k % 5 and row k / 5. Columns are 144 apart, so index 3 is at 16 + 3 *
// 144 = 448. Rows are not a whole number of pixels apart: the second starts at 172, 156 below the
// first, yet the fourth is at 483 and not at 16 + 3 * 156 = 484.
TEST(StartMenu, PicturesStandInRowsOfFiveWithTheButtonsBelowTheFourthRow) {
    struct Case {
        int set_count;
    };
    // Four sets leave the first row unfinished, six begin a second row and twenty fill all four
    // rows.
    for (const Case c : {Case{4}, Case{6}, Case{20}}) {
        SCOPED_TRACE(c.set_count);
        TempProgram t;
        if (c.set_count > 4) t.sets(c.set_count);
        Menu m(t.pd);
        ASSERT_EQ(m.w.picture_count(), c.set_count);
        EXPECT_EQ(m.w.picture(0)->geometry(), QRect(16, 16, 120, 133));
        EXPECT_EQ(m.w.picture(3)->pos(), QPoint(448, 16));
        if (c.set_count > 5) {
            EXPECT_EQ(m.w.picture(5)->pos(), QPoint(16, 172));  // a new row
        }
        if (c.set_count == 20) {
            EXPECT_EQ(m.w.picture(19)->pos(), QPoint(592, 483));
        }
        for (int k = 0; k < c.set_count; ++k) EXPECT_FALSE(m.w.picture(k)->standby()) << k;

        // One line below the place of a fourth row, whatever the count: 閉じる under the
        // fourth column, ranking and options to its left, the reset to its right.
        QPushButton* b[] = {m.w.options_button(), m.w.ranking_button(), m.w.close_button(),
                            m.w.reset_button()};
        EXPECT_EQ(m.w.close_button()->geometry().topLeft(), QPoint(448, 623));
        // The array runs from left to right, so each button can be measured against the one before
        // it.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(b[i]->y(), 623);
            EXPECT_TRUE(m.w.rect().contains(b[i]->geometry())) << i;
            if (i > 0) {
                // QRect::right() is x + width - 1, hence the further 1 to get the free space. A
                // button at 100 with width 50 has right() 149; a neighbour at 163 leaves 163 - 149
                // - 1 = 13. The tolerance admits gaps of 13 or 14 pixels around 13.33.
                EXPECT_NEAR(b[i]->x() - b[i - 1]->geometry().right() - 1, 200 / 15.0, 1.0) << i;
            }
        }
    }
}

TEST(StartMenu, BrokenPictureShowsTheStandbyAndNameIsTheTooltip) {
    TempProgram t;
    // Two ways to have no usable picture: set 2 names a file that is not there, set 3 has an empty
    // path. Both must end in the standby, while set 1 keeps its picture.
    write_profile_string("Sanka2", "Gazo1", t.path("gazou/none.jpg"), t.ini());
    write_profile_string("Sanka3", "Gazo1", "", t.ini());
    // Makes the constructor below read the settings file, so the two entries just written take
    // effect.
    t.pd.load_state = LoadState::MustRead;
    Menu m(t.pd);
    EXPECT_FALSE(m.w.picture(0)->standby());
    EXPECT_TRUE(m.w.picture(1)->standby());
    EXPECT_TRUE(m.w.picture(2)->standby());

    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(m.w.picture(2), &enter);
    EXPECT_EQ(m.w.picture(2)->toolTip(), QString("ぬいか"));
}

TEST(StartMenu, ShowingAsksForThePersonsPictureOnceAfterEachRead) {
    TempProgram t;
    t.pd.load_state = LoadState::MustRead;
    Menu m(t.pd);
    Answers a({Ok});
    m.w.show();
    // The question may come only once the event loop runs, so the test waits for it before looking
    // at a.seen[0].
    ASSERT_TRUE(wait_until([&] { return !a.seen.empty(); }));
    EXPECT_EQ(a.seen[0].title, "プレイヤー選択");
    EXPECT_EQ(a.seen[0].text, "あなた役で使用する画像をクリックして下さい。");
    EXPECT_EQ(a.seen[0].icon, QMessageBox::Warning);
    EXPECT_EQ(t.pd.load_state, LoadState::AskedForPicture);

    // A second activation finds AskedForPicture and must stay silent; the one answer supplied has
    // already been used.
    m.w.activation();
    EXPECT_EQ(a.seen.size(), 1u);
    EXPECT_EQ(QDir::currentPath().toStdString(), t.pd.program_dir);
}

TEST(StartMenu, OwnPictureCancelledRemovesTheBorder) {
    TempProgram t;
    Menu m(t.pd);
    Answers a({Cancel});
    click(m.w.picture(1));
    EXPECT_EQ(a.titles(), QStringList({"プレイヤー確認"}));
    EXPECT_FALSE(m.w.picture(1)->selected());
    // Cancelling leads back to the first step, with the buttons that a confirmed picture would
    // lock still enabled.
    EXPECT_EQ(m.w.pick_step(), 1);
    EXPECT_TRUE(m.w.options_button()->isEnabled());
}

TEST(StartMenu, SelectionDialogue) {
    TempProgram t;
    t.sets(6);
    t.pd.load_state = LoadState::AskedForPicture;
    Menu m(t.pd);
    pick_own(m.w, 1);
    EXPECT_EQ(t.pd.load_state, LoadState::PictureChosen);
    EXPECT_EQ(t.pd.member_no(1), 1);
    EXPECT_EQ(t.pd.member_name(1), "ぽこみ");
    EXPECT_TRUE(m.w.picture(0)->selected());
    EXPECT_FALSE(m.w.options_button()->isEnabled());
    EXPECT_FALSE(m.w.reset_button()->isEnabled());
    EXPECT_TRUE(m.w.ranking_button()->isEnabled());
    EXPECT_TRUE(m.w.close_button()->isEnabled());

    // The person's own picture can no longer be picked or deselected.
    click(m.w.picture(0));
    EXPECT_TRUE(m.w.picture(0)->selected());
    // The count covers the computer players' pictures only; the person's own is not part of it.
    EXPECT_EQ(m.w.pick_count(), 0);

    // A, B, A again (deselected), C, D: the question names B, C, D.
    click(m.w.picture(1));
    click(m.w.picture(2));
    click(m.w.picture(1));
    EXPECT_FALSE(m.w.picture(1)->selected());
    EXPECT_EQ(m.w.pick_count(), 1);
    // Deselecting closes the gap. Picture 1 was the first pick and picture 2 the second; once
    // picture 1 is dropped, picture 2, which is set 3, moves up to place 1.
    EXPECT_EQ(m.w.picks(1), 3);
    {
        // The inner scope limits this Cancel to the question raised by the third pick. The click
        // on picture 3 makes two picks and must ask nothing; the one on picture 4 completes the
        // three.
        Answers a({Cancel});
        click(m.w.picture(3));
        click(m.w.picture(4));
        ASSERT_EQ(a.seen.size(), 1u);
        EXPECT_EQ(a.seen[0].title, "コンピュータ確認");
        EXPECT_EQ(a.seen[0].text, "『ぬいか』『てろん』『S5』\nこの３枚の画像でよろしいですか？");
    }
    // Cancel: only the person's picture keeps its border; three new picks are needed.
    EXPECT_EQ(m.w.pick_count(), 0);
    for (int k = 1; k < 6; ++k) EXPECT_FALSE(m.w.picture(k)->selected()) << k;
    EXPECT_TRUE(m.w.picture(0)->selected());
    EXPECT_EQ(m.w.result(), QDialog::Rejected);

    Answers a({Ok});
    click(m.w.picture(5));
    click(m.w.picture(1));
    click(m.w.picture(3));
    EXPECT_EQ(a.titles(), QStringList({"コンピュータ確認"}));
    EXPECT_EQ(m.w.result(), QDialog::Accepted);
    // Seat 1 is the person with set 1. The others sit in the order clicked, not in set order:
    // pictures 5, 1 and 3 give sets 6, 2 and 4 for seats 2 to 4.
    const int expected_no[] = {1, 6, 2, 4};
    for (int seat = 1; seat <= 4; ++seat) {
        const int set = expected_no[seat - 1];
        EXPECT_EQ(t.pd.member_no(seat), set);
        EXPECT_EQ(t.pd.member_name(seat), t.pd.characters.name(set));
        EXPECT_EQ(t.pd.member_sex(seat), t.pd.characters.sex(set));
    }
    // A fixed value, since the loop above only compares two parts of the same program data with
    // each other.
    EXPECT_EQ(t.pd.member_sex(2), 2);
    EXPECT_EQ(m.ended, 0);
}

TEST(StartMenu, RankingAfterOwnPickDoesNotAskAgain) {
    TempProgram t;
    t.pd.load_state = LoadState::AskedForPicture;
    Menu m(t.pd);
    pick_own(m.w, 2);
    QString opened;
    // No message box is expected, so the answer list is empty. The handler receives the opened
    // dialog, notes its object name and rejects it so that it does not stay open.
    Answers a({}, [&](QDialog* d) {
        opened = d->objectName();
        d->reject();
    });
    m.w.ranking_button()->click();
    EXPECT_EQ(opened, "Form3");
    EXPECT_TRUE(a.seen.empty());
    EXPECT_EQ(t.pd.load_state, LoadState::PictureChosen);
}

TEST(StartMenu, ReturnFromTheTableReadsTheSettingsAgain) {
    TempProgram t;
    t.pd.load_state = LoadState::AskedForPicture;
    {
        // The first menu is gone at the end of this scope, so whatever carries over to the next
        // one comes from t.pd or the settings file.
        Menu first(t.pd);
        pick_own(first.w, 1);
    }
    // Meanwhile the file changed; 最初から始める answered Yes leaves load_state MustRead.
    t.sets(5);
    write_profile_string("Sanka2", "Name", "みかん", t.ini());
    t.pd.load_state = LoadState::MustRead;

    Menu again(t.pd);
    Answers a({Ok});
    again.w.show();
    ASSERT_TRUE(wait_until([&] { return !a.seen.empty(); }));
    EXPECT_EQ(a.titles(), QStringList({"プレイヤー選択"}));
    EXPECT_EQ(again.w.picture_count(), 5);
    EXPECT_EQ(t.pd.characters.name(2), "みかん");
    EXPECT_EQ(again.w.pick_step(), 1);
    EXPECT_TRUE(again.w.options_button()->isEnabled());
    EXPECT_EQ(t.pd.load_state, LoadState::AskedForPicture);
}

TEST(StartMenu, CloseAndTheSettingsErrorEndTheProgram) {
    TempProgram t;
    {
        Menu m(t.pd);
        m.w.close_button()->click();
        EXPECT_EQ(m.ended, 1);
    }
    {
        // An unreadable value is repaired and told; the menu goes on.
        write_profile_string("Mentu", "Ninzu", "21", t.ini());
        t.pd.load_state = LoadState::MustRead;
        Answers a({Ok, Ok});
        Menu m(t.pd);
        m.w.show();  // told before the menu's first question, once it is on the screen
        // Waits for at least two boxes; the assertion after it then requires exactly two, so an
        // extra one is caught.
        ASSERT_TRUE(wait_until([&] { return a.titles().size() >= 2; }));
        ASSERT_EQ(a.titles().size(), 2);
        EXPECT_EQ(a.titles()[1], "プレイヤー選択");
        EXPECT_EQ(a.titles()[0], "初期値ファイルの修復");
        EXPECT_TRUE(a.seen[0].text.contains("Ninzu"));
        EXPECT_EQ(m.ended, 0);
        // The value 21 is replaced by four sets, whereas a count of 20 is accepted in the grid
        // test above.
        EXPECT_EQ(t.pd.characters.count, 4);
    }
    // A settings file that cannot be had at all ends the program, naming the file and why.
    QDir(QString::fromStdString(t.path("help"))).removeRecursively();
    // A plain file now occupies the name of the settings folder, so the settings file can be
    // neither read nor created below it.
    QFile(QString::fromStdString(t.path("help"))).open(QIODevice::WriteOnly);
    t.pd.load_state = LoadState::MustRead;
    Answers a({Ok});
    Menu m(t.pd);
    // The menu is never shown here: the box and the end callback must both come from the
    // constructor.
    EXPECT_EQ(a.titles(), QStringList({"初期値ファイルエラー"}));
    EXPECT_TRUE(a.seen[0].text.contains(QString::fromStdString(t.ini())));
    EXPECT_EQ(m.ended, 1);
}

// A settings file this user may not read: named with the reason, with 再試行 (which reads it
// again) and キャンセル (which ends the program); never set aside or replaced.

TEST(StartMenu, ASettingsFileThatMayNotBeReadIsOfferedAgain) {
    struct Case {
        QMessageBox::StandardButton answer;
        int ended;
    };
    for (const Case c : {Case{QMessageBox::Retry, 0}, Case{Cancel, 1}}) {
        SCOPED_TRACE(c.answer);
        TempProgram t;
        write_profile_strings({{"Lank1", "Name", "kept"}, {"Lank1", "Ten", "5"}}, t.ini());
        const std::string before = test::slurp(t.ini());
        t.pd.load_state = LoadState::MustRead;
        Answers a({c.answer});
        // The denial has to stand before the constructor reads the file. Holding it in an optional
        // lets reset() lift it straight afterwards, before slurp reads the same file for the
        // comparison.
        std::optional<test::DeniedReads> denied(std::in_place, 1);
        Menu m(t.pd);
        denied.reset();
        // Stops the test if no box came, because a.seen[0] would then be out of range; the exact
        // count is checked further down.
        ASSERT_GE(a.seen.size(), 1u);
        EXPECT_EQ(a.seen[0].title, "初期値ファイルエラー");
        EXPECT_TRUE(a.seen[0].text.contains(QString::fromStdString(t.ini())));
        EXPECT_TRUE(a.seen[0].text.contains("許可されていません")) << a.seen[0].text.toStdString();
        EXPECT_EQ(a.seen.size(), 1u) << "no other box";
        EXPECT_EQ(m.ended, c.ended);
        if (c.ended == 0) {
            EXPECT_EQ(t.pd.ranking.name(1), "kept");
            EXPECT_EQ(m.w.picture_count(), 4);
        }
        EXPECT_EQ(test::slurp(t.ini()), before);
        // The folder must hold nothing but the settings file, which rules out a copy set aside
        // under another name.
        EXPECT_EQ(QDir(QString::fromStdString(t.path("help"))).entryList(QDir::Files),
                  QStringList({"Kavalo.ini"}));
    }
}

class MaterialsReset : public ::testing::Test {
  protected:
    void SetUp() override {
        t.sets(7);
        // Mixes entries the reset must replace (Saundo, Sanka2) with entries it must leave alone
        // (Serifu, Lank1, HiScore). They are written after sets(7), so the name given here for set
        // 2 is the one that stands.
        std::vector<ProfileEntry> e = {{"Serifu", "Kotoba3", "７だよ！"},
                                       {"Serifu", "Kotoba23", "７だぜ！"},
                                       {"Lank1", "Name", "ぽこみ"},
                                       {"Lank1", "Ten", "420"},
                                       {"HiScore", "Player", "ぽこみ"},
                                       {"HiScore", "Score", "420"},
                                       {"Saundo", "Oto1", t.path("sound/x.mid")},
                                       {"Sanka2", "Name", "みかん"}};
        write_profile_strings(e, t.ini());
        t.pd.load_state = LoadState::MustRead;
    }
    TempProgram t;
};

TEST_F(MaterialsReset, YesResetsSetsAndSoundsKeepingRankingAndLines) {
    Menu m(t.pd);
    ASSERT_EQ(m.w.picture_count(), 7);
    // Taken after the menu is built, so that only changes made by the reset are compared.
    const auto before = test::snapshot(t.ini());
    t.pd.load_state = LoadState::AskedForPicture;
    Answers a({Yes, Ok});
    m.w.reset_button()->click();
    EXPECT_EQ(a.titles(), QStringList({"素材情報初期化", "プレイヤー選択"}));
    EXPECT_EQ(a.seen[0].text, "素材情報を初期化します。よろしいですか？");

    const auto after = test::snapshot(t.ini());
    // Goes through every key that differs, so a change outside the sets, their count and the
    // sounds fails even if no check below names that key.
    for (const std::string& k : test::changed_keys(before, after)) {
        const bool allowed =
            k == "Mentu/Ninzu" || k.starts_with("Sanka") || k.starts_with("Saundo/");
        EXPECT_TRUE(allowed) << k;
    }
    EXPECT_EQ(after.at("Mentu/Ninzu"), "4");
    EXPECT_EQ(t.get("Sanka2", "Name"), "りせら");
    EXPECT_EQ(t.get("Sanka4", "Gazo4"), t.path("gazou/shojo4_04.jpg"));
    EXPECT_EQ(t.get("Saundo", "Oto1"), t.path("sound/Cafe_GM.mid"));
    // The reset blanks the keys of sets 5 to 20 and does not remove them: at() throws for a
    // missing key. This includes sets 8 to 20, beyond the seven in use.
    for (int m5 = 5; m5 <= 20; ++m5)
        for (const char* key : {"Name", "Gazo1", "Gazo2", "Gazo3", "Gazo4", "Sex"})
            EXPECT_EQ(after.at("Sanka" + std::to_string(m5) + "/" + key), "") << m5 << key;
    EXPECT_EQ(t.get("Serifu", "Kotoba3"), "７だよ！");
    EXPECT_EQ(t.get("Serifu", "Kotoba23"), "７だぜ！");
    EXPECT_EQ(t.get("Lank1", "Ten"), "420");
    EXPECT_EQ(t.get("HiScore", "Score"), "420");

    // The start menu starts afresh on four sets and asks again.
    EXPECT_EQ(m.w.picture_count(), 4);
    EXPECT_EQ(t.pd.characters.count, 4);
    EXPECT_EQ(t.pd.load_state, LoadState::AskedForPicture);
    EXPECT_EQ(m.ended, 0);
}

TEST_F(MaterialsReset, NoWritesNothing) {
    Menu m(t.pd);
    t.pd.load_state = LoadState::AskedForPicture;
    const auto before = test::snapshot(t.ini());
    Answers a({No});
    m.w.reset_button()->click();
    EXPECT_EQ(a.titles(), QStringList({"素材情報初期化"}));
    EXPECT_EQ(test::snapshot(t.ini()), before);
    EXPECT_EQ(m.w.picture_count(), 7);
    EXPECT_EQ(t.pd.load_state, LoadState::AskedForPicture);
}

TEST_F(MaterialsReset, AFailedWriteEndsTheProgram) {
    Menu m(t.pd);
    const auto before = test::snapshot(t.ini());
    // Makes every write fail from here on. It is set after the menu is built, so the constructor
    // is not affected.
    set_write_fault_hook([](const std::string&) { return false; });
    // Yes starts the reset, Retry answers the first save error and leads to a second, Cancel gives
    // up, and Ok closes the final message, after which the program ends.
    Answers a({Yes, QMessageBox::Retry, QMessageBox::Cancel, Ok});
    m.w.reset_button()->click();
    // The hook is global, so it is cleared before any check and later tests can write again.
    set_write_fault_hook(nullptr);
    EXPECT_EQ(a.titles(),
              QStringList({"素材情報初期化", "保存エラー", "保存エラー", "初期化失敗！"}));
    EXPECT_TRUE(a.seen[3].text.startsWith("素材情報の初期化に失敗しました。"));
    EXPECT_TRUE(a.seen[3].text.contains(QString::fromStdString(t.ini())));
    EXPECT_EQ(m.ended, 1);
    // After the failed reset the file must be as it was, with no part of the new settings in it.
    EXPECT_EQ(test::snapshot(t.ini()), before);
}

}  // namespace
}  // namespace kavalo

// The options window: its opening state, adding, deleting and changing material sets with the
// start menu in step, the line and sound tabs, and the apply sequence.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "materials/options_window.h"
#include "materials/start_menu.h"
#include "support.h"

namespace kavalo {
namespace {

using test::Answers;
using test::TempProgram;
constexpr auto Ok = QMessageBox::Ok;
constexpr auto Cancel = QMessageBox::Cancel;

// Tests follow one path: open() builds the windows and records the settings file, the test edits
// fields and clicks Apply under scripted Answers, and changed() then tells which keys of the file
// differ.
class Options : public ::testing::Test {
  protected:
    // options_memory() outlives a window, so a tab remembered by one test, as
    // CloseKeepsTheTabForNextTime does, would otherwise be the opening tab of the next.
    void SetUp() override { options_memory() = OptionsMemory{}; }

    // The start menu as it stands when "オプション" is pressed, and the window over it.
    void open(int set_count = 4) {
        // A fresh TempProgram already has four sets, so only larger counts need to be made.
        if (set_count > 4) t.sets(set_count);
        // A known state other than MustRead, so that a test can tell an apply that asks for a new
        // reading from one that leaves the state alone.
        t.pd.load_state = LoadState::AskedForPicture;
        menu = std::make_unique<StartMenu>(t.pd, [] {});
        w = std::make_unique<OptionsWindow>(t.pd, menu.get());
        // Taken once both windows stand, so that changed() counts only what happens after opening.
        before = test::snapshot(t.ini());
    }
    // Keys have the form "Section/Key". The comparison is by value: a key rewritten with the value
    // it already had does not appear here.
    std::set<std::string> changed() const {
        return test::changed_keys(before, test::snapshot(t.ini()));
    }
    // position counts from 0, so choose(2) picks set 3. setCurrentIndex() does not emit
    // activated(), which Qt keeps for a choice made by the user, so it is emitted by hand.
    void choose(int position) {
        w->set_combo()->setCurrentIndex(position);
        emit w->set_combo()->activated(position);
    }

    TempProgram t;
    // Declared before w, and so destroyed after it: the window holds a plain pointer to this menu.
    std::unique_ptr<StartMenu> menu;
    std::unique_ptr<OptionsWindow> w;
    // The baseline for changed(). A test that applies twice takes it again in between, or the
    // first apply's keys would be counted with the second's.
    std::map<std::string, std::string> before;
};

// The six keys that make up set m in the settings file, for example "Sanka6/Name" for m = 6.
std::set<std::string> set_keys(int m) {
    std::set<std::string> k;
    for (const char* key : {"Name", "Gazo1", "Gazo2", "Gazo3", "Gazo4", "Sex"})
        k.insert("Sanka" + std::to_string(m) + "/" + key);
    return k;
}

TEST(OptionsOpening, AddModeWithFewSetsAndDeleteModeWithTwenty) {
    struct Case {
        int set_count;
        bool add_on, delete_on, delete_chosen, sex_on;
    };
    // The limits on both sides: at 4 sets nothing may be deleted, at 5 both modes are open, and at
    // 20 nothing may be added, so the window opens in delete mode.
    for (const Case c : {Case{4, true, false, false, true}, Case{5, true, true, false, true},
                         Case{20, false, true, true, false}}) {
        SCOPED_TRACE(c.set_count);
        // This test does not use the fixture, so each case clears the remembered state itself.
        options_memory() = OptionsMemory{};
        TempProgram t;
        if (c.set_count > 4) t.sets(c.set_count);
        StartMenu menu(t.pd, [] {});
        OptionsWindow w(t.pd, &menu);
        EXPECT_EQ(w.objectName(), "frmOptions");
        EXPECT_EQ(w.windowTitle(), "ｵﾌﾟｼｮﾝの設定");
        EXPECT_EQ(w.radio(1)->isEnabled(), c.add_on);
        EXPECT_EQ(w.radio(2)->isEnabled(), c.delete_on);
        EXPECT_EQ(w.radio(2)->isChecked(), c.delete_chosen);
        EXPECT_EQ(w.group_box(3)->isEnabled(), c.sex_on);
        EXPECT_EQ(w.group_box(2)->isEnabled(), c.delete_chosen);
        // Filling the fields while the window opens must not count as an edit.
        EXPECT_FALSE(w.apply_button()->isEnabled());
        EXPECT_EQ(w.set_combo()->count(), c.set_count);
        EXPECT_EQ(w.set_combo()->itemText(0), "1 : ぽこみ");
        EXPECT_EQ(w.set_combo()->currentIndex(), -1);
        EXPECT_EQ(w.female_line_field(5)->text().toStdString(), t.pd.lines.female(6));
        EXPECT_EQ(w.male_line_field(0)->text().toStdString(), t.pd.lines.male(1));
        EXPECT_EQ(w.sound_field(6)->text().toStdString(), t.pd.sounds.file(7));
        EXPECT_EQ(w.tabs()->tabText(3), "サウンド");
    }
}

TEST_F(Options, AddChecksEveryPictureThenWritesTheNewSetOnly) {
    open(5);
    // Only three of the four pictures are filled in, so the check has to stop at the last field,
    // which then takes the focus.
    for (int i = 0; i < 3; ++i)
        w->picture_field(i)->setText(QString::fromStdString(t.path("gazou/new.jpg")));
    w->name_field()->setText("ねこ");
    ASSERT_TRUE(w->apply_button()->isEnabled());
    {
        Answers a({Ok});
        w->apply_button()->click();
        ASSERT_EQ(a.titles(), QStringList({"入力エラー"}));
        EXPECT_EQ(a.seen[0].text, "画像ファイルを指定して下さい！");
    }
    EXPECT_EQ(w->focusWidget(), w->picture_field(3));
    EXPECT_TRUE(w->apply_button()->isEnabled());
    EXPECT_TRUE(changed().empty());

    w->picture_field(3)->setText(QString::fromStdString(t.picture("gazou/new4.jpg")));
    // The pictures are complete now, so the check gets as far as the name.
    w->name_field()->clear();
    {
        Answers a({Ok});
        w->apply_button()->click();
        ASSERT_EQ(a.seen.size(), 1u);
        EXPECT_EQ(a.seen[0].text, "プレイヤーの名前を入力して下さい！");
    }
    EXPECT_EQ(w->focusWidget(), w->name_field());

    w->name_field()->setText("ねこ");
    w->radio(5)->setChecked(true);
    {
        Answers a({Cancel});
        w->apply_button()->click();
        EXPECT_EQ(a.titles(), QStringList({"画像の追加"}));
    }
    EXPECT_TRUE(changed().empty());
    // Cancelling the question turns Apply off but keeps the edit marked as pending.
    EXPECT_FALSE(w->apply_button()->isEnabled());
    EXPECT_TRUE(w->pictures_dirty());
    EXPECT_EQ(t.pd.load_state, LoadState::AskedForPicture);

    // A further edit turns Apply on again after the cancel. The pictures and the sex entered
    // earlier are still in the fields and are saved with this name.
    w->name_field()->setText("ねこた");
    Answers a({Ok, Ok});
    w->apply_button()->click();
    EXPECT_EQ(a.titles(), QStringList({"画像の追加", "追加完了！"}));
    EXPECT_EQ(a.seen[1].icon, QMessageBox::Information);
    // Exactly the six keys of the new set and the set count may differ; sets 1 to 5 stay
    // untouched.
    std::set<std::string> expected = set_keys(6);
    expected.insert("Mentu/Ninzu");
    EXPECT_EQ(changed(), expected);
    EXPECT_EQ(t.get("Mentu", "Ninzu"), "6");
    EXPECT_EQ(t.get("Sanka6", "Name"), "ねこた");
    EXPECT_EQ(t.get("Sanka6", "Gazo4"), t.path("gazou/new4.jpg"));
    EXPECT_EQ(t.get("Sanka6", "Sex"), "2");
    EXPECT_EQ(t.pd.characters.count, 6);
    EXPECT_EQ(t.pd.load_state, LoadState::MustRead);
    EXPECT_FALSE(w->pictures_dirty());
    EXPECT_FALSE(w->apply_button()->isEnabled());
    // The sixth set starts the second row of the start menu.
    ASSERT_EQ(menu->picture_count(), 6);
    EXPECT_EQ(menu->picture(5)->pos(), QPoint(16, 172));
    EXPECT_EQ(menu->picture(5)->source(), t.path("gazou/new.jpg"));
    EXPECT_EQ(w->set_combo()->count(), 6);
    EXPECT_EQ(w->set_combo()->itemText(5), "6 : ねこた");
}

TEST_F(Options, AddingTheTwentiethSetTurnsToDeleteMode) {
    open(19);
    for (int i = 0; i < 4; ++i)
        w->picture_field(i)->setText(QString::fromStdString(t.path("gazou/s5_1.jpg")));
    w->name_field()->setText("はつ");
    Answers a({Ok, Ok});
    w->apply_button()->click();
    EXPECT_EQ(t.pd.characters.count, 20);
    // Reaching the limit switches the mode without a click: adding is disabled, and delete mode is
    // chosen with its own prompt.
    EXPECT_FALSE(w->radio(1)->isEnabled());
    EXPECT_TRUE(w->radio(2)->isChecked());
    EXPECT_FALSE(w->group_box(3)->isEnabled());
    EXPECT_EQ(w->prompt_label()->text(), "削除する画像№を選択してください。");
    EXPECT_EQ(menu->picture_count(), 20);
}

TEST_F(Options, DeleteMovesTheLaterSetsUpInFileAndStartMenu) {
    open(6);
    // Copied before the delete, because the sets are renumbered by it.
    const std::string third_picture = t.pd.characters.picture(3, 1);
    const std::string sixth_name = t.pd.characters.name(6);
    w->radio(2)->click();
    EXPECT_FALSE(w->apply_button()->isEnabled());
    choose(1);
    ASSERT_TRUE(w->apply_button()->isEnabled());
    {
        Answers a({Cancel});
        w->apply_button()->click();
    }
    EXPECT_TRUE(changed().empty());
    EXPECT_FALSE(w->apply_button()->isEnabled());

    // The cancel turned Apply off, so the set has to be chosen again before it can be clicked.
    choose(1);
    Answers a({Ok, Ok});
    w->apply_button()->click();
    EXPECT_EQ(a.titles(), QStringList({"画像の削除", "削除完了！"}));
    const auto after = test::snapshot(t.ini());
    // A text comparison that admits the keys of sets 2 to 6. It works because these set numbers
    // have one digit; "Sanka10/" would sort before "Sanka2/".
    for (const std::string& k : changed())
        EXPECT_TRUE(k == "Mentu/Ninzu" || (k >= "Sanka2/" && k < "Sanka7/")) << k;
    EXPECT_EQ(after.at("Mentu/Ninzu"), "5");
    for (int m = 2; m <= 6; ++m) {
        for (const char* key : {"Name", "Gazo1", "Gazo2", "Gazo3", "Gazo4", "Sex"}) {
            const std::string moved = "Sanka" + std::to_string(m + 1) + "/" + key;
            // With set 2 deleted, slot 2 must hold what slot 3 held, and so on up to slot 5, which
            // takes the old set 6. Slot 6 keeps its keys with empty values. The condition also
            // keeps before.at() from being asked for set 7, which would throw.
            EXPECT_EQ(after.at("Sanka" + std::to_string(m) + "/" + key),
                      m < 6 ? before.at(moved) : "")
                << m << key;
        }
    }
    EXPECT_EQ(t.get("Sanka2", "Name"), "ぬいか");
    EXPECT_EQ(t.get("Sanka5", "Name"), sixth_name);
    ASSERT_EQ(menu->picture_count(), 5);
    EXPECT_EQ(menu->picture(1)->source(), third_picture);
    EXPECT_EQ(t.pd.characters.count, 5);
    // The choice moves to the last set left, index 4, which is the former sixth.
    EXPECT_EQ(w->set_combo()->currentIndex(), 4);
    EXPECT_EQ(w->name_field()->text().toStdString(), sixth_name);
    EXPECT_FALSE(w->apply_button()->isEnabled());
}

TEST_F(Options, DeleteModeLeftChosenAtFourSetsDeletesNothing) {
    open(5);
    w->radio(2)->click();
    choose(4);
    {
        Answers a({Ok, Ok});
        w->apply_button()->click();
        EXPECT_EQ(a.titles(), QStringList({"画像の削除", "削除完了！"}));
    }
    ASSERT_EQ(t.pd.characters.count, 4);
    // At four sets the delete button is disabled yet stays checked, so the window is still in
    // delete mode and Apply can still reach the delete path.
    EXPECT_FALSE(w->radio(2)->isEnabled());
    EXPECT_TRUE(w->radio(2)->isChecked());
    before = test::snapshot(t.ini());

    choose(0);
    // One answer is enough: the refusal comes in place of the question.
    Answers a({Ok});
    w->apply_button()->click();
    EXPECT_EQ(a.titles(), QStringList({"指定エラー"}));
    EXPECT_EQ(a.seen[0].text, "これ以上画像は削除できません！");
    EXPECT_TRUE(changed().empty());
    EXPECT_EQ(t.pd.characters.count, 4);
}

TEST_F(Options, ChangeWritesOnlyWhatDiffers) {
    open();
    w->radio(3)->click();
    EXPECT_FALSE(w->picture_group()->isEnabled() && w->set_combo()->currentIndex() < 0 &&
                 !w->group_box(2)->isEnabled());
    choose(2);
    EXPECT_EQ(w->name_field()->text(), "ぬいか");
    EXPECT_EQ(w->picture_field(3)->text().toStdString(), t.pd.characters.picture(3, 4));
    w->name_field()->setText("みかん");
    {
        Answers a({Ok, Ok});
        w->apply_button()->click();
        EXPECT_EQ(a.titles(), QStringList({"画像の変更", "変更完了！"}));
    }
    // The set's other five keys keep their values, and the set count does too.
    EXPECT_EQ(changed(), std::set<std::string>({"Sanka3/Name"}));
    EXPECT_EQ(t.get("Sanka3", "Name"), "みかん");
    EXPECT_EQ(w->set_combo()->currentIndex(), 2);
    EXPECT_EQ(w->set_combo()->itemText(2), "3 : みかん");
    EXPECT_EQ(t.pd.load_state, LoadState::MustRead);

    // A picture and the sex; the start menu repaints the set's picture.
    before = test::snapshot(t.ini());
    const std::string p = t.picture("gazou/other.jpg");
    w->picture_field(0)->setText(QString::fromStdString(p));
    w->radio(5)->setChecked(true);
    {
        Answers a({Ok, Ok});
        w->apply_button()->click();
    }
    EXPECT_EQ(changed(), std::set<std::string>({"Sanka3/Gazo1", "Sanka3/Sex"}));
    EXPECT_EQ(menu->picture(2)->source(), p);
    EXPECT_EQ(t.pd.characters.sex(3), 2);
}

TEST_F(Options, TheNameHoldsEightShiftJisBytes) {
    open();
    // Full-width text comes from the input method, half-width from the keys.
    auto ime = [&](const QString& text) {
        QInputMethodEvent e;
        e.setCommitString(text);
        QCoreApplication::sendEvent(w->name_field(), &e);
    };
    w->name_field()->clear();
    ime("ぽこみ");
    // Three full-width characters take 6 bytes, so "a" and "b" fill the 8 and "c" is dropped.
    QTest::keyClicks(w->name_field(), "abc");
    EXPECT_EQ(w->name_field()->text(), "ぽこみab");
    w->name_field()->clear();
    QTest::keyClicks(w->name_field(), "abcdefg");
    // Seven bytes are used and this character needs two, which would make 9, so it is refused
    // whole.
    ime("ぽ");
    EXPECT_EQ(w->name_field()->text(), "abcdefg");
    ime("ｱ");  // half-width katakana: one byte
    EXPECT_EQ(w->name_field()->text(), "abcdefgｱ");

    // A longer name that reaches the field otherwise is refused by the change check.
    w->radio(3)->click();
    choose(0);
    before = test::snapshot(t.ini());
    // setText() gets past the limit on typing: 6 + 3 = 9 bytes reach the field, and the check at
    // Apply has to catch them.
    w->name_field()->setText("ぽこみabc");
    Answers a({Ok});
    w->apply_button()->click();
    EXPECT_EQ(a.titles(), QStringList({"入力エラー"}));
    EXPECT_EQ(a.seen[0].text, "名前は全角４文字以内で入力して下さい！");
    EXPECT_EQ(w->focusWidget(), w->name_field());
    EXPECT_TRUE(changed().empty());
    EXPECT_TRUE(w->apply_button()->isEnabled());
}

TEST_F(Options, EmptyMaleLineIsRefusedOnItsTab) {
    open();
    w->male_line_field(3)->clear();
    ASSERT_TRUE(w->male_lines_dirty());
    Answers a({Ok});
    w->apply_button()->click();
    EXPECT_EQ(a.titles(), QStringList({"入力エラー"}));
    EXPECT_EQ(a.seen[0].text, "コンピュータのセリフを全て入力して下さい！");
    EXPECT_EQ(w->tabs()->currentIndex(), 2);
    EXPECT_EQ(w->focusWidget(), w->male_line_field(3));
    EXPECT_TRUE(changed().empty());
    EXPECT_TRUE(w->apply_button()->isEnabled());
}

TEST_F(Options, FemaleApplyWritesAllNineLines) {
    open();
    w->female_line_field(0)->setText("するね！");
    // The file's line 5 differs from the field; the apply writes every field all the same.
    write_profile_string("Serifu", "Kotoba5", "old", t.ini());
    // Taken after "old" is written, so that its replacement by the field's text shows up as a
    // change to Kotoba5.
    before = test::snapshot(t.ini());
    Answers a({Ok, Ok});
    w->apply_button()->click();
    EXPECT_EQ(a.titles(), QStringList({"セリフの更新", "変更完了！"}));
    // The other seven lines are written with the values they already had, so they do not appear.
    EXPECT_EQ(changed(), std::set<std::string>({"Serifu/Kotoba1", "Serifu/Kotoba5"}));
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(t.get("Serifu", "Kotoba" + std::to_string(n)),
                  w->female_line_field(n - 1)->text().toStdString());
    EXPECT_EQ(t.pd.lines.female(1), "するね！");
    EXPECT_FALSE(w->female_lines_dirty());
    EXPECT_FALSE(w->apply_button()->isEnabled());
    EXPECT_EQ(t.pd.load_state,
              LoadState::AskedForPicture);  // lines do not make the start menu read again
}

TEST_F(Options, TypingALineBackLeavesApplyAsItWas) {
    open();
    const QString stored = w->female_line_field(2)->text();
    // Setting the same text is no change for the field, so Apply stays off.
    w->female_line_field(2)->setText(stored);
    EXPECT_FALSE(w->apply_button()->isEnabled());
    w->female_line_field(2)->setText(stored + "x");
    // Going back to the stored text does not undo the edit: Apply, once on, stays on.
    w->female_line_field(2)->setText(stored);
    EXPECT_TRUE(w->apply_button()->isEnabled());
}

TEST_F(Options, SoundsCancelKeepsTheFlagAndApplyWritesAllSeven) {
    open();
    w->sound_field(0)->setText(QString::fromStdString(t.path("sound/other.mid")));
    {
        Answers a({Cancel});
        w->apply_button()->click();
        EXPECT_EQ(a.titles(), QStringList({"サウンドの更新"}));
    }
    EXPECT_TRUE(changed().empty());
    EXPECT_TRUE(w->sounds_dirty());
    EXPECT_FALSE(w->apply_button()->isEnabled());

    // Turns Apply on again. The next apply saves this sound together with the first one, still
    // pending since the cancel, hence Oto1 and Oto7 below.
    w->sound_field(6)->setText(QString::fromStdString(t.path("sound/v.wav")));
    Answers a({Ok, Ok});
    w->apply_button()->click();
    EXPECT_EQ(a.titles(), QStringList({"サウンドの更新", "変更完了！"}));
    EXPECT_EQ(changed(), std::set<std::string>({"Saundo/Oto1", "Saundo/Oto7"}));
    EXPECT_EQ(t.pd.sounds.file(1), t.path("sound/other.mid"));
    EXPECT_FALSE(w->sounds_dirty());
}

// A save that fails is told (file and reason, with a retry); nothing is shown as saved: the edit
// stays pending with 適用 live, and closing asks before it is lost. Applied again once the file
// can be written, it is saved and closing says nothing.
TEST_F(Options, FailedSavesAreToldAndNothingIsShownAsSaved) {
    // One kind of edit: how to make it, the title of its question, whether the program's data
    // still lacks the new value, and whether the window still counts the edit as pending.
    struct Case {
        const char* name;
        std::function<void(OptionsWindow&, TempProgram&)> edit;
        const char* question;
        std::function<bool(const TempProgram&)> memory_unchanged;
        std::function<bool(OptionsWindow&)> still_dirty;
    };
    const std::vector<Case> cases = {
        {"a set's name",
         [this](OptionsWindow& w, TempProgram&) {
             w.radio(3)->click();
             choose(2);
             w.name_field()->setText("みかん");
         },
         "画像の変更", [](const TempProgram& tp) { return tp.pd.characters.name(3) != "みかん"; },
         [](OptionsWindow& w) { return w.pictures_dirty(); }},
        {"female lines",
         [](OptionsWindow& w, TempProgram&) { w.female_line_field(0)->setText("するね！"); },
         "セリフの更新", [](const TempProgram& tp) { return tp.pd.lines.female(1) != "するね！"; },
         [](OptionsWindow& w) { return w.female_lines_dirty(); }},
        {"sounds",
         [](OptionsWindow& w, TempProgram& tp) {
             w.sound_field(0)->setText(QString::fromStdString(tp.path("sound/other.mid")));
         },
         "サウンドの更新",
         [](const TempProgram& tp) { return tp.pd.sounds.file(1) != tp.path("sound/other.mid"); },
         [](OptionsWindow& w) { return w.sounds_dirty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        // The close checks below ask isVisible(), which is true only for a window that has been
        // shown.
        w->show();
        c.edit(*w, t);
        // Returning false makes every write fail until the hook is taken off.
        set_write_fault_hook([](const std::string&) { return false; });
        {
            // OK to the question, then Cancel to the retry offered by the error box.
            Answers a({Ok, QMessageBox::Cancel});
            w->apply_button()->click();
            EXPECT_EQ(a.titles(), QStringList({c.question, "保存エラー"}));
            ASSERT_EQ(a.seen.size(), 2u);
            EXPECT_TRUE(a.seen[1].text.contains(QString::fromStdString(t.ini())));
        }
        set_write_fault_hook(nullptr);
        EXPECT_TRUE(changed().empty());
        EXPECT_TRUE(c.memory_unchanged(t));
        EXPECT_TRUE(c.still_dirty(*w));
        // Unlike a cancelled question, a failed save leaves Apply on, so it can be tried again
        // without another edit.
        EXPECT_TRUE(w->apply_button()->isEnabled());
        {
            Answers a({QMessageBox::No});
            w->close_button()->click();
            EXPECT_EQ(a.titles(), QStringList({"終了"}));
            ASSERT_EQ(a.seen.size(), 1u);
            EXPECT_EQ(a.seen[0].text, "保存できなかった変更があります。終了しますか？");
            EXPECT_TRUE(w->isVisible()) << "いいえ keeps the window and the edit";
        }
        {
            // No field is touched in between: the pending edit itself is what gets saved.
            Answers a({Ok, Ok});
            w->apply_button()->click();
            EXPECT_EQ(a.titles(), QStringList({c.question, "変更完了！"}));
        }
        EXPECT_FALSE(c.memory_unchanged(t));
        EXPECT_FALSE(c.still_dirty(*w));
        EXPECT_FALSE(w->apply_button()->isEnabled());
        {
            // No answers are prepared, since closing must not open a box now.
            Answers a;
            w->close_button()->click();
            EXPECT_TRUE(a.seen.empty());
            EXPECT_FALSE(w->isVisible());
        }
        // The window goes before the menu it points to. open() replaces the menu first, so without
        // this the old window would outlive its menu in the next round.
        w.reset();
        menu.reset();
    }
}

TEST_F(Options, AFailedCheckStillChecksTheLaterTabsButAppliesNothingMore) {
    open();
    w->picture_field(0)->setText("x.jpg");  // add mode, three pictures and the name missing
    // A valid edit between two faulty tabs: it gets neither a question nor a save, and stays
    // pending.
    w->female_line_field(4)->setText("上がり！");
    w->sound_field(1)->clear();
    w->tabs()->setCurrentIndex(1);
    Answers a({Ok, Ok});
    w->apply_button()->click();
    // One box for the pictures and one for the sounds; the first failure does not end the
    // checking.
    EXPECT_EQ(a.titles(), QStringList({"入力エラー", "入力エラー"}));
    EXPECT_EQ(a.seen[1].text, "サウンド情報を全て入力して下さい！");
    EXPECT_TRUE(changed().empty());
    // The window ends on the last tab that failed, while the remembered tab is the one that was
    // open when Apply was clicked.
    EXPECT_EQ(w->tabs()->currentIndex(), 3);
    EXPECT_EQ(options_memory().options_tab, 1);
    EXPECT_TRUE(w->apply_button()->isEnabled());
    EXPECT_TRUE(w->female_lines_dirty());
}

TEST_F(Options, CloseKeepsTheTabForNextTime) {
    open();
    w->tabs()->setCurrentIndex(2);
    w->close_button()->click();
    EXPECT_EQ(options_memory().options_tab, 2);
    // A second window on the same data takes its opening tab from options_memory(), not from the
    // first window.
    OptionsWindow again(t.pd, menu.get());
    EXPECT_EQ(again.tabs()->currentIndex(), 2);
}

}  // namespace
}  // namespace kavalo

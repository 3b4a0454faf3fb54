// The interface in English: the locale chooses the language (Japanese and C/POSIX keep the
// source texts), and the main windows, menus, message boxes and the settings notices show no
// Japanese text of the program's own, each text whole in the window's layout at its base size.
// Character names are the settings file's: the sets here have Latin names, so that any
// Japanese left is the program's.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/saved_match.h"
#include "japanese.h"
#include "materials/options_window.h"
#include "materials/start_menu.h"
#include "model/texts.h"
#include "settings/settings.h"
#include "table/help_windows.h"
#include "table/message_box.h"
#include "table/ranking_window.h"
#include "table/results_window.h"
#include "table/statistics_window.h"
#include "table/table_window.h"
#include "table/translation.h"

using namespace kavalo;
using kavalo::test::japanese_in;

namespace {

// Both fixtures hand this directory to install_translation. The program directory of the settings
// is a separate, temporary one that EnglishWindows builds for each test.
const std::string kBuildProgramDir = KAVALO_BUILD_PROGRAM_DIR;

struct LocaleCase {
    const char* locale;
    // The return value expected from install_translation. False also means that the source texts
    // come back unchanged and that no translate hook is set.
    bool english;
};

// Runs one body per locale. The translator and the translate hook outlive a single test, so each
// case has to start from the state that TearDown restores.
class LocaleTest : public ::testing::TestWithParam<LocaleCase> {
  protected:
    void TearDown() override {
        QCoreApplication::removeTranslator(&translator_);
        texts::set_translate_hook(nullptr);
    }
    // Qt keeps only a pointer to an installed translator, so this has to live as long as the
    // installation does.
    QTranslator translator_;
};

TEST_P(LocaleTest, ChoosesTheLanguage) {
    const LocaleCase c = GetParam();
    const QLocale locale = QString::fromLatin1(c.locale) == QLatin1String("C")
                               ? QLocale::c()
                               : QLocale(QString::fromLatin1(c.locale));
    EXPECT_EQ(install_translation(translator_, locale, kBuildProgramDir), c.english);
    // The context and the source text together are the lookup key, so the half-width characters
    // must match exactly. Without a matching entry translate returns the source text, which is
    // what the other branch relies on.
    const QString menu = QCoreApplication::translate("TableWindow", "ﾌｧｲﾙ(&F)");
    if (c.english) {
        EXPECT_EQ(menu, QStringLiteral("&File"));
        // Engine texts go through texts::tr and its hook instead of a direct Qt lookup, so both
        // routes are checked. The leading space belongs to the expected text.
        EXPECT_EQ(texts::tr(texts::kStreakAfter), " wins in a row!");
    } else {
        EXPECT_EQ(menu.toUtf8(), QByteArray("ﾌｧｲﾙ(&F)"));
        EXPECT_EQ(texts::tr(texts::kStreakAfter), std::string(texts::kStreakAfter));
        // TearDown clears the hook after each case, so a null here shows that install_translation
        // left it alone when it chose no translation.
        EXPECT_EQ(texts::translate_hook(), nullptr);
    }
}

// German stands for a language that is neither English nor Japanese: it falls back to the source
// texts, not to English.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest,
                         ::testing::Values(LocaleCase{"en_US", true}, LocaleCase{"en_GB", true},
                                           LocaleCase{"en", true}, LocaleCase{"ja_JP", false},
                                           LocaleCase{"C", false}, LocaleCase{"de_DE", false}));

// What a window shows of its own: titles, labels, buttons, tabs, group titles, menus. Entry
// fields and lists hold the player's data and are left out.
struct Problem {
    std::string where;
    std::string text;
    std::string what;
};

std::string name_of(const QWidget* w) {
    // The class comes from the meta-object, so it is the widget's real type even through a base
    // pointer: a plain QLabel named lblhicap_0 gives "QLabel lblhicap_0".
    return std::string(w->metaObject()->className()) + " " + w->objectName().toStdString();
}

// Puts English in force over a throwaway program directory. The walk only collects findings in
// problems_; a test fails on them when it calls expect_no_problems, so one run lists them all.
class EnglishWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no window is checked without
        // its translation.
        ASSERT_TRUE(install_translation(
            translator_, QLocale(QLocale::English, QLocale::UnitedStates), kBuildProgramDir));
        const QDir d(dir_.path());
        for (const char* sub : {"help", "gazou", "sound"}) d.mkpath(sub);
        const QDir gazou(QStringLiteral(KAVALO_GAZOU_DIR));
        for (const QString& f : gazou.entryList({"*.jpg"}, QDir::Files))
            QFile::copy(gazou.filePath(f), d.filePath("gazou/" + f));
        pd_.program_dir = dir_.path().toStdString();
        // The fixture never sets pd_.ini_path itself but writes to it below, so this first load
        // has to come before the names are written.
        ASSERT_EQ(load_settings(pd_), LoadResult::Ok);
        const char* names[] = {"Ann", "Bea", "Cai", "Dee"};
        std::vector<ProfileEntry> e;
        for (int m = 1; m <= 4; ++m)
            e.push_back({"Sanka" + std::to_string(m), "Name", names[m - 1]});
        ASSERT_TRUE(write_profile_strings(e, pd_.ini_path));
        // Loads again so that pd_ is filled from the file with the names in it.
        ASSERT_EQ(load_settings(pd_), LoadResult::Ok);
        // Members count from 1 and the array from 0: member 1 is "Ann", member 4 "Dee".
        for (int i = 1; i <= 4; ++i) pd_.member_name(i) = names[i - 1];
    }
    void TearDown() override {
        QCoreApplication::removeTranslator(&translator_);
        texts::set_translate_hook(nullptr);
    }

    void text(const QWidget* w, const QString& t, const char* what) {
        // japanese_in gives back the Japanese it finds, and an empty result means there is none.
        // The whole text is recorded, so the message shows it in context.
        const QString found = japanese_in(t);
        if (!found.isEmpty()) problems_.push_back({name_of(w), t.toStdString(), what});
    }

    void clipped(const QWidget* w, const QString& t) {
        problems_.push_back({name_of(w), t.toStdString(), "does not fit"});
    }

    // Every widget under top: its texts, and (when shown) whether each text fits.
    void walk(QWidget* top) {
        text(top, top->windowTitle(), "window title");
        // findChildren returns descendants at any depth but not top itself, hence the prepend.
        QList<QWidget*> all = top->findChildren<QWidget*>();
        all.prepend(top);
        for (QWidget* w : all) {
            // A widget counts as visible only when its ancestors are too. Texts on a tab page that
            // is not selected are checked for language but not for fit.
            const bool shown = w->isVisible();
            if (auto* l = qobject_cast<QLabel*>(w)) {
                text(w, l->text(), "label");
                // Labels that wrap are left out of the fit check, because their line breaks depend
                // on the width they get.
                if (shown && !l->wordWrap() && !l->text().isEmpty()) {
                    const QFontMetrics fm(l->font());
                    const QStringList lines = l->text().split(QLatin1Char('\n'));
                    // Each line is measured by itself, with one pixel of tolerance: in a label 100
                    // wide, a line of 101 passes and one of 102 is reported.
                    for (const QString& line : lines)
                        if (fm.horizontalAdvance(line) > l->contentsRect().width() + 1)
                            clipped(w, line);
                    // The last line needs only its own height, not a full line spacing. Three
                    // lines with spacing 16 and height 15 need 2 * 16 + 15 = 47, so a height of 45
                    // still passes and 44 does not.
                    if (lines.size() > 1 && fm.lineSpacing() * (lines.size() - 1) + fm.height() >
                                                l->contentsRect().height() + 2)
                        clipped(w, l->text());
                }
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                text(w, b->text(), "button");
                if (shown && !b->text().isEmpty()) {
                    QString caption = b->text();
                    // Drops the access key marks, which take no width: "&File" becomes "File". Of
                    // a doubled mark one stays, so "A && B" is measured as "A & B", as it is
                    // drawn.
                    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
                    // The size hint of a push button includes the style's margins, so a narrower
                    // button can still show its caption whole; only the text plus 4 pixels is
                    // asked for. Other buttons, such as check boxes, need room for their
                    // indicator, which the hint includes.
                    const int need = qobject_cast<QPushButton*>(w)
                                         ? QFontMetrics(b->font()).horizontalAdvance(caption) + 4
                                         : b->sizeHint().width();
                    if (need > b->width()) clipped(w, b->text());
                }
            } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
                text(w, g->title(), "group title");
            } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
                for (int i = 0; i < tabs->count(); ++i) text(w, tabs->tabText(i), "tab");
            } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
                // Reads the titles on the bar and the items directly under each, without opening a
                // menu. Submenus are not entered.
                for (QAction* a : bar->actions()) {
                    text(w, a->text(), "menu");
                    if (a->menu())
                        for (QAction* item : a->menu()->actions())
                            text(w, item->text(), "menu item");
                }
            }
        }
    }

    void expect_no_problems() {
        for (const Problem& p : problems_)
            ADD_FAILURE() << p.where << ": " << p.what << ": \"" << p.text << "\"";
        // Cleared so that a later call in the same test reports only what was found since.
        problems_.clear();
    }

    QTranslator translator_;
    QTemporaryDir dir_;
    ProgramData pd_;
    std::vector<Problem> problems_;
};

TEST_F(EnglishWindows, StartMenuAndEveryTabOfTheOptions) {
    pd_.load_state = LoadState::AskedForPicture;  // no question comes up
    StartMenu menu(pd_, [] {});
    menu.show();
    walk(&menu);
    expect_no_problems();

    OptionsWindow options(pd_, &menu);
    options.show();
    for (int mode = 1; mode <= 3; ++mode) {  // add, delete, change show other fields
        options.radio(mode)->click();
        for (int tab = 0; tab < options.tabs()->count(); ++tab) {
            // Selecting the tab makes its page visible, which the fit check needs. Each walk also
            // reads the other pages, so one bad text may be reported several times.
            options.tabs()->setCurrentIndex(tab);
            walk(&options);
        }
    }
    expect_no_problems();
}

TEST_F(EnglishWindows, TableWindowMenusButtonsAndLabels) {
    TableHooks hooks;
    // Empty callbacks, so that nothing in the test can restart or quit the program.
    hooks.restart = [](bool) {};
    hooks.exit = [] {};
    TableWindow table(pd_, std::move(hooks), std::make_unique<SeededRandom>(1));
    table.show();
    walk(&table);
    expect_no_problems();
}

// Each window has its own context: 終了 closes the options window but quits the program at
// the table, and each gets its own English.
TEST_F(EnglishWindows, EachWindowHasItsOwnWordForShuuryou) {
    EXPECT_EQ(QCoreApplication::translate("OptionsWindow", "終了"), QStringLiteral("Close"));
    EXPECT_EQ(QCoreApplication::translate("TableWindow", "終了"), QStringLiteral("Quit"));
    TableHooks hooks;
    hooks.restart = [](bool) {};
    hooks.exit = [] {};
    TableWindow table(pd_, std::move(hooks), std::make_unique<SeededRandom>(1));
    const auto* end = table.findChild<QAction*>(QStringLiteral("mnu_end"));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->text(), QStringLiteral("E&xit"));
    pd_.load_state = LoadState::AskedForPicture;
    StartMenu menu(pd_, [] {});
    OptionsWindow options(pd_, &menu);
    bool close_found = false;
    for (const QPushButton* b : options.findChildren<QPushButton*>())
        close_found = close_found || b->text() == QStringLiteral("Close");
    EXPECT_TRUE(close_found);
}

// Within one menu no two items share an access key, in English and in Japanese: a shared
// letter only cycles the highlight between them and chooses neither.
TEST_F(EnglishWindows, EachMenuItemHasAnAccessKeyOfItsOwn) {
    // English has to come first: SetUp installed the translator, and once removed it is not put
    // back. The window is built anew in each pass to take its texts in that language.
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Japanese");
        if (!english) QCoreApplication::removeTranslator(&translator_);
        TableHooks hooks;
        hooks.restart = [](bool) {};
        hooks.exit = [] {};
        TableWindow table(pd_, std::move(hooks), std::make_unique<SeededRandom>(1));
        std::vector<const QMenu*> menus;
        for (const QMenu* m : table.findChildren<QMenu*>()) menus.push_back(m);
        // With no menus the loops below would check nothing and still pass.
        ASSERT_FALSE(menus.empty());
        for (const QMenu* menu : menus) {
            // Starts empty for each menu, so two different menus may use the same letter.
            QStringList keys;
            for (const QAction* a : menu->actions()) {
                const QRegularExpressionMatch m =
                    QRegularExpression(QStringLiteral("&([^&])")).match(a->text());
                if (!m.hasMatch()) continue;
                // Full-width and half-width forms, and upper and lower case, are folded together,
                // so a full-width "Ｆ" and a plain "f" count as the same key.
                const QString key =
                    m.captured(1).normalized(QString::NormalizationForm_KC).toUpper();
                EXPECT_FALSE(keys.contains(key))
                    << menu->objectName().toStdString() << ": " << a->text().toStdString();
                keys << key;
            }
        }
    }
}

TEST_F(EnglishWindows, ResultsRankingRulesAndAbout) {
    for (int i = 1; i <= 4; ++i) {
        // Member 3 gets 3900 in cells 0 to 9, 39000 in cell 10 and 3 in cell 11. All must be in
        // place before refresh reads pd_.
        for (int r = 0; r < 10; ++r) pd_.results_cell[i - 1][r] = std::to_string(i * 1300);
        pd_.results_cell[i - 1][10] = std::to_string(i * 13000);
        pd_.results_cell[i - 1][11] = std::to_string(i);
    }
    pd_.results_cell[1][10] = "99999";  // the streak bonus row holds a number too
    ResultsWindow results;
    results.refresh(pd_);
    RankingWindow ranking(pd_);
    RulesWindow rules;
    AboutWindow about;
    // The element type is spelled out because the four pointers have different types and none
    // could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{&results, &ranking, &rules, &about}) {
        w->show();
        walk(w);
        w->hide();
    }
    expect_no_problems();
}

TEST_F(EnglishWindows, WithoutTheTranslationTheWalkFindsTheJapanese) {
    // The counter-check for the other tests: if the walk could not see Japanese, they would pass
    // without proving anything.
    QCoreApplication::removeTranslator(&translator_);
    AboutWindow about;
    about.show();
    walk(&about);
    EXPECT_FALSE(problems_.empty());
    problems_.clear();
}

TEST_F(EnglishWindows, MessageBoxesOfEveryKind) {
    QWidget parent;
    for (Buttons buttons : {Buttons::Ok, Buttons::OkCancel, Buttons::YesNo, Buttons::RetryCancel}) {
        // show_message_box does not return until the box is closed, so the check is queued
        // beforehand and runs inside the box's own event loop. Clicking a button there is what
        // lets the call return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            walk(box);
            box->buttons().first()->click();
        });
        show_message_box(&parent, QCoreApplication::translate("Engine", texts::kAskRetry),
                         QCoreApplication::translate("Engine", texts::kTitleRetry), buttons,
                         Icon::Exclamation);
    }
    expect_no_problems();
}

TEST_F(EnglishWindows, SettingsNoticesAreComposedFromEnglishPieces) {
    // A file with a key missing and one unreadable is repaired and the repair told.
    ASSERT_TRUE(write_profile_strings({{"Mentu", "Ninzu", "many"}}, pd_.ini_path));
    LoadReport report;
    // A repaired file still loads as Ok; only the report tells that something was changed.
    ASSERT_EQ(load_settings(pd_, &report), LoadResult::Ok);
    ASSERT_FALSE(report.repairs.empty());
    const QString notice = QString::fromStdString(settings_repair_text(pd_, report));
    EXPECT_EQ(japanese_in(notice), QString()) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QString::fromStdString(pd_.ini_path)));
    const QString error = QString::fromStdString(settings_error_text(pd_, report));
    EXPECT_EQ(japanese_in(error), QString()) << error.toStdString();
    // The file itself stays Japanese: the repair wrote the default set count, not English.
    std::string set_count;
    // Reads the value back from the file instead of from pd_, since it is the written text that
    // matters here.
    get_profile_string("Mentu", "Ninzu", set_count, 16, pd_.ini_path);
    EXPECT_EQ(set_count, "4");
}

// What tells a newcomer what to do, and why a file was set aside, in English too.
TEST_F(EnglishWindows, GuidanceAndReasonsAreEnglish) {
    TableHooks hooks;
    hooks.restart = [](bool) {};
    hooks.exit = [] {};
    TableWindow table(pd_, std::move(hooks), std::make_unique<SeededRandom>(1));
    table.show();
    EXPECT_EQ(table.prompt(), QStringLiteral("File \u2192 Start game (Ctrl+S) starts a match"));
    for (const char* name : {"lblhicap_0", "lblhicap_1"}) {
        auto* cap = table.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(cap, nullptr);
        EXPECT_EQ(japanese_in(cap->text()), QString()) << name;
    }
    StatisticsWindow stats(nullptr, kNoRankingLine, "Ann");
    stats.show();
    EXPECT_TRUE(stats.empty_note()->text().startsWith(QStringLiteral("No finished match yet")));
    walk(&stats);
    // The saved match's reasons, in the interface's language.
    SavedMatch m;
    std::string why;
    // The header is recognised and its version accepted, so decoding gets as far as the checksum.
    EXPECT_FALSE(decode_saved_match("KavaloMatch 2\nx\n", m, why));
    EXPECT_EQ(why, "damaged: checksum does not match");
    EXPECT_FALSE(decode_saved_match("[Kavalo]\n", m, why));
    EXPECT_EQ(why, "not a saved match");
    // This input has no checksum either, yet the version is the reason given: it is judged first,
    // and its number is put into the message.
    EXPECT_FALSE(decode_saved_match("KavaloMatch 9\n", m, why));
    EXPECT_EQ(why, "written by another version of the game (version 9)");
    expect_no_problems();
}

}  // namespace

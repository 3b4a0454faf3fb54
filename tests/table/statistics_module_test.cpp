// The statistics window of an installation whose modules/kavalo-statistics.so is missing or no
// statistics module: no window and a reason, which the table's 成績 tells the person in a
// message box while the game goes on. This program runs from a folder without modules/, and
// with the modules' loaders linked as the program has them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/qt_test_support.h"
#include "engine/random.h"
#include "settings/settings.h"
#include "table/review_graph.h"
#include "table/statistics_loader.h"
#include "table/statistics_opener.h"
#include "table/table_window.h"

namespace kavalo {
namespace {

// Drives the module loaders down their failing paths at three levels: the two factory functions,
// the loader given an explicit path, and the table's menu action. At each level the result must be
// empty or harmless, and the text handed back must name what could not be loaded. The path below
// starts with a slash so that it can be appended directly to a folder name.
const std::string kModule = "/modules/kavalo-statistics.so";

TEST(StatisticsModule, MissingInTheProgramFolderGivesNoWindowAndSaysWhy) {
    // A module present here would make the null results below meaningless, so the test stops at
    // once.
    ASSERT_FALSE(std::filesystem::exists(program_folder() + kModule));
    for (int attempt = 0; attempt < 2; ++attempt) {  // the second asks the loader again
        std::string why;
        const auto window = make_statistics_window(nullptr, kNoRankingLine, "", nullptr, &why);
        EXPECT_EQ(window, nullptr);
        EXPECT_NE(why.find("kavalo-statistics.so"), std::string::npos) << why;
        std::string graph_why;
        EXPECT_EQ(make_review_graph(nullptr, &graph_why), nullptr);
        EXPECT_NE(graph_why.find("kavalo-statistics.so"), std::string::npos) << graph_why;
    }
}

TEST(StatisticsModule, AFileThatIsNoStatisticsModuleGivesNoEntryAndSaysWhy) {
    const std::string junk = ::testing::TempDir() + "kavalo-statistics-junk.so";
    // The unnamed stream is destroyed at the end of this statement, which writes and closes the
    // file before the loader opens it.
    std::ofstream(junk) << "not a shared object";
    // Each case pairs a path with the words its error must contain. The first is a real shared
    // object, so its error names the absent entry; the other two cannot be loaded at all, so
    // theirs name the path.
    const struct {
        std::string path;
        std::string said;
    } cases[] = {
        {KAVALO_MODULE_WITHOUT_ENTRY, "kavalo_make_statistics_window"},
        {junk, junk},
        {"/nonexistent" + kModule, "/nonexistent" + kModule},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const StatisticsModule m = load_statistics_module(c.path);
        EXPECT_EQ(m.entry, nullptr);
        EXPECT_EQ(m.graph, nullptr);
        EXPECT_NE(m.error.find(c.said), std::string::npos) << m.error;
        // The graph's entry has a reason of its own, which must be filled in as well.
        EXPECT_FALSE(m.graph_error.empty());
    }
    std::remove(junk.c_str());
}

TEST(StatisticsModule, TheTablesStatisticsTellTheMissingModuleInAMessageBox) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("help");
    ProgramData pd;
    pd.program_dir = dir.path().toStdString();
    ASSERT_EQ(load_settings(pd), LoadResult::Ok);
    seat_default_members(pd);
    TableHooks hooks;
    hooks.restart = [](bool) {};
    hooks.exit = [] {};
    TableWindow table(pd, std::move(hooks), std::make_unique<SeededRandom>(7));
    table.set_time_scale(0);
    table.show();
    ASSERT_TRUE(test::wait_exposed(&table));

    QString title, text;
    bool asked = false;
    // Queued before the trigger because the message box holds trigger() in its own event loop,
    // where this callback then runs.
    QTimer::singleShot(0, &table, [&] {
        asked = test::wait_until([] {
            return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
        });
        // The wait may have timed out, so the box is looked up again and may be null.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            // Ends the box's event loop so that trigger() can return.
            box->accept();
        }
    });
    auto* action = table.findChild<QAction*>(QStringLiteral("mnu_statistics"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    // Checked right after the trigger, so the box must have appeared while trigger() was still
    // running.
    ASSERT_TRUE(asked) << "no message box";
    EXPECT_EQ(title, QStringLiteral("成績"));
    EXPECT_TRUE(text.contains(QStringLiteral("kavalo-statistics.so"))) << text.toStdString();
    EXPECT_TRUE(table.isVisible());
}

}  // namespace
}  // namespace kavalo

// Kavalo: the program. Opens the start menu, where the person picks the four members; the
// table window follows (materials/program.h). The program ends at once, without closing
// events of its windows: the settings are already on disk.
//
//   kavalo                    plays
//   kavalo --print-data-dir   prints the folder of the settings file and ends
//   kavalo --help, --version  print and end; an unknown option ends with status 2
// The command line is read before QApplication exists, which would abort without a display.
// KAVALO_EXIT_AT_START_MENU=1 (for the install tests): once the start menu is on the screen
// with the settings read, prints "start menu: SETTINGS-FILE" and exits 0; a program that ends
// before then exits 3. A saved match offered first is taken (はい): once its table is back in
// play the program prints "resumed: MATCH-FILE game N" and exits 0.

#include <QAbstractButton>
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/command_line.h"
#include "app/program.h"
#include "materials/start_menu.h"
#include "model/program_data.h"
#include "settings/data_folder.h"
#include "settings/settings.h"
#include "table/table_window.h"
#include "table/translation.h"
#include "table/ui_text.h"

namespace {

bool exit_at_start_menu = false;

[[noreturn]] void end_program() {
    std::fflush(nullptr);
    std::_Exit(exit_at_start_menu ? 3 : 0);
}

void watch_for_start_menu(kavalo::StartMenu& menu, const kavalo::ProgramData& pd) {
    auto* poll = new QTimer(&menu);
    QObject::connect(poll, &QTimer::timeout, &menu, [&menu, &pd] {
        if (!menu.isVisible() || pd.load_state == kavalo::LoadState::MustRead) return;
        std::printf("start menu: %s\n", pd.ini_path.c_str());
        std::fflush(nullptr);
        std::_Exit(0);
    });
    poll->start(20);
}

// Presses はい on the question of the saved match once it is up.
void take_offered_match(const std::string& path) {
    std::printf("resume offered: %s\n", path.c_str());
    std::fflush(nullptr);
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->button(QMessageBox::Yes)) return;
        box->button(QMessageBox::Yes)->click();
        poll->deleteLater();
    });
    poll->start(20);
}

void watch_for_resumed_table(kavalo::TableWindow& table, const std::string& match) {
    auto* poll = new QTimer(&table);
    QObject::connect(poll, &QTimer::timeout, &table, [&table, match] {
        const kavalo::Engine& e = table.engine();
        if (!table.isVisible() || e.display().start_enabled) return;
        std::printf("resumed: %s game %d\n", match.c_str(), static_cast<int>(e.data().game_no));
        std::fflush(nullptr);
        std::_Exit(0);
    });
    poll->start(20);
}

// Prints to stdout; a failed write (a closed or full stdout) is status 1.
int print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const kavalo::CommandLine command = kavalo::parse_command_line(argc, argv);
    switch (command.action) {
        case kavalo::CommandAction::Help:
            return print(kavalo::usage_text());
        case kavalo::CommandAction::Version:
            return print(kavalo::version_text());
        case kavalo::CommandAction::Error:
            std::fprintf(stderr, "kavalo: %s\nTry 'kavalo --help' for more information.\n",
                         command.error.c_str());
            return 2;
        case kavalo::CommandAction::PrintDataDir:
        case kavalo::CommandAction::Play:
            break;
    }
    kavalo::ProgramData pd;
    pd.program_dir = kavalo::program_folder();  // the executable's folder
    pd.materials_dir = kavalo::materials_folder(pd.program_dir);
    pd.data_dir = kavalo::data_folder(pd.program_dir);
    if (command.action == kavalo::CommandAction::PrintDataDir) return print(pd.data_dir + "\n");
    const char* exit_flag = std::getenv("KAVALO_EXIT_AT_START_MENU");
    exit_at_start_menu = exit_flag && std::strcmp(exit_flag, "1") == 0;

    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);  // the program ends itself, at once
    kavalo::prefer_proportional_japanese_fallback();
    QTranslator translator;
    kavalo::install_translation(translator, QLocale(), pd.materials_dir);

    pd.load_state = kavalo::LoadState::MustRead;  // the start menu reads the settings

    kavalo::Program program(pd, [] { end_program(); });
    if (exit_at_start_menu) {
        program.menu_opened = [&pd](kavalo::StartMenu& menu) { watch_for_start_menu(menu, pd); };
        program.resume_offered = [&program](const std::string& match) {
            take_offered_match(match);
            program.table_opened = [match](kavalo::TableWindow& t) {
                watch_for_resumed_table(t, match);
            };
        };
    }
    program.start();
    return app.exec();
}

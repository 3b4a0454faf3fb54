// Kavalo: the program. Opens the start menu, where the person picks the four members; the
// table window follows (materials/program.h). The program ends at once, without closing
// events of its windows: the settings are already on disk.
//
//   kavalo                    plays
//   kavalo --print-data-dir   prints the folder of the settings file and ends
// KAVALO_EXIT_AT_START_MENU=1 (for the install tests): once the start menu is on the screen
// with the settings read, prints "start menu: SETTINGS-FILE" and exits 0; a program that ends
// before then exits 3.

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/program.h"
#include "materials/start_menu.h"
#include "model/program_data.h"
#include "settings/data_folder.h"
#include "settings/settings.h"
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

}  // namespace

int main(int argc, char** argv) {
    kavalo::ProgramData pd;
    pd.program_dir = kavalo::program_folder();  // the executable's folder
    pd.data_dir = kavalo::data_folder(pd.program_dir);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--print-data-dir") == 0) {
            std::printf("%s\n", pd.data_dir.c_str());
            return 0;
        }
    }
    const char* exit_flag = std::getenv("KAVALO_EXIT_AT_START_MENU");
    exit_at_start_menu = exit_flag && std::strcmp(exit_flag, "1") == 0;

    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);  // the program ends itself, at once
    kavalo::install_font_substitutions();
    QTranslator translator;
    kavalo::install_translation(translator, QLocale(), pd.program_dir);

    pd.load_state = kavalo::LoadState::MustRead;  // the start menu reads the settings

    kavalo::Program program(pd, [] { end_program(); });
    if (exit_at_start_menu)
        program.menu_opened = [&pd](kavalo::StartMenu& menu) { watch_for_start_menu(menu, pd); };
    program.start();
    return app.exec();
}

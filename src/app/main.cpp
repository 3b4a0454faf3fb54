// Kavalo: the program. Opens the start menu, where the person picks the four members; the
// table window follows (materials/program.h). The program ends at once, without closing
// events of its windows: the settings are already on disk.

#include <QApplication>
#include <cstdlib>

#include "app/program.h"
#include "model/program_data.h"
#include "settings/settings.h"
#include "table/ui_text.h"

namespace {

[[noreturn]] void end_program() {
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);  // the program ends itself, at once
    kavalo::install_font_substitutions();

    kavalo::ProgramData pd;
    pd.program_dir = kavalo::program_folder();    // the executable's folder
    pd.load_state = kavalo::LoadState::MustRead;  // the start menu reads the settings

    kavalo::Program program(pd, [] { end_program(); });
    program.start();
    return app.exec();
}

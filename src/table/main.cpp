// Kavalo: the program. Opens the start menu, where the person picks the four members; the
// table window follows. 最初から始める returns to the start menu (settings read again) or
// reopens the table with the same members; 終了, closing the table and 閉じる end the program.

#include <QApplication>
#include <QPointer>
#include <cstdlib>

#include "engine/program_data.h"
#include "materials/start_menu.h"
#include "settings/settings.h"
#include "table/table_window.h"
#include "table/ui_text.h"

namespace {

using namespace kavalo;

// Ends at once, without closing events of the windows (the settings are already on disk).
[[noreturn]] void end_program() {
    std::fflush(nullptr);
    std::_Exit(0);
}

class Program {
  public:
    explicit Program(ProgramData& pd) : pd_(pd) {}

    void open_start_menu() {
        auto* menu = new frmspl5(pd_, [] { end_program(); });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(menu, &QDialog::accepted, menu, [this] { open_table(); });
        menu->show();
    }

    void open_table() {
        TableHooks hooks;
        hooks.restart = [this](bool change_members) { restart(change_members); };
        hooks.exit = [] { end_program(); };
        auto* w = new TableWindow(pd_, std::move(hooks));
        w->show();
        table_ = w;
    }

  private:
    void restart(bool change_members) {
        QPointer<TableWindow> old = table_;
        if (change_members) {
            pd_.load_state = 0;  // the start menu reads the settings again
            open_start_menu();
        } else {
            open_table();
        }
        if (old) old->deleteLater();
    }

    ProgramData& pd_;
    QPointer<TableWindow> table_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);  // the program ends itself, at once
    install_font_substitutions();

    ProgramData pd;
    pd.program_dir = program_folder();  // the executable's folder
    pd.load_state = 0;                  // the start menu reads the settings

    Program program(pd);
    program.open_start_menu();
    return app.exec();
}

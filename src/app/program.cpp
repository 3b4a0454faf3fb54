#include "app/program.h"

#include "materials/start_menu.h"
#include "table/table_window.h"

namespace kavalo {

Program::Program(ProgramData& pd, std::function<void()> end_program)
    : pd_(pd), end_program_(std::move(end_program)) {}

void Program::open_start_menu() {
    auto* menu = new StartMenu(pd_, [this] { end_program_(); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(menu, &QDialog::accepted, menu, [this] { open_table(); });
    menu_ = menu;
    if (menu_opened) menu_opened(*menu);
    menu->show();
}

void Program::open_table() {
    TableHooks hooks;
    hooks.restart = [this](bool change_members) { restart(change_members); };
    hooks.exit = [this] { end_program_(); };
    auto* w = new TableWindow(pd_, std::move(hooks), random_source ? random_source() : nullptr);
    table_ = w;
    if (table_opened) table_opened(*w);
    w->show();
}

StartMenu* Program::start_menu() const {
    return menu_;
}

TableWindow* Program::table() const {
    return table_;
}

void Program::restart(bool change_members) {
    QPointer<TableWindow> old = table_;
    if (change_members) {
        pd_.load_state = LoadState::MustRead;  // the start menu reads the settings again
        open_start_menu();
    } else {
        open_table();
    }
    if (old) old->deleteLater();
}

}  // namespace kavalo

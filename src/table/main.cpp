// Kavalo: the program. Reads the settings beside the executable, seats the members and opens
// the table window; 最初から始める opens it again, 終了 and closing it end the program.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "engine/program_data.h"
#include "settings/settings.h"
#include "table/table_window.h"
#include "table/ui_text.h"

namespace {

using namespace kavalo;

void settings_error() {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kSettingsErrorTitle),
                    QString::fromUtf8(kSettingsErrorText).replace("\r\n", "\n"), QMessageBox::Ok);
    box.exec();
}

class Program {
  public:
    explicit Program(ProgramData& pd) : pd_(pd) {}

    void open_table() {
        TableHooks hooks;
        hooks.restart = [this](bool change_members) { restart(change_members); };
        hooks.exit = [] { QCoreApplication::exit(0); };
        auto* w = new TableWindow(pd_, std::move(hooks));
        w->show();
        table_ = w;
    }

    ~Program() { delete table_.data(); }

  private:
    void restart(bool change_members) {
        QPointer<TableWindow> old = table_;
        if (change_members) {
            // Until the start menu exists the same four characters sit down again, with the
            // settings read afresh as the start menu would.
            pd_.load_state = 0;
            if (load_settings(pd_) != LoadResult::Ok) {
                settings_error();
                QCoreApplication::exit(1);
                return;
            }
            seat_default_members(pd_);
        }
        open_table();
        if (old) old->deleteLater();
    }

    ProgramData& pd_;
    QPointer<TableWindow> table_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);  // the table window ends the program itself
    install_font_substitutions();

    ProgramData pd;
    pd.program_dir = program_folder();  // the executable's folder
    if (load_settings(pd) != LoadResult::Ok) {
        settings_error();
        return 1;
    }
    seat_default_members(pd);

    Program program(pd);
    program.open_table();
    return app.exec();
}

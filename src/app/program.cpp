#include "app/program.h"

#include <QCoreApplication>
#include <QTimer>

#include "materials/start_menu.h"
#include "model/texts.h"
#include "settings/settings.h"
#include "table/message_box.h"
#include "table/save_failure.h"
#include "table/table_window.h"

namespace kavalo {

Program::Program(ProgramData& pd, std::function<void()> end_program)
    : pd_(pd), end_program_(std::move(end_program)) {}

Program::~Program() {
    if (table_) table_->engine().set_match_store(nullptr);
}

void Program::end() {
    if (match_file_) match_file_->release();
    end_program_();
}

// Beside the settings file. Taken from the data folder, which is known from the start: the
// settings (and pd_.ini_path) are read only later, by the start menu or the resume.
std::string Program::match_path() const {
    return saved_match_path(settings_path(pd_));
}

MatchFile& Program::match_file() {
    if (!match_file_) match_file_ = std::make_unique<MatchFile>(match_path());
    return *match_file_;
}

void Program::start() {
    // Another copy of the program plays on this folder and keeps its match there.
    if (!match_file().claim() && match_file().refused()) {
        open_start_menu();
        return;
    }
    const SavedMatchLoad saved = load_saved_match(match_path(), true);
    if (saved.status == SavedMatchLoad::Status::SetAside) {
        std::string text = std::string(texts::kSavedMatchSetAside) + "\r\n" +
                           (saved.set_aside_path.empty() ? match_path() : saved.set_aside_path) +
                           "\r\n" + saved.reason;
        show_message_box(nullptr, QString::fromStdString(text),
                         QCoreApplication::translate("Engine", texts::kTitleConfirm), Buttons::Ok,
                         Icon::Exclamation);
    }
    if (saved.status == SavedMatchLoad::Status::Ok && resume_offered) resume_offered(match_path());
    if (saved.status != SavedMatchLoad::Status::Ok ||
        show_message_box(nullptr, QCoreApplication::translate("Engine", texts::kAskResume),
                         QCoreApplication::translate("Engine", texts::kTitleConfirm),
                         Buttons::YesNo, Icon::Exclamation) != Answer::Yes) {
        open_start_menu();
        return;
    }
    resume(saved.match);
}

// The settings are read as the start menu reads them, the members are the saved ones, and the
// table goes on from the saved quiet point once it is up.
void Program::resume(const SavedMatch& match) {
    LoadReport report;
    if (!load_settings_with_retry(nullptr, pd_, report)) {
        end();
        return;
    }
    if (report.has_news()) {
        show_message_box(nullptr, QString::fromStdString(settings_repair_text(pd_, report)),
                         QCoreApplication::translate("Engine", kSettingsRepairTitle), Buttons::Ok,
                         Icon::Information);
    }
    pd_.load_state = LoadState::Read;
    pd_.member_name = match.member_name;
    pd_.member_sex = match.member_sex;
    pd_.member_no = match.member_no;
    open_table();
    QPointer<TableWindow> table = table_;
    QTimer::singleShot(0, table, [table, match] {
        if (table) table->resume_match(match);
    });
}

void Program::forget_match_of_other_members() {
    const std::string path = match_path();
    if (unsaved_result_kept_ || !saved_match_exists(path) ||
        (!match_file().claim() && match_file().refused()))
        return;
    const SavedMatchLoad saved = load_saved_match(path, true);
    if (saved.status == SavedMatchLoad::Status::Ok &&
        (saved.match.member_no != pd_.member_no || saved.match.member_name != pd_.member_name))
        match_file().remove();
}

void Program::open_start_menu() {
    auto* menu = new StartMenu(pd_, [this] { end(); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(menu, &QDialog::accepted, menu, [this] {
        forget_match_of_other_members();
        open_table();
    });
    menu_ = menu;
    if (menu_opened) menu_opened(*menu);
    menu->show();
}

void Program::open_table() {
    TableHooks hooks;
    hooks.restart = [this](bool change_members) { restart(change_members); };
    hooks.exit = [this] { end(); };
    // A match kept at its last quiet point is left without a question.
    hooks.match_kept = [this] { return table_ && table_->engine().match_saved(); };
    auto* w = new TableWindow(pd_, std::move(hooks), random_source ? random_source() : nullptr);
    table_ = w;
    // Each quiet point of the match is kept beside the settings file, unless another copy of
    // the program keeps its match there, or a finished match whose result could not be saved
    // waits there for the next start.
    MatchFile& file = match_file();
    file.claim();
    if (!file.refused() && !unsaved_result_kept_) w->engine().set_match_store(&file);
    w->remember_window_place();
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
    if (old && old->engine().result_unsaved()) unsaved_result_kept_ = true;
    // 最初から始める: the match left is not offered again (but a result not yet saved is).
    if (!unsaved_result_kept_) match_file().remove();
    if (change_members) {
        pd_.load_state = LoadState::MustRead;  // the start menu reads the settings again
        open_start_menu();
    } else {
        open_table();
    }
    if (old) old->deleteLater();
}

}  // namespace kavalo

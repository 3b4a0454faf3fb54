#include "app/program.h"

#include <QCoreApplication>
#include <QTimer>

#include "materials/start_menu.h"
#include "model/texts.h"
#include "settings/settings.h"
#include "table/message_box.h"
#include "table/table_window.h"

namespace kavalo {

Program::Program(ProgramData& pd, std::function<void()> end_program)
    : pd_(pd), end_program_(std::move(end_program)) {}

Program::~Program() = default;

// Beside the settings file. Taken from the data folder, which is known from the start: the
// settings (and pd_.ini_path) are read only later, by the start menu or the resume.
std::string Program::match_path() const {
    return saved_match_path(settings_path(pd_));
}

void Program::start() {
    const SavedMatchLoad saved = load_saved_match(match_path(), true);
    if (saved.status == SavedMatchLoad::Status::SetAside) {
        std::string text = std::string(texts::kSavedMatchSetAside) + "\r\n" +
                           (saved.set_aside_path.empty() ? match_path() : saved.set_aside_path) +
                           "\r\n" + saved.reason;
        show_message_box(nullptr, QString::fromStdString(text),
                         QCoreApplication::translate("Kavalo", texts::kTitleConfirm), Buttons::Ok,
                         Icon::Exclamation);
    }
    if (saved.status == SavedMatchLoad::Status::Ok && resume_offered) resume_offered(match_path());
    if (saved.status != SavedMatchLoad::Status::Ok ||
        show_message_box(nullptr, QCoreApplication::translate("Kavalo", texts::kAskResume),
                         QCoreApplication::translate("Kavalo", texts::kTitleConfirm),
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
    if (load_settings(pd_, &report) != LoadResult::Ok) {
        show_message_box(nullptr, QString::fromStdString(settings_error_text(pd_, report)),
                         QCoreApplication::translate("Kavalo", kSettingsErrorTitle), Buttons::Ok,
                         Icon::Exclamation);
        end_program_();
        return;
    }
    if (report.has_news()) {
        show_message_box(nullptr, QString::fromStdString(settings_repair_text(pd_, report)),
                         QCoreApplication::translate("Kavalo", kSettingsRepairTitle), Buttons::Ok,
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
    if (unsaved_result_kept_ || !saved_match_exists(path)) return;
    const SavedMatchLoad saved = load_saved_match(path, true);
    if (saved.status == SavedMatchLoad::Status::Ok &&
        (saved.match.member_no != pd_.member_no || saved.match.member_name != pd_.member_name))
        remove_saved_match(path);
}

void Program::open_start_menu() {
    auto* menu = new StartMenu(pd_, [this] { end_program_(); });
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
    hooks.exit = [this] { end_program_(); };
    // A match kept at its last quiet point is left without a question.
    hooks.match_kept = [this] { return table_ && table_->engine().match_saved(); };
    auto* w = new TableWindow(pd_, std::move(hooks), random_source ? random_source() : nullptr);
    table_ = w;
    // Each quiet point of the match is kept beside the settings file.
    if (!unsaved_result_kept_) {
        match_file_ = std::make_unique<MatchFile>(match_path());
        w->engine().set_match_store(match_file_.get());
    }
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
    if (!unsaved_result_kept_) remove_saved_match(match_path());
    if (change_members) {
        pd_.load_state = LoadState::MustRead;  // the start menu reads the settings again
        open_start_menu();
    } else {
        open_table();
    }
    if (old) old->deleteLater();
}

}  // namespace kavalo

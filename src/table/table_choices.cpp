// The table window's menus for the player's own choices (pace, voices, jingles, strength) and
// the statistics window over the history database.

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <random>
#include <utility>

#include "history/history_db.h"
#include "table/message_box.h"
#include "table/save_failure.h"
#include "table/statistics_opener.h"
#include "table/table_window.h"

namespace kavalo {

namespace {
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}
}  // namespace

// After ＢＧＭ演奏: ゲーム速度 ▸, ボイス, ジングル, 強さ ▸; at the end of ﾍﾙﾌﾟ: 成績.
void TableWindow::build_choice_menus(QMenu* file, QMenu* help) {
    // Not named tr: lupdate takes tr(QT_TRANSLATE_NOOP(...)) for a call of its own and skips
    // the text.
    auto tr_text = [](const char* text) { return QCoreApplication::translate("Kavalo", text); };
    QAction* before = mnu_replay_;

    QMenu* speed = new QMenu(tr_text(QT_TRANSLATE_NOOP("Kavalo", "ゲーム速度(&P)")), file);
    speed->setObjectName(QStringLiteral("mnu_speed"));
    auto* speeds = new QActionGroup(speed);
    const char* const speed_texts[] = {QT_TRANSLATE_NOOP("Kavalo", "標準"),
                                       QT_TRANSLATE_NOOP("Kavalo", "速い"),
                                       QT_TRANSLATE_NOOP("Kavalo", "最速")};
    for (int i = 0; i < 3; ++i) {
        QAction* a = speed->addAction(tr_text(speed_texts[i]));
        a->setObjectName(QStringLiteral("mnu_speed_%1").arg(i));
        a->setCheckable(true);
        speeds->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            Preferences p = prefs_;
            p.speed = static_cast<GameSpeed>(i);
            set_preferences(p);
            keep_preferences();
        });
        mnu_speed_[static_cast<size_t>(i)] = a;
    }
    file->insertMenu(before, speed);

    auto sound_switch = [&](QAction*& a, const char* name, const char* text,
                            bool Preferences::*on) {
        a = new QAction(tr_text(text), file);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, on](bool checked) {
            Preferences p = prefs_;
            p.*on = checked;
            set_preferences(p);
            keep_preferences();
        });
        file->insertAction(before, a);
    };
    sound_switch(mnu_voices_, "mnu_voices", QT_TRANSLATE_NOOP("Kavalo", "ボイス(&V)"),
                 &Preferences::voices);
    sound_switch(mnu_jingles_, "mnu_jingles", QT_TRANSLATE_NOOP("Kavalo", "ジングル(&J)"),
                 &Preferences::jingles);

    QMenu* strength = new QMenu(tr_text(QT_TRANSLATE_NOOP("Kavalo", "強さ(&T)")), file);
    strength->setObjectName(QStringLiteral("mnu_strength"));
    auto* strengths = new QActionGroup(strength);
    const char* const strength_texts[] = {QT_TRANSLATE_NOOP("Kavalo", "ふつう"),
                                          QT_TRANSLATE_NOOP("Kavalo", "つよい")};
    for (int i = 0; i < 2; ++i) {
        QAction* a = strength->addAction(tr_text(strength_texts[i]));
        a->setObjectName(QStringLiteral("mnu_strength_%1").arg(i));
        a->setCheckable(true);
        strengths->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            Preferences p = prefs_;
            p.strength = static_cast<Strength>(i);
            set_preferences(p);
            keep_preferences();
        });
        mnu_strength_[static_cast<size_t>(i)] = a;
    }
    file->insertMenu(before, strength);

    mnu_statistics_ = help->addAction(tr_text(QT_TRANSLATE_NOOP("Kavalo", "成績(&K)")));
    mnu_statistics_->setObjectName(QStringLiteral("mnu_statistics"));
    connect(mnu_statistics_, &QAction::triggered, this, &TableWindow::on_statistics);
    check_choice_items();
}

void TableWindow::check_choice_items() {
    mnu_speed_[static_cast<size_t>(prefs_.speed)]->setChecked(true);
    mnu_strength_[static_cast<size_t>(prefs_.strength)]->setChecked(true);
    mnu_voices_->setChecked(prefs_.voices);
    mnu_jingles_->setChecked(prefs_.jingles);
}

void TableWindow::set_preferences(const Preferences& prefs) {
    const bool strength_changed = prefs.strength != prefs_.strength;
    prefs_ = prefs;
    check_choice_items();
    if (strength_changed) seat_computer_players();
}

// Seats 2-4 get the players of the chosen strength; the engine takes them between turns, so a
// change during a computer's turn waits until the turn has unwound.
void TableWindow::seat_computer_players() {
    if (engine_->busy()) {
        players_pending_ = true;
        return;
    }
    players_pending_ = false;
    std::random_device seed_source;
    for (int seat = 2; seat <= kPlayers; ++seat)
        engine_->set_player(seat, make_computer_player(prefs_.strength, seed_source()));
}

HistoryDatabase* TableWindow::open_history() {
    if (!history_opened_ && !pd_.ini_path.empty()) {
        history_opened_ = true;
        const QString path = HistoryDatabase::path_beside(pd_.ini_path);
        history_db_ = history_driver_.isEmpty()
                          ? std::make_unique<HistoryDatabase>(path)
                          : std::make_unique<HistoryDatabase>(path, history_driver_);
    }
    return history_db_ && history_db_->ok() ? history_db_.get() : nullptr;
}

QString TableWindow::take_history_notice() {
    if (!history_db_) return {};
    const QString notice = history_db_->take_notice();
    // The driver does not appear while the program runs: one table tells it, the tables
    // after 最初から始める do not tell it again.
    static bool driver_missing_told = false;
    if (history_db_->driver_missing() && std::exchange(driver_missing_told, true)) return {};
    return notice;
}

HistoryDatabase* TableWindow::history() {
    HistoryDatabase* db = open_history();
    const QString notice = take_history_notice();
    if (!notice.isEmpty()) report_history(notice);
    return db;
}

// Told without waiting for an answer: the engine may be in the middle of its work.
void TableWindow::report_history(const QString& text, QWidget* over) {
    auto* box = new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("Kavalo", "成績"),
                                text, QMessageBox::Ok, over ? over : this);
    box->setObjectName(QStringLiteral("history_notice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void TableWindow::keep_preferences() {
    const SaveResult saved = save_preferences(prefs_);
    // Once per run: the choices hold until the program ends all the same, and a box at every
    // later choice would only repeat it.
    static bool told = false;
    if (saved.ok || told) return;
    told = true;
    tell_save_failure(this, QCoreApplication::translate("Kavalo", "ゲーム速度などの設定"), saved);
}

void TableWindow::on_statistics() {
    HistoryDatabase* db = open_history();
    QString notice = take_history_notice();
    std::string why;
    const std::unique_ptr<QDialog> window =
        make_statistics_window(db, pd_.lank_ten(10), trimmed(pd_.member_name(1)), this, &why);
    if (!window) {
        // An installation without the window's module: said, and the game goes on.
        if (!notice.isEmpty()) report_history(notice, this);
        show_message_box(this, QString::fromStdString(why),
                         QCoreApplication::translate("Kavalo", "成績"), Buttons::Ok,
                         Icon::Exclamation);
        return;
    }
    QDialog& w = *window;
    // The figures' reading may have found the file damaged and started a new one.
    const QString read_notice = take_history_notice();
    if (!read_notice.isEmpty())
        notice += (notice.isEmpty() ? QString() : QStringLiteral("\n\n")) + read_notice;
    // Shown over the statistics window once it is up: a box of the table would lie behind
    // it, blocked by it.
    if (!notice.isEmpty())
        QTimer::singleShot(0, &w, [this, &w, notice] { report_history(notice, &w); });
    w.exec();
}

}  // namespace kavalo

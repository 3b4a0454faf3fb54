// The table window's menus for the player's own choices (pace, voices, jingles, strength).

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <functional>
#include <random>
#include <vector>

#include "engine/strengths.h"
#include "table/save_failure.h"
#include "table/table_window.h"

namespace kavalo {

namespace {

// Not named tr: lupdate takes tr(QT_TRANSLATE_NOOP(...)) for a call of its own and skips the
// text.
QString tr_text(const char* text) {
    return QCoreApplication::translate("TableWindow", text);
}

// A submenu of file, before `before`, of radio items, one per text (translated), named
// name_0, name_1, ...; picking item i calls pick(i). The items are kept in items.
void add_radio_menu(QMenu* file, QAction* before, const char* title, const QString& name,
                    const std::vector<const char*>& texts, std::vector<QAction*>& items,
                    QObject* context, const std::function<void(int)>& pick) {
    QMenu* menu = new QMenu(tr_text(title), file);
    menu->setObjectName(name);
    auto* group = new QActionGroup(menu);
    items.clear();
    for (size_t i = 0; i < texts.size(); ++i) {
        QAction* a = menu->addAction(tr_text(texts[i]));
        a->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        a->setCheckable(true);
        group->addAction(a);
        QObject::connect(a, &QAction::triggered, context, [pick, i] { pick(static_cast<int>(i)); });
        items.push_back(a);
    }
    file->insertMenu(before, menu);
}

}  // namespace

// After ＢＧＭ演奏: ゲーム速度 ▸, ボイス, ジングル, 強さ ▸; at the end of ﾍﾙﾌﾟ: 成績.
void TableWindow::build_choice_menus(QMenu* file, QMenu* help) {
    QAction* before = mnu_replay_;
    // A menu choice changes the preferences, which hold at once and are kept in their file.
    auto choose = [this](auto change) {
        Preferences p = prefs_;
        change(p);
        set_preferences(p);
        keep_preferences();
    };

    add_radio_menu(
        file, before, QT_TRANSLATE_NOOP("TableWindow", "ゲーム速度(&P)"),
        QStringLiteral("mnu_speed"),
        {QT_TRANSLATE_NOOP("TableWindow", "標準"), QT_TRANSLATE_NOOP("TableWindow", "速い"),
         QT_TRANSLATE_NOOP("TableWindow", "最速")},
        mnu_speed_, this,
        [choose](int i) { choose([i](Preferences& p) { p.speed = static_cast<GameSpeed>(i); }); });

    auto sound_switch = [&](QAction*& a, const char* name, const char* text,
                            bool Preferences::*on) {
        a = new QAction(tr_text(text), file);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [choose, on](bool checked) {
            choose([on, checked](Preferences& p) { p.*on = checked; });
        });
        file->insertAction(before, a);
    };
    sound_switch(mnu_voices_, "mnu_voices", QT_TRANSLATE_NOOP("TableWindow", "ボイス(&V)"),
                 &Preferences::voices);
    sound_switch(mnu_jingles_, "mnu_jingles", QT_TRANSLATE_NOOP("TableWindow", "ジングル(&J)"),
                 &Preferences::jingles);

    std::vector<const char*> strength_texts;
    for (const StrengthInfo& s : strengths()) strength_texts.push_back(s.menu_text);
    add_radio_menu(file, before, QT_TRANSLATE_NOOP("TableWindow", "強さ(&T)"),
                   QStringLiteral("mnu_strength"), strength_texts, mnu_strength_, this,
                   [choose](int i) {
                       choose([i](Preferences& p) {
                           p.strength = strengths()[static_cast<size_t>(i)].strength;
                       });
                   });

    mnu_statistics_ = help->addAction(tr_text(QT_TRANSLATE_NOOP("TableWindow", "成績(&K)")));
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

void TableWindow::keep_preferences() {
    const SaveResult saved = save_preferences(prefs_);
    // Once per run: the choices hold until the program ends all the same, and a box at every
    // later choice would only repeat it.
    static bool told = false;
    if (saved.ok || told) return;
    told = true;
    tell_save_failure(this, QCoreApplication::translate("TableWindow", "ゲーム速度などの設定"),
                      saved);
}

}  // namespace kavalo

// Form1: start-up, menus, the person's clicks and keys, and the table's lifetime. The table
// itself is the scene (table_scene.cpp), the engine's View (qt_view.cpp).

#include "table/table_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "audio/midi.h"
#include "history/history_db.h"
#include "history/history_recorder.h"
#include "model/cards.h"
#include "settings/settings.h"
#include "table/card_art.h"
#include "table/help_windows.h"
#include "table/message_box.h"
#include "table/ranking_window.h"
#include "table/ui_text.h"

namespace kavalo {

namespace {

// Coordinates are rounded to the nearest integer, halves to the even neighbour.
int nint(double v) {
    return static_cast<int>(std::nearbyint(v));
}

const char* const kCaption = QT_TRANSLATE_NOOP("TableWindow", "OrivaのKavalo(Ver1.10)");

}  // namespace

// ---------------------------------------------------------------------------------------------
// TableWindow: start-up

TableWindow::TableWindow(ProgramData& pd, TableHooks hooks, std::unique_ptr<RandomSource> rnd,
                         QWidget* parent)
    : QMainWindow(parent), pd_(pd), hooks_(std::move(hooks)), rnd_(std::move(rnd)) {
    if (!rnd_) rnd_ = std::make_unique<ClockRandom>();
    scene_ = std::make_unique<TableScene>(pd_, static_cast<SceneHost&>(*this));
    engine_ = std::make_unique<Engine>(pd_, *scene_, *rnd_, clock_);
    scene_->set_engine(engine_.get());
    prefs_ = load_preferences();
    if (!is_default_strength(prefs_.strength)) seat_computer_players();
    recorder_ = std::make_unique<HistoryRecorder>(
        *engine_, [this] { return history(); }, [this](const QString& t) { report_history(t); });
    engine_->set_observer(recorder_.get());
    resize_state_ = 0;  // no re-layout until start-up has finished

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QCoreApplication::translate("TableWindow", kCaption));
    install_font_substitutions();

    // The menu belongs to the window (the client area lies below it), never to a desktop's
    // global menu bar; this also spares start-up the search for one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    scene_->make_surface();
    setCentralWidget(scene_->surface());
    // Below three quarters of the normal size the cards' indices become hard to read.
    scene_->surface()->setMinimumSize(kClientWidth * 3 / 4, kClientHeight * 3 / 4);
    build_menu();
    scene_->build();
    connect(scene_.get(), &TableScene::card_clicked, this, &TableWindow::on_card_clicked);
    connect(scene_.get(), &TableScene::command, this,
            [this](int c) { on_command(static_cast<Cmd>(c)); });
    // The message bar: whose turn it is and what the person is to do.
    auto* prompt = new QLabel(this);
    prompt->setObjectName(QStringLiteral("lblprompt"));
    prompt->setTextFormat(Qt::PlainText);
    prompt->setFont(japanese_font(kPGothic, 11, true));
    // The bar keeps one height, empty or not, so the table's area never changes with a prompt.
    prompt->setMinimumHeight(QFontMetrics(prompt->font()).height() + 2);
    statusBar()->setObjectName(QStringLiteral("status"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(prompt, 1);
    scene_->set_prompt_label(prompt);

    // The outer size 12000 x 8500 twips gave a client area of 792 x 520 below the menu.
    resize(kClientWidth,
           kClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    if (const QScreen* scr = screen()) {
        QRect g(QPoint(0, 0), size());
        g.moveCenter(scr->availableGeometry().center());
        move(g.topLeft());
    }

    // The table and the controls around it, at the normal sizes.
    scene_->relayout_for(QSize(kClientWidth, kClientHeight));

    // The names, and the players' pictures as they are now (a later change of the settings
    // does not reach a table already open).
    for (int p = 1; p <= kPlayers; ++p) {
        scene_->name_plate(p)->setText(QString::fromStdString(pd_.member_name(p)));
        const int m = pd_.member_no(p);
        if (m >= 1 && m <= 20) {
            scene_->set_seat_picture(p, pd_.characters.picture(m, 1));
            scene_->set_seat_picture(p + 4, pd_.characters.picture(m, 2));
        }
    }
    scene_->make_speech_window();

    // The game-state part of the load: match reset, music off, the player opens bgm_file.
    scene_->open_midi();
    engine_->table_load();

    connect(scene_->surface(), &TableSurface::resized, this, &TableWindow::window_resized);
    qApp->installEventFilter(this);
    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(1000);
    connect(Timer1_, &QTimer::timeout, this, &TableWindow::on_timer);
    Timer1_->start();
    // The icon is drawn once the window is up, so that it does not delay the first paint.
    QTimer::singleShot(0, this, [this] { setWindowIcon(QIcon(CardArt::face(1, QSize(49, 65)))); });

    // From now on size changes re-lay the table.
    resize_state_ = 2;
}

TableWindow::~TableWindow() {
    scene_->release_midi();
}

QWidget* TableWindow::surface() const {
    return scene_->surface();
}

void TableWindow::build_menu() {
    QMenuBar* bar = menuBar();
    auto add = [this](QMenu* m, QAction*& a, const char* name, const char* text, Qt::Key key,
                      void (TableWindow::*slot)()) {
        a = m->addAction(QCoreApplication::translate("TableWindow", text));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(QKeySequence(Qt::CTRL | key));
        connect(a, &QAction::triggered, this, slot);
    };
    // The conventional keys of Linux games next to the window's own.
    auto also = [](QAction* a, QKeySequence extra) { a->setShortcuts({a->shortcut(), extra}); };
    QMenu* file = bar->addMenu(QCoreApplication::translate("TableWindow", "ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("mnu_file"));
    add(file, mnu_kaisi_, "mnu_kaisi", QT_TRANSLATE_NOOP("TableWindow", "ゲーム開始(&S)"),
        Qt::Key_S, &TableWindow::on_start_chosen);
    add(file, mnu_bgm_, "mnu_bgm", QT_TRANSLATE_NOOP("TableWindow", "ＢＧＭ演奏(&G)"), Qt::Key_G,
        &TableWindow::on_bgm);
    mnu_bgm_->setCheckable(true);
    add(file, mnu_hint_, "mnu_hint", QT_TRANSLATE_NOOP("TableWindow", "ヒント(&H)"), Qt::Key_H,
        &TableWindow::on_hint);
    mnu_hint_->setShortcut(QKeySequence(Qt::Key_H));
    add(file, mnu_replay_, "mnu_replay", QT_TRANSLATE_NOOP("TableWindow", "最初から始める(&R)"),
        Qt::Key_R, &TableWindow::on_replay);
    add(file, mnu_clear_, "mnu_clear", QT_TRANSLATE_NOOP("TableWindow", "ランキングのクリア(&Ｃ)"),
        Qt::Key_C, &TableWindow::on_clear);
    mnu_last_game_ =
        file->addAction(QCoreApplication::translate("TableWindow", "前のゲームを見る(&L)"));
    mnu_last_game_->setObjectName(QStringLiteral("mnu_last_game"));
    connect(mnu_last_game_, &QAction::triggered, this, &TableWindow::on_last_game);
    file->addSeparator()->setObjectName(QStringLiteral("mnu_sp1"));
    add(file, mnu_end_, "mnu_end", QT_TRANSLATE_NOOP("TableWindow", "終了(&X)"), Qt::Key_X,
        &TableWindow::on_end);

    QMenu* help = bar->addMenu(QCoreApplication::translate("TableWindow", "ﾍﾙﾌﾟ(&H)"));
    help->setObjectName(QStringLiteral("mnu_help"));
    add(help, menu_rule_, "menu_rule", QT_TRANSLATE_NOOP("TableWindow", "ルール説明(&B)"),
        Qt::Key_B, &TableWindow::on_rule);
    add(help, mnu_version_, "mnu_version", QT_TRANSLATE_NOOP("TableWindow", "ﾊﾞｰｼﾞｮﾝ情報(&A)"),
        Qt::Key_A, &TableWindow::on_version);
    also(mnu_kaisi_, QKeySequence(Qt::Key_F2));
    also(mnu_end_, QKeySequence(Qt::CTRL | Qt::Key_Q));
    also(menu_rule_, QKeySequence(Qt::Key_F1));
    build_choice_menus(file, help);
}

void TableWindow::window_resized() {
    if (resize_state_ == 0) return;
    if (isMinimized()) {
        resize_state_ = 1;
        return;
    }
    if (resize_state_ == 1) {
        // Restored from minimised: everything stays where it was.
        resize_state_ = 2;
        return;
    }
    scene_->relayout_for(scene_->surface()->size());
}

void TableWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || resize_state_ == 0) return;
    const auto old = static_cast<QWindowStateChangeEvent*>(e)->oldState();
    if (isMinimized()) {
        resize_state_ = 1;
    } else if (resize_state_ == 1) {
        resize_state_ = 2;
    } else if ((old & Qt::WindowMaximized) != (windowState() & Qt::WindowMaximized)) {
        // Maximise and restore rescale the cards even when the client size does not change.
        scene_->relayout_for(scene_->surface()->size());
    }
}

// ---------------------------------------------------------------------------------------------
// Time and re-entrancy

int TableWindow::scaled(int ms) const {
    return ms <= 0 ? 0 : nint(ms * time_scale_);
}

// Keeps the window painted and its timer running while the person's input waits; the held
// input is delivered, in order, by the next event processing without the exclusion.
void TableWindow::hold_input(int ms) {
    if (pending_ != Pending::None) return;
    if (ms <= 0) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    QEventLoop loop;
    QTimer t;
    t.setSingleShot(true);
    t.setTimerType(Qt::PreciseTimer);
    connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
    t.start(ms);
    QEventLoop* outer = pause_loop_;
    pause_loop_ = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    pause_loop_ = outer;
}

void TableWindow::wait_for(int ms) {
    throw_if_gone();
    hold_input(scaled(ms));
    throw_if_gone();
}

void TableWindow::menus_changed(bool start_enabled, bool bgm_on) {
    mnu_kaisi_->setEnabled(start_enabled);
    bgm_on_ = bgm_on;
    mnu_bgm_->setChecked(bgm_on_);
}

bool TableWindow::start_offered() const {
    return !match_running() && mnu_kaisi_ && mnu_kaisi_->isEnabled();
}

void TableWindow::throw_if_gone() {
    if (pending_ != Pending::None) throw TableGone{};
}

// A command that takes the table away. While the engine runs it waits for the engine's next
// event point, which throws TableGone; the engine's entry point then returns and the command
// is carried out here, so no game ever runs on behind a new window.
void TableWindow::request_gone(Pending p) {
    if (pending_ != Pending::None || gone_) return;
    pending_ = p;
    resize_state_ = 0;
    if (engine_->busy()) {
        if (pause_loop_) pause_loop_->quit();
        return;
    }
    carry_out_pending();
}

void TableWindow::remember_window_place() {
    remember_place_ = true;
    const WindowPlace p = load_window_place();
    if (!p.known()) return;
    // Only a place that still lies mostly on one of the screens (a screen may have gone).
    const QRect want(p.x, p.y, p.width, p.height);
    for (const QScreen* scr : QGuiApplication::screens()) {
        const QRect avail = scr->availableGeometry();
        const QRect seen = avail.intersected(want);
        if (seen.width() * 2 < want.width() || seen.height() * 2 < want.height()) continue;
        // The client area's place and size, as saved (geometry(), not the frame's).
        setGeometry(QRect(want.topLeft(),
                          want.size().boundedTo(avail.size()).expandedTo(minimumSizeHint())));
        if (p.maximised) setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    if (p.maximised) setWindowState(windowState() | Qt::WindowMaximized);
}

void TableWindow::carry_out_pending() {
    if (gone_ || pending_ == Pending::None) return;
    if (remember_place_ && isVisible()) {
        // The normal geometry is the one a maximised window goes back to.
        const QRect g = isMaximized() ? normalGeometry() : geometry();
        const SaveResult saved =
            save_window_place({g.x(), g.y(), g.width(), g.height(), isMaximized()});
        (void)saved;  // a window that is not kept comes up centred next time; nothing is lost
    }
    gone_ = true;
    const Pending p = pending_;
    Timer1_->stop();
    scene_->hide_speech();
    scene_->release_midi();
    hide();
    if (p == Pending::Exit) {
        if (hooks_.exit) hooks_.exit();
    } else if (hooks_.restart) {
        hooks_.restart(p == Pending::StartOverChange);
    }
}

void TableWindow::after_entry(EngineResult) {
    if (pending_ != Pending::None) {
        carry_out_pending();
        return;
    }
    if (players_pending_) seat_computer_players();
    if (deferred_) QTimer::singleShot(0, this, &TableWindow::run_deferred);
}

void TableWindow::run_deferred() {
    QAction* a = deferred_;
    deferred_ = nullptr;
    if (!a || gone_ || pending_ != Pending::None || engine_->busy() || !a->isEnabled()) return;
    // A command that ends the table, given while a question was up, is carried out only after
    // a question that names it: nobody is left wondering why the program closed.
    if (a == mnu_end_ || a == mnu_replay_) {
        QString name = a->text().remove(QLatin1Char('&'));
        name.remove(QRegularExpression(QStringLiteral("\\(.*\\)$")));
        deferred_note_ =
            QCoreApplication::translate("TableWindow", "質問の間に「%1」が押されました。")
                .arg(name);
    }
    a->trigger();
    deferred_note_.clear();
}

// Leaving loses nothing (no match, or one kept for the next start), but the key was pressed
// during a question: ask before the window goes.
bool TableWindow::confirm_deferred_exit(bool kept) {
    const QString rest =
        kept ? QCoreApplication::translate("TableWindow",
                                           "対戦は次回の起動時に続けられます。終了しますか？")
             : QCoreApplication::translate("TableWindow", "終了しますか？");
    return ask_before_loss(this, deferred_note_ + "\n" + rest,
                           QCoreApplication::translate("TableWindow", "終了"), Buttons::YesNo,
                           QStringLiteral("leave_question")) == Answer::Yes;
}

// During a computer's turn the person's keys wait until the next event point; when that is a
// question box, a menu key would reach the box and be lost there. It is kept instead and run
// once the turn has unwound.
bool TableWindow::eventFilter(QObject* watched, QEvent* e) {
    // Esc in a menu of the menu bar closes the menu and gives the keys back to the table at
    // once (the bar would otherwise keep them, and Space would open the menu again).
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        const auto* m = qobject_cast<QMenu*>(watched);
        if (m && menuBar()->actions().contains(m->menuAction())) {
            QTimer::singleShot(0, this, [this] {
                if (!gone_ && !QApplication::activePopupWidget()) setFocus(Qt::OtherFocusReason);
            });
        }
    }
    if ((e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) || gone_ ||
        !engine_->busy())
        return QMainWindow::eventFilter(watched, e);
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() == this) return QMainWindow::eventFilter(watched, e);
    const QKeySequence key(static_cast<QKeyEvent*>(e)->keyCombination());
    for (QAction* a : findChildren<QAction*>()) {
        if (a->shortcuts().contains(key)) {
            deferred_ = a;
            e->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TableWindow::keyPressEvent(QKeyEvent* e) {
    if (gone_ || e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    const std::vector<int> hand = scene_->hand_in_order();
    const auto at = std::find(hand.begin(), hand.end(), scene_->focused_card());
    const int key = e->key();
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && !hand.empty()) {
        int i = at == hand.end() ? (key == Qt::Key_Left ? int(hand.size()) : -1)
                                 : int(at - hand.begin());
        i = std::clamp(i + (key == Qt::Key_Left ? -1 : 1), 0, int(hand.size()) - 1);
        scene_->move_focus(hand[static_cast<size_t>(i)]);
    } else if (key >= Qt::Key_1 && key <= Qt::Key_8) {
        const size_t i = static_cast<size_t>(key - Qt::Key_1);
        if (i < hand.size()) scene_->move_focus(hand[i]);
    } else if (key == Qt::Key_Space) {
        if (at != hand.end()) on_card_clicked(scene_->focused_card());
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter discards the raised card; with none raised, the card under the focus.
        if (engine_->selection().selected_count == 0 && at != hand.end() &&
            img(scene_->focused_card())->isEnabled())
            on_card_clicked(scene_->focused_card());
        scene_->press_command_key(kCmdDiscard);
    } else if (const char* k = std::strchr(kCommandKeys, std::toupper(key));
               key < 128 && key > ' ' && k && *k) {
        scene_->press_command_key(static_cast<Cmd>(k - kCommandKeys));
    } else {
        QMainWindow::keyPressEvent(e);
        return;
    }
    e->accept();
}

// ---------------------------------------------------------------------------------------------
// The person's clicks and the menu

void TableWindow::on_card_clicked(int index) {
    // Clicks only reach the engine between its runs (the person's turn).
    if (gone_ || engine_->busy() || index < 1 || index > kCards) return;
    after_entry(engine_->click_card(index));
}

void TableWindow::on_command(Cmd cmd) {
    if (gone_ || engine_->busy()) return;
    after_entry(engine_->command(cmd));
}

void TableWindow::on_start_chosen() {
    if (gone_) return;
    if (engine_->busy()) {
        // Given during a computer's turn: it runs when the turn has unwound.
        deferred_ = mnu_kaisi_;
        return;
    }
    after_entry(engine_->start_chosen());
}

void TableWindow::on_bgm() {
    if (!gone_) engine_->music_chosen();
    mnu_bgm_->setChecked(bgm_on_);  // a click checks the item by itself
}

bool TableWindow::may_throw_match_away(const QString& why) {
    // No match to lose: only a command given during a question is asked about first.
    if (!match_running() && why.isEmpty()) return true;
    QString text = match_running()
                       ? QCoreApplication::translate(
                             "TableWindow",
                             "対戦中です。最初から始めると、この対戦は失われます。よろしいですか？")
                       : QCoreApplication::translate("TableWindow", "最初から始めますか？");
    if (!why.isEmpty()) text = why + "\n" + text;
    return ask_before_loss(this, text, QCoreApplication::translate("TableWindow", "最初から始める"),
                           Buttons::OkCancel, QStringLiteral("replay_loss_question")) == Answer::Ok;
}

void TableWindow::on_replay() {
    if (gone_ || pending_ != Pending::None || replay_asking_) return;
    replay_asking_ = true;
    if (!may_throw_match_away(deferred_note_)) {
        replay_asking_ = false;
        return;
    }
    const bool change =
        show_message_box(this, QCoreApplication::translate("TableWindow", "メンバを変更しますか？"),
                         QCoreApplication::translate("TableWindow", "最初から始める"),
                         Buttons::YesNo, Icon::Exclamation) == Answer::Yes;
    replay_asking_ = false;
    request_gone(change ? Pending::StartOverChange : Pending::StartOverSame);
}

void TableWindow::on_clear() {
    if (gone_) return;
    LoadReport report;
    if (!ranking_clear(this, pd_, &report)) {
        show_message_box(this, QString::fromStdString(settings_error_text(pd_, report)),
                         QCoreApplication::translate("Engine", kSettingsErrorTitle), Buttons::Ok,
                         Icon::Exclamation);
        request_gone(Pending::Exit);
        return;
    }
    if (report.has_news()) {
        show_message_box(this, QString::fromStdString(settings_repair_text(pd_, report)),
                         QCoreApplication::translate("Engine", kSettingsRepairTitle), Buttons::Ok,
                         Icon::Information);
    }
    scene_->high_score_changed(pd_.ranking.high_name, pd_.ranking.high_score);
}

void TableWindow::on_end() {
    if (may_leave()) request_gone(Pending::Exit);
}

void TableWindow::closeEvent(QCloseEvent* e) {
    // The window goes only through carry_out_pending; a close is an exit request.
    e->ignore();
    if (may_leave()) request_gone(Pending::Exit);
}

bool TableWindow::may_leave() {
    if (gone_ || pending_ != Pending::None || leave_asking_) return false;
    if (!match_running()) return deferred_note_.isEmpty() || confirm_deferred_exit(false);
    if (hooks_.match_kept && hooks_.match_kept())
        return deferred_note_.isEmpty() || confirm_deferred_exit(true);
    leave_asking_ = true;
    QString text = QCoreApplication::translate("TableWindow", "対戦中です。終了しますか？");
    if (!deferred_note_.isEmpty()) text = deferred_note_ + "\n" + text;
    const bool leave =
        ask_before_loss(this, text, QCoreApplication::translate("TableWindow", "終了"),
                        Buttons::YesNo, QStringLiteral("leave_question")) == Answer::Yes;
    leave_asking_ = false;
    return leave;
}

void TableWindow::on_rule() {
    RulesWindow tip(this);
    tip.exec();
}

void TableWindow::on_version() {
    AboutWindow about(this);
    about.exec();
}

void TableWindow::on_timer() {
    if (gone_) return;
    engine_->timer_tick();
    release_idle_sound_output();
}

// ---------------------------------------------------------------------------------------------

void seat_default_members(ProgramData& pd) {
    for (int p = 1; p <= kPlayers; ++p) {
        pd.member_name(p) = pd.characters.name(p);
        pd.member_sex(p) = pd.characters.sex(p);
        pd.member_no(p) = static_cast<int16_t>(p);
    }
}

}  // namespace kavalo

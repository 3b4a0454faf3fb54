// Pictures of the program's windows for a person to look at, and for the README's docs/: the
// start menu, each tab of the options window, a file chooser, the table's other windows, a game
// in progress with melds (normal size and maximised) and a contact sheet of the cards.
//
//   make_screenshots OUT_DIR
//
// Not a test: it checks only that each picture was made. Runs on the offscreen platform unless
// QT_QPA_PLATFORM names another; exits non-zero when a picture cannot be made.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/random.h"
#include "history/history_db.h"
#include "history/history_recorder.h"
#include "materials/file_chooser.h"
#include "materials/options_window.h"
#include "materials/start_menu.h"
#include "settings/settings.h"
#include "sim/simulator.h"
#include "table/card_art.h"
#include "table/cutin_screen.h"
#include "table/help_windows.h"
#include "table/ranking_window.h"
#include "table/results_window.h"
#include "table/speech_window.h"
#include "table/statistics_window.h"
#include "table/table_window.h"
#include "table/ui_text.h"

using namespace kavalo;

namespace {

QDir g_out;
int g_failures = 0;

void save(const QImage& img, const QString& name) {
    const QString path = g_out.filePath(name + ".png");
    if (img.isNull() || !img.save(path)) {
        std::fprintf(stderr, "make_screenshots: could not write %s\n", qPrintable(path));
        ++g_failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

void save(QWidget& w, const QString& name) {
    save(w.grab().toImage(), name);
}

// Lets events run until `done` holds or the time is up; tells whether it holds.
bool run_until(const std::function<bool()>& done, int timeout_ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeout_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// Answers whatever modal window comes up: questions No (no call is taken, no new match),
// other message boxes OK, other dialogs accepted.
class ModalAnswerer : public QObject {
  public:
    ModalAnswerer() {
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible()) return;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                for (auto b : {QMessageBox::No, QMessageBox::Ok}) {
                    if (QAbstractButton* button = box->button(b)) {
                        button->click();
                        return;
                    }
                }
            }
            if (auto* d = qobject_cast<QDialog*>(w)) d->accept();
        });
        timer_.start();
    }

  private:
    QTimer timer_;
};

// A program folder of its own with the default settings and, when the build made them, the
// default character pictures.
struct Program {
    QTemporaryDir dir;
    ProgramData pd;

    Program() {
        const QDir d(dir.path());
        for (const char* sub : {"help", "gazou", "sound"}) d.mkpath(sub);
        const QDir gazou(QStringLiteral(KAVALO_GAZOU_DIR));
        for (const QString& f : gazou.entryList({"*.jpg"}, QDir::Files)) {
            QFile::copy(gazou.filePath(f), d.filePath("gazou/" + f));
        }
        pd.program_dir = dir.path().toStdString();
        load_settings(pd);
    }
    QString gazou(const char* file) const { return dir.path() + "/gazou/" + file; }
};

void start_menu_and_options() {
    Program p;
    p.pd.load_state = LoadState::AskedForPicture;
    StartMenu menu(p.pd, [] {});
    menu.show();
    save(menu, "start-menu");
    menu.picture(1)->set_selected(true);
    save(menu, "start-menu-picked");

    OptionsWindow w(p.pd, &menu);
    w.show();
    w.radio(3)->click();
    w.set_combo()->setCurrentIndex(1);
    emit w.set_combo()->activated(1);
    for (int tab = 0; tab < w.tabs()->count(); ++tab) {
        w.tabs()->setCurrentIndex(tab);
        save(w, QStringLiteral("options-%1").arg(tab));
    }
    std::string result;
    w.picture_field(0)->setText(QString::fromStdString(p.pd.characters.picture(1, 1)));
    FileChooser ch("Dialog", QString::fromUtf8("画像ファイルの指定"), "*.bmp;*.jpg;*.jpeg;*.gif",
                   w.picture_field(0), result);
    ch.show();
    save(ch, "chooser");
}

void table_windows() {
    Program p;
    ProgramData& pd = p.pd;
    const char* names[] = {"あなた", "りせら", "ぬいか", "てろん"};
    for (int i = 1; i <= 4; ++i) {
        pd.member_name(i) = names[i - 1];
        for (int r = 0; r < 3; ++r) pd.results_cell[i - 1][r] = std::to_string(i * r * 130);
        pd.results_cell[i - 1][10] = std::to_string(i * 390);
        pd.results_cell[i - 1][11] = std::to_string(i);
    }
    pd.results_cell[0][10] = "195";  // three wins in a row halved the total
    for (int n = 1; n <= 10; ++n) {
        pd.ranking.name(n) = n <= 3 ? names[n] : "";
        pd.ranking.total(n) = n <= 3 ? n * 350 : 10000;
        pd.ranking.date(n) = n <= 3 ? "2024/05/0" + std::to_string(n) : "";
        pd.ranking.time(n) = n <= 3 ? "21:4" + std::to_string(n) + ":05" : "";
    }
    auto shot = [](QWidget& w, const char* name) {
        w.show();
        save(w, name);
        w.hide();
    };
    ResultsWindow results;
    results.refresh(pd);
    shot(results, "results");
    RankingWindow ranking(pd);
    shot(ranking, "ranking");
    RulesWindow rules;
    shot(rules, "rules");
    AboutWindow about;
    shot(about, "about");
    SpeechWindow s;
    s.present({0, 0, 800, 567}, 2, QStringLiteral("ぽこみ\r\nポン！いただきます♪"),
              p.gazou("shojo1_01.jpg"));
    shot(s, "speech");
    s.present({0, 0, 800, 567}, 0, QStringLiteral("てろん\r\nまだまだこれから！"), "");
    shot(s, "speech-no-picture");
    CutInWindow c(nullptr,
                  {CutIn::Winner, 2, 4,
                   "やったね！　おめでとうございます！\r\nぽこみさんが今回の優勝者です！"},
                  p.gazou("shojo2_04.jpg"));
    shot(c, "cutin");
    CutInWindow c4(nullptr, {CutIn::PersonWon, 4, 2, "今回は私たちの負けね・・・"}, "");
    shot(c4, "cutin-person-won");
}

// The statistics window over the history of twenty matches the simulator played, with the
// ranking those matches made.
void statistics() {
    Program p;
    HistoryDatabase db(HistoryDatabase::path_beside(p.pd.ini_path));
    Simulation sim(5, 20);
    HistoryRecorder rec(sim.engine(), [&] { return &db; }, {});
    sim.set_listener(&rec);
    sim.run();
    const ProgramData& pd = sim.engine().data();
    StatisticsWindow w(&db, pd.ranking.total(10), pd.member_name(1));
    w.resize(640, 560);
    w.show();
    save(w, "statistics");
}

// A game in progress with runs and groups on the table and the person to play, as a player
// would see it. The person only discards (declining every call) until the computer players
// have laid out enough melds.
void game_with_melds() {
    Program p;
    seat_default_members(p.pd);
    bool gone = false;
    TableHooks hooks;
    hooks.restart = [&](bool) { gone = true; };
    hooks.exit = [&] { gone = true; };
    TableWindow w(p.pd, std::move(hooks), std::make_unique<SeededRandom>(9));
    w.set_time_scale(0);
    w.show();
    w.resize(TableWindow::kClientWidth,
             TableWindow::kClientHeight + w.menuBar()->height() + w.statusBar()->height());
    Engine& e = w.engine();
    const GameState& g = e.state();
    auto enough_melds = [&] {
        int runs = 0, groups = 0;
        for (int cd = 1; cd <= kCards; ++cd) runs += g.run_card(cd);
        for (int d = 1; d <= 8; ++d) groups += g.group_rank(d) != 0;
        return runs >= 4 && groups >= 2 && g.hand_count(1) >= 4;
    };
    auto persons_card = [&]() -> int {
        for (int s = 1; s <= kSlots; ++s) {
            if (g.hand(1, s) != 0 && w.img(g.hand(1, s))->isEnabled()) return g.hand(1, s);
        }
        return 0;
    };
    ModalAnswerer answers;
    QTimer::singleShot(0, &w, [&] { w.findChild<QAction*>("mnu_kaisi")->trigger(); });

    const bool ready = run_until(
        [&] {
            if (gone || e.busy() || (persons_card() == 0 && !e.display().cmd_enabled[kCmdTietoi])) {
                return false;
            }
            if (enough_melds()) return true;
            if (e.display().cmd_enabled[kCmdTietoi]) {
                e.command(kCmdTietoi);
            } else if (e.click_card(persons_card()) == EngineResult::Done &&
                       e.display().cmd_enabled[kCmdDiscard]) {
                e.command(kCmdDiscard);
            }
            return false;
        },
        120000);
    if (!ready) {
        std::fprintf(stderr, "make_screenshots: no game with melds at the person's turn\n");
        ++g_failures;
        return;
    }
    save(w, "screenshot-table");
    w.showMaximized();
    run_until([&] { return w.isMaximized(); }, 5000);
    run_until([] { return false; }, 100);  // the re-layout and its paint
    save(w, "screenshot-table-maximised");
    w.close();
}

// Every face, the back, the joker and some side faces, at the normal size and doubled.
void card_sheet() {
    const QList<QSize> sizes = {QSize(49, 65), QSize(98, 130)};
    constexpr int kGap = 6;
    int width = 0;
    int height = kGap;
    for (const QSize s : sizes) {
        width = std::max(width, kGap + 13 * (s.width() + kGap));
        height += 5 * (s.height() + kGap) + kGap;
    }
    QImage sheet(width, height, QImage::Format_ARGB32);
    sheet.fill(QColor(0, 128, 0));
    QPainter p(&sheet);
    int y = kGap;
    for (const QSize s : sizes) {
        for (int suit = 0; suit < 4; ++suit) {
            for (int rank = 1; rank <= 13; ++rank) {
                p.drawPixmap(kGap + (rank - 1) * (s.width() + kGap), y,
                             CardArt::face(suit * 13 + rank, s));
            }
            y += s.height() + kGap;
        }
        int x = kGap;
        const auto put = [&](const QPixmap& pm) {
            p.drawPixmap(x, y, pm);
            x += pm.deviceIndependentSize().toSize().width() + kGap;
        };
        put(CardArt::back(s));
        put(CardArt::joker(s));
        put(CardArt::side_back(s.transposed()));
        for (int card_no : {1, 10, 25, 38, 52}) put(CardArt::side_face(card_no, s.transposed()));
        y += s.height() + 2 * kGap;
    }
    p.end();
    save(sheet, "cards");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kavalo::prefer_proportional_japanese_fallback();  // as the program does
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_screenshots OUT_DIR\n");
        return 2;
    }
    g_out.setPath(QString::fromLocal8Bit(argv[1]));
    if (!g_out.mkpath(".")) {
        std::fprintf(stderr, "make_screenshots: cannot make %s\n", argv[1]);
        return 1;
    }
    start_menu_and_options();
    table_windows();
    statistics();
    game_with_melds();
    card_sheet();
    return g_failures == 0 ? 0 : 1;
}

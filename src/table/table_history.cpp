// The table window's side of the history: the database it opens, its notices, and the
// statistics window of ﾍﾙﾌﾟ → 成績, which comes from table/statistics_opener.h.

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <string>
#include <utility>

#include "common/text.h"
#include "history/history_db.h"
#include "model/program_data.h"
#include "table/message_box.h"
#include "table/preferences.h"
#include "table/replay_window.h"
#include "table/statistics_opener.h"
#include "table/table_window.h"

namespace kavalo {

int32_t ranking_line(const ProgramData& pd) {
    if (QString::fromStdString(pd.ranking.name(10)).trimmed().isEmpty()) return kNoRankingLine;
    return pd.ranking.total(10);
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
    auto* box = new QMessageBox(QMessageBox::Warning,
                                QCoreApplication::translate("StatisticsWindow", "成績"), text,
                                QMessageBox::Ok, over ? over : this);
    box->setObjectName(QStringLiteral("history_notice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void TableWindow::on_statistics() {
    HistoryDatabase* db = open_history();
    QString notice = take_history_notice();
    std::string why;
    const std::unique_ptr<QDialog> window =
        make_statistics_window(db, ranking_line(pd_), trim_spaces(pd_.member_name(1)), this, &why);
    if (!window) {
        // An installation without the window's module: said, and the game goes on.
        if (!notice.isEmpty()) report_history(notice, this);
        show_message_box(this, QString::fromStdString(why),
                         QCoreApplication::translate("StatisticsWindow", "成績"), Buttons::Ok,
                         Icon::Exclamation);
        return;
    }
    QDialog& w = *window;
    // ゲームを見る… opens the recorded games in the table's replay window.
    if (auto* games = w.findChild<QPushButton*>(QStringLiteral("btn_games"))) {
        connect(games, &QPushButton::clicked, &w, [this, db, &w] {
            GameChooser chooser(db, &w, paced_pause_ms(prefs_.speed, kReplayStepMs));
            chooser.exec();
        });
    }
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

// ﾌｧｲﾙ → 前のゲームを見る
void TableWindow::on_last_game() {
    HistoryDatabase* db = open_history();
    std::vector<RecordedGame> games;
    int index = 0;
    if (!db || !db->ok() || !last_finished_game(*db, games, index)) {
        QMessageBox::information(
            this, windowTitle(),
            QCoreApplication::translate("ReplayWindow", "まだ終わったゲームがありません。"));
        return;
    }
    // One move per table pause at the chosen ゲーム速度.
    ReplayWindow w(std::move(games), index, paced_pause_ms(prefs_.speed, kReplayStepMs), this);
    keep_reviews_in(w, db);
    w.exec();
}

}  // namespace kavalo

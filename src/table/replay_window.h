#pragma once
// The replay window "前のゲーム": a recorded game played again step by step with all four hands
// face up, the move list beside the table, a slider over the game and play/pause. It has a table
// drawing of its own (CardArt faces, scaled to the widget) and reads nothing of the table
// window. 書き出す… and 開く… share games as record files (docs/record-format.md). レビュー reviews
// the reviewed seat's decisions in the match's games on a thread of its own and shows them in a
// panel beside the table (docs/review.md).

#include <QDialog>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "record/record.h"
#include "record/replay.h"
#include "review/review.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;

namespace kavalo {

// The move of a frame in the game's words ("ﾎﾟﾝ", "捨てる ♦5", "引く"…), with who made it;
// empty for frames that are no one's move (the deal, the end).
QString frame_text(const ReplayFrame& f, const RecordedGame& game);
// A move of `seat` at this table in the same words, with the cards it puts down ("ﾎﾟﾝ ♦5 ♠5
// ♣5", "捨てる ♦5", "パス").
QString move_text(const Move& move, const GameState& table, int seat);

class HistoryDatabase;

// A match's games from the history, decoded, in order (the game in play left out).
std::vector<RecordedGame> match_games(HistoryDatabase& db, int64_t match_id);
// The last finished game of the history: its match's games and its index; false when there is
// none.
bool last_finished_game(HistoryDatabase& db, std::vector<RecordedGame>& games, int& index);

// The time of one move when the replay plays on by itself at 標準, before the ゲーム速度 scales
// it (paced_pause_ms).
inline constexpr int kReplayStepMs = 600;

// The chooser of 成績 → ゲームを見る…: the matches newest first (date, members, totals) and
// their games; opens the replay of the game chosen.
class GameChooser : public QDialog {
    Q_OBJECT
  public:
    // step_ms: the replay's time of one move, at the chosen ゲーム速度.
    GameChooser(HistoryDatabase* db, QWidget* parent = nullptr, int step_ms = kReplayStepMs);
    QListWidget* match_list() const { return matches_; }
    QListWidget* game_list() const { return game_list_; }
    // The games of the chosen match.
    const std::vector<RecordedGame>& games() const { return games_; }
    void choose_match(int row);
    // Opens the replay window on the chosen game (modal).
    void open_game(int row);

  private:
    HistoryDatabase* db_;
    int step_ms_;
    std::vector<int64_t> ids_;
    std::vector<RecordedGame> games_;
    QListWidget* matches_ = nullptr;
    QListWidget* game_list_ = nullptr;
    QPushButton* view_ = nullptr;
};

class ReplayBoard;
class ReviewGraph;

// Where stored reviews come from and go to: a game's review of a seat, made with the window's
// ReviewOptions.
using ReviewLoad = std::function<std::optional<GameReview>(const RecordedGame&, int seat)>;
using ReviewSave = std::function<void(const RecordedGame&, int seat, const GameReview&)>;

class ReplayWindow : public QDialog {
    Q_OBJECT
  public:
    // games: a match's games (or any record file's); shows games[index].
    ReplayWindow(std::vector<RecordedGame> games, int index, int step_ms = kReplayStepMs,
                 QWidget* parent = nullptr);
    // A review still running is cancelled and its thread joined.
    ~ReplayWindow() override;

    // Shows games[index] from its first frame; false (with reason) when it does not replay.
    bool show_game(int index, QString& reason);
    int frame_index() const { return frame_; }
    int frame_count() const { return static_cast<int>(frames_.size()); }
    const std::vector<ReplayFrame>& frames() const { return frames_; }
    const std::vector<RecordedGame>& games() const { return games_; }
    int game_index() const { return game_; }
    void set_frame(int i);
    bool playing() const;
    QListWidget* move_list() const { return list_; }
    QSlider* slider() const { return slider_; }
    // Writes the games shown (all of them: the match) to path; reason when it fails.
    bool export_to(const QString& path, QString& reason) const;
    // Reads a record file and shows its first game; on failure nothing changes.
    bool open_from(const QString& path, QString& reason);

    // The review. The budget of each decision (the seed is each game's own); the default is
    // ReviewOptions'.
    void set_review_options(const ReviewOptions& options) { review_options_ = options; }
    // The options a game is reviewed with: the budget above, the game's own seed (review_seed)
    // and every core; what a stored review is looked up by.
    ReviewOptions review_options(const RecordedGame& game) const;
    // Stored reviews: those found are shown at once and not reviewed again; a review finished
    // is handed to save (a cancelled one is not).
    void set_review_store(ReviewLoad load, ReviewSave save);
    // レビュー: reviews the games not reviewed yet, the one shown first, on a thread.
    void start_review();
    void cancel_review();
    bool reviewing() const { return worker_.joinable(); }
    // Review threads started so far.
    int review_runs() const { return review_runs_; }
    // Called on the review's thread after each decision reviewed, with the decisions done and
    // in all: where the tests hold the review at a point they choose.
    void set_review_step_hook(std::function<void(int done, int total)> hook) {
        step_hook_ = std::move(hook);
    }
    // Set once the review running is to stop; it can be waited on (std::atomic::wait).
    const std::atomic<bool>& review_cancel_flag() const { return cancel_; }
    // The review of games[index], when there is one.
    const GameReview* game_review(int index) const;
    // The frame just after each reviewed decision of the game shown, in order.
    const std::vector<int>& decision_frames() const { return decision_frames_; }
    // The decision the panel shows (the one at the frame shown or the last before it), -1 for
    // none.
    int current_decision() const { return current_decision_; }
    QWidget* review_panel() const { return panel_; }
    QListWidget* decision_list() const { return decision_list_; }
    QListWidget* choice_list() const { return choice_list_; }
    QLabel* review_summary() const { return summary_; }
    QProgressBar* review_progress() const { return progress_; }
    QPushButton* review_button() const { return review_button_; }
    ReviewGraph* review_graph() const { return graph_; }

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

  private:
    struct GameDecisions {
        bool known = false;
        std::vector<Decision> decisions;
    };
    void step_turn(int dir);
    void toggle_play();
    void on_export();
    void on_open();
    void refresh();
    void refresh_review();
    void show_decision();
    void mark_move_list();
    void show_reviews_stored();
    // The decisions of games[index] for the seat reviewed (replayed once, then kept).
    const std::vector<Decision>& decisions_of(int index);
    void take_review(int run, int index, GameReview review);
    void review_progressed(int run, int done, int total);
    void review_finished(int run, bool cancelled);
    void stop_review();

    std::vector<RecordedGame> games_;
    int game_ = 0;
    std::vector<ReplayFrame> frames_;
    int frame_ = 0;
    ReplayBoard* board_ = nullptr;
    QListWidget* list_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* timer_ = nullptr;

    ReviewOptions review_options_;
    ReviewLoad load_;
    ReviewSave save_;
    std::function<void(int, int)> step_hook_;
    std::map<int, GameReview> reviews_;  // by index into games_
    std::map<int, GameDecisions> decisions_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    int run_ = 0;  // the review running or last run; results of an older one are dropped
    int review_runs_ = 0;
    std::vector<int> decision_frames_;  // of the game shown, -1 for a decision not found
    int current_decision_ = -1;
    QWidget* panel_ = nullptr;
    QPushButton* review_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
    QPushButton* panel_button_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* decision_label_ = nullptr;
    QListWidget* decision_list_ = nullptr;
    QListWidget* choice_list_ = nullptr;
    ReviewGraph* graph_ = nullptr;
    QLabel* graph_note_ = nullptr;
};

// Keeps the window's reviews in the history: a game reviewed once (from the history or from a
// file) is shown at once the next time.
void keep_reviews_in(ReplayWindow& window, HistoryDatabase* db);

}  // namespace kavalo

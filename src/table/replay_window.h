#pragma once
// The replay window "前のゲーム": a recorded game played again step by step with all four hands
// face up, the move list beside the table, a slider over the game and play/pause. It has a table
// drawing of its own (CardArt faces, scaled to the widget) and reads nothing of the table
// window. 書き出す… and 開く… share games as record files (docs/record-format.md).

#include <QDialog>
#include <QString>
#include <cstdint>
#include <vector>

#include "record/record.h"
#include "record/replay.h"

class QLabel;
class QListWidget;
class QSlider;
class QTimer;

namespace kavalo {

// The move of a frame in the game's words ("ﾎﾟﾝ", "捨てる ♦5", "引く"…), with who made it;
// empty for frames that are no one's move (the deal, the end).
QString frame_text(const ReplayFrame& f, const RecordedGame& game);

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
};

class ReplayBoard;

class ReplayWindow : public QDialog {
    Q_OBJECT
  public:
    // games: a match's games (or any record file's); shows games[index].
    ReplayWindow(std::vector<RecordedGame> games, int index, int step_ms = kReplayStepMs,
                 QWidget* parent = nullptr);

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

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void step_turn(int dir);
    void toggle_play();
    void on_export();
    void on_open();
    void refresh();

    std::vector<RecordedGame> games_;
    int game_ = 0;
    std::vector<ReplayFrame> frames_;
    int frame_ = 0;
    ReplayBoard* board_ = nullptr;
    QListWidget* list_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace kavalo

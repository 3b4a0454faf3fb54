#pragma once
// The results window "対戦結果" (objectName Form2): the match results after every game, one column
// per player, rows for the ten games, the streak bonus, the total and the place. Hidden, not
// destroyed, between games.

#include <QDialog>
#include <QString>
#include <array>
#include <string>

#include "model/program_data.h"

class QLabel;
class QPushButton;

namespace kavalo {

class ResultsWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kRows = 12;  // the engine's cells: games 1-10, total, place
    static constexpr int kTotalRow = 10;

    explicit ResultsWindow(QWidget* parent = nullptr);

    // Column heads from member_name(1-4), cells from results_cell as the engine left them.
    // The streak bonus row is worked out from those cells.
    void refresh(const ProgramData& pd);

    // The streak bonus cell: total - the games' numbers as "+120" / "-150", blank when that
    // is 0 or there is no number for the total. Cells that are not numbers count as empty.
    static QString bonus_text(const std::string (&column)[kRows]);

    QLabel* name_label(int i) const { return name_labels_[static_cast<size_t>(i)]; }
    // lblten1 .. lblten4: player p (1-4), row 0-11
    QLabel* score_label(int p, int row) const {
        return cells_[static_cast<size_t>(p - 1)][static_cast<size_t>(row)];
    }
    // lblbonus1 .. lblbonus4: player p (1-4), between the 10th game and the total
    QLabel* bonus_label(int p) const { return bonus_cells_[static_cast<size_t>(p - 1)]; }
    QPushButton* ok_button() const { return ok_button_; }

  private:
    std::array<QLabel*, 4> name_labels_{};
    std::array<std::array<QLabel*, kRows>, 4> cells_{};
    std::array<QLabel*, 4> bonus_cells_{};
    QPushButton* ok_button_;
};

}  // namespace kavalo

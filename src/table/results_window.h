#pragma once
// Form2 "対戦結果": the match results after every game, one column per player, rows for the
// ten games, the total and the place. Hidden, not destroyed, between games.

#include <QDialog>
#include <array>

#include "model/program_data.h"

class QLabel;
class QPushButton;

namespace kavalo {

class Form2 : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kRows = 12;  // games 1-10, total, place

    explicit Form2(QWidget* parent = nullptr);

    // Column heads from member_name(1-4), cells from results_cell as the engine left them.
    void refresh(const ProgramData& pd);

    QLabel* lblname(int i) const { return lblname_[static_cast<size_t>(i)]; }
    // lblten1 .. lblten4: player p (1-4), row 0-11
    QLabel* lblten(int p, int row) const {
        return cells_[static_cast<size_t>(p - 1)][static_cast<size_t>(row)];
    }
    QPushButton* command1() const { return command1_; }

  private:
    std::array<QLabel*, 4> lblname_{};
    std::array<std::array<QLabel*, kRows>, 4> cells_{};
    QPushButton* command1_;
};

}  // namespace kavalo

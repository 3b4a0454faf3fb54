#pragma once
// Form3 "ランキング": the best ten match results as last read or updated in memory; and the
// ranking clear of the table window's menu.

#include <QDialog>
#include <array>

#include "model/program_data.h"
#include "settings/settings.h"

class QLabel;
class QPushButton;

namespace kavalo {

class Form3 : public QDialog {
    Q_OBJECT
  public:
    // Fills the grid from pd (the window holds no state of its own).
    explicit Form3(const ProgramData& pd, QWidget* parent = nullptr);

    // Row 0 is the header row; rows 1-10 the places.
    QLabel* lblname(int n) const { return lblname_[static_cast<size_t>(n)]; }
    QLabel* lblten(int n) const { return lblten_[static_cast<size_t>(n)]; }
    QLabel* lbldate(int n) const { return lbldate_[static_cast<size_t>(n)]; }
    QLabel* lbltime(int n) const { return lbltime_[static_cast<size_t>(n)]; }
    QLabel* label2(int i) const { return label2_[static_cast<size_t>(i)]; }  // places, 0-9
    QPushButton* command1() const { return command1_; }

  private:
    std::array<QLabel*, 11> lblname_{}, lblten_{}, lbldate_{}, lbltime_{};
    std::array<QLabel*, 10> label2_{};
    QPushButton* command1_;
};

// The ranking clear (mnu_clear): asks, on OK empties the high score and the ranking in the
// settings file and confirms; in both cases reads the settings again into pd. Returns false
// when that read fails (the caller shows the settings-file error and ends the program).
bool ranking_clear(QWidget* parent, ProgramData& pd, LoadReport* report = nullptr);

}  // namespace kavalo

#pragma once
// The ranking window "ランキング" (objectName Form3): the best ten match results as last read or
// updated in memory; and the ranking clear of the table window's menu.

#include <QDialog>
#include <array>

#include "model/program_data.h"
#include "settings/settings.h"

class QLabel;
class QPushButton;

namespace kavalo {

class RankingWindow : public QDialog {
    Q_OBJECT
  public:
    // Fills the grid from pd (the window holds no state of its own).
    explicit RankingWindow(const ProgramData& pd, QWidget* parent = nullptr);

    // Row 0 is the header row; rows 1-10 the places.
    QLabel* name_label(int n) const { return name_labels_[static_cast<size_t>(n)]; }
    QLabel* score_label(int n) const { return score_labels_[static_cast<size_t>(n)]; }
    QLabel* date_label(int n) const { return date_labels_[static_cast<size_t>(n)]; }
    QLabel* time_label(int n) const { return time_labels_[static_cast<size_t>(n)]; }
    QLabel* place_label(int i) const {
        return place_labels_[static_cast<size_t>(i)];
    }  // places, 0-9
    QPushButton* ok_button() const { return ok_button_; }

  private:
    std::array<QLabel*, 11> name_labels_{}, score_labels_{}, date_labels_{}, time_labels_{};
    std::array<QLabel*, 10> place_labels_{};
    QPushButton* ok_button_;
};

// The ranking clear (mnu_clear): asks, on OK empties the high score and the ranking in the
// settings file and confirms; in both cases reads the settings again into pd. Returns false
// when that read fails (the caller shows the settings-file error and ends the program).
bool ranking_clear(QWidget* parent, ProgramData& pd, LoadReport* report = nullptr);

}  // namespace kavalo

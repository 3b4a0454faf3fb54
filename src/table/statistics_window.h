#pragma once
// The statistics window "成績" (ﾍﾙﾌﾟ → 成績): per character the finished matches, the first
// places, the average and best match total and the ﾁｰﾄｲﾂ wins, from the history database; and a
// chart of the chosen character's match totals in the order played, with the line a total
// must reach to enter the ranking (its 10th total, from the settings file).

#include <QDialog>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "history/history_db.h"
#include "table/statistics_opener.h"

class QChart;
class QLabel;
class QLineSeries;
class QTableWidget;
class QValueAxis;

namespace kavalo {

class StatisticsWindow : public QDialog {
    Q_OBJECT
  public:
    // db may be nullptr or not ok (then the window says that no match is finished yet).
    // ranking_threshold: ranking_line() of the settings. The row of `select` (a character's name)
    // is chosen first, else the first row.
    StatisticsWindow(HistoryDatabase* db, int32_t ranking_threshold, const std::string& select,
                     QWidget* parent = nullptr);

    // The figures shown, one per row of the table.
    const std::vector<CharacterStats>& figures() const { return figures_; }
    QTableWidget* table() const { return table_; }
    // The chosen character's totals (x: 1 = its first finished match) and the ranking line.
    QLineSeries* totals_series() const { return totals_; }
    QLineSeries* threshold_series() const { return threshold_; }
    // Shows row's character in the chart.
    void choose(int row);
    // The text shown instead of the table and chart while no match is finished.
    QLabel* empty_note() const { return empty_note_; }

  private:
    HistoryDatabase* db_;
    int32_t threshold_value_;
    std::vector<CharacterStats> figures_;
    QTableWidget* table_ = nullptr;
    QChart* chart_ = nullptr;
    QLineSeries* totals_ = nullptr;
    QLineSeries* threshold_ = nullptr;
    QValueAxis* x_axis_ = nullptr;
    QValueAxis* y_axis_ = nullptr;
    QLabel* empty_note_ = nullptr;
};

// Average shown with one decimal, as the window writes it.
QString average_text(double average);

}  // namespace kavalo

/*
 * Declares the graph widget that draws the made and best values as two lines, with a marker on the
 * current decision.
 */
#pragma once
// The review graph drawn with Qt Charts (table/review_graph.h).

#include "table/review_graph.h"

class QChart;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace kavalo {

class ReviewChart : public ReviewGraph {
  public:
    explicit ReviewChart(QWidget* parent);
    void set_points(const std::vector<double>& made, const std::vector<double>& best) override;
    void set_current(int decision) override;
    int point_count() const override { return static_cast<int>(made_.size()); }
    int current() const override { return current_; }

  private:
    // Kept so that set_current can place the marker without being given the points again.
    std::vector<double> made_;
    int current_ = -1;
    // Owned by Qt: the view owns the chart, the chart its series and axes.
    QChart* chart_ = nullptr;
    QLineSeries* made_series_ = nullptr;
    QLineSeries* best_series_ = nullptr;
    QScatterSeries* current_series_ = nullptr;
    QValueAxis* x_axis_ = nullptr;
    QValueAxis* y_axis_ = nullptr;
};

}  // namespace kavalo

#pragma once
// The graph beside the replay's review: the expected result of each move made, decision by
// decision, with the best move's beside it and the current decision marked. It is drawn with
// Qt Charts, which the program loads only with the statistics module
// (modules/kavalo-statistics.so, statistics_loader.cpp); the tests link it directly
// (statistics_direct.cpp).

#include <QWidget>
#include <string>
#include <vector>

namespace kavalo {

class ReviewGraph : public QWidget {
  public:
    using QWidget::QWidget;
    // made[i], best[i]: the expected results (lower is better) of decision i's move made and of
    // the engine's best; both of one length.
    virtual void set_points(const std::vector<double>& made, const std::vector<double>& best) = 0;
    // The decision marked, -1 for none.
    virtual void set_current(int decision) = 0;
    // What the graph shows, for the tests.
    virtual int point_count() const = 0;
    virtual int current() const = 0;
};

// The graph, a child of parent; nullptr, with the reason in *why, when the module cannot be
// loaded.
ReviewGraph* make_review_graph(QWidget* parent, std::string* why);

}  // namespace kavalo

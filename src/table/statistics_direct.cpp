// Programs linked with the statistics window and the review graph themselves (the tests, the
// tools) make them directly.

#include "table/review_chart.h"
#include "table/statistics_opener.h"
#include "table/statistics_window.h"

namespace kavalo {

std::unique_ptr<QDialog> make_statistics_window(HistoryDatabase* db, int32_t ranking_threshold,
                                                const std::string& select, QWidget* parent,
                                                std::string*) {
    return std::make_unique<StatisticsWindow>(db, ranking_threshold, select, parent);
}

ReviewGraph* make_review_graph(QWidget* parent, std::string*) {
    return new ReviewChart(parent);
}

}  // namespace kavalo

// The entries of the module kavalo-statistics.so: the statistics window with its chart, and the
// replay review's graph (table/statistics_loader.cpp).

#include "table/review_chart.h"
#include "table/statistics_window.h"

extern "C" __attribute__((visibility("default"))) QDialog* kavalo_make_statistics_window(
    kavalo::HistoryDatabase* db, int32_t ranking_threshold, const std::string* select,
    QWidget* parent) {
    return new kavalo::StatisticsWindow(db, ranking_threshold, *select, parent);
}

extern "C" __attribute__((visibility("default"))) kavalo::ReviewGraph* kavalo_make_review_graph(
    QWidget* parent) {
    return new kavalo::ReviewChart(parent);
}

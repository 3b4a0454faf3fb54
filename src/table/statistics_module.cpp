// The entry of the module kavalo-statistics.so: the statistics window with its chart
// (table/statistics_loader.cpp).

#include "table/statistics_window.h"

extern "C" __attribute__((visibility("default"))) QDialog* kavalo_make_statistics_window(
    kavalo::HistoryDatabase* db, int32_t ranking_threshold, const std::string* select,
    QWidget* parent) {
    return new kavalo::StatisticsWindow(db, ranking_threshold, *select, parent);
}

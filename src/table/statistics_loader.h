#pragma once
// The statistics window's module (statistics_loader.cpp): loading one module file, for the
// program's make_statistics_window and make_review_graph, and for the tests of a module that
// cannot be used.

#include <QDialog>
#include <cstdint>
#include <string>

#include "history/history_db.h"

namespace kavalo {

class ReviewGraph;

// kavalo_make_statistics_window and kavalo_make_review_graph of modules/kavalo-statistics.so
// (statistics_module.cpp).
using StatisticsEntry = QDialog* (*)(HistoryDatabase*, int32_t, const std::string*, QWidget*);
using ReviewGraphEntry = ReviewGraph* (*)(QWidget*);

struct StatisticsModule {
    StatisticsEntry entry = nullptr;
    ReviewGraphEntry graph = nullptr;
    std::string error;        // why there is no window, for the person
    std::string graph_error;  // why there is no graph
};

// The module at `path`, kept loaded for the rest of the run once it has its window's entry.
StatisticsModule load_statistics_module(const std::string& path);

}  // namespace kavalo

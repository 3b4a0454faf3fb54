#pragma once
// Opening the statistics window "成績" (table/statistics_window.h). Its chart needs Qt Charts
// and Qt OpenGL, which the program loads only when the window is first opened: there the window
// comes from the module modules/kavalo-statistics.so in the program folder
// (statistics_loader.cpp); the tests and tools link it directly (statistics_direct.cpp).

#include <QDialog>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "history/history_db.h"

namespace kavalo {

struct ProgramData;

// No ranking line: the ranking still has an empty row, so any finished match enters it.
inline constexpr int32_t kNoRankingLine = std::numeric_limits<int32_t>::min();
// The total a match must reach to enter the ranking: its 10th total, or kNoRankingLine while
// that row is empty (its 10000 stands for no result and is no line to reach).
int32_t ranking_line(const ProgramData& pd);

// The window, as StatisticsWindow's constructor takes it; nullptr, with the reason in *why,
// when the module cannot be loaded.
std::unique_ptr<QDialog> make_statistics_window(HistoryDatabase* db, int32_t ranking_threshold,
                                                const std::string& select, QWidget* parent,
                                                std::string* why);

}  // namespace kavalo

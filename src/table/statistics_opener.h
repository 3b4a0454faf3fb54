#pragma once
// Opening the statistics window "成績" (table/statistics_window.h). Its chart needs Qt Charts
// and Qt OpenGL, which the program loads only when the window is first opened: there the window
// comes from the module modules/kavalo-statistics.so in the program folder
// (statistics_loader.cpp); the tests and tools link it directly (statistics_direct.cpp).

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "history/history_db.h"

namespace kavalo {

// The window, as StatisticsWindow's constructor takes it; nullptr, with the reason in *why,
// when the module cannot be loaded.
std::unique_ptr<QDialog> make_statistics_window(HistoryDatabase* db, int32_t ranking_threshold,
                                                const std::string& select, QWidget* parent,
                                                std::string* why);

}  // namespace kavalo

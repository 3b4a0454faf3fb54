// Programs linked with the statistics window itself (the tests, the tools) make it directly.

#include "table/statistics_opener.h"
#include "table/statistics_window.h"

namespace kavalo {

std::unique_ptr<QDialog> make_statistics_window(HistoryDatabase* db, int32_t ranking_threshold,
                                                const std::string& select, QWidget* parent,
                                                std::string*) {
    return std::make_unique<StatisticsWindow>(db, ranking_threshold, select, parent);
}

}  // namespace kavalo

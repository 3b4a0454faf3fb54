// The program's statistics window and the replay review's graph: from the module
// modules/kavalo-statistics.so in the program folder, loaded when either is first wanted, so that
// Qt Charts and Qt OpenGL are not loaded for the start menu.

#include "table/statistics_loader.h"

#include <dlfcn.h>

#include "settings/settings.h"
#include "table/review_graph.h"
#include "table/statistics_opener.h"

namespace kavalo {

StatisticsModule load_statistics_module(const std::string& path) {
    StatisticsModule m;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* e = ::dlerror();
        m.error = e ? e : path;
        m.graph_error = m.error;
        return m;
    }
    m.entry = reinterpret_cast<StatisticsEntry>(::dlsym(handle, "kavalo_make_statistics_window"));
    m.graph = reinterpret_cast<ReviewGraphEntry>(::dlsym(handle, "kavalo_make_review_graph"));
    if (m.entry == nullptr) m.error = path + ": kavalo_make_statistics_window";
    if (m.graph == nullptr) m.graph_error = path + ": kavalo_make_review_graph";
    if (m.entry == nullptr && m.graph == nullptr) ::dlclose(handle);  // of no use at all
    return m;
}

namespace {

// The program folder's module, tried once: a missing one stays missing for the run.
const StatisticsModule& module() {
    static const StatisticsModule m =
        load_statistics_module(program_folder() + "/modules/kavalo-statistics.so");
    return m;
}

}  // namespace

std::unique_ptr<QDialog> make_statistics_window(HistoryDatabase* db, int32_t ranking_threshold,
                                                const std::string& select, QWidget* parent,
                                                std::string* why) {
    const StatisticsModule& m = module();
    if (m.entry == nullptr) {
        if (why) *why = m.error;
        return nullptr;
    }
    return std::unique_ptr<QDialog>(m.entry(db, ranking_threshold, &select, parent));
}

ReviewGraph* make_review_graph(QWidget* parent, std::string* why) {
    const StatisticsModule& m = module();
    if (m.graph == nullptr) {
        if (why) *why = m.graph_error;
        return nullptr;
    }
    return m.graph(parent);
}

}  // namespace kavalo

// The program's statistics window and the replay review's graph: from the module
// modules/kavalo-statistics.so in the program folder, loaded when either is first wanted, so that
// Qt Charts and Qt OpenGL are not loaded for the start menu.

#include <dlfcn.h>

#include "settings/settings.h"
#include "table/review_graph.h"
#include "table/statistics_opener.h"

namespace kavalo {

namespace {

using Entry = QDialog* (*)(HistoryDatabase*, int32_t, const std::string*, QWidget*);
using GraphEntry = ReviewGraph* (*)(QWidget*);

struct Module {
    Entry entry = nullptr;
    GraphEntry graph = nullptr;
    std::string error;
    std::string graph_error;
};

Module load_module() {
    Module m;
    const std::string path = program_folder() + "/modules/kavalo-statistics.so";
    // Kept loaded for the rest of the run.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* e = ::dlerror();
        m.error = e ? e : path;
        return m;
    }
    m.entry = reinterpret_cast<Entry>(::dlsym(handle, "kavalo_make_statistics_window"));
    if (m.entry == nullptr) m.error = path + ": kavalo_make_statistics_window";
    m.graph = reinterpret_cast<GraphEntry>(::dlsym(handle, "kavalo_make_review_graph"));
    if (m.graph == nullptr) m.graph_error = path + ": kavalo_make_review_graph";
    return m;
}

// Kept loaded for the rest of the run.
const Module& module() {
    static const Module m = load_module();
    return m;
}

}  // namespace

std::unique_ptr<QDialog> make_statistics_window(HistoryDatabase* db, int32_t ranking_threshold,
                                                const std::string& select, QWidget* parent,
                                                std::string* why) {
    const Module& m = module();
    if (m.entry == nullptr) {
        if (why) *why = m.error;
        return nullptr;
    }
    return std::unique_ptr<QDialog>(m.entry(db, ranking_threshold, &select, parent));
}

ReviewGraph* make_review_graph(QWidget* parent, std::string* why) {
    const Module& m = module();
    if (m.graph == nullptr) {
        if (why) *why = m.error.empty() ? m.graph_error : m.error;
        return nullptr;
    }
    return m.graph(parent);
}

}  // namespace kavalo

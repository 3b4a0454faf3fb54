// The program's statistics window: from the module modules/kavalo-statistics.so in the program
// folder, loaded when the window is first opened, so that Qt Charts and Qt OpenGL are not
// loaded for the start menu.

#include <dlfcn.h>

#include "settings/settings.h"
#include "table/statistics_opener.h"

namespace kavalo {

namespace {

using Entry = QDialog* (*)(HistoryDatabase*, int32_t, const std::string*, QWidget*);

struct Module {
    Entry entry = nullptr;
    std::string error;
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
    return m;
}

}  // namespace

std::unique_ptr<QDialog> make_statistics_window(HistoryDatabase* db, int32_t ranking_threshold,
                                                const std::string& select, QWidget* parent,
                                                std::string* why) {
    static const Module module = load_module();
    if (module.entry == nullptr) {
        if (why) *why = module.error;
        return nullptr;
    }
    return std::unique_ptr<QDialog>(module.entry(db, ranking_threshold, &select, parent));
}

}  // namespace kavalo

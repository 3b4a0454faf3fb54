#pragma once
// A program folder of its own for a test: a fresh folder with an empty help/ (where the
// settings file goes), removed with everything in it when the object goes.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace kavalo::test {

class TempProgramFolder {
  public:
    // BASE/kavalo-TAG-XXXXXX; path() is empty when it could not be made.
    explicit TempProgramFolder(const std::string& tag, const std::string& base = "/tmp") {
        std::string tmpl = base + "/kavalo-" + tag + "-XXXXXX";
        if (::mkdtemp(tmpl.data()) == nullptr) return;
        std::error_code ec;
        if (!std::filesystem::create_directory(tmpl + "/help", ec)) {
            std::filesystem::remove_all(tmpl, ec);
            return;
        }
        path_ = tmpl;
    }
    ~TempProgramFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace kavalo::test

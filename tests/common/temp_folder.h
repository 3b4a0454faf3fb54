#pragma once
// A folder of a test's own under /tmp (or `base`), removed with all it holds when the test ends,
// also when an assertion ends it early.

#include <dirent.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kavalo::test {

class TempFolder {
  public:
    // BASE/kavalo-TAG-XXXXXX; path is empty when it could not be made.
    explicit TempFolder(const std::string& tag = "test", const std::string& base = "/tmp") {
        std::string t = base + "/kavalo-" + tag + "-XXXXXX";
        if (::mkdtemp(t.data()) != nullptr) path = t;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The names in the folder, "." and ".." left out.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        if (DIR* d = opendir(path.c_str())) {
            while (const dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..") out.push_back(n);
            }
            closedir(d);
        }
        return out;
    }

    std::string path;
};

}  // namespace kavalo::test

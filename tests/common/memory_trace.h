#pragma once
// A FILE* that writes to memory: the trace of a simulation (or of a replay) as a string.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kavalo::test {

class MemoryTrace {
  public:
    MemoryTrace() : f_(open_memstream(&buf_, &size_)) {}
    ~MemoryTrace() {
        if (f_) std::fclose(f_);
        std::free(buf_);
    }
    MemoryTrace(const MemoryTrace&) = delete;
    MemoryTrace& operator=(const MemoryTrace&) = delete;
    std::FILE* file() { return f_; }
    std::string text() {
        std::fflush(f_);
        return std::string(buf_, size_);
    }

  private:
    char* buf_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* f_;
};

}  // namespace kavalo::test

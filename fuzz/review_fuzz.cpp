// libFuzzer target: arbitrary bytes as a review kept in the history. A review that is read
// writes itself back to the same review and its figures can be taken; a refused one says why.
// A broken property aborts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "review/review_store.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "review_fuzz: property broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kavalo;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    GameReview review;
    std::string reason;
    if (!decode_review(bytes, review, reason)) {
        if (reason.empty()) fail("a refused review without a reason");
        return 0;
    }
    GameReview back;
    if (!decode_review(encode_review(review), back, reason) || !(back == review)) {
        fail("the binary form does not round-trip");
    }
    // What the panel shows of it.
    if (review.curve().size() != review.decisions.size()) fail("a curve of another length");
    const double agreement = review.agreement();
    if (!(agreement >= 0 && agreement <= 100)) fail("an agreement out of 0-100");
    (void)review.points_lost();
    return 0;
}

/*
 * Settles a message box in code, by callback or button set.
 */
#include "engine/headless_view.h"

namespace kavalo {

Answer HeadlessView::message(const std::string& text, const std::string& title, Buttons buttons,
                             Icon /*icon*/) {
    // Unset by default, and calling an empty std::function throws.
    if (answerer_) return answerer_(text, title, buttons);
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

}  // namespace kavalo

#pragma once
// A view without a window: every motion, speech and pause is done at once. Message boxes are
// answered by a function (Yes to questions, OK otherwise by default). It keeps the time the
// pauses and speeches would have taken on a real table.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/view.h"

namespace kavalo {

class HeadlessView : public View {
  public:
    using Answerer =
        std::function<Answer(const std::string& text, const std::string& title, Buttons buttons)>;

    void set_answerer(Answerer answerer) { answerer_ = std::move(answerer); }
    // Milliseconds of pauses and speech display requested so far.
    int64_t elapsed_ms() const { return elapsed_ms_; }

    void pause(int ms) override { elapsed_ms_ += ms; }
    void let_events_run() override {}
    Answer message(const std::string& text, const std::string& title, Buttons buttons,
                   Icon icon) override;
    void reset_table(int) override {}
    void restore_table() override {}
    void labels_changed(const TableLabels&) override {}
    void high_score_changed(const std::string&, int) override {}
    void banner_changed(const std::string&) override {}
    void controls_changed(const Controls&) override {}
    void card_raised(int, bool) override {}
    void arrange(int) override {}
    void deal_card(int, int, int) override {}
    void draw_card(int, int) override {}
    void discard_card(int, int, int) override {}
    void pile_changed() override {}
    void move_to_table(int, int, int, int) override {}
    void tietoi_claim(int, int) override {}
    void open_winner_hand(int) override {}
    void open_hands(int) override {}
    void stock_refill(bool) override {}
    void speech(int, const std::string&, int ms) override { elapsed_ms_ += ms; }
    void show_results() override {}
    void show_ranking() override {}
    void show_cutin(const CutInScreen&) override {}
    void midi_file(const std::string&) override {}
    void midi_play() override {}
    void midi_stop() override {}
    void midi_play_loop2() override {}
    void play_wave(const std::string&, int) override {}

  private:
    Answerer answerer_;
    int64_t elapsed_ms_ = 0;
};

}  // namespace kavalo

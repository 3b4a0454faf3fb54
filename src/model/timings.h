#pragma once
// How long the table waits and shows things, in milliseconds, and how cards travel. One place,
// so the pace of the game can be read and tuned without hunting through the flow.

namespace kavalo {

constexpr int kTurnPauseMs = 1000;     // before every turn
constexpr int kRefillPauseMs = 1000;   // the stock stays hidden while the pile becomes it
constexpr int kCallPauseMs = 1000;     // before a seat that plays by itself announces a meld
constexpr int kCallSpeechMs = 1000;    // its announcement
constexpr int kWinSpeechMs = 1000;     // the winner's words
constexpr int kHandsShownMs = 2000;    // the hands face up at the end of a game
constexpr int kGameEndMusicMs = 3000;  // the end-of-game music before the results
constexpr int kStreakSpeechMs = 3000;  // a streak bonus announced

constexpr int kMotionStepPx = 30;  // a travelling card moves this far per step (each axis)
constexpr int kMotionStepMs = 1;   // and waits this long (scaled by the speed setting) per step

}  // namespace kavalo

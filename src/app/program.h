#pragma once
// The program's windows in their order: the start menu first (after the offer to go on with a
// match saved at its last quiet point); confirming the four members opens the table window.
// 最初から始める returns to the start menu with the settings read again, or reopens the table with
// the same members. 閉じる, 終了, closing the table, the settings-file error and a failed materials
// reset end the program through `end_program`.
//
// The program claims the saved match of its data folder from its start to its end (MatchFile):
// a second copy started on the same folder meanwhile neither offers that match, nor keeps its
// own table's match, nor removes the file.

#include <QPointer>
#include <functional>
#include <memory>

#include "engine/random.h"
#include "engine/saved_match.h"
#include "model/program_data.h"

namespace kavalo {

class TableWindow;
class StartMenu;

class Program {
  public:
    // pd must outlive the program and its windows. end_program is expected not to return
    // (the program ends at once); when it does, the windows do nothing more.
    Program(ProgramData& pd, std::function<void()> end_program);
    // Gives the saved match up for the next copy; a table left open keeps no more quiet points.
    ~Program();

    // The first window: with a saved match, "前回の対戦の続きから始めますか？" and on Yes the
    // table as it was left; otherwise (and after No) the start menu. A saved match that cannot
    // be used is told and set aside first.
    void start();
    void open_start_menu();
    void open_table();

    StartMenu* start_menu() const;
    TableWindow* table() const;

    // Optional: the random source of each new table window (default: seeded from the clock),
    // and calls with each window as it opens (before it is shown).
    std::function<std::unique_ptr<RandomSource>()> random_source;
    std::function<void(StartMenu&)> menu_opened;
    std::function<void(TableWindow&)> table_opened;
    // Called with the saved match's file just before the question is asked.
    std::function<void(const std::string&)> resume_offered;

  private:
    void restart(bool change_members);
    // The match claim is given up before the program ends.
    void end();
    std::string match_path() const;
    // This program's claim on the saved match, made on first use (claimed by start() and
    // open_table()).
    MatchFile& match_file();
    // Members confirmed in the start menu: a saved match of other members is removed.
    void forget_match_of_other_members();
    void resume(const SavedMatch& match);

    ProgramData& pd_;
    std::function<void()> end_program_;
    QPointer<StartMenu> menu_;
    QPointer<TableWindow> table_;
    std::unique_ptr<MatchFile> match_file_;
    // A finished match whose result could not be saved is kept for the next start: from then
    // on no table of this run keeps a match, nor is the kept one removed.
    bool unsaved_result_kept_ = false;
};

}  // namespace kavalo

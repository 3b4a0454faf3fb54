/*
 * Turns the argument vector into the one action main carries out and builds the texts main prints,
 * without printing or exiting itself.
 */
#include "app/command_line.h"

#include <string_view>

namespace kavalo {

// The loop only sets flags and the action is chosen after it, so order and repeats do not matter:
// "--version -h" gives Help. With argc 0 or 1 the loop is skipped and Play results.
CommandLine parse_command_line(int argc, const char* const* argv) {
    bool help = false, version = false, data_dir = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--print-data-dir") {
            data_dir = true;
        } else {
            // Qt's own options (-platform, -style ...) are not passed on: its environment
            // variables do the same.
            CommandLine out;
            out.action = CommandAction::Error;
            // Returning here drops flags already set, so "--help foo" reports 'foo' and later
            // arguments go unread. substr(0, 1) is valid on an empty argument too, which counts as
            // unexpected.
            out.error = std::string(arg.substr(0, 1) == "-" ? "unknown option '"
                                                            : "unexpected argument '") +
                        std::string(arg) + "'";
            return out;
        }
    }
    CommandLine out;
    out.action = help       ? CommandAction::Help
                 : version  ? CommandAction::Version
                 : data_dir ? CommandAction::PrintDataDir
                            : CommandAction::Play;
    return out;
}

std::string usage_text() {
    // Written by hand: an option added to the parser needs its line here.
    return "Usage: kavalo [OPTION]\n"
           "A rummy-style card game against three computer characters.\n"
           "Without an option the game starts (it needs a graphical display).\n"
           "\n"
           "  --print-data-dir  print the folder of the settings file, the saved match and\n"
           "                    the history, and exit\n"
           "  -h, --help        print this help and exit\n"
           "  --version         print the version and exit\n"
           "\n"
           "The manual page kavalo(6) lists the files the game keeps.\n";
}

std::string version_text() {
    // KAVALO_VERSION must expand to a string literal, since adjacent literals are joined at
    // compile time.
    return "kavalo " KAVALO_VERSION
           "\n"
           "Copyright 2026 the Kavalo developers.\n"
           "License GPL-3.0-or-later: GNU GPL version 3 or later "
           "<https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace kavalo

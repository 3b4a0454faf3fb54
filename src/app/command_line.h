#pragma once
// The program's command line, read before Qt is started: --help and --version must answer
// without a display, and a mistyped option must not start the game.

#include <string>

namespace kavalo {

enum class CommandAction {
    Play,          // no option: the game
    PrintDataDir,  // --print-data-dir
    Help,          // --help, -h
    Version,       // --version
    Error,         // an option or argument the program does not know
};

struct CommandLine {
    CommandAction action = CommandAction::Play;
    std::string error;  // with Error: the message for stderr, one line
};

// Any argument not understood is an error, whatever else is given (the exit status 2); among
// the rest --help wins over --version, and both over --print-data-dir.
CommandLine parse_command_line(int argc, const char* const* argv);

// The text of --help and of --version, each ending in a newline.
std::string usage_text();
std::string version_text();

}  // namespace kavalo

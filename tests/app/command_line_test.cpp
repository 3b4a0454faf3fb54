// The command line: each option alone and together, and anything else refused with the
// argument named (an unknown option never starts the game, even beside a known one).
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavalo {
namespace {

// Puts a program name in front, where argv[0] stands in a real call, so the cases list only what
// the user types. The vector is taken by value, so the insertion leaves the case table untouched.
CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "kavalo");
    return parse_command_line(static_cast<int>(args.size()), args.data());
}

// In both mixed rows the later option decides the action, and a repeated option counts as one. An
// accepted line must also leave the error text empty.
TEST(CommandLine, OptionsAndTheirOrder) {
    const struct {
        std::vector<const char*> args;
        CommandAction action;
    } cases[] = {
        {{}, CommandAction::Play},
        {{"--print-data-dir"}, CommandAction::PrintDataDir},
        {{"--help"}, CommandAction::Help},
        {{"-h"}, CommandAction::Help},
        {{"--version"}, CommandAction::Version},
        {{"--version", "--help"}, CommandAction::Help},
        {{"--print-data-dir", "--version"}, CommandAction::Version},
        {{"--print-data-dir", "--print-data-dir"}, CommandAction::PrintDataDir},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const char* a : c.args) line += std::string(" ") + a;
        SCOPED_TRACE("kavalo" + line);
        const CommandLine got = parse(c.args);
        EXPECT_EQ(got.action, c.action);
        EXPECT_TRUE(got.error.empty());
    }
}

// A leading dash makes the message "unknown option", even for a lone "-" or "--"; without one, the
// empty string included, it is "unexpected argument". Matching is exact: "--Version" and
// "--help=1" are refused whole. With "-platform offscreen" the first offender is the one named.
TEST(CommandLine, AnythingElseIsRefusedAndNamed) {
    const struct {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--help", "-x"}, "unknown option '-x'"},
        {{"--print-data-dir", "--help=1"}, "unknown option '--help=1'"},
        {{"--Version"}, "unknown option '--Version'"},
        {{"-"}, "unknown option '-'"},
        {{"--"}, "unknown option '--'"},
        {{"-platform", "offscreen"}, "unknown option '-platform'"},
        {{"Kavalo.ini"}, "unexpected argument 'Kavalo.ini'"},
        {{""}, "unexpected argument ''"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const CommandLine got = parse(c.args);
        EXPECT_EQ(got.action, CommandAction::Error);
        EXPECT_EQ(got.error, c.error);
    }
}

// Searches for substrings, so wording and order may change, but "-h, --help" must stay together in
// that form.
TEST(CommandLine, TheHelpNamesEveryOption) {
    const std::string usage = usage_text();
    for (const char* option : {"--print-data-dir", "-h, --help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace kavalo

// The answer of every program to -h, --help and --version, and its refusal of unknown options.
#include "platform/runtime/program_usage.hpp"
#include "platform/runtime/units.hpp"

#include <cstdio>

#include "platform/runtime/input_files.hpp"
#include "platform/runtime/installed_tree.hpp"
#include "platform/runtime/whole_file.hpp"

#ifndef REFINORA_VERSION
// Used when the build defines no version; Suite_Version then gives "Refinora unknown".
#define REFINORA_VERSION "unknown"
#endif

namespace runtime {
namespace {

// Each line of the text behind two blanks; an empty text gives nothing.
std::string Indented(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        out += "  ";
        out += text.substr(0, end);
        out += '\n';
        // Without this break a last line with no "\n" would loop for ever: npos + 1 wraps to 0 and
        // nothing would be removed. Both "a\nb" and "a\nb\n" give two indented lines, since a
        // closing "\n" leaves the text empty.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

}  // namespace

std::string Suite_Version() { return std::string("Refinora ") + REFINORA_VERSION; }

std::string Usage_Text(const Program_Usage& usage) {
    std::string text = std::string(usage.program) + ": " + std::string(usage.what) + "\n\nUsage:\n" +
                       Indented(usage.usage);
    text += "  " + std::string(usage.program) + " -h | --help | --version\n";
    if (!usage.files.empty()) text += "\nFiles:\n" + Indented(usage.files);
    // The pages for the program's user: its section of the programs' page, and the walk
    // through a first job.
    text += "\nDocument:\n";
    const std::string programs = Help_Page("docs/programs.md"), first_job = Help_Page("docs/getting-started.md");
    if (!programs.empty()) text += "  " + programs + "#" + std::string(usage.program) + "\n";
    if (!first_job.empty()) text += "  " + first_job + "\n";
    // Written whether or not a page was found above, so the section is never left empty.
    text += "  docs/programs.md (section " + std::string(usage.program) + ") and docs/getting-started.md in the sources\n";
    return text;
}

std::string Version_Text(const Program_Usage& usage) {
    return std::string(usage.program) + " (" + Suite_Version() + ")\n";
}

std::string Unknown_Option(int argc, const char* const* argv, const Program_Usage& usage) {
    for (int k = 1; k < argc && argv != nullptr && argv[k] != nullptr; ++k) {
        const std::string_view given = argv[k];
        if (given.substr(0, 2) != "--") continue;
        // Without "=" find gives npos and the name is the whole argument.
        const std::string_view name = given.substr(0, given.find('='));
        bool known = given == "--help" || given == "--version", takes_value = false;
        for (std::string_view options = usage.options; !known && !options.empty();) {
            const std::size_t blank = options.find(' ');
            std::string_view option = options.substr(0, blank);
            options = blank == std::string_view::npos ? std::string_view() : options.substr(blank + 1);
            const bool valued = !option.empty() && option.back() == '=';
            if (valued) option.remove_suffix(1);
            // Two blanks in a row in the list give an empty piece, which must not count as an
            // option.
            if (option.empty()) continue;
            // With the options "--threads= --quiet", "--threads=4" matches by its name, while
            // "--quiet=1" is compared whole and stays unknown.
            if (valued ? name == option : given == option) {
                known = true;
                // Equal sizes mean the argument has no "=", so its value is the next argument:
                // true for "--threads 4", false for "--threads=4".
                takes_value = valued && name.size() == given.size();
            }
        }
        if (!known) return std::string(given);
        // The value is skipped unread, even one that begins with "--". When it is missing at the
        // end, k passes argc and the loop ends without a complaint.
        if (takes_value) ++k;
    }
    return {};
}

std::optional<int> Answer_Usage_Request(int argc, const char* const* argv, const Program_Usage& usage) {
    if (argc < 2 || argv == nullptr || argv[1] == nullptr) return std::nullopt;
    // Help and version are answered only as the first argument; further on, Unknown_Option accepts
    // them as known and the program goes on.
    const std::string_view first = argv[1];
    std::string text;
    if (first == "-h" || first == "--help") text = Usage_Text(usage);
    else if (first == "--version") text = Version_Text(usage);
    if (text.empty()) {
        const std::string unknown = Unknown_Option(argc, argv, usage);
        // An unknown option holds at least its "--", so an empty result can only mean that none
        // was found.
        if (unknown.empty()) return std::nullopt;
        std::fputs(("unknown option " + Quoted_Input(unknown) + "; see --help\n").c_str(), stderr);
        std::fflush(stderr);
        return 2;
    }
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return 0;
}

int Closing_Status(int status) {
    // A run that stopped with whole writes still open leaves none of their temporary files.
    Remove_Temporary_Files();
    const int failed = Failed_Write_Count();
    if (failed == 0) return status;
    std::string text = " => " + First_Failed_Write();
    // The first failure is already named, so the rest are counted: 2 failures add "(1 more failed
    // write)", 3 add "(2 more failed writes)".
    if (failed > 1) text += " (" + std::to_string(failed - 1) + " more failed write" + (failed > 2 ? "s" : "") + ")";
    Write_Line(Output_Unit, text);
    Flush(Output_Unit);
    return status != 0 ? status : 1;
}

}  // namespace runtime

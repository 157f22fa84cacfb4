// The answer of every program to -h, --help and --version.
#include "platform/runtime/program_usage.hpp"
#include "platform/runtime/units.hpp"

#include <cstdio>

#include "platform/runtime/installed_tree.hpp"

#ifndef REFINORA_VERSION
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
    if (!usage.document.empty()) {
        text += "\nDocument:\n";
        const std::string page = Help_Page(usage.document);
        if (!page.empty()) text += "  " + page + "\n";
        text += "  " + std::string(usage.document) + " in the sources\n";
    }
    return text;
}

std::string Version_Text(const Program_Usage& usage) {
    return std::string(usage.program) + " (" + Suite_Version() + ")\n";
}

std::optional<int> Answer_Usage_Request(int argc, const char* const* argv, const Program_Usage& usage) {
    if (argc < 2 || argv == nullptr || argv[1] == nullptr) return std::nullopt;
    const std::string_view first = argv[1];
    std::string text;
    if (first == "-h" || first == "--help") text = Usage_Text(usage);
    else if (first == "--version") text = Version_Text(usage);
    else return std::nullopt;
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return 0;
}

int Closing_Status(int status) {
    const int failed = Failed_Write_Count();
    if (failed == 0) return status;
    std::string text = " => " + First_Failed_Write();
    if (failed > 1) text += " (" + std::to_string(failed - 1) + " more failed write" + (failed > 2 ? "s" : "") + ")";
    Write_Line(Output_Unit, text);
    Flush(Output_Unit);
    return status != 0 ? status : 1;
}

}  // namespace runtime

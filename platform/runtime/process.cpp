// Outside programs: started with an argument list (never through a shell), their exit status
// checked.
#include "platform/runtime/process.hpp"
#include "platform/runtime/installed_tree.hpp"
#include "platform/runtime/text_trim.hpp"
#include "platform/runtime/units.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Turns command texts into argument lists, starts programs from such lists and waits for them to
// end. Both run routines refuse an empty list or program name, prepare the standard streams and
// hand over to Spawn_And_Wait, which passes on the caller's environment. Results are message
// texts, where an empty one means success. Command_Words yields a list the run routines accept,
// and Command_Program_Exists applies the same splitting, so a check and a later start agree on the
// program word. Replaced_Program_Start is shared by the whole process and is consulted before
// anything is spawned.
extern char** environ;

namespace runtime {

namespace {

// Starts the program with the file actions given (none: it shares the caller's standard files)
// and waits for it. An empty text when it ended with status 0, otherwise what went wrong.
std::string Spawn_And_Wait(const std::vector<std::string>& arguments, const posix_spawn_file_actions_t* actions) {
    if (Replaced_Program_Start) return Replaced_Program_Start(arguments);
    const std::string program = std::filesystem::path(arguments.front()).filename().string();
    // posix_spawnp wants pointers to writable characters, so argv points into this copy, which
    // must stay unchanged and alive until the call returns.
    std::vector<std::string> copy = arguments;
    std::vector<char*> argv;
    argv.reserve(copy.size() + 1);
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // The error number is the return value itself, not errno, hence strerror(started).
    const int started = ::posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ);
    if (started != 0) return program + " cannot be started (" + std::strerror(started) + ")";
    int status = 0;
    pid_t waited;
    // A signal handled in the caller can interrupt the wait; without another try the child would
    // be left unreaped and its status lost.
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0) return program + " cannot be waited for";
    // The exit status has a meaning only after a normal end, so an end by signal is sorted out
    // first.
    if (WIFSIGNALED(status)) return program + " was stopped by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return program + " ended with exit status " + std::to_string(WEXITSTATUS(status));
    return {};
}

bool Is_Blank_Character(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string Run_Program_To_File(const std::vector<std::string>& arguments, const std::string& output) {
    if (arguments.empty() || arguments.front().empty()) return "no program was named";
    // Tested here as well as in Spawn_And_Wait, so that a replaced start neither removes nor
    // creates the output file.
    if (Replaced_Program_Start) return Replaced_Program_Start(arguments);

    ::unlink(output.c_str());
    // O_EXCL makes the open fail if the name exists again after the unlink. O_CLOEXEC keeps this
    // descriptor out of the program, which gets the duplicate made as its standard output.
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) return "its output " + output + " cannot be created";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    const std::string message = Spawn_And_Wait(arguments, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // Some file systems report a failed write only at close, so its result counts too, though the
    // program's own message goes first.
    const bool closed = ::close(out) == 0;
    if (!message.empty()) return message;
    if (!closed) return "its output " + output + " cannot be written";
    return {};
}

std::string Run_Program(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.front().empty()) return "no program was named";
    // What the caller has written so far comes before what the program writes.
    std::cout.flush();
    std::fflush(nullptr);
    return Spawn_And_Wait(arguments, nullptr);
}

std::string File_Argument(const std::string& name) { return !name.empty() && name.front() == '-' ? "./" + name : name; }

std::vector<std::string> Command_Words(std::string_view command) {
    std::vector<std::string> words;
    const std::string_view text = Trim_Blanks_And_Tabs(command);
    if (text.empty()) return words;
    // A bare program name is looked up on the search path, never as a file of the current folder.
    const bool path = text.find_first_of("/\\") != std::string_view::npos;
    // An existing "/opt/my tools/ed" is one word here, while "/opt/ed -n" normally names no file
    // and goes on to be split.
    if (text.front() != '"' && path) {
        if (const std::optional<std::string> program = runtime::Resolve_File_Name(text)) {
            words.push_back(*program);
            return words;
        }
    }
    std::string word;
    bool in_word = false, quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            // Set at the quote itself, so that a pair of quotes with nothing between them still
            // gives an empty word: a "" b makes three words.
            in_word = true;
        } else if (!quoted && Is_Blank_Character(c)) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    // Only the program word is resolved to a file; the options stay as typed, and a word that
    // resolves to nothing is kept, so the start reports it.
    if (!words.empty() && words.front().find_first_of("/\\") != std::string::npos) {
        if (const std::optional<std::string> program = runtime::Resolve_File_Name(words.front())) words.front() = *program;
    }
    return words;
}

bool Command_Program_Exists(std::string_view command) {
    const std::vector<std::string> words = Command_Words(command);
    if (words.empty()) return false;
    const std::string& program = words.front();
    if (program.find_first_of("/\\") != std::string::npos) return runtime::File_Exists(program);
    return !Find_On_Search_Path(program).empty();
}

bool Standard_Input_Is_Terminal() { return ::isatty(STDIN_FILENO) == 1; }

}  // namespace runtime

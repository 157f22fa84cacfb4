// Input files: why one cannot be read, whether two names are one file, and the inputs of a
// run, which the run-time never opens for writing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// Why the file cannot be read as an input: "not found", "is a directory", "permission
// denied", "name too long" or "empty"; an empty text when it can be read and holds at least
// one byte. The name is looked for as Open looks for it (the exact name, then a
// case-insensitive match).
std::string Input_File_Problem(std::string_view path);

// Why the file cannot be created or written: the refusal of an output that is an input of the
// run (Run_Inputs), "is a directory", "no such folder", "permission denied"; an empty text
// when nothing stands in the way.
std::string Output_File_Problem(std::string_view path);

// The open failure of an input in words: the file looked for, then why ("x.dat: not found").
// A name other than the one looked for (the name typed, before an extension was added) is
// named first ("x (looked for x.dat): not found"). Names are quoted as Quoted_Input gives them.
std::string Input_Open_Failure(std::string_view looked_for, std::string_view typed = {});

// A text taken from input (a name, a code, a line) as a message quotes it: a text of up to
// Quoted_Input_Length characters whole; a longer one (a code of megabytes typed at a prompt)
// as its start, " ... ", its last 20 characters and its length, so that the message stays a
// line.
inline constexpr std::size_t Quoted_Input_Length = 120;
std::string Quoted_Input(std::string_view text);

// Whether the two names are one file: the same name, or two names of one existing file
// (through a symbolic or hard link, or the case-insensitive match Open makes).
bool Same_File(std::string_view a, std::string_view b);

// The number (from 1) of the first line of the file that holds more than `limit` characters
// (its end of line not counted); none when every line fits or the file cannot be read. The file
// is read in blocks: a line of gigabytes costs no memory.
std::optional<long long> First_Line_Longer_Than(std::string_view path, std::size_t limit);

// The files a run reads. While a set is installed (from its construction to its end, on the
// thread that built it), Open on that thread refuses to connect any of its files for writing
// and Open_Temporary refuses to write one whole: the failure says "the output <output> is the
// input file <input>: it is not written over". A set installed inside another (a job of a
// series) adds to it: the outer set's files stay guarded, and a file is added to the innermost
// set. A file added that does not exist yet is checked once it does.
class Run_Inputs {
public:
    Run_Inputs();
    ~Run_Inputs();
    Run_Inputs(const Run_Inputs&) = delete;
    Run_Inputs& operator=(const Run_Inputs&) = delete;

    void Add(std::string_view path);
    // The input (added too) is one the run rewrites when it is done with it (a control file the
    // run refines): it may be replaced whole under its own name, never under another name (a
    // link to it) nor by a write into it.
    void Allow_Rewrite(std::string_view path);
    // The input that writing `output` would destroy, when there is one. The inputs are compared
    // with the output by device and inode, so a symbolic or hard link to an input is that input.
    std::optional<std::string> Input_Written_By(std::string_view output) const;
    // The same for a whole write of `output`, which may replace an input allowed a rewrite.
    std::optional<std::string> Input_Replaced_By(std::string_view output) const;
    const std::vector<std::string>& Files() const { return files_; }
    // The set installed when this one was, which it adds to.
    const Run_Inputs* Outer() const { return outer_; }

private:
    std::vector<std::string> files_;
    std::vector<std::string> rewritten_;
    Run_Inputs* outer_ = nullptr;
};

// The installed sets' answer for `output`, the innermost first (none without a set).
std::optional<std::string> Input_Written_By(std::string_view output);
// The installed sets' answer for a whole write of `output` (none without a set).
std::optional<std::string> Input_Replaced_By(std::string_view output);
// Adds a file to the installed set; without a set nothing happens.
void Add_Run_Input(std::string_view path);
// Adds a file the run rewrites whole when done with it (Run_Inputs::Allow_Rewrite).
void Add_Rewritten_Run_Input(std::string_view path);

// The refusal text of an output that is an input.
std::string Output_Is_Input_Text(std::string_view output, std::string_view input);

}  // namespace runtime

// The argument vectors by which the toolbar starts programs.
//
// A program is started with an argument list, never through a shell: the program, then each
// argument whole. A program text of the settings is taken as runtime::Command_Words takes a
// command: a path with blanks that names a file is one word (the program); otherwise blanks
// separate the words and double quotes group them ("\"/opt/my tools/x\" -v").
// The console form runs the program from the installation folder behind the console prefix's
// words ("xterm -e") when it is shown; a hidden console run has no terminal to show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/installed_tree.hpp"
#include "tools/tesseron/toolbar_state.hpp"

namespace Tesseron {

// Start options: bits as the toolbar's commands combine them.
inline constexpr int Start_Shown = 0;
inline constexpr int Start_Hidden = 1;
inline constexpr int Start_Wait = 2;

enum class Launch_Form { Window, Console };

// The installed name of a program that the toolbar starts under another name (ghklmerge,
// gnexalo, curvello-2006); any other name as it is.
std::string Installed_Program_Name(std::string_view name);
// The pairs of that mapping, for the window kit's launcher.
const std::vector<std::pair<std::string, std::string>>& Installed_Program_Names();

// The words of a program text (runtime::Command_Words).
std::vector<std::string> Program_Words(std::string_view program);

// The argument vector of a start; empty when the program text is blank. Arguments that are
// blank are left out.
std::vector<std::string> Launch_Vector(std::string_view program, int options, const std::vector<std::string>& arguments,
                                       Launch_Form form, const Toolbar_State& state, const Toolbar_Settings& settings);

// Where the named program would be started from (the platform's look-up).
using runtime::Find_Program;

// The program that a vector really runs behind its console prefix (the first word after the
// prefix's words), or its first word.
std::string Program_Of_Vector(const std::vector<std::string>& vector, const Toolbar_Settings& settings, int options,
                              Launch_Form form);

}  // namespace Tesseron

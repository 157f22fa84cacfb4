// Where the suite's own files are, found from the running program's path: the programs in
// <prefix>/bin (in a build tree <build>/apps, its tests in <build>/tests), the data they read
// (the examples) in <prefix>/share/refinora and the help pages in
// <prefix>/share/doc/refinora/html.
#pragma once

#include <string>
#include <string_view>

namespace runtime {

// The folder of the running program's executable; empty when the system cannot tell it.
std::string Program_Folder();

// Where the named program would be started from: a name holding "/" as it is, a bare name
// beside the running program (the suite's programs are installed together), else on PATH.
// Empty when no executable file is there.
std::string Find_Program(std::string_view name);

// The executable file a bare program name (no "/") starts, searched in the folders of PATH in
// their order as the launcher searches them (an empty entry is the current folder; PATH unset
// is the system's default search path). Empty when none of them holds one.
std::string Find_On_Search_Path(std::string_view name);

// <program folder>/../share/doc/refinora/html, the suite's documents rendered at build time,
// when that folder exists; empty otherwise.
std::string Help_Pages_Folder();

// The rendered page of one of the suite's Markdown documents, named by its place in the
// sources ("editor/README.md"): the page's path, ".html" for ".md", when the page exists;
// empty otherwise.
std::string Help_Page(std::string_view document);

}  // namespace runtime

// The argument vectors of the toolbar's starts: window and console forms, quoted program texts,
// the installation folder, the console prefix of shown runs, the installed names, and the
// look-up of the program a vector runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tools/tesseron/launch_vectors.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Tesseron;
using Vector = std::vector<std::string>;

TEST(LaunchVectors, EachFormGivesItsVector) {
    struct Case {
        const char* what;
        std::string program;
        int options;
        Vector arguments;
        Launch_Form form;
        std::string install, prefix;
        Vector expected;
    };
    // The installation folder is put before the program only in console form; window form leaves
    // "densmap" bare although "/s/" is set. The console prefix is split into words, so "xterm -e"
    // fills two places. A hidden run loses the prefix but keeps the folder. Arguments are trimmed,
    // dropped if blank, and never split: "  my job.rcf  " stays one element. A program text is
    // split at blanks, with quotes holding a path together: "\"/opt/my tools/x\" -v" plus "f"
    // gives three elements.
    const std::vector<Case> cases = {
        {"window form: the program and its argument", "densmap", Start_Shown, {"lamo.inp"}, Launch_Form::Window, "/s/",
         "xterm -e", {"densmap", "lamo.inp"}},
        {"an absent or blank argument is no argument", "densmap", Start_Shown, {"   "}, Launch_Form::Window, "", "xterm -e",
         {"densmap"}},
        {"an argument with blanks around it is one argument", "tabex", Start_Shown, {"  my job.rcf  "},
         Launch_Form::Window, "", "", {"tabex", "my job.rcf"}},
        {"console form: prefix, installed program, argument", "kvescan", Start_Shown, {"lamo.sat"}, Launch_Form::Console,
         "/opt/suite/", "xterm -e", {"xterm", "-e", "/opt/suite/kvescan", "lamo.sat"}},
        {"console form without installation folder", "kvescan", Start_Shown, {}, Launch_Form::Console, "", "xterm -e",
         {"xterm", "-e", "kvescan"}},
        {"a blank prefix puts the program first", "refx", Start_Wait, {"a b", "a b", "lprompt"}, Launch_Form::Console,
         "/s/", "", {"/s/refx", "a b", "a b", "lprompt"}},
        {"a hidden console run has no terminal", "mapsynth", Start_Hidden | Start_Wait, {"x.inp"}, Launch_Form::Console,
         "/s/", "xterm -e", {"/s/mapsynth", "x.inp"}},
        {"a program text with blanks that names no file is a command line", "xterm -e top", Start_Shown, {},
         Launch_Form::Window, "", "", {"xterm", "-e", "top"}},
        {"a program text with quotes is split as a command line", "\"/opt/my tools/x\" -v", Start_Shown, {"f"},
         Launch_Form::Window, "", "", {"/opt/my tools/x", "-v", "f"}},
        {"the suite's other names become the installed ones", "ghklmerge", Start_Shown, {"a.hkm"}, Launch_Form::Window,
         "", "", {"hklmergew", "a.hkm"}},
        {"gnexalo", "gnexalo", Start_Shown, {}, Launch_Form::Window, "", "", {"nexalogui"}},
        {"curvello-2006", "curvello-2006", Start_Shown, {"a.prf"}, Launch_Form::Window, "", "", {"curvello", "a.prf"}},
        {"a blank program text starts nothing", "   ", Start_Shown, {"x"}, Launch_Form::Window, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // State and settings are local to the case, so nothing depends on the toolbar's shared
        // state.
        Toolbar_State state;
        state.install_dir = c.install;
        Toolbar_Settings settings;
        settings.console_prefix = c.prefix;
        const Vector vector = Launch_Vector(c.program, c.options, c.arguments, c.form, state, settings);
        EXPECT_EQ(vector, c.expected);
        // A blank program text gives an empty vector, which has no first element to look at.
        if (vector.empty()) continue;
        // The prefix stands in front only for a console run that is not hidden and has a prefix.
        // The prefix used here is two words long, so the program is then at index 2; a case with a
        // prefix of another length would need another index.
        const bool behind_prefix = c.form == Launch_Form::Console && (c.options & Start_Hidden) == 0 && !c.prefix.empty();
        EXPECT_EQ(Program_Of_Vector(vector, settings, c.options, c.form), behind_prefix ? vector[2] : vector[0]);
    }
}

TEST(LaunchVectors, ProgramsAreFoundByPathOrOnTheSearchPath) {
    test_support::Scratch_Directory folder("tesseron_programs");
    const fs::path tool = folder.path() / "standin";
    std::ofstream(tool) << "#!/bin/sh\n";
    const fs::path plain = folder.path() / "plain";
    // A new file gets no execute permission by default, so "plain" exists on the search path but
    // cannot be run.
    std::ofstream(plain) << "text\n";
    fs::permissions(tool, fs::perms::owner_all);
    const char* kept = std::getenv("PATH");
    const std::string kept_value = kept ? kept : "";
    // The first entry does not exist, so the search has to pass over it and go on to the scratch
    // folder.
    setenv("PATH", ("/nonexistent:" + folder.path().string()).c_str(), 1);
    EXPECT_EQ(Find_Program("standin"), tool.string());
    EXPECT_EQ(Find_Program(tool.string()), tool.string());
    // Existing is not enough: a file without execute permission is not found, either by name or by
    // its full path.
    EXPECT_EQ(Find_Program("plain"), "");
    EXPECT_EQ(Find_Program(plain.string()), "");
    EXPECT_EQ(Find_Program("no-such-program-here"), "");
    // A path with blanks that names a file is one word.
    fs::create_directories(folder.path() / "my tools");
    // This file is not made executable: to be taken as one word, a text with blanks only has to
    // name an existing file. The blanks around it are trimmed. Compare "xterm -e top", which names
    // no file and is split.
    std::ofstream(folder.path() / "my tools" / "run it") << "#!/bin/sh\n";
    EXPECT_EQ(Program_Words("  " + (folder.path() / "my tools" / "run it").string() + " "),
              (Vector{(folder.path() / "my tools" / "run it").string()}));
    // An empty name joined to a search path entry would name the folder itself, so it must give no
    // program.
    EXPECT_EQ(Find_Program(""), "");
    setenv("PATH", kept_value.c_str(), 1);
}

}  // namespace

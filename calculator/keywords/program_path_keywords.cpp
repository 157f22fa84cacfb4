// Program path, report and settings keywords: SET changes the path of an outside program for
// the rest of the run, REPORT asks for the structural report of a CIF file, SETTING for the
// listing of the settings in force.
#include <array>
#include <string>
#include <string_view>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"

namespace Calculator {

namespace {

// The item word is a prefix test ("EDITORS" names the editor). The path is kept as typed and
// lasts for this run only; the settings file is not rewritten.
void Set() {
    const Keyword_Line& K = Shared_State().KEYWORD_LINE;
    if (K.NB_ARG != 2) {
        CHECK_ARG("2", "SET");
        return;
    }
    const std::string& item = K.ARG_STRING[0];
    Application* application = nullptr;
    if (item.starts_with("BROWSER")) application = &Shared_State().SETTINGS_DATA.MY_BROWSER;
    else if (item.starts_with("EDITOR")) application = &Shared_State().SETTINGS_DATA.MY_EDITOR;
    else if (item.starts_with("PDFLATEX")) application = &Shared_State().SETTINGS_DATA.MY_PDFLATEX;
    if (!application) {
        CHECK_ARG("unknown", "SET");
        return;
    }
    // The path whole, however long, as typed.
    application->command = Typed_Argument(2);
    // The program named here is the one to start next time: whether it can be started is
    // told when it is.
    application->defined = !application->command.empty();
}

// A kind word of REPORT, applied when the field is one; false for any other field. A field
// with a point or a folder separator is a file name even when it begins like a kind word
// ("EXTRA.CIF", "TXT/X.CIF").
bool Report_Kind(std::string_view field) {
    Command_Line_Flags& c = Shared_State().COMMAND_LINE_FLAGS;
    if (field.find_first_of("./\\") != std::string_view::npos) return false;
    if (field.starts_with("LONG") || field.starts_with("EXT")) {
        c.REPORT_LONG = true;
    } else if (field.starts_with("TXT")) {
        c.REPORT_TXT = true;
        c.REPORT_LONG = true;
    } else if (field.starts_with("LATEX")) {
        c.REPORT_LATEX = true;
        c.REPORT_LONG = true;
    } else {
        return false;
    }
    return true;
}

// A kind word and a CIF file name, in either order; one field that is no kind word is the
// file name, taken whole as typed. Two fields of which neither is a kind word name no report
// that can be told from the other: the line is refused, so that no earlier file is reported in
// its place. The text and LaTeX switches, once raised, stay raised until the report is written
// (the report puts every switch back).
void Report() {
    const Keyword_Line& K = Shared_State().KEYWORD_LINE;
    Command_Line_Flags& c = Shared_State().COMMAND_LINE_FLAGS;
    // A line run at once builds its own report or, refused, none.
    if (Keyword_Line_Runs_At_Once()) Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_REPORT = false;
    c.REPORT_LONG = false;
    if (K.NB_ARG == 0) {
        c.REPORT_CIF_FILE_NAME = "archive.cif";
    } else if (K.NB_ARG == 1) {
        c.REPORT_CIF_FILE_NAME = Report_Kind(K.ARG_STRING[0]) ? std::string("archive.cif") : Typed_Argument(1);
    } else {
        if (Report_Kind(K.ARG_STRING[0])) {
            c.REPORT_CIF_FILE_NAME = Typed_Argument(2);
        } else if (Report_Kind(K.ARG_STRING[1])) {
            c.REPORT_CIF_FILE_NAME = Typed_Argument(1);
        } else {
            CHECK_ARG("unknown", "REPORT");
            return;
        }
    }
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_REPORT = true;
}

void Setting() { Shared_State().KEYWORD_FLAGS.KEYWORD_SETTING = true; }

constexpr std::array Forms = {
    Keyword_Form{"SET", Set},         Keyword_Form{"REPORT", Report},     Keyword_Form{"CREATE_REPORT", Report},
    Keyword_Form{"SETTING", Setting}, Keyword_Form{"SETTINGS", Setting},
};

}  // namespace

void Register_Program_Path_Keywords() { Register_Keyword_Forms(Forms); }

}  // namespace Calculator

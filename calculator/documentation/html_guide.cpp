/*
 * Writes vernadin.html from top to bottom in one pass on HTML_UNIT, in the order in which
 * CREATE_VERNADIN_HTML_GUIDE calls the section functions. Ready markup goes straight to Out, while
 * table lines and settings values are first trimmed and escaped by Table_Line or Text. The order
 * of the sections matters: some leave HTML elements open that a later one closes, and the contents
 * list links to anchors that later sections write. A failed write does not come back to the
 * section that made it, since Out hands it to Guide_Failed, which ends the run.
 */
#include "calculator/documentation/html_guide.hpp"

#include <array>
#include <string>
#include <string_view>

#include "calculator/documentation/html_style.hpp"
#include "calculator/documentation/keyword_help.hpp"
#include "calculator/documentation/news_list.hpp"
#include "calculator/documentation/online_help.hpp"
#include "calculator/documentation/text_tables.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/external_applications.hpp"
#include "calculator/shell/keyword_names.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// A bare name, so the guide lands in the current folder. Opening the file, the messages and the
// browser launch all use this constant, which keeps them in step.
constexpr std::string_view Guide_File = "vernadin.html";
// The closing slash is needed: file names are appended directly, as in folder + "rint.lmk".
constexpr std::string_view Download_Folder = "https://refinora.example.org/vernadin/";

// The guide's writer: the first failed record is reported with the system's reason (a full
// disk, a folder that cannot be written) and ends the run.
[[noreturn]] void Guide_Failed(std::string_view what, const runtime::Io_Result& failure) {
    (void)runtime::Close(HTML_UNIT);
    // The reason comes from the caller's failed operation, not from the close just above. A result
    // without a text is possible, so a fixed phrase then fills the message instead of leaving
    // nothing after the colon.
    const std::string reason = failure.message.empty() ? std::string("the system gave no reason") : failure.message;
    WRITE_INFO("");
    WRITE_INFO(" >>> Unable to " + std::string(what) + " the " + std::string(Guide_File) + " file: " + reason + " !");
    WRITE_INFO(" Program will be stopped !");
    // The function is declared noreturn, so STOP_PROGRAM must not come back; control running off
    // the end here would be undefined behaviour. The messages therefore have to precede it.
    STOP_PROGRAM(1);
}

// Callers chain their records without looking at a result, because the check is made here.
// Guide_Failed does not return, so no section goes on after a record that could not be written.
// The text is written as given: anything that may hold "&", "<" or ">" as plain characters has to
// be escaped beforehand.
void Out(std::string_view record) {
    if (const runtime::Io_Result written = runtime::Write_Line(HTML_UNIT, record); !written.ok()) Guide_Failed("write", written);
}

// A table line: without its trailing blanks, "&", "<" and ">" escaped.
void Table_Line(std::string_view line) { Out(HTML_ESCAPE(Trim_Right(line))); }

// The target is the anchor "vernadin_main" written by Guide_Head; a change of name must be made in
// both places.
void Return_Link() { Out("<A HREF=\"#vernadin_main\">[return]</a>"); }

// Does the same work as Table_Line but returns the string, for a value set inside a longer record.
// Escape a value once only: a second pass would turn the "&" of each reference into a reference of
// its own, and the reader would see the code instead of the character.
std::string Text(std::string_view text) { return HTML_ESCAPE(Trim_Right(text)); }

// The keyword-list name that leads to help entry k.
std::string List_Name_Of_Entry(int k) {
    // The names are tried in list order and the first one whose entry is k wins, so when several
    // names lead to one entry the earliest gives the anchor. The whole list may be scanned for
    // each entry, which is acceptable for a guide written once per call.
    for (const std::string& name : Shared_State().HELP_STRING)
        if (HELP_ENTRY_OF_WORD(name) == k) return std::string(Trim_Right(name));
    // An entry that no listed name leads to gets an empty name; its help is still written, under
    // an empty anchor.
    return std::string();
}

// A component of a user matrix as the matrix listing shows it, in ten columns with five
// decimals ("   0.50000"): the guide's line reads back as the same matrix.
std::string Matrix_Component(float value) { return runtime::Format("(F10.5)", value); }

// The four leading blanks show in the page because the example stands in a preformatted block. The
// name is not escaped, so it must be fit for HTML as it is.
void Section_Header(std::string_view name) { Out("    <font color=\"darkred\">" + std::string(name) + "</font>"); }

// Adds the same four-blank indent as Section_Header and does not escape. A value taken from the
// settings must go through Text before it is joined to the line, as the VERNADIN_url one does.
void Example_Line(std::string_view line) { Out("    " + std::string(line)); }

// Pads the key to 29 characters and the value to 11, so that the equals signs line up. With
// "X_pattern_step" (14 characters) 15 blanks are added, and after the indent of Example_Line the
// "=" is the 34th character of the record. The resize also cuts, so a key longer than 29 or a
// value longer than 11 would lose its end.
std::string Pattern_Line(std::string_view key, std::string_view value) {
    std::string line(key);
    line.resize(29, ' ');
    std::string v(value);
    v.resize(11, ' ');
    return line + "= " + v;
}

// The example's sections of applications, web addresses, device, user, array sizes, .INS
// creation and parameters; its VERNADIN_url is the one of the settings in force.
void Example_Applications_To_Parameters(const Settings_Data& s) {
    // The values in these sections are fixed samples, not the user's own, apart from VERNADIN_url.
    // The empty record after each section keeps the blocks apart on the page.
    Section_Header("[EXTERNAL APPLICATIONS]");
    Example_Line("browser = \"C:\\Program Files\\Mozilla Firefox\\firefox.exe\"");
    Example_Line("editor  = \"C:\\Program Files\\Keditw\\KEDITW32.EXE\"");
    Out("");
    Section_Header("[WEB ADDRESS]");
    Example_Line("refinora   = https://refinora.example.org");
    Example_Line("lab        = https://laboratory.example.org");
    Example_Line("vernadin   = " + Text(s.VERNADIN_url));
    Example_Line("plotter    = https://refinora.example.org/plotter");
    Out("");
    Section_Header("[DEVICE]");
    for (std::string_view line : {"diffractometer = APEXII AXS Bruker", "!diffractometer = KCCD Nonius",
                                  "!diffractometer = Bruker SMART X2S benchtop",
                                  "laboratory     = Crystallography laboratory, Example City",
                                  "radiation      = X_Mo", "wave_A         = 0.71073", "temperature    = 150(2)"})
        Example_Line(line);
    Out("");
    Section_Header("[USER]");
    Example_Line("name        = DOE");
    Example_Line("first_name  = Jane");
    Out("    address     = Crystallography laboratory, " + std::string("1 Example Street, Example City"));
    Example_Line("email       = jane.doe@example.org");
    Example_Line("web         = https://laboratory.example.org");
    Example_Line("team        = Crystallography");
    Out("");
    Section_Header("[ARRAYS DIMENSIONS]");
    Example_Line("hkl_reflections = 200000       ! max. number of hkl reflections in a file");
    Out("");
    Section_Header("[CREATE INS]");
    Example_Line("get_sample_ID = 0          ! get sample ID (default=job)");
    Example_Line("temperature   = 100K       ! experimental temperature value");
    Example_Line("u_threshold   = 0.1        ! atoms with U_iso > U_threshold will be excluded");
    Out("");
    Section_Header("[PARAMETERS]");
    Example_Line("i_sig       = 3.         ! used in the SEARCH_GROUP procedure");
    Example_Line("threshold   = 0.03       ! used in the SEARCH_GROUP procedure ");
    Example_Line("d_max_A     = 3.5        ! used with the CONN keyword (connectivity calculation)");
    Out("");
}

// The example's sections of command-line arguments, programs and options.
void Example_Arguments_To_Options() {
    // Fixed sample text that does not follow the settings in force: a new default elsewhere has to
    // be copied here by hand. Blanks inside the strings are part of the layout, since they align
    // the equals signs and the "!" remarks.
    Section_Header("[COMMAND LINE ARGUMENTS]");
    for (std::string_view line : {"create_ACE       = 1          ! .ACE file for Carine",
                                  "create_CEL       = 1          ! .CEL file for PowderCELL",
                                  "create_LMK       = 1          ! .LMK file for VERNADIn",
                                  "create_INS       = 1          ! .INS file for SHELXL",
                                  "create_SCN       = 1          ! .SCN file for Scenexa",
                                  "create_CIF_pymol = 0          ! X_pml.CIF for PYMOL",
                                  "create_PAT_PRF   = 1          ! .PRF file for Refinora"})
        Example_Line(line);
    Out("");
    Section_Header("[PROGRAMS]");
    Example_Line("structure_solution_name         = SIR97");
    Out("    structure_solution_reference    = " + std::string("Altomare et al., ") + "J. Appl. Cryst. 32 (1999) 115-119");
    Example_Line("structure_solution_cif_ref      = SIR97 (Altomare et al., 1999)");
    Example_Line("structure_refinement_name       = SHELXL-97");
    Out("    structure_refinement_reference  = " + std::string("Sheldrick, G. M. (2008). Acta Cryst. A64, 112-122"));
    Out("    structure_refinement_cif_ref    = " + std::string("SHELXL-97 (Sheldrick, 2008)"));
    Example_Line("absorption_correction_name      = SADABS");
    Out("    absorption_correction_reference = " + std::string("Sheldrick, G. M. SADABS, Bruker AXS Inc."));
    Out("    absorption_correction_cif_ref   = " + std::string("SADABS (Sheldrick, Bruker AXS Inc.)"));
    Out("");
    Section_Header("[OPTIONS]");
    Example_Line("LOCK_wave_value             = 0.02      ! lock current wavelength to anticathode value");
    Out("    CIF_format80                = 0         ! formatted line, when creating a CIF file, " +
        std::string(" if more than 80 characters"));
    Example_Line("CIF_torsion_limit           = 170.      ! exclude torsion angle if greater than this limit");
    Example_Line("include_RES_file            = 1         ! include .RES file in the archive_vernadin.cif file");
    Example_Line("include_HKL_file            = 1         ! include .HKL file in the archive_vernadin.cif file");
    Out("    update_parameters           = 1         ! update parameters after transformation" +
        std::string("(cell parameters, atomic coordinates) "));
    Example_Line("report_header               = 1         ! Write header in structural report");
    Example_Line("skip_start_menu             = 1         ! Skip start menu");
    Example_Line("hkl_statistics              = 1         ! Ouput statistics on hkl reflections");
    Example_Line("hkl_format                  = 3I4,2F8.2 ! format for .hkl file (h,k,l,F2,sig)");
    Example_Line("cartesian_frame%type        = A         ! A: x//a ; C: z//c");
    Out("    pdp_beam                    = X         ! Beam for powder diffraction pattern calculation" +
        std::string(" (N for neutrons / X for X-rays)"));
    Example_Line("pdp_wave                    = 1.5406    ! Wavelength used for powder diffraction pattern calculation");
    Out("");
}

// The example's pattern-simulation section.
void Example_Pattern_Simulation() {
    Section_Header("[PATTERN SIMULATION (Pseudo-Voigt profile)]  ");
    Out("    X_profile_U                  = 0.0055    ! U value of the Cagliotti formula : " +
        std::string("FWHM2 = U*TAN**2(theta) + V*TAN(theta) + W"));
    Example_Line("X_profile_V                  = -0.0015   ! V value ");
    Example_Line("X_profile_W                  = 0.0036    ! W value ");
    // The degree sign as the settings file has it: the single byte 0xB0.
    Example_Line("X_profile_eta0               = 0.3       ! Lorentzian components : eta = eta\xB0 + 2theta * eta1");
    // The array size is written out and must follow the list. With fewer than 16 pairs the missing
    // ones would be empty views, each printed as a line with a lone "="; with more, the code does
    // not compile.
    constexpr std::array<std::array<std::string_view, 2>, 16> pattern = {{
        {"X_profile_eta1", "0."}, {"X_pattern_step", "0.01"}, {"X_pattern_xmin", "0."},
        {"X_pattern_xmax", "120."}, {"X_pattern_scale", "100."}, {"X_pattern_background", "50."},
        {"N_profile_U", "0.0146"}, {"N_profile_V", "-0.0375"}, {"N_profile_W", "0.0475"},
        {"N_profile_eta0", "0.01"}, {"N_profile_eta1", "0."}, {"N_pattern_step", "0.025"},
        {"N_pattern_xmin", "0."}, {"N_pattern_xmax", "120."}, {"N_pattern_scale", "1000."},
        {"N_pattern_background", "50."},
    }};
    // These pairs carry no remark, so Pattern_Line can do the alignment that the lines above have
    // typed in.
    for (const auto& [key, value] : pattern) Example_Line(Pattern_Line(key, value));
    Out("");
}

// The settings in force: user matrices and shortcuts.
void Example_User_Sections(const Settings_Data& s) {
    // A count of zero leaves out the header as well, so the example shows no empty section.
    if (s.USER_MAT_count != 0) {
        Section_Header("[USER TRANSFORMATION MATRICES]");
        // The count comes from the settings, so the second test keeps the index inside the tables
        // even if it is larger than User_Mat_Max. The loop runs from 1 because i is also the
        // number shown in the MAT_ name.
        for (int i = 1; i <= s.USER_MAT_count && i <= User_Mat_Max; ++i) {
            // The two tables are offset differently: the user matrices follow the first 33 slots
            // of TRANSF_MAT, while their texts start at 0. For i = 1 the matrix is at index 33 and
            // its text at index 0.
            const auto& m = Shared_State().TRANSF_MAT[static_cast<std::size_t>(32 + i)];
            std::string line = "    MAT_" + std::to_string(i) + "                        = ";
            // The outer loop runs over columns and the inner one over rows, so the nine numbers
            // come out column by column: m[0][0], m[1][0], m[2][0], then m[0][1] and so on.
            // Swapping the loops would print the transposed matrix. Two extra blanks set off each
            // group of three.
            for (std::size_t column = 0; column < 3; ++column) {
                line += "  ";
                for (std::size_t row = 0; row < 3; ++row) line += Matrix_Component(m[row][column]);
            }
            // Only the remark is escaped, as it is free text; the number fields are written as
            // formatted.
            Out(line + "   !  " + Text(Shared_State().USER_MAT_TEXT[static_cast<std::size_t>(i - 1)]));
        }
        Out("");
    }
    // Written whether or not there are matrices, so the shortcuts are set off from the section
    // before them in both cases.
    Out("");
    if (s.SHORTCUT_count != 0) {
        Section_Header("[USER SHORTCUTS]");
        // At most ten shortcuts are listed, whatever the count says. Unlike the matrix loop this
        // one starts at 0, because no number is shown.
        for (int i = 0; i < s.SHORTCUT_count && i < 10; ++i) {
            // The keyword is cut or padded to 20 characters before it is escaped, so the column is
            // measured in characters the reader sees. "A&B" is padded to 20 and then grows to 24
            // in the file, but still takes 20 places on the page; escaping first would shift the
            // equals sign.
            std::string keyword = s.SHORTCUT_KW[static_cast<std::size_t>(i)].substr(0, 20);
            keyword.resize(20, ' ');
            Out("    " + HTML_ESCAPE(keyword) + " = " + Text(s.SHORTCUT_DETAILS[static_cast<std::size_t>(i)]));
        }
        Out("");
    }
}

void Settings_Example() {
    // A reference to the shared settings, not a copy. The sections must be called in this order,
    // since together they form one sample file with the user's matrices and shortcuts at its end.
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    Example_Applications_To_Parameters(s);
    Example_Arguments_To_Options();
    Example_Pattern_Simulation();
    Example_User_Sections(s);
}

void Link(std::string_view address, std::string_view text, bool new_window = false) {
    // Opens the list item and the anchor but closes neither. The caller's text has to end the
    // anchor itself, and may add markup after it, which is why it is not escaped. With new_window
    // the target attribute is put in before the tag is closed.
    Out(" <li class=\"item\"><a href=\"" + std::string(address) + (new_window ? "\" target=\"_blank\">" : "\">") +
        std::string(text));
}

// The comment header, the head with the style sheet and the title.
void Guide_Head(const Settings_Data& s) {
    // The comment header.
    Out("<!-- VERNADIn user's guide (HTML file) created by VERNADIn.exe");
    Out("     Web site : " + std::string(Download_Folder));
    // Both settings are escaped even inside the header comment: a value with two hyphens and a ">"
    // would otherwise end that comment early and spill the rest onto the page.
    Out("     Version : " + Text(s.VERNADIN_version));
    Out("     Author  : " + Text(s.VERNADIN_author));
    Out("!-->");

    // The head and the title.
    Out("<HTML>");
    Out("<HEAD>");
    // WRITE_HTML_CSS only tells that a record failed, not why. The flush is called to get a result
    // that may carry the system's reason for the report.
    if (!WRITE_HTML_CSS(HTML_UNIT, "vernadin")) Guide_Failed("write", runtime::Flush(HTML_UNIT));
    // Target of the links made by Return_Link.
    Out("<A NAME=\"vernadin_main\"></A>");
    Out("<TITLE>VERNADIn user's guide</TITLE>");
    Out("</HEAD>");
    Out("<BODY BGCOLOR=\"#FFFFFF\">");
    Out("<br><br>");
    Out("<p class='title_main'>VERNADIn</p>");
    // This preformatted block stays open beyond the function: the banner and the introduction are
    // written in it, and Guide_Introduction_And_Keywords closes it. The centering begun next is
    // ended earlier, right after the banner.
    Out("<pre style='font-size:14' class='color_grey1'>");
    Out("<center>");
}

// The banner and the table of contents.
void Guide_Banner_And_Contents() {
    // The banner.
    for (std::size_t i = 1; i < Shared_State().TEXT_MODULE.TITLE_LINE.size(); ++i) Table_Line(Shared_State().TEXT_MODULE.TITLE_LINE[i]);
    Out("</center>");
    Out("");

    // The contents.
    Out("<ul>");
    // The part after "#" has to match, letter for letter, an anchor name written by one of the
    // later section functions. A new section needs its line here and its anchor there.
    Out("<li class=\"item_2\"><A HREF=\"#intro\">&nbsp;&nbsp;Introduction</A>");
    Out("<li class=\"item_2\"><A HREF=\"#kw_list\">&nbsp;&nbsp;List of VERNADIn keywords</A>");
    Out("<li class=\"item_2\"><A HREF=\"#kw_details\">&nbsp;&nbsp;Details of VERNADIn keywords</A>");
    Out("<li class=\"item_2\"><A HREF=\"#cla_section\">&nbsp;&nbsp;List of VERNADIn command line arguments</A>");
    Out("<li class='item_2'><A HREF='#vernadin_news'>&nbsp;&nbsp;What's new ?</A>");
    Out("<li class=\"item_2\"><A HREF=\"#vernadin_ini\">&nbsp;&nbsp;<font face=\"courier\"><b>vernadin.ini</b></font>"
        " setting file</A>");
    Out("<li class=\"item_2\"><A HREF=\"#vernadin_lmk\">&nbsp;&nbsp;Examples of <b><font face=\"courier\"><b>.LMK</b>"
        "</font></b> input files</A>");
    Out("<li class=\"item_2\"><A HREF=\"#vernadin_links\">&nbsp;&nbsp;VERNADIn download and links</a>");
    Out("<li class=\"item_2\"><A HREF=\"#vernadin_linux\">&nbsp;&nbsp;Linux version</a>");
    Out("</ul>");
    Out("");
    Out("</p>");
}

// The introduction, the keyword list and the help entry of every keyword.
void Guide_Introduction_And_Keywords() {
    // The introduction.
    Out("<A NAME=\"intro\"></A><p class=\"title_1\">&nbsp;&nbsp;Introduction :<br></p>");
    // Must stay ahead of the loop, which reads HEADER_LINE.
    DEF_HEADER_LINES();
    for (const std::string& line : Shared_State().TEXT_MODULE.HEADER_LINE) Table_Line(line);
    Out("");
    Return_Link();
    Out("</pre>");

    // The keyword list.
    Out("<A NAME=\"kw_list\"></A><p class=\"title_1\">&nbsp;&nbsp;List of VERNADIn keywords :<br></p>");
    Out("<ul><ul>");
    for (const std::string& name : Shared_State().HELP_STRING) {
        // Trimmed because the name serves as link target as well as visible text.
        // List_Name_Of_Entry trims in the same way, so the two sides match; a trailing blank on
        // one side would break the link.
        const std::string n(Trim_Right(name));
        Out("   <li class=\"item\"><A HREF=\"#" + n + "\">" + n + "</A>");
    }
    Out("</ul></ul><br>");
    Out("<pre style='font-size:14' class='color_grey1'> ");

    // The help entry of every keyword.
    DEF_KEYWORDS_LINES();
    Return_Link();
    Out("<A NAME=\"kw_details\"></A><p class=\"title_1\">&nbsp;&nbsp;Details of VERNADIn keywords :<br></p>");
    for (int k = 1; k <= Keyword_Count; ++k) {
        // Help entries are numbered from 1, as List_Name_Of_Entry expects, but stored from 0, so
        // entry 1 is read at index 0.
        const std::size_t entry = static_cast<std::size_t>(k - 1);
        const auto& lines = Shared_State().TEXT_MODULE.HELP_LINE[entry];
        Out("<A NAME=\"" + List_Name_Of_Entry(k) + "\"></A>");
        // The second stored line serves as the heading. The body then starts at the fourth, so the
        // first and third are not shown: with HELP_LINES_NB equal to 6, the body is lines[3] to
        // lines[5]. An entry with fewer than four lines gets its heading alone.
        Out("<p class='title_3'>" + Text(lines[1]) + "</p> <pre style='font-size:14' class='color_grey1'>");
        for (int i = 4; i <= Shared_State().TEXT_MODULE.HELP_LINES_NB[entry]; ++i) Table_Line(lines[static_cast<std::size_t>(i - 1)]);
        Out("<A HREF=\"#kw_list\">[return to keywords list]</a>");
        Out("<hr></pre>");
    }
}

// The command-line arguments and the news.
void Guide_Arguments_And_News() {
    // The command-line arguments.
    DEF_COMMAND_LINE_ARGUMENTS();
    Return_Link();
    Out("<A NAME=\"cla_section\"></A><p class=\"title_1\"> List of VERNADIn command line arguments :<br></p>");
    for (std::size_t k = 0; k < static_cast<std::size_t>(Cla_Entry_Count); ++k) {
        const auto& lines = Shared_State().TEXT_MODULE.CLA_LINE[k];
        // The layout differs from the keyword help: here the first line is the heading and the
        // body follows at once. With CLA_LINES_NB equal to 3, lines[1] and lines[2] make up the
        // body.
        Out("<p class='title_3'>" + Text(lines[0]) + "</p><pre style='font-size:14' class='color_grey1'>");
        for (int j = 2; j <= Shared_State().TEXT_MODULE.CLA_LINES_NB[k]; ++j) Table_Line(lines[static_cast<std::size_t>(j - 1)]);
        Out("</pre>");
    }
    Return_Link();
    Out("</pre>");
    Out("<br>");

    // The news.
    Out("<A NAME='vernadin_news'></A><p class='title_1'>&nbsp;&nbsp;What's new in VERNADIn ?<br></p>");
    Out("<pre>");
    // Called between the opening and the closing of a preformatted block, so the news has to be
    // written at this point and not before or after.
    WRITE_VERNADIN_NEWS("HTML");
    Out("");
    Return_Link();
    Out("</pre>");
    Out("<br>");
}

// The settings file and its example.
void Guide_Settings_File() {
    // The settings file.
    Out("<A NAME=\"vernadin_ini\"></A><p class=\"title_1\">&nbsp;&nbsp;<font face=\"courier\"><b>vernadin.ini</b>"
        "</font> setting file :<br></p>");
    // These sentences hold markup of their own, so they go through Out; Table_Line would escape
    // the tags and show them as text.
    for (std::string_view line :
         {"<p class=\"retrait_1\">A setting file can be used by <b>VERNADIn</b>, containing ",
          "the definition of different parameters such as external applications that can be",
          "launched from <b>VERNADIn</b> (browser, editor ...) or defaut values about",
          "diffractometer, author, structure solution and refinement programs  ... ",
          "This setting file, called <font face=\"courier\"><b>vernadin.ini</b></font> has to be located",
          "in the folder related to <b>VERNADIn</b> through the <font face=\"courier\"><b>VERNADIN</b></font>",
          "environment variable.</p>"})
        Out(line);
    Out("<p class=\"retrait_1\">Example of setting file:</p>");
    Out("<pre>");
    // Kept inside the preformatted block, without which the browser would run the example's lines
    // together and drop the blanks that align them.
    Settings_Example();
    Return_Link();
    Out("</pre>");
    Out("<br>");
}

// The example job files, the links and the Linux version.
void Guide_Examples_And_Links() {
    // The example job files.
    const std::string folder(Download_Folder);
    // The anchor name is the one the contents list points to. The addresses below are built from
    // folder, so moving the downloads means changing Download_Folder only.
    Out("<A NAME=\"vernadin_lmk\"></A><p class=\"title_1\">&nbsp;&nbsp;Examples of <font face=\"courier\"><b>.LMK</b>"
        "</font> input files :<br></p>");
    Out("<ul>");
    Link(folder + "rint.lmk", "  Calculation of internal R factor from hkl data included in a import.cif file</a><p>");
    Link(folder + "vernadin_pnma.lmk", "  Pnma space group information</a><p>");
    Link(folder + "vernadin_pbnm_pnma.lmk", "  Transformation from Pbnm to Pnma space group</a><p>");
    Link(folder + "vernadin_si_x.lmk", "  Simulation of a X-ray diffraction pattern for Si</a><p>");
    Link(folder + "vernadin_si_x_100.lmk", "  Simulation of a X-ray diffraction pattern for Si (particles size=100A)</a><p>");
    Link(folder + "vernadin_si_n.lmk", "  Simulation of a neutron diffraction pattern for Si</a><p>");
    Link(folder + "vernadin_y2o3.lmk", "  Atom connectivity in Y2O3</a><p>");
    Link(folder + "vernadin_y2o3_bvs.lmk", "  Bond valence calculation in Y2O3</a><p>");
    Link(folder + "vernadin_ambi_mu.lmk", "  X-ray absorption coefficient calculation (case of ammonium bitartrate)</a>");
    Out("<p>");
    Out("</ul>");
    Out("<br>");

    // The links.
    Out("<A NAME=\"vernadin_links\"></A><p class=\"title_1\">&nbsp;&nbsp;VERNADIn links :<br></p>");
    Out("<ul>");
    Link(folder + "vernadin.exe", "VERNADIn.exe (for Windows)</a>");
    Out("<p>");
    Link(folder + "vernadin.ini", "Example of VERNADIn setting file</a>");
    Out("<p>");
    Link(folder + "vernadin.css", "Example of CSS file for HTML user's guide</a>");
    Out("<p>");
    Link(folder + "vernadin_report.css", "Example of CSS file for HTML structural report</a>");
    Out("<p>");
    // This address does not lie under the download folder, so it is given in full, and it opens in
    // a new window so that the guide stays on screen.
    Link("https://refinora.example.org/latimod", "LATIMOD repository</a>", true);
    Out("<p>");
    Out(" <li class=\"item\"><a href=\"https://refinora.example.org/" + std::string("latimod/description\" target=\"_blank\">Latimod:</A>"));
    Out(" <font color=\"black\">" + std::string("Latimod, the crystallographic library of the Refinora suite") + "</font>");
    Out("</ul>");
    Out("");
    Out("<br>");

    // The Linux version.
    Out("<A NAME=\"vernadin_linux\"></A><p class=\"title_1\">&nbsp;&nbsp;VERNADIn under Linux:<br></p>");
    Out("<ul>");
    Link(folder + "linux/readme.txt", " Readme.txt</a>");
    Out("<p>");
    Link(folder + "linux/cleaned.sh", " Script for compilation</a>");
    Out("<p>");
    Link(folder + "linux/vernadin_linux_start.cpp", "vernadin_linux_start.cpp</a>");
    Out("<p>");
    Link(folder + "linux/vernadin_linux", "vernadin_linux (executable)</a>");
    Out("<p>");
    Out("</ul>");
    Out("");
    Out("<br><br><hr>");
}

}  // namespace

void CREATE_VERNADIN_HTML_GUIDE() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "create_VERNADIN_HTML");
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    (void)runtime::Close(HTML_UNIT);
    if (const runtime::Io_Result opened = runtime::Open(HTML_UNIT, Guide_File, {runtime::Status::Replace, runtime::Access::Write});
        !opened.ok())
        Guide_Failed("create", opened);
    // The section functions write to the open unit one after the other, so this order is the order
    // of the page. The head must come first, since it opens the document and the body.
    Guide_Head(s);
    Guide_Banner_And_Contents();
    Guide_Introduction_And_Keywords();
    Guide_Arguments_And_News();
    Guide_Settings_File();
    Guide_Examples_And_Links();

    // The footer.
    Out("<p class='retrait_2'>last updated: <i>" + std::string("RD / Refinora developers - ") + Text(s.VERNADIN_version) +
        "</i></P>");
    Out("</BODY>");
    Out("</HTML>");

    // Close the file and report it.
    if (const runtime::Io_Result flushed = runtime::Flush(HTML_UNIT); !flushed.ok()) Guide_Failed("write", flushed);
    (void)runtime::Close(HTML_UNIT);
    // Reached only when the flush succeeded, because Guide_Failed does not return; success is
    // therefore not reported for a guide whose last records were lost.
    WRITE_INFO("");
    WRITE_INFO("   The VERNADIn user's guide (" + std::string(Guide_File) + ") in HTML format has been created.");
    WRITE_INFO("");

    // Show it in the browser when asked; without a browser to start, say so.
    if (!Shared_State().COMMAND_LINE_FLAGS.MAN_HTML_BROWSE) return;
    // The unit is already closed here, so the browser gets the complete file. A missing browser is
    // only reported: the guide exists, and the run goes on.
    if (s.MY_BROWSER.defined)
        LAUNCH_BROWSER(Guide_File);
    else
        WRITE_INFO_FRAMED("  No browser defined in the VERNADIN.ini setting file .");
}

}  // namespace Calculator

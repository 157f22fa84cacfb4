/*
 * Opens the report files and writes what precedes and, for LaTeX, what ends the body of the
 * report. CREATE_REPORT_HEADER derives the file names from the archive name, opens the files of
 * the chosen forms, then writes the HTML opening, the LaTeX preamble and the optional header block
 * in that order. The names are kept in the shared STRUCTURAL_REPORT state, where the closing step
 * later finds them, together with the record of which logo files were copied. The LaTeX preamble
 * also defines macros used by the header block, the figure and the escaping functions, so it has
 * to be the first text in the LaTeX file. LATEX_END writes the last lines of that file.
 */
#include "calculator/report/report_header.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "calculator/documentation/html_style.hpp"
#include "calculator/report/report_output.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_filenames.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

using LTMD_Text_Utilities::Trim_Right;

// Puts a fresh, empty file on the unit. A report of the same name from an earlier run is replaced,
// and a failure is told here, so the caller needs no message of its own.
bool Open_Report_File(int unit, const std::string& name) {
    // A unit may still be connected from an earlier report; it is released first so that the
    // number can be used for the new file.
    if (runtime::Is_Connected(unit)) (void)runtime::Close(unit);
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    if (runtime::Open(unit, name, options).ok()) return true;
    WRITE_INFO("");
    WRITE_INFO(" !! The report file " + name + " cannot be created !!");
    WRITE_INFO("");
    return false;
}

// Gives "version [author]", shared by the comment blocks at the top of both files and by the
// visible header block.
std::string Version_Text() {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    return std::string(Trim_Right(s.VERNADIN_version)) + " [" + std::string(Trim_Right(s.VERNADIN_author)) + "]";
}

// Writes the HTML file from its first line to the opening BODY tag; Html_Footer_Lines closes BODY
// and HTML at the end of the report. The leading lines form one HTML comment, so a browser does
// not show them.
void Html_Opening_Lines() {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    const int u = HTML_REPORT_UNIT;
    const std::string archive = std::string(Trim_Right(Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME));
    Write_Report_Line(u, "<!-- Structural report (HTML file) created by VERNADIN.exe");
    // Escaping matters even inside the comment: an archive name holding "-->" would end it early,
    // while "--&gt;" does not.
    Write_Report_Line(u, "      Starting CIF file : " + Html_Escaped(archive));
    Write_Report_Line(u, "");
    Write_Report_Line(u, "     Web site : " + std::string(Trim_Right(s.VERNADIN_url)));
    Write_Report_Line(u, "     Version : " + Version_Text());
    Write_Report_Line(u, "");
    if (!Trim_Blanks(s.VERNADIN_report_css).empty())
        Write_Report_Line(u, "     css file : " + std::string(Trim_Right(s.VERNADIN_report_css)));
    else
        Write_Report_Line(u, "     Default css style");
    // Holds the "-->" that ends the comment begun in the first line; the tags below would be
    // swallowed by the comment without it.
    Write_Report_Line(u, "!-->");
    Write_Report_Line(u, "<HTML>");
    Write_Report_Line(u, "<HEAD>");
    (void)WRITE_HTML_CSS(u, "report");
    Write_Report_Line(u, "<TITLE>Structural report</TITLE>");
    Write_Report_Line(u, "</HEAD>");
    Write_Report_Line(u, "<BODY BGCOLOR='#FFFFFF' style='font-family:Times new roman; font-size:14; line-height:150%'>");
}

// " Date: DD-MM-YYYY  at hh:mm:ss" of the local clock.
std::string Date_Text() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the local structure instead of a buffer shared with other callers.
    localtime_r(&now, &local);
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900, hence the two additions: tm_mon 2 and tm_year
    // 124 print as 03 and 2024. The text is 30 characters long for a four-digit year, well within
    // the buffer. Its leading blank is relied on by Header_Block, which cuts it off for LaTeX.
    std::snprintf(text, sizeof text, " Date: %02d-%02d-%04d  at %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// Writes the small grey block with creator, date, folder, archive and version to the HTML and
// LaTeX files; the text form gets none. It must follow the opening lines of both forms, since its
// HTML belongs inside BODY and its LaTeX uses the \header macro.
void Header_Block() {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    const Command_Line_Flags& c = Shared_State().COMMAND_LINE_FLAGS;
    const std::string date = Date_Text();
    const std::string name = std::string(Trim_Right(s.USER_name)), first_name = std::string(Trim_Right(s.USER_first_name));
    // "?" counts as not filled in, like an empty setting. Both names must be given, otherwise the
    // block shows the date without a creator; this also ensures that the initials below are taken
    // from non-empty text.
    const bool known = !name.empty() && name != "?" && !first_name.empty() && first_name != "?";
    if (known) {
        const std::string initials = U_CASE(first_name.substr(0, 1)) + "." + U_CASE(name.substr(0, 1)) + ".";
        // A missing team does not hide the creator: "?" is printed in the brackets instead.
        const std::string team = Trim_Right(s.USER_team).empty() ? std::string("?") : std::string(Trim_Right(s.USER_team));
        if (c.REPORT_HTML) {
            Write_Report_Line(HTML_REPORT_UNIT, "<hr>");
            // The paragraph opened here, or in the branch for an unknown user, stays open: the
            // folder, archive and version lines below continue it.
            Write_Report_Line(HTML_REPORT_UNIT, "<p class=\"header\">HTML report created by " + Html_Escaped(initials) + " [" +
                                                    Html_Escaped(team) + "]  -  " + date + "<br>");
        }
        if (c.REPORT_LATEX)
            Write_Report_Line(LATEX_REPORT_UNIT, "\\header{\\LaTeX report created by " + Latex_Escaped(initials) + " [" +
                                                     Latex_Escaped(team) + "]  -  " + date + "} \\\\");
    } else {
        if (c.REPORT_HTML) {
            Write_Report_Line(HTML_REPORT_UNIT, "<hr>");
            Write_Report_Line(HTML_REPORT_UNIT, " <p class=\"header\">" + date + "<br>");
        }
        // substr(1) drops the blank that Date_Text puts in front, so the LaTeX line begins with
        // "Date:".
        if (c.REPORT_LATEX) Write_Report_Line(LATEX_REPORT_UNIT, "\\header{" + date.substr(1) + "} \\\\");
    }
    std::string folder;
    GET_CURRENT_FOLDER_NAME(folder);
    folder = std::string(Trim_Right(folder));
    const std::string archive = std::string(Trim_Right(c.REPORT_CIF_FILE_NAME));
    if (c.REPORT_HTML) {
        const int u = HTML_REPORT_UNIT;
        Write_Report_Line(u, "Working directory: <font face=\"courier\">" + Html_Escaped(folder) + "</font><br>");
        Write_Report_Line(u, "Input CIF file : " + Html_Escaped(archive) + "<br>");
        Write_Report_Line(u, "VERNADIN version : " + Version_Text());
        Write_Report_Line(u, "</p class='header'>");
        Write_Report_Line(u, "<hr>");
    }
    if (c.REPORT_LATEX) {
        const int u = LATEX_REPORT_UNIT;
        // CHECK_LATEX_FILE_NAME changes its argument in place, so it works on a copy, which is
        // then reused for the archive name. "my_data.cif" is printed from "my\_data.cif"; a bare
        // "_" outside math mode would be a LaTeX error.
        std::string work = folder;
        CHECK_LATEX_FILE_NAME(work);
        Write_Report_Line(u, "\\header{Working directory: " + std::string(Trim_Right(work)) + "} \\\\");
        work = archive;
        CHECK_LATEX_FILE_NAME(work);
        Write_Report_Line(u, "\\header{Input CIF file : " + std::string(Trim_Right(work)) + "} \\\\");
        Write_Report_Line(u, "\\header{VERNADIN version : " + Latex_Escaped(Version_Text()) + "} \\\\");
        Write_Report_Line(u, "\\rule{\\linewidth}{0.5pt}");
        Write_Report_Line(u, "\\vspace{1.0cm}");
        Write_Report_Line(u, "");
    }
}

}  // namespace

// Folders in the archive name stay in the stem: "results/sample.cif" gives "results/sample", so
// the report files land beside the archive and the HTML report may lie outside the current folder.
// Image_Path_From exists for that case.
std::string Report_Stem(std::string_view archive) {
    const std::string name = std::string(Trim_Right(archive));
    const std::size_t dot = LTMD_Text_Utilities::Extension_Point(name);
    if (dot == std::string::npos) return std::string();
    return name.substr(0, dot);
}

// To be applied once to a text, since a second pass escapes the result of the first: "a_b" becomes
// "a\_b", and then "a\bs \_b". The output relies on the \bs macro of the preamble.
void CHECK_LATEX_FILE_NAME(std::string& text) {
    // Backslashes as "\bs ", underscores as "\_"; the other characters that LaTeX reads as
    // commands, groups or comments ("%" of a folder name would hide the rest of the line) are
    // written so that they print too.
    text = Latex_Escaped(text);
}

// All wanted files are opened before the first line is written, so a file that cannot be created
// stops the report before any of them has content. The text form is only opened here and gets no
// opening lines.
bool CREATE_REPORT_HEADER() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_report_header");
    const Command_Line_Flags& c = Shared_State().COMMAND_LINE_FLAGS;
    Structural_Report_State& R = Shared_State().STRUCTURAL_REPORT;
    const std::string stem = Report_Stem(c.REPORT_CIF_FILE_NAME);
    bool opened = true;
    if (c.REPORT_HTML) {
        R.HTML_REPORT_FILE = stem + "_structural_report.HTML";
        // Once one file fails, the conditions below skip the remaining forms, so one message is
        // given and no further file is created.
        opened = opened && Open_Report_File(HTML_REPORT_UNIT, R.HTML_REPORT_FILE);
    }
    if (opened && c.REPORT_TXT) {
        R.TXT_REPORT_FILE = stem + "_structural_report.TXT";
        opened = Open_Report_File(TXT_REPORT_UNIT, R.TXT_REPORT_FILE);
    }
    if (opened && c.REPORT_LATEX) {
        R.LATEX_REPORT_FILE = stem + "_structural_report.LTX";
        // Only the name is set here; the PDF itself comes from the LaTeX run started in
        // REPORT_CLOSING, which uses this name to look for the result.
        R.PDF_REPORT_FILE = stem + "_structural_report.pdf";
        opened = Open_Report_File(LATEX_REPORT_UNIT, R.LATEX_REPORT_FILE);
    }
    if (!opened) {
        // Closes whichever units were opened before the failure. Units that were never connected
        // are passed over, so no record of what succeeded is needed.
        Close_Report_Files();
        return false;
    }
    // The order is fixed by what the header block needs: an open BODY in HTML, and in LaTeX both
    // the \header macro and \begin{document}, which the preamble writes.
    if (c.REPORT_HTML) Html_Opening_Lines();
    if (c.REPORT_LATEX) LATEX_PREAMBULE();
    if (Shared_State().SETTINGS_DATA.Report_header) Header_Block();
    return true;
}

// Writes the comment block, the fixed preamble up to the start of the document, and then the logos
// if they can be found. On return LOGO_FILE holds either both names or two empty ones, and
// LOGO_COPIED marks the files that REPORT_CLOSING may delete.
void LATEX_PREAMBULE() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "latex_preambule");
    Structural_Report_State& R = Shared_State().STRUCTURAL_REPORT;
    // The names are set anew for each report, because a run that found no logos leaves them empty.
    R.LOGO_FILE = {"Zentrix_logo.jpg", "Tarvel_logo.jpg"};
    const int u = LATEX_REPORT_UNIT;
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    std::string archive = std::string(Trim_Right(Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME));
    // Macros defined here are used elsewhere: \bs by Latex_Escaped, \header by Header_Block,
    // \SousTitre by the figure and gris50 by LATEX_END. Renaming one here breaks those lines. In
    // the French comment the literal is split after \xA7 because the "a" that follows is a
    // hexadecimal digit and would be read as part of the escape.
    static constexpr std::string_view Fixed_Lines[] = {
        "\\documentclass[11pt , a4paper]{article}",
        "%% ///////   PREAMBULE  ////// %%",
        // UTF-8, as the whole LaTeX file, so that the LaTeX program reads it without complaint
        "\\usepackage[francais,english]{babel} % adaptation de LaTeX \xC3\xA0 la langue fran\xC3\xA7" "aise",
        "% geometrie de la page",
        "\\usepackage[dvips,lmargin=2.5cm,rmargin=2.5cm,tmargin=2.5cm,bmargin=2.5cm]{geometry}",
        "\\usepackage{color}               % utilisation des couleurs",
        "\\usepackage{graphicx}            % insertion d'images",
        "\\usepackage{fancybox}            % fonctions encadrement",
        "\\renewcommand{\\thefootnote}{\\*}  % supprime le numero de la footnote",
        "\\usepackage[flushmargin]{footmisc} % supprime l'indentation de la footnote",
        "\\usepackage[pdftex,colorlinks=true,urlcolor=gris50,pdfstartview=FitH]{hyperref}   % hyperliens",
        "",
        "\\usepackage{alltt}  % permet l'ecriture mathematique a l'interieur de l'environnement verbatim",
        "%%%%%%%%%% defintion de couleurs %%%%",
        "\\definecolor{gris50}{gray}{0.50}",
        "\\definecolor{gris75}{gray}{0.75}",
        "\\definecolor{gris_clair} {rgb}{0.96078, 0.96078, 0.96078}    % rgb(245,245,245)  #f5f5f5",
        "\\definecolor{violet}     {rgb}{0.5,     0,       0.5}        % rgb{128,0,128)    #800080",
        "\\definecolor{red_25b}    {rgb}{0.5,     0,       0.1}        % rgb{127,0,25)     #7F0019",
        "\\definecolor{vert_titre} {rgb}{0.95294, 0.98039, 0.90196}    % rgb(243,250,230)  #F3FAE6",
        "\\definecolor{fonce_titre}{rgb}{0.28125, 0.22266, 0.38672}    % rgb(72, 57,99)    #483963",
        "%%%%%%%%%%%%% macros %%%%%%%%%%%%%%%%",
        "\\newcommand{\\bs}   {$\\backslash$}",
        "\\newcommand{\\header} [1]{",
        "\\tiny",
        "\\noindent",
        "\\textcolor{gris75}{#1}",
        "}",
        "",
        "% titre",
        "\\newcommand{\\titre}  [1] {",
        " \\begin{center}",
        "\\fcolorbox{black}{vert_titre}",
        "{",
        "\\parbox{8cm}{",
        "\\begin{center}",
        "\\textcolor{fonce_titre}{\\textit{#1}}",
        "\\end{center}",
        "}",
        "}",
        "\\vspace{0.5cm}",
        "\\end{center}",
        "}",
        "%",
        "% sous-titre",
        "\\newcommand{\\SousTitre}  [1] {",
        "\\vspace{0.5cm}",
        "\\noindent",
        "\\fcolorbox{gris_clair}{gris_clair}",
        "{",
        "\\parbox{14.5cm}{",
        "\\textcolor{violet}{\\hspace{0.0cm}#1}",
        "}",
        "}",
        "\\vspace{0.5cm}",
        "}",
        "%",
        "%% ///////   FIN DU PREAMBULE  ////// %%",
        "",
        "\\begin{document}",
        "\\renewcommand*\\familydefault{\\sfdefault} %% Only if the base font of the document is to be sans serif",
        "\\normalfont",
        "",
    };
    Write_Report_Line(u, "% Structural report (LATEX file) created by VERNADIN.exe");
    // The archive name needs no escaping in these lines: they begin with "%", and LaTeX ignores
    // the rest of such a line.
    Write_Report_Line(u, "%      Starting CIF file : " + archive);
    Write_Report_Line(u, "%");
    Write_Report_Line(u, "%     Web site : " + std::string(Trim_Right(s.VERNADIN_url)));
    Write_Report_Line(u, "%     Version : " + Version_Text());
    Write_Report_Line(u, "%");
    for (const std::string_view line : Fixed_Lines) Write_Report_Line(u, line);

    // The logos, both or none, from the img folder of the settings folder.
    const char* settings = std::getenv("VERNADIN");
    // An unset variable and a blank one both give an empty folder, which means a report without
    // logos, not an error.
    const std::string folder = settings ? std::string(Trim_Right(std::string(Trim_Blanks(settings)))) : std::string();
    // Only logos really found are named; only the copies this report made are removed after
    // the LaTeX run.
    R.LOGO_COPIED = {};
    if (folder.empty()) {
        R.LOGO_FILE = {};
        return;
    }
    // The overloads taking an error code are used so that a missing or unreadable logo gives false
    // instead of an exception; the report goes on without it.
    std::error_code error;
    bool both = true;
    std::filesystem::path logo_path[2];
    for (int i = 0; i < 2; ++i) {
        logo_path[i] = std::filesystem::path(folder) / "img" / R.LOGO_FILE[static_cast<std::size_t>(i)];
        both = both && std::filesystem::is_regular_file(logo_path[i], error);
    }
    // One missing logo drops both, since the figure below names the two files side by side. This
    // is decided before copying, so nothing is left in the current folder in that case.
    if (!both) {
        R.LOGO_FILE = {};
        return;
    }
    // A file of a logo's name already in the current folder may be the user's own: it is kept
    // as it is (the copy refuses to replace an existing file) and the LaTeX run takes it.
    for (std::size_t i = 0; i < 2; ++i)
        R.LOGO_COPIED[i] = std::filesystem::copy_file(logo_path[i], R.LOGO_FILE[i], std::filesystem::copy_options::none, error);
    Write_Report_Line(u, "");
    Write_Report_Line(u, "\\begin{figure}[h]");
    // The logos are named without a folder because the copies, or the files already there, lie in
    // the current folder.
    Write_Report_Line(u, " \\includegraphics[height=30.pt]{" + R.LOGO_FILE[0] + "}  \\includegraphics[height=30.pt]{" +
                             R.LOGO_FILE[1] + "}");
    Write_Report_Line(u, "\\end{figure}");
    Write_Report_Line(u, "");
}

// Must be the last writer to the LaTeX unit, as LaTeX reads nothing after \end{document}.
// REPORT_CLOSING calls it after the figure and closes the unit right afterwards.
void LATEX_END() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "latex_end");
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    const int u = LATEX_REPORT_UNIT;
    const std::string mail = std::string(Trim_Right(s.VERNADIN_mail));
    Write_Report_Line(u, "");
    // The braces of \footnote and \textcolor opened in this line stay open over the line break and
    // are closed by the "}}" that ends the next one; the two lines have to be changed together.
    Write_Report_Line(u, "\\footnote{\\noindent \\textcolor{gris50}{This structural report has been created through "
                         "\\href{http://" + std::string(Trim_Right(s.VERNADIN_url)) + "}{VERNADIN} (" + Latex_Escaped(std::string(Trim_Right(s.VERNADIN_version))) +
                             ").");
    Write_Report_Line(u, "Please report bugs and problems to \\href{mailto:" + mail + "}{" + Latex_Escaped(mail) + "}.}}");
    Write_Report_Line(u, "\\end{document}");
}

}  // namespace Calculator

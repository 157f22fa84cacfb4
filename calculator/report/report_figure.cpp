/*
 * Finds an image of the structure in the current folder, writes it as a figure into the HTML and
 * LaTeX reports, and supplies the lines that end the HTML page. REPORT_STRUCTURE_FIGURE drives the
 * work: Find_Structure_Image picks the file, Image_Path_From turns its name into an address seen
 * from the report's folder, and two small escaping helpers make that address fit an HTML
 * attribute. HTML links to the GIF itself, while LaTeX gets a converted PNG copy. The figure goes
 * to report units that must still be open, so it has to come before the footer and the closing of
 * the files.
 */
#include "calculator/report/report_figure.hpp"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "calculator/report/report_output.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/process.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// Also turns the double quote into an entity, which Html_Escaped does not: the figure puts the
// result inside src="...", where a bare quote would end the attribute. Input is read one character
// at a time, so the "&" of an entity just written is not escaped again.
std::string Html_Text(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// A file name as the address of an image: "%", "#", "?" and blanks, which an address reads as
// an escape, a fragment, a query or its end, are percent-encoded.
std::string Image_Address(std::string_view name) {
    // One pass over the input keeps the "%" signs added here from being encoded again: "a b.gif"
    // gives "a%20b.gif", and a name that already holds "%20" gives "%2520", which a browser reads
    // back as the literal "%20".
    std::string out;
    for (const char c : name) {
        if (c == '%') out += "%25";
        else if (c == '#') out += "%23";
        else if (c == '?') out += "%3F";
        else if (c == ' ') out += "%20";
        else out += c;
    }
    return out;
}

}  // namespace

std::string Image_Path_From(std::string_view report_folder, std::string_view image) {
    namespace fs = std::filesystem;
    if (report_folder.empty()) return std::string(image);
    // Compared as written, not through links: a browser resolves "../" on the report's own
    // address.
    std::error_code error;
    // Both paths are made absolute and freed of "." and ".." first, so that they share a starting
    // point. With the current folder /w, image "ortep.gif" and report folder "results",
    // /w/ortep.gif seen from /w/results gives "../ortep.gif".
    const fs::path target = fs::absolute(fs::path(image), error).lexically_normal();
    const fs::path from = fs::absolute(fs::path(report_folder), error).lexically_normal();
    if (error) return std::string(image);
    const fs::path relative = target.lexically_relative(from);
    // lexically_relative gives an empty path when no relative one can be formed, for instance
    // between different roots; the absolute path then stands in.
    return (relative.empty() ? target : relative).generic_string();
}

std::string Find_Structure_Image(std::string_view data_block_name, std::string_view temperature) {
    std::string T = std::string(Trim_Right(temperature));
    // The uncertainty is cut at its bracket: block "abc" with temperature "293(2)" looks for
    // "abc_293K_ortep.gif".
    if (const auto open = T.find('('); open != std::string::npos) T.erase(open);
    const std::string built = std::string(Trim_Right(data_block_name)) + "_" + T + "K_ortep.gif";
    std::vector<std::string> candidates;
    // The name comes from the archive: one that names another folder is not looked for.
    if (built.find_first_of("/\\") == std::string::npos) candidates.push_back(built);
    for (const char* name : {"platon_ortep.gif", "ortep.gif", "platon_jobte.gif", "platon_Ite.gif"})
        candidates.emplace_back(name);
    // The order of the candidates is the order of preference, so the image named after the block
    // wins over the general names.
    for (const std::string& name : candidates) {
        bool exists = false;
        TEST_FILE_EXIST(name, exists, "out");
        if (exists) return name;
    }
    return {};
}

void REPORT_STRUCTURE_FIGURE(const Report_Table_Source& s, std::string_view temperature) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "report_structure_figure");
    // Text output switches the figure off for the other forms as well, even when HTML or LaTeX is
    // on.
    if (s.TXT || !(s.HTML || s.LATEX)) return;
    const std::string image = Find_Structure_Image(s.data_block_name, temperature);
    if (image.empty()) return;
    if (s.HTML) {
        for (const std::string& line : {std::string(), std::string("<br>"),
                                        std::string("<p class='title_2'>&nbsp;&nbsp;Structure visualisation</p>"),
                                        "<center><img width=600 src=\"" + Html_Text(Image_Address(Image_Path_From(s.report_folder, image))) +
                                            "\"></center>"})
            Write_Report_Line(Report_Html_Unit, line);
    }
    // The HTML figure is already written here, so a failed conversion below costs the LaTeX report
    // its figure and leaves the HTML one in place.
    if (!s.LATEX) return;
    // Every candidate name ends in ".gif", so a dot is found. Cutting after the last one keeps
    // dots of the block name: "a.b_293K_ortep.gif" becomes "a.b_293K_ortep.png".
    const auto dot = image.rfind('.');
    std::string png = image.substr(0, dot + 1) + "png";
    // The copy is named in \includegraphics: a character that LaTeX reads as a command, a
    // parameter or a comment (the name comes from the archive's data-block name) is written "_".
    std::replace_if(png.begin(), png.end(), [](char c) { return std::string_view("#$%&~^\\{} ").find(c) != std::string_view::npos; }, '_');
    // "./" keeps a name that begins with "-" from reading as an option of the converter.
    const std::string failure = runtime::Run_Program(
        {"convert", "-bordercolor", "rgb(255,255,255)", "-border", "1", "./" + image, "./" + png});
    bool made = false;
    TEST_FILE_EXIST(png, made, "in ");
    // The converter's own answer is not enough: the PNG must also be there, since \includegraphics
    // of a missing file would stop the LaTeX run.
    if (!failure.empty() || !made) {
        WRITE_INFO("");
        WRITE_INFO(" >>> " + image + " could not be converted to " + png + " (" +
                   (failure.empty() ? std::string("no file written") : failure) + "):");
        WRITE_INFO("     the LaTeX report has no structure figure.");
        WRITE_INFO("");
        return;
    }
    // \SousTitre is a macro defined by LATEX_PREAMBULE, so these lines depend on the preamble
    // written earlier to the same file.
    for (const std::string& line : {std::string(), std::string("\\newpage"), std::string("\\SousTitre{Structure visualisation}"),
                                    std::string(), std::string("\\begin{figure}[h]"), std::string(" \\centering"),
                                    " \\includegraphics[width=350.pt]{" + png + "}", std::string("\\end{figure}")})
        Write_Report_Line(Report_Latex_Unit, line);
}

std::vector<std::string> Html_Footer_Lines() {
    const Settings_Data& set = Shared_State().SETTINGS_DATA;
    return {"<HR>",
            "</div class='cadre'>",
            "<p class='retrait_1'>",
            "<i>This HTML report has been created through <A HREF='http://" + Html_Text(Trim_Right(set.VERNADIN_url)) +
                "'>VERNADIN</A> (" + Html_Text(Trim_Right(set.VERNADIN_version)) + ").",
            "Please report bugs and problems to <A HREF='mailto:" + Html_Text(Trim_Right(set.VERNADIN_mail)) + "'>" +
                Html_Text(Trim_Right(set.VERNADIN_mail)) + "</A></i></p>",
            "</BODY>",
            "</HTML>"};
}

}  // namespace Calculator

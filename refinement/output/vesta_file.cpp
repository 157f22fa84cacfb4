// The scene file of the outside viewer VESTA: it imports the job's structure CIF and density
// grid, with the drawing bounds, bond searches and polyhedra that the user put as comments on
// phase 1's cell line ("BOX") and atom lines ("CONN", "POLY").
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/outside_inputs.hpp"

namespace Refinement_Output {

using LTMD_Text_Utilities::Fixed_Length;

using namespace Refinement_Model;

namespace {

constexpr std::size_t Comment_Length = 80;
constexpr int Flipping_Ratios = 2;

// The text with its leading blanks moved to the end, in the same length.
std::string Left_Adjusted(std::string_view text) {
    return Fixed_Length(LTMD_Text_Utilities::Trim_Left(text), text.size());
}

// The comment from just after a keyword of `key_length` characters at `at`, left-adjusted.
std::string After_Keyword(const std::string& comment, std::size_t at, std::size_t key_length) {
    return Left_Adjusted(std::string_view(comment).substr(std::min(comment.size(), at + key_length)));
}

// The text up to, not including, its first blank.
std::string_view First_Word(std::string_view text) { return text.substr(0, text.find(' ')); }

// "CONN s1 s2 dmin dmax ...": s1 in two columns, then the second word and the rest.
std::string Bond_Line(const std::string& comment, std::size_t at) {
    const std::string t = After_Keyword(comment, at, 4);
    const std::size_t blank = std::min(t.find(' '), t.size());
    const std::string s1 = Fixed_Length(t.substr(0, blank), 2);
    const std::string u = Left_Adjusted(std::string_view(t).substr(blank));
    const std::size_t j = std::min(u.find(' '), u.size());  // the blank after u's first word
    const std::size_t first = std::min(j + 1, u.size());
    return Fixed_Length(s1 + "  " + u.substr(0, first) + "  " + u.substr(first), Comment_Length);
}

// The program's own scene: its version line, two lines of one blank, the crystal and title
// keywords, and the structure import on line 8. A scene VESTA saved has its own version and
// layout, and is the user's.
bool Own_Scene(std::span<const std::string> head) {
    return head[0] == "#VESTA_FORMAT_VERSION 3.1.9" && head[1] == " " && head[2] == " " && head[3] == "CRYSTAL" &&
           head[4] == "TITLE" && head[7] == "IMPORT_STRUCTURE";
}

}  // namespace

void Write_VESTA_File(Refinement_Job& job) {
    const Phase_Record& ph = job.Phase[0];
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms);

    std::vector<std::string> bonds;
    std::vector<std::string> species(std::size_t(nat), std::string(2, ' '));
    int polyhedra = 0;
    for (int i = 0; i < nat; ++i) {
        const std::string& text = job.Atom[std::size_t(i)].Atom_Comment;
        if (LTMD_Text_Utilities::Trim_Right(text).empty()) continue;
        const std::string comment = Fixed_Length(text, Comment_Length);
        const std::string upper = LTMD_Text_Utilities::Upper_Case_Copy(comment);
        if (const std::size_t c = upper.find("CONN"); c != std::string::npos) bonds.push_back(Bond_Line(comment, c));
        if (const std::size_t c = upper.find("POLY"); c != std::string::npos) {
            species[std::size_t(i)] = Fixed_Length(After_Keyword(comment, c, 4), 2);
            polyhedra = 1;
        }
    }

    const std::string code = Job_Code(job);
    const bool flipping = job.Per_Pattern_Block[0].Phase[0].Itypdata == Flipping_Ratios;
    const std::string cell_comment = Fixed_Length(ph.Cell_Info, Comment_Length);
    const std::size_t box = LTMD_Text_Utilities::Upper_Case_Copy(cell_comment).find("BOX");

    const std::string name = code + ".vesta";
    if (!Keep_Users_File(name, "the VESTA file", 8, Own_Scene)) return;
    Job_Text_File f(job, name);
    f.Line("#VESTA_FORMAT_VERSION 3.1.9");
    f.Line(" ");
    f.Line(" ");
    f.Line("CRYSTAL");
    f.Line("TITLE");
    f.Line("  " + Quoted_Job_Title(job));
    f.Line(" ");
    f.Line("IMPORT_STRUCTURE");
    // The structure CIF the end of the job really writes (with the pattern number when the
    // job has several patterns).
    f.Line(Structure_CIF_Name(job));
    f.Line(" ");
    f.Line("IMPORT_DENSITY 1");
    f.Line("+1.000000E+000 " + code + (flipping ? "_dens.pgrid" : ".pgrid"));
    f.Line(" ");
    f.Line("BOUND");
    if (box != std::string::npos)
        f.Line(cell_comment.substr(box + 3));
    else
        f.Line("    -0.1      1.1      -0.1      1.1      -0.1     1.1 ");
    f.Line("  0   0   0   0  0");
    f.Line("SBOND");
    for (std::size_t k = 0; k < bonds.size(); ++k) {
        const std::string padded = Fixed_Length(First_Word(bonds[k]), 2);
        const std::string_view word = LTMD_Text_Utilities::Trim_Right(padded);
        const bool is_polyhedron = std::any_of(species.begin(), species.end(), [&](const std::string& s) {
            return LTMD_Text_Utilities::Trim_Right(s) == word;
        });
        f.Write("(I3,2X,A,5I3)", int(k + 1), LTMD_Text_Utilities::Trim_Right(bonds[k]), 0, 1, is_polyhedron ? 1 : 0, 0, 1);
    }
    f.Line("  0 0 0 0");
    f.Line(" ");
    f.Line("STYLE");
    f.Line("MODEL   2  1  0");
    f.Line("SURFS   0  1  1");
    f.Line("SECTS  96  0");
    f.Line("POLYS  " + std::to_string(polyhedra));
    f.Close();
}

}  // namespace Refinement_Output

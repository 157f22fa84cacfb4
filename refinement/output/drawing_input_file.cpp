// The input of an outside structure-drawing program for one phase, in one of two keyword
// dialects chosen by the phase's Jvi: 1 lists atoms, operators and the inversion and centring
// copies (ATOM, SYMM, DUPL); 2 gives the space group and drawing settings, the atoms after END.
#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_centring.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/outside_inputs.hpp"

namespace Refinement_Output {

using LTMD_Text_Utilities::Fixed_Length;

using namespace Refinement_Model;

namespace {

constexpr int Drawing_Unit = 18;

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

// The centring translations of a lattice as the atom-list dialect writes them ("1/2+X, Y, 1/2+Z",
// padded to 19 characters): the library's centring vectors in reverse order (R from 1/3,2/3,2/3,
// F from 0,1/2,1/2). Explicit centring vectors have no text here.
std::vector<std::string> Centring_Texts(char letter) {
    constexpr std::string_view axes = "XYZ";
    const auto vectors = LTMD_Space_Group_Operations::Centring_Twelfths_Of(letter);
    std::vector<std::string> texts;
    for (auto v = vectors.rbegin(); v != vectors.rend(); ++v) {
        std::string text;
        for (std::size_t i = 0; i < 3; ++i) {
            if (i > 0) text += ", ";
            const int n = (*v)[i], g = std::gcd(n, 12);
            if (n != 0) text += std::to_string(n / g) + "/" + std::to_string(12 / g) + "+";
            text += axes[i];
        }
        text.resize(std::max<std::size_t>(text.size(), 19), ' ');
        texts.push_back(text);
    }
    return texts;
}

// A label split into its element and its number: "O1" gives "O" and "1  ", "Fe12" gives "Fe"
// and "12", "Fe" gives "Fe" and " 1".
void Split_Label(const std::string& atom, std::string& element, std::string& number) {
    const std::string l = Fixed_Length(atom, 6);
    if (Is_Digit(l[1])) {
        element = l.substr(0, 1);
        number = l.substr(1, 3);
    } else {
        element = l.substr(0, 2);
        number = Is_Digit(l[2]) ? l.substr(2, 2) : std::string(" 1");
    }
}

}  // namespace

void Write_Drawing_Input_File(Refinement_Job& job, int phase) {
    if (phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    if (ph.Jvi != 1 && ph.Jvi != 2) return;
    const auto& cell = job.Per_Pattern_Block[0].Phase[std::size_t(phase - 1)].Direct_Cell;
    const auto& group = ph.Phase_Space_Group;
    const int offset = Atom_Offset(job, phase);
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms - offset);

    LTMD_Space_Group_Operations::Lattice_From_Symbol(ph.Space_Group_Symbol);
    const char letter = LTMD_Space_Group_Operations::Working_Lattice.Letter;
    const int lattice_points = LTMD_Space_Group_Operations::Working_Lattice.Num_Points;

    Job_Text_File f(job, Job_Code(job) + Phase_File_Label(phase) + ".sch", Drawing_Unit);
    if (ph.Jvi == 1) {
        f.Write("(2A)", "TITL ", runtime::Fixed(ph.Phase_Name, 70));
        f.Write("(2A)", "Remark: ", runtime::Fixed(ph.Space_Group_Symbol, 20));
        f.Write("(A,6F10.4)", "CELL ", cell);
        for (int i = 0; i < nat; ++i) {
            const Atom_Record& a = job.Atom[std::size_t(offset + i)];
            f.Write("(A,1X,A,1X,3F10.5)", "ATOM", runtime::Fixed(a.Atom, 6), a.Param[0], a.Param[1], a.Param[2]);
        }
        const int nsym = std::min<int>(ph.Nsym, int(group.SYMOP.size()));
        for (int k = 0; k < nsym; ++k) {
            const auto& op = group.SYMOP[std::size_t(k)];
            f.Write("(A,3(F12.6,3I4))", "SYMM ", op.Translation[0], op.Rotation[0], op.Translation[1], op.Rotation[1],
                    op.Translation[2], op.Rotation[2]);
        }
        if (ph.Cen == 2) f.Line("DUPL  1-X,1-Y,1-Z");
        if (lattice_points > 1)
            for (const std::string& t : Centring_Texts(letter)) f.Line("DUPL " + t);
        f.Line("BOX    0.05  0.05  0.05");
        f.Line("ADD");
        f.Line("END");
    } else {
        f.Write("(3A)", "TITL ", runtime::Fixed(ph.Phase_Name, 70), std::string("   ") + letter);
        f.Write("(A,6F10.4)", "CELL ", cell);
        f.Write("(2A)", "SPGR ", runtime::Fixed(ph.Space_Group_Symbol, 20));
        for (const char* line : {"FORM 4", "VIEW 1 0 0", "XYZR  -0.2 1.2 -0.2 1.2 -0.20 1.20", "OCTA 90 10 2.1 0.1",
                                 "TETR 109 10 1.7 0.36", "SHAD -1 ", "BZRR 3.25 !Put here the correct information",
                                 "PARA 1 1 1 1 1 1 1 3.3", "END"})
            f.Line(line);
        for (int i = 0; i < nat; ++i) {
            const Atom_Record& a = job.Atom[std::size_t(offset + i)];
            std::string element, number;
            Split_Label(a.Atom, element, number);
            f.Write("(A,1X,A,3F10.5)", element, number, a.Param[0], a.Param[1], a.Param[2]);
        }
    }
    f.Close();
}

}  // namespace Refinement_Output

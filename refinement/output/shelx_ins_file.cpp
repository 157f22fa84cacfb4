// The SHELX instruction file of phase 1: cell with the pattern's wavelength, lattice and
// symmetry, scattering species with the cell contents, the instructions of a map computation
// and the atoms with SHELX occupation factors and displacement parameters.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/outside_inputs.hpp"

namespace Refinement_Output {

using LTMD_Text_Utilities::Fixed_Length;

using namespace Refinement_Model;

namespace {

constexpr int Instruction_Unit = 21;
constexpr std::size_t Line_Length = 80;
// B = 8 pi^2 U.
constexpr float Eight_Pi_Squared = 78.95683f;

// SHELX's LATT number of a lattice letter; a letter SHELX has no number for (explicit
// centring vectors) is written as primitive.
int Latt_Number(char letter) {
    switch (letter) {
    case 'A': return 5;
    case 'B': return 6;
    case 'C': return 7;
    case 'I': return 2;
    case 'R': return 3;
    case 'F': return 4;
    default: return 1;
    }
}

// The remark on the second line that tells the program's own file from a user's; files of
// earlier runs carry one of the occupancy remarks there instead.
constexpr std::string_view Own_Remark = "REM SHELX instruction file from Refinora";
constexpr std::array<std::string_view, 3> Own_Remarks = {
    Own_Remark, "REM Occupation factors scaled so that the first site is fully occupied",
    "REM The first site is empty: occupation factors as refined, not scaled"};

bool Own_Instruction_File(std::span<const std::string> head) {
    return head[0].starts_with("TITL ") &&
           std::find(Own_Remarks.begin(), Own_Remarks.end(), std::string_view(head[1])) != Own_Remarks.end();
}

// The standard deviations of the phase's cell as refined, as the structure CIF gives them; ZERR
// has no mark for one the data do not determine: that one is 0, as for a value not refined.
std::array<float, 6> Cell_Deviations(const Refinement_Job& job, const Phase_Record& ph, const Phase_Pattern_Record& pp) {
    std::array<float, 6> esd = Refined_Cell_Deviations(job, ph.Laue, pp);
    for (float& e : esd)
        if (!std::isfinite(e)) e = 0.0f;
    return esd;
}

}  // namespace

void Write_Shelx_Ins_File(Refinement_Job& job, int pattern) {
    if (pattern < 1 || pattern > Max_Patterns) return;
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Record& ph = job.Phase[0];
    const Phase_Pattern_Record& pp = pat.Phase[0];
    const auto& group = ph.Phase_Space_Group;
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms);
    // In a job of several patterns each pattern's file has its own name.
    const std::string name = Job_Code(job) + Pattern_File_Suffix(job, pattern) + ".ins";
    const Export_Occupancies occ = Phase_Export_Occupancies(job, 1);

    if (!Keep_Users_File(name, "the SHELX file", 2, Own_Instruction_File)) return;
    Job_Text_File f(job, name, Instruction_Unit);
    f.Line("TITL " + Quoted_Job_Title(job));
    f.Line(Own_Remark);
    const float lambda = std::abs(pp.Irf) == 4 || job.Job.Cry == 4 ? pp.Lambda : pat.Lambda1;
    f.Write("(A,F8.4,6F10.4)", "CELL ", lambda, ph.Cell.Lengths, ph.Cell.Angles);
    // Cell contents from the occupation factors the atom lines carry, so that the two agree.
    std::vector<float> amount(static_cast<std::size_t>(nat));
    for (int i = 0; i < nat; ++i) amount[std::size_t(i)] = float(group.Multiplicity) * occ.Site[std::size_t(i)];
    const std::vector<Species_Total> totals = Species_Totals(job, pattern, 1, amount);
    std::vector<long> units;
    for (const Species_Total& t : totals) units.push_back(Rounded_Count(t.Total));
    // Z of the simplest formula of that content (the common divisor of the UNIT counts) and the
    // deviations of the refined cell.
    long z = 0;
    for (long u : units) z = std::gcd(z, u);
    f.Write("(A,I4,6F10.5)", "ZERR ", z > 0 ? z : 1L, Cell_Deviations(job, ph, pp));

    LTMD_Space_Group_Operations::Lattice_From_Symbol(ph.Space_Group_Symbol);
    const char letter = LTMD_Space_Group_Operations::Working_Lattice.Letter;
    f.Write("(A,I3)", "LATT ", ph.Cen == 1 ? -Latt_Number(letter) : Latt_Number(letter));
    // A group whose inversion centre lies off the origin is written with a negative LATT (SHELX
    // would put a centre at the origin), so its inverted operators, which the record holds after
    // the reduced ones, go to the SYMM cards too.
    const bool off_origin = group.Centric_Code == 0 && ph.Cen == 1 && ph.Nsym == group.Num_Ops;
    const int nsym = std::min<int>(off_origin ? 2 * ph.Nsym : ph.Nsym, int(group.SYMOPSYMB.size()));
    for (int k = 2; k <= nsym; ++k) f.Write("(2A)", "SYMM ", runtime::Fixed(group.SYMOPSYMB[std::size_t(k - 1)], 50));

    std::string sfac = "SFAC";
    for (const Species_Total& t : totals)
        sfac = std::string(LTMD_Text_Utilities::Trim_Right(sfac)) + "  " + Fixed_Length(t.Symbol, 4);
    f.Line(LTMD_Text_Utilities::Trim_Right(Fixed_Length(sfac, Line_Length)));
    f.Write("(A,16I4)", "UNIT ", units);

    // HKLF comes last before END: SHELXL reads no instruction and no atom after it.
    for (const char* line : {"OMIT  ", "L.S.  3 ", "WGHT  0.000 ", "FMAP  2  -3  28  60  0 ",
                             "GRID -2  -2  -2   2   2   2", "FVAR  1.0"})
        f.Line(line);

    for (int i = 0; i < nat; ++i) {
        const Atom_Record& a = job.Atom[std::size_t(i)];
        // SHELX's site occupation factor is the chemical occupancy times m / M, +10 to keep it fixed.
        const float o = occ.Site[std::size_t(i)] + 10.0f;
        const int n = std::abs(a.Pattern_Species[std::size_t(pattern - 1)][0]);
        const auto label = runtime::Fixed(a.Atom, 6);
        if (a.N_t == 2 && Phase_Kind_Of(ph) != Phase_Kind::Rigid_Body) {
            // The betas with the atom's Biso, which the calculation applies together with them.
            const LTMD_Unit_Cell::Tensor6 iso = LTMD_Unit_Cell::Beta_From_Biso(a.Param[3], ph.Cell);
            const LTMD_Unit_Cell::Tensor6 beta = {a.Param[12] + iso[0], a.Param[13] + iso[1], a.Param[14] + iso[2],
                                                  a.Param[15] + iso[3], a.Param[16] + iso[4], a.Param[17] + iso[5]};
            const LTMD_Unit_Cell::Tensor6 u = LTMD_Unit_Cell::U_From_Beta(beta, ph.Cell);
            // U11 and U22 in narrower fields, so that the "=" stands within SHELXL's 80 columns.
            f.Write("(A,1X,I2,1X,4F12.5,2F10.5,A)", label, n, a.Param[0], a.Param[1], a.Param[2], o, u[0], u[1],
                    " =");
            f.Write("(A,4F10.5)", "          ", u[2], u[5], u[4], u[3]);
        } else {
            f.Write("(A,1X,I2,1X,5F12.5)", label, n, a.Param[0], a.Param[1], a.Param[2], o,
                    a.Param[3] / Eight_Pi_Squared);
        }
    }
    f.Line("HKLF 3");
    f.Line("END  ");
    f.Close();
}

}  // namespace Refinement_Output

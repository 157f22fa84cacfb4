// The magnetisation-density map: atom densities on the periodic grid i / n of the cell, the
// sum over the group's operators (centring and inversion images included, not divided by
// the multiplicity), and the three map files.
#include "refinement/output/magnetisation_density_map.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "library/crystal/atom_lists_binary.hpp"
#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_record.hpp"
#include "library/export/visualiser_export.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_binary.hpp"
#include "platform/runtime/binary.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/calc/orbital_densities.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;

namespace {

namespace calc = Refinement_Calc;
// Sums the orbital and multipole densities of a phase's atoms on a grid over one cell, spreads
// that sum over the symmetry operators and writes the result to three files. Data pass through two
// grids: the atoms add into the first, and the symmetry step reads it to fill the second, which is
// the one written. Alongside, a list of the atoms concerned is built for the stream file. A failed
// file is reported on the screen and does not keep the remaining ones from being attempted. The
// constant sets the grid density before the limits on the point count apply.
constexpr float Points_Per_Angstrom = 5.0f;

// The atoms of the map by keyword; "OCTU" and "MPOL" are listed but carry no density here.
enum class Density_Model { None, Listed, P, D, F, SP, Multipole };

// The comparison is exact, so callers strip trailing blanks first. An unknown keyword gives None,
// which keeps the atom out of both the list and the density.
Density_Model Model_Of(std::string_view typ) {
    if (typ == "DIPO") return Density_Model::P;
    if (typ == "QUAD") return Density_Model::D;
    if (typ == "HXAP") return Density_Model::F;
    if (typ == "DISP") return Density_Model::SP;
    if (typ == "MULT") return Density_Model::Multipole;
    if (typ == "OCTU" || typ == "MPOL") return Density_Model::Listed;
    return Density_Model::None;
}

int Modulo(int v, int p) {
    // The remainder in C++ takes the sign of v: -1 % 32 is -1, which the next line turns into 31,
    // a valid grid index.
    const int m = v % p;
    return m < 0 ? m + p : m;
}

// Map(h) += Accumulation(g) for each operator and each point g, h = R g + s modulo the period,
// s_i = trunc(nint(24 t_i) P_i / 24).
void Symmetrise(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group, const calc::Density_Grid& in,
                calc::Density_Grid& out) {
    const auto& P = in.Extents;
    // Never reads beyond the stored operators, even if the multiplicity is larger.
    const int operators = std::min<int>(group.Multiplicity, int(group.SYMOP.size()));
    for (int o = 0; o < operators; ++o) {
        const auto& op = group.SYMOP[std::size_t(o)];
        const auto& R = op.Rotation;
        // The translation in grid steps. Rounding to 24ths first removes the float error of values
        // such as 1/3, and multiplying before dividing keeps the precision: 1/2 on 32 points gives
        // 12 * 32 / 24 = 16, while 1/3 gives 8 * 32 / 24, cut to 10.
        std::array<int, 3> s{};
        for (int i = 0; i < 3; ++i)
            s[std::size_t(i)] = int(std::lround(24.0f * op.Translation[std::size_t(i)])) * P[std::size_t(i)] / 24;
        for (int g3 = 0; g3 < P[2]; ++g3)
            for (int g2 = 0; g2 < P[1]; ++g2)
                for (int g1 = 0; g1 < P[0]; ++g1) {
                    // Negative rotation terms and translations can lead outside the cell; the wrap
                    // brings the image back to the equivalent point.
                    const int h1 = Modulo(R[0][0] * g1 + R[0][1] * g2 + R[0][2] * g3 + s[0], P[0]);
                    const int h2 = Modulo(R[1][0] * g1 + R[1][1] * g2 + R[1][2] * g3 + s[1], P[1]);
                    const int h3 = Modulo(R[2][0] * g1 + R[2][1] * g2 + R[2][2] * g3 + s[2], P[2]);
                    // Images falling on the same point add up, so the output grid must start at
                    // zero and must not be the input grid.
                    out(h1, h2, h3) += in(g1, g2, g3);
                }
    }
}

void Write_Map_Stream_File(const std::string& name, const Phase_Record& ph,
                           const LTMD_Atom_Lists::Site_Atom_List_Type& atoms, const calc::Density_Grid& map) {
    // Each write result is handed to this object, and success is decided once, by the commit at
    // the end.
    runtime::Whole_File file;
    if (!file.Open(name, runtime::Form::Stream)) {
        Write_Screen_Message(" => Error opening file: " + name);
        return;
    }
    const int u = file.Unit();
    const auto& n = map.Extents;
    // Texts are padded to fixed lengths, here 80 and 5, because a stream file has no record marks
    // from which a reader could find their ends.
    file.Check(runtime::Write_Unformatted(u, runtime::Fixed(" Magnetization Density map", 80), runtime::Fixed("04.06", 5)));
    // Cell, space group and atoms follow one another without separators, so their order is part of
    // the file format.
    LTMD_Unit_Cell::Save_Cell_Record(ph.Cell, u);
    LTMD_Space_Group_Operations::Save_Space_Group_Record(ph.Phase_Space_Group, u);
    LTMD_Atom_Lists::Save_Atom_List_Record(atoms, u);
    // files
    const std::string blank(150, ' ');
    file.Check(runtime::Write_Unformatted(u, blank, blank, blank, blank));
    file.Check(runtime::Write_Unformatted(u, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    file.Check(runtime::Write_Unformatted(u, 0, 2.0f, 2.0f, 0.0f));
    // variables
    file.Check(runtime::Write_Unformatted(u, 0.0f, 0.0f, 1, 0.0f, 1.0f, 2.0f, 0));
    // grid: counts, the box and the steps 1 / n of the periodic grid
    file.Check(runtime::Write_Unformatted(u, n[0], n[1], n[2], 1.0f, Points_Per_Angstrom));
    // Lower and upper limit along each axis, in fractions of the cell.
    file.Check(runtime::Write_Unformatted(u, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f));
    // The step is 1/n and not 1/(n - 1): the point at 1 is the periodic image of the one at 0 and
    // is not stored.
    file.Check(runtime::Write_Unformatted(u, 1.0f / float(n[0]), 1.0f / float(n[1]), 1.0f / float(n[2])));
    file.Check(runtime::Write_Unformatted(u, Points_Per_Angstrom, 0.0f));
    // the map, index along a fastest
    file.Check(runtime::Write_Unformatted(u, map.Values));
    if (!file.Commit()) Write_Screen_Message(" => Error writing file: " + name);
}

}  // namespace

int Density_Map_Points(float length) {
    // Lengths beyond the integer range still give the 61-point cap.
    const float n = std::trunc(Points_Per_Angstrom * length);
    // Written as a negated comparison so that NaN also ends here, before a conversion to int that
    // would be undefined. An edge of 15 gives 75, capped to 61; 7.37 gives 36; 5 gives 25, raised
    // to 32.
    if (!(n < 61.0f)) return 61;
    return std::max(int(n), 32);
}

void Write_Magnetisation_Density_Map(Refinement_Job& job, int phase, int atom_offset, int nat) {
    if (phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    // Atoms are counted from 1 in this function. Clamping both ends to the atom table keeps the
    // loops in range, and they are empty when nothing is left.
    const int first = std::max(atom_offset, 0) + 1;
    const int last = std::min(atom_offset + nat, Max_Atoms);

    // Steps 1 and 2: the grid, periodic over the unit cell.
    const calc::Density_Counts counts = {Density_Map_Points(ph.Cell.Lengths[0]), Density_Map_Points(ph.Cell.Lengths[1]),
                                         Density_Map_Points(ph.Cell.Lengths[2])};
    const calc::Density_Range box = {0.0f, 1.0f};
    // Holds the atoms as given, before symmetry. A second grid is needed because the symmetry step
    // reads every point of this one while writing.
    calc::Density_Grid accumulation(counts[0], counts[1], counts[2], 0.0f);
    calc::Density_Grid map(counts[0], counts[1], counts[2], 0.0f);

    // Steps 3 and 4: the listed atoms and their densities.
    int listed = 0;
    // A first pass counts the atoms because the list is allocated at its final size. It must use
    // the same test as the second pass, or entries would be missing or left unfilled.
    for (int i = first; i <= last; ++i)
        if (Model_Of(LTMD_Text_Utilities::Trim_Right(job.Atom[std::size_t(i - 1)].Typ)) != Density_Model::None) ++listed;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Atom_Lists::Allocate_Atom_List(listed, atoms);
    std::size_t entry = 0;
    for (int i = first; i <= last; ++i) {
        const Atom_Record& a = job.Atom[std::size_t(i - 1)];
        const Density_Model model = Model_Of(LTMD_Text_Utilities::Trim_Right(a.Typ));
        if (model == Density_Model::None) continue;
        // Guards against a list shorter than the count; the density below is added even when the
        // atom finds no entry.
        if (entry < atoms.Atom.size()) {
            atoms.Atom[entry].Label = a.Atom;
            atoms.Atom[entry].X = {a.Param[0], a.Param[1], a.Param[2]};
            ++entry;
        }
        // Each routine adds to the same grid, so the order of the atoms does not matter beyond
        // rounding. Atoms that are only listed fall through to the default.
        switch (model) {
        case Density_Model::P: calc::P_Orbital_Density(job, phase, i, box, box, box, counts, accumulation); break;
        case Density_Model::D: calc::D_Orbital_Density(job, phase, i, box, box, box, counts, accumulation); break;
        case Density_Model::F: calc::F_Orbital_Density(job, phase, i, box, box, box, counts, accumulation); break;
        case Density_Model::SP: calc::SP_Hybrid_Density(job, phase, i, box, box, box, counts, accumulation); break;
        case Density_Model::Multipole: calc::Multipole_Density(job, phase, i, box, box, box, counts, accumulation); break;
        default: break;
        }
    }

    // Step 5: the sum over the symmetry images.
    Symmetrise(ph.Phase_Space_Group, accumulation, map);

    // Steps 6 to 8: the three files.
    const std::string root =
        std::string(LTMD_Text_Utilities::Trim_Right(std::string(LTMD_Text_Utilities::Trim_Right(job.Job.Control_File_Code)) + "_dens"));
    Write_Map_Stream_File(root + ".bin", ph, atoms, map);
    namespace vx = LTMD_Visualiser_Export;
    // The exporter reports failure through a shared flag. It is cleared before each export, so a
    // message belongs to the file just written, and once more at the end so that no old error
    // remains for later users.
    vx::Clear_Visualiser_Export_Error();
    vx::Write_VTK_Structured_Grid(map, ph.Cell, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, root);
    if (vx::Visualiser_Export_Error) Write_Screen_Message(vx::Visualiser_Export_Error_Message);
    vx::Clear_Visualiser_Export_Error();
    vx::Write_Grid_Stream_File(map, ph.Cell, job.Job.Title, root, "P");
    if (vx::Visualiser_Export_Error) Write_Screen_Message(vx::Visualiser_Export_Error_Message);
    vx::Clear_Visualiser_Export_Error();
}

}  // namespace Refinement_Output

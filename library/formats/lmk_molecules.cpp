// LMK files: the molecule blocks of a phase and their orientation frames.
#include <algorithm>
#include <cmath>
#include <vector>

#include "library/formats/lmk_internal.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/geometry/distance_geometry_state.hpp"
#include "library/geometry/rotations.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/text_state.hpp"
#include "library/molecules/molecule_orientation.hpp"
#include "library/molecules/molecule_read.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Structure_Files {

namespace {

using LTMD_Molecules::Molecule_Record;

std::string upper_line(const std::string& line) {
    return LTMD_Text_Utilities::Upper_Case_Copy(lmk_detail::Working_Line(line));
}

// A molecule header: the line begins with MOLE (MOLE or MOLEX). Other lines that merely
// contain the letters, such as a title, are no molecule.
bool molecule_line(const std::string& line) { return upper_line(line).starts_with("MOLE"); }

// The three points of an XYZ_FRAME line, read list-directed from its tenth character on
// (blanks or commas between the numbers; signs, D exponents and repeat counts as such a read
// takes them); false without nine finite numbers.
bool frame_points(const std::string& line, std::array<Vec3<float>, 3>& p) {
    const std::string left = lmk_detail::Working_Line(line);
    const std::string_view text = left.size() > 9 ? std::string_view(left).substr(9) : std::string_view{};
    std::array<float, 9> v{};
    std::vector<bool> nulls;
    if (!runtime::Read_List_Nulls(text, nulls, v).ok()) return false;
    if (std::find(nulls.begin(), nulls.end(), true) != nulls.end()) return false;
    if (!std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); })) return false;
    for (int k = 0; k < 3; ++k) p[std::size_t(k)] = {v[std::size_t(3 * k)], v[std::size_t(3 * k + 1)], v[std::size_t(3 * k + 2)]};
    return true;
}

// Places and orients the molecule from the three points; false when they span no frame. The
// frame gives polar angles; a molecule with Euler angles stores the Euler angles of the same
// rotation, so that its matrix has z along p1 - p3 whatever its convention.
bool apply_frame(const std::array<Vec3<float>, 3>& p, const Cell_Type& cell, Molecule_Record& molecule) {
    using namespace LTMD_Distance_Geometry;
    const LTMD_Error_Pairs::Saved_Error_Pair keep(Distance_Geometry_Error, Distance_Geometry_Error_Message);
    Clear_Distance_Geometry_Error();
    float phi = 0, theta = 0, chi = 0;
    Orientation_Angles_From_Three_Points(p[0], p[1], p[2], cell.Cr_Orth_cel, phi, theta, chi, nullptr, "D");
    if (Distance_Geometry_Error || !std::isfinite(phi) || !std::isfinite(theta) || !std::isfinite(chi)) return false;
    molecule.Orientation = LTMD_Molecules::Angles_From_Polar(molecule.Angle_Type, phi, theta, chi);
    molecule.Centre = p[2];
    LTMD_Molecules::Orientation_Matrix_From_Angles(molecule.Angle_Type, molecule.Orientation[0], molecule.Orientation[1],
                                                   molecule.Orientation[2], molecule.Orientation_Matrix);
    molecule.In_Crystal = true;
    molecule.Orientation_Matrix_Set = true;
    return true;
}

}  // namespace

void Read_LMK_Molecules(std::span<const std::string> lines, int n_lines,
                        LTMD_Molecules::Molecular_Crystal_Record& crystal, std::optional<int> phase) {
    std::span<const std::string> text;
    int first = 1, last = 0;
    if (!lmk_detail::Phase_Lines(lines, n_lines, phase, text, first, last)) return;
    if (last < first) return;

    std::size_t count = 0;
    for (int i = first; i <= last; ++i)
        if (molecule_line(text[std::size_t(i - 1)])) ++count;
    if (count == 0) return;

    crystal.Molecules.assign(count, Molecule_Record{});
    crystal.N_Molecules = int(count);

    int i = first;  // the line where the search for the next block begins
    for (std::size_t m = 0; m < count; ++m) {
        while (i <= last && !molecule_line(text[std::size_t(i - 1)])) ++i;
        if (i > last) break;  // cannot happen: every counted line starts a block
        int current = i;
        LTMD_Molecules::Read_Molecule(text, current, last, crystal.Molecules[m]);
        if (LTMD_Molecules::Molecule_Error) {
            Set_Structure_File_Error(LTMD_Molecules::Molecule_Error_Message);
            crystal.Molecules.resize(m);
            crystal.N_Molecules = int(m);
            return;
        }
        // After the block, up to the next molecule: its XYZ_FRAME line, if any.
        i = std::max(current, i) + 1;
        for (; i <= last; ++i) {
            const std::string line = upper_line(text[std::size_t(i - 1)]);
            if (line.starts_with("MOLE")) break;
            if (!line.starts_with("XYZ_FRAME")) continue;
            std::array<Vec3<float>, 3> p{};
            if (frame_points(text[std::size_t(i - 1)], p)) apply_frame(p, crystal.Cell, crystal.Molecules[m]);
            ++i;
            break;
        }
    }
}

}  // namespace LTMD_Structure_Files

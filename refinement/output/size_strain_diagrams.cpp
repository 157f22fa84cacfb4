// The surface of a size or strain direction table as a small density map: 20 inside the
// surface r(theta, phi) = table value, 0 outside, on a 61-point cube spanning -1 .. 1 in a 5 A
// cubic cell with one dummy atom; written as the map viewer's stream file (.bin), a VTK
// structured grid (.vts) and a grid stream file (.ggrid).
#include <cmath>
#include <cstddef>
#include <string>

#include "library/crystal/atom_lists_binary.hpp"
#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_record.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/export/visualiser_export.hpp"
#include "library/maths/vector_rotations.hpp"
#include "library/symmetry/space_group_binary.hpp"
#include "platform/runtime/binary.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/size_strain_files.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;

namespace {

constexpr int Grid_Points = 61;
constexpr float Inside_Value = 20.0f;

// Nearest whole degree, halves away from zero, kept within the table.
int Table_Index(float angle, int last) {
    const long v = std::lround(angle);
    return v < 0 ? 0 : (v > last ? last : int(v));
}

}  // namespace

void Write_Microstructure_Diagram(const Refinement_Job& job, int phase, const Direction_Table& table, const std::string& base,
                                  std::string_view kind) {
    if (phase < 1 || phase > Max_Phases) return;
    // Step 1: the dummy cell and atom, the title.
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.0f, 5.0f, 5.0f}, {90.0f, 90.0f, 90.0f}, cell, "A");
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Atom_Lists::Allocate_Atom_List(1, atoms);
    if (!atoms.Atom.empty()) {
        atoms.Atom[0].Label = "Fedum";
        atoms.Atom[0].Chem_Symbol = "Fe";
        atoms.Atom[0].Scatt_Symbol = "Fe";
    }
    const std::string title = kind == "size" ? "Average-Size Diagram" : " Micro-Strain Diagram";

    // Step 2: the map. A point below the plane z = 0 takes the value of the opposite direction,
    // which the table holds: sizes and strains are the same along u and -u, while the mirror
    // through z = 0 differs from them wherever the model couples z with x or y (a monoclinic
    // or triclinic cell, cross terms of the anisotropic coefficients).
    LTMD_Visualiser_Export::Grid_3D<float> grid(Grid_Points, Grid_Points, Grid_Points, 0.0f);
    const float step = 2.0f / float(Grid_Points - 1);
    for (int ix = 0; ix < Grid_Points; ++ix)
        for (int iy = 0; iy < Grid_Points; ++iy)
            for (int iz = 0; iz < Grid_Points; ++iz) {
                const LTMD::Vec3<float> xyz{float(ix) * step - 1.0f, float(iy) * step - 1.0f, float(iz) * step - 1.0f};
                float r = 0.0f, theta = 0.0f, phi = 0.0f;
                LTMD_Vector_Geometry::Spherical_From_Cartesian(xyz, r, theta, phi, "D");
                if (phi < 0.0f) phi += 360.0f;
                if (theta > 90.0f) {
                    theta = 180.0f - theta;
                    phi = phi >= 180.0f ? phi - 180.0f : phi + 180.0f;
                }
                const int t = Table_Index(theta, Direction_Table::Thetas - 1);
                const int p = Table_Index(phi, Direction_Table::Phis - 1);
                grid(ix, iy, iz) = r > table(t, p) ? 0.0f : Inside_Value;
            }

    // Step 3: the map viewer's stream file, written whole.
    const std::string name = base + ".bin";
    runtime::Whole_File file;
    if (!file.Open(name, runtime::Form::Stream)) {
        Write_Screen_Message(" => Error opening file: " + name);
    } else {
        const int u = file.Unit();
        file.Check(runtime::Write_Unformatted(u, runtime::Fixed(title, 80), runtime::Fixed("04.06", 5)));
        LTMD_Unit_Cell::Save_Cell_Record(cell, u);
        LTMD_Space_Group_Operations::Save_Space_Group_Record(job.Phase[std::size_t(phase - 1)].Phase_Space_Group, u);
        LTMD_Atom_Lists::Save_Atom_List_Record(atoms, u);
        const std::string blank(150, ' ');
        file.Check(runtime::Write_Unformatted(u, blank, blank, blank, blank));
        file.Check(runtime::Write_Unformatted(u, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        file.Check(runtime::Write_Unformatted(u, 0, 2.0f, 2.0f, 0.0f));
        file.Check(runtime::Write_Unformatted(u, 0.0f, 0.0f, 1, 0.0f, 1.0f, 2.0f, 0));
        file.Check(runtime::Write_Unformatted(u, Grid_Points, Grid_Points, Grid_Points));
        file.Check(runtime::Write_Unformatted(u, 0.0f, Inside_Value));
        file.Check(runtime::Write_Unformatted(u, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f));
        const float spacing = 1.0f / 60.0f;
        file.Check(runtime::Write_Unformatted(u, spacing, spacing, spacing));
        file.Check(runtime::Write_Unformatted(u, 5.0f, 0.0f));
        // The values with z fastest, then y, then x.
        std::vector<float> values;
        values.reserve(grid.Values.size());
        for (int ix = 0; ix < Grid_Points; ++ix)
            for (int iy = 0; iy < Grid_Points; ++iy)
                for (int iz = 0; iz < Grid_Points; ++iz) values.push_back(grid(ix, iy, iz));
        file.Check(runtime::Write_Unformatted(u, values));
        if (!file.Commit()) Write_Screen_Message(" => Error writing file: " + name);
    }

    // Steps 4 and 5: the VTK grid and the grid stream file; a file that cannot be written is
    // said on the screen and the job goes on.
    namespace vx = LTMD_Visualiser_Export;
    vx::Clear_Visualiser_Export_Error();
    vx::Write_VTK_Structured_Grid(grid, cell, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, base);
    if (vx::Visualiser_Export_Error) Write_Screen_Message(vx::Visualiser_Export_Error_Message);
    vx::Clear_Visualiser_Export_Error();
    vx::Write_Grid_Stream_File(grid, cell, job.Job.Title, base, "G");
    if (vx::Visualiser_Export_Error) Write_Screen_Message(vx::Visualiser_Export_Error_Message);
    vx::Clear_Visualiser_Export_Error();
}

}  // namespace Refinement_Output

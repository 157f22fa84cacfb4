// Structure factors of a whole reflection list through the work tables.
#include "library/crystal/fcalc_internal.hpp"

namespace LTMD_Fcalc {

using namespace detail;

void Fcalc_Reflection_List(const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group,
                           Hkl_Set_Type& reflections, std::optional<std::string_view> mode,
                           std::optional<float> wavelength) {
    const int bad = first_unfinite_atom(atoms, atom_count(atoms));
    if (bad >= 0) return refuse_unfinite_atom(atoms, bad, "Fcalc_Reflection_List");

    // Tables built for other lists, another radiation, wavelength, species or group (or never
    // built, when only Prepare_Fcalc_Work ran) are built again for these: no table is read past
    // its extent, and no sum takes another list's form factors. Without a wavelength the one
    // the tables were built for stands.
    const std::optional<float> wave = wavelength || !Fcalc_Tables_Ready ? wavelength : Fcalc_Table_Key.Wavelength;
    if (!Fcalc_Tables_Ready || !tables_fit(atom_count(atoms), reflection_count(reflections), operator_count(group)) ||
        !tables_hold(reflections, atoms, group, mode, wave)) {
        Allocate_Fcalc_Work_Tables(reflections, atoms, group, mode, wave);
        if (Fcalc_Error) return;
    }
    Fcalc_List_Kernel(atoms, group, reflections, mode);
}

}  // namespace LTMD_Fcalc

// Blocks of the CIF block writer about the reflections, the crystal and its chemistry, and the
// single wavelength, Z and unit-cell items.
#include <algorithm>
#include <limits>
#include <string>

#include "calculator/cif/cif_block_lines.hpp"
#include "calculator/cif/cif_blocks_frame.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

using namespace Cif_Lines;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// Gives the number of rows that h, k and l can all serve: the stored count, cut to the shortest of
// the three lists. With hkl_count 500 and an l list of 480 entries it returns 480. Data_Limits and
// Hkl_Data index the three lists up to this number without a further check.
int Reflection_Count() {
    const Hkl_Arrays& r = Shared_State().HKL_ARRAYS;
    const auto held = std::min({r.h.size(), r.k.size(), r.l.size()});
    // A negative count is raised to 0 before the cast; as an unsigned number it would wrap to a
    // huge value and the whole list would pass as counted.
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(r.hkl_count, 0)), held));
}

void Data_Limits() {
    const Hkl_Arrays& r = Shared_State().HKL_ARRAYS;
    const int n = Reflection_Count();
    // Over no reflections the limits stay at the extremes of the type and print as asterisks.
    int h_min = std::numeric_limits<int>::max(), h_max = std::numeric_limits<int>::min();
    int k_min = h_min, k_max = h_max, l_min = h_min, l_max = h_max;
    // The upper limit starts at minus the largest float, since min() of a floating type is its
    // smallest positive normal value, not its most negative one.
    float t_min = std::numeric_limits<float>::max(), t_max = -std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        h_min = std::min(h_min, r.h[i]), h_max = std::max(h_max, r.h[i]);
        k_min = std::min(k_min, r.k[i]), k_max = std::max(k_max, r.k[i]);
        l_min = std::min(l_min, r.l[i]), l_max = std::max(l_max, r.l[i]);
        // Reflection_Count does not cover the theta list, which may be shorter: rows beyond its
        // end count for the indices only.
        if (i < r.Theta_hkl.size()) t_min = std::min(t_min, r.Theta_hkl[i]), t_max = std::max(t_max, r.Theta_hkl[i]);
    }
    // Limits of an empty list are unknown: "?" in the field, never the extremes of the type.
    const auto limit = [n](int value) { return n > 0 ? I(value, 6) : Unknown_Field(6); };
    Empty();
    Number("_diffrn_reflns_number", 40, I(r.hkl_count, 6));
    Number("_diffrn_reflns_limit_h_min", 40, limit(h_min));
    Number("_diffrn_reflns_limit_h_max", 40, limit(h_max));
    Number("_diffrn_reflns_limit_k_min", 40, limit(k_min));
    Number("_diffrn_reflns_limit_k_max", 40, limit(k_max));
    Number("_diffrn_reflns_limit_l_min", 40, limit(l_min));
    Number("_diffrn_reflns_limit_l_max", 40, limit(l_max));
    // A theta angle follows from the cell and the wavelength together, so without both keywords
    // the two items are left out, not written as "?".
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_CELL && Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE) {
        // With reflections but no theta values the start values stay crossed (t_max below t_min),
        // and both items become "?".
        const bool known = n > 0 && t_max >= t_min;
        Number("_diffrn_reflns_theta_min", 40, known ? F(t_min, 6, 2) : Unknown_Field(6));
        Number("_diffrn_reflns_theta_max", 40, known ? F(t_max, 6, 2) : Unknown_Field(6));
    }
}

void Hkl_Data() {
    const Hkl_Arrays& r = Shared_State().HKL_ARRAYS;
    Empty();
    Banner("HKL DATA");
    Empty();
    Put("loop_");
    // These names fix the order of the six values in each row below; a change to one needs the
    // same change to the other.
    for (std::string_view name : {"_refln_index_h", "_refln_index_k", "_refln_index_l", "_refln_F_squared_meas",
                                  "_refln_F_squared_sigma", "_refln_scale_group_code"})
        Put(name);
    const int n = Reflection_Count();
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        // F2, sig_F2 and code may be shorter than the index lists. A missing value is written as
        // 0, so that the row keeps its six values and the loop stays in step.
        const float f2 = i < r.F2.size() ? r.F2[i] : 0.0f;
        const float sig = i < r.sig_F2.size() ? r.sig_F2[i] : 0.0f;
        const int code = i < r.code.size() ? r.code[i] : 0;
        // k and l take five columns, so a four-character index such as -100 still has a blank
        // before it; h opens the line and needs none.
        Put(I(r.h[i], 4) + I(r.k[i], 5) + I(r.l[i], 5) + Loop_F(f2, 9, 2) + Loop_F(sig, 9, 2) + I(code, 5));
    }
}

void Crystal_Information() {
    const Cell_And_Beam_Data& c = Shared_State().CELL_AND_BEAM_DATA;
    const Keyword_Flags& k = Shared_State().KEYWORD_FLAGS;
    Empty();
    Banner("CRYSTAL INFORMATION");
    Empty();
    Item("_exptl_crystal_description", 39, Shared_State().CRYSTAL.description);
    Item("_exptl_crystal_colour", 39, Shared_State().CRYSTAL.colour);
    // Without the SIZE keyword the three sizes are written as unknown, whatever the cell data
    // hold.
    if (k.KEYWORD_SIZE) {
        Number("_exptl_crystal_size_max", 39, F(c.CRYSTAL_SIZE_MAX, 6, 3));
        Number("_exptl_crystal_size_mid", 39, F(c.CRYSTAL_SIZE_MID, 6, 3));
        Number("_exptl_crystal_size_min", 39, F(c.CRYSTAL_SIZE_MIN, 6, 3));
    } else {
        Unknown("_exptl_crystal_size_max", 40);
        Unknown("_exptl_crystal_size_mid", 40);
        Unknown("_exptl_crystal_size_min", 40);
    }
    // A negative face count becomes 0, and one beyond the capacity of FACE_LINE stops at its end.
    const int faces = std::clamp(k.NB_FACES, 0, static_cast<int>(k.FACE_LINE.size()));
    if (faces != 0) {
        Empty();
        Put("loop_");
        Put("_exptl_crystal_face_index_h");
        Put("_exptl_crystal_face_index_k");
        Put("_exptl_crystal_face_index_l");
        Put("_exptl_crystal_face_perp_dist");
        // Each face line goes out as one whole row, so its text must hold h, k, l and the distance
        // in the order of the names above.
        for (int i = 0; i < faces; ++i) Put(k.FACE_LINE[static_cast<std::size_t>(i)]);
    }
    if (!Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE) Empty();
}

void Chemical_2() {
    const Molecule_Features& m = Shared_State().CONTENT_DATA.MOLECULE;
    // A common name starting with "?" leaves its item out altogether, while the formula item is
    // written in either case.
    if (!m.common_name.starts_with("?")) {
        Empty();
        Put(Padded("_chemical_name_common", 39) + Quoted(Trim_Right(m.common_name)));
    }
    // Leading blanks of the formula go to its end, which the trimming then drops.
    Put(Padded("_chemical_formula_sum", 39) + Quoted(Trim_Blanks(m.formula)));
    // The weight depends on the formula: when that is unknown, the weight is "?" even if a number
    // is held.
    if (m.formula.starts_with("?"))
        Unknown("_chemical_formula_weight", 41);
    else
        Number("_chemical_formula_weight", 40, F(m.weight, 8, 2));
    Blank();
}

// The 32-character crystal texts, trailing blanks included.
std::string Text_32(const std::string& text) { return Padded(text.substr(0, std::min<std::size_t>(text.size(), 32)), 32); }

// Each of the four items fills 38 + 32 = 70 columns, a longer text being cut at 32. F_000 is the
// held crystal text here; the key F000 writes the same item from the molecule's number.
void Crystal_Density() {
    Put_Raw(Padded("_exptl_crystal_density_meas", 38) + Text_32(Shared_State().CRYSTAL.density_meas));
    Put_Raw(Padded("_exptl_crystal_density_diffrn", 38) + Text_32(Shared_State().CRYSTAL.density_diffrn));
    Put_Raw(Padded("_exptl_crystal_density_method", 38) + Text_32(Shared_State().CRYSTAL.density_method));
    Put_Raw(Padded("_exptl_crystal_F_000", 38) + Text_32(Shared_State().CRYSTAL.F000));
    Put("_exptl_special_details");
    // In CIF a semicolon opens or closes a text field only as the first character of its line.
    Put(";");
    Put_Raw(" ?");
    Put(";");
}

}  // namespace

// Keys are compared exactly, so trailing blanks must be gone before the call. A known key returns
// true even when its values are written as unknown; only an unmatched key falls through to false,
// having written nothing.
bool Write_Reflection_Block(std::string_view key) {
    if (key == "DATA_LIMITS") Data_Limits();
    else if (key == "HKL_DATA") Hkl_Data();
    else if (key == "CRYSTAL_INFORMATION") Crystal_Information();
    else if (key == "F000") {
        // Zero or a negative value counts as not known and gives "?".
        const float f000 = Shared_State().CONTENT_DATA.MOLECULE.F000;
        Number("_exptl_crystal_F_000", 46, f000 > 0.0f ? F(f000, 8, 1) : Unknown_Field(8));
    }
    else if (key == "CHEMICAL_INFORMATION") {
        // Only the heading is written here; the name, formula and weight come with the key
        // CHEMICAL_2.
        Banner("CHEMICAL INFORMATION");
        Blank();
    } else if (key == "CHEMICAL_2") Chemical_2();
    else if (key == "CRYSTAL_DENSITY") Crystal_Density();
    else if (key == "WAVE") {
        // A wavelength of 0 or less gives "?"; 0.71073 is written with its five decimals.
        const float wave = Shared_State().CELL_AND_BEAM_DATA.wavelength;
        Number("_diffrn_radiation_wavelength", 40, wave > 0.0f ? F(wave, 10, 5) : Unknown_Field(10));
    }
    else if (key == "ZUNIT") Number("_cell_formula_units_Z", 41, F(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 4, 1));
    else if (key == "UNIT_CELL_INFO") {
        // Heading only: the cell values belong to keys of the structure family, such as
        // CELL_PARAM.
        Empty();
        Banner("UNIT CELL INFORMATION");
        Empty();
    } else return false;
    return true;
}

}  // namespace Calculator

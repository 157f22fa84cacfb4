#include "calculator/readers/atom_keywords.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/readers/coordinate_texts.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/symmetry/site_multiplicity.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

constexpr std::size_t Label_Length = 8;
constexpr std::size_t Species_Length = 4;

// A number written with its esd, 0.1234(5), is the number before the parenthesis.
std::string Without_Esd(const std::string& field) {
    const std::size_t open = field.find('(');
    if (open == std::string::npos || field.find(')', open) == std::string::npos) return field;
    return field.substr(0, open);
}

// The text right-aligned in a field of six; a longer text (a label of 7 or 8 characters) is
// shown whole, as it is kept.
std::string Field_Of_Six(std::string_view text) {
    text = LTMD_Text_Utilities::Trim_Blanks(text);
    if (text.size() >= 6) return std::string(text);
    return std::string(6 - text.size(), ' ') + std::string(text);
}

std::string Cut(std::string_view text, std::size_t length) { return std::string(text.substr(0, std::min(text.size(), length))); }

}  // namespace

void Place_Atoms_In_Group() {
    const auto& group = Shared_State().SYMMETRY_DATA.SPG;
    const Keyword_Flags& flags = Shared_State().KEYWORD_FLAGS;
    if (group.Multiplicity <= 0 || flags.KEYWORD_READ_RCF || flags.INPUT_FILE_RCF) return;
    Atom_List_Data& atoms = Shared_State().ATOM_LIST_DATA;
    for (int i = 0; i < atoms.atom_count; ++i) {
        const std::size_t a = std::size_t(i);
        int site = 0;
        GET_SITE_MULTIPLICITY(atoms.ATOM_COORD[a], site);
        if (site > 0) atoms.Set_Site_Occupancy(a, site, group.Multiplicity);
    }
}

void LMK_ATOM(std::string_view) {
    const Keyword_Line& L = Shared_State().KEYWORD_LINE;
    Atom_List_Data& atoms = Shared_State().ATOM_LIST_DATA;
    if (L.NB_ARG < 5) {
        CHECK_ARG("5", "ATOM");
        return;
    }
    if (atoms.atom_count >= Max_Atoms) {
        WRITE_INFO_FRAMED("  ! The atom list holds 1000 atoms at the most: ATOM " +
                          std::string(LTMD_Text_Utilities::Trim_Blanks(L.ARG_STRING_TYPED[0])) + " is not added !");
        // A job whose atom line is refused has not run as written.
        NOTE_FAILED_KEYWORD_LINE();
        return;
    }
    // The label and the species are the line's first two blank-separated fields, whole (a
    // slash is part of them: "../Ti"); then the fields after them, each without its esd.
    std::vector<std::string> values = Split_Fields(L.ARG_LINE_TYPED);
    const std::string label = values.size() > 0 ? values[0] : std::string();
    const std::string species = values.size() > 1 ? values[1] : std::string();
    values.erase(values.begin(), values.begin() + std::min<std::size_t>(2, values.size()));
    bool fraction = false;
    for (std::string& v : values) {
        v = Without_Esd(v);
        if (v.find('/') != std::string::npos) fraction = true;
    }
    if (values.size() < 3) {
        CHECK_ARG("5", "ATOM");
        return;
    }

    const std::size_t n = static_cast<std::size_t>(atoms.atom_count);
    const std::array<float, 3> kept_coord = atoms.ATOM_COORD[n];
    ++atoms.atom_count;
    atoms.ATOM_LABEL[n] = Cut(label, Label_Length);
    atoms.ATOM_TYP[n] = Cut(species, Species_Length);
    atoms.ATOM_BISO[n] = 0.0f;
    atoms.ATOM_OCC[n] = 1.0f;
    atoms.ATOM_OCC_PERC[n] = 1.0f;

    bool read = true;
    std::size_t echoed = 5;
    if (fraction) {
        // Fields after the seventh argument are ignored here too, so that Biso and occupancy
        // are read as on a line without fractions.
        std::string INPUT_LINE;
        for (std::size_t i = 0; i < std::min<std::size_t>(values.size(), 5); ++i) INPUT_LINE += values[i] + " ";
        read = GET_ATOM_COORD(INPUT_LINE);
    } else {
        std::array<float, 3> xyz{};
        float biso = 0.0f, occupancy = 1.0f;
        for (std::size_t i = 0; i < 3 && read; ++i) read = Read_Real_Field(values[i], xyz[i]);
        if (read && values.size() > 3) read = Read_Real_Field(values[3], biso);
        if (read && values.size() > 4) read = Read_Real_Field(values[4], occupancy);
        if (read) {
            atoms.ATOM_COORD[n] = xyz;
            atoms.ATOM_BISO[n] = biso;
            atoms.ATOM_OCC_PERC[n] = occupancy;
        }
        echoed = std::min<std::size_t>(values.size(), 5);
    }
    if (!read) {
        // The line adds no atom: the list is as it was before it.
        atoms.ATOM_COORD[n] = kept_coord;
        --atoms.atom_count;
        ERROR_MESSAGE("ATOM");
        return;
    }

    // The SHELX occupancy holds the site symmetry when the group is known.
    const auto& group = Shared_State().SYMMETRY_DATA.SPG;
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_SG && group.Multiplicity > 0) {
        int site = 0;
        GET_SITE_MULTIPLICITY(atoms.ATOM_COORD[n], site);
        atoms.Set_Site_Occupancy(n, site, group.Multiplicity);
    } else {
        // No site yet: SPGR places the atom when it builds the group.
        atoms.ATOM_MULT[n] = 0;
        atoms.ATOM_OCC[n] = atoms.ATOM_OCC_PERC[n];
    }

    const float shown[5] = {atoms.ATOM_COORD[n][0], atoms.ATOM_COORD[n][1], atoms.ATOM_COORD[n][2],
                            atoms.ATOM_BISO[n], atoms.ATOM_OCC_PERC[n]};
    std::string line = "  > ATOM: " + Field_Of_Six(atoms.ATOM_LABEL[n]) + Field_Of_Six(atoms.ATOM_TYP[n]);
    for (std::size_t i = 0; i < echoed; ++i) line += " " + runtime::Format("(F9.6)", shown[i]);
    WRITE_INFO("");
    WRITE_INFO(line);
    atoms.Set_Isotropic(n);
    Shared_State().KEYWORD_FLAGS.KEYWORD_ATOM = true;
}

}  // namespace Calculator

#include "calculator/cif/cif_experiment_reader.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>
#include <type_traits>
#include <vector>

#include "calculator/cif/cif_items.hpp"
#include "calculator/cif/cif_output.hpp"
#include "calculator/geometry/crystal_size.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/readers/chemical_formula.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/formats/cif_read_support.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;

constexpr int Max_Cif_Str = 15;
constexpr std::size_t Crystal_Text_Length = 32;
constexpr std::size_t Temperature_Length = 64;
constexpr std::size_t Formula_Length = 64;

// One look-up: the value and whether it is usable.
struct Item {
    std::string value;
    bool found = false;
};

// The lines of the file the reader looks its items up in, read once for all of them (a scan of
// the whole file per item made a long file slow), and the unit they were read from.
thread_local const Cif_Item_Lines* Held_Lines = nullptr;
thread_local int Held_Unit = 0;

Item Look_Up(int unit, std::string_view name) {
    Item item;
    if (Held_Lines != nullptr && unit == Held_Unit)
        GET_CHAMP_VALUE(*Held_Lines, name, item.value, item.found);
    else
        GET_CHAMP_VALUE(unit, name, item.value, item.found);
    return item;
}

// Holds the lines of the unit's file for the look-ups while it lives.
class Holding_Lines {
public:
    explicit Holding_Lines(int unit)
        : lines_(Read_Cif_Item_Lines(unit)), outer_lines_(Held_Lines), outer_unit_(Held_Unit) {
        Held_Lines = &lines_;
        Held_Unit = unit;
    }
    ~Holding_Lines() {
        Held_Lines = outer_lines_;
        Held_Unit = outer_unit_;
    }
    Holding_Lines(const Holding_Lines&) = delete;
    Holding_Lines& operator=(const Holding_Lines&) = delete;

private:
    const Cif_Item_Lines lines_;
    const Cif_Item_Lines* outer_lines_;
    int outer_unit_;
};

// The words of a value as a list-directed read sees them: separated by blanks or commas, a
// quoted text one word without its quotes, a slash ends the list.
std::vector<std::string> List_Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == ',') {
            ++i;
            continue;
        }
        if (c == '/') break;
        if (c == '\'' || c == '"') {
            const std::size_t close = text.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            words.emplace_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != ',' && text[end] != '/')
            ++end;
        words.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

// The first word of the value as one number, with or without an uncertainty in parentheses.
bool Read_Number(const std::string& text, float& value, float* sigma = nullptr) {
    const std::vector<std::string> words = List_Words(text);
    if (words.empty()) return false;
    float v = 0.0f, s = 0.0f;
    if (!LTMD_Structure_Files::cif_detail::read_number_word(words.front(), v, s)) return false;
    value = v;
    if (sigma) *sigma = s;
    return true;
}

bool Unset_Text(std::string_view held) { return held.empty() || held.front() == '?'; }
bool Is_Question_Mark(std::string_view held) { return Trim_Blanks(held) == "?" || Trim_Blanks(held).empty(); }

std::string Cut(std::string_view text, std::size_t length) {
    return std::string(text.substr(0, std::min(text.size(), length)));
}

// A text item taken while the held text begins with "?".
void Text_If_Unset(int unit, std::string_view name, std::string& target, std::size_t length = 256) {
    const Item item = Look_Up(unit, name);
    if (item.found && Unset_Text(target)) target = Cut(item.value, length);
}

// A text item taken while the held text is "?".
void Text_If_Question(int unit, std::string_view name, std::string& target) {
    const Item item = Look_Up(unit, name);
    if (item.found && Is_Question_Mark(target)) target = item.value;
}

// The first word of the value, taken while the held text is "?".
void Word_If_Question(int unit, std::string_view name, std::string& target) {
    const Item item = Look_Up(unit, name);
    if (!item.found || !Is_Question_Mark(target)) return;
    const std::vector<std::string> words = List_Words(item.value);
    if (!words.empty()) target = words.front();
}

// A number taken while the held one is negative.
template <class T>
void Number_If_Negative(int unit, std::string_view name, T& target) {
    const Item item = Look_Up(unit, name);
    if (!item.found || target >= 0) return;
    float value = 0.0f;
    if (!Read_Number(item.value, value)) return;
    if constexpr (std::is_integral_v<T>) {
        // A count beyond the integer range is no count.
        if (std::fabs(value) >= 2.0e9f) return;
        target = static_cast<T>(std::trunc(value));
    } else
        target = value;
}

// The element of an atom type or a formula species: its leading letters ("Zn2+" is Zn).
std::string Element_Of(std::string_view type) {
    std::string element;
    for (const char c : Trim_Blanks(type)) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        element += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return element;
}

// The formula units in the cell from the atom list: for each species of the formula that has
// atoms, the atoms it has in the cell (site multiplicity x occupancy, summed over its sites)
// over its count in the formula. The species must agree on one whole number; 0 when they do not,
// when no species has an atom, or without a space group to give the multiplicities.
float Z_From_Atom_Sites() {
    const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    const Content_Data& content = Shared_State().CONTENT_DATA;
    if (Shared_State().SYMMETRY_DATA.SPG.Multiplicity <= 0 || A.atom_count <= 0) return 0.0f;
    long z = 0;
    for (int s = 0; s < content.nb_types; ++s) {
        const float per_unit = Shared_State().STO[std::size_t(s)];
        const std::string element = Element_Of(content.TYPE[std::size_t(s)]);
        if (!(per_unit > 0.0f) || element.empty()) return 0.0f;
        float in_cell = 0.0f;
        bool placed = false;
        for (int k = 0; k < A.atom_count; ++k) {
            if (Element_Of(A.ATOM_TYP[std::size_t(k)]) != element) continue;
            in_cell += static_cast<float>(A.ATOM_MULT[std::size_t(k)]) * A.ATOM_OCC_PERC[std::size_t(k)];
            placed = true;
        }
        // A species the list does not place (hydrogen atoms left out) says nothing of Z.
        if (!placed) continue;
        const float ratio = in_cell / per_unit;
        const long whole = std::lround(ratio);
        if (whole < 1 || std::fabs(ratio - static_cast<float>(whole)) > 0.05f * static_cast<float>(whole)) return 0.0f;
        if (z != 0 && whole != z) return 0.0f;
        z = whole;
    }
    return static_cast<float>(z);
}

// A CIF without _cell_formula_units_Z: the formula counts for the units its atom list holds,
// and the screen says which Z the content and the density use.
void Z_Without_Formula_Units() {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (!K.KEYWORD_CHEM || !K.Z_ASSUMED) return;
    const float z = Z_From_Atom_Sites();
    WRITE_INFO("");
    if (z > 0.0f) {
        Cell_And_Beam_Data& C = Shared_State().CELL_AND_BEAM_DATA;
        C.Z_unit = z;
        Content_Data& content = Shared_State().CONTENT_DATA;
        for (int s = 0; s < content.nb_types; ++s)
            content.NUMBER[std::size_t(s)] = Shared_State().STO[std::size_t(s)] * z;
        K.Z_ASSUMED = false;
        GET_CONTENT();
        WRITE_INFO("     >> No _cell_formula_units_Z in the CIF file: Z = " + std::to_string(std::lround(z)) +
                   ", from the atom sites (multiplicities x occupancies) and the formula");
    } else {
        WRITE_INFO("     >> No _cell_formula_units_Z in the CIF file, and the atom sites do not give the formula's"
                   " content: Z = 1 is assumed");
    }
}

// A CIF without _chemical_formula_sum: the structure's own content, from its atom list. Per
// element (in the order of the list) the atoms in the cell, site multiplicity x occupancy summed
// over its sites; Z is the file's, else the greatest common divisor of the counts when they are
// whole, else 1; the formula is the counts over Z. A list without an element leaves no content.
void Content_From_Atom_Sites() {
    const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    std::vector<std::string> symbols;
    std::vector<double> in_cell;
    for (int k = 0; k < std::clamp(A.atom_count, 0, Max_Atoms); ++k) {
        std::string symbol = Element_Of(A.ATOM_TYP[std::size_t(k)]);
        if (symbol.empty()) symbol = Element_Of(A.ATOM_LABEL[std::size_t(k)]);
        if (symbol.empty()) continue;
        if (symbol.size() > 2) symbol.resize(2);
        for (std::size_t c = 1; c < symbol.size(); ++c)
            symbol[c] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[c])));
        const double site = std::max(A.ATOM_MULT[std::size_t(k)], 1);
        const auto at = std::find(symbols.begin(), symbols.end(), symbol);
        if (at == symbols.end()) {
            symbols.push_back(symbol);
            in_cell.push_back(site * A.ATOM_OCC_PERC[std::size_t(k)]);
        } else {
            in_cell[std::size_t(at - symbols.begin())] += site * A.ATOM_OCC_PERC[std::size_t(k)];
        }
    }
    if (symbols.empty() || symbols.size() > std::size_t(Max_Formula_Words)) return;
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    Cell_And_Beam_Data& C = Shared_State().CELL_AND_BEAM_DATA;
    double z = K.KEYWORD_ZUNIT && C.Z_unit > 0.0f ? C.Z_unit : 0.0;
    if (z == 0.0) {
        long divisor = 0;
        for (const double n : in_cell) {
            const long whole = std::lround(n);
            if (whole < 1 || std::fabs(n - double(whole)) > 0.01) {
                divisor = 1;
                break;
            }
            divisor = std::gcd(divisor, whole);
        }
        z = double(std::max(divisor, 1L));
    }
    std::string formula;
    for (std::size_t s = 0; s < symbols.size(); ++s) {
        const double per_unit = in_cell[s] / z;
        char count[32];
        std::snprintf(count, sizeof count, "%.4g", per_unit);
        formula += (s == 0 ? "" : " ") + symbols[s] + (std::string(count) == "1" ? std::string() : std::string(count));
    }
    C.Z_unit = float(z);
    K.KEYWORD_ZUNIT = true;
    K.Z_ASSUMED = false;
    int words = int(symbols.size());
    std::string decoded = formula;
    if (!DECODE_CHEM_STRING(decoded, words, Formula_Reading::Cif_Words)) return;
    Shared_State().CONTENT_DATA.MOLECULE.formula = formula;
    WRITE_INFO("");
    WRITE_INFO("     >> No _chemical_formula_sum in the CIF file: formula " + formula + ", Z = " +
               runtime::Format("(F0.2)", float(z)) + ", from the atom sites (multiplicities x occupancies)");
}

void Read_Frame_Items(int unit) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    Cell_And_Beam_Data& C = Shared_State().CELL_AND_BEAM_DATA;
    Cif_Parameter& P = Shared_State().CIF_PARAMETER;

    // 1: wavelength
    if (const Item item = Look_Up(unit, "_diffrn_radiation_wavelength"); item.found) {
        K.KEYWORD_WAVE = true;
        float value = 0.0f;
        if (Read_Number(item.value, value)) {
            C.wavelength = value;
            Shared_State().CIF_CELL_MEASUREMENT.wavelength = value;
        }
        Run_Action(Shared_State().ACTIONS.INCIDENT_BEAM, "INCIDENT_BEAM");
    }
    // 2, 3: crystal description and colour
    Text_If_Unset(unit, "_exptl_crystal_description", Shared_State().CRYSTAL.description, Crystal_Text_Length);
    Text_If_Unset(unit, "_exptl_crystal_colour", Shared_State().CRYSTAL.colour, Crystal_Text_Length);

    // 4 to 6: crystal size; the dimensions are kept in ascending order.
    if (const Item max = Look_Up(unit, "_exptl_crystal_size_max"); max.found) {
        (void)Read_Number(max.value, C.SIZE[0]);
        if (const Item mid = Look_Up(unit, "_exptl_crystal_size_mid"); mid.found) {
            (void)Read_Number(mid.value, C.SIZE[1]);
            if (const Item min = Look_Up(unit, "_exptl_crystal_size_min"); min.found) {
                (void)Read_Number(min.value, C.SIZE[2]);
                K.KEYWORD_SIZE = true;
            }
        }
        std::sort(C.SIZE.begin(), C.SIZE.end());
        GET_CRYSTAL_SIZE_MIN_MAX();
        CRYSTAL_VOLUME_CALCULATION("no_out");
    }
    if (std::all_of(C.SIZE.begin(), C.SIZE.end(), [](float s) { return s < 1.0e-6f; })) K.KEYWORD_SIZE = false;

    // 7: formula units
    if (const Item item = Look_Up(unit, "_cell_formula_units_Z"); item.found) {
        float z = 0.0f;
        if (Read_Number(item.value, z) && z > 0.0f) {
            K.KEYWORD_ZUNIT = true;
            K.Z_ASSUMED = false;
            C.Z_unit = z;
            P.cell_formula_units_Z = item.value;
        }
    }

    // 8: chemical formula, and the units of it in the cell when the file gives no Z
    bool formula_taken = false;
    if (Item item = Look_Up(unit, "_chemical_formula_sum"); item.found) {
        // Without the quotes that delimit it, apostrophes or (as CIF allows too) double quotes.
        std::string formula(Trim_Blanks(REMOVE_CAR(REMOVE_CAR(item.value, "'"), "\"")));
        if (!formula.empty() && formula.front() != '?') {
            int words = 0;
            NOMBRE_DE_COLONNES(formula, words);
            Shared_State().CONTENT_DATA.MOLECULE.formula = Cut(formula, Formula_Length);
            formula_taken = DECODE_CHEM_STRING(formula, words, Formula_Reading::Cif_Words);
            Z_Without_Formula_Units();
        }
    }
    // Without a formula of its own the structure's content comes from its atoms, unless the
    // content was typed for it (CHEM, CONT or SFAC of a keyword file read whole). An archive
    // merges what its files say: there an unknown formula stays unknown.
    if (!formula_taken && !Content_Given(K) && !Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE)
        Content_From_Atom_Sites();

    // 9 to 17: formula weight, cell-measurement wavelength, the cell as text
    Text_If_Unset(unit, "_chemical_formula_weight", P.chemical_formula_weight);
    if (const Item item = Look_Up(unit, "_cell_measurement_wavelength"); item.found) {
        float value = 0.0f;
        if (Read_Number(item.value, value)) Shared_State().CIF_CELL_MEASUREMENT.wavelength = value;
    }
    Text_If_Unset(unit, "_cell_length_a", P.cell_length_a);
    Text_If_Unset(unit, "_cell_length_b", P.cell_length_b);
    Text_If_Unset(unit, "_cell_length_c", P.cell_length_c);
    Text_If_Unset(unit, "_cell_angle_alpha", P.cell_angle_alpha);
    Text_If_Unset(unit, "_cell_angle_beta", P.cell_angle_beta);
    Text_If_Unset(unit, "_cell_angle_gamma", P.cell_angle_gamma);
    if (const Item item = Look_Up(unit, "_cell_volume"); item.found) {
        if (Unset_Text(P.cell_volume)) P.cell_volume = item.value;
        // The volume with its uncertainty, the uncertainty in the units of the last decimal.
        const std::size_t open = item.value.find('('), close = item.value.find(')');
        float volume = 0.0f, esd = 0.0f;
        if (open != std::string::npos && close != std::string::npos && open < close &&
            Read_Number(item.value, volume, &esd)) {
            C.CELL_VOLUME = volume;
            C.CELL_VOLUME_ESD = esd;
        }
    }
}

// The cell measurement a structure file gives (reflections used, theta range): the file read by
// a keyword brings its own. The archive jobs keep the first file's (Read_Archive_Items).
void Read_Cell_Measurement_Items(int unit) {
    if (Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE) return;
    Cif_Cell_Measurement& M = Shared_State().CIF_CELL_MEASUREMENT;
    int reflections = -1;
    float theta_min = -1.0f, theta_max = -1.0f;
    Number_If_Negative(unit, "_cell_measurement_reflns_used", reflections);
    Number_If_Negative(unit, "_cell_measurement_theta_min", theta_min);
    Number_If_Negative(unit, "_cell_measurement_theta_max", theta_max);
    if (reflections >= 0) M.reflns_used = reflections;
    if (theta_min >= 0.0f) M.theta_min = theta_min;
    if (theta_max >= 0.0f) M.theta_max = theta_max;
}

void Read_Archive_Items(int unit) {
    Cif_Parameter& P = Shared_State().CIF_PARAMETER;
    Cif_Data& D = Shared_State().CIF_DATA;
    Text_If_Unset(unit, "_exptl_crystal_density_meas", Shared_State().CRYSTAL.density_meas, Crystal_Text_Length);
    Text_If_Unset(unit, "_exptl_crystal_density_diffrn", Shared_State().CRYSTAL.density_diffrn, Crystal_Text_Length);
    Text_If_Unset(unit, "_exptl_crystal_density_method", Shared_State().CRYSTAL.density_method, Crystal_Text_Length);
    Text_If_Unset(unit, "_exptl_crystal_F_000", Shared_State().CRYSTAL.F000, Crystal_Text_Length);
    Number_If_Negative(unit, "_cell_measurement_reflns_used", Shared_State().CIF_CELL_MEASUREMENT.reflns_used);
    Number_If_Negative(unit, "_cell_measurement_theta_min", Shared_State().CIF_CELL_MEASUREMENT.theta_min);
    Number_If_Negative(unit, "_cell_measurement_theta_max", Shared_State().CIF_CELL_MEASUREMENT.theta_max);
    Number_If_Negative(unit, "_diffrn_reflns_theta_min", D.DIFFRN_THETA_MIN);
    Number_If_Negative(unit, "_diffrn_reflns_theta_max", D.DIFFRN_THETA_MAX);
    Text_If_Unset(unit, "_cell_measurement_temperature", Shared_State().CIF_CELL_MEASUREMENT.temperature, Temperature_Length);
    if (const Item item = Look_Up(unit, "_exptl_absorpt_coefficient_mu");
        item.found && Unset_Text(D.SADABS_ABSORPTION_COEFF)) {
        D.SADABS_ABSORPTION_COEFF = item.value;
        P.exptl_absorpt_coefficient_mu = item.value;
    }
    Text_If_Question(unit, "_diffrn_reflns_av_R_equivalents", P.diffrn_reflns_av_R_equivalents);
    Text_If_Question(unit, "_diffrn_reflns_av_sigmai/neti", P.diffrn_reflns_av_uneti_neti);
    Text_If_Question(unit, "_diffrn_reflns_av_uneti/neti", P.diffrn_reflns_av_uneti_neti);
    Text_If_Question(unit, "_diffrn_reflns_number", P.diffrn_reflns_number);
    Word_If_Question(unit, "_diffrn_reflns_limit_h_min", P.diffrn_reflns_limit_h_min);
    Word_If_Question(unit, "_diffrn_reflns_limit_h_max", P.diffrn_reflns_limit_h_max);
    Word_If_Question(unit, "_diffrn_reflns_limit_k_min", P.diffrn_reflns_limit_k_min);
    Word_If_Question(unit, "_diffrn_reflns_limit_k_max", P.diffrn_reflns_limit_k_max);
    Word_If_Question(unit, "_diffrn_reflns_limit_l_min", P.diffrn_reflns_limit_l_min);
    Word_If_Question(unit, "_diffrn_reflns_limit_l_max", P.diffrn_reflns_limit_l_max);
    Word_If_Question(unit, "_diffrn_reflns_theta_min", P.diffrn_reflns_theta_min);
    Word_If_Question(unit, "_diffrn_reflns_theta_max", P.diffrn_reflns_theta_max);
    Word_If_Question(unit, "_diffrn_reflns_theta_full", P.diffrn_reflns_theta_full);
    Text_If_Question(unit, "_diffrn_measured_fraction_theta_full", P.diffrn_measured_fraction_theta_full);
    Text_If_Question(unit, "_diffrn_measured_fraction_theta_max", P.diffrn_measured_fraction_theta_max);
    Text_If_Question(unit, "_reflns_number_total", P.reflns_number_total);
    Text_If_Question(unit, "_reflns_number_gt", P.reflns_number_gt);
    Text_If_Question(unit, "_refine_ls_weighting_details", P.refine_ls_weighting_details);
    Text_If_Question(unit, "_atom_sites_solution_primary", P.atom_sites_solution_primary);
    Text_If_Question(unit, "_atom_sites_solution_secondary", P.atom_sites_solution_secondary);
    Text_If_Question(unit, "_atom_sites_solution_hydrogens", P.atom_sites_solution_hydrogens);
    DETERMINE_H_TREATMENT(unit, P.refine_ls_hydrogen_treatment_input);
    Text_If_Question(unit, "_refine_ls_extinction_method", P.refine_ls_extinction_method);
    Text_If_Question(unit, "_refine_ls_extinction_coef", P.refine_ls_extinction_coef);
    Text_If_Question(unit, "_refine_ls_number_reflns", P.refine_ls_number_reflns);
    Text_If_Question(unit, "_refine_ls_number_parameters", P.refine_ls_number_parameters);
    Text_If_Question(unit, "_refine_ls_number_restraints", P.refine_ls_number_restraints);
    Text_If_Question(unit, "_refine_ls_R_factor_all", P.refine_ls_R_factor_all);
    Text_If_Question(unit, "_refine_ls_R_factor_gt", P.refine_ls_R_factor_gt);
    Text_If_Question(unit, "_refine_ls_wR_factor_ref", P.refine_ls_wR_factor_ref);
    Text_If_Question(unit, "_refine_ls_wR_factor_gt", P.refine_ls_wR_factor_gt);
    Text_If_Question(unit, "_refine_ls_goodness_of_fit_ref", P.refine_ls_goodness_of_fit_ref);
    Text_If_Question(unit, "_refine_ls_restrained_S_all", P.refine_ls_restrained_S_all);
    Text_If_Question(unit, "_refine_ls_shift/su_max", P.refine_ls_shift_su_max);
    Text_If_Question(unit, "_refine_ls_shift/su_mean", P.refine_ls_shift_su_mean);
    Text_If_Question(unit, "_refine_diff_density_max", P.refine_diff_density_max);
    Text_If_Question(unit, "_refine_diff_density_min", P.refine_diff_density_min);
    Text_If_Question(unit, "_refine_diff_density_rms", P.refine_diff_density_rms);
}

}  // namespace

void READ_CIF_INPUT_FILE_TR(int unit, std::string_view file_name) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "READ_CIF_INPUT_FILE_TR");
    // A unit already open on the file stays as it is; reading never creates a file.
    const std::string name(Trim_Blanks(file_name));
    if (runtime::Is_Connected(unit) && runtime::Connected_Name(unit) != name) (void)runtime::Close(unit);
    if (!runtime::Is_Connected(unit) && !runtime::Open(unit, name).ok()) return;
    GET_SAMPLE_ID(unit);
    const Holding_Lines held(unit);
    Read_Frame_Items(unit);
    Read_Cell_Measurement_Items(unit);
    if (!Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE) return;
    Read_Archive_Items(unit);
}

void DETERMINE_H_TREATMENT(int unit, std::string& LS_H_TREATMENT) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    GET_CIF_CHAMP_NB(unit, "_atom_site_label", K.CIF_ATOM_SITE_NB, K.CIF_ATOM_SITE_LOOP_LINE);
    const int fields = K.CIF_ATOM_SITE_NB;
    if (fields == 0) return;
    GET_CIF_CHAMP_NUMOR(unit, "_atom_site_type_symbol", K.CIF_NUMOR_TYPE_SYMBOL);
    GET_CIF_CHAMP_NUMOR(unit, "_atom_site_calc_flag", K.CIF_NUMOR_CALC_FLAG);
    if (fields > Max_Cif_Str) {
        WRITE_INFO("");
        WRITE_INFO("   >> More than 15 items in the atom loop: the hydrogen treatment is not determined.");
        WRITE_INFO("");
        return;
    }
    const int type_at = K.CIF_NUMOR_TYPE_SYMBOL, calc_at = K.CIF_NUMOR_CALC_FLAG;
    // Without both columns in the row the treatment cannot be told: it stays as it was.
    if (type_at < 1 || type_at > fields || calc_at < 1 || calc_at > fields) return;

    if (!runtime::Rewind(unit).ok()) return;
    std::string line;
    for (int i = 0; i < K.CIF_ATOM_SITE_LOOP_LINE + fields; ++i)
        if (!runtime::Read_Line(unit, line).ok()) break;
    LS_H_TREATMENT = "constr";
    while (runtime::Read_Line(unit, line).ok()) {
        const std::string_view row = Trim_Left(line);
        if (Trim_Blanks(row).empty()) break;
        if (row.front() == '#') continue;
        const std::vector<std::string> CIF_STR = List_Words(row);
        if (static_cast<int>(CIF_STR.size()) < fields) break;
        const std::string& type = CIF_STR[static_cast<std::size_t>(type_at - 1)];
        const std::string& calc = CIF_STR[static_cast<std::size_t>(calc_at - 1)];
        if (type == "H" && (calc.empty() || calc.front() != 'c')) {
            LS_H_TREATMENT = "mixed";
            break;
        }
    }
}

}  // namespace Calculator

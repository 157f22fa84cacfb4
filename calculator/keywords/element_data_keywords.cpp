// Readings of the element and table-data keywords: the ion of SHANNON and MAG, the elements of
// MENDEL, and the plot and isotope options of the DATA keywords. The tables themselves are
// printed by the element-data routines that the executors call.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"

namespace Calculator {

namespace {

// An ion or element label: the field read as one free-format text, at most four characters.
std::string Atom_Label(std::string_view field) { return First_Free_Format_Word(field).substr(0, 4); }

const std::string& Field(int i) { return Shared_State().KEYWORD_LINE.ARG_STRING[static_cast<std::size_t>(i)]; }

void Read_Shannon() {
    Shared_State().KEYWORD_FLAGS.SHANNON_ATOM_LABEL.clear();
    if (Shared_State().KEYWORD_LINE.NB_ARG > 0) Shared_State().KEYWORD_FLAGS.SHANNON_ATOM_LABEL = Atom_Label(Field(0));
}

void Read_Mag() {
    Shared_State().KEYWORD_FLAGS.MAG_ATOM_LABEL.clear();
    if (Shared_State().KEYWORD_LINE.NB_ARG > 0) Shared_State().KEYWORD_FLAGS.MAG_ATOM_LABEL = Atom_Label(Field(0));
}

void Read_Mendel() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    const int n = Shared_State().KEYWORD_LINE.NB_ARG;
    F.NB_MENDEL_ATOM_LABEL = 0;
    F.MENDEL_PLOT = false;
    if (n == 0 || Field(0) == "PLOT") {
        CHECK_ARG("0", "MENDEL");
        return;
    }
    if (Field(n - 1) == "PLOT") {
        F.MENDEL_PLOT = true;
        F.NB_MENDEL_ATOM_LABEL = n - 1;
    } else {
        F.NB_MENDEL_ATOM_LABEL = n;
    }
    // A final PLOT is stored after the counted elements; it is never read as one.
    const int stored = std::min<int>(n, static_cast<int>(F.MENDEL_ATOM_LABEL.size()));
    for (int i = 0; i < stored; ++i) F.MENDEL_ATOM_LABEL[static_cast<std::size_t>(i)] = Atom_Label(Field(i));
    F.NB_MENDEL_ATOM_LABEL = std::min(F.NB_MENDEL_ATOM_LABEL, stored);
    F.KEYWORD_MENDEL = true;
}

// The isotope words of DATA_NEUTRONS, in the order of RE_LABEL.
constexpr std::array<std::string_view, 14> Isotope_Words{
    "SM_NAT", "SM_149", "EU_NAT", "EU_151", "GD_NAT", "GD_155", "GD_157",
    "DY_164", "ER_NAT", "ER_167", "YB_NAT", "YB_168", "YB_174", "LU_176"};

void Read_Data_Neutrons() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    F.DATA_NEUTRONS_PLOT = false;
    F.DATA_NEUTRONS_PLOT_ALL = false;
    F.DATA_NEUTRONS_RE_ANY = false;
    F.DATA_NEUTRONS_RE.fill(false);
    for (int i = 0; i < Shared_State().KEYWORD_LINE.NB_ARG; ++i) {
        const std::string& word = Field(i);
        // PLOT_ALL asks for the plot too, in one combined file.
        if (word == "PLOT" || word == "PLOT_ALL") F.DATA_NEUTRONS_PLOT = true;
        if (word == "PLOT_ALL") F.DATA_NEUTRONS_PLOT_ALL = true;
        for (std::size_t k = 0; k < Isotope_Words.size(); ++k) {
            if (word != Isotope_Words[k]) continue;
            F.DATA_NEUTRONS_RE[k] = true;
            F.DATA_NEUTRONS_RE_ANY = true;
        }
    }
    // Only the isotope of lowest index is listed; without one the last choice stays.
    for (std::size_t k = 0; k < F.DATA_NEUTRONS_RE.size(); ++k) {
        if (!F.DATA_NEUTRONS_RE[k]) continue;
        F.RE_SELECTED = static_cast<int>(k) + 1;
        F.RE_SELECTED_N = Keyword_Flags::RE_N[k];
        F.RE_SELECTED_LABEL = std::string(Keyword_Flags::RE_LABEL[k]);
        break;
    }
    F.KEYWORD_DATA_NEUTRONS = true;
}

// The other DATA keywords: a PLOT in the first field asks for the plot.
void Read_Data_Table(bool& flag, bool& plot) {
    plot = Shared_State().KEYWORD_LINE.NB_ARG > 0 && Field(0) == "PLOT";
    flag = true;
}

void Read_Data_Xrays() { Read_Data_Table(Shared_State().KEYWORD_FLAGS.KEYWORD_DATA_XRAYS, Shared_State().KEYWORD_FLAGS.DATA_XRAYS_PLOT); }
void Read_Data_Density() {
    Read_Data_Table(Shared_State().KEYWORD_FLAGS.KEYWORD_DATA_ATOMIC_DENSITY, Shared_State().KEYWORD_FLAGS.DATA_DENSITY_PLOT);
}
void Read_Data_Radius() {
    Read_Data_Table(Shared_State().KEYWORD_FLAGS.KEYWORD_DATA_ATOMIC_RADIUS, Shared_State().KEYWORD_FLAGS.DATA_RADIUS_PLOT);
}
void Read_Data_Weight() {
    Read_Data_Table(Shared_State().KEYWORD_FLAGS.KEYWORD_DATA_ATOMIC_WEIGHT, Shared_State().KEYWORD_FLAGS.DATA_WEIGHT_PLOT);
}

constexpr Keyword_Form Element_Data_Forms[] = {
    {"SHAN", Read_Shannon},
    {"SHANNON", Read_Shannon},
    {"MAG", Read_Mag},
    {"MAGNETISM", Read_Mag},
    {"MAGNETIC", Read_Mag},
    {"MENDEL", Read_Mendel},
    {"DATA_NEUTRONS", Read_Data_Neutrons},
    {"DATA_NEUTRON", Read_Data_Neutrons},
    {"NEUTRON_DATA", Read_Data_Neutrons},
    {"NEUTRONS_DATA", Read_Data_Neutrons},
    {"DATA_XRAYS", Read_Data_Xrays},
    {"DATA_XRAY", Read_Data_Xrays},
    {"XRAYS_DATA", Read_Data_Xrays},
    {"XRAY_DATA", Read_Data_Xrays},
    {"DATA_DENSITY", Read_Data_Density},
    {"DENSITY_DATA", Read_Data_Density},
    {"DATA_ATOMIC_DENSITY", Read_Data_Density},
    {"ATOMIC_DENSITY", Read_Data_Density},
    {"DATA_RADIUS", Read_Data_Radius},
    {"RADIUS_DATA", Read_Data_Radius},
    {"DATA_ATOMIC_RADIUS", Read_Data_Radius},
    {"ATOMIC_RADIUS", Read_Data_Radius},
    {"DATA_WEIGHT", Read_Data_Weight},
    {"WEIGHT_DATA", Read_Data_Weight},
    {"DATA_ATOMIC_WEIGHT", Read_Data_Weight},
    {"ATOMIC_WEIGHT", Read_Data_Weight},
};

}  // namespace

void Register_Element_Data_Keywords() { Register_Keyword_Forms(Element_Data_Forms); }

}  // namespace Calculator

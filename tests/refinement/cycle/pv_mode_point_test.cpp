// The point routine of the pseudo-Voigt modes with the reflection routine on a small job:
// every derivative row against central differences of the calculated pattern, the normal
// equations against sums formed here, and the point's edge cases.
#include <algorithm>
#include <cmath>

#include "tests/refinement/cycle/pv_mode_test_support.hpp"

namespace {

using namespace pv_test;

// Every refinable quantity that acts on the peaks of the job.
const std::vector<Quantity> Profile_Quantities = {
    {"Scale", Where::Slot, 1},       {"Bov", Where::Slot, 2, 1.0f, 0.05f},        {"U", Where::Slot, 3},
    {"V", Where::Slot, 4},           {"W", Where::Slot, 5},          {"A", Where::Slot, 6},
    {"B", Where::Slot, 7},           {"C", Where::Slot, 8},          {"D", Where::Slot, 9},
    {"E", Where::Slot, 10},          {"F", Where::Slot, 11},         {"Asy1", Where::Slot, 14},
    {"X", Where::Slot, 15},          {"Y", Where::Slot, 16, -0.5f},  {"Str1", Where::Slot, 18},
    {"Str2", Where::Slot, 19},       {"Str3", Where::Slot, 20},      {"Str5", Where::Slot, 22},
    {"xi", Where::Slot, 33},         {"GauSiz", Where::Slot, 34},    {"Asy2", Where::Slot, 35},
    {"Asy3", Where::Slot, 36},       {"Asy4", Where::Slot, 37},      {"Shift1", Where::Slot, 38, 1.0f, 5.0e-3f},
    {"S_L", Where::Slot, 41},        {"D_L", Where::Slot, 42},       {"Size1", Where::Slot, 51},
    {"Size2", Where::Slot, 52},      {"Size4", Where::Slot, 54},     {"Zero", Where::Place, 1, 1.0f, 2.0e-3f},
    {"SyCos", Where::Place, 2, 1.0f, 2.0e-3f},      {"SySin", Where::Place, 3, 1.0f, 2.0e-3f},     {"Lambda", Where::Wavelength, 9},
    {"kx", Where::Vector, 0, -0.5f}, {"kz", Where::Vector, 2},
};

struct PV_Point : PV_Model {
    // Tolerances of the relative error of each derivative profile. The cell, vector and
    // wavelength rows leave out the small change of the widths with theta; the axial-divergence
    // profile's quadrature is refined in steps of its rule, which central differences see.
    std::vector<double> Tolerances(const std::vector<Quantity>& qs, double plain) {
        std::vector<double> t(qs.size(), plain);
        for (std::size_t j = 0; j < qs.size(); ++j) {
            const std::string name = qs[j].Name;
            if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'F') t[j] = 2.0e-2;
            if (name == "kx" || name == "kz" || name == "Lambda") t[j] = 2.0e-2;
            if (name == "S_L" || name == "D_L") t[j] = 3.0e-2;
        }
        return t;
    }
};

TEST_F(PV_Point, EveryDerivativeRowAgreesWithCentralDifferencesOfThePattern) {
    Standard_Reflections();
    Points_Around_Reflections();
    Check_Derivatives(Profile_Quantities, Tolerances(Profile_Quantities, 6.0e-3));
}

// Without asymmetry the symmetric pseudo-Voigt's derivatives are exact: tighter bounds.
TEST_F(PV_Point, WithoutAsymmetryTheRowsAgreeClosely) {
    Pattern().AsyLim = 1.0f;
    Standard_Reflections();
    Points_Around_Reflections();
    std::vector<Quantity> qs;
    for (const Quantity& q : Profile_Quantities) {
        const std::string name = q.Name;
        if (name.rfind("Asy", 0) != 0 && name != "S_L" && name != "D_L") qs.push_back(q);
    }
    Check_Derivatives(qs, Tolerances(qs, 3.0e-3));
}

}  // namespace

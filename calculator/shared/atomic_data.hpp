// The calculator's own element table: one record per element, indexed by atomic number, plus
// deuterium, with the neutron and X-ray attenuation data and the work values of the absorption
// calculations. The table is filled on first use under the flags below; nothing is read from
// files. It is independent of the library's element table.
#pragma once

#include <array>
#include <string>

namespace Calculator {

// Anticathodes of the X-ray columns, in the order of X_TARGET: Ag, Mo, Cu, Ni, Co, Fe, Cr.
inline constexpr int X_Anticathode_Count = 7;
// Entries of the table: 1 to 103 the elements by atomic number, 104 to 110 names only, 201
// deuterium.
inline constexpr int Atom_Entry_Count = 201;

struct Atomic_Features_Type {
    float WEIGHT = 0.0f;          // g/mol; 0 where the table has none
    std::string SYMB;             // up to 4 characters, capitals, no trailing blanks; empty: no symbol
    std::string NAME;             // up to 13 characters
    int Z = 0;                    // atomic number; 0 where the entry has none
    float B_COH = 0.0f;           // neutron coherent scattering length (1e-12 cm)
    float SIG_INC = 0.0f;         // neutron incoherent cross section (barn)
    float SIG_ABS = 0.0f;         // neutron absorption cross section at 2200 m/s (barn)
    float SIG_COH_CALC = 0.0f;    // work value: 4 pi b^2 of the current neutron calculation
    float SIG_INC_CALC = 0.0f;    // work value: SIG_INC used by the current calculation
    float SIG_ABS_CALC = 0.0f;    // work value: SIG_ABS * 2200 / v
    std::array<float, X_Anticathode_Count> CAM{};   // mu/rho (cm2/g); -1: no value
    std::array<float, X_Anticathode_Count> TICS{};  // total cross section (barn); -1: no value
    float TICS_CALC = 0.0f;       // work value: TICS of the anticathode in use
    std::string ELEC_CONFIG;      // up to 22 characters
    float DENSITY = 0.0f;         // g/cm3 (gases: g/l); 0 where the table has none
    float RADIUS = 0.0f;          // atomic radius (angstrom); 0 where the table has none
};

// Entry i (1 to 201) of the element table ATOM: ATOM[i - 1].
Atomic_Features_Type& Atom_Entry(int i);

// Fill flags: false at start-up and after every re-initialisation of the calculator, which
// leaves the table itself as it is; the next user fills again.
struct Atomic_Data_Flags {
    bool ATOMIC_LABEL_DEFINED = false;     // symbols and names
    bool ATOMIC_FEATURES_DEFINED = false;  // weights, Z, configurations, densities, radii
    bool NEUTRONS_DATA_DEFINED = false;    // neutron lengths and cross sections, rare-earth b(E)
    bool XRAYS_DATA_DEFINED = false;       // X-ray attenuation of the seven anticathodes
};

}  // namespace Calculator

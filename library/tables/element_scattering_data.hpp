// Chemical and scattering tables: elements, anomalous dispersion, magnetic and X-ray form factors.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace LTMD_Element_Scattering_Data {

// Every table below is "allocated" when its vector is not empty; row k (1-based) is
// table[k - 1]. A fill routine sizes its table when it is not allocated and then rewrites
// every row from the constant data, so a second call restores anything a user changed;
// a free routine releases the storage. Users search a table from row 1 and take the
// first row whose key equals theirs (keys are held without trailing blanks, compared as
// blank-padded fixed-length texts), so row order is part of every table. Nothing here
// sets an error flag. Should the storage of a table not be had, the fill leaves that
// table not allocated.

// ---------------------------------------------------------------------------------------
// Element table

inline constexpr int Num_Chem_Info = 108;
inline constexpr std::size_t Element_Symbol_Length = 2;
inline constexpr std::size_t Element_Name_Length = 12;

struct Element_Data_Type {
    bool operator==(const Element_Data_Type&) const = default;  // a fill writes only the rows that differ
    std::string Symbol;              // upper case, 2 characters ("FE", "H")
    std::string Element_Name;        // at most 12 characters; empty for KU and HA
    int Atomic_Number = 0;
    float Atomic_Weight = 0.0f;      // g/mol
    float Covalent_Radius = 0.0f;    // angstrom; 0 where there is no value
    float Waals_Radius = 0.0f;       // angstrom; 0 where there is no value
    float Atomic_Volume = 0.0f;      // molar volume, cm^3/mol; 0 where there is no value
    std::array<int, 5> OXID{};       // oxidation states from slot 1; 0 in unused slots
    std::array<float, 5> RION{};     // ionic radius (angstrom) of the state in the same slot
    float Coherent_Length = 0.0f;    // bound coherent scattering length, 1e-12 cm (real part)
    float Incoherent_Cross_Section = 0.0f;  // barn
    float Absorption_Cross_Section = 0.0f;  // barn, 2200 m/s neutrons
};

// Entries 1-103 are H to Lr (index = atomic number), 104 KU, 105 HA, 106 BS (boron-11),
// 107 ZE (zero scatterer), 108 D (deuterium).
inline std::vector<Element_Data_Type> CHEM_INFO;

void Fill_Element_Table();
void Free_Element_Table();
// True when the table is filled and not released or emptied since (its ready flag, read
// without the fill's lock): a reader that fills on first use calls the fill otherwise.
bool Element_Table_Ready();

// Lookups by chemical symbol. Each writes its default into the result, loads the table
// when it is not loaded and copies the field of the first entry whose symbol equals the
// key made from the first two characters of `symbol` (a shorter text is blank-padded):
//   plain key  - upper-cased ("Fe", "fe", "Fe3+" -> "FE"; "C1" stays "C1");
//   letter key - the plain key with a second character outside A-Z made a blank
//                ("C1", "O2-", "O_" -> "C ", "O ", "O "; "Cu+2" -> "CU").
void Element_Weight_From_Symbol(std::string_view symbol, float& weight);          // plain, default 0
void Element_Atomic_Volume(std::string_view symbol, float& volume);               // plain, default 0
void Element_Covalent_Radius(std::string_view symbol, float& radius);             // letter, default 1.4
void Element_Coherent_Length(std::string_view symbol, float& b);                  // letter, default 0
void Element_Incoherent_Cross_Section(std::string_view symbol, float& cross_section);  // letter, default 0
void Element_Absorption_Cross_Section(std::string_view symbol, float& cross_section);  // letter, default 0
// RION of the first slot whose OXID equals `oxidation_state` (letter key); 0 when the
// state is absent, has no radius, or the symbol is not in the table.
void Element_Ionic_Radius(std::string_view symbol, int oxidation_state, float& radius);

// Normalises an atom label into a chemical symbol: the first two characters (a blank
// after a one-character label), a second character among "1234567890+-." made a blank,
// then the first letter upper case and the second lower case ("FE1", "Fe3+" -> "Fe";
// "O1", "O-" -> "O"; leading blanks stay). `symbol` receives it cut to `symbol_length`
// characters (the declared length of the caller's text) without trailing blanks. Only
// when `z` is given is the table loaded and searched with the upper-cased first two
// characters of that text; the atomic number of the first equal entry goes into *z,
// which keeps its value when no entry is equal.
void Element_Z_From_Label(std::string_view label, std::string& symbol, int* z = nullptr,
                          std::size_t symbol_length = Element_Symbol_Length);

// ---------------------------------------------------------------------------------------
// Anomalous-dispersion corrections and X-ray tube lines

inline constexpr int Num_Anomalous_ScFac = 98;

struct Anomalous_Scattering_Data_Type {
    bool operator==(const Anomalous_Scattering_Data_Type&) const = default;  // a fill writes only the rows that differ
    std::string Symbol;              // lower case, 2 characters ("fe", "o")
    std::array<float, 5> Dfp{};      // f' (electrons) for Cr, Fe, Cu, Mo, Ag K-alpha
    std::array<float, 5> Dfpp{};     // f'' (electrons), same radiations
};

// Row Z (1 to 97) holds the element of atomic number Z, H to Bk; row 98 is "ze" (zeros).
inline std::vector<Anomalous_Scattering_Data_Type> ANOMALOUS_SCFAC;

void Fill_Anomalous_Dispersion_Table();
void Free_Anomalous_Dispersion_Table();
bool Anomalous_Dispersion_Table_Ready();  // as Element_Table_Ready

struct Xray_Tube_Line_Type {
    std::string_view Symbol;         // anode element, upper case
    float Kalpha1 = 0.0f;            // wavelengths in angstrom
    float Kalpha2 = 0.0f;
    float Kbeta = 0.0f;
};

// Cr, Fe, Cu, Mo, Ag, Co, Ni. Rows 1-5 are the radiations of the columns of Dfp and Dfpp,
// in the same order. Constant, never written.
extern const std::array<Xray_Tube_Line_Type, 7> XRAY_TUBE_LINES;

// ---------------------------------------------------------------------------------------
// Magnetic form factors <j0>, <j2>, <j4>, <j6>

inline constexpr int Num_Formfac_J0 = 119;
inline constexpr int Num_Formfac_J2 = 97;
inline constexpr int Num_Formfac_J4 = 97;
inline constexpr int Num_Formfac_J6 = 39;

// <j0>(s) = A exp(-a s^2) + B exp(-b s^2) + C exp(-c s^2) + D, s = sin(theta)/lambda;
// <jl>(s) = s^2 [same sum] for l = 2, 4, 6 with the rows of FORMFAC_J2/J4/J6.
struct Magnetic_Form_Factor_Data_Type {
    bool operator==(const Magnetic_Form_Factor_Data_Type&) const = default;  // a fill writes only the rows that differ
    std::string Symbol;              // ion code, upper case, 4 characters ("MFE3", "FE3")
    std::array<float, 7> Coeff{};    // A, a, B, b, C, c, D; a, b, c in angstrom^2
};

// FORMFAC_J0 keys are "M" (or "J") + element + charge digit. Row i of FORMFAC_J2 and
// FORMFAC_J4 belongs to the ion of FORMFAC_J0 row i (i <= 97); row i of FORMFAC_J6 to
// FORMFAC_J0 row i + 58. Rows 98-119 of FORMFAC_J0 have no partners; rows 111 and 112
// are the same JHO2 row.
inline std::vector<Magnetic_Form_Factor_Data_Type> FORMFAC_J0;
inline std::vector<Magnetic_Form_Factor_Data_Type> FORMFAC_J2;
inline std::vector<Magnetic_Form_Factor_Data_Type> FORMFAC_J4;
inline std::vector<Magnetic_Form_Factor_Data_Type> FORMFAC_J6;

void Fill_Magnetic_Scattering_Tables();
void Free_Magnetic_Scattering_Tables();
bool Magnetic_Scattering_Tables_Ready();  // all four, as Element_Table_Ready

// ---------------------------------------------------------------------------------------
// X-ray form factors

inline constexpr int Num_Xray_Form = 214;

// f0(s) = sum over k of A[k] exp(-B[k] s^2) + C, s = sin(theta)/lambda in 1/angstrom.
struct Xray_Form_Factor_Data_Type {
    bool operator==(const Xray_Form_Factor_Data_Type&) const = default;  // a fill writes only the rows that differ
    std::string Symbol;              // lower case, 4 characters ("fe", "fe+3", "cv", "siv")
    int Z = 0;                       // atomic number, for ions too
    std::array<float, 4> A{};        // electrons
    std::array<float, 4> B{};        // angstrom^2
    float C = 0.0f;                  // electrons
};

// Rows 1-211: International Tables Vol. C Table 6.1.1.4 in its order (H to Cf, each
// element followed by its ions); 212 "o-2", 213 "ze", 214 "d".
inline std::vector<Xray_Form_Factor_Data_Type> XRAY_FORM;

void Fill_Xray_Scattering_Table();
void Free_Xray_Scattering_Table();
bool Xray_Scattering_Table_Ready();  // as Element_Table_Ready

// ---------------------------------------------------------------------------------------
// Constant rows the fill routines copy in (generated *_data.cpp files).

namespace detail {

struct Element_Row {
    const char* symbol;
    const char* name;
    int atomic_number;
    float atomic_weight;
    float covalent_radius;
    float waals_radius;
    float atomic_volume;
    std::array<int, 5> oxid;
    std::array<float, 5> rion;
    float coherent_length;
    float incoherent_cross_section;
    float absorption_cross_section;
};
extern const std::array<Element_Row, Num_Chem_Info> Element_Rows;

struct Anomalous_Row {
    const char* symbol;
    std::array<float, 5> dfp;
    std::array<float, 5> dfpp;
};
extern const std::array<Anomalous_Row, Num_Anomalous_ScFac> Anomalous_Rows;

struct Magnetic_Row {
    const char* symbol;
    std::array<float, 7> coeff;
};
extern const std::array<Magnetic_Row, Num_Formfac_J0> Formfac_J0_Rows;
extern const std::array<Magnetic_Row, Num_Formfac_J2> Formfac_J2_Rows;
extern const std::array<Magnetic_Row, Num_Formfac_J4> Formfac_J4_Rows;
extern const std::array<Magnetic_Row, Num_Formfac_J6> Formfac_J6_Rows;

struct Xray_Form_Row {
    const char* symbol;
    int z;
    std::array<float, 4> a;
    std::array<float, 4> b;
    float c;
};
extern const std::array<Xray_Form_Row, Num_Xray_Form> Xray_Form_Rows;

}  // namespace detail

}  // namespace LTMD_Element_Scattering_Data

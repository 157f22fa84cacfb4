// Bond-valence data: ion properties, bond-valence-energy cation parameters, bond-valence
// parameters with and without cut-offs, and the references of the parameter sets.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace LTMD_Bond_Valence_Data {

// Every table below is "allocated" when its vector is not empty; row k (1-based) is
// table[k - 1]. A fill routine sizes its table when it is not allocated and then rewrites
// every row from the constant data, so a second call restores anything a user changed and
// never allocates again; a free routine releases the storage (nothing happens when the table
// is not allocated). Should the storage of a table not be had, the fill leaves that table
// not allocated. Nothing here sets an error flag.
//
// Keys are held without trailing blanks and compared as blank-padded texts of the key width
// (4 characters, 5 for the bond-valence-energy cation table): trailing blanks never matter,
// leading blanks and case do, and a longer text equals no key. Users take the first row
// whose key equals theirs, so row order is part of every table.
//
// Rows and entries without values. Some rows keep their key at its row number but carry no
// values (their source is not known); the look-ups below treat such rows, and entries of a
// parameter table without a parameter, as absent, so that no caller takes an empty entry
// (R0 0.0) for a parameter:
//   ion data table           - a row without values has atomic number 0 (no ion has);
//   energy cation table      - a row without values has reference index 0 (rows with
//                              values cite entry 33);
//   bond-valence tables      - an entry without a parameter has reference index 0 and R0 0.0
//                              (b 0.37 in the table without cut-offs, 0.0 in the other);
//                              a row with no parameter at all is absent.

inline constexpr int Ion_Data_Table_Size = 183;
inline constexpr int Bvel_Cation_Table_Size = 132;
inline constexpr int Bond_Valence_Table_Size = 247;
inline constexpr int Bond_Valence_Cutoff_Table_Size = 168;
inline constexpr int Bond_Valence_Anion_Count = 14;
inline constexpr int Bond_Valence_Reference_Count = 36;   // entries 0 to 35
inline constexpr std::size_t Ion_Symbol_Length = 4;
inline constexpr std::size_t Bvel_Cation_Symbol_Length = 5;
inline constexpr std::size_t Reference_Text_Length = 80;

// The anions of the columns of both bond-valence tables: column j (1 to 14) belongs to
// Bond_Valence_Anions[j - 1].
inline constexpr std::array<std::string_view, Bond_Valence_Anion_Count> Bond_Valence_Anions = {
    "O-2", "F-1", "CL-1", "BR-1", "I-1", "S-2", "SE-2", "TE-2", "N-3", "P-3", "AS-3", "H-1", "O-1", "SE-1"};

// Literature references of the parameter sets, entries 0 to 35, without trailing blanks.
// Entry 0 "Unknown" is the reference of pair parameters a user supplies; an entry whose
// source is not known reads "reference not available". Constant from program start.
extern const std::array<std::string_view, Bond_Valence_Reference_Count> Bond_Valence_References;

// ---------------------------------------------------------------------------------------
// Ion data table: atomic and ionic properties of 183 ions for the bond-valence energy.

struct Ion_Data_Type {
    bool operator==(const Ion_Data_Type&) const = default;  // a fill writes only the rows that differ
    int Atomic_Number = 0;               // 1 to 92; -1 for NH+1 and DU-1; 0 in a row without values
    std::string Ion_Symbol;              // "LI+1", "B+3", "AR-0" (a zero charge has the minus sign)
    int Charge = 0;                      // -3 to +8, the signed digit of the symbol
    int Element_Oxidation_State = 0;     // one state of the element, the same in all its rows
    float Atomic_Mass = 0.0f;            // atomic mass units
    int Principal_Quantum_Number = 0;    // 1 to 7
    int Periodic_Group = 0;              // 0 to 8, eight-group numbering
    int Element_Class = 0;               // 0 hydrogen-like, 1 main group, 2 transition, 3 La-Yb, Th, U
    float Effective_Radius = 0.0f;       // angstrom
    float Softness = 0.0f;               // absolute softness, 1/eV
};

// Rows in the order of the atomic number, NH+1 and DU-1 last.
inline std::vector<Ion_Data_Type> Ion_Data_Table;

void Fill_Ion_Data_Table();
void Free_Ion_Data_Table();

// True when the row carries the ion's values.
inline bool Ion_Has_Values(const Ion_Data_Type& ion) { return ion.Atomic_Number != 0; }

// ---------------------------------------------------------------------------------------
// Bond-valence-energy (BVEL) cation table: Morse-type parameters of cation-oxygen pairs.

struct Bvel_Cation_Data_Type {
    bool operator==(const Bvel_Cation_Data_Type&) const = default;  // a fill writes only the rows that differ
    std::string Cation_Symbol;           // "LI+1", "H+1", "NH4+1" (5-character key)
    float Nc = 0.0f;                     // average coordination number by oxygen
    float R0 = 0.0f;                     // angstrom
    float Cutoff = 0.0f;                 // angstrom
    float D0 = 0.0f;                     // well depth, eV
    float Rmin = 0.0f;                   // distance of the minimum, angstrom
    float Alpha = 0.0f;                  // steepness, 1/angstrom
    int Reference_Index = 0;             // into Bond_Valence_References; 0 in a row without values
};

// Roughly by atomic number, not sorted ("MO+6" is entry 64, "MO+5" entry 89).
inline std::vector<Bvel_Cation_Data_Type> Bvel_Cation_Table;

void Fill_Bvel_Cation_Table();
void Free_Bvel_Cation_Table();

inline bool Bvel_Has_Values(const Bvel_Cation_Data_Type& cation) { return cation.Reference_Index != 0; }

// ---------------------------------------------------------------------------------------
// Bond-valence table: R0 and b of s = exp((R0 - d) / b) for 247 cations and 14 anions.

struct Bond_Valence_Data_Type {
    bool operator==(const Bond_Valence_Data_Type&) const = default;  // a fill writes only the rows that differ
    std::string Cation;                                  // "AG+1", "B+3"
    std::array<float, Bond_Valence_Anion_Count> R0{};    // angstrom; 0.0 without a parameter
    std::array<float, Bond_Valence_Anion_Count> B{};     // angstrom; 0.37 without a parameter
    std::array<int, Bond_Valence_Anion_Count> Ref_Index{};   // 0 without a parameter
};

// Rows in ascending byte order of their blank-padded keys ("B+3 " before "BA+2").
inline std::vector<Bond_Valence_Data_Type> Bond_Valence_Table;

void Fill_Bond_Valence_Table();
void Free_Bond_Valence_Table();

// ---------------------------------------------------------------------------------------
// Soft bond-valence table with cut-offs: 168 cations.

struct Bond_Valence_Cutoff_Data_Type {
    bool operator==(const Bond_Valence_Cutoff_Data_Type&) const = default;  // a fill writes only the rows that differ
    std::string Cation;
    std::array<float, Bond_Valence_Anion_Count> R0{};            // angstrom
    std::array<float, Bond_Valence_Anion_Count> B{};             // angstrom
    std::array<float, Bond_Valence_Anion_Count> Coordination{};  // average; 0.0 where not given
    std::array<float, Bond_Valence_Anion_Count> Cutoff{};        // angstrom
    std::array<int, Bond_Valence_Anion_Count> Ref_Index{};       // 33 to 35; 0 in an empty entry
};

// Rows in ascending byte order of their blank-padded keys; an empty entry is all zeros.
inline std::vector<Bond_Valence_Cutoff_Data_Type> Bond_Valence_Cutoff_Table;

void Fill_Bond_Valence_Cutoff_Table();
void Free_Bond_Valence_Cutoff_Table();

// True when the entry of the column (1 to 14) holds a parameter; false for any other column.
bool Has_Parameter(const Bond_Valence_Data_Type& row, int column);
bool Has_Parameter(const Bond_Valence_Cutoff_Data_Type& row, int column);

// ---------------------------------------------------------------------------------------
// Look-ups. Each fills its table when it is not allocated (and leaves it filled), scans it
// from row 1 and returns the number of the first row whose key equals `symbol`, or 0 when no
// row has that key or the row found carries no values (a row of a bond-valence table without
// any parameter).

int Ion_Data_Row(std::string_view symbol);
int Bvel_Cation_Row(std::string_view symbol);   // a 4-character species symbol never finds "NH4+1"
int Bond_Valence_Row(std::string_view cation);
int Bond_Valence_Cutoff_Row(std::string_view cation);

// The column (1 to 14) of an anion in both bond-valence tables, or 0.
int Bond_Valence_Anion_Column(std::string_view anion);

// ---------------------------------------------------------------------------------------
// The four tables as the constant data gives them, built on first use, once per process, and
// never changed or released; safe to read from several threads at once. Routines that only
// read the constant values use these instead of filling and releasing the tables above around
// every call (a fill gives every row its constant value back, so they read the same).

const std::vector<Ion_Data_Type>& Constant_Ion_Data_Table();
const std::vector<Bvel_Cation_Data_Type>& Constant_Bvel_Cation_Table();
const std::vector<Bond_Valence_Data_Type>& Constant_Bond_Valence_Table();
const std::vector<Bond_Valence_Cutoff_Data_Type>& Constant_Bond_Valence_Cutoff_Table();

// The look-ups above, in the table given (which they do not fill).
int Ion_Data_Row_In(const std::vector<Ion_Data_Type>& table, std::string_view symbol);
int Bvel_Cation_Row_In(const std::vector<Bvel_Cation_Data_Type>& table, std::string_view symbol);
int Bond_Valence_Row_In(const std::vector<Bond_Valence_Data_Type>& table, std::string_view cation);
int Bond_Valence_Cutoff_Row_In(const std::vector<Bond_Valence_Cutoff_Data_Type>& table, std::string_view cation);

// ---------------------------------------------------------------------------------------
// Constant rows the fill routines copy in (generated *_data.cpp files).

namespace detail {

struct Ion_Row {
    int atomic_number;
    const char* symbol;
    int charge;
    int element_oxidation_state;
    float atomic_mass;
    int principal_quantum_number;
    int periodic_group;
    int element_class;
    float effective_radius;
    float softness;
};
extern const std::array<Ion_Row, Ion_Data_Table_Size> Ion_Rows;

struct Bvel_Row {
    const char* symbol;
    float nc;
    float r0;
    float cutoff;
    float d0;
    float rmin;
    float alpha;
    int reference_index;
};
extern const std::array<Bvel_Row, Bvel_Cation_Table_Size> Bvel_Rows;

struct Bond_Valence_Row_Data {
    const char* cation;
    std::array<float, Bond_Valence_Anion_Count> r0;
    std::array<float, Bond_Valence_Anion_Count> b;
    std::array<int, Bond_Valence_Anion_Count> ref_index;
};
extern const std::array<Bond_Valence_Row_Data, Bond_Valence_Table_Size> Bond_Valence_Rows;

struct Bond_Valence_Cutoff_Row_Data {
    const char* cation;
    std::array<float, Bond_Valence_Anion_Count> r0;
    std::array<float, Bond_Valence_Anion_Count> b;
    std::array<float, Bond_Valence_Anion_Count> coordination;
    std::array<float, Bond_Valence_Anion_Count> cutoff;
    std::array<int, Bond_Valence_Anion_Count> ref_index;
};
extern const std::array<Bond_Valence_Cutoff_Row_Data, Bond_Valence_Cutoff_Table_Size> Bond_Valence_Cutoff_Rows;

}  // namespace detail

}  // namespace LTMD_Bond_Valence_Data

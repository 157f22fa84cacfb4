// Per-phase scattering data: species of each pattern from the library tables, and the look-ups
// and interpolation the structure factors use.
#include "refinement/setup/scattering_data.hpp"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Setup {

using Refinement_Model::Listing_Unit;

namespace {

namespace Tables = LTMD_Element_Scattering_Data;
using LTMD_Text_Utilities::Lower_Case_Copy;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Upper_Case_Copy;
using Refinement_Model::Atom_Record;
using Refinement_Model::Pattern_Record;
using Refinement_Model::Refinement_Job;
using Refinement_Model::Scattering_Factor_Entry;

constexpr std::size_t Name_Length = 4;  // species names, atom types and keys
constexpr int Last_Object_Label = 8;    // labels 1-8 are scattering objects
constexpr int Magnetic_Object_Label = 9;  // "MPOL", the only model with its own <j0>..<j6>
constexpr int J0_Rows_With_J2_J4 = 97;  // <j2>, <j4> rows follow <j0> rows 1-97
constexpr int J6_First_J0_Row = 59;     // <j6> row 1 belongs to <j0> row 59

// The first `length` characters of a text, blank-padded to that length.
std::string Padded(std::string_view text, std::size_t length) {
    std::string out(text.substr(0, std::min(text.size(), length)));
    out.resize(length, ' ');
    return out;
}

// A fixed-length text as the model keeps it: cut to its length, without trailing blanks.
std::string Field(std::string_view text, std::size_t length = Name_Length) {
    return std::string(Trim_Right(text.substr(0, std::min(text.size(), length))));
}

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

// Characters 2-3 of the type of a magnetic atom in a crystal-and-magnetic phase, the second
// blanked when it is a digit: "MFE3" -> "FE", "MO3" -> "O".
std::string Magnetic_Atom_Element(std::string_view typ) {
    std::string element = Padded(typ, 3).substr(1, 2);
    if (Is_Digit(element[1])) element[1] = ' ';
    return Field(element);
}

// Species 1..count of the pattern whose name is `key`; 0 when none.
int Find_Species(const Pattern_Record& pat, int count, std::string_view key) {
    const std::string_view wanted = Trim_Right(key);
    for (int k = 1; k <= count; ++k)
        if (Trim_Right(pat.Scattering_Factor[std::size_t(k - 1)].Name) == wanted) return k;
    return 0;
}

template <class Table>
const typename Table::value_type* Find_Row(const Table& table, std::string_view key) {
    const std::string_view wanted = Trim_Right(key);
    for (const auto& row : table)
        if (Trim_Right(row.Symbol) == wanted) return &row;
    return nullptr;
}

// Element table entry whose symbol is the first two characters of `text`, upper-cased.
const Tables::Element_Data_Type* Find_Element(std::string_view text) {
    return Find_Row(Tables::CHEM_INFO, Upper_Case_Copy(Padded(text, 2)));
}

void Fill_Tables_When_Empty() {
    if (!Tables::Element_Table_Ready()) Tables::Fill_Element_Table();
    if (!Tables::Anomalous_Dispersion_Table_Ready()) Tables::Fill_Anomalous_Dispersion_Table();
    if (!Tables::Xray_Scattering_Table_Ready()) Tables::Fill_Xray_Scattering_Table();
    if (!Tables::Magnetic_Scattering_Tables_Ready()) Tables::Fill_Magnetic_Scattering_Tables();
}

// Name, interleaved coefficients, f(0) and Z of an X-ray table row.
void Fill_Xray_Values(Scattering_Factor_Entry& e, const Tables::Xray_Form_Factor_Data_Type& row) {
    e.Name = row.Symbol;
    for (std::size_t i = 0; i < 4; ++i) {
        e.Coefficients[2 * i] = row.A[i];
        e.Coefficients[2 * i + 1] = row.B[i];
    }
    e.Coefficients[8] = row.C;
    e.Coefficient_Sum = row.A[0] + row.A[1] + row.A[2] + row.A[3] + row.C;
    e.Atomic_Number = static_cast<float>(row.Z);
}

// f' and f'' of element z in the anode column; 0 for electrons, for an anode outside 1-5 and
// for an element beyond the table.
void Set_Anomalous_Terms(Scattering_Factor_Entry& e, int z, int anode, bool electrons) {
    e.Dfp = 0.0f;
    e.Dfpp = 0.0f;
    if (electrons || anode < 1 || anode > 5 || z < 1 || z > static_cast<int>(Tables::ANOMALOUS_SCFAC.size()))
        return;
    const Tables::Anomalous_Scattering_Data_Type& row = Tables::ANOMALOUS_SCFAC[std::size_t(z - 1)];
    e.Dfp = row.Dfp[std::size_t(anode - 1)];
    e.Dfpp = row.Dfpp[std::size_t(anode - 1)];
}

void Write_Xray_Species(const Scattering_Factor_Entry& e) {
    runtime::Write(Listing_Unit, "(1x,a,1x,13f9.4)", runtime::Fixed(Upper_Case_Copy(e.Name), 4), e.Coefficients,
                   e.Coefficient_Sum, e.Atomic_Number, e.Dfp, e.Dfpp);
}

void Write_J0_Species(const Scattering_Factor_Entry& e) {
    runtime::Write(Listing_Unit, "(1x,a,1x,7f9.4)", runtime::Fixed(e.Name, 4),
                   std::span<const float>(e.Coefficients.data(), 7));
}

// The line goes to the listing and the screen, then the run stops with `stop`.
void Stop_Run(const std::string& line, std::string_view stop) {
    runtime::Write_Line(Listing_Unit, line);
    Refinement_Model::Write_Screen_Message(line);
    Refinement_Model::Show_Stop_Warning(stop, 1);
}

// The atom whose type found nothing, for the message: " (atom Al1 of phase 1: its type on
// the atom line)"; empty without an atom.
std::string Atom_Named(const Atom_Record* a, int phase) {
    if (a == nullptr) return {};
    return " (atom " + std::string(Trim_Blanks(a->Atom)) + " of phase " + std::to_string(phase) +
           ": the type " + std::string(Trim_Blanks(a->Typ)) + " of its atom line)";
}

void Stop_Coefficients_Not_Found(std::string_view key, const Atom_Record* a = nullptr, int phase = 0) {
    Stop_Run(" => Scattering coefficients NOT FOUND for * " + Padded(key, Name_Length) + " *" + Atom_Named(a, phase),
             " Some scattering coefficients NOT FOUND");
}

// The species list of one pattern while a phase's atoms are given their species.
struct Species_Loader {
    Pattern_Record& pat;
    Refinement_Model::Phase_Record& phase;
    int n = 0;      // pattern number
    int nsc = 0;    // the pattern's own entries
    int anode = 0;
    bool electrons = false;
    bool crystal_and_magnetic = false;  // |Jbt| 10 or 15
    int count = 0;
    int phase_number = 0;

    // Every atom's search covers the pattern's own entries.
    void Cover_Own_Entries() { count = std::max(count, nsc); }

    // A cleared entry after the last one, or nullptr (and the run stopped) when there are 16.
    Scattering_Factor_Entry* Add() {
        if (count >= Refinement_Model::Max_Scattering_Entries) {
            Refinement_Model::Write_Screen_Message(" => Maximum number of chemical species: " +
                                                   std::to_string(Refinement_Model::Max_Scattering_Entries));
            Refinement_Model::Show_Stop_Warning(" Too many chemical species", 1);
            return nullptr;
        }
        Scattering_Factor_Entry& e = pat.Scattering_Factor[std::size_t(count)];
        e = Scattering_Factor_Entry{};
        ++count;
        return &e;
    }

    const Scattering_Factor_Entry& Species(int k) const { return pat.Scattering_Factor[std::size_t(k - 1)]; }

    // Magnetic atoms of a crystal-and-magnetic phase look up their element, not their ion code.
    bool Rewrites(const Atom_Record& a) const { return crystal_and_magnetic && (a.N_t == 1 || a.N_t == 3); }

    bool Xray(Atom_Record& a);
    bool Neutron(Atom_Record& a);
    bool Magnetic(Atom_Record& a);
};

// One atom of an X-ray or electron pattern; false when the run was stopped.
bool Species_Loader::Xray(Atom_Record& a) {
    const std::string key = Lower_Case_Copy(Rewrites(a) ? Magnetic_Atom_Element(a.Typ) : Field(a.Typ));
    int& index = a.Pattern_Species[std::size_t(n - 1)][0];
    if (const int k = Find_Species(pat, count, key)) {
        index = k;
        return true;
    }
    if (const auto* row = Find_Row(Tables::XRAY_FORM, key)) {
        Scattering_Factor_Entry* e = Add();
        if (!e) return false;
        Fill_Xray_Values(*e, *row);
        Set_Anomalous_Terms(*e, row->Z, anode, electrons);
        index = count;
        Write_Xray_Species(*e);
        return true;
    }
    const int object = Scattering_Object_Index(a.Typ);
    if (object < 1 || object > Last_Object_Label) {
        Stop_Coefficients_Not_Found(key, &a, phase_number);
        return false;
    }
    ++phase.Phase_Scattering_Count;
    const std::string chemical = Lower_Case_Copy(Field(a.Atom, 2));
    int k = Find_Species(pat, count, chemical);
    if (k == 0) {
        Scattering_Factor_Entry* e = Add();
        if (!e) return false;
        e->Dfp = 1.0f;  // an object without a chemical species scatters as one electron
        if (const auto* row = Find_Row(Tables::XRAY_FORM, chemical)) {
            Fill_Xray_Values(*e, *row);
            Set_Anomalous_Terms(*e, row->Z, anode, electrons);
        }
        k = count;
    }
    index = -k;
    runtime::Write(Listing_Unit, "(1x,a,a)", runtime::Fixed(a.Typ, 4), "  Form-factor of an user-supplied object");
    const Scattering_Factor_Entry& e = Species(k);
    if (std::any_of(e.Coefficients.begin(), e.Coefficients.end(), [](float v) { return v != 0.0f; })) {
        runtime::Write_Line(Listing_Unit, " => X-ray chemical Species form-factor associated to the object:");
        Write_Xray_Species(e);
    }
    return true;
}

// One atom of a neutron pattern, its nuclear species; false when the run was stopped.
bool Species_Loader::Neutron(Atom_Record& a) {
    const std::string key = Rewrites(a) ? Magnetic_Atom_Element(a.Typ) : Field(a.Typ);
    int& index = a.Pattern_Species[std::size_t(n - 1)][0];
    if (const int k = Find_Species(pat, count, key)) {
        index = k;
        return true;
    }
    // An object label is taken as the object before the element look-up, which sees only its
    // first two letters ("PARA" would be protactinium, a rewritten "MPOL" polonium).
    const int object = Scattering_Object_Index(a.Typ);
    if (object == 0) {
        const auto* element = Find_Element(key);
        if (!element) {
            Stop_Run(" => Scattering length NOT FOUND for *" + Padded(key, Name_Length) + " *" + Atom_Named(&a, phase_number),
                     " Some scattering length NOT FOUND");
            return false;
        }
        Scattering_Factor_Entry* e = Add();
        if (!e) return false;
        e->Name = key;
        e->Dfp = element->Coherent_Length;
        index = count;
        runtime::Write(Listing_Unit, "(1x,a,1x,f8.4)", runtime::Fixed(key, 4), e->Dfp);
        return true;
    }
    ++phase.Phase_Scattering_Count;
    std::string chemical = Upper_Case_Copy(Padded(a.Atom, 2));
    if (Is_Digit(chemical[1])) chemical[1] = ' ';
    chemical = Field(chemical);
    const auto* element = Find_Row(Tables::CHEM_INFO, chemical);
    int k = Find_Species(pat, count, chemical);
    if (k == 0) {
        Scattering_Factor_Entry* e = Add();
        if (!e) return false;
        if (element) {
            e->Name = chemical;
            e->Dfp = element->Coherent_Length;
        }
        k = count;
    }
    index = -k;
    const bool model = object > Last_Object_Label;
    runtime::Write(Listing_Unit, "(1x,a,a)", runtime::Fixed(a.Typ, 4),
                   model ? "  User-supplied Refinable Magnetic Form-factor  " : "  Form-factor of an user-supplied object");
    if (element)
        runtime::Write(Listing_Unit, "(a,a,1x,f8.4)",
                       model ? " => Associated Fermi length: " : " => Fermi length of the Chemical Species of the object: ",
                       runtime::Fixed(chemical, 4), Species(k).Dfp);
    return true;
}

// One atom of a neutron pattern, its magnetic species; false when the run was stopped.
bool Species_Loader::Magnetic(Atom_Record& a) {
    const std::string key = Field(a.Typ);
    int& index = a.Pattern_Species[std::size_t(n - 1)][1];
    if (const int k = Find_Species(pat, count, key)) {
        // An entry of the pattern's own list, or one taken from the <j0> table, is a magnetic
        // form factor; any other is the nuclear entry of an element of the same name (an atom
        // "O" of a magnetic phase beside the oxygen of a crystal phase), and a moment on that
        // atom would scatter nothing.
        const bool magnetic = k <= nsc || Find_Row(Tables::FORMFAC_J0, pat.Scattering_Factor[std::size_t(k - 1)].Name);
        if (!magnetic && a.N_t != 0 && a.N_t != 2) {
            Stop_Coefficients_Not_Found(key, &a, phase_number);
            return false;
        }
        index = k;
        return true;
    }
    if (const auto* row = Find_Row(Tables::FORMFAC_J0, key)) {
        Scattering_Factor_Entry* e = Add();
        if (!e) return false;
        e->Name = row->Symbol;
        std::copy(row->Coeff.begin(), row->Coeff.end(), e->Coefficients.begin());
        index = count;
        Write_J0_Species(*e);
        return true;
    }
    const int object = Scattering_Object_Index(a.Typ);
    if (object <= Last_Object_Label) {
        Stop_Coefficients_Not_Found(key, &a, phase_number);
        return false;
    }
    ++phase.Phase_Scattering_Count;
    // Other models take their form factors from the orbital models of the structure factors.
    if (object != Magnetic_Object_Label) return true;

    // Ion code from the label: "Fe3" -> "MFE3", "O1" -> "MO1".
    const std::string label = Padded(a.Atom, 3);
    const std::string code = Field(Upper_Case_Copy("M" + (Is_Digit(label[1]) ? label.substr(0, 2) : label)));
    if (const int k = Find_Species(pat, count, code)) {
        index = -k;
        runtime::Write_Line(Listing_Unit, " => Spin component of the magnetic moment <j0> :");
        Write_J0_Species(Species(k));
        return true;
    }
    const auto* row = Find_Row(Tables::FORMFAC_J0, code);
    if (!row) return true;
    Scattering_Factor_Entry* e = Add();
    if (!e) return false;
    e->Name = row->Symbol;
    std::copy(row->Coeff.begin(), row->Coeff.end(), e->Coefficients.begin());
    const int j0_row = static_cast<int>(row - Tables::FORMFAC_J0.data()) + 1;
    const auto* j2 = j0_row <= J0_Rows_With_J2_J4 && j0_row <= static_cast<int>(Tables::FORMFAC_J2.size())
                         ? &Tables::FORMFAC_J2[std::size_t(j0_row - 1)] : nullptr;
    const auto* j4 = j0_row <= J0_Rows_With_J2_J4 && j0_row <= static_cast<int>(Tables::FORMFAC_J4.size())
                         ? &Tables::FORMFAC_J4[std::size_t(j0_row - 1)] : nullptr;
    // <j6> exists for <j0> rows 59-97 only; later rows have no partner.
    const int j6_row = j0_row - J6_First_J0_Row + 1;
    const auto* j6 = j6_row >= 1 && j6_row <= static_cast<int>(Tables::FORMFAC_J6.size())
                         ? &Tables::FORMFAC_J6[std::size_t(j6_row - 1)] : nullptr;
    if (j2) e->Radial_Coefficients[0] = j2->Coeff;
    if (j4) e->Radial_Coefficients[1] = j4->Coeff;
    if (j6) e->Radial_Coefficients[2] = j6->Coeff;
    index = -count;
    runtime::Write(Listing_Unit, "(1x,a,a)", runtime::Fixed(a.Typ, 4), "  Magnetic Form-factor of an user-supplied object");
    const auto write_row = [&](std::string_view order, const std::array<float, 7>& coeff) {
        runtime::Write(Listing_Unit, "(1x,a,1x,a,7f9.4)", order, runtime::Fixed(e->Name, 4), coeff);
    };
    write_row("<j0>: ", row->Coeff);
    if (j2) write_row("<j2>: ", j2->Coeff);
    if (j4) write_row("<j4>: ", j4->Coeff);
    if (j6) write_row("<j6>: ", j6->Coeff);
    return true;
}

}  // namespace

int Scattering_Object_Index(std::string_view typ) {
    const std::string_view wanted = Trim_Right(typ.substr(0, std::min(typ.size(), Name_Length)));
    for (std::size_t i = 0; i < Scattering_Object_Labels.size(); ++i)
        if (Scattering_Object_Labels[i] == wanted) return static_cast<int>(i) + 1;
    return 0;
}

void Load_Phase_Scattering_Data(Refinement_Job& job, int n, int p, int nat, int nsc, int anode, int jtyp) {
    using namespace Refinement_Model;
    Fill_Tables_When_Empty();
    Phase_Record& phase = job.Phase[std::size_t(p - 1)];
    const Phase_Kind kind = Phase_Kind_Of(phase);
    Species_Loader loader{job.Per_Pattern_Block[std::size_t(n - 1)], phase, n, nsc, anode, jtyp == 4,
                          Magnetic_Part(kind), 0, p};
    if (p > 1) loader.count = loader.pat.Species_Count;

    // The atoms of phase p follow those of phases 1 .. p-1 in the shared table.
    int first = 0;
    for (int q = 0; q < p - 1; ++q) first += job.Phase[std::size_t(q)].Nat;
    first = std::clamp(first, 0, Max_Atoms);
    const int last = std::clamp(first + nat, first, Max_Atoms);
    for (int i = first; i < last; ++i) job.Atom[std::size_t(i)].Pattern_Species[std::size_t(n - 1)] = {0, 0};

    const auto each_atom = [&](auto step) {
        for (int i = first; i < last; ++i) {
            loader.Cover_Own_Entries();
            if (!(loader.*step)(job.Atom[std::size_t(i)])) return false;
        }
        return true;
    };

    runtime::Write_Line(Listing_Unit, " => Scattering coefficients from internal table");
    const bool neutrons = jtyp == 1 || jtyp == 3;
    if (!neutrons) {
        runtime::Write_Line(Listing_Unit, " => X-ray scattering coeff. (A1, B1, A2,...C, f(0), Z, Dfp,Dfpp)");
        if (loader.electrons) {
            runtime::Write_Line(Listing_Unit, "    These coefficients are used together with the Mott-Bethe formula "
                                              "{ fe(s) = 0.023934 * (Z-fx(s))/s^2 } ");
            runtime::Write_Line(Listing_Unit, "    for calculating Electron Diffraction Scattering Factors.");
            runtime::Write_Line(Listing_Unit, "    The coefficients {a(i), b(i)} below correspond to the calculation "
                                              "of fx(s)= Sum{a(i)exp(-b(i)*s^2)}+c  ");
        }
        if (!each_atom(&Species_Loader::Xray)) return;
    } else {
        const bool magnetic_only = Magnetic_Only(kind);
        if (!magnetic_only) {
            runtime::Write_Line(Listing_Unit, " => Scattering lengths:");
            if (!each_atom(&Species_Loader::Neutron)) return;
        }
        if (magnetic_only || loader.crystal_and_magnetic) {
            runtime::Write_Line(Listing_Unit, " => Magnetic form-factor coeff. (A,a,B,b,C,c,D)");
            if (!each_atom(&Species_Loader::Magnetic)) return;
        }
    }
    loader.pat.Species_Count = loader.count;
}

void Load_Xray_Species_Coefficients(Refinement_Job& job, int k, int n) {
    Fill_Tables_When_Empty();
    Scattering_Factor_Entry& e = job.Per_Pattern_Block[std::size_t(n - 1)].Scattering_Factor[std::size_t(k - 1)];
    const std::string key = Lower_Case_Copy(Field(e.Name));
    const auto* row = Find_Row(Tables::XRAY_FORM, key);
    if (!row) {
        Stop_Coefficients_Not_Found(key);
        return;
    }
    Fill_Xray_Values(e, *row);
}

void Interpolate_User_Table(const Refinement_Job& job, int n, float x, int k, float& value) {
    const Scattering_Factor_Entry& e =
        job.Per_Pattern_Block[std::size_t(n - 1)].Scattering_Factor[std::size_t(k - 1)];
    const int points = std::min(e.N_Points, Refinement_Model::Max_Scattering_Points);
    if (points < 1) return;
    const auto& X = e.Point_X;
    const auto& Y = e.Point_Y;
    if (x <= X[0]) {
        value = Y[0];
        return;
    }
    const std::size_t last = std::size_t(points - 1);
    if (x >= X[last]) {
        value = Y[last];
        return;
    }
    for (std::size_t i = 0; i < last; ++i) {
        if (X[i] <= x && x < X[i + 1]) {
            value = Y[i] + (x - X[i]) * (Y[i + 1] - Y[i]) / (X[i + 1] - X[i]);
            return;
        }
    }
}

}  // namespace Refinement_Setup

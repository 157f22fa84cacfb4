// Scattering factors of the atom species: X-ray form factors with anomalous dispersion,
// electron factors (Mott-Bethe) and neutron scattering lengths, with their reports.
#include <cmath>
#include <string>
#include <vector>

#include "library/crystal/fcalc_internal.hpp"
#include "library/crystal/fcalc_species_key.hpp"
#include "library/maths/text_utilities.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "platform/runtime/format.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Fcalc {

using LTMD_Text_Utilities::Trim_Right;

namespace {

using namespace detail;
using LTMD_Atom_Lists::Site_Atom_Type;
namespace Tables = LTMD_Element_Scattering_Data;
using runtime::Fixed;

// Row (1-based, 0 when absent) of every atom in the X-ray form-factor table and the distinct
// rows in order of first appearance with the number of their first atom (0-based).
struct Species_Identification {
    std::vector<int> atom_row;
    std::vector<int> species_row;
    std::vector<int> species_first_atom;
    int first_missing = -1;  // first atom without a row
};

// XRAY_FORM must be loaded. An X-ray species is a row of the table: atoms whose scattering
// symbols select the same row share it, whatever their labels ("Fe3+" and "Fe+3" select "fe+3").
Species_Identification identify_species(const Site_Atom_List_Type& atoms, int n_at) {
    Species_Identification id;
    id.atom_row.assign(static_cast<std::size_t>(n_at), 0);
    for (int i = 0; i < n_at; ++i) {
        const std::string key = Scattering_Table_Key(padded(atoms.Atom[i].Scatt_Symbol, 4));
        int row = 0;
        for (std::size_t r = 0; r < Tables::XRAY_FORM.size(); ++r) {
            if (Tables::XRAY_FORM[r].Symbol == key) {
                row = static_cast<int>(r) + 1;
                break;
            }
        }
        id.atom_row[static_cast<std::size_t>(i)] = row;
        if (row == 0) {
            if (id.first_missing < 0) id.first_missing = i;
            continue;
        }
        bool known = false;
        for (int s : id.species_row) known = known || s == row;
        if (!known) {
            id.species_row.push_back(row);
            id.species_first_atom.push_back(i);
        }
    }
    return id;
}

void report_missing_species(const Site_Atom_List_Type& atoms, const Species_Identification& id) {
    const std::string symbol =
        LTMD_Text_Utilities::Lower_Case_Copy(padded(atoms.Atom[static_cast<std::size_t>(id.first_missing)].Scatt_Symbol, 4));
    Set_Fcalc_Error("The Species " + symbol + " was not found");
}

// f' or f'' of an atom as the coefficient table prints it; 0 where the table does not reach.
float per_atom(const Work_Vector<float>& table, int i) { return i < table.size() ? table[i] : 0.0f; }

const Tables::Xray_Form_Factor_Data_Type& row_of(int row) { return Tables::XRAY_FORM[static_cast<std::size_t>(row - 1)]; }

// Column of the anomalous-dispersion table for a wavelength: the Kalpha1 line (Cr, Fe, Cu, Mo,
// Ag) nearest to it, the earlier line on equal distances; -1 when every line is 1000 angstrom
// or more away, where no column stands for the wavelength.
int anomalous_column(float wavelength) {
    int column = -1;
    float best = 1000.0f;
    for (int n = 0; n < 5; ++n) {
        const float d = std::fabs(wavelength - Tables::XRAY_TUBE_LINES[static_cast<std::size_t>(n)].Kalpha1);
        if (d < best) {
            column = n;
            best = d;
        }
    }
    return column;
}

// f' and f'' of every atom whose chemical symbol the anomalous-dispersion table holds, from
// the given column; the others keep their values.
void anomalous_corrections(const Site_Atom_List_Type& atoms, int n_at, std::size_t column, Work_Vector<float>& afp,
                           Work_Vector<float>& afpp) {
    Tables::Fill_Anomalous_Dispersion_Table();
    for (int i = 0; i < n_at; ++i) {
        const std::string key(Trim_Right(LTMD_Text_Utilities::Lower_Case_Copy(padded(atoms.Atom[i].Chem_Symbol, 2))));
        for (const auto& row : Tables::ANOMALOUS_SCFAC) {
            if (row.Symbol == key) {
                afp[i] = row.Dfp[column];
                afpp[i] = row.Dfpp[column];
                break;
            }
        }
    }
    Tables::Free_Anomalous_Dispersion_Table();
}

void blank(int unit) { runtime::Write_Line(unit, ""); }

void species_count_line(int unit, int count) {
    runtime::Write(unit, "('   Number of chemically different species: ',I3)", count);
}

void xray_head(int unit) {
    blank(unit);
    runtime::Write_Line(unit, "  INFORMATION FROM TABULATED X-RAY SCATTERING FACTORS");
    runtime::Write_Line(unit, "  ===================================================");
    blank(unit);
}

void far_lambda_line(int unit) {
    runtime::Write_Line(unit, "  Wavelength far from every tabulated line, anomalous dispersion corrections not applied");
}

void missing_lambda_lines(int unit) {
    runtime::Write_Line(unit, "  Missed lambda, anomalous dipersion corrections not applied   ");
    runtime::Write_Line(unit, "  The default wavelength is that of Cu-Kalpha1 spectral line  ");
}

// Coefficient table of the species found: the X-ray form ends each line with f' and f'' of the
// species' first atom, the electron form with the atomic number.
void coefficient_table(int unit, const Site_Atom_List_Type& atoms, const Species_Identification& id, bool electron,
                       const Work_Vector<float>& afp, const Work_Vector<float>& afpp) {
    blank(unit);
    runtime::Write_Line(unit, electron ? "   ATOMIC SCATTERING FACTOR COEFFICIENTS: {A(i),B(i),I=1,4},C  and Atomic Number "
                                       : "   ATOMIC SCATTERING FACTOR COEFFICIENTS: {A(i),B(i),I=1,4},C  Dfp  Dfpp ");
    blank(unit);
    species_count_line(unit, static_cast<int>(id.species_row.size()));
    blank(unit);
    runtime::Write_Line(unit, electron ? "   Atom     a1       b1       a2       b2       a3       b3       a4       b4        c       Z"
                                       : "   Atom     a1       b1       a2       b2       a3       b3       a4       b4        c      Dfp     Dfpp");
    for (std::size_t p = 0; p < id.species_row.size(); ++p) {
        const auto& r = row_of(id.species_row[p]);
        const int first = id.species_first_atom[p];
        const auto chem = Fixed(atoms.Atom[static_cast<std::size_t>(first)].Chem_Symbol, 2);
        if (electron) {
            runtime::Write(unit, "(5X,A,9F9.5,I7)", chem, r.A[0], r.B[0], r.A[1], r.B[1], r.A[2], r.B[2], r.A[3], r.B[3],
                           r.C, r.Z);
        } else {
            runtime::Write(unit, "(5X,A,11F9.5)", chem, r.A[0], r.B[0], r.A[1], r.B[1], r.A[2], r.B[2], r.A[3], r.B[3],
                           r.C, per_atom(afp, first), per_atom(afpp, first));
        }
    }
    blank(unit);
    blank(unit);
    blank(unit);
}

void electron_head(int unit) {
    blank(unit);
    runtime::Write_Line(unit, "  INFORMATION FROM TABULATED X-RAY SCATTERING FACTORS (For Electron Diffraction)");
    runtime::Write_Line(unit, "  " + std::string(78, '='));
    blank(unit);
}

// Report head of the form and, for X-rays, the anomalous corrections of the wavelength or,
// without one, the report lines that say so. Electrons take no anomalous corrections. A
// wavelength that is not a finite positive number is an error (false); one 1000 angstrom or
// more from every tabulated line takes no line's corrections, and the report says so.
bool head_and_anomalous_corrections(const Site_Atom_List_Type& atoms, int n_at, std::optional<float> wavelength,
                                    std::optional<int> unit, bool electron, Work_Vector<float>& afp,
                                    Work_Vector<float>& afpp) {
    if (electron) {
        if (unit) electron_head(*unit);
        return true;
    }
    if (wavelength && !(std::isfinite(*wavelength) && *wavelength > 0.0f)) {
        const std::string value = runtime::Format("(G12.5)", *wavelength);
        Set_Fcalc_Error("The wavelength " + std::string(Trim_Right(LTMD_Text_Utilities::Trim_Left(value))) +
                        " is not a finite positive number of angstroms");
        return false;
    }
    if (unit) xray_head(*unit);
    if (wavelength) {
        const int column = anomalous_column(*wavelength);
        if (column >= 0) {
            anomalous_corrections(atoms, n_at, static_cast<std::size_t>(column), afp, afpp);
        } else if (unit) {
            far_lambda_line(*unit);
        }
    } else if (unit) {
        missing_lambda_lines(*unit);
    }
    return true;
}

bool scattering_tables_fit(int n_at, int n_ref) {
    const bool fit = AF0.Allocated && AF0.Extent1 >= n_at && AF0.Extent2 >= n_ref && AFP.Allocated &&
                     AFP.size() >= n_at && AFPP.Allocated && AFPP.size() >= n_at;
    if (!fit) Set_Fcalc_Error("The structure-factor work tables are not allocated for these atom and reflection lists");
    return fit;
}

bool per_atom_tables_fit(int n_at) {
    const bool fit = Single_AFP.Allocated && Single_AFP.size() >= n_at && Single_AFPP.Allocated &&
                     Single_AFPP.size() >= n_at;
    if (!fit) Set_Fcalc_Error("The tables AFP and AFPP are not allocated for this atom list");
    return fit;
}

}  // namespace

namespace {

// AF0 of every atom at every reflection: the X-ray form factor c + f' + sum a exp(-b s^2), or
// its Mott-Bethe electron factor 0.023934 (Z - f) / s^2 with the forward limit at s = 0.
void tabulate_form_factors(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms,
                           std::optional<float> wavelength, std::optional<int> unit, bool electron) {
    Clear_Fcalc_Error();
    const int n_at = atom_count(atoms);
    const int n_ref = reflection_count(reflections);
    if (!scattering_tables_fit(n_at, n_ref)) return;

    Tables::Fill_Xray_Scattering_Table();
    const Species_Identification id = identify_species(atoms, n_at);
    if (!head_and_anomalous_corrections(atoms, n_at, wavelength, unit, electron, AFP, AFPP)) {
        Tables::Free_Xray_Scattering_Table();
        return;
    }

    if (id.first_missing >= 0) {
        report_missing_species(atoms, id);
    } else {
        // Form factors once per species and reflection (four exponentials each), then per atom
        // the species' value with the atom's f'.
        std::vector<std::size_t> species_of(static_cast<std::size_t>(n_at));
        for (int i = 0; i < n_at; ++i)
            for (std::size_t p = 0; p < id.species_row.size(); ++p)
                if (id.species_row[p] == id.atom_row[static_cast<std::size_t>(i)]) species_of[static_cast<std::size_t>(i)] = p;
        std::vector<float> f_species(id.species_row.size());
        for (int j = 0; j < n_ref; ++j) {
            const float s = stl_of(reflections.Ref[static_cast<std::size_t>(j)]);
            const float s2 = s * s;
            for (std::size_t p = 0; p < f_species.size(); ++p) {
                const auto& r = row_of(id.species_row[p]);
                f_species[p] = form_factor_s2(r.A, r.B, 0.0f, s2);
            }
            for (int i = 0; i < n_at; ++i) {
                const auto& r = row_of(id.atom_row[static_cast<std::size_t>(i)]);
                const float f = f_species[species_of[static_cast<std::size_t>(i)]] + (r.C + AFP[i]);
                if (!electron) {
                    AF0(i, j) = f;
                } else if (s2 > 0.0f) {
                    AF0(i, j) = Mott_Bethe_Constant * (static_cast<float>(r.Z) - f) / s2;
                } else {
                    AF0(i, j) = electron_forward_limit(r.A, r.B);
                }
            }
        }
    }
    if (unit) coefficient_table(*unit, atoms, id, electron, AFP, AFPP);
    Tables::Free_Xray_Scattering_Table();
}

}  // namespace

void Tabulate_Xray_Form_Factors(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms,
                                std::optional<float> wavelength, std::optional<int> unit) {
    tabulate_form_factors(reflections, atoms, wavelength, unit, false);
}

void Tabulate_Electron_Form_Factors(const Hkl_Set_Type& reflections, const Site_Atom_List_Type& atoms,
                                    std::optional<int> unit) {
    tabulate_form_factors(reflections, atoms, std::nullopt, unit, true);
}

void Set_Neutron_Scattering_Lengths(const Site_Atom_List_Type& atoms, std::optional<int> unit) {
    set_neutron_lengths(atoms, unit, AFP);
}

void detail::set_neutron_lengths(const Site_Atom_List_Type& atoms, std::optional<int> unit, Work_Vector<float>& afp) {
    Clear_Fcalc_Error();
    const int n_at = atom_count(atoms);
    if (afp.size() < n_at || !afp.Allocated) {
        Set_Fcalc_Error("The table AFP is not allocated for this atom list");
        return;
    }
    Tables::Fill_Element_Table();
    std::vector<std::string> symbols;
    std::vector<float> lengths;
    for (int i = 0; i < n_at; ++i) {
        const std::string symbol =
            padded(LTMD_Text_Utilities::Upper_Case_Copy(padded(atoms.Atom[static_cast<std::size_t>(i)].Chem_Symbol, 2)), 4);
        float b = 0.0f;
        Tables::Element_Coherent_Length(symbol, b);
        if (std::fabs(b) < 0.0001f) {
            Set_Fcalc_Error("The Fermi Length of Species " + symbol + " was not found");
            return;
        }
        afp[i] = b;
        bool known = false;
        for (const auto& s : symbols) known = known || s == symbol;
        if (!known) {
            symbols.push_back(symbol);
            lengths.push_back(b);
        }
    }
    if (unit) {
        const int u = *unit;
        blank(u);
        runtime::Write_Line(u, "  INFORMATION FROM TABULATED NEUTRON SCATTERING FACTORS");
        runtime::Write_Line(u, "  " + std::string(51, '='));
        blank(u);
        runtime::Write_Line(u, "  FERMI LENGTHS ");
        species_count_line(u, static_cast<int>(symbols.size()));
        blank(u);
        runtime::Write_Line(u, "   Atom     Fermi Length [10^(-12) cm]");
        for (std::size_t p = 0; p < symbols.size(); ++p) runtime::Write(u, "(5X,A,F15.6)", Fixed(symbols[p], 4), lengths[p]);
        blank(u);
        blank(u);
        blank(u);
    }
    Tables::Free_Element_Table();
}

void Set_Fcalc_Species_Tables(const Site_Atom_List_Type& atoms, std::optional<float> wavelength, bool electron_form,
                              std::optional<int> unit) {
    Clear_Fcalc_Error();
    const int n_at = atom_count(atoms);
    const bool anomalous = !electron_form && wavelength.has_value();
    if (anomalous && !per_atom_tables_fit(n_at)) return;

    Atom_Species.assign(static_cast<std::size_t>(n_at), 0);
    Tables::Fill_Xray_Scattering_Table();
    const Species_Identification id = identify_species(atoms, n_at);
    if (id.first_missing >= 0) {
        report_missing_species(atoms, id);
        Tables::Free_Xray_Scattering_Table();
        return;
    }

    const std::size_t count = id.species_row.size();
    for (int i = 0; i < n_at; ++i) {
        const int row = id.atom_row[static_cast<std::size_t>(i)];
        for (std::size_t p = 0; p < count; ++p)
            if (id.species_row[p] == row) Atom_Species[static_cast<std::size_t>(i)] = static_cast<int>(p) + 1;
    }
    Species_Count = static_cast<int>(count);
    Species_A.assign(count, {});
    Species_B.assign(count, {});
    Species_C.assign(count, 0.0f);
    Species_Z.assign(count, 0.0f);
    for (std::size_t p = 0; p < count; ++p) {
        const auto& r = row_of(id.species_row[p]);
        Species_A[p] = r.A;
        Species_B[p] = r.B;
        Species_C[p] = r.C;
        Species_Z[p] = static_cast<float>(r.Z);
    }

    if (!head_and_anomalous_corrections(atoms, n_at, wavelength, unit, electron_form, Single_AFP, Single_AFPP)) {
        Tables::Free_Xray_Scattering_Table();
        return;
    }
    if (unit) coefficient_table(*unit, atoms, id, electron_form, Single_AFP, Single_AFPP);
    Tables::Free_Xray_Scattering_Table();
}

}  // namespace LTMD_Fcalc

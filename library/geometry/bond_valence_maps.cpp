// Bond-valence-energy and bond-valence-sum maps of a mobile ion over a grid of the cell.
#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "library/crystal/atom_lists_expand.hpp"
#include "library/geometry/bond_valence.hpp"
#include "library/geometry/bond_valence_internal.hpp"
#include "library/export/visualiser_export.hpp"
#include "library/geometry/point_geometry.hpp"
#include "library/maths/numerics_sorting.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_state.hpp"
#include "platform/runtime/format.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Bond_Valence {

namespace BV_Data = LTMD_Bond_Valence_Data;
using detail::Field;
using LTMD_Text_Utilities::Trim_Right;
using LTMD::Vec3;
using LTMD_Atom_Lists::Site_Atom_List_Type;

namespace {

// Coulomb constant e^2 / (4 pi eps0) in eV angstrom.
constexpr double Coulomb_Constant = 14.399645;
// Largest extent of the search window, in cells along one axis, that a map accepts.
constexpr float Max_Window_Cells = 50.0f;

// The ion that moves over the grid.
struct Mobile_Ion {
    // Species number counted from 1, so pair tables are read at species - 1; it stays 0 until
    // Prepare finds a matching atom.
    int species = 0;
    float charge = 0.0f;
    int sign = 1;
    float radius = 0.0f;
    // The spelling held in the species list, not the one the caller typed.
    std::string symbol;
};

// What both maps build before the grid: the mobile ion, the atoms of the cell without it, and
// the grid's shape and search window.
struct Map_Set_Up {
    Mobile_Ion ion;
    Site_Atom_List_Type working;  // the list's atoms, those of the mobile species switched off
    Site_Atom_List_Type expanded; // every other atom of the cell
    int nx = 0, ny = 0, nz = 0;
    // Product of the three dimensions, which Prepare keeps within the range of int.
    std::size_t points = 0;
    Vec3<float> window{};         // half-extent of the cut-off sphere along each axis, fractional
};

// The inputs both maps share: the structure, the grid, the mobile species and the cut-off.
// Steps shared by both maps. Returns false (no file, no output) when the map cannot be made;
// an empty list or grid returns silently, anything else with the error set.
bool Prepare(const Bond_Valence_Map_Request& r, Map_Set_Up& m) {
    const Bond_Valence_Atom_List_Type& list = r.list;
    const Cell_Type& cell = r.cell;
    const int nx = r.ndimx, ny = r.ndimy, nz = r.ndimz;
    const std::string_view species = r.species;
    const float cutoff = r.cutoff;
    // Nothing to map: this return raises no error, unlike the ones that follow.
    if (list.Atom_Count < 1 || nx < 1 || ny < 1 || nz < 1) return false;
    const int n = detail::Held_Atoms(list);
    if (n < 0) {
        Set_Bond_Valence_Error(" The atom list holds fewer atoms than its count");
        return false;
    }
    if (!detail::Species_Consistent(list)) {
        Set_Bond_Valence_Error(" The species of the atom list are not set: run the species set-up first");
        return false;
    }
    // Written as a negated comparison so that a NaN cut-off is refused together with zero and
    // negative ones; isfinite then stops infinity.
    if (!(cutoff > 0.0f) || !std::isfinite(cutoff)) {
        Set_Bond_Valence_Error(runtime::Format("(A,G0)", " The distance cut-off of a map must be positive: ", cutoff));
        return false;
    }
    for (int a = 0; a < 3; ++a) {
        // A sphere of radius R reaches R times the reciprocal length along an axis, in cells. With
        // a cut-off of 8 and a reciprocal length of 0.1 the window is 0.8, so images up to 0.8 of
        // a cell away on either side are searched.
        const float w = cutoff * cell.RLengths[std::size_t(a)];
        if (!(w > 0.0f) || !std::isfinite(w)) {
            Set_Bond_Valence_Error(" The cell of the map has no reciprocal lengths: build it with SET_CRYSTAL_CELL");
            return false;
        }
        if (w > Max_Window_Cells) {
            Set_Bond_Valence_Error(" The distance cut-off spans more than 50 cells along an axis");
            return false;
        }
        m.window[std::size_t(a)] = w;
    }
    const long long points = (long long)nx * ny * nz;
    // Later code holds point counts in an int. A grid of 1290 x 1290 x 1290 (2146689000 points)
    // still passes, while 1300 x 1300 x 1300 (2197000000) is refused.
    if ((long long)nx * ny > INT_MAX || points > INT_MAX) {
        Set_Bond_Valence_Error(runtime::Format("(A,I0,A,I0,A,I0,A)", " A grid of ", nx, " x ", ny, " x ", nz,
                                               " points is too large for a map"));
        return false;
    }
    m.nx = nx, m.ny = ny, m.nz = nz;
    m.points = std::size_t(points);

    // The request's list is const, so the mobile atoms are switched off in a copy. Only the first
    // n atoms are taken, even when the list holds more than it counts.
    LTMD_Atom_Lists::Allocate_Atom_List(n, m.working);
    std::copy(list.Atoms.begin(), list.Atoms.begin() + n, m.working.Atom.begin());
    // The caller's species is cut to 4 characters, upper-cased and trimmed, and each list symbol
    // is upper-cased and trimmed before the comparison: "li+1" and "LI+1 " both match LI+1.
    const std::string given = std::string(Trim_Right(LTMD_Text_Utilities::Upper_Case_Copy(Field(species, Species_Symbol_Length))));
    bool found = false;
    for (auto& atom : m.working.Atom) {
        const int s = detail::Species_Of(list, atom);
        // An atom without a species cannot be the mobile ion; it is left active here, and the
        // check after the expansion refuses it.
        if (s == 0) continue;
        const std::string& symbol = list.Species_Symbols[std::size_t(s - 1)];
        if (Trim_Right(LTMD_Text_Utilities::Upper_Case_Copy(symbol)) != given) continue;
        found = true;
        m.ion.charge = atom.Charge;
        m.ion.sign = detail::Charge_Sign(atom.Charge);
        m.ion.species = s;
        m.ion.radius = list.Species_Radii[std::size_t(s - 1)];
        m.ion.symbol = symbol;
        // There is no break after a match, because each site of the mobile species has to be
        // switched off, or the ion would interact with its own sublattice. The ion's data are thus
        // those of the last matching atom.
        atom.Active = false;
    }
    if (!found) {
        Set_Bond_Valence_Error("The point atom " + std::string(species) + " is not in the Species Table");
        return false;
    }
    // Must follow the loop above: the expansion depends on the Active flags it has set.
    LTMD_Atom_Lists::Expand_Atoms_To_Unit_Cell(r.group, m.working, m.expanded, true);
    // From here on each expanded atom has a species number from 1 to Species_Count. The term
    // builders rely on this when they index radii and pair tables with Ind[0] - 1 unchecked.
    for (const auto& atom : m.expanded.Atom)
        if (detail::Species_Of(list, atom) == 0) {
            Set_Bond_Valence_Error("The atom " + std::string(Trim_Right(atom.Label)) + " is not in the Species Table");
            return false;
        }
    return true;
}

// The grid's storage, or false (error pair raised) when it cannot be had.
template <class T>
bool Allocate_Grid(LTMD_Visualiser_Export::Grid_3D<T>& grid, const Map_Set_Up& m) {
    const std::size_t points = m.points;
    // A point count that passed Prepare can still ask for gigabytes, so a failed allocation
    // becomes an error message instead of an exception reaching the caller.
    try {
        grid = LTMD_Visualiser_Export::Grid_3D<T>(m.nx, m.ny, m.nz);
    } catch (const std::bad_alloc&) {
        Set_Bond_Valence_Error(runtime::Format("(A,I0,A)", " No memory for a map of ", (long long)points, " points"));
        return false;
    }
    return true;
}

// Calls term(n, d) for every image of every atom n of the expanded list within the cut-off of
// the point p (d raised to 0.0001 angstrom), translations tz outermost, tx innermost. Only the
// translations that can bring the image within the sphere's extent along each axis are visited.
template <class Term>
void Images_Near(const Map_Set_Up& m, const Cell_Type& cell, const Vec3<float>& p, float cutoff, Term term) {
    // A little room on the window so that rounding never drops an image at the limit.
    const Vec3<float> w = {m.window[0] * 1.0001f + 1e-6f, m.window[1] * 1.0001f + 1e-6f, m.window[2] * 1.0001f + 1e-6f};
    // The index n handed to term is the position in the expanded list, so tables prepared per atom
    // must keep that same order.
    for (std::size_t n = 0; n < m.expanded.Atom.size(); ++n) {
        const Vec3<float>& x = m.expanded.Atom[n].X;
        int lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            // The translation t must bring x + t within w of p, so it runs from p - x - w to p - x
            // + w, rounded inwards. For p = 0.1, x = 0.9 and w = 0.3 the limits -1.1 and -0.5
            // leave only t = -1, the image at -0.1. For p = 0.5 and x = 0 they give lo = 1 and hi
            // = 0, and the loops do not run.
            lo[a] = int(std::ceil(p[a] - x[a] - w[a]));
            hi[a] = int(std::floor(p[a] - x[a] + w[a]));
        }
        for (int tz = lo[2]; tz <= hi[2]; ++tz)
            for (int ty = lo[1]; ty <= hi[1]; ++ty)
                for (int tx = lo[0]; tx <= hi[0]; ++tx) {
                    const Vec3<float> image = {x[0] + float(tx), x[1] + float(ty), x[2] + float(tz)};
                    float d = LTMD_Distance_Geometry::Fractional_Points_Distance(p, image, cell);
                    // The callers divide by d, so a grid point lying on an atom must not give
                    // zero.
                    if (d < 0.0001f) d = 0.0001f;
                    // The window is a box around the sphere; images in its corners are farther
                    // than the cut-off and are dropped here.
                    if (d <= cutoff) term(n, d);
                }
    }
}

// An index outside the reference list falls back to entry 0 instead of reading past the array.
std::string Reference_Text(int index) {
    if (index < 0 || index >= BV_Data::Bond_Valence_Reference_Count) index = 0;
    return std::string(BV_Data::Bond_Valence_References[std::size_t(index)]);
}

// Volume of `count` grid cells.
float Grid_Volume(const Cell_Type& cell, const Map_Set_Up& m, long long count) {
    // The volume of one grid cell comes from the lengths and angles and is then multiplied by the
    // count. In a cube of 10 angstrom with 50 points per axis each grid cell is 0.2 x 0.2 x 0.2 =
    // 0.008 cubic angstrom, so 1000 points fill 8. The abs keeps a radicand rounded just below
    // zero from giving NaN.
    const float ca = LTMD_Numerics::Cosine_Deg_Single(cell.Angles[0]);
    const float cb = LTMD_Numerics::Cosine_Deg_Single(cell.Angles[1]);
    const float cg = LTMD_Numerics::Cosine_Deg_Single(cell.Angles[2]);
    return float(count) * (cell.Lengths[0] / float(m.nx)) * (cell.Lengths[1] / float(m.ny)) *
           (cell.Lengths[2] / float(m.nz)) * std::sqrt(std::abs(1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg));
}

// Divides by the volume stored in the cell, and gives 0 when that has not been set.
float Volume_Percent(const Cell_Type& cell, float volume) {
    return cell.Volume != 0.0f ? 100.0f * volume / cell.Volume : 0.0f;
}

// The index stops at n - 1, so the far face of the cell, which repeats the near one, is not
// sampled: 4 points give 0, 0.25, 0.5 and 0.75.
Vec3<float> Grid_Point(const Map_Set_Up& m, int i, int j, int k) {
    return {float(i) / float(m.nx), float(j) / float(m.ny), float(k) / float(m.nz)};
}

// Common head of both text maps; the two arrays supply three values each to the six numeric fields
// of the first format.
void Cell_Lines(detail::Whole_Text_File& f, const Cell_Type& cell, const Symmetry_Group_Type& group, float cutoff) {
    f.Write("('CELL ',3F12.4,3X,3F8.3)", cell.Lengths, cell.Angles);
    f.Line("SPGR  " + std::string(Trim_Right(group.HM_Symbol)));
    f.Write("(' => Global distance cutoff:',F10.4,' angstroms')", cutoff);
}

// Takes species numbers counted from 1, the cation first, hence the - 1 on each index.
void Radii_Line(detail::Whole_Text_File& f, const Bond_Valence_Atom_List_Type& list, int c, int a) {
    f.Write("('   Cation (Eff. radius): ',A,'(',F6.3,')   ','   Anion  (Eff. radius): ',A,'(',F6.3,')')",
            Field(list.Species_Symbols[std::size_t(c - 1)], 4), list.Species_Radii[std::size_t(c - 1)],
            Field(list.Species_Symbols[std::size_t(a - 1)], 4), list.Species_Radii[std::size_t(a - 1)]);
}

// The closing keyword block, the grid as a block of values ten to a line.
void Grid_Block(detail::Whole_Text_File& f, const Map_Set_Up& m, const LTMD_Visualiser_Export::Grid_3D<float>& map) {
    // The values go out in storage order, x fastest, which is how the fill loops of both maps lay
    // them down.
    const std::vector<float>& grid = map.Values;
    f.Line("! Grid values: ndimx,ndimy,ndimz [0,ndimx-1] [0,ndimy-1] [0,ndimz-1]  ");
    f.Write("('GRID ',9I6)", m.nx, m.ny, m.nz, 0, m.nx - 1, 0, m.ny - 1, 0, m.nz - 1);
    f.Line("DENSITY_MAP");
    // The last line takes what is left: 25 values are written as 10, 10 and 5.
    for (std::size_t s = 0; s < grid.size(); s += 10)
        f.Write("(10G14.5)", std::span<const float>(grid.data() + s, std::min<std::size_t>(10, grid.size() - s)));
}

// Both maps build their text file name here, so two maps run with the same base name write to the
// same target. Trailing blanks go first, or they would end up inside the name.
std::string Map_Name(std::string_view base_name) { return std::string(Trim_Right(base_name)) + ".map"; }

// The one place where a text map failure is reported. Commit is not tried on a file that did not
// open, and neither caller stops here: the grid file is still written afterwards.
void Commit_Map(detail::Whole_Text_File& f, bool opened) {
    if (!opened || !f.Commit()) Set_Bond_Valence_Error(" The map file cannot be written: " + f.Target());
}

// The species' principal quantum numbers, 0 for a species without values in the ion table,
// and that of the mobile species.
struct Quantum_Numbers {
    // Entry s - 1 belongs to species s.
    std::vector<float> species;
    float ion = 0.0f;
};

// Looks each species up in the ion table by its upper-case symbol. A missing row is not an error
// at this point; bvel_terms refuses it only if a like-charged pair needs the number.
Quantum_Numbers principal_quantum_numbers(const Bond_Valence_Atom_List_Type& list, std::string_view species) {
    const int ns = list.Species_Count;
    Quantum_Numbers q;
    q.species.assign(std::size_t(ns), 0.0f);
    // The same normalisation as in Prepare, so that both settle on the same mobile species.
    const std::string given = std::string(Trim_Right(LTMD_Text_Utilities::Upper_Case_Copy(Field(species, Species_Symbol_Length))));
    for (int s = 0; s < ns; ++s) {
        const std::string symbol = std::string(Trim_Right(LTMD_Text_Utilities::Upper_Case_Copy(list.Species_Symbols[std::size_t(s)])));
        // Rows are counted from 1, so a result of 0 or less means that the ion was not found.
        const int row = BV_Data::Ion_Data_Row(symbol);
        if (row > 0) q.species[std::size_t(s)] = float(BV_Data::Ion_Data_Table[std::size_t(row - 1)].Principal_Quantum_Number);
        if (symbol == given) q.ion = q.species[std::size_t(s)];
    }
    return q;
}

// Energy terms prepared once per atom. The screened Coulomb term of like charges needs both
// principal quantum numbers (Adams & Rao, Phys. Status Solidi A 208 (2011) 1746).
struct Bvel_Terms {
    // Decides which of the other members count: rmin, alpha and depth for an ion of opposite sign
    // to the mobile one; rho, coulomb and shift for one of like sign.
    int sign;
    float rho, rmin, alpha, depth, coulomb, shift;
};

// The terms of every atom of the expanded list; false (error pair raised) when a like-charged
// pair lacks a principal quantum number.
bool bvel_terms(const Bond_Valence_Atom_List_Type& list, const Map_Set_Up& m, const Quantum_Numbers& q, float cutoff,
                std::vector<Bvel_Terms>& terms) {
    // One entry per expanded atom in the same order, since fill_energy_grid looks terms up by the
    // atom index that Images_Near passes.
    terms.reserve(m.expanded.Atom.size());
    for (const auto& atom : m.expanded.Atom) {
        const int s = atom.Ind[0];
        // Both species numbers become table indices from 0. The pair tables are filled
        // symmetrically, so the mobile ion can be the cation or the anion of the pair.
        const int i = m.ion.species - 1, j = s - 1;
        Bvel_Terms t{};
        t.sign = detail::Charge_Sign(atom.Charge);
        // Screening length of the Coulomb term: two radii of 1.0 angstrom give 1.48.
        t.rho = 0.74f * (m.ion.radius + list.Species_Radii[std::size_t(j)]);
        t.rmin = Pair_Bvel_Rmin(i, j);
        t.alpha = Pair_Bvel_Alpha(i, j);
        // The well is scaled by the occupancy fraction, so a half-occupied site contributes half
        // its energy.
        t.depth = Pair_Bvel_D0(i, j) * atom.Free_Var[0];
        if (t.sign == m.ion.sign) {
            const float nn = q.ion * q.species[std::size_t(j)];
            // The product is 0 as soon as either number is missing, and the division by its root
            // below would then have no finite result.
            if (!(nn > 0.0f)) {
                // Names the mobile ion if its own number is missing, otherwise the neighbour.
                const std::string& which = q.ion > 0.0f ? list.Species_Symbols[std::size_t(j)] : m.ion.symbol;
                Set_Bond_Valence_Error(" The species " + std::string(Trim_Right(which)) +
                                       " has no principal quantum number in the ion data table: its Coulomb terms "
                                       "cannot be formed");
                return false;
            }
            // The part of the Coulomb term that does not depend on distance. Charges 1 and 5 with
            // quantum numbers 2 and 3 give 5 / sqrt(6) = 2.04 at full occupancy; like signs make
            // it positive, a repulsion.
            t.coulomb = atom.Charge * m.ion.charge / std::sqrt(nn) * atom.Free_Var[0];
        }
        // Value of erfc(d / rho) / d at the cut-off. Subtracting it from each term brings the term
        // to zero there, so the energy does not jump when an image crosses the limit.
        t.shift = std::erfc(cutoff / t.rho) / cutoff;
        terms.push_back(t);
    }
    return true;
}

// The energy landscape and, per point, the number of terms that made it.
struct Bvel_Grids {
    LTMD_Visualiser_Export::Grid_3D<float> energy;
    LTMD_Visualiser_Export::Grid_3D<int> contributions;  // 32-bit, so that no count wraps
};

void fill_energy_grid(const Map_Set_Up& m, const Cell_Type& cell, float cutoff, const std::vector<Bvel_Terms>& terms,
                      Bvel_Grids& grids) {
    // Running index into the flat storage; it advances with i in the innermost loop, and the
    // writers count on that order.
    std::size_t g = 0;
    for (int k = 0; k < m.nz; ++k)
        for (int j = 0; j < m.ny; ++j)
            for (int i = 0; i < m.nx; ++i, ++g) {
                float morse = 0.0f, coulomb = 0.0f;
                int count = 0;
                Images_Near(m, cell, Grid_Point(m, i, j, k), cutoff, [&](std::size_t n, float d) {
                    const Bvel_Terms& t = terms[n];
                    ++count;
                    if (t.sign == m.ion.sign) {
                        // In units of e^2 per angstrom until the whole sum is converted to eV
                        // below.
                        coulomb += (std::erfc(d / t.rho) / d - t.shift) * t.coulomb;
                    } else {
                        // At d = rmin the exponential is 1, e is 0 and the term is -depth, the
                        // bottom of the well; far away e tends to -1 and the term to 0. With alpha
                        // = 2, rmin = 2 and d = 1.5, e is 1.718 and the term +1.95 depth, so close
                        // contacts cost energy.
                        const float e = std::exp(t.alpha * (t.rmin - d)) - 1.0f;
                        morse += (e * e - 1.0f) * t.depth;
                    }
                });
                // The constant is applied once per point, in double precision, after the sums have
                // been formed.
                grids.energy.Values[g] = float(double(morse) + Coulomb_Constant * double(coulomb));
                // A count of 0 marks a point with no atom inside the cut-off, whose energy of 0 is
                // the absence of terms and not a balance of them.
                grids.contributions.Values[g] = count;
            }
}

// The low-energy region: the minimum, the points within delta of it and their volume.
struct Bvel_Statistics {
    // True only when delta and the three output pointers were all given; otherwise the other
    // members keep their zeros and the file omits the section.
    bool wanted = false;
    float delta = 0.0f, minimum = 0.0f, available = 0.0f;
    // An int is enough, since Prepare limits the whole grid to that range.
    int in_window = 0;
};

// The file's head: the cell, the Morse parameters of every cation-anion pair and the
// principal quantum numbers.
void write_bvel_parameters(detail::Whole_Text_File& f, const Bond_Valence_Map_Request& r, const Map_Set_Up& m,
                           const Quantum_Numbers& q) {
    const Bond_Valence_Atom_List_Type& list = r.list;
    const int ns = list.Species_Count;
    f.Line("BVEL Map Calculations using Nexalo Program");
    f.Line("BVEL Map for species " + std::string(Trim_Right(m.ion.symbol)));
    Cell_Lines(f, r.cell, r.group, r.cutoff);
    f.Line(" Bond-Valence Energy parameters (D0,Rmin,alpha) for Morse Potential:  D0*[{exp(alpha(dmin-d))-1}^2-1]");
    f.Line("   (data read from internal table or provided by the user)");
    f.Line();
    // Cations are numbered first and anions directly after them, so these two ranges meet each
    // cation-anion pair once. Like-charged pairs have no Morse parameters and are not listed.
    for (int c = 1; c <= list.Cation_Count; ++c)
        for (int a = list.Cation_Count + 1; a <= ns; ++a) {
            f.Write("('   Type',I3,': ',A,' with type',I3,': ',A)", c, Field(list.Species_Symbols[std::size_t(c - 1)], 4),
                    a, Field(list.Species_Symbols[std::size_t(a - 1)], 4));
            f.Write("('    D0  =',F9.5,'       Rmin =',F9.5,'  Alpha =',F9.5)", Pair_Bvel_D0(c - 1, a - 1),
                    Pair_Bvel_Rmin(c - 1, a - 1), Pair_Bvel_Alpha(c - 1, a - 1));
            f.Write("('  Av. Coord.=',F9.5,'    R0  =',F9.5,'   R-cutoff =',F9.5,A)", Pair_Bvel_Nc(c - 1, a - 1),
                    Pair_Bvel_R0(c - 1, a - 1), Pair_Bvel_Cutoff(c - 1, a - 1),
                    "   => Reference: " + Reference_Text(Pair_Reference(c - 1, a - 1)));
            Radii_Line(f, list, c, a);
            f.Line();
        }
    // The species is printed as the caller gave it, while the title above uses the symbol of the
    // species list. A number of 0 means that the ion table had none.
    f.Write("('   Principal Quantum Number (test ion): ',I3,' for species: ',A)", int(q.ion), std::string(Trim_Right(r.species)));
    for (int s = 0; s < ns; ++s)
        f.Write("('   Principal Quantum Number: ',I3,' for species: ',A)", int(q.species[std::size_t(s)]),
                Field(list.Species_Symbols[std::size_t(s)], 4));
}

// The atoms of the list (the mobile species left out) and of the expanded cell.
void write_bvel_atoms(detail::Whole_Text_File& f, const Map_Set_Up& m) {
    f.Line(" List of atoms  ");
    f.Line("      Label  Species       X           Y           Z         Biso     OccFactor    Occupancy ");
    // Needs the working list intact, with the Active flags from Prepare: the mobile atoms are
    // still in it and are skipped by that flag.
    for (const auto& atom : m.working.Atom) {
        if (!atom.Active) continue;
        f.Write("('Atom ',A6,A6,2X,6F12.5)", std::string(Trim_Right(atom.Label)), " " + Field(atom.Scatt_Symbol, 4), atom.X, atom.Biso,
                atom.Occ, atom.Free_Var[0]);
    }
    f.Line();
    f.Line(" Expanded List of atoms  ");
    f.Line("    #      Label  Species     X           Y           Z         Biso     OccFactor    Occupancy ");
    // Numbers the expanded atoms from 1, in the order of the per-atom terms.
    int number = 0;
    for (const auto& atom : m.expanded.Atom)
        f.Write("(I5,' Atom ',A6,A6,6F12.5)", ++number, std::string(Trim_Right(atom.Label)), " " + Field(atom.Scatt_Symbol, 4),
                atom.X, atom.Biso, atom.Occ, atom.Free_Var[0]);
}

// The grid as one line per point: its position, energy and number of terms.
void write_bvel_points(detail::Whole_Text_File& f, const Map_Set_Up& m, const Bvel_Grids& grids) {
    f.Line("! Grid values: ndimx,ndimy,ndimz [0,ndimx-1] [0,ndimy-1] [0,ndimz-1]  ");
    f.Write("('GRID ',9I6)", m.nx, m.ny, m.nz, 0, m.nx - 1, 0, m.ny - 1, 0, m.nz - 1);
    f.Line("    X         Y         Z        Energy(eV)   #Contr.Terms");
    // Follows the loop order of fill_energy_grid; changing one without the other would pair
    // energies with the wrong positions.
    std::size_t q = 0;
    for (int k = 0; k < m.nz; ++k)
        for (int j = 0; j < m.ny; ++j)
            for (int i = 0; i < m.nx; ++i, ++q)
                f.Write("(3F10.5,F14.6,I12)", Grid_Point(m, i, j, k), grids.energy.Values[q], grids.contributions.Values[q]);
}

void write_bvel_file(const Bond_Valence_Map_Request& r, const Map_Set_Up& m, const Quantum_Numbers& q, const Bvel_Grids& grids,
                     const Bvel_Statistics& st, bool as_block) {
    detail::Whole_Text_File f;
    // The result is kept and not acted on until the end, where Commit_Map turns a failed opening
    // into the error message.
    const bool opened = f.Open(Map_Name(r.base_name));
    write_bvel_parameters(f, r, m, q);
    write_bvel_atoms(f, m);
    if (st.wanted) {
        f.Line();
        f.Write("('Value of delta for volumen calculation:',F10.4,' eV')", st.delta);
        f.Write("('Available volume for ion mobility in the unit cell:',F10.4,' angstroms^3')", st.available);
        f.Write("('Volume  fraction for ion mobility in the unit cell:',F10.4,'%')", Volume_Percent(r.cell, st.available));
        f.Write("('Minum Energy (in eV):',F10.4,'  Number of pixels with Emin < Energy < Emin+Delta: ',I8)", st.minimum,
                st.in_window);
    }
    // Only the energies fit the block form; the number of terms per point appears only in the list
    // form.
    if (as_block)
        Grid_Block(f, m, grids.energy);
    else
        write_bvel_points(f, m, grids);
    // Until this call the lines are in a temporary file, so an earlier map of the same name
    // survives a failed run.
    Commit_Map(f, opened);
}

// Bond-valence-sum terms prepared once per atom.
struct Bvs_Terms {
    // Opposite signs use d0, b0 and occ for the valence sum; like signs use rho alone, for the
    // repulsion.
    int sign;
    float rho, d0, b0, occ;
};

// Valence of the mobile ion: the number behind its sign (LI+1 gives 1, O-2 gives 2).
float mobile_valence(const std::string& symbol) {
    float valence = 0.0f;
    // Looks for '+' first and then for '-', and reads what follows the sign, so an anion also
    // gives a positive number. A symbol without a sign leaves the valence at 0.
    std::size_t k = symbol.find('+');
    if (k == std::string::npos) k = symbol.find('-');
    if (k != std::string::npos) runtime::Read_List(symbol.substr(k + 1), valence);
    return valence;
}

// The terms of every atom of the expanded list; false (error pair raised) when a counter-ion
// pair has no bond-valence parameters.
bool bvs_terms(const Bond_Valence_Atom_List_Type& list, const Map_Set_Up& m, std::vector<Bvs_Terms>& terms) {
    // Kept in the order of the expanded list, as fill_bvs_grid indexes it by atom number.
    terms.reserve(m.expanded.Atom.size());
    for (const auto& atom : m.expanded.Atom) {
        const int i = m.ion.species - 1, j = atom.Ind[0] - 1;
        // Contact distance used for repulsion: 0.99 of the sum of the two radii, slightly below
        // touching spheres.
        Bvs_Terms t{detail::Charge_Sign(atom.Charge), 0.99f * (m.ion.radius + list.Species_Radii[std::size_t(j)]),
                    Pair_BV_d0(i, j), Pair_BV_B0(i, j), atom.Free_Var[0]};
        // Only counter-ions enter the valence sum, so like-charged pairs may keep the zero d0
        // their table entry was allocated with. The negated tests refuse NaN too, and b0 must not
        // be 0 because the sum divides by it.
        if (t.sign != m.ion.sign && (!(t.d0 > 0.0f) || !(t.b0 > 0.0f))) {
            Set_Bond_Valence_Error(" No bond-valence parameters for the pair " + std::string(Trim_Right(m.ion.symbol)) + "-" +
                                   std::string(Trim_Right(list.Species_Symbols[std::size_t(j)])));
            return false;
        }
        terms.push_back(t);
    }
    return true;
}

// A favourable position of the mobile ion.
struct Favourable_Position {
    Vec3<float> x;
    // deviation is the distance of sum from the ion's valence; it ranks the positions when they
    // are sorted for the file.
    float sum, deviation;
};

// The sums over the grid. With delta, only the points within delta of the valence and free
// of repulsion are kept, and counted in `accepted`; without it every sum is kept and the
// favourable positions are gathered: at most nx, kept 0.8 angstrom apart.
void fill_bvs_grid(const Map_Set_Up& m, const Cell_Type& cell, float cutoff, std::optional<float> delta, float valence,
                   const std::vector<Bvs_Terms>& terms, LTMD_Visualiser_Export::Grid_3D<float>& grid,
                   std::vector<Favourable_Position>& store, long long& accepted) {
    // nx is also the limit on the number of positions, so the storage never has to grow.
    if (!delta) store.reserve(std::size_t(m.nx));
    std::size_t g = 0;
    for (int k = 0; k < m.nz; ++k)
        for (int j = 0; j < m.ny; ++j)
            for (int i = 0; i < m.nx; ++i, ++g) {
                const Vec3<float> p = Grid_Point(m, i, j, k);
                float sum = 0.0f, repulsion = 0.0f;
                Images_Near(m, cell, p, cutoff, [&](std::size_t n, float d) {
                    const Bvs_Terms& t = terms[n];
                    // The 18th power makes this close to a contact test. With rho = 2.0, a
                    // neighbour at 2.6 adds 0.009 and passes the limit of 0.01 by itself, while
                    // one at 2.5 adds 0.018 and rules the point out. Occupancy does not weaken it.
                    if (t.sign == m.ion.sign)
                        repulsion += std::pow(t.rho / d, 18.0f);
                    else
                        sum += t.occ * std::exp((t.d0 - d) / t.b0);
                });
                const float deviation = std::abs(sum - valence);
                if (delta) {
                    // Both limits are inclusive. A rejected point is not written, so it keeps the
                    // value the grid was created with.
                    if (deviation <= *delta && repulsion <= 0.01f) {
                        ++accepted;
                        grid.Values[g] = sum;
                    }
                    // With delta given, no favourable positions are gathered and the store stays
                    // empty.
                    continue;
                }
                grid.Values[g] = sum;
                // Once nx positions are held, the scan neither adds nor replaces any, as this test
                // comes before the search for a neighbour. The negated comparison also drops a
                // deviation that is NaN.
                if (!(deviation < 0.15f) || store.size() >= std::size_t(m.nx)) continue;
                auto near = std::find_if(store.begin(), store.end(), [&](const Favourable_Position& e) {
                    return LTMD_Distance_Geometry::Fractional_Points_Distance(e.x, p, cell) < 0.8f;
                });
                // A point with no held position within 0.8 angstrom is added; otherwise it
                // replaces the first such neighbour only if it is strictly better. For a valence
                // of 1, a held sum of 0.90 gives way to 0.97, and on a tie the earlier one stays.
                if (near == store.end())
                    store.push_back({p, sum, deviation});
                else if (std::abs(valence - near->sum) > deviation)
                    *near = {p, sum, deviation};
            }
}

// The file's head: the cell, the parameters of every cation-anion pair and the atom list.
void write_bvs_parameters(detail::Whole_Text_File& f, const Bond_Valence_Map_Request& r, const Map_Set_Up& m) {
    const Bond_Valence_Atom_List_Type& list = r.list;
    const int ns = list.Species_Count;
    f.Line("BVS Map Calculations using Nexalo Program");
    f.Line("BVS Map for species " + std::string(Trim_Right(m.ion.symbol)));
    Cell_Lines(f, r.cell, r.group, r.cutoff);
    f.Line();
    f.Line(" Bond-Valence parameters (d0,B0) for Zachariasen formula:  s= exp{(d0-d)/B0}");
    f.Line("   (data read from internal table or provided by the user)");
    f.Line();
    // Cations come first in the species numbering, so these ranges give the cation-anion pairs
    // whose parameters feed the sums.
    for (int c = 1; c <= list.Cation_Count; ++c)
        for (int a = list.Cation_Count + 1; a <= ns; ++a) {
            f.Write("('   Type',I3,': ',A,' with type',I3,': ',A,' d0=',F6.3,'    B0=',F6.3,A)", c,
                    Field(list.Species_Symbols[std::size_t(c - 1)], 4), a,
                    Field(list.Species_Symbols[std::size_t(a - 1)], 4), Pair_BV_d0(c - 1, a - 1),
                    Pair_BV_B0(c - 1, a - 1), "   => Reference: " + Reference_Text(Pair_Reference(c - 1, a - 1)));
            Radii_Line(f, list, c, a);
            f.Line();
        }
    f.Line("! List ot atoms  ");
    // Reads the request's own list, because Compute_BVS_Map has emptied the working copy by now;
    // atoms of the mobile species are therefore listed as well.
    for (int n = 0; n < list.Atom_Count; ++n) {
        const Site_Atom_Type& atom = list.Atoms[std::size_t(n)];
        // The tab to column 20 lines up the coordinates whatever the length of the label.
        f.Write("(A,T20,5F12.5)", "Atom " + std::string(Trim_Right(atom.Label)) + "  " + Field(atom.Scatt_Symbol, 4), atom.X, atom.Biso,
                atom.Occ);
    }
}

}  // namespace

// Runs in a fixed order: the set-up, the table check and the per-atom terms, each of which can
// refuse, then the grid, the statistics and the files. The pair tables must have been filled
// beforehand on the calling thread.
void Compute_BVEL_Map(const Bond_Valence_Map_Request& request, std::optional<float> delta, float* volume,
                      float* e_min, int* n_points, std::optional<bool> as_block) {
    const Bond_Valence_Atom_List_Type& list = request.list;
    const Cell_Type& cell = request.cell;
    const std::string_view base_name = request.base_name, species = request.species;
    const float cutoff = request.cutoff;
    Map_Set_Up m;
    if (!Prepare(request, m)) return;
    const int ns = list.Species_Count;
    // Only the sizes are compared, so the tables must come from a set-up run for this same list;
    // the tables themselves do not record which species they describe.
    if (!detail::Tables_Sized(ns, Pair_Bvel_Nc, Pair_Bvel_R0, Pair_Bvel_Cutoff, Pair_Bvel_D0, Pair_Bvel_Rmin,
                              Pair_Bvel_Alpha, Pair_Reference)) {
        Set_Bond_Valence_Error(" The bond-valence-energy pair tables are not set for the species of the atom list");
        return;
    }

    const Quantum_Numbers q = principal_quantum_numbers(list, species);
    std::vector<Bvel_Terms> terms;
    if (!bvel_terms(list, m, q, cutoff, terms)) return;

    Bvel_Grids grids;
    if (!Allocate_Grid(grids.energy, m) || !Allocate_Grid(grids.contributions, m)) return;
    // First write to an argument of the caller, placed after the last step that can refuse. It is
    // reset even when the other statistics were not requested.
    if (n_points) *n_points = 0;
    fill_energy_grid(m, cell, cutoff, terms, grids);

    Bvel_Statistics st;
    // All or nothing: if one of the four is missing, none of the statistics are computed.
    st.wanted = delta && volume && e_min && n_points;
    if (st.wanted) {
        st.delta = *delta;
        // The grid holds at least one point, as Prepare returns early for dimensions below 1, so
        // there is a minimum to dereference.
        st.minimum = *std::min_element(grids.energy.Values.begin(), grids.energy.Values.end());
        // The limit is inclusive and measured from the minimum: with a minimum of -3.2 eV and a
        // delta of 0.5, points up to -2.7 are counted.
        for (float e : grids.energy.Values)
            if (e <= st.minimum + *delta) ++st.in_window;
        st.available = Grid_Volume(cell, m, st.in_window);
        *e_min = st.minimum;
        *n_points = st.in_window;
        *volume = st.available;
    }

    // Whether as_block is present decides if the text file is written; its value decides only the
    // layout.
    if (as_block) write_bvel_file(request, m, q, grids, st, *as_block);
    LTMD_Visualiser_Export::Write_Grid_Stream_File(grids.energy, cell, "Bond Valence Energy Landscape",
                                                   std::string(Trim_Right(base_name)) + "_bvel", "P");
}

// Same course as the energy map, but the text file is always written and the outcome depends on
// delta: with it the grid is filtered and its points counted, without it the full sums are kept
// and favourable positions are collected.
void Compute_BVS_Map(const Bond_Valence_Map_Request& request, std::optional<float> delta, float* volume) {
    const Bond_Valence_Atom_List_Type& list = request.list;
    const Cell_Type& cell = request.cell;
    const std::string_view base_name = request.base_name;
    const float cutoff = request.cutoff;
    Map_Set_Up m;
    if (!Prepare(request, m)) return;
    const int ns = list.Species_Count;
    // The tables belong to the calling thread and must have been filled there for this list; sizes
    // alone are compared.
    if (!detail::Tables_Sized(ns, Pair_BV_d0, Pair_BV_B0, Pair_Reference)) {
        Set_Bond_Valence_Error(" The bond-valence pair tables are not set for the species of the atom list");
        return;
    }
    m.working.Atom.clear();  // only the expanded list is needed from here on

    // Taken from the digits of the symbol and not from the atom's charge, so it is a magnitude
    // that can be compared with the positive sums.
    const float valence = mobile_valence(m.ion.symbol);
    std::vector<Bvs_Terms> terms;
    if (!bvs_terms(list, m, terms)) return;

    LTMD_Visualiser_Export::Grid_3D<float> grid;
    if (!Allocate_Grid(grid, m)) return;
    std::vector<Favourable_Position> store;
    long long accepted = 0;
    fill_bvs_grid(m, cell, cutoff, delta, valence, terms, grid, store, accepted);

    // Stays empty when there are no positions, and the listing loop below then writes no entry.
    std::vector<int> order(store.size());
    if (!store.empty()) {
        std::vector<float> deviations(store.size());
        // The sort works on a plain array of floats and returns an index, so the positions
        // themselves are not moved.
        for (std::size_t e = 0; e < store.size(); ++e) deviations[e] = store[e].deviation;
        LTMD_Numerics::Sort_Index_Real(deviations, int(store.size()), order);
    }
    float available = 0.0f;
    // Without a place to store the volume it is not computed, although delta still filters the
    // grid.
    if (delta && volume) {
        available = Grid_Volume(cell, m, accepted);
        *volume = available;
    }

    detail::Whole_Text_File f;
    const bool opened = f.Open(Map_Name(base_name));
    write_bvs_parameters(f, request, m);
    // Three cases: no delta lists the positions, delta with volume writes the volume figures, and
    // delta alone adds neither and goes straight to the grid.
    if (!delta) {
        f.Line("! List ot favourable positions for inserting the species " + std::string(Trim_Right(m.ion.symbol)));
        for (std::size_t r = 0; r < order.size(); ++r) {
            // The sort returns indices counted from 1, hence the - 1.
            const Favourable_Position& e = store[std::size_t(order[r] - 1)];
            f.Write("('#',I4,'  Position: (',3F10.5,')  Valence: ',F8.3)", int(r + 1), e.x, e.sum);
        }
    } else if (volume) {
        f.Line();
        f.Write("('Value of delta for volumen calculation:',F10.4)", *delta);
        f.Write("('Available volume for ion mobility in the unit cell:',F10.4,' angstroms^3')", available);
        f.Write("('Volume  fraction for ion mobility in the unit cell:',F10.4,'%')", Volume_Percent(cell, available));
    }
    Grid_Block(f, m, grid);
    Commit_Map(f, opened);
    // Written even when the text map failed, so the two files succeed or fail independently.
    LTMD_Visualiser_Export::Write_Grid_Stream_File(grid, cell, "Bond Valence Map", std::string(Trim_Right(base_name)) + "_bvs", "P");
}

}  // namespace LTMD_Bond_Valence

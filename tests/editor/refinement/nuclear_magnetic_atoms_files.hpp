// Control files for the tests of the nuclear and magnetic, modulated and symmetry-mode atoms
// dialogs: the one-phase X-ray job of the refinement tests with a second, nuclear phase
// behind the first, whose kind (Jbt) and atoms are those of the dialog under test.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Magnetic_Files {

// Builds the text of a two-phase control file by editing a one-phase fixture. Control_File first
// copies the whole phase block behind itself as phase 2, then rewrites the counts, the kind and
// the atom list of phase 1 with the text from Atoms_Of. The order matters: the copy has to be
// taken while the first phase is still unedited, and the later edits reach phase 1 because a
// search finds the first match. Replaced throws when its text is not found, so a changed fixture
// stops the test instead of yielding a half-edited file.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("fixture text without: " + from);
    return text.replace(at, from.size(), to);
}

// Phase 1 of kind 10 (nuclear and magnetic), 15 (modulated) or 6 (symmetry modes).
inline std::string Atoms_Of(int jbt) {
    // N_type decides which lines follow an atom's values and codes: 0 none, 1 MagPar, 2 Betas, 3
    // MagPar and then Betas, 4 two rows of seven form-factor values, 5 those two rows and then six
    // betas. Each row of values is followed by its row of codes. The six atoms cover all six
    // kinds, and the nonzero codes all differ, so a code that lands on the wrong parameter shows
    // up.
    if (jbt == 10)
        return "!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type  Spc\n"
               "Fe1    MFE3      1  0    0.123456  0.25000   0.678901  0.41330   0.50000    1    0  #first iron\n"
               "                          21.00      0.00     31.00     41.00      0.00\n"
               "  1.523456   0.00000   2.00000   0.10000   0.00000   0.00000   0.25000 <-MagPar\n"
               "     51.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
               "Fe2    MFE3      1  0    0.50000   0.50000   0.50000   0.30000   0.50000    3    0\n"
               "                           0.00      0.00      0.00      0.00      0.00\n"
               "  0.50000   0.60000   0.70000   0.00000   0.00000   0.00000   0.00000 <-MagPar\n"
               "      0.00     61.00      0.00      0.00      0.00      0.00      0.00\n"
               "  0.004133  0.00500   0.00600   0.00000   0.00100   0.00000 <-Betas\n"
               "     71.00      0.00      0.00      0.00      0.00      0.00\n"
               "O1     O         0  0    0.10000   0.20000   0.30000   0.50000   0.50000    2    0\n"
               "                           0.00      0.00      0.00      0.00      0.00\n"
               "  0.00200   0.00300   0.00400   0.00000   0.00000   0.00010 <-Betas\n"
               "     81.00      0.00      0.00      0.00      0.00      0.00\n"
               "O2     O         0  0    0.70000   0.80000   0.90000   0.60000   0.50000    0    0\n"
               "                           0.00      0.00      0.00      0.00     91.00\n"
               "F1     O         0  0    0.15000   0.15000   0.15000   0.50000   1.00000    4    0\n"
               "                           0.00      0.00      0.00      0.00      0.00\n"
               "   1.00000   2.00000   3.00000   4.00000   5.00000   6.00000   7.00000\n"
               "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
               "   8.00000   9.00000  10.00000  11.00000  12.00000  13.00000  14.00000\n"
               "      0.00      0.00      0.00      0.00      0.00      0.00    101.00\n"
               "O3     O         0  0    0.35000   0.35000   0.35000   0.40000   1.00000    5    0\n"
               "                           0.00      0.00      0.00      0.00      0.00\n"
               "   0.10000   0.20000   0.30000   0.40000   0.50000   0.60000   0.70000\n"
               "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
               "   0.80000   0.90000   1.00000   1.10000   1.20000   1.30000   1.40000\n"
               "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
               "   0.00110   0.00120   0.00130   0.00000   0.00000   0.00000\n"
               "      0.00      0.00    111.00      0.00      0.00      0.00\n";
    // The last integer of an atom line is here Nki, the number of DepPar blocks after the atom's
    // moments. Fe1 has 1 and Fe2 has 2, which makes three wave rows in the dialog. A block is
    // seven values with Dep and Dvek at the end of the line, then seven codes: Fe2's second block
    // ends in 0 and 2, so its Dep is 0 and its Dvek 2.
    if (jbt == 15)
        return "!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type Nki\n"
               "Fe1    MFE3      1  1    0.123456  0.25000   0.678901  0.41330   0.50000    1    1  #first iron\n"
               "                          21.00      0.00     31.00     41.00      0.00\n"
               "  1.523456   0.00000   2.00000   0.10000   0.00000   0.00000   0.25000 <-MagPar\n"
               "     51.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
               "  0.011111   0.02000   0.03000   0.00000   0.00000   0.00000   0.50000    1    1 <-DepPar\n"
               "     61.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
               "Fe2    MFE3      1  1    0.50000   0.50000   0.50000   0.30000   0.50000    3    2\n"
               "                           0.00      0.00      0.00      0.00      0.00\n"
               "  0.50000   0.60000   0.70000   0.00000   0.00000   0.00000   0.00000 <-MagPar\n"
               "      0.00     71.00      0.00      0.00      0.00      0.00      0.00\n"
               "  0.10000   0.20000   0.30000   0.40000   0.50000   0.60000   0.70000    1    1 <-DepPar\n"
               "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
               "  0.01000   0.02000   0.03000   0.04000   0.05000   0.06000   0.07000    0    2 <-DepPar\n"
               "      0.00     81.00      0.00      0.00      0.00      0.00      0.00\n"
               "O1     O         0  0    0.10000   0.20000   0.30000   0.50000   0.50000    2    0\n"
               "                           0.00      0.00      0.00      0.00      0.00\n"
               "  0.00200   0.00300   0.00400   0.00000   0.00000   0.00010 <-Betas\n"
               "     91.00      0.00      0.00      0.00      0.00      0.00\n"
               "F1     O         0  0    0.15000   0.15000   0.15000   0.50000   1.00000    4    0\n"
               "                           0.00      0.00      0.00      0.00      0.00\n"
               "   1.00000   2.00000   3.00000   4.00000   5.00000   6.00000   7.00000\n"
               "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
               "   8.00000   9.00000  10.00000  11.00000  12.00000  13.00000  14.00000\n"
               "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
    // Reached for every kind other than 10 and 15. The count after V_MODES must match the vector
    // lines below it, here 3, and the first number after A_MODES the amplitude lines, here 2. Mode
    // 1 is shared by Ti1 and O1, while mode 2 belongs to O2 alone. Only O1, with N_t 2, carries a
    // line of betas; O2, with -2, has none.
    return "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
           "Ti1    TI       0.123456 0.25000  0.16710  0.41330   0.50000   0   0   0    0    #titanium\n"
           "                  21.00     0.00    31.00    41.00      0.00\n"
           "O1     O        0.06530  0.25000  0.68420  0.37000   0.50000   0   0   2    0\n"
           "                  51.00     0.00    61.00     0.00      0.00\n"
           "   0.004133 0.00600  0.00700  0.00000  0.00100  0.00000\n"
           "     71.00   101.00   111.00     0.00   121.00     0.00\n"
           "O2     O        0.90830  0.25000  0.59530  1.95000   0.50000   0   0  -2    0\n"
           "                   0.00     0.00    81.00     0.00      0.00\n"
           "! Polarisation Vectors of Symmetry Modes for each atom\n"
           "V_MODES    3\n"
           "! Nm  Atm     Irrep               Vx        Vy        Vz         Coeff\n"
           "   1  Ti1     GM4-          0.000000  0.000000  1.000000    0.707107\n"
           "   1  O1      GM4-          0.000000  0.000000 -1.000000    0.707107\n"
           "   2  O2      GM1+          0.500000  0.250000  0.000000    1.000000\n"
           "! Amplitudes of Symmetry Modes\n"
           "A_MODES    2   -3\n"
           "      A1_GM4-           0.012345      91.000000\n"
           "      A2_GM1+          -0.250000       0.000000\n";
}

inline std::string Control_File(int jbt) {
    // Binary mode keeps the line endings as they are in the file; the markers searched for below
    // contain a bare newline and match only that.
    std::ifstream in(std::string(REFINORA_RCF_DATA) + "/xray_one_phase.rcf", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    const std::string phase_start = "!-------------------------------------------------------------------------------\n"
                                    "!  Data for PHASE number:   1";
    const std::string limits = "!  Limits for selected parameters :";
    const std::size_t from = text.find(phase_start), to = text.find(limits);
    // Also catches a fixture that could not be opened, since the text is then empty and neither
    // marker is found.
    if (from == std::string::npos || to == std::string::npos) throw std::runtime_error("fixture layout changed");
    // The block runs from the phase header up to the limits section. Only its number changes, so
    // phase 2 keeps the kind and the three atoms of the fixture.
    const std::string second = Replaced(text.substr(from, to - from), "number:   1", "number:   2");
    // Inserting at the limits marker puts the copy directly behind phase 1, so the positions of
    // everything in phase 1 stay the same and its lines are still the first matches.
    text.insert(to, second);
    // The third number is the count of phases, raised from 1 to 2 to cover the inserted block.
    text = Replaced(text, "   0   7   1   4   2", "   0   7   2   4   2");
    // Must equal the number of atoms that Atoms_Of writes for the same kind; change both together.
    const int nat = jbt == 10 ? 6 : jbt == 15 ? 4 : 3;
    // The extra space before a one-digit kind keeps the columns aligned: 6 and 15 both fill four
    // characters. The field before 1213.000 is 2 for kind 6 and 0 for the others.
    text = Replaced(text, "   3   0   0 0.0 0.0 1.0   0   0   0   0   0    1213.000",
                    "   " + std::to_string(nat) + "   0   0 0.0 0.0 1.0  " + (jbt < 10 ? " " : "") + std::to_string(jbt) +
                        "   0   0   0   " + (jbt == 6 ? "2" : "0") + "    1213.000");
    const std::string atoms_from = "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n";
    const std::string atoms_to = "!-------> Profile Parameters for Pattern #  1\n";
    // The end marker is searched from the atom header onwards, so the range covers phase 1's own
    // list. Its header line is replaced too, because the columns differ between kinds and Atoms_Of
    // brings its own.
    const std::size_t a = text.find(atoms_from), b = text.find(atoms_to, a);
    text.replace(a, b - a, Atoms_Of(jbt));
    return text;
}

}  // namespace Magnetic_Files

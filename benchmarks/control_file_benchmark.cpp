// Reading a whole control file of one X-ray pattern and 16 phases of 50 atoms each (800 of
// the model's 830 atom slots) under the standard limits: each iteration opens the file on the
// control-file unit, reads it into the model (arrays freed, sized and reset as every reading
// does) and closes it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

namespace fs = std::filesystem;

// Phases times Atoms_Per_Phase must stay within the 830 atom slots: 16 x 50 = 800 fits, 17 x 50 =
// 850 would not. Both constants also drive the check after each reading, so the text and the check
// change together.
constexpr int Phases = 16;
constexpr int Atoms_Per_Phase = 50;

// One phase of the multi-pattern layout: control lines, a monoclinic group, 50 atoms with
// codes and the profile lines of a split pseudo-Voigt.
void Write_Phase(std::ostream& out, int n) {
    // Shared by the count line and the atom lines; the longest, an atom line, takes under 90
    // characters, and snprintf would cut a longer one rather than overrun.
    char line[160];
    out << "!-------------------------------------------------------------------------------\n"
        << "!  Data for PHASE number: " << n << "\n"
        << "!-------------------------------------------------------------------------------\n"
        << "Phase " << n << " of the benchmark\n"
        << "!\n!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More\n";
    // The atom count announced here has to equal the number of atom records the loop below writes,
    // which is why both use the same constant.
    std::snprintf(line, sizeof line, "  %2d   0   0   0   0   0   0          0.000    0    0\n", Atoms_Per_Phase);
    out << line << "!Contributions (0/1) of this phase to the  1 patterns\n 1\n"
        << "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1\n   0   7   0   0   0\n"
        << "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1\n"
        << "  0.0  0.0  1.0  0.0  0.0  0.0  0.0\n!\n"
        << "P 1 21/c 1               <--Space group symbol\n"
        << "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n";
    // x climbs to 0.65 and y falls to 0.15, while z returns to 0 at atom 37 and peaks at 0.72. All
    // coordinates stay between 0 and 1, and since x never repeats, no two atoms of a phase
    // coincide.
    for (int a = 1; a <= Atoms_Per_Phase; ++a) {
        const double x = 0.013 * a, y = 0.5 - 0.007 * a, z = 0.02 * (a % 37);
        // The left-justified number keeps the columns in place for one and two digits. Numbering
        // restarts in each phase, so the last atom of every phase is O50.
        std::snprintf(line, sizeof line, "O%-5d O      %8.5f %8.5f %8.5f  0.80000  1.00000   0   0   0    0  #atom %d\n",
                      a, x, y, z, a);
        out << line;
        // Every atom takes two lines, its values and then their codes. The codes are all zero, in
        // keeping with the zero refined parameters declared in the header.
        out << "                 0.00     0.00     0.00     0.00      0.00\n";
    }
    // Here too each line of values is followed by its line of zero codes, so the order of the
    // lines matters as much as their content.
    out << "!-------> Profile Parameters for Pattern #  1\n"
        << "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model\n"
        << "  0.0010000    0.0000   0.0000   0.0000   0.0000   0.0000       0\n"
        << "     0.00000     0.000    0.000    0.000    0.000    0.000\n"
        << "!       U         V          W           X           Y        GauSiz   LorSiz Size-Model\n"
        << "   0.012000  -0.008000   0.004000   0.000000   0.020000   0.000000   0.000000    0\n"
        << "      0.000     0.000      0.000     0.000     0.000     0.000     0.000\n"
        << "!     a          b         c        alpha      beta       gamma      #Cell Info\n"
        << "   7.350000   9.120000  11.800000  90.000000  98.250000  90.000000\n"
        << "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000\n"
        << "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L\n"
        << "  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.02000  0.01000\n"
        << "     0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00\n";
}

std::string Control_File_Text() {
    std::ostringstream out;
    // The header states the number of phases that the loop at the end appends, and names
    // benchmark.dat, which Benchmark_Directory creates. Its range of 5 to 100 in steps of 0.02
    // makes 4751 points, well under the MaxPOINT of 70000 in refinora.dim.
    out << "Sixteen phases of fifty atoms, one X-ray pattern\n"
        << "NPATT    1     1\nW_PAT   1.0\n"
        << "!Nph Dum Ias Nre Cry Opt Aut\n  " << Phases << "   0   0   0   0   0   0\n"
        << "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int\n"
        << "   0   7   0   0   0   0   0   0   0   0   0   0   0   0\n"
        << "!File names of data files\nbenchmark.dat\n"
        << "!Mat Rcf NLI Rpa Sym Sho\n   0   1   0   0   0   0\n"
        << "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n   0   0   1   0   0   0   1   0   0   0   0\n"
        << "! lambda1 Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1\n"
        << " 1.540560 1.544390  0.50000   40.000  8.0000  0.0000  0.0000   20.00    0.0000  0.0000\n"
        << "!NCY  Eps  R_at  R_an  R_pr  R_gl\n 15  0.10  1.00  1.00  1.00  1.00\n"
        << "!   Thmin       Step       Thmax    PSD    Sent0\n    5.0000   0.020000   100.0000   0.000   0.000\n"
        << "       0    !Number of refined parameters\n"
        << "!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 1\n"
        << "  0.00000    0.00  0.00000    0.00  0.00000    0.00 0.000000    0.00   0\n"
        << "!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)\n"
        << "    120.000     -25.000     12.000      0.000      0.000      0.000\n"
        << "       0.00        0.00      0.00       0.00       0.00       0.00\n";
    for (int n = 1; n <= Phases; ++n) Write_Phase(out, n);
    return out.str();
}

// The scratch directory with the control file, its data file and the standard limits; the
// current directory while it lives, so that the reading finds refinora.dim there.
class Benchmark_Directory {
public:
    // The process number in the folder name keeps benchmark runs going on at the same time apart.
    // old_ is taken in the initialiser list, before the body changes the current directory.
    Benchmark_Directory()
        : old_(fs::current_path()),
          dir_(fs::temp_directory_path() / ("refinora_control_file_benchmark_" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        fs::current_path(dir_);
        // Each of these streams is a temporary that closes at the end of its statement, so the
        // files are complete on disk before any reading starts.
        std::ofstream("refinora.dim") << "MaxPOINT = 70000 !\nMaxREFLX = 20000 !\nMaxPARAM = 500 !\nMaxOVERL = 2024 !\n";
        std::ofstream("benchmark.dat") << "data file placeholder\n";
        std::ofstream("benchmark.rcf", std::ios::binary) << Control_File_Text();
        // Sets the job's code in the shared model state to the stem of the control file's name;
        // the two have to agree.
        Refinement_Model::Job.Control_File_Code = "benchmark";
    }
    // The error_code overloads keep a failed clean-up from throwing out of the destructor. The
    // directory is left before it is removed.
    ~Benchmark_Directory() {
        std::error_code ec;
        fs::current_path(old_, ec);
        fs::remove_all(dir_, ec);
    }
    std::string Control_File() const { return (dir_ / "benchmark.rcf").string(); }

private:
    fs::path old_, dir_;
};

void BM_ReadControlFile16PhasesOf50Atoms(benchmark::State& state) {
    // Declared first and so destroyed last: the files and the current directory stay in place for
    // the whole run. Writing the control file falls outside the timed loop.
    Benchmark_Directory dir;
    Refinement_Model::Screen_Message_Capture screen;
    const std::string file = dir.Control_File();
    for (auto _ : state) {
        // Opening on every pass starts the reading at the first line again, so the timing includes
        // the open and the close.
        runtime::Open(RCF_Reader::Control_File_Unit, file);
        RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
        // Closed before the outcome is looked at, so that neither break below leaves the unit
        // open.
        runtime::Close(RCF_Reader::Control_File_Unit);
        if (RCF_Reader::RCF_Failed()) {
            const auto& s = LTMD_Text_Utilities::FindFMT_State;
            // The first stored message is used only if there is one; otherwise the text ends after
            // the colon. SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError(("the control file does not read: " +
                                 (s.FindFMT_Message_Count > 0 ? s.FindFMT_Message_Lines[0] : std::string()))
                                    .c_str());
            break;
        }
        // Atoms of all phases share one array counted from 0, so the last atom of phase 16 is at
        // 16 x 50 - 1 = 799.
        const auto& last = Refinement_Model::Atom[Phases * Atoms_Per_Phase - 1];
        // Catches a reading that reports no failure but stops early. The label alone would not
        // tell the phases apart, as each ends in O50, so the phase count is compared as well.
        if (Refinement_Model::Job.Nph != Phases || last.Atom != "O" + std::to_string(Atoms_Per_Phase)) {
            state.SkipWithError("the control file read short of its last atom");
            break;
        }
        benchmark::DoNotOptimize(last.Param[0]);
        // Drops the messages captured in this pass, so they do not pile up over the iterations.
        screen.Clear();
    }
    // Items are atoms, 800 per iteration, so the report shows atoms read per second.
    state.SetItemsProcessed(state.iterations() * Phases * Atoms_Per_Phase);
}

}  // namespace

BENCHMARK(BM_ReadControlFile16PhasesOf50Atoms)->Unit(benchmark::kMillisecond);

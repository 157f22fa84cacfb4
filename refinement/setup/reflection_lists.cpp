/*
 * Sets up the reflections of a phase in each pattern it contributes to, together with its working
 * profile values, scattering data, plot range and form factors. Set_Up_Phase_Reflections drives
 * the sequence, and Obtain_Phase_Reflection_List chooses between generating and reading by Cry and
 * Irf. Replaceable steps are called through a table of services, of which each thread has its own
 * copy. The lists of a pattern lie one behind another in the shared reflection arrays, so a
 * phase's range follows from the counts up to it and phases must be set up in ascending order.
 * Check_Codes_After_Reflections is a separate step on the whole job.
 */
#include "refinement/setup/reflection_lists.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/integrated_intensity_file.hpp"
#include "refinement/setup/powder_reflections.hpp"
#include "refinement/setup/reflection_list_file.hpp"
#include "refinement/setup/scattering_data.hpp"
#include "refinement/setup/single_crystal_reflections.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Setup {
namespace {

using namespace Refinement_Model;

constexpr int Listing_Block = 60;  // reflections between two headers of the listing

// The services this build does not provide yet: each default names itself when called.
void Missing_Laue_Intensities(Refinement_Job&, int, int) { Stop_Unavailable_Service("Read_Laue_Intensities"); }
void Missing_Wavelength_Histogram(Refinement_Job&) { Stop_Unavailable_Service("Build_Wavelength_Histogram"); }
float Missing_Magnetic_Form_Factor(Refinement_Job&, int, int, int, float) {
    Stop_Unavailable_Service("Magnetic_Form_Factor_Value");
}
float Missing_Orbital_Form_Factor(Refinement_Job&, int, int, float) { Stop_Unavailable_Service("Orbital_Form_Factor_Options"); }
// The simulation only adjusts the starting scales of integrated-intensity phases: without it
// every ratio is 1 (nothing rescaled) and the screen says so.
std::array<float, Max_Phases> Missing_Flipping_Ratios(Refinement_Job&, int) {
    Write_Screen_Message(" => Simulate_Flipping_Ratios is not available in this build of the program: "
                         "scales of integrated-intensity phases are not rescaled");
    std::array<float, Max_Phases> ratios;
    ratios.fill(1.0f);
    return ratios;
}

// The list is matched to the members by position, so its order must follow their declaration in
// Reflection_List_Services.
Reflection_List_Services Default_Services() {
    return {Generate_Single_Crystal_Reflections, Read_Integrated_Intensity_File, Missing_Laue_Intensities,
            Missing_Wavelength_Histogram, Missing_Magnetic_Form_Factor,   Missing_Orbital_Form_Factor,
            Missing_Flipping_Ratios};
}

// Pattern and phase numbers are 1-based throughout; these accessors shift them and do not check
// the range.
Pattern_Record& Pattern(Refinement_Job& job, int n) { return job.Per_Pattern_Block[std::size_t(n - 1)]; }
Phase_Pattern_Record& In_Pattern(Refinement_Job& job, int n, int p) { return Pattern(job, n).Phase[std::size_t(p - 1)]; }
float Slot(const Phase_Pattern_Record& r, int s) { return r.Profile_Value[std::size_t(s - 1)]; }

int Patterns(const Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Max_Patterns); }

// Atoms of all phases share one array in phase order. With 3 and 5 atoms in the first two phases
// the result for phase 3 is 8, and its first atom is number 9. A negative count is taken as none.
int First_Atom_Of(const Refinement_Job& job, int p) {
    int before = 0;
    for (int q = 1; q < p; ++q) before += std::max(0, job.Phase[std::size_t(q - 1)].Nat);
    return before;  // atoms of the lower phases; the phase's first atom is slot before + 1
}

// Only the first four characters decide, and a shorter type does not match.
bool Has_Orbital_Model(const std::string& typ) {
    static constexpr std::array<std::string_view, 6> Keys{"MULT", "DIPO", "QUAD", "HXAP", "DISP", "MPOL"};
    const std::string_view t(typ.data(), std::min<std::size_t>(typ.size(), 4));
    return std::find(Keys.begin(), Keys.end(), t) != Keys.end();
}

void Screen(std::string_view text, int value) { Write_Screen_Message(std::string(text) + runtime::Format("(i4)", value)); }

}  // namespace

// A thread copies the installed table at its first call. Later changes to the installed table
// reach it only through Reset_Reflection_Services, and changes made to this copy stay within the
// thread.
Reflection_List_Services& Reflection_Services() {
    static thread_local Reflection_List_Services services = Installed_Reflection_Services();
    return services;
}

// One table for the whole process, from which the copies of the threads are made. Its first
// construction is thread-safe by the language, but later writes are not synchronised.
Reflection_List_Services& Installed_Reflection_Services() {
    static Reflection_List_Services services = Default_Services();
    return services;
}

// Restores the copy of the calling thread; other threads keep theirs.
void Reset_Reflection_Services() { Reflection_Services() = Installed_Reflection_Services(); }

void Stop_Unavailable_Service(std::string_view service) {
    Write_Screen_Message(" => " + std::string(service) + " is not available in this build of the program");
    Stop_With_Warning(" " + std::string(service) + ": not available ");
}

void Set_Working_Profile_Values(Refinement_Job& job, int n, int p) {
    const Phase_Pattern_Record& r = In_Pattern(job, n, p);
    Working_Profile_Record& w = job.Working_Profile[std::size_t(n - 1)];
    for (int k = 0; k < 3; ++k) {
        w.UVW[0][std::size_t(k)] = Slot(r, 3 + k);
        // The second wavelength has its own widths in slots 43 to 45 only when Lambda2_UVW is 1;
        // otherwise it shares slots 3 to 5 with the first.
        w.UVW[1][std::size_t(k)] = Pattern(job, n).Lambda2_UVW == 1 ? Slot(r, 43 + k) : Slot(r, 3 + k);
    }
    // For other profile numbers XY keeps its earlier contents.
    if (r.Npr == 7) w.XY = {Slot(r, 15), Slot(r, 16)};
    // There is one working cell for the whole job, so it holds the values of the last phase and
    // pattern passed here.
    for (int k = 0; k < 6; ++k) job.Job.Working_Cell[std::size_t(k)] = Slot(r, 6 + k);
}

void Obtain_Phase_Reflection_List(Refinement_Job& job, int n, int p) {
    Reflection_List_Services& s = Reflection_Services();
    const int max_reflections = job.Refinement_Limits.MaxREFLX;
    const Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    // Tested before Irf and Pattern_Flag, so neither of them affects a single-crystal calculation.
    if (job.Job.Cry == 4) {
        // The phase's own matrix (from its intensity file) first, else the one of the
        // control file's single-crystal line.
        std::optional<Real33> ub;
        if (ph.Has_UB_Matrix) {
            ub = ph.UB_Matrix;
        } else if (job.Job.UB_Given) {
            ub = job.Job.UB_matrix;
        }
        // An empty optional tells the service that neither source gave a matrix.
        s.Generate_Single_Crystal(job, n, max_reflections, p, ub);
        return;
    }
    const int irf = In_Pattern(job, n, p).Irf;
    const bool refined = Pattern(job, n).Pattern_Flag == 1;
    switch (irf) {
    case 0:
    case -1:
        // A pattern whose flag is not 1 keeps its arrays and its Reflection_Count as they are.
        if (!refined) return;
        Screen(" => Generating reflections for pattern: ", n);
        Screen("                          Phase number: ", p);
        Generate_Powder_Reflections(job, n, max_reflections, p);
        return;
    case 1:
    case 2:
    case -2:
    case 3:
    case -3:
        if (!refined) return;
        Screen(" => Reading reflections for pattern: ", n);
        Screen("                       Phase number: ", p);
        Read_Reflection_List_File(job, n, max_reflections, p);
        return;
    case 4:
    case -4:
        // Integrated intensities are read whatever Pattern_Flag says, unlike the lists above.
        if (Pattern(job, n).Uni == 10) s.Read_Laue_Intensities(job, n, p);
        else s.Read_Integrated_Intensities(job, n, p);
        return;
    default: Show_Stop_Warning(" Illegal IRF value ", 1);
    }
}

void Clip_Plot_Range(Refinement_Job& job, int n) {
    Pattern_Record& pat = Pattern(job, n);
    float start = pat.Thmin;
    float end = pat.Thmax;
    const int nex = std::clamp(pat.Nex, 0, Max_Excluded_Regions);
    // Only the first and the last excluded region are looked at, so the regions must be in
    // ascending order. With a pattern from 5 to 120 and regions 0 to 10 and 110 to 130, the range
    // becomes 10 to 110.
    if (nex >= 1) {
        if (pat.LowT[0] <= start && start < pat.HighT[0]) start = pat.HighT[0];
        const std::size_t last = std::size_t(nex - 1);
        if (pat.LowT[last] < end && end <= pat.HighT[last]) end = pat.LowT[last];
    }
    // A plot range narrower than one hundredth of Thmax counts as not given: for Thmax 120 that is
    // anything below 1.2.
    if (pat.Thmax * 0.01f > pat.Plot_Range_High - pat.Plot_Range_Low) {
        pat.Plot_Range_Low = start;
        pat.Plot_Range_High = end;
    }
    // Zero or a negative limit also counts as not given; a limit outside the measured range is
    // pulled back to its edge.
    if (pat.Plot_Range_Low <= 0.0f || pat.Plot_Range_Low < start) pat.Plot_Range_Low = start;
    if (pat.Plot_Range_High <= 0.0f || pat.Plot_Range_High > end) pat.Plot_Range_High = end;
}

int Scattering_Anode_Index(Refinement_Job& job, int n, int p) {
    const Phase_Pattern_Record& r = In_Pattern(job, n, p);
    const int jtyp = std::abs(r.Jtyp);
    int index = Pattern(job, n).Anode_Index;
    // A single-crystal calculation computes its intensities at the wavelength of its
    // single-crystal line unless the phase has one of its own, as its reflections are
    // generated; its pattern has no wavelength line to give the pattern's column.
    const bool calculation = job.Job.Cry == 4;
    if ((jtyp == 0 || jtyp == 2 || jtyp == 4) && (std::abs(r.Irf) == 4 || calculation)) {
        // The phase's own wavelength has priority; a calculation falls back on that of the job
        // when the phase has none.
        const float lambda = calculation && !(r.Lambda > 0.0f) ? job.Job.Lambda : r.Lambda;
        // 1 + the leading anode wavelengths not below lambda + 0.1: Cu K-alpha gives 3,
        // anything below 0.456 angstrom 6 (capped below).
        const float limit = lambda + 0.1f;
        index = 1;
        // Stopping at the first wavelength below the limit relies on the table being in descending
        // order.
        for (float w : Anode_Wavelengths) {
            if (w < limit) break;
            ++index;
        }
    }
    // The cap also applies to an index taken unchanged from the pattern.
    return std::min(index, 5);
}

void Write_Initial_Magnetic_Form_Factors(Refinement_Job& job, int n, int p) {
    Reflection_List_Services& s = Reflection_Services();
    const int before = First_Atom_Of(job, p);
    // The count is cut so that the loop ends within the atom array.
    const int nat = std::clamp(job.Phase[std::size_t(p - 1)].Nat, 0, Max_Atoms - before);
    for (int i = before + 1; i <= before + nat; ++i) {
        const Atom_Record& a = job.Atom[std::size_t(i - 1)];
        if (!Has_Orbital_Model(a.Typ)) continue;
        runtime::Write(Listing_Unit, "(a,a,a,a)", " => Initial magnetic form-factor for atom: ", a.Atom, "  ",
                       a.Typ.substr(0, 4));
        runtime::Write_Line(Listing_Unit,
                            "    100 values starting at sinTheta/Lambda=0.01 and ending at sinTheta/Lambda=1.00 "
                            "(step=0.01): ");
        const bool mpol = a.Typ.compare(0, 4, "MPOL") == 0;
        for (int m = 1; m <= 100; ++m) {
            // Computed from m instead of summed up, so rounding does not accumulate up to the last
            // value at 1.00.
            const float st = 0.01f * float(m);
            const float s2 = st * st;
            // One buffer serves all atoms: it is overwritten for each and must be printed before
            // the next. The services take the square of sin(theta)/lambda; MPOL types go to one
            // service with the negated species number, the others to the second.
            job.Initial_Magnetic_Form_Factors[std::size_t(m - 1)] =
                mpol ? s.Magnetic_Form_Factor(job, n, -a.Pattern_Species[std::size_t(n - 1)][1], i, s2)
                     : s.Orbital_Form_Factor(job, n, i, s2);
        }
        runtime::Write(Listing_Unit, "(10f12.5)", job.Initial_Magnetic_Form_Factors);
    }
}

// With 10 and 5 reflections in the first two phases, phase 2 gets 11 to 15. An empty phase gets a
// first number one above the last, such as 11 to 10, so that loops over the range do not run.
std::array<int, 2> Phase_Reflection_Range(Refinement_Job& job, int n, int p) {
    int last = 0;
    for (int q = 1; q <= p; ++q) last += std::max(0, In_Pattern(job, n, q).Reflection_Count);
    const int rows = int(std::min<std::int64_t>(job.Reflection_Arrays.IREFS.Rows, job.Refinement_Limits.MaxREFLX));
    last = std::min(last, rows);
    const int first = std::max(1, last - std::max(0, In_Pattern(job, n, p).Reflection_Count) + 1);
    return {first, last};
}

void Write_Reflection_Listing(Refinement_Job& job, int n, int p) {
    const auto [first, last] = Phase_Reflection_Range(job, n, p);
    const bool pv7 = In_Pattern(job, n, p).Npr == 7;
    const bool vectors = job.Phase[std::size_t(p - 1)].Nvk != 0;
    const char* header =
        pv7 ? (vectors ? "1No.  Code    H   K   L  IVK    Mult     Hw     2theta/TOF       L-factor       HwL       "
                         "HwG     ETA "
                       : "1No.  Code    H   K   L   Mult      Hw    2theta/TOF       L-factor       HWL       HWG  "
                         "   ETA ")
            : (vectors ? "(1No.  Code    H   K   L  IVK    Mult      Hw      2theta/TOF       L-factor    d-spacing  "
                         "    TOF_alpha      TOF_Beta"
                       : "1No.  Code    H   K   L   Mult       Hw     2theta/TOF       L-factor    d-spacing      "
                         "TOF_alpha      TOF_Beta");
    const char* narrow = pv7 ? (vectors ? "(1x,2i4,3x,3i4,i5,i6,2f12.3,f14.4,3f8.3)" : "(1x,2i4,3x,3i4,i6,2f12.3,f14.4,3f8.3)")
                             : (vectors ? "(1x,2i4,3x,3i4,i6,i5,2f12.3,4f14.4)" : "(1x,2i4,3x,3i4,i6,2f12.3,4f14.4)");
    // A running number of five digits takes the leading blank, so the columns stay; a longer
    // one is written whole and pushes the line to the right rather than becoming "****".
    const std::string rest = std::string(narrow).substr(std::string_view("(1x,2i4,").size());
    const std::string five = "(i5,i4," + rest, whole = "(i0,i4," + rest;
    const std::int64_t col = n - 1;
    auto& R = job.Reflection_Arrays;
    for (int r = first; r <= last; ++r) {
        // The count is the running number within the pattern, so headers come before reflections
        // 1, 61, 121 and so on, whichever phase these belong to.
        if ((r - 1) % Listing_Block == 0) {
            runtime::Write_Line(Listing_Unit, header);
            runtime::Write_Line(Listing_Unit, "");
        }
        const std::int64_t i = r - 1;
        // The word holds a three-bit code above three bytes for h, k and l, each with 128 added:
        // code 1 with 1 0 -2 is stored as 1, 129, 128, 126. The sign of the word is ignored.
        const int word = std::abs(R.IREFS(i, col));
        const int code = (word >> 24) & 7;
        const int h = ((word >> 16) & 255) - 128;
        const int k = ((word >> 8) & 255) - 128;
        const int l = (word & 255) - 128;
        const int mult = R.MLT(i, col);
        const char* layout = r < 10000 ? narrow : r < 100000 ? five.c_str() : whole.c_str();
        const float w = R.REFS(i, 0, col), pos = R.REFS(i, 1, col), lf = R.REFS(i, 2, col);
        if (pv7) {
            const float hl = R.HALFL(i, col), hg = R.HALFG(i, col), eta = R.GAM(i, col);
            if (vectors) runtime::Write(Listing_Unit, layout, r, code, h, k, l, R.IHKL(i, col), mult, w, pos, lf, hl, hg, eta);
            else runtime::Write(Listing_Unit, layout, r, code, h, k, l, mult, w, pos, lf, hl, hg, eta);
        } else {
            const float d = R.REFS(i, 3, col), alpha = R.REFS(i, 4, col), beta = R.REFS(i, 5, col);
            if (vectors) runtime::Write(Listing_Unit, layout, r, code, h, k, l, R.IHKL(i, col), mult, w, pos, lf, d, alpha, beta);
            else runtime::Write(Listing_Unit, layout, r, code, h, k, l, mult, w, pos, lf, d, alpha, beta);
        }
    }
}

// Works in place, so it must run once per list: a factor of 0.5 with multiplicity 8 becomes 4, and
// a second pass would make it 32.
void Apply_Multiplicities(Refinement_Job& job, int n, int p) {
    const auto [first, last] = Phase_Reflection_Range(job, n, p);
    const std::int64_t col = n - 1;
    for (int r = first; r <= last; ++r)
        job.Reflection_Arrays.REFS(r - 1, 2, col) *= float(job.Reflection_Arrays.MLT(r - 1, col));
}

void Set_Up_Phase_Reflections(Refinement_Job& job, int p) {
    const Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    for (int n = 1; n <= Patterns(job); ++n) {
        const Phase_Pattern_Record& r = In_Pattern(job, n, p);
        if (r.Contribution == 0) continue;
        // The working values are set anew for each pattern, before the list is obtained, because
        // the working cell is shared by all patterns.
        Set_Working_Profile_Values(job, n, p);
        const Phase_Kind kind = Phase_Kind_Of(ph);
        const bool scattering =
            kind != Phase_Kind::Reflection_File && !(kind == Phase_Kind::Profile_Matching && ph.Nat == 0);
        // The anode column is chosen when the data are loaded: for integrated intensities it
        // follows the wavelength of their file, known only once the file has been read.
        const auto load = [&] {
            // The record and the anode index are read when the lambda runs and not when it is
            // defined, so a wavelength stored while the list is read is taken into account.
            Load_Phase_Scattering_Data(job, n, p, ph.Nat, std::abs(Pattern(job, n).Nsc), Scattering_Anode_Index(job, n, p),
                                       std::abs(r.Jtyp));
        };
        // A profile-matching phase with atoms takes the first intensities of the reflections it
        // generates from its structure factors, which need the phase's scattering data first.
        const bool before_list = scattering && kind == Phase_Kind::Profile_Matching && ph.Nat > 0 && std::abs(r.Irf) != 4;
        if (before_list) load();
        Obtain_Phase_Reflection_List(job, n, p);
        Clip_Plot_Range(job, n);
        if (scattering && !before_list) load();
        Write_Initial_Magnetic_Form_Factors(job, n, p);
        // Printed before the multiplicities are multiplied in, so the listing shows the factor
        // without them next to the multiplicity itself.
        if (Pattern(job, n).Ls1 == 1) Write_Reflection_Listing(job, n, p);
        Apply_Multiplicities(job, n, p);
    }
}

bool Check_Codes_After_Reflections(Refinement_Job& job) {
    bool laue = false;
    // One pattern with Uni 10 is enough to build the histogram, which is done once for the whole
    // job and before the codes are decoded.
    for (const Pattern_Record& pat : job.Per_Pattern_Block) laue = laue || pat.Uni == 10;
    if (laue) Reflection_Services().Build_Wavelength_Histogram(job);
    Decode_Refinement_Codes(job);
    // The decoding reports its errors through this shared state, so the test must follow it
    // directly. On an error the phases are not flagged and the caller gets false.
    if (LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code >= 1) {
        Write_Screen_Message(" => W A R N I N G : error after modifying codes! ");
        return false;
    }
    Flag_Phases_Without_Atom_Codes(job);
    return true;
}

}  // namespace Refinement_Setup

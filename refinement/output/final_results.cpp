// The end of a refinement job: one fixed sequence that completes the listing and writes every
// file the control file asks for, calling the writers of the final output in their place.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/calc/form_factor_services.hpp"
#include "refinement/intensities/intensity_agreement.hpp"
#include "refinement/intensities/intensity_routines.hpp"
#include "refinement/intensities/laue_agreement.hpp"
#include "refinement/cycle/cycle_results.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/cycle/phase_contributions.hpp"
#include "refinement/cycle/refinement_analysis.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/parameter_names_model.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/final_intensities.hpp"
#include "refinement/output/final_listing.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/final_sequence.hpp"
#include "refinement/output/point_files.hpp"
#include "refinement/output/powder_cif.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/magnetic_files.hpp"
#include "refinement/output/magnetisation_density_map.hpp"
#include "refinement/output/save_decision.hpp"
#include "refinement/setup/content_density.hpp"
#include "refinement/setup/domain_report.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// Option codes of the job files opened here, and the units the writers share.
enum Job_File_Option { Profile_Option = 11 };
constexpr int Fourier_Unit = 9;
constexpr int Reflection_Unit = 10;
constexpr int Profile_Unit = 17;
constexpr int Microstructure_Unit = 29;
constexpr int Scene_Unit_Base = 130;

Pattern_Record& Pattern(Refinement_Job& job, int t) { return job.Per_Pattern_Block[std::size_t(t - 1)]; }
bool Active(Refinement_Job& job, int t) { return Pattern(job, t).Pattern_Flag != 0; }
bool Calculated_Only(const Pattern_Record& pat) { return std::abs(pat.Job) > 1 && pat.Job != 4; }
int Patterns(const Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Max_Patterns); }
int Phases(const Refinement_Job& job) { return std::clamp(job.Job.Nph, 0, Max_Phases); }
bool In_Use(const Refinement_Job& job, int p) { return !job.Phase[std::size_t(p - 1)].Phase_Without_Refined_Pattern; }
bool Contributes(Refinement_Job& job, int t, int p) { return Pattern(job, t).Phase[std::size_t(p - 1)].Contribution != 0; }
std::string Code(const Refinement_Job& job) { return std::string(Trim_Right(job.Job.Control_File_Code)); }

int Points(Refinement_Job& job, int t) {
    const std::int64_t rows = std::min(job.Pattern_Point_Arrays.TXV.Rows, job.Pattern_Point_Arrays.Y.Rows);
    return int(std::clamp<std::int64_t>(Pattern(job, t).NPTS, 0, rows));
}

int Reflections(Refinement_Job& job, int t) {
    int n = 0;
    for (int p = 1; p <= Phases(job); ++p) n += std::max(Pattern(job, t).Phase[std::size_t(p - 1)].Reflection_Count, 0);
    return n;
}

int Atoms_Before(const Refinement_Job& job, int p) {
    int n = 0;
    for (int q = 1; q < p; ++q) n += std::max(job.Phase[std::size_t(q - 1)].Nat, 0);
    return n;
}

// Every open through the job-file opener is tested at once: a failure ends the program.
void Open_Or_Stop(Refinement_Job& job, int option, int pattern, int phase) {
    Open_Job_Files(job, option, pattern, phase);
    if (job.Job_Error) Show_Stop_Warning(job.Job_Error_Message, 1);
}

// Smallest and largest intensity of the observed and calculated profiles of pattern t.
void Intensity_Range(Refinement_Job& job, int t, float& low, float& high) {
    low = 0.0f;
    high = 0.0f;
    const int n = Points(job, t);
    const auto& y = job.Pattern_Point_Arrays.Y;
    const auto& yc = job.Pattern_Point_Arrays.YC;
    for (int i = 0; i < n; ++i) {
        const float a = y(i, t - 1), b = yc(i, t - 1);
        if (i == 0) low = high = a;
        low = std::min({low, a, b});
        high = std::max({high, a, b});
    }
}

// Step 4: the mass factor ATZ of the phases that take part in the quantitative analysis;
// an ATZ the control file gave and the set-up kept stays as given.
void Recompute_Mass_Factors(Refinement_Job& job) {
    for (int p = 1; p <= Phases(job); ++p) {
        Phase_Record& ph = job.Phase[std::size_t(p - 1)];
        const Phase_Kind kind = Phase_Kind_Of(ph);
        const bool structural = kind == Phase_Kind::Nuclear || kind == Phase_Kind::Reflection_File ||
                                kind == Phase_Kind::Rigid_Body || kind == Phase_Kind::Symmetry_Modes ||
                                kind == Phase_Kind::Nuclear_And_Magnetic;
        if (!structural || ph.Nat <= 0) continue;
        const bool given = ph.ATZ_Given || (kind == Phase_Kind::Reflection_File && ph.ATZ >= 2.0f &&
                                            job.Sequential_Mode == 0);
        if (given) continue;
        float mass = 0.0f, atz = 0.0f;
        Refinement_Setup::Phase_Mass_Factor(job, p, mass, atz);
        ph.ATZ = atz;
    }
}

// The scene files of the phases, written whole: each is connected on unit 130 + p as its
// temporary file and renamed over its name when the phase loop is done.
struct Scene_Files {
    std::vector<std::pair<int, std::string>> open;  // unit, target

    bool Open(Refinement_Job& job, int p) {
        const std::string target = Code(job) + Phase_File_Label(p) + ".scn";
        const int unit = Scene_Unit_Base + p;
        if (runtime::Is_Connected(unit)) runtime::Close(unit);
        int got = -1;
        if (const runtime::Io_Result opened = runtime::Open_Temporary(target, runtime::Form::Formatted, got, unit); !opened.ok()) {
            Write_Screen_Message(" => Error opening file: " + target + " (" + opened.message + ")");
            return false;
        }
        open.emplace_back(unit, target);
        return true;
    }
    bool Is_Open(int p) const {
        for (const auto& [unit, target] : open)
            if (unit == Scene_Unit_Base + p) return true;
        return false;
    }
    void Close_All() {
        for (const auto& [unit, target] : open)
            if (!runtime::Commit_Temporary(unit, target, true).ok())
                Write_Screen_Message(" => Error writing file: " + target);
        open.clear();
    }
};

void Write_Phase_Scene(Refinement_Job& job, int p, Scene_Files& scenes) {
    const Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    const Phase_Kind kind = Phase_Kind_Of(ph);
    const int offset = Atoms_Before(job, p);
    if (Magnetic_Only(kind)) {
        // the host's scene must be open to take the magnetic block
        const int q = Magnetic_Scene_Host(job, p);
        if (q > 0 && scenes.Is_Open(q)) {
            Write_Structure_Viewer_File(job, p, offset, Scene_Unit_Base + q, q);
            return;
        }
        if (scenes.Open(job, p)) Write_Structure_Viewer_File(job, p, offset, Scene_Unit_Base + p, -1);
        return;
    }
    if (scenes.Open(job, p))
        Write_Structure_Viewer_File(job, p, offset, Scene_Unit_Base + p, kind == Phase_Kind::Nuclear_And_Magnetic ? -10 : 0);
}

// Step 10.2: weight fractions and the per-phase exports of pattern t.
void Write_Phase_Exports(Refinement_Job& job, int t, bool first_active, std::vector<float>& fraction, std::vector<float>& sigma) {
    Compute_Weight_Fractions(job, t, fraction, sigma);
    Scene_Files scenes;
    for (int p = 1; p <= Phases(job); ++p) {
        const Phase_Record& ph = job.Phase[std::size_t(p - 1)];
        const Phase_Kind kind = Phase_Kind_Of(ph);
        if ((kind == Phase_Kind::Magnetic || kind == Phase_Kind::Nuclear_And_Magnetic) && ph.Nvk <= 2)
            Write_Magnetic_CIF_File(job, p, Atoms_Before(job, p));
        if (!first_active) continue;
        if (ph.Jvi != 1 && ph.Jvi != 2 && !Stored_Intensities(kind)) Write_Phase_Scene(job, p, scenes);
        if (ph.Jvi == 1 || ph.Jvi == 2) Write_Drawing_Input_File(job, p);
        if (ph.Jdi == 3 || ph.Jdi == 4) Run_Nexalo_For_Phase(job, p);
    }
    scenes.Close_All();
}

// A file is a reflection list this program wrote when its first line is one of the list's
// headings; an empty file is no one's data either.
bool Written_Reflection_List(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::string first;
    runtime::Read_Bounded_Line(in, first, runtime::Longest_Line);
    if (!first.empty() && first.back() == '\r') first.pop_back();
    return first.empty() || first.starts_with(">Phase no.:") || first.starts_with(" => Flipping Ratios");
}

// The reflection list of a pattern of integrated intensities is <code>[_n].hkl, unless a file of
// that name is an input of the job or is not a list this program wrote: single-crystal users
// keep their measured reflections under that name. The list then takes <code>[_n]_refl.hkl
// (_refl_2.hkl ... should that be taken too), and the screen and the listing say so.
std::string Intensity_Reflection_List_Name(Refinement_Job& job, int t, const std::string& name) {
    auto input = [&](const std::string& candidate) {
        return Is_Job_Input_File(job, candidate) || runtime::Input_Replaced_By(candidate).has_value();
    };
    auto free = [&](const std::string& candidate) {
        if (input(candidate)) return false;
        const std::optional<std::string> existing = runtime::Exact_File_Name(candidate);
        return !existing || Written_Reflection_List(*existing);
    };
    if (free(name)) return name;
    const std::string stem = Code(job) + Pattern_File_Suffix(job, t) + "_refl";
    std::string other = stem + ".hkl";
    for (int k = 2; !free(other) && k < 100; ++k) other = stem + "_" + std::to_string(k) + ".hkl";
    const std::string note = " => The reflection list of pattern " + std::to_string(t) + " is written as " + other + ": " +
                             name + (input(name) ? " is an input of the job" : " is not a reflection list of this program");
    Write_Screen_Message(note);
    if (runtime::Is_Connected(Listing_Unit)) runtime::Write_Line(Listing_Unit, note);
    return other;
}

// The structure-factor and reflection files (units 9 and 10), written whole: each pattern's
// file is connected as its temporary file and put in place when the next pattern opens the
// unit again or when the main pattern loop has ended.
struct Reflection_File {
    int unit;
    const char* extension;
    runtime::Whole_File& file;  // the job's

    void Open(Refinement_Job& job, int t) {
        Commit();
        if (runtime::Is_Connected(unit)) runtime::Close(unit);
        std::string name = Code(job) + Pattern_File_Suffix(job, t) + extension;
        if (unit == Reflection_Unit && Pattern(job, t).Int) name = Intensity_Reflection_List_Name(job, t, name);
        if (!Open_Whole_Job_File(job, file, name, unit)) Show_Stop_Warning(" => Error opening file: " + name, 1);
    }
    void Commit() {
        if (file.Unit() >= 0) Commit_Whole_Job_File(file);
    }
};
Reflection_File Fourier_File(Refinement_Job& job) { return {Fourier_Unit, ".fou", job.Reflection_Files.Fourier}; }
Reflection_File Reflection_List_File(Refinement_Job& job) {
    return {Reflection_Unit, ".hkl", job.Reflection_Files.Reflection_List};
}

// Step 10.4: the reflection files of pattern t and the inputs of the Fourier programs (the
// .sav file of Rpa 2 is opened by its own writer, which keeps the earlier runs' blocks).
void Open_Reflection_Files(Refinement_Job& job, int t) {
    const Pattern_Record& pat = Pattern(job, t);
    if (pat.Fou != 0) Fourier_File(job).Open(job, t);
    if (pat.Hkl != 0 && pat.Hkl != 10) Reflection_List_File(job).Open(job, t);
    const int fou = std::abs(pat.Fou);
    if (fou == 2) {
        Write_Shelx_Ins_File(job, t);
    } else if ((fou >= 3 && fou <= 6) || fou > 7) {
        Write_Map_Synthesis_Template(job, t);
    } else if (fou == 7) {
        Write_Superflip_Input_File(job, t);
        Write_Edma_Input_File(job, t);
    }
    if (job.Job.Rpa == 2) Write_Sav_Heading(job, t);
}

// Step 10.5: the per-phase blocks of pattern t.
void Write_Phase_Blocks(Refinement_Job& job, int t, float zero) {
    const Pattern_Record& pat = Pattern(job, t);
    // The live plot of the final intensities is captioned with the last cycle of the run (a
    // search runs no cycles).
    const bool search = std::abs(job.Job.Cry) == 2 || std::abs(job.Job.Cry) == 3;
    const int plot_cycle = search ? 1 : std::max(job.Cycle_Loop_State.Last_Cycle, 1);
    for (int p = 1; p <= Phases(job); ++p) {
        if (!In_Use(job, p) || !Contributes(job, t, p)) continue;
        if (std::abs(pat.Phase[std::size_t(p - 1)].Irf) == 4 || job.Job.Cry == 4) {
            if (pat.Uni == 10)
                Refinement_Intensities::Write_Laue_Agreement_Factors(job, t, p, 1, plot_cycle);
            else
                Refinement_Intensities::Write_Intensity_Agreement_Factors(job, t, p, Refinement_Intensities::Agreement_Final,
                                                                          plot_cycle);
            continue;
        }
        Walk_Phase_Reflections(job, t, p, zero);
    }
}

// Step 10.12: the profile and plot files of pattern t.
void Write_Profile_Files(Refinement_Job& job, int t, float zero) {
    Pattern_Record& pat = Pattern(job, t);
    if (pat.Prf == 0 || pat.Int) return;
    if (pat.Ins == -11) Rescale_Profile_By_Monitor(job, t);
    float low = 0.0f, high = 0.0f;
    Intensity_Range(job, t, low, high);
    // The plot files draw the background from the pattern's smallest background value, which
    // the completion of the profile recorded.
    low = pat.Pattern_Minimum;
    const int nref = Reflections(job, t);
    switch (pat.Prf) {
    case 4: Write_Pl_Files_Code4(job, t, nref, low, high); return;
    case 5: Write_Pl_Files_Code5(job, t, nref, low, high); return;
    case 6: Write_Pl_Files_Code6(job, t, nref, low, high); return;
    case 7: Write_Grace_Project_File(job, t, nref, high, Points(job, t)); return;
    default: break;
    }
    Open_Or_Stop(job, Profile_Option, t, 0);
    int nvk = 0;
    for (int p = 1; p <= Phases(job); ++p) nvk += job.Phase[std::size_t(p - 1)].Nvk;
    // The stepped layout's F7.0 fields hold no intensity of a million or more: such a
    // pattern gets the column layout, which scales its intensities down.
    if (pat.Prf == 1 && high >= 1.0e6f) {
        Write_Screen_Message("The largest intensity of pattern " + std::to_string(t) +
                             " reaches 10^6: its profile file is written with code 3 instead of 1");
        pat.Prf = 3;
        Write_Prf_File(job, t, nref, nvk, low, high);
        pat.Prf = 1;
    } else if (pat.Prf == 1)
        Write_Stepped_Profile_File(job, t, nvk, nref, zero, high);
    else if (pat.Prf == 2)
        Write_Igor_Waves_File(job, t, nref, job.Job.Nph, Points(job, t));
    else if (std::abs(pat.Prf) == 3)
        Write_Prf_File(job, t, nref, nvk, low, high);
    runtime::Close(Profile_Unit);
}

// The observed |F|^2 of every reflection of phase p in pattern t into BSFA: its observed
// integrated intensity over the scale factor, REFS(3) and CORR (0 for a reflection outside the
// range or in an excluded region, or with a zero divisor).
void Store_Observed_Structure_Factors(Refinement_Job& job, int t, int p, float zero) {
    auto& ra = job.Reflection_Arrays;
    const int nref = int(std::min<std::int64_t>(Reflections(job, t), std::min(ra.IREFS.Rows, ra.BSFA.Rows)));
    Final_Reflection r;
    for (int u = 1; u <= nref; ++u) {
        if (Decode_Reflection_Code(ra.IREFS(u - 1, t - 1)).Phase != p) continue;
        float f2 = 0.0f;
        if (Prepare_Final_Reflection(job, t, p, u, zero, r)) {
            Integrate_Final_Reflection(job, t, p, r);
            const float divisor = r.Scale * r.Lp * r.Corr;
            if (divisor != 0.0f && std::isfinite(divisor)) f2 = r.Iobs / divisor;
        }
        ra.BSFA(u - 1, t - 1) = f2;
    }
}

// Steps 10.11 to 10.14 for pattern t.
void Write_Pattern_Files(Refinement_Job& job, int t, float zero) {
    const Pattern_Record& pat = Pattern(job, t);
    if (Sequential_Run(job) && job.Sequential_Option_Letters.size() >= 5 &&
        (job.Sequential_Option_Letters[4] == 'y' || job.Sequential_Option_Letters[4] == 'Y')) {
        float low = 0.0f, high = 0.0f;
        Intensity_Range(job, t, low, high);
        Write_Calculated_Pattern_File(job, t, high);
    }
    Write_Profile_Files(job, t, zero);
    if (pat.Ipr == 1) List_Pattern_Points(job, t);
    for (int p = 1; p <= Phases(job); ++p) {
        const int irf = pat.Phase[std::size_t(p - 1)].Irf;
        if (job.Phase[std::size_t(p - 1)].Isy != 0 && irf < 1 && irf != -4) {
            Store_Observed_Structure_Factors(job, t, p, zero);
            Write_Magnetic_Structure_Factor_File(job, t, p);
        }
    }
}

// The working values of one run of the final sequence, shared by its steps.
struct Final_Run {
    std::vector<float> fraction, sigma, zero;
    bool all_profile = true;
    std::vector<bool> template_bank;
    bool any_template = false;
};

// Steps 1-3: tables, point files, anomalous scattering.
void Write_Point_And_Anomalous_Files(Refinement_Job& job, Final_Run& run) {
    const int npatt = Patterns(job);
    Clear_Final_Tables(job);
    bool anomalous = false;
    int reference = 0;
    for (int t = 1; t <= npatt; ++t) {
        if (!Active(job, t)) continue;
        const Pattern_Record& pat = Pattern(job, t);
        if (Calculated_Only(pat)) run.all_profile = false;
        run.zero[std::size_t(t - 1)] = Total_Zero_Shift(job, t);
        if (pat.Ppl == 2 || pat.Ppl == 3 || pat.Ppl == 4) Write_Pattern_Point_File(job, t);
        if (pat.Anm == -1) {
            anomalous = true;
            reference = t;
        }
    }
    if (anomalous) {
        for (int t = 1; t <= npatt; ++t) {
            if (!Active(job, t)) continue;
            if (Pattern(job, t).Anm == 1) {
                Write_Difference_Plot_File(job, t, reference, Points(job, t), Points(job, reference));
                Write_Screen_Message(" Calculating Anomalous_Difference_Patterns ");
            } else if (Pattern(job, t).Anm == 2) {
                Write_Anomalous_Dispersion_Files(job, t, reference, Points(job, t));
                Write_Screen_Message(" Calculating Anomalous_Simulated_Difference_Patterns ");
            }
        }
    }
}

// Steps 4-7: mass factors, the control file, mode and domain exports, correlations.
void Write_Control_And_Model_Exports(Refinement_Job& job, bool all_profile) {
    Recompute_Mass_Factors(job);
    Save_Refined_Control_File(job, all_profile);
    for (int p = 1; p <= Phases(job); ++p)
        if (Phase_Kind_Of(job.Phase[std::size_t(p - 1)]) == Phase_Kind::Symmetry_Modes)
            Write_Symmetry_Mode_Structures(job, p, job.Phase[std::size_t(p - 1)].Nat);
    // the domains of MAGDOM/MAGDOMT lines, held in the phase's magnetic-domain set (the phase's
    // own N_Domains counts the twin domains of a single crystal)
    for (int p = 1; p <= Phases(job); ++p)
        if (Model_View::Phase_Domain_Count(job, p) != 0) Write_Magnetic_Domain_Scenes(job, p);
    Write_Correlation_Listing(job);
}

// Steps 8-9: the calculated profiles gain their background; the TOF resolution template.
void Complete_Profiles_And_Open_Template(Refinement_Job& job, Final_Run& run) {
    const int npatt = Patterns(job);
    for (int t = 1; t <= npatt; ++t) {
        if (!Active(job, t)) continue;
        if (Pattern(job, t).Ipr == -1 && job.Job.Cry == 0) Write_Reflection_Contributions_File(job, t, Points(job, t));
        Complete_Calculated_Profile(job, t);
    }
    run.template_bank.assign(std::size_t(Max_Patterns), false);
    run.any_template = false;
    for (int t = 1; t <= npatt; ++t) {
        run.template_bank[std::size_t(t - 1)] = Pattern_Gets_TOF_Template(job, t);
        run.any_template = run.any_template || run.template_bank[std::size_t(t - 1)];
    }
    if (run.any_template) Open_TOF_Resolution_Template(job);
}

// The phase files written with the first pattern: the spin density map and the atom
// coordinates file.
void Write_First_Pattern_Phase_Files(Refinement_Job& job) {
    for (int p = 1; p <= Phases(job); ++p) {
        const Phase_Record& ph = job.Phase[std::size_t(p - 1)];
        if (Pattern(job, 1).Fou == 4 && Pattern(job, 1).Phase[std::size_t(p - 1)].Itypdata == 2) {
            Write_Screen_Message(" => Generating binary file with calculated spin density ...");
            Write_Magnetisation_Density_Map(job, p, Atoms_Before(job, p), ph.Nat);
        }
        if (ph.Jdi != 0) Write_Atom_Coordinates_File(job, p, Atoms_Before(job, p));
    }
}

// Step 10: the main pattern loop.
void Write_Pattern_Results(Refinement_Job& job, Final_Run& run) {
    const int npatt = Patterns(job);
    bool first_active = true;
    for (int t = 1; t <= npatt; ++t) {
        if (!Active(job, t)) continue;
        const Pattern_Record& pat = Pattern(job, t);
        const bool bank = run.template_bank[std::size_t(t - 1)];
        if (bank) Begin_TOF_Template_Bank(job, t);
        if (job.Job.Nph > 0) Write_Phase_Exports(job, t, first_active, run.fraction, run.sigma);
        first_active = false;
        Open_Reflection_Files(job, t);
        Write_Phase_Blocks(job, t, run.zero[std::size_t(t - 1)]);
        if (job.Job.Cry == 0 && !pat.Int) Write_Final_R_Factor_Table(job, t, run.fraction, run.sigma);
        if (job.Job.Rpa == 2) Close_Sav_File(job, t);
        if (std::abs(pat.Job) > 1 && job.Job.Dum != 0) Write_Simulated_Counts(job, t);
        if (t == 1) Write_First_Pattern_Phase_Files(job);
        if (job.Job.Cry != 0) {
            // a search keeps its first pattern only; its template bank is still ended
            if (bank) End_TOF_Template_Bank(job, t);
            break;
        }
        Write_Pattern_Files(job, t, run.zero[std::size_t(t - 1)]);
        if (bank) End_TOF_Template_Bank(job, t);
    }
}

// Steps 11-14: closing the shared files, the analysis, the parameter list, the phase contribution
// files, the final background.
void Close_Shared_Files_And_Analyse(Refinement_Job& job, bool any_template) {
    const int npatt = Patterns(job);
    if (any_template) Close_TOF_Resolution_Template(job);
    bool any_fou = false, any_hkl = false;
    for (const Pattern_Record& pat : job.Per_Pattern_Block) {
        any_fou = any_fou || pat.Fou != 0;
        any_hkl = any_hkl || pat.Hkl != 0;
    }
    if (any_fou) Fourier_File(job).Commit();
    if (any_hkl) Reflection_List_File(job).Commit();
    // the domain contributions with the rows of the first cycle
    if (const std::string error = Refinement_Setup::Write_Domain_Contribution_File(job); !error.empty())
        Write_Screen_Message(error);
    if (job.Job.Cry == 0) {
        for (int t = 1; t <= npatt; ++t) {
            const Pattern_Record& pat = Pattern(job, t);
            if (!Active(job, t) || pat.Int || std::abs(pat.Job) >= 2 || job.Job.N_Refined_Parameters == 0 || pat.Ana == 0) continue;
            const std::size_t i = std::size_t(t - 1);
            Refinement_Cycle::Write_Refinement_Analysis(job, t, job.Job.Nph, job.Job.N_Refined_Parameters, job.Final_Tables.Bragg_Chi2[i],
                                                        job.Final_Tables.Bragg_R[i], job.Final_Tables.Rf[i],
                                                        job.Final_Tables.Sum_Iobs[i]);
        }
    }
    Write_Final_Parameter_List(job);
    // The phase contribution files add the background of each point as the profile has it. They
    // are written before the final background replaces the stored one below: for a background
    // curve read from a file the stored values are the curve's samples, which Point_Background
    // maps through the transforming coefficients, and asking it again after the store would
    // transform the transformed curve a second time.
    for (int t = 1; t <= npatt; ++t) {
        if (!Active(job, t) || Pattern(job, t).Ipr <= 1) continue;
        for (int p = 1; p <= Phases(job); ++p)
            if (Contributes(job, t, p)) Refinement_Cycle::Write_Phase_Contributions(job, t, p);
    }
    // The final background of every point, so that the later writers read it from the array.
    // The whole pattern is evaluated before any value is stored: a transformed curve reads its
    // samples at neighbouring points, which must not be the values already replaced.
    std::vector<float> final_background;
    for (int t = 1; t <= npatt; ++t) {
        const int points = std::min<int>(Points(job, t), int(job.Pattern_Point_Arrays.BK.Rows));
        final_background.assign(std::size_t(std::max(points, 0)), 0.0f);
        Pattern_Record& pat = Pattern(job, t);
        for (int i = 1; i <= points; ++i)
            final_background[std::size_t(i - 1)] = Refinement_Broadening::Point_Background(job, i, t) * Monitor_Scale_Of_Point(pat, i);
        for (int i = 1; i <= points; ++i) job.Pattern_Point_Arrays.BK(i - 1, t - 1) = final_background[std::size_t(i - 1)];
        // The stored background now carries the monitor factors of a rescaled pattern.
        pat.Monitor_Scale.clear();
    }
}

// Steps 15-18: CIF files or the sequential record, the closing line, dimensions.
void Write_Closing_Files(Refinement_Job& job, const Final_Run& run) {
    if (job.Job.Rpa == -1) {
        Write_VESTA_File(job);
        for (const Final_CIF_File& f : Final_CIF_Files(job)) {
            if (!f.Name_Taken.empty()) {
                const std::string note = " => The powder-pattern CIF of pattern " + std::to_string(f.Pattern) +
                                         " is written as " + f.Name + ": " + f.Name_Taken +
                                         " is another CIF file of this run";
                Write_Screen_Message(note);
                if (runtime::Is_Connected(Listing_Unit)) runtime::Write_Line(Listing_Unit, note);
            }
            if (f.Powder)
                Write_Powder_Pattern_CIF(job, f.Name, f.Pattern);
            else
                Write_Structure_CIF(job, f.Name, job.Job.Nph, f.Pattern);
        }
    }
    if (job.Job.Rpa == -2 || job.Job.Rpa == -3) Write_Sequential_Record(job, run.fraction, run.sigma);
    if (job.Job.Rpa > 0) runtime::Write_Line(Parameter_File_Unit, std::string(80, '-'));
    runtime::Close(Parameter_File_Unit);
    runtime::Close(Microstructure_Unit);
    Report_Array_Dimensions(job, Listing_Unit);
}

}  // namespace

void Write_Final_Results(Refinement_Job& job, int max_phases) {
    Final_Run run;
    run.fraction.assign(std::size_t(std::max(max_phases, Max_Phases)), 0.0f);
    run.sigma.assign(run.fraction.size(), 0.0f);
    run.zero.assign(std::size_t(Max_Patterns), 0.0f);
    for (Pattern_Record& pat : job.Per_Pattern_Block) pat.Monitor_Scale.clear();
    Write_Point_And_Anomalous_Files(job, run);
    Write_Control_And_Model_Exports(job, run.all_profile);
    Complete_Profiles_And_Open_Template(job, run);
    Write_Pattern_Results(job, run);
    Close_Shared_Files_And_Analyse(job, run.any_template);
    Write_Closing_Files(job, run);
}

std::string Magnetic_Scene_Key(int p) { return "magph" + (p <= 9 ? std::to_string(p) + " " : std::to_string(p)); }

int Magnetic_Scene_Host(const Refinement_Job& job, int p) {
    const std::string key = Magnetic_Scene_Key(p);
    // the name line is blank-padded: a key at its end is followed by a blank
    for (int q = 1; q < p && q <= Max_Phases; ++q)
        if ((job.Phase[std::size_t(q - 1)].Phase_Name + " ").find(key) != std::string::npos) return q;
    return 0;
}

namespace {

// Names compared as the paths they stand for ("./x_prof.cif" is "x_prof.cif").
std::string Path_Key(const std::string& name) { return std::filesystem::path(name).lexically_normal().string(); }

// A powder CIF under a name that a structure CIF of the list, or a powder CIF before it, holds
// would replace that file (or be replaced by it): it takes the job's own name instead.
void Give_Distinct_Names(Refinement_Job& job, std::vector<Final_CIF_File>& files) {
    std::set<std::string> taken;
    for (const Final_CIF_File& f : files)
        if (!f.Powder) taken.insert(Path_Key(f.Name));
    for (Final_CIF_File& f : files) {
        if (!f.Powder) continue;
        if (taken.count(Path_Key(f.Name)) != 0) {
            const std::string stem = Code(job) + (Patterns(job) > 1 ? "_" + std::to_string(f.Pattern) : std::string()) + "_prof";
            std::string name = stem + ".cif";
            for (int k = 2; taken.count(Path_Key(name)) != 0; ++k) name = stem + "_" + std::to_string(k) + ".cif";
            f.Name_Taken = f.Name;
            f.Name = name;
        }
        taken.insert(Path_Key(f.Name));
    }
}

}  // namespace

std::vector<Final_CIF_File> Final_CIF_Files(Refinement_Job& job) {
    // The powder CIF takes its data file's name with "_prof.cif"; a data file that another
    // pattern shares gives <code>_<n>_prof.cif instead, so that no pattern overwrites another's.
    const auto powder = [&job](int t) { return Final_CIF_File{true, Powder_Pattern_CIF_Name(job, t), t, {}}; };
    std::vector<Final_CIF_File> files;
    if (job.Job.Cry != 0) {
        files.push_back({false, Code(job) + ".cif", 1, {}});
    } else if (Patterns(job) == 1) {
        files.push_back({false, Code(job) + ".cif", 1, {}});
        if (!Pattern(job, 1).Int) files.push_back(powder(1));
    } else {
        for (int n = 1; n <= Patterns(job); ++n) {
            if (!Active(job, n)) continue;
            if (!Pattern(job, n).Int) files.push_back(powder(n));
            files.push_back({false, Code(job) + "_" + std::to_string(n) + ".cif", n, {}});
        }
    }
    Give_Distinct_Names(job, files);
    return files;
}

void Install_Final_Output_Routines() {
    Refinement_Cycle::Job_Routines.Final_Results = Write_Final_Results;
    Refinement_Cycle::Cycle_Routines.Structure_Viewer_File = Write_Structure_Viewer_File;
    Refinement_Cycle::Cycle_Results_Calls.Analyse_U_Tensor = Analyse_U_Tensor;
    Refinement_Intensities::Install_Intensity_Routines();
    Refinement_Calc::Install_Form_Factor_Services();
}

}  // namespace Refinement_Output

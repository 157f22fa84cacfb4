#include "refinement/model/model_defaults.hpp"

#include <algorithm>
#include <complex>
#include <cstring>
#include <type_traits>
#include <tuple>
#include <utility>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/setup_services.hpp"

namespace Refinement_Model {

namespace {

// One default-constructed record of each kind, built once in static storage. A slot is
// reset by assigning from it: no copy of a whole record is made on the stack, and a field
// added to a record later is reset to its member initialiser without a change here.
template <class Record>
const Record& Blank() {
    static const Record blank{};
    return blank;
}

// Resets a record to its blank state but for the `kept` fields, which keep their values.
template <class Record, class... Field>
void Reset_Keeping(Record& record, Field Record::*... kept) {
    std::tuple<Field...> saved(std::move(record.*kept)...);
    record = Blank<Record>();
    std::apply([&](Field&... value) { ((record.*kept = std::move(value)), ...); }, saved);
}

// Values of the one constant-wavelength pattern with one phase that an empty file describes.
constexpr float Default_Lambda1 = 1.54056f;
constexpr float Default_Lambda2 = 1.54439f;
constexpr float Default_Ratio = 0.5f;
constexpr float Default_Scale = 0.001f;
constexpr float Default_U = 0.004133f;
constexpr float Default_V = -0.007618f;
constexpr float Default_W = 0.006255f;
constexpr float Default_X = 0.018961f;

// Sets every element of an allocated array; an array that is not allocated is left alone. An
// array of numbers set to zero (or of bytes) is set byte by byte, at the speed of memory.
template <class T>
void Clear_If_Allocated(Model_Array<T>& array, const T& value = T{}) {
    if (!array.Allocated) return;
    if constexpr (std::is_same_v<T, char>) {
        std::memset(array.data(), static_cast<unsigned char>(value), array.size());
        return;
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::complex<float>>) {
        if (value == T{}) {
            std::memset(static_cast<void*>(array.data()), 0, array.size() * sizeof(T));
            return;
        }
    }
    std::fill(array.begin(), array.end(), value);
}

}  // namespace

void Reset_Job_Defaults(Refinement_Job& job) {
    Job_Control_Record& jc = job.Job;

    // What the jc start and the reader set before the reset.
    std::array<std::pair<float, Real3>, Max_Orbital_Frames> frames;
    for (int i = 0; i < Max_Orbital_Frames; ++i)
        frames[i] = {jc.Orbital_Frame[i].Local_Frame_Angle, jc.Orbital_Frame[i].Local_Frame_Axis};

    using J = Job_Control_Record;
    Reset_Keeping(jc, &J::Title, &J::Control_File_Code, &J::Date_Time_Text, &J::Single_Pattern_Layout,
                  &J::Command_Line_Data_File, &J::Multi_Pattern_Mode, &J::NPATT, &J::Reference_Chi2, &J::Opt,
                  &J::Aut);
    for (int i = 0; i < Max_Orbital_Frames; ++i) {
        jc.Orbital_Frame[i].Local_Frame_Angle = frames[i].first;
        jc.Orbital_Frame[i].Local_Frame_Axis = frames[i].second;
    }

    jc.Nph = 1;
    jc.Rcf = 1;
    jc.NCY = 1;
    jc.Eps = 0.1f;
    jc.R_at = 1.0f;
    jc.R_an = 1.0f;
    jc.R_pr = 1.0f;
    jc.R_gl = 1.0f;
    jc.Plot_Pattern = 1;
}

// The pattern, phase and atom slots are reset as far as they were written since the last reset
// (Slot_Table): a slot past that is still as the reset left it. Reset_Pattern_Defaults and
// Reset_Phase_Defaults settle their tables; the other routines leave a settled slot as it is
// (its phase values, tables and codes are blank already), so they too skip it.
void Reset_Pattern_Defaults(Refinement_Job& job) {
    const std::size_t written = job.Per_Pattern_Block.Written();
    for (std::size_t p = 0; p < written; ++p) {
        Pattern_Record& pat = job.Per_Pattern_Block[p];

        // What the reader of the file's head set before the reset.
        using P = Pattern_Record;
        Reset_Keeping(pat, &P::Pattern_Flag, &P::W_PAT, &P::Data_File_Name, &P::Data_File_Extension,
                      &P::Resolution_File_Name, &P::Profile_Intensity_File_Name, &P::Histogram_File_Name,
                      &P::Laue_Sets, &P::Inc_Spect, &P::Abs_Model, &P::Det_Eff, &P::Delta_SinT_Lamb,
                      &P::Lambda_min, &P::Lambda_max, &P::Lambda_norm);

        pat.Ioc = 1;
        pat.Job = 2;
        pat.Npr = 7;
        pat.Prf = 1;
        pat.Iabscor = 2;
        pat.Thmin = 1.0f;
        pat.Step = 0.02f;
        pat.Thmax = 150.0f;
        pat.Cthm = 0.91f;
        pat.Bkpos = 40.0f;
        pat.Wdt = 8.0f;
        pat.Variance_Scale = 1.0f;
        pat.Cor_Kind = 1;
        pat.Cor_Variable = 1;
        pat.Cor_Abscissa.fill(1.0f);
        pat.Cor_Value.fill(1.0f);
    }
    job.Per_Pattern_Block.Settle();
    Pattern_Record& first = job.Per_Pattern_Block[0];
    first.Lambda1 = Default_Lambda1;
    first.Lambda2 = Default_Lambda2;
    first.Lambda1_Weight = 1.0f;
    first.Ratio = Default_Ratio;
}

void Reset_Phase_Defaults(Refinement_Job& job) {
    const std::size_t phases = job.Phase.Written();
    for (std::size_t n = 0; n < phases; ++n) {
        Phase_Record& ph = job.Phase[n];
        const int ang = ph.Ang;
        const bool cell_stored = ph.Cell_Stored;
        ph = Blank<Phase_Record>();
        ph.Ang = ang;
        ph.Cell_Stored = cell_stored;

        ph.Last_Further_Slot = Standard_Profile_Slots;
        ph.Max_dst = 2.5f;
        ph.Max_Amplitude = 2.0f;
    }
    job.Phase.Settle();
    const std::size_t atoms = job.Atom.Written();
    for (std::size_t i = 0; i < atoms; ++i) job.Atom[i] = Blank<Atom_Record>();
    job.Atom.Settle();
}

void Reset_Phase_Pattern_Defaults(Refinement_Job& job) {
    const std::size_t patterns = job.Per_Pattern_Block.Written();
    for (std::size_t p = 0; p < patterns; ++p)
        for (Phase_Pattern_Record& pp : job.Per_Pattern_Block[p].Phase) pp = Blank<Phase_Pattern_Record>();
    job.Per_Pattern_Block[0].Phase[0].Jtyp = 2;
    Clear_If_Allocated(job.Reflection_Arrays.SPEC_REF);
}

void Reset_Parameter_Tables(Refinement_Job& job) {
    const std::size_t patterns = job.Per_Pattern_Block.Written();
    for (std::size_t p = 0; p < patterns; ++p) {
        Pattern_Record& pat = job.Per_Pattern_Block[p];
        pat.Pattern_Value.fill(0.0f);
        pat.Pattern_Code.fill(0.0f);
        pat.Pattern_Param_Number.fill(0);
        for (Phase_Pattern_Record& pp : pat.Phase) {
            pp.Profile_Value.Clear();
            pp.Profile_Code.Clear();
            pp.Profile_Param_Number.Clear();
        }
    }
    const std::size_t atoms = job.Atom.Written();
    for (std::size_t i = 0; i < atoms; ++i) {
        Atom_Record& at = job.Atom[i];
        at.Param.fill(0.0f);
        at.Code.fill(0.0f);
        at.Param_Number.fill(0);
    }
    const std::size_t phases = job.Phase.Written();
    for (std::size_t n = 0; n < phases; ++n) job.Phase[n].Further_Parameter_Name.Clear();

    Profile_Table<float>& profile = job.Per_Pattern_Block[0].Phase[0].Profile_Value;
    profile[0] = Default_Scale;  // slot 1
    profile[2] = Default_U;      // slots 3, 4, 5
    profile[3] = Default_V;
    profile[4] = Default_W;
    profile[14] = Default_X;     // slot 15

    // The run arrays. The search and solution stores (SOLUC, DERSTO, HSS, TANN, TANN2) and the
    // weighting schemes are left as they are.
    Parameter_Arrays_Record& par = job.Parameter_Arrays;
    Clear_If_Allocated(par.NAMPAR);
    Clear_If_Allocated(par.ILI);
    Clear_If_Allocated(par.NUMPAR);
    Clear_If_Allocated(par.JPOUT);
    Clear_If_Allocated(par.IANA);
    Clear_If_Allocated(par.SHF);
    Clear_If_Allocated(par.VLIM1);
    Clear_If_Allocated(par.VLIM2);
    Clear_If_Allocated(par.VL_Ch);
    Clear_If_Allocated(par.DERIV);
    Clear_If_Allocated(par.VX);
    Clear_If_Allocated(par.DVX);
    Clear_If_Allocated(par.VALX);
    Clear_If_Allocated(par.SVALX);
    Clear_If_Allocated(par.RJAC);

    Reflection_Arrays_Record& ref = job.Reflection_Arrays;
    Clear_If_Allocated(ref.extraSXinfo);
    Clear_If_Allocated(ref.Code_ph, char{1});
    Clear_If_Allocated(ref.IREFS);
    Clear_If_Allocated(ref.MLT);
    Clear_If_Allocated(ref.ICOD);
    Clear_If_Allocated(ref.IHKL);
    Clear_If_Allocated(ref.FF);
    Clear_If_Allocated(ref.FHASEN);
    Clear_If_Allocated(ref.HALFL);
    Clear_If_Allocated(ref.HALFG);
    Clear_If_Allocated(ref.GAM);
    Clear_If_Allocated(ref.GGI);
    Clear_If_Allocated(ref.CCI);
    Clear_If_Allocated(ref.ALFI);
    Clear_If_Allocated(ref.BETI);
    Clear_If_Allocated(ref.SL_I);
    Clear_If_Allocated(ref.DL_I);
    Clear_If_Allocated(ref.ASFA);
    Clear_If_Allocated(ref.BSFA);
    Clear_If_Allocated(ref.FOBS);
    Clear_If_Allocated(ref.SIGM);
    Clear_If_Allocated(ref.CORR);
    Clear_If_Allocated(ref.REFS);
    Clear_If_Allocated(ref.Mhv);

    Pattern_Point_Arrays_Record& pts = job.Pattern_Point_Arrays;
    Clear_If_Allocated(pts.TXV);
    Clear_If_Allocated(pts.Y);
    Clear_If_Allocated(pts.VAR);
    Clear_If_Allocated(pts.YC);
    Clear_If_Allocated(pts.BK);
    Clear_If_Allocated(pts.KR);
    Clear_If_Allocated(pts.IWW);
}

void Reset_Working_Data(Refinement_Job& job) {
    job.Job.Working_Cell.fill(0.0f);
    for (auto& row : job.Job.Reciprocal_Metric) row.fill(0.0f);
}

void Reset_Model_Defaults(Refinement_Job& job) {
    // A new control file starts without the job driver's error of an earlier one.
    job.Job_Error = false;
    job.Job_Error_Message.clear();
    Reset_Job_Defaults(job);
    Reset_Pattern_Defaults(job);
    Reset_Phase_Defaults(job);
    Reset_Phase_Pattern_Defaults(job);
    Reset_Parameter_Tables(job);
    Reset_Working_Data(job);
}

}  // namespace Refinement_Model

#include "refinement/model/model_defaults.hpp"

#include <algorithm>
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

// Values of the one constant-wavelength pattern with one phase that an empty file describes.
constexpr float Default_Lambda1 = 1.54056f;
constexpr float Default_Lambda2 = 1.54439f;
constexpr float Default_Ratio = 0.5f;
constexpr float Default_Scale = 0.001f;
constexpr float Default_U = 0.004133f;
constexpr float Default_V = -0.007618f;
constexpr float Default_W = 0.006255f;
constexpr float Default_X = 0.018961f;

// Sets every element of an allocated array; an array that is not allocated is left alone.
template <class T>
void Clear_If_Allocated(Model_Array<T>& array, const T& value = T{}) {
    if (array.Allocated) std::fill(array.begin(), array.end(), value);
}

}  // namespace

void Reset_Job_Defaults() {
    Job_Control_Record& job = Job;

    // What the job start and the reader set before the reset.
    std::string title = std::move(job.Title);
    std::string code = std::move(job.Control_File_Code);
    std::string date = std::move(job.Date_Time_Text);
    const bool single_layout = job.Single_Pattern_Layout;
    const bool command_line_file = job.Command_Line_Data_File;
    const bool multi_pattern = job.Multi_Pattern_Mode;
    const int npatt = job.NPATT;
    const float reference_chi2 = job.Reference_Chi2;
    const bool opt = job.Opt;
    const bool aut = job.Aut;
    std::array<std::pair<float, Real3>, Max_Orbital_Frames> frames;
    for (int i = 0; i < Max_Orbital_Frames; ++i)
        frames[i] = {job.Orbital_Frame[i].Local_Frame_Angle, job.Orbital_Frame[i].Local_Frame_Axis};

    job = Blank<Job_Control_Record>();

    job.Title = std::move(title);
    job.Control_File_Code = std::move(code);
    job.Date_Time_Text = std::move(date);
    job.Single_Pattern_Layout = single_layout;
    job.Command_Line_Data_File = command_line_file;
    job.Multi_Pattern_Mode = multi_pattern;
    job.NPATT = npatt;
    job.Reference_Chi2 = reference_chi2;
    job.Opt = opt;
    job.Aut = aut;
    for (int i = 0; i < Max_Orbital_Frames; ++i) {
        job.Orbital_Frame[i].Local_Frame_Angle = frames[i].first;
        job.Orbital_Frame[i].Local_Frame_Axis = frames[i].second;
    }

    job.Nph = 1;
    job.Rcf = 1;
    job.NCY = 1;
    job.Eps = 0.1f;
    job.R_at = 1.0f;
    job.R_an = 1.0f;
    job.R_pr = 1.0f;
    job.R_gl = 1.0f;
    job.Plot_Pattern = 1;
}

void Reset_Pattern_Defaults() {
    for (int p = 0; p < Max_Patterns; ++p) {
        Pattern_Record& pat = Per_Pattern_Block[p];

        const int flag = pat.Pattern_Flag;
        const float weight = pat.W_PAT;
        std::string data_file = std::move(pat.Data_File_Name);
        std::string data_extension = std::move(pat.Data_File_Extension);
        std::string resolution_file = std::move(pat.Resolution_File_Name);
        std::string intensity_file = std::move(pat.Profile_Intensity_File_Name);
        std::string histogram_file = std::move(pat.Histogram_File_Name);
        const int laue_sets = pat.Laue_Sets;
        const int inc_spect = pat.Inc_Spect;
        const int abs_model = pat.Abs_Model;
        const int det_eff = pat.Det_Eff;
        const float delta = pat.Delta_SinT_Lamb;
        const float lambda_min = pat.Lambda_min;
        const float lambda_max = pat.Lambda_max;
        const float lambda_norm = pat.Lambda_norm;

        pat = Blank<Pattern_Record>();

        pat.Pattern_Flag = flag;
        pat.W_PAT = weight;
        pat.Data_File_Name = std::move(data_file);
        pat.Data_File_Extension = std::move(data_extension);
        pat.Resolution_File_Name = std::move(resolution_file);
        pat.Profile_Intensity_File_Name = std::move(intensity_file);
        pat.Histogram_File_Name = std::move(histogram_file);
        pat.Laue_Sets = laue_sets;
        pat.Inc_Spect = inc_spect;
        pat.Abs_Model = abs_model;
        pat.Det_Eff = det_eff;
        pat.Delta_SinT_Lamb = delta;
        pat.Lambda_min = lambda_min;
        pat.Lambda_max = lambda_max;
        pat.Lambda_norm = lambda_norm;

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
    Pattern_Record& first = Per_Pattern_Block[0];
    first.Lambda1 = Default_Lambda1;
    first.Lambda2 = Default_Lambda2;
    first.Lambda1_Weight = 1.0f;
    first.Ratio = Default_Ratio;
}

void Reset_Phase_Defaults() {
    for (Phase_Record& ph : Phase) {
        const int ang = ph.Ang;
        const bool cell_stored = ph.Cell_Stored;
        ph = Blank<Phase_Record>();
        ph.Ang = ang;
        ph.Cell_Stored = cell_stored;

        ph.Last_Further_Slot = Standard_Profile_Slots;
        ph.Max_dst = 2.5f;
        ph.Max_Amplitude = 2.0f;
    }
    for (Atom_Record& at : Atom) at = Blank<Atom_Record>();
}

void Reset_Phase_Pattern_Defaults() {
    for (Pattern_Record& pat : Per_Pattern_Block)
        for (Phase_Pattern_Record& pp : pat.Phase) pp = Blank<Phase_Pattern_Record>();
    Per_Pattern_Block[0].Phase[0].Jtyp = 2;
    Clear_If_Allocated(Reflection_Arrays.SPEC_REF);
}

void Reset_Parameter_Tables() {
    for (Pattern_Record& pat : Per_Pattern_Block) {
        pat.Pattern_Value.fill(0.0f);
        pat.Pattern_Code.fill(0.0f);
        pat.Pattern_Param_Number.fill(0);
        for (Phase_Pattern_Record& pp : pat.Phase) {
            pp.Profile_Value.fill(0.0f);
            pp.Profile_Code.fill(0.0f);
            pp.Profile_Param_Number.fill(0);
        }
    }
    for (Atom_Record& at : Atom) {
        at.Param.fill(0.0f);
        at.Code.fill(0.0f);
        at.Param_Number.fill(0);
    }
    for (Phase_Record& ph : Phase) ph.Further_Parameter_Name.fill(std::string());

    std::array<float, Profile_Slots>& profile = Per_Pattern_Block[0].Phase[0].Profile_Value;
    profile[0] = Default_Scale;  // slot 1
    profile[2] = Default_U;      // slots 3, 4, 5
    profile[3] = Default_V;
    profile[4] = Default_W;
    profile[14] = Default_X;     // slot 15

    // The run arrays. The search and solution stores (SOLUC, DERSTO, HSS, TANN, TANN2) and the
    // weighting schemes are left as they are.
    Parameter_Arrays_Record& par = Parameter_Arrays;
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

    Reflection_Arrays_Record& ref = Reflection_Arrays;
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

    Pattern_Point_Arrays_Record& pts = Pattern_Point_Arrays;
    Clear_If_Allocated(pts.TXV);
    Clear_If_Allocated(pts.Y);
    Clear_If_Allocated(pts.VAR);
    Clear_If_Allocated(pts.YC);
    Clear_If_Allocated(pts.BK);
    Clear_If_Allocated(pts.KR);
    Clear_If_Allocated(pts.IWW);
}

void Reset_Working_Data() {
    Job.Working_Cell.fill(0.0f);
    for (auto& row : Job.Reciprocal_Metric) row.fill(0.0f);
}

void Reset_Model_Defaults() {
    // A new control file starts without the job driver's error of an earlier one.
    Job_Error = false;
    Job_Error_Message.clear();
    Reset_Job_Defaults();
    Reset_Pattern_Defaults();
    Reset_Phase_Defaults();
    Reset_Phase_Pattern_Defaults();
    Reset_Parameter_Tables();
    Reset_Working_Data();
}

}  // namespace Refinement_Model

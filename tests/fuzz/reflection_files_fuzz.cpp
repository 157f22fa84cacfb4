// Fuzz target: the two readers of reflection files the run set-up opens on unit 15, the
// reflection list of a powder phase and the integrated-intensity file.
//
// Input bytes: a selector byte, a byte choosing the phase type, then the file's bytes, written
// in a scratch directory of the target's own under the name the reader looks for (the job's
// file job1.hkl, or the file the phase names, phase1.hkl). The selector's bits:
//   bit 0 the reader (0 the reflection list, 1 the integrated intensities), bits 1-2 the
//   phase's group (P m -3 m, P 21 21 21, P m m m; 3 is 0), bit 3 one propagation vector or none;
//   reflection list: bit 4 the structure-factor phase (Sol 1), bit 5 a doublet, bit 6 the
//     phase's own file instead of the job's;
//   integrated intensities: bit 4 the pattern holding the intensities (Int), bit 5 a d-limit
//     and the lambda/2 marker, bit 6 Irf -4 instead of 4.
// The type byte: reflection list Irf (1, 2, 3, -2, -3) and Jbt (0, 1, 2, -2, 3, 10);
// integrated intensities the job type Jtyp (1, 0, -1, 2) and Jbt (0, 1, 10 with magnetic
// operators). The phase lies on a constant-wavelength pattern of 181 points and a list of at
// most 16 reflections.
//
// Checks: the reader returns or ends the run through the stop warning, which the target takes
// back (no crash, hang, runaway allocation or undefined behaviour); unit 15 is closed after it;
// a list it accepts holds at most MaxREFLX reflections, and the REFS, FF, FOBS and SIGM values
// it stored and the observation sums of the phase are finite.
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/crystal/unit_cell.hpp"
#include "library/maths/text_findfmt.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/integrated_intensity_file.hpp"
#include "refinement/setup/reflection_list_file.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace rm = Refinement_Model;
namespace rs = Refinement_Setup;

namespace {

constexpr int Max_Reflections = 16;
constexpr int Max_Points = 200;
constexpr int Listing = 7;

const std::filesystem::path& Work_Directory() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("refinora_fuzz_reflections_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::filesystem::current_path(d);
        rm::Screen_Message_Flavour = rm::Screen_Flavour::Silent;
        return d;
    }();
    return dir;
}

struct Group_Choice {
    const char* symbol;
    std::array<float, 3> lengths;
};

constexpr Group_Choice Groups[] = {
    {"P m -3 m", {4.0f, 4.0f, 4.0f}},
    {"P 21 21 21", {5.0f, 6.0f, 7.0f}},
    {"P m m m", {3.0f, 4.0f, 5.0f}},
};
constexpr int Group_Count = int(sizeof(Groups) / sizeof(Groups[0]));

// The job, pattern and phase records of a model just reset, kept once: resetting the whole
// model for every input would take most of the time of an execution, and the readers change
// no other record.
struct Reset_Records {
    rm::Job_Control_Record job;
    rm::Pattern_Record pattern;
    rm::Phase_Record phase;
};

const Reset_Records& Reset_State() {
    static const Reset_Records records = [] {
        rm::Reset_Model_Defaults(Refinement_Model::Process_Job);
        return Reset_Records{rm::Job, rm::Per_Pattern_Block[0], rm::Phase[0]};
    }();
    return records;
}

// The phase records of the groups, made once: setting a group up is the costly part.
const rm::Phase_Record& Group_Phase(int g) {
    static const std::array<rm::Phase_Record, Group_Count> phases = [] {
        std::array<rm::Phase_Record, Group_Count> out;
        for (int i = 0; i < Group_Count; ++i) {
            rm::Phase_Record& ph = out[std::size_t(i)];
            ph = Reset_State().phase;
            ph.Space_Group_Symbol = Groups[i].symbol;
            LTMD_Space_Group_Operations::Set_SpaceGroup(Groups[i].symbol, ph.Phase_Space_Group);
            LTMD_Unit_Cell::SET_CRYSTAL_CELL(Groups[i].lengths, {90.0f, 90.0f, 90.0f}, ph.Cell);
        }
        return out;
    }();
    return phases[std::size_t(g)];
}

// One constant-wavelength pattern of 10..100 degrees in steps of 0.5 and phase 1 of group g.
void Set_Up_Model(int g) {
    if (rm::Arrays_Allocated) rm::Deallocate_Refinement_Arrays(Refinement_Model::Process_Job);
    const Reset_Records& reset = Reset_State();
    rm::Job = reset.job;
    rm::Per_Pattern_Block[0] = reset.pattern;
    rm::Job_Error = false;
    rm::Job_Error_Message.clear();
    rm::Refinement_Limits.MaxPOINT = Max_Points;
    rm::Refinement_Limits.MaxREFLX = Max_Reflections;
    rm::Refinement_Limits.MaxPARAM = 8;
    rm::Refinement_Limits.MaxOVERL = 8;
    rm::Job.NPATT = 1;
    rm::Job.Nph = 1;
    rm::Job.Control_File_Code = "job";
    rm::Job.Rpa = 0;
    rm::Job_File_State = rm::Job_File_State_Record{};
    rm::Allocate_Refinement_Arrays(Refinement_Model::Process_Job);

    rm::Pattern_Record& p = rm::Per_Pattern_Block[0];
    p.Data_File_Name = "job1";
    p.Data_File_Extension = ".dat";
    p.Uni = 0;
    p.Job = 1;
    p.Ilo = 0;
    p.Npr = 5;
    p.Lambda1 = p.Lambda2 = 1.5406f;
    p.Ratio = 0.0f;
    p.Wdt = 8.0f;
    p.Thmin = 10.0f;
    p.Step = 0.5f;
    p.Thmax = 100.0f;
    p.Constant_Step = 1;
    p.NPTS = 181;
    for (int i = 0; i < p.NPTS; ++i) {
        rm::Pattern_Point_Arrays.TXV(i, 0) = p.Thmin + float(i) * p.Step;
        rm::Pattern_Point_Arrays.Y(i, 0) = 100.0f;
        rm::Pattern_Point_Arrays.BK(i, 0) = 10.0f;
    }

    rm::Phase_Record& ph = rm::Phase[0];
    ph = Group_Phase(g);
    ph.Isy = 0;
    ph.Jbt = 0;
    ph.Nat = 1;
    ph.Nvk = 0;
    ph.Minus_K_Distinct = 'N';
    ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
    rm::Phase_Pattern_Record& pp = p.Phase[0];
    pp.Npr = 5;
    pp.Contribution = 1;
    auto& v = pp.Profile_Value;
    v[0] = 1.0f;  // scale
    v[2] = 0.01f;
    v[3] = -0.01f;
    v[4] = 0.01f;  // U, V, W
    const auto& gr = ph.Cell.GR;
    v[5] = gr[0][0];
    v[6] = gr[1][1];
    v[7] = gr[2][2];
    v[8] = 2.0f * gr[1][2];
    v[9] = 2.0f * gr[0][2];
    v[10] = 2.0f * gr[0][1];
}

bool Finite_Slot(int r) {
    const auto& a = rm::Reflection_Arrays;
    for (int k = 0; k < 6; ++k)
        if (!std::isfinite(a.REFS(r - 1, k, 0))) return false;
    return true;
}

// Reflection list: the phase of the selector and type bytes, then the reader.
void Read_List(int selector, int type) {
    static constexpr int Irfs[] = {1, 2, 3, -2, -3};
    static constexpr int Jbts[] = {0, 1, 2, -2, 3, 10};
    rm::Phase_Record& ph = rm::Phase[0];
    rm::Pattern_Record& p = rm::Per_Pattern_Block[0];
    rm::Phase_Pattern_Record& pp = p.Phase[0];
    pp.Irf = Irfs[type % 5];
    ph.Jbt = Jbts[(type / 5) % 6];
    ph.Nvk = (selector >> 3) & 1;
    ph.Sol = (selector >> 4) & 1;
    if ((selector >> 5) & 1) {  // a doublet
        p.Lambda2 = 1.5444f;
        p.Ratio = 0.5f;
    }
    pp.Reflection_File = (selector >> 6) & 1 ? "phase1.hkl" : "";
    try {
        rs::Read_Reflection_List_File(Refinement_Model::Process_Job, 1, rm::Refinement_Limits.MaxREFLX, 1);
    } catch (const Refinement_Model::Refinement_Stop&) {
        FUZZ_CHECK(!runtime::Is_Connected(rs::Reflection_File_Unit), "the reflection file left open after a stop");
        return;
    }
    FUZZ_CHECK(!runtime::Is_Connected(rs::Reflection_File_Unit), "the reflection file left open");
    const int n = pp.Reflection_Count;
    FUZZ_CHECK(n >= 0 && n <= rm::Refinement_Limits.MaxREFLX, "a reflection count beyond MaxREFLX or below 0");
    for (int r = 1; r <= n; ++r) {
        FUZZ_CHECK(Finite_Slot(r), "a stored REFS value that is not finite");
        FUZZ_CHECK(std::isfinite(rm::Reflection_Arrays.FF(r - 1, 0)), "a stored intensity FF that is not finite");
    }
}

// Integrated intensities: the phase of the selector and type bytes, then the reader.
void Read_Intensities(int selector, int type) {
    static constexpr int Jtyps[] = {1, 0, -1, 2};
    static constexpr int Jbts[] = {0, 1, 10};
    rm::Phase_Record& ph = rm::Phase[0];
    rm::Pattern_Record& p = rm::Per_Pattern_Block[0];
    rm::Phase_Pattern_Record& pp = p.Phase[0];
    pp.Jtyp = Jtyps[type % 4];
    pp.Irf = (selector >> 6) & 1 ? -4 : 4;
    pp.Rmub = 3.0f;
    ph.Nvk = (selector >> 3) & 1;
    ph.Jbt = Jbts[(type / 4) % 3];
    if (ph.Jbt == 10) ph.MagMat = 1;
    ph.Ext_Model = pp.Jtyp == -1 ? 2 : 0;
    p.Int = ((selector >> 4) & 1) != 0;
    if (p.Int) p.NPTS = 0;
    if ((selector >> 5) & 1) {
        pp.dlim = 1.0f;
        pp.Profile_Value[34] = 0.01f;  // the lambda/2 marker
    }
    p.Pattern_Value[8] = 1.5f;
    try {
        rs::Read_Integrated_Intensity_File(Refinement_Model::Process_Job, 1, 1);
    } catch (const Refinement_Model::Refinement_Stop&) {
        FUZZ_CHECK(!runtime::Is_Connected(rs::Reflection_File_Unit), "the intensity file left open after a stop");
        return;
    }
    FUZZ_CHECK(!runtime::Is_Connected(rs::Reflection_File_Unit), "the intensity file left open");
    const int n = pp.NrefInt;
    const int max = rm::Refinement_Limits.MaxREFLX;
    FUZZ_CHECK(n >= 1 && n <= max, "an intensity count beyond MaxREFLX or below 1");
    for (float sum : {pp.SumF, pp.SumF_fund, pp.SumF_sat, pp.SumF2, pp.SumF2_fund, pp.SumF2_sat, pp.SumF2w,
                      pp.SumF2w_fund, pp.SumF2w_sat, pp.SumR, pp.SumRw, pp.MeanVariance})
        FUZZ_CHECK(std::isfinite(sum), "an observation sum of the phase that is not finite");
    const auto& a = rm::Reflection_Arrays;
    for (int r = max - n + 1; r <= max; ++r) {
        FUZZ_CHECK(Finite_Slot(r), "a stored REFS value that is not finite");
        FUZZ_CHECK(std::isfinite(a.FOBS(r - 1, 0)), "a stored FOBS value that is not finite");
        FUZZ_CHECK(std::isfinite(a.SIGM(r - 1, 0)), "a stored SIGM value that is not finite");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Byte_Reader in(data, size);
    const int selector = in.Byte();
    const int type = in.Byte();
    const bool list = (selector & 1) == 0;
    const std::filesystem::path& dir = Work_Directory();
    const char* name = list && ((selector >> 6) & 1) ? "phase1.hkl" : "job1.hkl";
    const std::filesystem::path file = dir / name;
    {
        const std::string_view bytes = in.Rest();
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Set_Up_Model(((selector >> 1) & 3) % Group_Count);
    LTMD_Text_Utilities::Reset_FindFMT_State();
    runtime::Open(Listing, (dir / "job.out").string(), {runtime::Status::Replace, runtime::Access::Write});
    if (list)
        Read_List(selector, type);
    else
        Read_Intensities(selector, type);
    for (int unit = runtime::Min_Unit; unit <= runtime::Max_Unit; ++unit)
        if (runtime::Is_Connected(unit)) runtime::Close(unit);
    std::filesystem::remove(file);
    return 0;
}

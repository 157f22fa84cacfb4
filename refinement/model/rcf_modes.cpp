// Symmetry-mode lists of a |Jbt| = 6 phase: the polarisation vectors of the modes and the
// amplitudes, which become the phase's further parameters after the 97 standard ones.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "library/maths/text_state.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/rcf_atom_block.hpp"
#include "refinement/model/rcf_reading.hpp"

namespace RCF_Reader {

namespace {

using Refinement_Model::Standard_Profile_Slots;
constexpr int Max_Amplitudes = Refinement_Model::Profile_Slots - Standard_Profile_Slots;  // 1703
// One flag per amplitude in the phase record.
constexpr int Flag_Places = int(std::tuple_size_v<decltype(Refinement_Model::Phase_Record::Amplitude_Flags)>);

void Refuse_Amplitude_Count() {
    Set_RCF_Error(RCF_Reader_Error, {" Too many amplitudes ! Maximum number: " + Right_Aligned(Max_Amplitudes, 6)});
}

// The polarisation vector line: a value that does not convert, or is not finite, refuses
// the line (the fields after it would keep what they held).
bool Read_Mode_Vector(Refinement_Model::Refinement_Job& job, Refinement_Model::Mode_Vector_Record& v) {
    std::string format;
    LTMD_Text_Utilities::FindFMT(Control_File_Unit, job.Current_Line, "i6cffff", format, RCF_Line_Length,
                                 Debug_Unit_Option(job));
    if (RCF_Failed()) return false;
    const runtime::Io_Result r = runtime::Read(job.Current_Line, format, v.Nm, v.Atm, v.Irrep, v.Vx, v.Vy, v.Vz, v.Coeff);
    if (!r.ok()) {
        Report_Formatted_Read_Failure(job.Current_Line, r);
        return false;
    }
    if (const int item = First_Unfinite_Item(v.Nm, v.Atm, v.Irrep, v.Vx, v.Vy, v.Vz, v.Coeff); item != 0) {
        Report_Unfinite_Real(job.Current_Line, item);
        return false;
    }
    return true;
}

// The amplitude count line: a word, the count and up to one flag for each place of the phase's
// flag list, all taken from the line however long it is (the format FindFMT builds for it gets
// room for every field).
bool Read_Amplitude_Count_Line(Refinement_Model::Refinement_Job& job, int& count, std::array<int, Flag_Places>& listed) {
    static const std::string descriptor = "7" + std::string(std::size_t(Flag_Places) + 1, 'i');
    std::string format;
    LTMD_Text_Utilities::FindFMT(Control_File_Unit, job.Current_Line, descriptor, format, 8 * descriptor.size(),
                                 Debug_Unit_Option(job));
    if (RCF_Failed()) return false;
    std::string word;
    const runtime::Io_Result r = runtime::Read(job.Current_Line, format, word, count, listed);
    if (!r.ok()) {
        Report_Formatted_Read_Failure(job.Current_Line, r);
        return false;
    }
    return true;
}

bool Refuse_Vector_Line(int j) {
    Append_RCF_Error_Lines({" Is the number of given polarisation vectors correct? Reading pol.vec. # " + Right_Aligned(j, 6)});
    return false;
}

// The optional "max_amplitude" line: read as it stands, given back when it is not one.
void Read_Amplitude_Limit(Refinement_Model::Refinement_Job& job, Refinement_Model::Phase_Record& ph) {
    std::string line;
    ph.Max_Amplitude_Given = false;
    if (!Read_Own_Line(job, line).ok()) return;
    if (line.size() > 80) line.resize(80);
    const std::string lower = LTMD_Text_Utilities::Lower_Case_Copy(line);
    const std::size_t p = lower.find("max_amplitude");
    if (p == std::string::npos) {
        Give_Back_Line(true);
        return;
    }
    float limit = 0.0f;
    const std::string rest = line.substr(std::min(line.size(), p + 13));
    ph.Max_Amplitude = runtime::Read_List(rest, limit).ok() ? limit : 2.0f;
    ph.Max_Amplitude_Given = true;
}

}  // namespace

// The first flag decides whether the flags stand as given, all amplitudes are refined or
// fixed, or the flags that follow it name the refined ones.
Amplitude_Flag_Reading Expand_Amplitude_Flags(std::span<const int> given_flags, int count) {
    Amplitude_Flag_Reading r;
    auto& flags = r.flags;
    const int given = int(std::min(given_flags.size(), flags.size()));
    std::copy(given_flags.begin(), given_flags.begin() + given, flags.begin());
    count = std::clamp(count, 0, Flag_Places);
    if (std::all_of(flags.begin(), flags.end(), [](int f) { return f == 0; })) flags[0] = -3;
    const int v = flags[0];
    const auto set_all = [&](int value) { std::fill(flags.begin(), flags.begin() + count, value); };
    if (std::abs(v) <= 2) return r;
    if (v == count) {
        set_all(1);
    } else if (v == -count) {
        set_all(0);
    } else if (v == -3) {
        set_all(-1);
    } else {
        const Amplitude_Flag_List listed = flags;
        if (v >= 1 && v + 1 > given) {
            r.error = " The amplitude flag list names " + std::to_string(v) + " amplitudes but holds only " +
                      std::to_string(std::max(given - 1, 0));
            return r;
        }
        for (int q = 1; v >= 1 && q <= v; ++q) {
            const int m = listed[std::size_t(q)];
            if (std::abs(m) > count) {
                r.error = " Amplitude index " + std::to_string(m) + " outside 1 to " + std::to_string(count);
                return r;
            }
        }
        set_all(-1);
        for (int q = 1; v >= 1 && q <= v; ++q) {
            const int m = listed[std::size_t(q)];
            if (m > 0) flags[std::size_t(m - 1)] = 1;
            else if (m < 0) flags[std::size_t(-m - 1)] = 0;
        }
    }
    return r;
}

bool Read_Symmetry_Modes(Refinement_Model::Refinement_Job& job, int n) {
    using namespace Refinement_Model;
    auto& jc = job.Job;
    auto& ph = job.Phase[std::size_t(n - 1)];
    jc.Modes_Used = true;

    std::string word;
    if (!Read_Numbers(job, "7i", word, ph.N_vector_modes)) return false;
    if (ph.N_vector_modes <= 0) {
        Set_RCF_Error(RCF_Reader_Error, {" Number of vector modes equal to ZERO ! "});
        return false;
    }
    if (n == 1) {
        // The table is sized for phase 1's count and every phase, but only once the vectors are
        // read: a count the file's lines do not back sizes nothing before it is refused.
        auto& table = job.Mode_Vector_Table;
        table = Mode_Vector_Store{};
        const int columns = std::max(jc.Nph, 1);
        try {
            std::vector<Mode_Vector_Record> vectors;
            for (int j = 1; j <= ph.N_vector_modes; ++j) {
                if (!Read_Mode_Vector(job, vectors.emplace_back())) return Refuse_Vector_Line(j);
            }
            vectors.resize(std::size_t(ph.N_vector_modes) * std::size_t(columns));
            table.Entry = std::move(vectors);
        } catch (const std::bad_alloc&) {
            Refuse_File_Value(" Cannot hold " + std::to_string(ph.N_vector_modes) + " polarisation vectors");
            return false;
        } catch (const std::length_error&) {
            Refuse_File_Value(" Cannot hold " + std::to_string(ph.N_vector_modes) + " polarisation vectors");
            return false;
        }
        table.Rows = ph.N_vector_modes;
        table.Columns = columns;
    } else if (ph.N_vector_modes > job.Phase[std::size_t(n - 2)].N_vector_modes) {
        Set_RCF_Error(RCF_Reader_Error,
                      {" Allocation problem: The first phase must have the highest number of modes! ",
                       " Change the order of phases in order to have N_vector_modes(Phase-1) > N_vector_modes(Phase-n) "});
        return false;
    }
    // The table was made for phase 1's rows and Nph columns; a later phase past it (no
    // modes in phase 1, or more phases than the table has columns) cannot be held.
    if (ph.N_vector_modes > job.Mode_Vector_Table.Rows || n > job.Mode_Vector_Table.Columns) {
        Set_RCF_Error(RCF_Reader_Error,
                      {" Allocation problem: The first phase must have the highest number of modes! ",
                       " Change the order of phases in order to have N_vector_modes(Phase-1) > N_vector_modes(Phase-n) "});
        return false;
    }
    for (int j = 1; n > 1 && j <= ph.N_vector_modes; ++j)
        if (!Read_Mode_Vector(job, job.Mode_Vector_Table.At(j, n))) return Refuse_Vector_Line(j);

    std::array<int, Flag_Places> listed{};
    int count = 0;
    if (!Read_Amplitude_Count_Line(job, count, listed)) return false;
    if (count > Max_Amplitudes) {
        Refuse_Amplitude_Count();
        return false;
    }
    if (count > Flag_Places) {
        Refuse_File_Value(" Too many amplitudes for their refinement flags: " + std::to_string(count) + ", maximum " +
                          std::to_string(Flag_Places));
        return false;
    }
    count = std::max(count, 0);
    ph.N_Amplitudes = count;
    const int given = std::min(count, Flag_Places);
    const Amplitude_Flag_Reading flags = Expand_Amplitude_Flags(std::span<const int>(listed.data(), std::size_t(given)), count);
    if (!flags.error.empty()) {
        Refuse_File_Value(flags.error);
        return false;
    }
    ph.Amplitude_Flags = flags.flags;
    ph.Furth = count;

    Read_Amplitude_Limit(job, ph);

    auto& first_pattern = job.Per_Pattern_Block[0].Phase[std::size_t(n - 1)];
    for (int j = 1; j <= count; ++j) {
        const std::size_t slot = std::size_t(96 + j);
        if (!Read_Numbers(job, "eff", ph.Further_Parameter_Name[slot], first_pattern.Profile_Value[slot],
                          first_pattern.Profile_Code[slot])) {
            Append_RCF_Error_Lines({" Is the number of given amplitudes correct? Reading amplitude # " + Right_Aligned(j, 6)});
            return false;
        }
    }
    ph.Last_Further_Slot = Standard_Profile_Slots + ph.Furth;
    return true;
}

}  // namespace RCF_Reader

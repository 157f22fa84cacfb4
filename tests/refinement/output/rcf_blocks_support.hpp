// Helpers of the tests of the control-file writer's phase blocks: read a control file into the
// model, write the head and atom blocks of a phase on a scratch file, put those lines in place
// of the phase's own lines in the file, and compare what two readings left in the model.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/rcf_writer.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace rcf_blocks_test {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using namespace Refinement_Model;

// Text that Read_Control_Lines puts into refinora.dim before each reading, so that a file of that
// name left in the directory by an earlier run is overwritten and both readings of a round trip
// start from the same four settings.
inline const char* const Dimensions = "MaxPOINT = 6000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";

// Reads the control file `lines` as job `code` in the current directory; true when the reader
// ended without an error.
inline bool Read_Control_Lines(const std::string& code, const Lines& lines) {
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the reader starts. Binary mode keeps the line ends as plain \n on each platform.
    std::ofstream("refinora.dim", std::ios::binary) << Dimensions;
    {
        // The inner block closes the stream, and so flushes it, before the same file is opened for
        // reading below.
        std::ofstream out(code + ".rcf", std::ios::binary);
        for (const std::string& l : lines) out << l << "\n";
    }
    test_support::Reset_Job_Reading_State(code);
    Screen_Message_Capture screen;
    // Frees the unit in case something earlier left it connected; the reader takes its lines from
    // this fixed unit, not from a path.
    runtime::Close(RCF_Reader::Control_File_Unit);
    bool ok = runtime::Open(RCF_Reader::Control_File_Unit, code + ".rcf").ok();
    try {
        if (ok) RCF_Reader::Read_RCF_Control_File(Process_Job, 1);
    } catch (const Refinement_Model::Refinement_Stop&) {
        // A stop raised by the reader becomes a false result, so the unit is still closed below
        // and the calling test can report the failure. Exceptions of other types pass through.
        ok = false;
    }
    runtime::Close(RCF_Reader::Control_File_Unit);
    // Both conditions are needed: the reader can return normally and still leave an error code
    // behind.
    return ok && LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code == 0;
}

// The lines the two block writers give for phase n (the head of phase 1 also starts the
// running indices of the atom records).
inline Lines Written_Phase_Lines(int n, const std::string& name = "blocks.txt") {
    runtime::Open_Options o;
    // Every phase is written under the same default name, so the file has to be replaced;
    // otherwise lines of the phase before could remain in the result.
    o.status = runtime::Status::Replace;
    o.access = runtime::Access::Write;
    const int unit = 19;
    EXPECT_TRUE(runtime::Open(unit, name, o).ok());
    // The head goes first, as in the control file. Because the head of phase 1 starts the running
    // atom indices, callers have to write the phases in ascending order from 1.
    Refinement_Output::Write_RCF_Phase_Head_Blocks(Process_Job, unit, n);
    Refinement_Output::Write_RCF_Phase_Atom_Blocks(Process_Job, unit, n);
    // Closing before Read_Lines makes sure that the buffered output has reached the file.
    runtime::Close(unit);
    return test_support::Read_Lines(name);
}

// The lines of phase n in a control file: from the separator before its R_Bragg line to the
// line before its first profile block.
inline std::pair<std::size_t, std::size_t> Phase_Span(const Lines& lines, int n) {
    char marker[64];
    // The fixed width keeps the prefix test below unambiguous: phase 1 ends in "  1" and phase 12
    // in " 12", so the marker of phase 1 does not match the line of phase 12.
    std::snprintf(marker, sizeof marker, "!  Data for PHASE number: %3d", n);
    std::size_t first = lines.size();
    // Starts at 1 because the span begins one line before the marker, which needs a line to exist
    // there.
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i].rfind(marker, 0) == 0) {
            first = i - 1;
            break;
        }
    // The size of the file stands for "not found". If the marker is missing, first is also the
    // size, the loop below does not run, and the result is an empty span at the end.
    std::size_t last = lines.size();
    for (std::size_t i = first + 2; i < lines.size(); ++i)
        if (lines[i].rfind("!------->", 0) == 0) {
            last = i;
            break;
        }
    return {first, last};
}

// The file with the written lines of every phase in place of its own.
inline Lines Spliced(const Lines& original, const std::vector<Lines>& phases) {
    Lines out = original;
    // Goes from the last phase down, so that a replacement with more or fewer lines does not shift
    // the phases still to be replaced.
    for (int n = int(phases.size()); n >= 1; --n) {
        const auto [first, last] = Phase_Span(out, n);
        EXPECT_LT(last, out.size()) << "phase " << n;
        // The expectation above only records the failure. Returning here avoids erasing everything
        // up to the end of the file when the closing profile line was not found.
        if (last >= out.size()) return out;
        // The range is half open, so the profile line at last stays and follows the inserted lines
        // directly.
        out.erase(out.begin() + std::ptrdiff_t(first), out.begin() + std::ptrdiff_t(last));
        out.insert(out.begin() + std::ptrdiff_t(first), phases[std::size_t(n - 1)].begin(),
                   phases[std::size_t(n - 1)].end());
    }
    return out;
}

// What the reader leaves of the phases and atoms, to compare two readings.
struct Model_Copy {
    int Nph = 0;
    std::vector<Phase_Record> Phases;
    std::vector<Atom_Record> Atoms;
    // The phase index comes first here, the reverse of the model, where each pattern block holds
    // its phases.
    std::vector<std::vector<Phase_Pattern_Record>> In_Patterns;  // [phase][pattern]
    std::vector<Mode_Vector_Record> Modes;
    std::array<Magnetic_Domain_Set_Record, Max_Domain_Sets> Domains{};
    int Sash_Count = 0, Orbital_Count = 0;
};

// Copies the global model by value, because the next reading overwrites it. Two such copies are
// what Expect_Same_Phases compares.
inline Model_Copy Copy_Model() {
    Model_Copy c;
    c.Nph = Job.Nph;
    int atoms = 0;
    for (int n = 1; n <= Job.Nph; ++n) {
        c.Phases.push_back(Phase[std::size_t(n - 1)]);
        // The atoms of all phases stand one after another in a single array, so the sum of Nat is
        // the number of slots in use: phases with 3 and 5 atoms give the first 8 elements.
        atoms += Phase[std::size_t(n - 1)].Nat;
        std::vector<Phase_Pattern_Record> per;
        for (int k = 1; k <= Job.NPATT; ++k) per.push_back(Per_Pattern_Block[std::size_t(k - 1)].Phase[std::size_t(n - 1)]);
        c.In_Patterns.push_back(per);
    }
    c.Atoms.assign(Atom.begin(), Atom.begin() + atoms);
    c.Modes = Mode_Vector_Table.Entry;
    c.Domains = Job.Magnetic_Domain_Set;
    c.Sash_Count = Job.Sash_Count;
    c.Orbital_Count = Job.Orbital_Frame_Count;
    return c;
}

// A value written with d decimals reads back within half a unit of its last place.
inline void Near(float read, float written, float tolerance, const std::string& what) {
    // The relative term leaves room for float rounding, which outgrows a fixed tolerance for large
    // values. With 5000 written and a tolerance of 5e-4, the allowed difference is 5e-4 + 5e-3 =
    // 5.5e-3.
    EXPECT_NEAR(read, written, tolerance + 1e-6f * std::fabs(written)) << what;
}

// Compares texts, flags and counts exactly, and decimal values with Near, at a tolerance of half a
// unit of the last decimal expected. A failed ASSERT leaves only this function; the caller carries
// on.
inline void Expect_Same_Phases(const Model_Copy& back, const Model_Copy& before) {
    // Has to be fatal, since the loop indexes both copies with the phase count of before.
    ASSERT_EQ(back.Nph, before.Nph);
    for (int n = 1; n <= before.Nph; ++n) {
        SCOPED_TRACE("phase " + std::to_string(n));
        const Phase_Record& a = back.Phases[std::size_t(n - 1)];
        const Phase_Record& b = before.Phases[std::size_t(n - 1)];
        EXPECT_EQ(a.Phase_Name, b.Phase_Name);
        EXPECT_EQ(a.N_Command_Lines, b.N_Command_Lines);
        for (int i = 0; i < b.N_Command_Lines; ++i) EXPECT_EQ(a.Command_Lines[std::size_t(i)], b.Command_Lines[std::size_t(i)]);
        EXPECT_EQ(a.Nat, b.Nat);
        EXPECT_EQ(a.Dis, b.Dis);
        EXPECT_EQ(a.Ang, b.Ang);
        EXPECT_EQ(a.Mom_Constraints, b.Mom_Constraints);
        EXPECT_EQ(a.Jbt, b.Jbt);
        EXPECT_EQ(a.Isy, b.Isy);
        EXPECT_EQ(a.Str, b.Str);
        EXPECT_EQ(a.Furth, b.Furth);
        Near(a.ATZ, b.ATZ, 5e-4f, "ATZ");
        EXPECT_EQ(a.Nvk, b.Nvk);
        EXPECT_EQ(a.Minus_K_Distinct, b.Minus_K_Distinct);
        EXPECT_EQ(a.More, b.More);
        EXPECT_EQ(a.Jvi, b.Jvi);
        EXPECT_EQ(a.Jdi, b.Jdi);
        EXPECT_EQ(a.Hel, b.Hel);
        EXPECT_EQ(a.Sol, b.Sol);
        EXPECT_EQ(a.Mom, b.Mom);
        EXPECT_EQ(a.Ter, b.Ter);
        EXPECT_EQ(a.N_Domains, b.N_Domains);
        EXPECT_EQ(a.Layer_Axis, b.Layer_Axis);
        EXPECT_EQ(a.BVS_Word, b.BVS_Word);
        EXPECT_EQ(a.N_cations, b.N_cations);
        EXPECT_EQ(a.N_anions, b.N_anions);
        EXPECT_EQ(a.Cation_Names, b.Cation_Names);
        EXPECT_EQ(a.Anion_Names, b.Anion_Names);
        Near(a.Max_dst, b.Max_dst, 5e-5f, "Max_dst");
        EXPECT_EQ(a.Space_Group_Symbol, b.Space_Group_Symbol);
        EXPECT_EQ(a.Symbol_Kind, b.Symbol_Kind);
        EXPECT_EQ(a.Magnetic_Symmetry_Given, b.Magnetic_Symmetry_Given);
        EXPECT_EQ(a.N_Centring, b.N_Centring);
        EXPECT_EQ(a.Nsym, b.Nsym);
        EXPECT_EQ(a.Cen, b.Cen);
        EXPECT_EQ(a.Laue, b.Laue);
        EXPECT_EQ(a.MagMat, b.MagMat);
        EXPECT_EQ(a.DepMat, b.DepMat);
        EXPECT_EQ(a.N_Bas, b.N_Bas);
        EXPECT_EQ(a.Coefficient_Kind, b.Coefficient_Kind);
        EXPECT_EQ(a.N_Symmetry_Lines, b.N_Symmetry_Lines);
        for (int i = 0; i < b.N_Symmetry_Lines; ++i)
            EXPECT_EQ(a.Symmetry_Lines[std::size_t(i)], b.Symmetry_Lines[std::size_t(i)]);
        for (int j = 0; j < b.Nsym; ++j) {
            EXPECT_EQ(a.Operator_Rotation[std::size_t(j)], b.Operator_Rotation[std::size_t(j)]) << "operator " << j + 1;
            // A third shows the size of the tolerance: 1/3 rounded to 0.33333 is off by about
            // 3.3e-6, within 5e-6.
            for (int i = 0; i < 3; ++i)
                Near(a.Operator_Translation[std::size_t(j)][std::size_t(i)],
                     b.Operator_Translation[std::size_t(j)][std::size_t(i)], 5e-6f, "translation");
            for (int w = 0; w < Max_Magnetic_Matrices; ++w) {
                EXPECT_EQ(a.Moment_Matrix[std::size_t(w)][std::size_t(j)], b.Moment_Matrix[std::size_t(w)][std::size_t(j)]);
                EXPECT_EQ(a.Shift_Matrix[std::size_t(w)][std::size_t(j)], b.Shift_Matrix[std::size_t(w)][std::size_t(j)]);
                Near(a.Moment_Phase[std::size_t(w)][std::size_t(j)], b.Moment_Phase[std::size_t(w)][std::size_t(j)], 5e-6f,
                     "moment phase");
            }
        }
        EXPECT_EQ(a.Time_Reversal, b.Time_Reversal);
        for (int r = 0; r < 3; ++r) {
            // The tolerance of 0.05 only asks for agreement to one decimal, whereas the origin
            // shift T is held to four.
            for (int c = 0; c < 3; ++c) Near(a.Cell_Transform.M[r][c], b.Cell_Transform.M[r][c], 0.05f, "M");
            Near(a.Cell_Transform.T[r], b.Cell_Transform.T[r], 5e-5f, "T");
        }
        EXPECT_EQ(a.N_vector_modes, b.N_vector_modes);
        EXPECT_EQ(a.N_Amplitudes, b.N_Amplitudes);
        EXPECT_EQ(a.Amplitude_Flags, b.Amplitude_Flags);
        EXPECT_EQ(a.Max_Amplitude_Given, b.Max_Amplitude_Given);
        Near(a.Max_Amplitude, b.Max_Amplitude, 5e-5f, "Max_Amplitude");
        for (std::size_t k = 0; k < back.In_Patterns[std::size_t(n - 1)].size(); ++k) {
            SCOPED_TRACE("pattern " + std::to_string(k + 1));
            const Phase_Pattern_Record& p = back.In_Patterns[std::size_t(n - 1)][k];
            const Phase_Pattern_Record& q = before.In_Patterns[std::size_t(n - 1)][k];
            EXPECT_EQ(p.Contribution, q.Contribution);
            EXPECT_EQ(p.Irf, q.Irf);
            EXPECT_EQ(p.Npr, q.Npr);
            EXPECT_EQ(p.Jtyp, q.Jtyp);
            EXPECT_EQ(p.Nsp_Ref, q.Nsp_Ref);
            EXPECT_EQ(p.Ph_Shift, q.Ph_Shift);
            for (int i = 0; i < 3; ++i) Near(p.PO_Axis_Direction[0][std::size_t(i)], q.PO_Axis_Direction[0][std::size_t(i)], 0.05f, "Pr");
            Near(p.Brind, q.Brind, 5e-4f, "Brind");
            Near(p.Rmua, q.Rmua, 5e-4f, "Rmua");
            Near(p.Rmub, q.Rmub, 5e-4f, "Rmub");
            Near(p.Rmuc, q.Rmuc, 5e-4f, "Rmuc");
            for (int m = 1; m <= b.N_Amplitudes; ++m) {
                // Amplitudes follow the standard profile slots, so amplitude 1 is at index
                // Standard_Profile_Slots.
                const std::size_t s = std::size_t(Standard_Profile_Slots + m - 1);
                // Amplitudes are compared in the first pattern only. Their names belong to the
                // phase record, their values and codes to the pattern record.
                if (k == 0) {
                    EXPECT_EQ(a.Further_Parameter_Name[s], b.Further_Parameter_Name[s]);
                    Near(p.Profile_Value[s], q.Profile_Value[s], 5e-7f, "amplitude");
                    Near(p.Profile_Code[s], q.Profile_Code[s], 5e-7f, "amplitude code");
                }
            }
        }
    }
    // Fatal for the same reason as the phase count: the loop reads both lists at the same index.
    ASSERT_EQ(back.Atoms.size(), before.Atoms.size());
    for (std::size_t i = 0; i < before.Atoms.size(); ++i) {
        const Atom_Record& a = back.Atoms[i];
        const Atom_Record& b = before.Atoms[i];
        SCOPED_TRACE("atom " + b.Atom);
        EXPECT_EQ(a.Atom, b.Atom);
        EXPECT_EQ(a.Typ, b.Typ);
        EXPECT_EQ(a.Atom_Comment, b.Atom_Comment);
        EXPECT_EQ(a.In, b.In);
        EXPECT_EQ(a.Fin, b.Fin);
        EXPECT_EQ(a.N_t, b.N_t);
        EXPECT_EQ(a.Spc, b.Spc);
        EXPECT_EQ(a.Mag, b.Mag);
        EXPECT_EQ(a.Vek, b.Vek);
        EXPECT_EQ(a.Nki, b.Nki);
        EXPECT_EQ(a.Dep, b.Dep);
        EXPECT_EQ(a.Dvek, b.Dvek);
        // Every value is written with 3 decimals at least (angles), most with 4 or 5.
        for (int k = 0; k < Atom_Parameter_Slots; ++k) {
            Near(a.Param[std::size_t(k)], b.Param[std::size_t(k)], 5e-4f, "parameter " + std::to_string(k + 1));
            // Codes get a wider tolerance than values, half a unit of the second decimal.
            Near(a.Code[std::size_t(k)], b.Code[std::size_t(k)], 5e-3f, "code " + std::to_string(k + 1));
        }
    }
    ASSERT_EQ(back.Modes.size(), before.Modes.size());
    for (std::size_t i = 0; i < before.Modes.size(); ++i) {
        EXPECT_EQ(back.Modes[i].Nm, before.Modes[i].Nm);
        EXPECT_EQ(back.Modes[i].Atm, before.Modes[i].Atm);
        EXPECT_EQ(back.Modes[i].Irrep, before.Modes[i].Irrep);
        Near(back.Modes[i].Vx, before.Modes[i].Vx, 5e-7f, "Vx");
        Near(back.Modes[i].Coeff, before.Modes[i].Coeff, 5e-7f, "Coeff");
    }
    EXPECT_EQ(back.Sash_Count, before.Sash_Count);
    EXPECT_EQ(back.Orbital_Count, before.Orbital_Count);
    for (int s = 0; s < Max_Domain_Sets; ++s) {
        // Counts and twin flags are compared for every set, including unused ones; populations
        // only for the domains that the written model counts.
        EXPECT_EQ(back.Domains[std::size_t(s)].N_Domains, before.Domains[std::size_t(s)].N_Domains);
        EXPECT_EQ(back.Domains[std::size_t(s)].Twin, before.Domains[std::size_t(s)].Twin);
        for (int d = 0; d < before.Domains[std::size_t(s)].N_Domains; ++d)
            for (int v = 0; v < 2; ++v) {
                Near(back.Domains[std::size_t(s)].Domain[std::size_t(d)].Population[std::size_t(v)],
                     before.Domains[std::size_t(s)].Domain[std::size_t(d)].Population[std::size_t(v)], 5e-6f, "population");
                Near(back.Domains[std::size_t(s)].Domain[std::size_t(d)].Population_Code[std::size_t(v)],
                     before.Domains[std::size_t(s)].Domain[std::size_t(d)].Population_Code[std::size_t(v)], 5e-3f,
                     "population code");
            }
    }
}

// Reads `lines`, writes the phase blocks of every phase, reads the file with those lines in
// place of the phase's own and expects the phases and atoms the writer left; returns the
// written lines. `before_writing` changes the model between the first reading and the
// writing (what the run's set-up would have done).
// `after_writing` undoes, in the written model, what `before_writing` did, so that the two
// readings of the file can be compared.
template <class Change = void (*)(), class Undo = void (*)()>
std::vector<Lines> Expect_Round_Trip(const std::string& code, const Lines& lines, Change before_writing = [] {},
                                     Undo after_writing_undo = [] {}) {
    std::vector<Lines> written;
    if (!Read_Control_Lines(code, lines)) {
        ADD_FAILURE() << "the control file does not read: "
                      << (LTMD_Text_Utilities::FindFMT_State.FindFMT_Message_Count > 0
                              ? LTMD_Text_Utilities::FindFMT_State.FindFMT_Message_Lines[0]
                              : std::string());
        // ADD_FAILURE does not end the function, so the return is explicit. The caller gets an
        // empty list and should check its size before indexing it.
        return written;
    }
    before_writing();
    // Ascending order matters here, because phase 1 starts the atom indices that later phases
    // continue. Each result is kept in memory, as the next call replaces the scratch file.
    for (int n = 1; n <= Job.Nph; ++n) written.push_back(Written_Phase_Lines(n));
    after_writing_undo();
    // Any non-empty value of this variable prints the written lines; the bars make leading and
    // trailing blanks visible.
    if (const char* show = std::getenv("REFINORA_SHOW_RCF_BLOCKS"); show && *show)
        for (const Lines& phase : written)
            for (const std::string& l : phase) std::printf("|%s|\n", l.c_str());
    // Taken after the writing and the undo, so that changes the writer itself makes to the model
    // count as expected, and before the second reading replaces the model.
    const Model_Copy after_writing = Copy_Model();
    // Only the phase spans are exchanged; the lines outside them, such as the profile blocks, come
    // from the original file.
    const Lines spliced = Spliced(lines, written);
    if (!Read_Control_Lines(code, spliced)) {
        std::string text;
        for (const auto& l : spliced) text += l + "\n";
        ADD_FAILURE() << "the written blocks do not read back:\n" << text;
        return written;
    }
    // The second reading is now in the global model, so a fresh copy is the "back" side.
    // Differences are recorded as test failures, and the written lines are returned either way.
    Expect_Same_Phases(Copy_Model(), after_writing);
    return written;
}

}  // namespace rcf_blocks_test

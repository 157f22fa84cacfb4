// Whole control files read into the model as the job driver reads them: the fixture (or a
// changed text in its place), its companion files and a small refinora.dim in a scratch
// directory, and accessors of the model with the 1-based numbers the file uses.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "tests/refinement/model/control_file_fixture_list.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace rcf_harness {

// Small limits keep each reading's arrays small, so that the broken-copies tables stay fast.
inline const char* const Small_Dimensions =
    "MaxPOINT = 2000 !\nMaxREFLX = 500 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";

inline std::string Fixture_Text(const std::string& file) {
    return test_support::Read_File(std::filesystem::path(REFINORA_RCF_DATA) / file);
}

inline std::vector<std::string> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

inline std::vector<std::string> Fixture_Lines(const std::string& file) { return Lines_Of(Fixture_Text(file)); }

// The first `count` lines, each ended by a new line.
inline std::string Joined(const std::vector<std::string>& lines, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + "\n";
    return text;
}

inline const rcf_fixtures::Control_File_Fixture& Fixture(const std::string& file) {
    for (const auto& f : rcf_fixtures::Control_File_Fixtures)
        if (f.file == file) return f;
    ADD_FAILURE() << "no fixture " << file;
    return rcf_fixtures::Control_File_Fixtures.front();
}

struct Reading {
    int code = -1;  // stays -1 where the control file could not be opened
    std::vector<std::string> messages;
    std::vector<std::string> screen;
    std::string Message_Text() const {
        std::string all;
        for (const auto& m : messages) all += m + "\n";
        return all;
    }
};

// Reads `text` as the fixture's control file: the text, the fixture's companion files, the
// `extra` files (name, text) and a small refinora.dim go into a scratch directory that is the
// current directory during the reading; the control file is open on unit 1 and its code set
// as the job driver leaves them.
inline Reading Read_Control_Text(const rcf_fixtures::Control_File_Fixture& f, const std::string& text,
                                 const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    namespace fs = std::filesystem;
    using namespace Refinement_Model;
    test_support::Scratch_Directory dir("control_file_fixture", true);
    std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << Small_Dimensions;
    for (const auto& c : f.companions) fs::copy_file(fs::path(REFINORA_RCF_DATA) / c, dir.path() / c);
    for (const auto& [name, body] : extra) std::ofstream(dir.path() / name, std::ios::binary) << body;
    std::ofstream(dir.path() / f.file, std::ios::binary) << text;

    // What the job driver sets before the call.
    Job.Control_File_Code = fs::path(f.file).stem().string();
    Job.Command_Line_Data_File = false;
    Job.Multi_Pattern_Mode = false;
    Per_Pattern_Block[0].Data_File_Name.clear();
    Per_Pattern_Block[0].Data_File_Extension.clear();
    Answer_Line_Source = [] { return std::string(); };

    Reading r;
    Screen_Message_Capture screen;
    runtime::Close(RCF_Reader::Control_File_Unit);
    if (!runtime::Open(RCF_Reader::Control_File_Unit, (dir.path() / f.file).string()).ok()) {
        ADD_FAILURE() << "cannot open " << f.file;
        return r;
    }
    RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
    runtime::Close(RCF_Reader::Control_File_Unit);
    Answer_Line_Source = nullptr;

    const auto& s = LTMD_Text_Utilities::FindFMT_State;
    r.code = s.FindFMT_Error_Code;
    for (int i = 0; i < s.FindFMT_Message_Count; ++i) r.messages.push_back(s.FindFMT_Message_Lines[std::size_t(i)]);
    r.screen = screen.Lines();
    return r;
}

// The fixture as it stands, or `text` in its place.
inline Reading Read_Fixture(const std::string& file, const std::string* text = nullptr) {
    return Read_Control_Text(Fixture(file), text ? *text : Fixture_Text(file));
}

// The model's records by the numbers of the file: pattern p, phase n, phase n in pattern k,
// place j of a pattern's and slot j of a phase's profile values, atom i of the shared table.
inline Refinement_Model::Pattern_Record& Pattern(int p) { return Refinement_Model::Per_Pattern_Block[std::size_t(p - 1)]; }
inline Refinement_Model::Phase_Record& Ph(int n) { return Refinement_Model::Phase[std::size_t(n - 1)]; }
inline Refinement_Model::Phase_Pattern_Record& In(int n, int k) { return Pattern(k).Phase[std::size_t(n - 1)]; }
inline float Place(int k, int j) { return Pattern(k).Pattern_Value[std::size_t(j - 1)]; }
inline float Place_Code(int k, int j) { return Pattern(k).Pattern_Code[std::size_t(j - 1)]; }
inline float Slot(int n, int k, int j) { return In(n, k).Profile_Value[std::size_t(j - 1)]; }
inline float Slot_Code(int n, int k, int j) { return In(n, k).Profile_Code[std::size_t(j - 1)]; }
inline Refinement_Model::Atom_Record& At(int i) { return Refinement_Model::Atom[std::size_t(i - 1)]; }

}  // namespace rcf_harness

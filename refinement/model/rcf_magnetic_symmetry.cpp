// The symmetry block of a phase: header, operators and their moment, displacement and
// basis-function lines, Shubnikov operators and time-reversal signs, turned into the
// phase's table of kept operators (reference-rotation index and translation).
#include "refinement/model/rcf_magnetic_symmetry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/maths/vector_products.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_laue.hpp"
#include "library/symmetry/space_group_magnetic.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"

namespace RCF_Reader {

using Refinement_Model::Phase_Kind;
using Refinement_Model::Phase_Kind_Of;
using Refinement_Model::Magnetic_Part;
using Refinement_Model::Has_Moments;

namespace {

namespace sg = LTMD_Space_Group_Operations;
using LTMD::Mat3;
using LTMD::Vec3;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

using Refinement_Model::Max_Basis_Functions;
using Refinement_Model::Max_Irreducible_Representations;
using Refinement_Model::Max_Magnetic_Matrices;
using Refinement_Model::Max_Operators;
using Refinement_Model::Max_Symmetry_Lines;

// A symmetry-block line is kept as long as the reader takes it (a BASR line of many basis
// functions is longer than 256 characters), so that the file written back holds it whole.
constexpr std::size_t Symmetry_Line_Length = RCF_Line_Length;
constexpr std::size_t Operator_Text_Length = 80;

Refinement_Model::Phase_Record& phase(Refinement_Model::Refinement_Job& job, int n) { return job.Phase[std::size_t(n - 1)]; }

// The operators of one phase as they are read: matrices and phases per operator before
// the centring copies are dropped.
struct Operator_Work {
    Mat3<int> rotation{};
    Vec3<float> translation{};
    std::array<Mat3<int>, Max_Magnetic_Matrices> moment{};
    std::array<float, Max_Magnetic_Matrices> moment_phase{};
    std::array<Mat3<int>, Max_Magnetic_Matrices> shift{};
    std::array<float, Max_Magnetic_Matrices> shift_phase{};
};

// What the header and the set-up fixed for the operator loop.
struct Block_State {
    int n = 0;
    bool magnetic = false;
    bool modulated = false;
    int operators = 0;      // N of the operator loop
    int ireps = 0;          // Isy -2: representations (negative: complex basis functions)
    int first_rep = 0;      // representations of earlier phases
    bool generators = false;
    bool reversal_words = false;  // Isy 2: third words read as time-reversal integers
    bool from_group = false;      // the kept operators are those of the phase's built group
    int kept = 0;
    std::vector<std::string> operator_text;
    std::vector<Mat3<int>> kept_rotation;
    std::vector<int> kept_number;  // operator number S of each kept operator
    std::vector<int> kept_index;   // reference-rotation index of each kept operator
    std::vector<Vec3<float>> kept_translation;
    int header_line = 0;          // file line of the header (Nsym, Cen, Laue ...)
    std::vector<int> operator_line;  // file line of each text operator
    std::vector<std::string> operator_source;  // and the line as written
};

Mat3<int> scaled(const Mat3<int>& r, int factor) {
    Mat3<int> m = r;
    for (auto& row : m)
        for (int& v : row) v *= factor;
    return m;
}

bool store_symmetry_line(Refinement_Model::Refinement_Job& job, Block_State& b, std::string_view line) {
    auto& ph = phase(job, b.n);
    if (ph.N_Symmetry_Lines >= Max_Symmetry_Lines) {
        Refuse_File_Value(" Too many symmetry lines for phase " + Right_Aligned(b.n, 2) + "; at most " +
                          Right_Aligned(Max_Symmetry_Lines, 1));
        return false;
    }
    std::string text(Trim_Right(line.substr(0, std::min(line.size(), Symmetry_Line_Length))));
    ph.Symmetry_Lines[std::size_t(ph.N_Symmetry_Lines)] = std::move(text);
    ++ph.N_Symmetry_Lines;
    return true;
}

// The next text line of the block, left-adjusted; lines whose first non-blank character is
// "!" are skipped. The end of the file here is a reading error naming the phase and line.
bool next_text_line(Refinement_Model::Refinement_Job& job, Block_State& b, std::string& line, std::string_view what) {
    for (;;) {
        if (!Read_Own_Line(job, line).ok()) {
            Refuse_Missing_Line(" End of file (or unreadable line) in the " + std::string(what) + " of phase " +
                              Right_Aligned(b.n, 2));
            return false;
        }
        line = std::string(Trim_Right(Trim_Left(line)));
        if (line.empty() || line.front() != '!') return true;
    }
}

// The number after the last comma of an operator text, a real (0 when absent or unreadable).
float number_after_last_comma(std::string_view text) {
    const std::size_t comma = text.rfind(',');
    float value = 0.0f;
    if (comma == std::string_view::npos || !runtime::Read_List(text.substr(comma + 1), value).ok()) return 0.0f;
    return value;
}

// ---- Header and set-up ----

bool nsym_accepted(const Block_State& b, int nsym) {
    if (nsym >= 0 && nsym <= Max_Operators) return true;
    Refuse_File_Value(" Number of symmetry operators (Nsym = " + Right_Aligned(nsym, 1) + ") of phase " + Right_Aligned(b.n, 2) +
                      " is outside 0.." + Right_Aligned(Max_Operators, 1));
    return false;
}

bool read_header(Refinement_Model::Refinement_Job& job, Block_State& b) {
    auto& ph = phase(job, b.n);
    int nsym = 0;
    if (b.modulated) {
        if (!Read_Numbers(job, "iiiii", nsym, ph.Cen, ph.Laue, ph.DepMat, ph.MagMat)) return false;
    } else if (ph.Isy == -2) {
        if (!Read_Numbers(job, "iiiii", nsym, ph.Cen, ph.Laue, ph.MagMat, ph.N_Bas)) return false;
        b.header_line = LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number;
        if (!nsym_accepted(b, nsym)) return false;
        if (ph.N_Bas > Max_Basis_Functions) {
            Refuse_File_Value(" Too many basis functions (N_Bas = " + Right_Aligned(ph.N_Bas, 1) + ") in phase " +
                              Right_Aligned(b.n, 2) + "; at most " + Right_Aligned(Max_Basis_Functions, 1));
            return false;
        }
        if (ph.N_Bas > 0) {
            std::array<int, Max_Basis_Functions> kind{};
            if (!Read_Numbers(job, std::string(12, 'i'), kind)) return false;
            for (int i = 0; i < ph.N_Bas; ++i) ph.Coefficient_Kind[std::size_t(i)] = kind[std::size_t(i)];
        }
    } else {
        if (!Read_Numbers(job, "iiii", nsym, ph.Cen, ph.Laue, ph.MagMat)) return false;
    }
    if (b.header_line == 0) b.header_line = LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number;
    if (!nsym_accepted(b, nsym)) return false;
    b.operators = nsym;
    return true;
}

bool check_limits(Refinement_Model::Refinement_Job& job, Block_State& b, int matrix_slots) {
    auto& ph = phase(job, b.n);
    if (ph.Isy == 2) ph.MagMat = 1;
    if (ph.Isy == -2 && b.magnetic) {
        b.ireps = ph.MagMat;
        int before = 0;
        for (int m = 1; m < b.n; ++m) before += std::abs(phase(job, m).MagMat);
        b.first_rep = before;
        if (before + std::abs(b.ireps) > Max_Irreducible_Representations) {
            Set_RCF_Error(RCF_Reader_Error,
                          {" Too many irreducible representations. Phase: " + Right_Aligned(b.n, 3), Check_Line_Text(b.header_line)});
            return false;
        }
    }
    if (!b.magnetic) ph.MagMat = 0;
    if (!b.modulated) ph.DepMat = 0;
    const int slots = std::min(matrix_slots, Max_Magnetic_Matrices);
    if (ph.MagMat > slots) {
        Set_RCF_Error(RCF_Reader_Error, {" Too many magnetic rotation matrices in phase " + Right_Aligned(b.n, 2)});
        return false;
    }
    if (ph.DepMat > slots) {
        Set_RCF_Error(RCF_Reader_Error, {" Too many atomic shifts rotation matrices in phase " + Right_Aligned(b.n, 2)});
        return false;
    }
    return true;
}

// Lattice points, multipliers and the hexagonal switch of a phase whose operators are listed.
void set_up_listed(Refinement_Model::Refinement_Job& job, Block_State& b, std::string_view symbol) {
    auto& ph = phase(job, b.n);
    ph.Nsym = b.operators;
    int points = 1;
    if (ph.Isy == 2 && ph.N_Centring >= 2) {
        std::vector<Vec3<float>> vectors;
        for (int i = 2; i <= ph.N_Centring; ++i) {
            const auto& t = ph.Centring_Translations[std::size_t(i - 1)];
            vectors.push_back({t[0], t[1], t[2]});
        }
        sg::Lattice_From_Symbol("Z", int(vectors.size()), std::span<const Vec3<float>>(vectors));
        points = ph.N_Centring;
    } else {
        sg::Lattice_From_Symbol(symbol);
        points = sg::Working_Lattice.Num_Points;
    }
    sg::Clear_Space_Group_Error();
    if (ph.MagMat != 0) {
        ph.Intensity_Multiplier = points * points;
        ph.Structure_Factor_Multiplier = float(points);
    } else {
        ph.Structure_Factor_Multiplier = float(points * ph.Cen);
        ph.Intensity_Multiplier = (points * ph.Cen) * (points * ph.Cen);
        sg::Working_Lattice.Num_Points = 1;
    }
    b.operator_text.assign(std::size_t(Max_Operators), std::string());
}

// Laue class, centre, lattice and multipliers of a group built from its symbol, or (for
// generator lines) from the operators of the file.
void set_up_from_group(Refinement_Model::Refinement_Job& job, Block_State& b, std::string_view symbol) {
    auto& ph = phase(job, b.n);
    const auto& g = ph.Phase_Space_Group;
    ph.Laue = sg::Laue_Class_Number(g.Laue_Class);
    ph.Cen = g.Centric_Code > 0 ? g.Centric_Code : 1;
    if (b.generators) {
        // A generated group need not be in the table: its lattice is the centring it closed to.
        std::vector<Vec3<float>> vectors;
        for (int i = 1; i < g.Num_Lattice_Points && i < int(g.Centring_Vectors.size()); ++i)
            vectors.push_back(g.Centring_Vectors[std::size_t(i)]);
        sg::Lattice_From_Symbol("Z", int(vectors.size()), std::span<const Vec3<float>>(vectors));
    } else {
        // The lattice letter comes from the group's own symbol when it was built, so a group
        // given by its number or Hall symbol has its true lattice.
        sg::Lattice_From_Symbol(g.Multiplicity > 0 && !g.HM_Symbol.empty() ? std::string_view(g.HM_Symbol) : symbol);
    }
    sg::Clear_Space_Group_Error();
    const int points = sg::Working_Lattice.Num_Points;
    ph.Intensity_Multiplier = (points * ph.Cen) * (points * ph.Cen);
    ph.Structure_Factor_Multiplier = float(points * ph.Cen);
    sg::Current_Hexagonal_Axes = g.Hexagonal_Axes;
    b.operators = std::min<int>(g.Multiplicity, int(g.SYMOP.size()));
}

// ---- One operator ----

bool read_matrix_lines(Refinement_Model::Refinement_Job& job, int count, std::array<Mat3<int>, Max_Magnetic_Matrices>& matrices,
                       std::array<float, Max_Magnetic_Matrices>& phases) {
    for (int w = 0; w < count; ++w) {
        Mat3<int>& m = matrices[std::size_t(w)];
        if (!Read_Numbers(job, "IIIIIIIIIF", m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1],
                          m[2][2], phases[std::size_t(w)]))
            return false;
    }
    return true;
}

bool read_matrix_operator(Refinement_Model::Refinement_Job& job, Block_State& b, int s, Operator_Work& op) {
    auto& ph = phase(job, b.n);
    Mat3<int>& r = op.rotation;
    Vec3<float>& t = op.translation;
    if (!Read_Numbers(job, "iiifiiifiiif", r[0][0], r[0][1], r[0][2], t[0], r[1][0], r[1][1], r[1][2], t[1], r[2][0],
                      r[2][1], r[2][2], t[2]))
        return false;
    sg::Operator_Text_From_Matrix(r, t, b.operator_text[std::size_t(s - 1)], Operator_Text_Length);
    if (b.modulated && !read_matrix_lines(job, ph.DepMat, op.shift, op.shift_phase)) return false;
    if (b.magnetic && !read_matrix_lines(job, ph.MagMat, op.moment, op.moment_phase)) return false;
    return true;
}

// A moment or displacement text the operator reader refused (a letter other than u, v, w, a
// blank component): the reading stops at its line, instead of taking a matrix of zeros.
bool moment_text_read(const Block_State& b, std::string_view what, std::string_view line) {
    if (!sg::Space_Group_Error) return true;
    const std::string message = std::string(Trim_Blanks(sg::Space_Group_Error_Message));
    sg::Clear_Space_Group_Error();
    Refuse_File_Value(" Error in the " + std::string(what) + " of phase " + Right_Aligned(b.n, 2) + ": '" +
                      std::string(Trim_Blanks(line)) + "' (" + message + ")");
    return false;
}

// Moment or displacement lines written as texts ("MSYM u,v,w, 0.0").
bool read_text_matrices(Refinement_Model::Refinement_Job& job, Block_State& b, int count, bool store_comments, std::string_view what,
                        std::array<Mat3<int>, Max_Magnetic_Matrices>& matrices,
                        std::array<float, Max_Magnetic_Matrices>& phases) {
    std::string line;
    for (int w = 0; w < count;) {
        if (!Read_Own_Line(job, line).ok()) {
            Refuse_Missing_Line(" End of file (or unreadable line) in the " + std::string(what) + " of phase " +
                              Right_Aligned(b.n, 2));
            return false;
        }
        if (!line.empty() && line.front() == '!') {
            if (store_comments && !store_symmetry_line(job, b, line)) return false;
            continue;
        }
        if (!store_symmetry_line(job, b, line)) return false;
        int theta = 0;
        sg::Read_Magnetic_Operator_Text(Trim_Right(line), matrices[std::size_t(w)], theta);
        if (!moment_text_read(b, what, line)) return false;
        phases[std::size_t(w)] = number_after_last_comma(Trim_Right(line));
        ++w;
    }
    return true;
}

// BASR / BASI lines: N_Bas triples from column 5 on.
bool read_basis_line(Refinement_Model::Refinement_Job& job, Block_State& b, int s, int rep, bool imaginary) {
    auto& ph = phase(job, b.n);
    std::string line;
    for (;;) {
        if (!Read_Own_Line(job, line).ok()) {
            Refuse_Missing_Line(std::string(" End of file (or unreadable line) where a ") + (imaginary ? "BASI" : "BASR") +
                              " line of phase " + Right_Aligned(b.n, 2) + " was expected");
            return false;
        }
        if (line.empty() || line.front() != '!') break;
    }
    if (!store_symmetry_line(job, b, line)) return false;
    std::vector<float> values(std::size_t(std::max(ph.N_Bas, 0) * 3), 0.0f);
    const std::string rest = line.size() > 4 ? line.substr(4) : std::string();
    if (!values.empty() && !runtime::Read_List(rest, values).ok()) {
        Set_RCF_Error(RCF_Reader_Error, {std::string(" Error Reading ") + (imaginary ? "BASI" : "BASR") +
                                             "! ...less Basis Functions than asked. Phase: " + Right_Aligned(b.n, 2),
                                         Check_Line_Text(LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number)});
        return false;
    }
    if (const int item = First_Unfinite_Item(values); item != 0) {
        Report_Unfinite_Real(line, item + 1);  // the keyword is the line's first item
        return false;
    }
    for (int f = 0; f < ph.N_Bas; ++f) {
        Vec3<float> v{values[std::size_t(3 * f)], values[std::size_t(3 * f + 1)], values[std::size_t(3 * f + 2)]};
        auto& table = imaginary ? job.Job.Basis_Imag : job.Job.Basis_Real;
        table[std::size_t(b.first_rep + rep - 1)][std::size_t(s - 1)][std::size_t(f)] = v;
    }
    return true;
}

// A Shubnikov operator: a number, the operator, and its moment part or time reversal.
bool read_shubnikov_words(Block_State& b, const std::string& line, Operator_Work& op, int s) {
    std::string cut_line = line;
    if (const std::size_t bang = cut_line.find('!', 1); bang != std::string::npos) cut_line.resize(bang);
    std::array<std::string, 10> words;
    int count = 0;
    LTMD_Text_Utilities::Split_Words_Quoted(cut_line, words, count);
    LTMD_Text_Utilities::Clear_Text_Utilities_Error();
    if (count < 2 || count > 4) {
        Set_RCF_Error(RCF_Reader_Error, {" Error in Shubnikov operator: " + std::string(Trim_Blanks(line)) +
                                         ", for phase: " + Right_Aligned(b.n, 2)});
        return false;
    }
    std::string& text = b.operator_text[std::size_t(s - 1)];
    auto reversal_moment = [&](int reversal) {
        op.moment[0] = scaled(op.rotation, reversal * LTMD_Vector_Geometry::Determinant_3x3_Integer(op.rotation));
    };
    // Time reversal is +1 or -1: any other number would leave the operator without a
    // moment matrix.
    auto read_reversal = [&](const std::string& word, int& reversal) {
        const bool read = runtime::Read_List(word, reversal).ok();
        if (read && (reversal == 1 || reversal == -1)) return true;
        Set_RCF_Error(RCF_Reader_Error, {" Error Reading the time inversion part of the operator: " +
                                         std::string(Trim_Blanks(word)) + "  for phase: " + Right_Aligned(b.n, 2) +
                                         (read ? " ...please provide +1 or -1" : "")});
        return false;
    };
    op.moment_phase[0] = 0.0f;
    if (count == 2) {
        const std::string& word = words[1];
        const std::size_t comma = word.rfind(',');
        text = comma == std::string::npos ? word : word.substr(0, comma);
        sg::Read_Operator_Text(text, 1, op.rotation, &op.translation);
        sg::Clear_Space_Group_Error();
        int reversal = 0;
        if (!read_reversal(comma == std::string::npos ? std::string() : word.substr(comma + 1), reversal))
            return false;
        reversal_moment(reversal);
        return true;
    }
    text = words[1];
    sg::Read_Operator_Text(text, 1, op.rotation, &op.translation);
    sg::Clear_Space_Group_Error();
    const std::string& third = words[2];
    const bool has_u = third.find_first_of("uU") != std::string::npos;
    const bool has_m = third.find("mx") != std::string::npos || third.find("MX") != std::string::npos;
    if (!b.reversal_words && (has_u || has_m)) {
        std::string moment = third;
        if (!has_u) {
            for (char& c : moment) {
                if (c == 'm' || c == 'M') c = ' ';
                else if (c == 'x' || c == 'X') c = 'u';
                else if (c == 'y' || c == 'Y') c = 'v';
                else if (c == 'z' || c == 'Z') c = 'w';
            }
            moment = LTMD_Text_Utilities::Remove_Blanks(moment);
        }
        int theta = 0;
        sg::Read_Magnetic_Operator_Text(moment + ",0.0", op.moment[0], theta);
        return moment_text_read(b, "Shubnikov operators", line);
    }
    b.reversal_words = true;
    int reversal = 0;
    if (!read_reversal(third, reversal)) return false;
    reversal_moment(reversal);
    return true;
}

bool read_text_operator(Refinement_Model::Refinement_Job& job, Block_State& b, int s, Operator_Work& op) {
    auto& ph = phase(job, b.n);
    std::string line;
    if (!next_text_line(job, b, line, "symmetry operators")) return false;
    if (!store_symmetry_line(job, b, line)) return false;
    b.operator_line[std::size_t(s - 1)] = LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number;
    b.operator_source[std::size_t(s - 1)] = line;
    if (s == 1 && (line.rfind("gen", 0) == 0 || line.rfind("GEN", 0) == 0)) b.generators = true;
    if (ph.Isy == 2) return read_shubnikov_words(b, line, op, s);
    std::string& text = b.operator_text[std::size_t(s - 1)];
    // The operator follows the keyword (SYMM, GEN) and its blanks, however many there are.
    const std::size_t keyword_end = std::min(line.size(), line.find_first_not_of(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const std::size_t start = std::min(line.size(), line.find_first_not_of(' ', keyword_end));
    text = std::string(Trim_Right(std::string_view(line).substr(start)));
    if (text.size() > Operator_Text_Length) text.resize(Operator_Text_Length);
    sg::Read_Operator_Text(line, int(start) + 1, op.rotation, &op.translation);
    sg::Clear_Space_Group_Error();
    if (ph.Isy == -2 && b.magnetic) {
        for (int r = 1; r <= std::abs(b.ireps); ++r) {
            if (!read_basis_line(job, b, s, r, false)) return false;
            if (b.ireps < 0 && !read_basis_line(job, b, s, r, true)) return false;
        }
        return true;
    }
    if (b.modulated && !read_text_matrices(job, b, ph.DepMat, true, "displacement lines", op.shift, op.shift_phase))
        return false;
    if (b.magnetic && !read_text_matrices(job, b, ph.MagMat, false, "moment lines", op.moment, op.moment_phase))
        return false;
    return true;
}

// ---- Keeping ----

int rotation_index(const Mat3<int>& r, int first, int last) {
    int index = 0;
    sg::Reference_Rotation_Index(r, first, last, index);
    return index;
}

// A centring copy: an operator already kept with the same rotation whose translation plus
// a centring vector (components reduced by 1 when they reach 1) gives the new translation.
bool is_centring_copy(const Block_State& b, const Mat3<int>& r, const Vec3<float>& t) {
    const auto& lattice = sg::Working_Lattice;
    for (int j = b.kept - 1; j >= 0; --j) {
        if (b.kept_rotation[std::size_t(j)] != r) continue;
        for (int c = 1; c < lattice.Num_Points; ++c) {
            float sum = 0.0f;
            for (int i = 0; i < 3; ++i) {
                float v = b.kept_translation[std::size_t(j)][std::size_t(i)] +
                          lattice.Vectors[std::size_t(c)][std::size_t(i)];
                if (v >= 1.0f) v -= 1.0f;
                sum += std::abs(v - t[std::size_t(i)]);
            }
            if (sum < 0.0001f) return true;
        }
    }
    return false;
}

int matrix_index(const Mat3<int>& m) {
    int index = 0;
    sg::Reference_Rotation_Index(m, 1, sg::Num_Reference_Rotations, index);
    if (index == 0) {
        Refinement_Model::Write_Screen_Message(sg::Space_Group_Error_Message);
        sg::Clear_Space_Group_Error();
    }
    return index;
}

// The rotation's reference index is found once the whole list is kept (complete), on the
// axes the list is written on.
void keep_operator(Refinement_Model::Refinement_Job& job, Block_State& b, int s, const Operator_Work& op) {
    auto& ph = phase(job, b.n);
    if (s > 1 && sg::Working_Lattice.Num_Points > 1 && is_centring_copy(b, op.rotation, op.translation) &&
        (ph.Isy != 2 || b.from_group))
        return;
    if (b.kept >= Max_Operators) {
        Refinement_Model::Write_Screen_Message(" Warning!!, symmetry op. are possibly wrong!");
        Refinement_Model::Write_Screen_Message(" Please, supply your own symmetry operators");
        return;
    }
    const std::size_t i = std::size_t(b.kept);
    b.kept_rotation[i] = op.rotation;
    b.kept_number[i] = s;
    b.kept_translation[i] = op.translation;
    ++b.kept;
    if (b.modulated) {
        for (int w = 0; w < ph.DepMat; ++w) {
            ph.Shift_Matrix[std::size_t(w)][i] = matrix_index(op.shift[std::size_t(w)]);
            ph.Shift_Phase[std::size_t(w)][i] = op.shift_phase[std::size_t(w)];
        }
    }
    if (b.magnetic && ph.Isy != -2) {
        for (int w = 0; w < ph.MagMat; ++w) {
            ph.Moment_Matrix[std::size_t(w)][i] = matrix_index(op.moment[std::size_t(w)]);
            ph.Moment_Phase[std::size_t(w)][i] = op.moment_phase[std::size_t(w)];
        }
    }
}

// ---- Completion ----

// The operators of a list with Cen 2 and their images under the centre at the origin, as texts:
// the list leaves the centre out, the group holds it. An image the list holds already (a list
// given whole with Cen 2) is not added again.
void add_inverted_operators(std::vector<std::string>& texts) {
    const std::size_t given = texts.size();
    if (2 * given > std::size_t(sg::Max_Operators)) return;
    std::vector<Mat3<int>> rotations(given);
    std::vector<Vec3<float>> translations(given);
    for (std::size_t i = 0; i < given; ++i) {
        sg::Read_Operator_Text(texts[i], 1, rotations[i], &translations[i]);
        for (float& t : translations[i]) t -= std::floor(t);
    }
    sg::Clear_Space_Group_Error();
    const auto listed = [&](const Mat3<int>& r, const Vec3<float>& t) {
        for (std::size_t j = 0; j < given; ++j) {
            if (rotations[j] != r) continue;
            float d = 0.0f;
            for (std::size_t c = 0; c < 3; ++c) {
                const float x = std::fabs(translations[j][c] - t[c]);
                d += std::min(x, 1.0f - x);
            }
            if (d < 1.0e-4f) return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < given; ++i) {
        const Mat3<int> r = scaled(rotations[i], -1);
        Vec3<float> t{};
        for (std::size_t c = 0; c < 3; ++c) t[c] = -translations[i][c] - std::floor(-translations[i][c]);
        if (listed(r, t)) continue;
        std::string text;
        sg::Operator_Text_From_Matrix(r, t, text, Operator_Text_Length);
        texts.push_back(std::move(text));
    }
}

// The phase's space group built again from the operator texts of the file. Generators with
// Cen 2 leave out the centre at the origin, as a list with Cen 2 does: it is one of them. A
// list of a phase without moments or modulation is completed by its images under the centre,
// so that the group, its multiplicity and the site multiplicities are those of the phase.
// Generators the library refuses (a translation in no twelfths of the cell, ...) give no group:
// the reading stops with the library's reason and the generator line, the first one that is
// refused alone, or the first generator line when only their group is.
bool build_listed_group(Refinement_Model::Refinement_Job& job, Block_State& b, std::string_view symbol) {
    auto& ph = phase(job, b.n);
    std::vector<std::string> texts(b.operator_text.begin(), b.operator_text.begin() + b.operators);
    if (b.generators && ph.Cen == 2) texts.emplace_back("-x,-y,-z");
    if (!b.generators && ph.Cen == 2 && !b.magnetic && !b.modulated) add_inverted_operators(texts);
    sg::Set_SpaceGroup(symbol, ph.Phase_Space_Group, std::span<const std::string>(texts), int(texts.size()),
                       b.generators ? "GEN" : "FIX");
    const bool refused = b.generators && sg::Space_Group_Error;
    const std::string reason = sg::Space_Group_Error_Message;
    sg::Clear_Space_Group_Error();
    if (!b.generators) ph.Operators_Fixed = true;
    if (!refused) return true;
    int s = 1;
    for (int k = 1; k <= b.operators; ++k) {
        sg::Symmetry_Group_Type alone;
        sg::Set_SpaceGroup(symbol, alone, std::span<const std::string>(&b.operator_text[std::size_t(k - 1)], 1), 1, "GEN");
        const bool bad = sg::Space_Group_Error;
        sg::Clear_Space_Group_Error();
        if (bad) {
            s = k;
            break;
        }
    }
    ph.Phase_Space_Group = sg::Symmetry_Group_Type{};
    Set_RCF_Error(RCF_Reader_Error, {" The generators of phase " + Right_Aligned(b.n, 2) + " give no space group:",
                                     " " + std::string(Trim_Left(reason)),
                                     " '" + b.operator_source[std::size_t(s - 1)] + "'",
                                     Check_Line_Text(b.operator_line[std::size_t(s - 1)])});
    return false;
}

// Generator lines name a group, not its operators: the operators kept are all those of the
// group they generate (built by build_listed_group), as for a group given by its symbol.
// Moment and displacement lines belong to the generators only, so a magnetic or modulated
// phase keeps what it read.
void keep_generated_group(Refinement_Model::Refinement_Job& job, Block_State& b, std::string_view symbol) {
    auto& ph = phase(job, b.n);
    if (!b.generators || b.magnetic || b.modulated || ph.Phase_Space_Group.Multiplicity < 1) return;
    set_up_from_group(job, b, symbol);
    b.from_group = true;
    b.kept = 0;
    const auto& group = ph.Phase_Space_Group;
    for (int s = 1; s <= b.operators; ++s) {
        Operator_Work op;
        op.rotation = group.SYMOP[std::size_t(s - 1)].Rotation;
        op.translation = group.SYMOP[std::size_t(s - 1)].Translation;
        keep_operator(job, b, s, op);
    }
}

// The axes of the kept operators. A group built from its symbol or from generators says which;
// a listed set is on hexagonal axes when one of its rotations has a form only those axes give
// (a column with more than one non-zero entry, as in -y,x-y,z), whatever Laue class the
// header names.
bool kept_on_hexagonal_axes(const Refinement_Model::Phase_Record& ph, const Block_State& b) {
    if (ph.Isy == 0 || b.from_group) return ph.Phase_Space_Group.Hexagonal_Axes;
    return sg::Hexagonal_Axes_Test(b.kept, std::span<const Mat3<int>>(b.kept_rotation));
}

// The text of kept operator j, for a message.
std::string kept_operator_text(const Refinement_Model::Phase_Record& ph, const Block_State& b, int j) {
    const int s = b.kept_number[std::size_t(j)];
    if (ph.Isy != 0 && !b.from_group) return std::string(Trim_Blanks(b.operator_text[std::size_t(s - 1)]));
    std::string text;
    sg::Operator_Text_From_Matrix(b.kept_rotation[std::size_t(j)], b.kept_translation[std::size_t(j)], text,
                                  Operator_Text_Length);
    return std::string(Trim_Blanks(text));
}

bool complete(Refinement_Model::Refinement_Job& job, Block_State& b) {
    auto& ph = phase(job, b.n);
    const bool hexagonal = kept_on_hexagonal_axes(ph, b);
    sg::Current_Hexagonal_Axes = hexagonal;
    for (int j = 0; j < b.kept; ++j) {
        const Mat3<int>& r = b.kept_rotation[std::size_t(j)];
        const int index = hexagonal ? rotation_index(r, sg::First_Hexagonal_Rotation, sg::Last_Hexagonal_Rotation)
                                    : rotation_index(r, sg::First_Cubic_Rotation, sg::Last_Cubic_Rotation);
        sg::Clear_Space_Group_Error();
        if (index == 0) {
            // No index stands for this rotation: the structure factors would sum a zero matrix.
            Set_RCF_Error(RCF_Reader_Error,
                          {" The rotation of symmetry operator " + Right_Aligned(b.kept_number[std::size_t(j)], 1) +
                           " of phase " + Right_Aligned(b.n, 2) + " (" + kept_operator_text(ph, b, j) +
                           ") is not crystallographic on the " + (hexagonal ? "hexagonal" : "orthogonal") +
                           " axes of the list"});
            return false;
        }
        b.kept_index[std::size_t(j)] = index;
    }
    const bool reduced = (ph.Isy == 0 || b.from_group) && ph.Cen == 2;
    int taken = 0;
    for (int j = 0; j < b.kept; ++j) {
        const int index = b.kept_index[std::size_t(j)];
        if (reduced && index < 0) continue;
        ph.Operator_Rotation[std::size_t(taken)] = index;
        ph.Operator_Translation[std::size_t(taken)] = b.kept_translation[std::size_t(j)];
        ++taken;
    }
    ph.Nsym = taken;
    return true;
}

// Time-reversal signs of the operators of a symbol-given group (and of its centre).
bool read_time_reversal(Refinement_Model::Refinement_Job& job, Block_State& b) {
    auto& ph = phase(job, b.n);
    ph.MagMat = 1;
    const int signs = ph.Cen == 1 ? ph.Nsym : ph.Nsym + 1;
    if (signs > Max_Time_Reversal_Signs) {
        Refuse_File_Value(" The group of phase " + Right_Aligned(b.n, 2) + " needs " + Right_Aligned(signs, 1) +
                          " time-reversal signs; at most " + Right_Aligned(Max_Time_Reversal_Signs, 1) + " can be given");
        return false;
    }
    std::array<int, Max_Time_Reversal_Signs> given{};
    if (!Read_Numbers(job, std::string(25, 'i'), given)) return false;
    for (int i = 0; i < signs; ++i) {
        if (given[std::size_t(i)] != 1 && given[std::size_t(i)] != -1) {
            Set_RCF_Error(RCF_Reader_Error,
                          {" Error Reading time reversal symbols! ...please provide +1 or -1 for the first " +
                           Right_Aligned(signs, 2) + " symmetry operators"});
            return false;
        }
    }
    for (int i = 0; i < signs; ++i) ph.Time_Reversal[std::size_t(i)] = given[std::size_t(i)];
    for (int i = 0; i < ph.Nsym; ++i) {
        const int index = ph.Operator_Rotation[std::size_t(i)];
        // A negative index stands for minus a proper rotation: det(R) < 0.
        const int t = index < 0 ? -given[std::size_t(i)] : given[std::size_t(i)];
        ph.Moment_Matrix[0][std::size_t(i)] = t * index;
        ph.Moment_Phase[0][std::size_t(i)] = 0.0f;
    }
    return true;
}

}  // namespace

bool Operators_On_Hexagonal_Axes(const Refinement_Model::Phase_Record& ph) {
    const int n = std::clamp(ph.Nsym, 0, Max_Operators);
    return std::any_of(ph.Operator_Rotation.begin(), ph.Operator_Rotation.begin() + n, [](int r) {
        return std::abs(r) >= sg::First_Hexagonal_Rotation && std::abs(r) <= sg::Last_Hexagonal_Rotation;
    });
}

void Read_Magnetic_Symmetry_Block(Refinement_Model::Refinement_Job& job, int n, std::string_view symbol, int matrix_slots) {
    auto& ph = phase(job, n);
    Block_State b;
    b.n = n;
    const Phase_Kind kind = Phase_Kind_Of(ph);
    b.magnetic = Has_Moments(kind);
    b.modulated = kind == Phase_Kind::Modulated;
    ph.N_Symmetry_Lines = 0;
    if (ph.Isy == 0) {
        set_up_from_group(job, b, symbol);
    } else {
        if (!read_header(job, b) || !check_limits(job, b, matrix_slots)) return;
        set_up_listed(job, b, symbol);
    }
    b.kept_rotation.assign(std::size_t(Max_Operators), Mat3<int>{});
    b.kept_number.assign(std::size_t(Max_Operators), 0);
    b.kept_index.assign(std::size_t(Max_Operators), 0);
    b.kept_translation.assign(std::size_t(Max_Operators), Vec3<float>{});
    b.operator_line.assign(std::size_t(std::max(b.operators, 0)), 0);
    b.operator_source.assign(std::size_t(std::max(b.operators, 0)), std::string());
    const auto& group = ph.Phase_Space_Group;
    for (int s = 1; s <= b.operators; ++s) {
        Operator_Work op;
        if (ph.Isy == 0) {
            op.rotation = group.SYMOP[std::size_t(s - 1)].Rotation;
            op.translation = group.SYMOP[std::size_t(s - 1)].Translation;
        } else if (ph.Isy == 1) {
            if (!read_matrix_operator(job, b, s, op)) return;
        } else if (!read_text_operator(job, b, s, op)) {
            return;
        }
        keep_operator(job, b, s, op);
    }
    if (ph.Isy != 0) {
        if (!build_listed_group(job, b, symbol)) return;
        keep_generated_group(job, b, symbol);
    }
    if (!complete(job, b)) return;
    if (b.magnetic && Magnetic_Part(kind) && ph.Isy == 0 && ph.Magnetic_Symmetry_Given == 1)
        read_time_reversal(job, b);
}

}  // namespace RCF_Reader

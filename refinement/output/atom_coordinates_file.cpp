// The atom-coordinate file of a phase: a short keyword header, then every position generated
// from the phase's atoms by its operators, optionally carried into the new cell of the phase's
// multiple-cell transformation and, for modulated phases, repeated over the commensurate
// supercell with the displacements added; magnetic phases carry each position's moment.
#include "refinement/output/final_output.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_products.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/calc/commensurate_cell.hpp"
#include "refinement/cycle/output_vectors.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/final_output.hpp"

namespace Refinement_Output {

using LTMD_Text_Utilities::Fixed_Length;

using namespace Refinement_Model;
using LTMD::Mat3;
using LTMD::Vec3;
using LTMD_Text_Utilities::Trim_Right;

namespace {

constexpr int Max_Positions = 384;    // generated positions of one atom
constexpr float Same_Position = 0.0002f;

// Brings every component into [0, 1): the net amount added per component is the lattice shift.
void Reduce(Vec3<float>& v, Vec3<float>& shift) {
    shift = {0.0f, 0.0f, 0.0f};
    for (std::size_t c = 0; c < 3; ++c) {
        if (!std::isfinite(v[c])) continue;
        // Whole cells first, so that a far-off value needs no long loop; then the one-step rule.
        const float whole = std::floor(v[c]);
        v[c] -= whole;
        shift[c] -= whole;
        for (int pass = 0; pass < 4; ++pass) {
            if (v[c] < 0.0f) {
                v[c] += 1.0f;
                shift[c] += 1.0f;
            } else if (v[c] >= 0.99999f) {
                v[c] -= 1.0f;
                shift[c] -= 1.0f;
            } else {
                break;
            }
        }
    }
}

void Reduce(Vec3<float>& v) {
    Vec3<float> s;
    Reduce(v, s);
}

// One pass of the completion rule: at or above 0.99999 one down, then below 0 one up.
void Into_Range(Vec3<float>& v) {
    for (float& x : v) {
        if (x >= 0.99999f) x -= 1.0f;
        if (x < 0.0f) x += 1.0f;
    }
}

Vec3<float> Times(const Mat3<float>& m, const Vec3<float>& v) {
    Vec3<float> out{};
    for (std::size_t i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return out;
}

float Dot(const Vec3<float>& a, const Vec3<float>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool Same(const Vec3<float>& e, const Vec3<float>& y) {
    for (std::size_t c = 0; c < 3; ++c)
        if (std::fabs(e[c] - y[c]) > Same_Position) return false;
    return true;
}

// The same position up to a centring vector taken with either sign per component.
bool Same_By_Centring(const Vec3<float>& e, const Vec3<float>& y, const Vec3<float>& t) {
    for (std::size_t c = 0; c < 3; ++c)
        if (std::fabs(e[c] - y[c] + t[c]) > Same_Position && std::fabs(e[c] - y[c] - t[c]) > Same_Position) return false;
    return true;
}

// sign(q) T(|q|) of the reference rotations; the zero matrix for q = 0.
Mat3<float> Signed_Rotation(int q) {
    Mat3<float> m{};
    if (q == 0 || std::abs(q) > LTMD_Space_Group_Operations::Num_Reference_Rotations) return m;
    const auto& r = LTMD_Space_Group_Operations::Reference_Rotations[std::size_t(std::abs(q) - 1)].Rotation;
    const float s = q > 0 ? 1.0f : -1.0f;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) m[i][j] = s * float(r[i][j]);
    return m;
}

const Mat3<float> Identity = {{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};

// Stored number of the vector an atom's Vek names (the opposite vectors follow the given ones).
int Vector_Of(const Phase_Record& ph, int vek, bool opposite_added) {
    if (vek > 0) return vek;
    if (vek == 0) return 1;
    return opposite_added ? ph.Nvk / 2 + std::abs(vek) : std::abs(vek) + 1;
}

Vec3<float> Propagation_Vector(const Phase_Record& ph, int v) {
    if (v < 1 || v > Max_Operators) v = 1;
    const Real3& k = ph.Propagation_Vectors[std::size_t(v - 1)];
    return {k[0], k[1], k[2]};
}

struct Writer {
    runtime::Whole_File* file;
    void Line(std::string_view text) { file->Check(runtime::Write_Line(file->Unit(), text)); }
    template <class... A>
    void Put(std::string_view format, const A&... items) {
        file->Check(runtime::Write(file->Unit(), format, items...));
    }
};

// The working values of one atom-coordinate file, shared by its steps.
struct Atom_File_Work {
    Atom_File_Work(int number, const Phase_Record& phase) : ph_number(number), ph(phase) {}
    int ph_number;
    const Phase_Record& ph;
    Phase_Kind kind{};
    int irf = 0;
    int off = 0, nat = 0;
    std::vector<Vec3<float>> centring;
    bool magnetic = false, modulated = false, conical = false;
    bool opposite_added = false;
    int z = 0;  // propagation vectors given (the opposite ones not counted)
    Mat3<float> d = Identity, d_inverse{};
    Vec3<float> origin{};
    std::array<int, 3> factors = {1, 1, 1};
    std::vector<Vec3<float>> new_centring;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    decltype(Phase_Record::Moment_Matrix) moment_matrix{};
    int operators = 0;
    Vec3<float> e1{}, e2{}, e3{};  // cone vectors of a conical phase
    std::vector<Vec3<float>> listed;      // positions of the current atom (new cell)
    std::vector<Vec3<float>> listed_old;  // the same positions in the phase's own cell
    std::vector<int> range;               // operators applied to the current atom
    bool overflow = false;
};

// The real and imaginary moment parts of an atom and, for a conical phase, its axial part.
struct Atom_Moment {
    Vec3<float> r{}, im{}, f{};
};

// One generated position of an atom, as its record shows it.
struct Generated_Position {
    Vec3<float> w{};   // the image brought into [0, 1)
    Vec3<float> y{};   // the position in the new cell
    Vec3<float> u{};   // the displacement of a modulated phase
    Vec3<float> rp{}, ip{};
    float phase = 0.0f;
    int i1 = 0, i2 = 0, i3 = 0;
    int number = 0;
};

// New coordinates D^-1 (x - p), reduced into the cell.
Vec3<float> New_Cell(const Atom_File_Work& work, const Vec3<float>& x) {
    const Vec3<float>& origin = work.origin;
    Vec3<float> y = Times(work.d_inverse, Vec3<float>{x[0] - origin[0], x[1] - origin[1], x[2] - origin[2]});
    Reduce(y);
    return y;
}

std::string Generated_Label(const std::string& label, int number) {
    const std::string digits = runtime::Format(number <= 9 ? "(I1)" : (number <= 99 ? "(I2)" : "(I3)"), number);
    return Fixed_Length(label + "_" + digits, 10);
}

void Write_Plain_Position(Writer& out, const std::string& label, const Vec3<float>& y, int number) {
    out.Put("(A8,1X,3F8.5)", Generated_Label(label, number), y[0], y[1], y[2]);
}

// Records a position of the current atom; false (and the overflow noted) once the atom is full.
bool Append_Position(Atom_File_Work& work, const Vec3<float>& y, const Vec3<float>& old) {
    if (int(work.listed.size()) >= Max_Positions) {
        work.overflow = true;
        return false;
    }
    work.listed.push_back(y);
    work.listed_old.push_back(old);
    return true;
}

// 1. Set-up: the phase's kind, its atoms and the centring vectors of its lattice.
void Set_Up_Atom_File(const Refinement_Job& job, Atom_File_Work& work, int off) {
    const Phase_Record& ph = work.ph;
    work.kind = Phase_Kind_Of(ph);
    work.irf = job.Per_Pattern_Block[0].Phase[std::size_t(work.ph_number - 1)].Irf;
    work.off = std::clamp(off, 0, Max_Atoms);
    work.nat = std::clamp(ph.Nat, 0, Max_Atoms - work.off);

    namespace SG = LTMD_Space_Group_Operations;
    SG::Lattice_From_Symbol(Fixed_Length(ph.Space_Group_Symbol, 20));
    const int lattice_points = std::clamp(SG::Working_Lattice.Num_Points, 1, SG::Max_Centring_Vectors);
    work.centring.assign(SG::Working_Lattice.Vectors.begin(), SG::Working_Lattice.Vectors.begin() + lattice_points);
    const Phase_Kind kind = work.kind;
    work.magnetic = Magnetic_Only(kind) || kind == Phase_Kind::Nuclear_And_Magnetic ||
                    (kind == Phase_Kind::Modulated && ph.Jdi != 2);
    work.modulated = kind == Phase_Kind::Modulated;
    work.conical = kind == Phase_Kind::Conical_Magnetic;
}

// 2. Header.
void Write_Atom_File_Header(const Atom_File_Work& work, Writer& out) {
    const Phase_Record& ph = work.ph;
    const auto& cell = ph.Cell;
    out.Put("(A,I3)", "TITLE  Atom coordinates of phase no:", work.ph_number);
    out.Put("(A,6F11.6)", "CELL ", cell.Lengths[0], cell.Lengths[1], cell.Lengths[2], cell.Angles[0], cell.Angles[1],
            cell.Angles[2]);
    out.Line("SPGR " + Fixed_Length(ph.Space_Group_Symbol, 20));
}

// 3. Propagation vectors.
void Write_Propagation_Vectors(Atom_File_Work& work, Writer& out) {
    const Phase_Record& ph = work.ph;
    work.opposite_added = ph.Minus_K_Distinct == 'Y';
    const int stored_vectors = std::clamp(ph.Nvk, 0, Max_Operators);
    work.z = work.opposite_added ? stored_vectors / 2 : stored_vectors;
    const int z = work.z;
    if (!work.magnetic && !work.modulated) return;
    out.Put("(A,I3)", "JBTV ", 1);
    if (work.kind == Phase_Kind::Conical_Magnetic && work.irf == 0) {
        out.Put("(A,I3)", "VECK ", z + 1);
        out.Put("(A,I1,A,3F9.5)", "Vk_", 1, " ", 0.0f, 0.0f, 0.0f);
        const Vec3<float> k1 = Propagation_Vector(ph, 1);
        out.Put("(A,I1,A,3F9.5)", "Vk_", 2, " ", k1[0], k1[1], k1[2]);
    } else {
        out.Put("(A,I3)", "VECK ", z);
        for (int j = 1; j <= z; ++j) {
            const bool dep = ph.Displacement_Kvec_Used[std::size_t(j)], mag = ph.Moment_Kvec_Used[std::size_t(j)];
            const char* descriptor = dep && mag ? "DEP MAG" : (dep ? "  DEP" : (mag ? "  MAG" : " MAG"));
            const Vec3<float> k = Propagation_Vector(ph, j);
            out.Line("Vk_" + std::to_string(j) + " " +
                     runtime::Format("(3F9.5,3X,A)", k[0], k[1], k[2], Fixed_Length(descriptor, 16)));
        }
    }
}

// 4. Cell transformation: new coordinates D^-1 (x - p), D as shown on the CELL_T lines.
// Only |Jdi| = 2 gives a new cell; the other phases keep their own (the identity).
void Set_Up_Cell_Transformation(Refinement_Job& job, Atom_File_Work& work, Writer& out) {
    const Phase_Record& ph = work.ph;
    const bool new_cell_given = std::abs(ph.Jdi) == 2;
    Mat3<float>& d = work.d;
    for (std::size_t i = 0; i < 3 && new_cell_given; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            d[i][j] = ph.Jdi == -2 ? ph.Cell_Transform.M[j][i] : ph.Cell_Transform.M[i][j];
    int singular = 0;
    LTMD_Vector_Geometry::Invert_Matrix_3x3_Checked(d, work.d_inverse, singular);
    if (singular != 0) {
        // No new cell can be formed: the positions stay in the phase's own cell.
        Write_Screen_Message(" => Singular cell transformation of phase " + std::to_string(work.ph_number) +
                             ": atom coordinates written in the original cell");
        work.d_inverse = Identity;
    }
    work.origin = new_cell_given ? Vec3<float>{ph.Cell_Transform.T[0], ph.Cell_Transform.T[1], ph.Cell_Transform.T[2]}
                                 : Vec3<float>{};
    if (work.modulated) {
        work.factors = Refinement_Calc::Commensurate_Cell_Factors(job, work.ph_number, work.z);
        out.Put("(A,3I4)", "M_CEL", work.factors[0], work.factors[1], work.factors[2]);
        for (std::size_t i = 0; i < 3; ++i)
            out.Put("(A,3F6.1,F8.3)", "CELL_T", d[i][0], d[i][1], d[i][2], work.origin[i]);
    }
    // Centring vectors as steps of the new cell, for the duplicate test of the new positions.
    for (const Vec3<float>& c : work.centring) work.new_centring.push_back(Times(work.d_inverse, c));
}

// 5. Operator set: a copy of the phase's group, completed by the inversion for a magnetic
// phase with Cen = 2 (the phase's own group is left as it is), with the moment matrices of
// the added operators taken from the operators they invert.
void Build_Operator_Set(const Refinement_Job& job, Atom_File_Work& work) {
    namespace SG = LTMD_Space_Group_Operations;
    const Phase_Record& ph = work.ph;
    SG::Symmetry_Group_Type& group = work.group;
    auto& moment_matrix = work.moment_matrix;
    group = ph.Phase_Space_Group;
    moment_matrix = ph.Moment_Matrix;
    if (work.magnetic && ph.Cen == 2 && group.Num_Ops > 0) {
        const int nops = std::min<int>(group.Num_Ops, int(group.SYMOPSYMB.size()));
        std::vector<std::string> generators;
        for (int i = 0; i < nops; ++i) generators.push_back(Fixed_Length(group.SYMOPSYMB[std::size_t(i)], 80));
        generators.push_back("-x,-y,-z");
        SG::Symmetry_Group_Type rebuilt;
        SG::Set_SpaceGroup(Fixed_Length(ph.Space_Group_Symbol, 20), rebuilt, generators, int(generators.size()), "GEN");
        if (!SG::Space_Group_Error) {
            group = rebuilt;
            for (int j = 0; j < work.nat; ++j) {
                const int m = job.Atom[std::size_t(work.off + j)].Mag;
                if (m < 1 || m > Max_Magnetic_Matrices) continue;
                for (int op = 1; op <= group.Num_Ops && nops + op <= Max_Operators; ++op)
                    moment_matrix[std::size_t(m - 1)][std::size_t(nops + op - 1)] = moment_matrix[std::size_t(m - 1)][std::size_t(op - 1)];
            }
        }
    }
    int operators = work.magnetic && ph.Cen == 2 ? group.Multiplicity : group.Num_Ops;
    operators = std::clamp(operators, 0, int(group.SYMOP.size()));
    if (Positive_Form_Of(ph.Jbt, Phase_Kind::Conical_Magnetic) || operators == 0)
        operators = std::min<int>(1, int(group.SYMOP.size()));
    work.operators = operators;
}

// 6. Cone vectors of a conical phase, from the first atom's axis angles.
void Set_Up_Cone_Vectors(const Refinement_Job& job, Atom_File_Work& work) {
    if (!work.conical || work.nat <= 0) return;
    using LTMD_Numerics::Cosine_Deg_Single;
    using LTMD_Numerics::Sine_Deg_Single;
    const auto& cell = work.ph.Cell;
    const Atom_Record& first = job.Atom[std::size_t(work.off)];
    const float phi = first.Param[8], theta = first.Param[9];
    const float a = cell.Lengths[0], b = cell.Lengths[1], c = cell.Lengths[2];
    work.e1 = {Cosine_Deg_Single(phi) * Cosine_Deg_Single(theta) * a, Sine_Deg_Single(phi) * Cosine_Deg_Single(theta) * b,
               -Sine_Deg_Single(theta) * c};
    work.e2 = {-Sine_Deg_Single(phi) * a, Cosine_Deg_Single(phi) * b, 0.0f};
    work.e3 = {Cosine_Deg_Single(phi) * Sine_Deg_Single(theta) * a, Sine_Deg_Single(phi) * Sine_Deg_Single(theta) * b,
               Cosine_Deg_Single(theta) * c};
}

// The moment of an atom in crystal components: from the cone for a conical phase, from the
// spherical components for the negative phase codes, as given otherwise.
Atom_Moment Moment_Of_Atom(const Atom_File_Work& work, const Atom_Record& a) {
    const auto& cell = work.ph.Cell;
    const auto& p = a.Param;
    Atom_Moment m;
    Vec3<float>& r = m.r;
    Vec3<float>& im = m.im;
    if (work.conical) {
        using LTMD_Numerics::Cosine_Deg_Single;
        using LTMD_Numerics::Sine_Deg_Single;
        const float mom = p[5], phic = p[6];
        const auto scaled = [&](const Vec3<float>& e, float s) { return Vec3<float>{s * e[0], s * e[1], s * e[2]}; };
        r = Times(cell.Orth_Cr_cel, scaled(work.e1, Sine_Deg_Single(phic) * mom));
        im = Times(cell.Orth_Cr_cel, scaled(work.e2, Sine_Deg_Single(phic) * mom));
        if (work.irf == 0) m.f = Times(cell.Orth_Cr_cel, scaled(work.e3, Cosine_Deg_Single(phic) * mom));
    } else {
        const Phase_Record& ph = work.ph;
        r = {p[5], p[6], p[7]};
        im = {p[8], p[9], p[10]};
        if (Negative_Form_Of(ph.Jbt, Phase_Kind::Magnetic) ||
            Negative_Form_Of(ph.Jbt, Phase_Kind::Nuclear_And_Magnetic) ||
            Negative_Form_Of(ph.Jbt, Phase_Kind::Modulated)) {
            const Vec3<float> s = cell.Lengths;
            Vec3<float> rc{}, ic{};
            Refinement_Cycle::Spherical_Moment_To_Crystal(r[0], r[1], r[2], cell.Orth_Cr_cel, s, rc);
            Refinement_Cycle::Spherical_Moment_To_Crystal(im[0], im[1], im[2], cell.Orth_Cr_cel, s, ic);
            r = rc;
            im = ic;
        }
    }
    return m;
}

// The operators applied to an atom: its own In..Fin range (the identity first) for a
// non-magnetic phase, every operator of the set otherwise.
void Set_Operator_Range(Atom_File_Work& work, const Atom_Record& a) {
    std::vector<int>& range = work.range;
    range.clear();
    if (a.In != 0 && a.Fin != 0 && !work.magnetic) {
        if (a.In <= a.Fin) {
            range.push_back(1);
            for (int op = std::max(a.In, 2); op <= a.Fin; ++op) range.push_back(op);
        }
    } else {
        for (int op = 1; op <= work.operators; ++op) range.push_back(op);
    }
}

// The moment of a generated position and its phase: the atom's moment turned by its moment
// matrix for operator op, the phase from the lattice shift s of the image.
void Set_Position_Moment(const Atom_File_Work& work, const Atom_Record& a, const Atom_Moment& moment, int op, int v,
                         const Vec3<float>& s, Generated_Position& q) {
    const Phase_Record& ph = work.ph;
    const auto& p = a.Param;
    const Vec3<float>& r = moment.r;
    const Vec3<float>& im = moment.im;
    const Vec3<float>& w = q.w;
    q.rp = r;
    q.ip = im;
    float phase = 0.0f;
    if (work.magnetic) {
        const Vec3<float> kv = Propagation_Vector(ph, v >= 1 && v <= Max_Operators ? v : 1);
        phase = ph.Nvk == 0 ? 0.0f : Dot(kv, s);
        phase += p[11];
        if (work.conical) {
            phase += p[7] - Dot(kv, w);
        } else {
            const int m = a.Mag;
            Mat3<float> mm = Identity;
            if (m >= 1 && m <= Max_Magnetic_Matrices && op <= Max_Operators) {
                mm = Signed_Rotation(work.moment_matrix[std::size_t(m - 1)][std::size_t(op - 1)]);
                phase += ph.Moment_Phase[std::size_t(m - 1)][std::size_t(op - 1)];
            } else if (m != 0) {
                mm = Mat3<float>{};
            }
            const Vec3<float> zero{};
            Refinement_Cycle::Apply_Operator_Scaled_Translation(mm, r, q.rp, zero, 0);
            Refinement_Cycle::Apply_Operator_Scaled_Translation(mm, im, q.ip, zero, 0);
        }
    }
    q.phase = phase;
}

// The record of a generated position, in the layout of the phase's kind and Jdi.
void Write_Position_Record(const Atom_File_Work& work, Writer& out, const Atom_Record& a, const Atom_Moment& moment,
                           const std::string& label, const Generated_Position& q) {
    const auto& p = a.Param;
    const Vec3<float>& f = moment.f;
    const Vec3<float>&w = q.w, &y = q.y, &u = q.u, &rp = q.rp, &ip = q.ip;
    const float phase = q.phase;
    const std::string lab = Fixed_Length(a.Atom, 6), typ = Fixed_Length(a.Typ, 4);
    const int vek_shown = std::max(1, std::abs(a.Vek));
    if (work.ph.Jdi == -1) {
        if (work.conical) {
            out.Put("(a,a,1x,5f9.5,5x,a)", "ATOM ", lab, w[0], w[1], w[2], p[3], 1.0f, typ);
            if (work.irf == 0) {
                out.Put("(a,i3,1x,6f9.3,f9.5)", "MK_P ", 1, f[0], f[1], f[2], 0.0f, 0.0f, 0.0f, 0.0f);
                out.Put("(a,i3,1x,6f9.3,f9.5)", "MK_P ", 2, rp[0], rp[1], rp[2], ip[0], ip[1], ip[2], phase);
            } else {
                out.Put("(a,i3,1x,6f9.3,f9.5)", "MK_P ", vek_shown, rp[0], rp[1], rp[2], ip[0], ip[1], ip[2], phase);
            }
        } else if (a.Vek >= -1 && a.Vek <= 1) {
            out.Put("(a,a,1x,5f9.5,5x,a,/a,i3,1x,6f9.3,f9.5)", "ATOM ", lab, w[0], w[1], w[2], p[3], 1.0f, typ, "MK_P ",
                    vek_shown, rp[0], rp[1], rp[2], ip[0], ip[1], ip[2], phase);
        } else {
            out.Put("(a,i3,1x,6f9.3,f9.5)", "MK_P ", std::abs(a.Vek), rp[0], rp[1], rp[2], ip[0], ip[1], ip[2], phase);
        }
    } else if (work.magnetic) {
        const auto& c = a.Code;
        out.Put("(a,1x,a,i3,1x,i2,1x,5f8.5,3f8.3,/16x,8f8.2,/,6f8.3,f8.5,/,7f8.2)", lab, typ, a.Mag, a.Vek, w[0], w[1],
                w[2], p[3], 1.0f, rp[0], rp[1], rp[2], c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], ip[0], ip[1], ip[2],
                p[12], p[13], p[14], phase, c[8], c[9], c[10], c[12], c[13], c[14], c[11]);
    } else if (work.modulated) {
        const auto& c = a.Code;
        out.Put("(a,1x,a,i3,1x,i2,1x,5f8.5,2i5,3x,3f10.5, 3f4.1,/16x,5f8.2,13x,3f10.5)", lab, typ, a.Mag, a.Vek, y[0],
                y[1], y[2], p[3], 1.0f, 0, 0, w[0], w[1], w[2], float(q.i1), float(q.i2), float(q.i3), c[0], c[1], c[2],
                c[3], c[4], u[0], u[1], u[2]);
    } else {
        Write_Plain_Position(out, label, y, q.number);
    }
}

// The images of atom n (record a) under operator op, over the commensurate supercell of a
// modulated phase; an image already listed (or, outside a magnetic phase, one centring step
// from a listed one) ends the operator's images.
void Write_Operator_Images(Refinement_Job& job, Atom_File_Work& work, Writer& out, int n, const Atom_Record& a, int op, int v,
                           const Atom_Moment& moment, const std::string& label) {
    const auto& group = work.group;
    if (op < 1 || op > int(group.SYMOP.size())) return;
    const auto& p = a.Param;
    const auto& factors = work.factors;
    const auto& so = group.SYMOP[std::size_t(op - 1)];
    Mat3<float> rot{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) rot[i][j] = float(so.Rotation[i][j]);
    bool duplicate = false;
    for (int i1 = 0; i1 < factors[0] && !duplicate; ++i1)
        for (int i2 = 0; i2 < factors[1] && !duplicate; ++i2)
            for (int i3 = 0; i3 < factors[2] && !duplicate; ++i3) {
                Vec3<float> g{};
                if (work.conical) g = {p[0], p[1], p[2]};
                else Refinement_Cycle::Apply_Operator_Scaled_Translation(rot, Vec3<float>{p[0], p[1], p[2]}, g, so.Translation, 1);
                Generated_Position q;
                q.i1 = i1;
                q.i2 = i2;
                q.i3 = i3;
                Vec3<float>& w = q.w;
                w = g;
                Vec3<float> s{};
                Reduce(w, s);
                Vec3<float>& u = q.u;
                Vec3<float> old = {w[0] - s[0], w[1] - s[1], w[2] - s[2]};
                if (work.modulated) {
                    const Real3 du = Refinement_Calc::Atom_Moment_Components(job, work.ph_number, n, op, i1, i2, i3);
                    u = {du[0], du[1], du[2]};
                    old = {old[0] + float(i1) + u[0], old[1] + float(i2) + u[1], old[2] + float(i3) + u[2]};
                }
                q.y = New_Cell(work, old);
                const Vec3<float>& y = q.y;
                if (op > 1) {
                    for (const Vec3<float>& e : work.listed) {
                        if (Same(e, y)) duplicate = true;
                        for (std::size_t l = 1; !duplicate && !work.magnetic && l < work.new_centring.size(); ++l)
                            if (Same_By_Centring(e, y, work.new_centring[l])) duplicate = true;
                        if (duplicate) break;
                    }
                    if (duplicate) break;
                }
                if (!Append_Position(work, y, old)) break;
                q.number = int(work.listed.size());
                Set_Position_Moment(work, a, moment, op, v, s, q);
                Write_Position_Record(work, out, a, moment, label, q);
            }
}

// Completion of a new cell: the inverted images, then the centred ones, each formed in the
// phase's own cell and carried into the new one.
void Complete_New_Cell(Atom_File_Work& work, Writer& out, const std::string& label) {
    const auto try_candidate = [&](const Vec3<float>& old) {
        Vec3<float> in_range = old;
        Into_Range(in_range);
        const Vec3<float> y = New_Cell(work, in_range);
        for (const Vec3<float>& e : work.listed)
            if (Same(e, y)) return;
        if (!Append_Position(work, y, in_range)) return;
        Write_Plain_Position(out, label, y, int(work.listed.size()));
    };
    if (work.ph.Cen == 2) {
        const std::size_t before = work.listed_old.size();
        for (std::size_t i = 0; i < before; ++i) {
            const Vec3<float> e = work.listed_old[i];
            try_candidate({-e[0], -e[1], -e[2]});
        }
    }
    const auto& centring = work.centring;
    if (centring.size() > 1) {
        const std::size_t before = work.listed_old.size();
        for (std::size_t l = 1; l < centring.size(); ++l)
            for (std::size_t i = 0; i < before; ++i) {
                const Vec3<float> e = work.listed_old[i];
                try_candidate({e[0] + centring[l][0], e[1] + centring[l][1], e[2] + centring[l][2]});
            }
    }
}

// 7. The positions of atom n: every operator's images, then the completion of a new cell.
void Write_Atom_Positions(Refinement_Job& job, Atom_File_Work& work, Writer& out, int n) {
    const Phase_Record& ph = work.ph;
    const Atom_Record& a = job.Atom[std::size_t(n - 1)];
    if (Magnetic_Part(work.kind) && std::abs(ph.Jdi) == 1 && a.N_t != 1 && a.N_t != 3) return;
    const Atom_Moment moment = Moment_Of_Atom(work, a);
    const int v = Vector_Of(ph, a.Vek, work.opposite_added);
    Set_Operator_Range(work, a);
    work.listed.clear();
    work.listed_old.clear();
    const std::string label(Trim_Right(a.Atom));
    for (int op : work.range) Write_Operator_Images(job, work, out, n, a, op, v, moment, label);
    if (std::abs(ph.Jdi) == 2 && !work.magnetic) Complete_New_Cell(work, out, label);
}

}  // namespace

void Write_Atom_Coordinates_File(Refinement_Job& job, int ph_number, int off) {
    if (ph_number < 1 || ph_number > Max_Phases) return;
    Atom_File_Work work(ph_number, job.Phase[std::size_t(ph_number - 1)]);
    Set_Up_Atom_File(job, work, off);

    const std::string name = std::string(Trim_Right(job.Job.Control_File_Code)) + Phase_File_Label(ph_number) + ".atm";
    runtime::Whole_File file;
    if (!file.Open(name, runtime::Form::Formatted, 22)) {
        Write_Screen_Message(" => Error opening file: " + name + " Unit:22");
        return;
    }
    Writer out{&file};

    Write_Atom_File_Header(work, out);
    Write_Propagation_Vectors(work, out);
    Set_Up_Cell_Transformation(job, work, out);
    Build_Operator_Set(job, work);
    Set_Up_Cone_Vectors(job, work);
    work.listed.reserve(Max_Positions);
    work.listed_old.reserve(Max_Positions);
    for (int n = work.off + 1; n <= work.off + work.nat; ++n) Write_Atom_Positions(job, work, out, n);
    if (work.overflow)
        Write_Screen_Message(" => More than 384 positions for an atom of phase " + std::to_string(ph_number) +
                             ": the further ones are not written to " + name);

    // 8. The file is put in place.
    if (!file.Commit()) Write_Screen_Message(" => Error writing file: " + name);
}

}  // namespace Refinement_Output

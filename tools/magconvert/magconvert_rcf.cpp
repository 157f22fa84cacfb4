// magconvert: the control-file template of one magnetic structure, the instrument file and
// the magnetic form-factor codes of its atoms.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/magnetic/mcif_read.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/magconvert/magconvert.hpp"

namespace Magconvert {

using LTMD_Text_Utilities::Lower_Case_Copy;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Upper_Case_Copy;
using runtime::Fixed;

namespace {

constexpr std::size_t Species_Length = 6;
constexpr std::size_t Instrument_Line_Length = 180;
constexpr std::size_t Title_Length = 80;
// An atom counts as magnetic from this moment size on.
constexpr float Magnetic_Moment_Threshold = 0.01f;

// Values of one keyword line read in free format; false when any cannot be read.
bool Read_Free_Values(std::string_view text, std::span<float> values) {
    return runtime::Read_List(text, values).ok();
}

// Writes the lines in order to the unit, keeping the first failure.
class Line_Writer {
public:
    explicit Line_Writer(int unit) : unit_(unit) {}
    void Line(std::string_view text) { Keep(runtime::Write_Line(unit_, text)); }
    template <class... A>
    void Formatted(std::string_view format, const A&... items) {
        Keep(runtime::Write(unit_, format, items...));
    }
    const runtime::Io_Result& Result() const { return result_; }

private:
    void Keep(const runtime::Io_Result& r) {
        if (!r.ok() && result_.ok()) result_ = r;
    }
    int unit_;
    runtime::Io_Result result_;
};

// The species of the nuclear phase: the ion of a form-factor code (MMN2 gives Mn2+, JHO3 Ho3+),
// whose scattering length the refinement program finds; any other species as it stands.
std::string Nuclear_Species(std::string_view species) {
    if (!LTMD_Magnetic_Symmetry::Is_Magnetic_Form_Factor_Code(species)) return std::string(species);
    const std::string code = Upper_Case_Copy(LTMD_Text_Utilities::Trim_Blanks(species));
    const std::string element = code.substr(1, code.size() - 2);
    return element.substr(0, 1) + Lower_Case_Copy(element.substr(1)) + code.back() + "+";
}

// The label of a magnetic atom line, which the refinement program reads as a word of at most
// 4 characters: a longer label loses its underscores, then is cut (Mn1_1 gives Mn11, Fe1_long
// Fe1l). The nuclear phase keeps the label to its 6 characters.
constexpr std::size_t Magnetic_Line_Label_Length = 4;
constexpr std::size_t Nuclear_Line_Label_Length = 6;
std::string Magnetic_Line_Label(std::string_view label) {
    std::string text(Trim_Right(label));
    if (text.size() <= Magnetic_Line_Label_Length) return text;
    text.erase(std::remove(text.begin(), text.end(), '_'), text.end());
    if (text.empty()) text = std::string(Trim_Right(label));
    return text.substr(0, std::min(text.size(), Magnetic_Line_Label_Length));
}

bool Is_Magnetic(const LTMD_Atom_Lists::Magnetic_Atom_Type& atom) { return atom.Vaviru >= Magnetic_Moment_Threshold; }

// The labels of one phase's atom lines, distinct: a label whose cut form is that of an atom
// before it ends instead in the smallest number, from 2, that gives a label of the width no
// other atom of the phase has (Mn1_site_a and Mn1_site_b give Mn1_si and Mn1_s2 in 6
// characters). Each label so changed is reported on standard output, so that the atom can be
// found again in the control file.
std::vector<std::string> Distinct_Labels(std::span<const LTMD_Atom_Lists::Magnetic_Atom_Type* const> atoms,
                                         std::size_t width, bool magnetic) {
    std::vector<std::string> labels;
    for (const auto* atom : atoms) {
        std::string label = magnetic ? Magnetic_Line_Label(atom->Label) : std::string(Trim_Right(atom->Label));
        labels.push_back(std::string(Trim_Right(std::string_view(label).substr(0, std::min(label.size(), width)))));
    }
    const std::vector<std::string> cut = labels;
    for (std::size_t i = 1; i < labels.size(); ++i) {
        const auto before = labels.begin() + std::ptrdiff_t(i);
        // Taken: the label of an atom before, or the cut label of one after.
        const auto taken = [&](const std::string& text) {
            return std::find(labels.begin(), before, text) != before ||
                   std::find(cut.begin() + std::ptrdiff_t(i + 1), cut.end(), text) != cut.end();
        };
        if (std::find(labels.begin(), before, labels[i]) == before) continue;
        for (int k = 2;; ++k) {
            const std::string number = std::to_string(k);
            if (number.size() >= width) break;  // more atoms of one label than the width can number
            const std::string candidate = cut[i].substr(0, std::min(cut[i].size(), width - number.size())) + number;
            if (taken(candidate)) continue;
            labels[i] = candidate;
            runtime::Write_Line(runtime::Output_Unit,
                                " => Atom " + std::string(Trim_Right(atoms[i]->Label)) + " is written " + candidate +
                                    " in the " + (magnetic ? "magnetic" : "nuclear") + " phase: its label cut to " +
                                    std::to_string(width) + " characters is that of another atom");
            break;
        }
    }
    return labels;
}

// The atoms the list holds (never past its array, whatever its count says).
std::span<const LTMD_Atom_Lists::Magnetic_Atom_Type> Listed_Atoms(const LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms) {
    const std::size_t n = atoms.N_Atoms > 0 ? static_cast<std::size_t>(atoms.N_Atoms) : 0;
    return {atoms.Atom.data(), std::min(n, atoms.Atom.size())};
}

// The time inversion as I2 with a leading blank written as "+": normally +1 or -1.
std::string Time_Inversion_Text(float theta) {
    std::string text = runtime::Format("(I2)", std::lround(theta));
    if (!text.empty() && text[0] == ' ') text[0] = '+';
    return text;
}

// The pattern's background points and plot range, placed in the default range 2 to 130
// degrees; another range takes them at the same fractions of its width, so the whole range is
// calculated and the default writes these very values.
constexpr double Default_Thmin = 2.0;
constexpr double Default_Thmax = 130.0;
constexpr std::array<double, 6> Background_Points = {2.0, 20.0, 40.0, 80.0, 100.0, 130.0};
constexpr double Plot_Start = 5.0;
constexpr double Plot_End = 120.0;

double In_Range(const Instrument_Settings& inst, double default_angle) {
    return inst.Thmin + (default_angle - Default_Thmin) * (double(inst.Thmax) - inst.Thmin) /
                            (Default_Thmax - Default_Thmin);
}

void Write_Pattern_Section(Line_Writer& out, std::string_view job_code, const Instrument_Settings& inst) {
    out.Line("COMM RCF-template automatically generated by magconvert for: " + std::string(Trim_Right(job_code)));
    out.Line("! Current global Chi2 (Bragg contrib.) =  9999999.0");
    out.Line("! Files => DAT-file:                ,  RCF-file: ");
    out.Line("!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut");
    out.Line("   3   7   2   6   2   0   1   0   0   0   0   0   0   0   0   0   0   0   1");
    out.Line("!");
    out.Line("!Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana");
    out.Line("   3   0   1   0   1   0   0   0   0  -3   0   0   0   0   0   0   0  ");
    out.Line("!");
    out.Line("! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt#  1");
    out.Formatted("(2F9.6,A)", inst.Lambda, inst.Lambda,
                  "   0.00000   30.000 15.0000 0.00000  0.0000  180.00   0.0000   0.0000");
    out.Line("!");
    out.Line("!NCY  Eps  R_at  R_an  R_pr  R_gl     Thmin       Step       Thmax    PSD    Sent0");
    out.Formatted("(A,3F12.4,A)", "  1  0.02  1.00  1.00  1.00  1.00", inst.Thmin, inst.Step, inst.Thmax,
                  "    0.000  0.000");
    out.Line("!");
    out.Line("!2Theta/TOF/E(Kev)   Background  for Pattern#   1");
    for (const double point : Background_Points)
        out.Formatted("(F10.2,A)", In_Range(inst, point), "             100.00         0.00");
    out.Line("! ");
    // Only what lies outside the range is excluded: below the first angle and above the last.
    out.Line("! Excluded regions (LowT  HighT) for Pattern#  1");
    out.Formatted("(2F13.2)", std::min(0.0, double(inst.Thmin)), double(inst.Thmin));
    out.Formatted("(2F13.2)", double(inst.Thmax), std::max(180.0, double(inst.Thmax)));
    out.Line("! ");
    out.Line("!");
    out.Line("       0      !Number of refined parameters");
    out.Line("!");
    out.Line("!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt#  1");
    out.Line("   0.00    0.00     0.00    0.00    0.00    0.00  0.00000    0.00   0");
}

void Write_Nuclear_Atoms(Line_Writer& out, std::span<const LTMD_Atom_Lists::Magnetic_Atom_Type> atoms) {
    out.Line("!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes");
    std::vector<const LTMD_Atom_Lists::Magnetic_Atom_Type*> written;
    for (const auto& atom : atoms) written.push_back(&atom);
    const std::vector<std::string> labels = Distinct_Labels(written, Nuclear_Line_Label_Length, false);
    for (std::size_t i = 0; i < written.size(); ++i) {
        const auto& atom = *written[i];
        out.Formatted("(a6,1x,a4,2x,4f9.5,f10.5,3i4,i5,2x,a/13x,4f9.2,f10.2)",
                      Fixed(labels[i], static_cast<int>(LTMD_Atom_Lists::Magnetic_Label_Length)),
                      Fixed(Nuclear_Species(atom.Scatt_Symbol), static_cast<int>(LTMD_Atom_Lists::Scatt_Symbol_Length)), atom.X,
                      atom.Biso, atom.Occ, 0, 0, 0, 0, "  # ", std::array<float, 5>{});
    }
}

void Write_Magnetic_Atoms(Line_Writer& out, std::span<const LTMD_Atom_Lists::Magnetic_Atom_Type> atoms) {
    out.Line("!Atom   Typ  Mag Vek    X      Y      Z       Biso    Occ      Rx      Ry      Rz");
    out.Line("!     Ix     Iy     Iz    beta11  beta22  beta33    MagPh");
    std::vector<const LTMD_Atom_Lists::Magnetic_Atom_Type*> written;
    for (const auto& atom : atoms)
        if (Is_Magnetic(atom)) written.push_back(&atom);
    const std::vector<std::string> labels = Distinct_Labels(written, Magnetic_Line_Label_Length, true);
    for (std::size_t i = 0; i < written.size(); ++i) {
        const auto& atom = *written[i];
        const std::string_view symbol = atom.Scatt_Symbol;
        const std::string code =
            Magnetic_Form_Factor_Code(symbol.substr(0, std::min(symbol.size(), LTMD_Atom_Lists::Scatt_Symbol_Length)));
        out.Formatted("(a6,1x,a4,i3,1x,i2,1x,4f8.5,f9.5,3f8.3,2x,a/tr18,4f8.2,f9.2,3f8.2/tr2,6f8.3,f9.5/tr2,6f8.2,f9.2)",
                      Fixed(labels[i], static_cast<int>(LTMD_Atom_Lists::Magnetic_Label_Length)),
                      Fixed(code, 4), 1,
                      0, atom.X, atom.Biso, atom.Occ, atom.Rk[0], "    #", std::array<float, 8>{}, atom.Ik[0],
                      std::array<float, 4>{}, std::array<float, 7>{});
    }
}

void Write_Phase(Line_Writer& out, int phase, std::string_view job_code, const LTMD_Unit_Cell::Cell_Type& cell,
                 const LTMD_Magnetic_Symmetry::Magnetic_Space_Group_Type& group,
                 std::span<const LTMD_Atom_Lists::Magnetic_Atom_Type> atoms, int nmag, const Instrument_Settings& inst) {
    const bool magnetic = phase == 2;
    const std::string rule = "!" + std::string(79, '-');
    out.Line(rule);
    out.Formatted("(A,I3,A,F8.2)", "!  Data for PHASE number: ", phase, "  ==> Current R_Bragg for Pattern#  1: ", 0.0f);
    out.Line(rule);
    std::string title = (magnetic ? "Magnetic structure of: " : "Nuclear structure of: ") + std::string(Trim_Right(job_code));
    out.Line(Trim_Right(std::string_view(title).substr(0, std::min(title.size(), Title_Length))));
    out.Line("!");
    out.Line(magnetic ? "!Nat Dis Mom Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More"
                      : "!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More");
    const int nat = magnetic ? nmag : static_cast<int>(atoms.size());
    out.Formatted("(3I4,3F4.1,5I4,F15.3,3I4)", nat, 0, 0, 0.0f, 0.0f, 1.0f, magnetic ? 1 : 0, 0, 2, 0, 0, 0.0f, 0, 7, 0);
    out.Line("!");
    out.Formatted("(A20,A)", Fixed("P -1", 20),
                  magnetic ? "     <--Space group symbol for hkl generation" : "     <--Space group symbol");
    out.Line("!Nsym Cen Laue MagMat");
    // The operators written are those the group holds, never past the extents of its lists.
    const std::size_t count = group.Multiplicity > 0 ? static_cast<std::size_t>(group.Multiplicity) : 0;
    const std::size_t nops = std::min({count, group.Operator_Texts.size(), group.Moment_Operator_Texts.size(),
                                       group.Magnetic_Operators.size()});
    out.Formatted("(4I4)", static_cast<int>(nops), 1, 1, 1);
    out.Line("!");
    for (std::size_t k = 0; k < nops; ++k) {
        const std::string text = " " + std::string(Trim_Right(group.Operator_Texts[k])) + " " +
                                 std::string(Trim_Right(group.Moment_Operator_Texts[k])) + " " +
                                 Time_Inversion_Text(group.Magnetic_Operators[k].Inversion_Or_Phase);
        out.Formatted("(I3,A)", static_cast<int>(k + 1), text);
    }
    out.Line("!");
    if (magnetic)
        Write_Magnetic_Atoms(out, atoms);
    else
        Write_Nuclear_Atoms(out, atoms);
    out.Line("!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model");
    out.Formatted("(G12.5,5F10.5,I8/F12.5,5F10.3)", 1.0f, std::array<float, 5>{}, 0, std::array<float, 6>{});
    out.Line("!       U         V          W           X          Y        GauSiz   LorSiz Size-Model");
    out.Formatted("(5F11.6,A)", inst.UVWXY, "   0.000000   0.000000    0");
    out.Line("      0.000      0.000      0.000      0.000      0.000      0.000      0.000");
    out.Line("!     a          b         c        alpha      beta       gamma      #Cell Info");
    out.Formatted("(6F11.6,3X,A)", cell.Lengths, cell.Angles, "      #");
    out.Formatted("(6F11.5)", std::array<float, 6>{});
    out.Line("!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L");
    out.Formatted("(8F9.5/8F9.2)", 1.0f, std::array<float, 7>{}, std::array<float, 8>{});
}

}  // namespace

std::string Magnetic_Form_Factor_Code(std::string_view species) {
    const std::string code =
        LTMD_Magnetic_Symmetry::Magnetic_Form_Factor_Key(species.substr(0, std::min(species.size(), Species_Length)));
    return std::string(Trim_Right(code));
}

namespace {

// True when every value is finite and its field of the control file holds it with a blank
// before it: a value that fills its field runs into the one before, and the line no longer
// reads.
template <std::size_t N>
bool Written_Apart(std::string_view field, const std::array<float, N>& values) {
    for (const float v : values) {
        if (!std::isfinite(v)) return false;
        const std::string text = runtime::Format(field, v);
        if (text.empty() || text.front() != ' ' || text.find('*') != std::string::npos) return false;
    }
    return true;
}

// Why the values of one keyword line cannot stand in a control file; empty when they can.
std::string Unusable_Values(std::string_view keyword, std::span<const float> v) {
    if (keyword == "lambda") {
        if (!(Written_Apart<1>("(F9.6)", {v[0]}) && v[0] > 0.0f))
            return "the wavelength must be a number above 0 and below 10, as the control file holds it";
    } else if (keyword == "thrange") {
        if (!(Written_Apart<3>("(F12.4)", {v[0], v[1], v[2]}) && v[1] > 0.0f && v[0] < v[2]))
            return "the first angle, the step and the last angle must be numbers the control file holds, the step "
                   "above 0 and the first angle below the last";
    } else if (keyword == "uvwxy") {
        if (!Written_Apart<5>("(F11.6)", {v[0], v[1], v[2], v[3], v[4]}))
            return "U, V, W, X and Y must be numbers the control file holds (above -100 and below 1000)";
    }
    return {};
}

}  // namespace

Instrument_Settings Read_Instrument_Settings(std::string_view file_name) {
    const Instrument_Settings defaults;
    Instrument_Settings inst;
    if (!runtime::File_Exists(file_name)) return inst;
    const int unit = runtime::Free_Unit();
    if (unit < 0) return inst;
    if (!runtime::Open(unit, file_name).ok()) return inst;
    // The last line of each keyword decides, so a line's problem is forgotten when the keyword
    // comes again.
    std::array<std::string, 3> problems;  // lambda, thrange, uvwxy
    std::string raw;
    for (int number = 1; runtime::Read_Line(unit, raw).ok(); ++number) {
        const std::string line =
            Lower_Case_Copy(Trim_Left(std::string_view(raw).substr(0, std::min(raw.size(), Instrument_Line_Length))));
        const std::size_t blank = line.find(' ');
        const std::string_view keyword = std::string_view(line).substr(0, blank);
        const std::string_view values =
            blank == std::string::npos ? std::string_view() : std::string_view(line).substr(blank);
        const auto note = [&](std::size_t k, std::span<const float> v, bool read) {
            const std::string why = read ? Unusable_Values(keyword, v) : std::string();
            problems[k] = why.empty() ? std::string()
                                      : " => The instrument file " + std::string(Trim_Right(file_name)) + ", line " +
                                            std::to_string(number) + " (" + std::string(Trim_Right(raw)) +
                                            "): " + why;
        };
        if (keyword == "lambda") {
            std::array<float, 1> v{};
            const bool read = Read_Free_Values(values, v);
            inst.Lambda = read ? v[0] : defaults.Lambda;
            note(0, v, read);
        } else if (keyword == "thrange") {
            std::array<float, 3> v{};
            const bool read = Read_Free_Values(values, v);
            if (read) {
                inst.Thmin = v[0];
                inst.Step = v[1];
                inst.Thmax = v[2];
            } else {
                inst.Thmin = defaults.Thmin;
                inst.Step = defaults.Step;
                inst.Thmax = defaults.Thmax;
            }
            note(1, v, read);
        } else if (keyword == "uvwxy") {
            std::array<float, 5> v{};
            const bool read = Read_Free_Values(values, v);
            inst.UVWXY = read ? v : defaults.UVWXY;
            note(2, v, read);
        } else if (keyword == "instrm") {
            int v = 0;
            inst.Instrm = runtime::Read_List(values, v).ok() ? v : defaults.Instrm;
        }
    }
    runtime::Close(unit);
    for (const std::string& problem : problems)
        if (inst.Problem.empty()) inst.Problem = problem;
    return inst;
}

runtime::Io_Result Write_Magnetic_Rcf_Template(std::string_view job_code, int unit, const LTMD_Unit_Cell::Cell_Type& cell,
                                               const LTMD_Magnetic_Symmetry::Magnetic_Space_Group_Type& group,
                                               const LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms) {
    return Write_Magnetic_Rcf_Template(job_code, unit, cell, group, atoms, Read_Instrument_Settings());
}

runtime::Io_Result Write_Magnetic_Rcf_Template(std::string_view job_code, int unit, const LTMD_Unit_Cell::Cell_Type& cell,
                                               const LTMD_Magnetic_Symmetry::Magnetic_Space_Group_Type& group,
                                               const LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms,
                                               const Instrument_Settings& inst) {
    const auto listed = Listed_Atoms(atoms);
    int nmag = 0;
    for (const auto& atom : listed)
        if (Is_Magnetic(atom)) ++nmag;
    Line_Writer out(unit);
    Write_Pattern_Section(out, job_code, inst);
    for (int phase = 1; phase <= 2; ++phase) Write_Phase(out, phase, job_code, cell, group, listed, nmag, inst);
    out.Line("!  2Th1/TOF1    2Th2/TOF2  Pattern #   1");
    out.Formatted("(F8.3,F16.3,A)", In_Range(inst, Plot_Start), In_Range(inst, Plot_End), "       1");
    return out.Result();
}

}  // namespace Magconvert

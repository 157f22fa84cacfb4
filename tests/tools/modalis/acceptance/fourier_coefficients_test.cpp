// End to end: every symbolic Fourier coefficient Sk(j) the result file writes is the combination
// of the basis functions the block file lists. Each Sk line is read back as an expression in
// the coefficients u, v, w, ... and the real constants r0, r1, ... of its irrep, evaluated with
// random real coefficients, and compared with sum_m c_m (BASR + i BASI) of the same atom; a
// joined form "(r0-i.r1).(A) = (A) . exp{...}" is checked in both of its forms.
#include <cctype>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <regex>

#include "acceptance_support.hpp"
#include "tools/modalis/basis/basis_functions.hpp"

namespace {

using namespace modalis_acceptance;

using Vector3 = std::array<Complex, 3>;
using Constants = std::map<std::string, double>;

// The Sk lines and the constants of one irrep block of the result file, in file order.
struct Mdl_Block {
    // Text from "Sk(" onward, with the seven leading blanks removed. The test pairs these lines
    // with the atoms of the block file by index, so their order must be kept.
    std::vector<std::string> lines;
    // Constant name, such as r0, to its value; one table serves all the lines of the block.
    Constants constants;
};

// Works as a small state machine over the lines: a representation heading opens a new block, and
// Sk lines and constants go to the block opened last. Lines ahead of the first heading are
// skipped, so blocks.back() is not called on an empty vector.
std::vector<Mdl_Block> Parse_Result_File(const std::vector<std::string>& lines) {
    std::vector<Mdl_Block> blocks;
    // Matches one "name = value" pair; the value needs a decimal point. The iterator below
    // collects several pairs from one line.
    const std::regex constant(R"(([rpqst][0-9]) =\s*(-?[0-9]+\.[0-9]+))");
    bool in_constants = false;
    for (const std::string& line : lines) {
        if (line.rfind(" => Basis functions of Representation IRrep(", 0) == 0) {
            blocks.emplace_back();
            in_constants = false;
        } else if (blocks.empty()) {
            continue;
        } else if (line.rfind("       Sk(", 0) == 0) {
            blocks.back().lines.push_back(line.substr(7));
        } else if (Contains(line, "Values of real constants")) {
            in_constants = true;
        } else if (in_constants) {
            // The first line without " = " closes the table, so later text holding an equals sign
            // is not taken for constants.
            if (!Contains(line, " = ")) {
                in_constants = false;
                continue;
            }
            for (std::sregex_iterator it(line.begin(), line.end(), constant), end; it != end; ++it)
                blocks.back().constants[(*it)[1]] = std::stod((*it)[2]);
        }
    }
    return blocks;
}

// A reader of one Sk expression, as the result file writes it.
class Expression {
public:
    // Keeps only a view of the text and references to the other two arguments, so all three must
    // outlive the object. The test meets this by calling Value() on a temporary in the same
    // statement.
    Expression(std::string_view text, const Constants& constants, const std::vector<double>& coefficients)
        : s_(text), constants_(constants), coefficients_(coefficients) {}

    // The value of the line, and of its phase form when it has one; nothing when the text does
    // not read as an expression (a failure of the test).
    std::optional<std::pair<Vector3, std::optional<Vector3>>> Value() {
        // The label before the colon is skipped and not checked; reading starts after the blank
        // that follows it.
        const std::size_t colon = s_.find(": ");
        if (colon == std::string_view::npos) return std::nullopt;
        p_ = colon + 2;
        Vector3 sum{};
        std::optional<Vector3> phase_form;
        // Nothing after the label stands for a zero vector, which is still compared with the
        // expected sum.
        if (p_ >= s_.size()) return std::pair{sum, phase_form};
        // A plain vector also opens with "(", so the form has to be settled by looking ahead
        // before anything is consumed.
        if (Joined_Coefficient()) {
            // (r0+i.r1).(A) = (A) . exp{+-2.pi.i. phase}
            Take("(");
            const double real = Constant();
            // Fail() yields 0.0 and clears ok_, so reading runs on with a harmless number and the
            // check at the end rejects the line.
            const double sign = Take("+i.") ? 1.0 : Take("-i.") ? -1.0 : Fail();
            const double imaginary = Constant();
            Expect(").");
            sum = Scaled(Vector(), Complex(real, sign * imaginary));
            if (Take(" = ")) {
                const Vector3 a = Vector();
                Expect(" . exp{");
                // Either "-" or a blank must stand before "2.pi.i."; the comma expression consumes
                // the blank and gives +1.
                const double turn_sign = Take("-") ? -1.0 : (Expect(" "), 1.0);
                Expect("2.pi.i.");
                std::size_t used = 0;
                const double phase = std::stod(std::string(s_.substr(p_)), &used);
                p_ += used;
                Expect("}");
                // For example, "-2.pi.i. 0.25" gives a factor exp(-i pi/2) = -i on the vector A.
                phase_form = Scaled(a, std::polar(1.0, 2.0 * std::numbers::pi * turn_sign * phase));
            }
        } else {
            // Three layouts are read here: "i.V" (purely imaginary), "V" (purely real), and
            // "V+i.V" or "V-i.V", where each V may carry a real constant in front.
            if (Take("i.")) {
                sum = Scaled(Factored_Vector(), Complex(0.0, 1.0));
            } else {
                sum = Factored_Vector();
                // Zero means that no imaginary part follows; it is not an error.
                const double sign = Take("+i.") ? 1.0 : Take("-i.") ? -1.0 : 0.0;
                if (sign != 0.0) {
                    const Vector3 b = Scaled(Factored_Vector(), Complex(0.0, sign));
                    for (int c = 0; c < 3; ++c) sum[c] += b[c];
                }
            }
        }
        // Text left over after a complete expression counts as a failure too, so a half-read line
        // cannot pass as a value.
        if (!ok_ || p_ != s_.size()) return std::nullopt;
        return std::pair{sum, phase_form};
    }

private:
    bool At(std::string_view t) const { return s_.substr(p_, t.size()) == t; }
    // Moves the position only on a match, which lets callers try alternatives one after another.
    bool Take(std::string_view t) {
        if (!At(t)) return false;
        p_ += t.size();
        return true;
    }
    void Expect(std::string_view t) {
        if (!Take(t)) ok_ = false;
    }
    double Fail() {
        ok_ = false;
        return 0.0;
    }
    // Asks for a character after the two of the name, so callers may look at s_[p_ + 2] once this
    // holds.
    bool At_Constant() const {
        return p_ + 2 < s_.size() && std::isalpha(static_cast<unsigned char>(s_[p_])) &&
               std::isdigit(static_cast<unsigned char>(s_[p_ + 1]));
    }
    // A name missing from the table fails the line instead of counting as zero.
    double Constant() {
        if (!At_Constant()) return Fail();
        const auto it = constants_.find(std::string(s_.substr(p_, 2)));
        if (it == constants_.end()) return Fail();
        p_ += 2;
        return it->second;
    }
    // True for "(r0-i.r1).(" but not for "(u,v,0)"; the position stays where it is.
    bool Joined_Coefficient() const {
        static const std::regex joined(R"(^\([rpqst][0-9][+-]i\.[rpqst][0-9]\)\.\()");
        const std::string rest(s_.substr(p_));
        return std::regex_search(rest, joined);
    }
    static Vector3 Scaled(Vector3 v, Complex factor) {
        for (Complex& z : v) z *= factor;
        return v;
    }
    // [constant "."] vector
    Vector3 Factored_Vector() {
        // Without the dot after the name nothing is consumed, and the text is read as a bare
        // vector.
        if (At_Constant() && s_[p_ + 2] == '.') {
            const double factor = Constant();
            Expect(".");
            return Scaled(Vector(), factor);
        }
        return Vector();
    }
    Vector3 Vector() {
        Vector3 v{};
        Expect("(");
        for (int c = 0; c < 3 && ok_; ++c) {
            v[c] = Component();
            Expect(c < 2 ? "," : ")");
        }
        return v;
    }
    // "0", or terms [sign][digit | constant "."] symbol
    double Component() {
        if (Take("0")) return 0.0;
        double sum = 0.0;
        bool first = true;
        // Adds signed terms up to the comma or bracket, which is left for Vector() to consume.
        // With u = 0.5 and v = 0.25, "2u-v" gives 2 x 0.5 - 0.25 = 0.75.
        while (ok_ && p_ < s_.size() && s_[p_] != ',' && s_[p_] != ')') {
            double sign = 1.0;
            if (Take("-")) sign = -1.0;
            else if (!Take("+") && !first) return Fail();
            first = false;
            double factor = 1.0;
            // One digit is enough, because lines with a factor of 10 or more hold "*" and the test
            // skips them.
            if (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_]))) {
                factor = s_[p_] - '0';
                ++p_;
            } else if (At_Constant() && s_[p_ + 2] == '.') {
                factor = Constant();
                Expect(".");
            }
            // The position of the letter in Coefficient_Symbols is the index of its basis
            // function; a letter beyond the functions of this irrep fails the line.
            const std::size_t m = p_ < s_.size() ? Modalis::Coefficient_Symbols.find(s_[p_]) : std::string_view::npos;
            if (m == std::string_view::npos || m >= coefficients_.size()) return Fail();
            ++p_;
            sum += sign * factor * coefficients_[m];
        }
        return sum;
    }

    std::string_view s_;
    const Constants& constants_;
    const std::vector<double>& coefficients_;
    std::size_t p_ = 0;
    // Once false it stays false; Value() looks at it when the reading is done.
    bool ok_ = true;
};

struct Coefficient_Case {
    const char* name;
    const char* input;  // after the TITLE line
};

// The two 6h inputs at K differ only in the BASIR AXI line, so the same site is checked with polar
// and with axial vectors.
const Coefficient_Case Cases[] = {
    // The sums u-p and -u-p of one component are not each other's negative.
    {"P63/mmc K: 6h, polar", "SPGR P 63/m m c\nKVEC 0.333333 0.333333 0 K\nATOM Fe Fe 0.17 0.34 0.25\n"},
    {"P63/mmc K: 6h, axial", "SPGR P 63/m m c\nKVEC 0.333333 0.333333 0 K\nBASIR AXI\nATOM Fe Fe 0.17 0.34 0.25\n"},
    {"P63/mmc H: 2c, axial", "SPGR P 63/m m c\nKVEC 0.333333 0.333333 0.5 H\nBASIR AXI\nATOM Mn Mn 0.333333 0.666667 0.25\n"},
    {"Pnma X: 4a and 4c, axial, in the cell",
     "SPGR P n m a\nKVEC 0.5 0 0 X\nBASIR AXI CEL\nATOM Mn Mn 0 0 0\nATOM Fe Fe 0.1 0.25 0.3\n"},
    {"P21/c incommensurate: general position and 2a, axial",
     "SPGR P 21/c\nKVEC 0 0.3123 0 LD\nBASIR AXI\nATOM Mn Mn 0.1 0.2 0.3\nATOM Ni Ni 0 0 0\n"},
    {"P4/mmm Z: 1a and 4j, polar", "SPGR P 4/m m m\nKVEC 0 0 0.5 Z\nATOM Cu Cu 0 0 0\nATOM O O 0.2 0.2 0\n"},
    {"I41/amd M: general position, axial", "SPGR I 41/a m d\nKVEC 0 0 1 M\nBASIR AXI\nATOM Co Co 0.1 0.2 0.3\n"},
    {"R-3c T: 12c, axial", "SPGR R -3 c\nKVEC 0 0 1.5 T\nBASIR AXI\nATOM Fe Fe 0 0 0.3\n"},
    {"P-3m1 incommensurate k along c*: general position, polar",
     "SPGR P -3 m 1\nKVEC 0 0 0.27 DT\nATOM Fe Fe 0.12 0.31 0.23\n"},
};

class Fourier_Coefficients : public Job_Test {};

TEST_F(Fourier_Coefficients, EveryLineIsTheCombinationOfTheBasisFunctions) {
    // A fixed seed makes a failing run repeat with the same draws.
    std::mt19937 random(20270101);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    int checked = 0;
    for (const Coefficient_Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const Job_Result run = Run_Job(std::string("TITLE coefficients\n") + c.input);
        ASSERT_EQ(run.status, Modalis::Exit_Success) << run.console;
        const std::vector<Rfb_Site> sites = Parse_Block_File(Read_Lines("job.rfb"));
        const std::vector<Mdl_Block> results = Parse_Result_File(Read_Lines("job.mdl"));
        // Flattens the sites into one list, since the result file is read as a plain sequence of
        // blocks. The pointers stay valid because sites is not changed afterwards.
        std::vector<const Rfb_Block*> blocks;
        for (const Rfb_Site& site : sites)
            for (const Rfb_Block& block : site.blocks) blocks.push_back(&block);
        // Blocks are paired by position alone, so the counts must agree before any indexing.
        ASSERT_EQ(results.size(), blocks.size());
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            const Rfb_Block& block = *blocks[b];
            SCOPED_TRACE("site " + std::to_string(block.site) + " irrep " + std::to_string(block.irrep));
            ASSERT_EQ(results[b].lines.size(), block.values.size());
            for (std::size_t atom = 0; atom < block.values.size(); ++atom) {
                const std::string& line = results[b].lines[atom];
                // A coefficient of 10 or more is written as "*": such a line cannot be read back.
                if (Contains(line, "*")) continue;
                // All coefficients are drawn afresh in each trial, so a wrong or missing term
                // shows up as a difference instead of being hidden by a special choice such as
                // zeros.
                for (int trial = 0; trial < 4; ++trial) {
                    std::vector<double> coefficients(std::size_t(block.functions));
                    for (double& x : coefficients) x = uniform(random);
                    Vector3 expected{};
                    for (int f = 0; f < block.functions; ++f)
                        for (int r = 0; r < 3; ++r)
                            expected[r] += coefficients[std::size_t(f)] * block.values[atom][std::size_t(f)][std::size_t(r)];
                    const auto value = Expression(line, results[b].constants, coefficients).Value();
                    ASSERT_TRUE(value.has_value()) << line;
                    // The constants have six decimals, the functions four.
                    const double tolerance = 2.0e-3 * block.functions;
                    // Each difference is a complex modulus, so real and imaginary parts are tested
                    // together. With six functions the limit is 0.012.
                    for (int r = 0; r < 3; ++r) {
                        EXPECT_NEAR(std::abs(value->first[r] - expected[r]), 0.0, tolerance) << line << " component " << r;
                        if (value->second)
                            EXPECT_NEAR(std::abs((*value->second)[r] - expected[r]), 0.0, tolerance)
                                << line << " (phase form) component " << r;
                    }
                    ++checked;
                }
            }
        }
    }
    // Guards against a pass in which every line was skipped and nothing was compared.
    EXPECT_GT(checked, 0);
}

}  // namespace

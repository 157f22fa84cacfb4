// The closing report of the listing: the dynamic limits of this run, the array memory the
// model counted and the fixed limits of this release.
#include <cstdint>
#include <string>

#include "platform/runtime/format.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/output/later_services.hpp"

namespace Refinement_Output {

namespace {

// Prints a fixed-layout report to an already numbered output unit, in two blocks that each open
// with a ruled heading and end with a table of limits. The first block takes its numbers from the
// job at the time of the call, namely the array memory total and the dynamic limits, while the
// second prints constants written into its own table. Both tables are arrays of the same row type
// and go through one row writer, so their columns line up. The job is only read, and rows appear
// in array order.
struct Limit_Line {
    const char* Label;  // 14 characters: four blanks, the name in eight, "= "
    // Printed in eight columns, so 99999999 is the largest value that fits; 384 comes out as five
    // blanks and the digits.
    long long Value;
    const char* Text;
    int Width;          // the text is padded with blanks on the right to this width
};

// With the usual width of 60, a row takes 14 + 8 + 60 = 82 columns, trailing blanks included.
void Write_Limit(int unit, const Limit_Line& line) {
    runtime::Write(unit, "(A,I8,A)", line.Label, line.Value, runtime::Fixed(line.Text, line.Width));
}

}  // namespace

void Report_Array_Dimensions(Refinement_Model::Refinement_Job& job, int unit) {
    const std::string long_rule = " " + std::string(66, '-');
    const std::string short_rule = " " + std::string(58, '-');
    runtime::Write(unit, "(/,A)", long_rule);
    runtime::Write(unit, "(A,I2)", " => Number of bytes for floating point variables:", 4);
    runtime::Write(unit, "(A)", " => Dimensions of dynamic allocated arrays in this run of Refinora:");
    runtime::Write(unit, "(A,/)", long_rule);
    // The count is 64-bit; a total beyond nine digits is written in full rather than as
    // asterisks, so that a large run still shows what its arrays take.
    const std::int64_t total = job.Array_Memory_Total;
    // Nine columns must also hold a minus sign, hence the uneven bounds: 999999999 and -99999999
    // both fill the field exactly.
    const bool fits = total > -100000000LL && total < 1000000000LL;
    // Both formats take the same three items, so only the width of the number differs; I0 uses as
    // many columns as the digits need.
    runtime::Write(unit, fits ? "(A,I9,A,/)" : "(A,I0,A,/)", " => Total approximate array memory (dynamic + static): ",
                   static_cast<long long>(total), " bytes");
    const Limit_Line dynamic[] = {
        {"    MaxPOINT= ", job.Refinement_Limits.MaxPOINT, " Max.num. of points(+int. Inten.)/diffraction pattern", 60},
        {"    MaxREFLT= ", job.Refinement_Limits.MaxREFLX, " Max.num. of reflections/diffraction pattern", 59},
        {"    MaxPARAM= ", job.Refinement_Limits.MaxPARAM, " Max.num. of refinable parameters", 59},
        {"    MaxOVERL= ", job.Refinement_Limits.MaxOVERL, " Max.num. of overlapping reflections", 59},
    };
    for (const Limit_Line& line : dynamic) Write_Limit(unit, line);

    runtime::Write(unit, "(/,A)", short_rule);
    runtime::Write(unit, "(A,I2)", " => Number of bytes for floating point arrays:", 4);
    runtime::Write(unit, "(A)", " => Dimensions of fixed arrays in this release of Refinora:");
    runtime::Write(unit, "(A,/)", short_rule);
    // These values are literals, so a changed array size elsewhere does not reach the report until
    // its row is edited too. The width follows the text: the N_EQ description is exactly 65
    // characters long, which is why its row exceeds the usual 60.
    const Limit_Line fixed[] = {
        {"    NPATT   = ", 80, " Max.num. of powder diffraction patterns", 60},
        {"    NATS    = ", 830, " Max.num. of atoms (all kind) in asymmetric unit", 60},
        {"    MPAR    = ", 1800, " Max.num. of non atomic parameters/phase", 60},
        {"    IEXCL   = ", 30, " Max.num. of excluded regions", 60},
        {"    IBACP   = ", 277, " Max.num. of background points for interpolation", 60},
        {"    NPHT    = ", 16, " Max.num. of phases", 60},
        {"    NMAGM   = ", 8, " Max.num. of rotation-matrices sets for magnetic structure", 60},
        {"    NBASIS  = ", 12, " Max.num. of basis functions associated to a single atom", 60},
        {"    NIREPS  = ", 9, " Max.num. of irreducible representations to be combined", 60},
        {"    N_EQ    = ", 384, " Max.num. of user-supplied symmetry operators/propagation vectors", 65},
        {"    NGL     = ", 300, " Max.num. of global parameters/diffraction pattern", 60},
        {"    N_LINC  = ", 30, " Max.num. of global linear restraints", 61},
        {"    NAT_P   = ", 64, " Max.num. of atomic parameters per atom", 60},
        {"    NCONST  = ", 500, " Max.num. of slack constraints per phase", 60},
        {"    N_SPE   = ", 16, " Max.num. of different chemical species", 60},
        {"    N_FORM  = ", 60, " Max.num. of scattering factor values in a table", 60},
        {"    NPR     = ", 150, " Max.num. of points defining a numerical profile", 60},
        {"    INPR    = ", 25, " Max.num. of different numerical peak shapes", 60},
        {"    NPRC    = ", 150, " Max.num. of terms in the table for correcting intensities", 60},
        {"    NSOL    = ", 10, " Max.num. of solutions to be stored in Montecarlo searchs", 60},
    };
    for (const Limit_Line& line : fixed) Write_Limit(unit, line);
}

}  // namespace Refinement_Output

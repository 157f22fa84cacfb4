// hklmerge: ordering by two-theta, the heading of the listing, the settings reports and the
// symmetry of the run (space group, group of the domains, Friedel law, group of k).
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/unit_cell_record.hpp"
#include "library/maths/numerics_sorting.hpp"
#include "library/maths/text_trim.hpp"
#include "library/propagation_vectors/kvector_group.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_report.hpp"
#include "platform/console/console.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/hklmerge/hklmerge.hpp"

namespace Hklmerge {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

namespace {

void Listing(std::string_view line) { runtime::Write_Line(Listing_Unit, line); }

void Both(std::string_view line) {
    Console_Line(line);
    Listing(line);
}

// Moves the first order.size() entries of v into the given order (1-based positions). An
// array whose entries are all the same (bit for bit: the zeros of a field the format does not
// carry) is left as it is, which is what moving it would give, without its scattered reads.
template <class T>
void Permute(std::vector<T>& v, std::span<const int> order, std::vector<T>& scratch) {
    const std::size_t n = order.size();
    // The comparison is on bytes, so 0.0 and -0.0 count as different; that only costs a move that
    // could have been skipped and never gives a wrong table.
    const auto same_as_first = [&v](const T& x) { return std::memcmp(&x, v.data(), sizeof(T)) == 0; };
    // The length test has to come first: it keeps begin() + 1 and the first element from being
    // used on an empty vector.
    if (n <= 1 || std::all_of(v.begin() + 1, v.begin() + std::ptrdiff_t(n), same_as_first)) return;
    // The buffer belongs to the caller, so arrays of one element type share a single allocation
    // across calls.
    scratch.resize(n);
    const T* const from = v.data();
    T* const to = scratch.data();
    // Each new place k fetches its entry from the old place order[k] - 1: order {3,1,2} turns
    // {10,20,30} into {30,10,20}. Doing this within v would overwrite entries that are still to be
    // fetched.
    for (std::size_t k = 0; k < n; ++k) to[k] = from[order[k] - 1];
    // The scratch buffer holds exactly n entries, so whatever v has beyond them stays untouched.
    std::copy(scratch.begin(), scratch.end(), v.begin());
}

// The description lines of the input format in the listing.
std::vector<std::string> Format_Description() {
    Hklmerge_State& state = State();
    switch (state.Settings.Hkl_Type) {
        case 0: return {" Format of the reflections file =>  ShelX-like format h k l intens sigma (3i4,2f8.2)"};
        case 1: return {" Format of the reflections file =>  FREE format:  h k l intens sigma "};
        case 2:
            return {" Data from Collacq (two lines per reflection) *.fsq           ",
                    " Format of the reflections file =>  (i6,3f7.3,2f10.2,3f8.2) ",
                    " For reading the items: Numor, h k l Int Sigma gamma nu phi"};
        case 3:
            return {" Data in Refinora *.int format           ", " Format of the reflections read in the file ",
                    " For reading the items:  h k l Int Sigma angles(1:4)"};
        case 4:
            return {" Data from Collacq (1 line per reflection) *.col (hkl-integer)      ",
                    " Format of the reflections file =>  (i6,3i4,2f10.2,4f8.2) ",
                    " For reading the items: Numor, h k l Int Sigma theta omega chi phi"};
        case 5:
            return {" Data from Collacq (1 line per reflection) *.col (hkl-real)",
                    " Format of the reflections file =>  (i6,3f6.2,f8.0,f4.0,4f8.2) ",
                    " For reading the items: Numor, h k l Int Sigma theta omega chi phi"};
        case 6:
            return {" Data from Collacq (1 line per reflection) *.col (hkl-real) Q05-Orbitex",
                    " Format of the reflections file =>  (i4,3f6.2,2f10.2,4f8.2) ",
                    " For reading the items: Numor, h k l Int Sigma theta omega chi phi"};
        case 7:
            // This description is partly built from the run: the reader's format text must be set
            // before the heading is written, and the item list gains ivk when a propagation vector
            // was given.
            return {" Data from SXD in format adequate for Refinora",
                    " Format of the reflections file => " + std::string(Trim_Right(state.Work.Reader_Format)),
                    state.Settings.Kvec_Given
                        ? " For reading:  h k l ivk Fsqr s(Fsqr) Cod  Lambda Twotheta Absorpt. Tbar "
                        : " For reading:  h k l Fsqr s(Fsqr) Cod  Lambda Twotheta Absorpt. Tbar "};
        case 8:
            return {" Data from P04 file (1 line per reflection) *.bpbres (hkl-real) P04-QXF",
                    " (Warning: if the orientation of the crytal is not in a  ",
                    "  symmetry direction, use 'P 1' as space group)",
                    " Format of the Flipping Ratio reflections file =>  (i8,6f8.3,2f10.2) ",
                    " For reading the items: Numor, h k l omega gamma nu R Sigma(R) "};
        case 9:
            return {" Data from Modified Collacq (1 line per reflection) *.col (hkl-real)",
                    " Format of the reflections file =>  (i6,3f10.4,2f10.2,4f8.2) ",
                    " For reading the items: Numor, h k l Int Sigma theta omega chi phi"};
        // An unlisted type gives no lines, and Write_Listing_Header then also leaves out the blank
        // line after the description.
        default: return {};
    }
}

// A group built from the symbol, or a stop with the library's reason.
void Build_Group(const std::string& symbol, Symmetry_Group_Type& group) {
    // A blank symbol is caught here so that it gets its own message instead of the library's
    // reason.
    if (Trim_Right(symbol).empty()) {
        Both(" => No space group symbol given: the program stops");
        Stop_Run();
    }
    // The error flag is shared by all constructions and is tested after the call. Clearing it
    // first keeps an earlier failure from being taken for a failure of this symbol.
    LTMD_Space_Group_Operations::Clear_Space_Group_Error();
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, group);
    // A group without operators is refused as well, so a normal return means that the group has a
    // positive multiplicity.
    if (LTMD_Space_Group_Operations::Space_Group_Error || group.Multiplicity <= 0) {
        Both(" => The space group '" + symbol + "' cannot be built: " +
             LTMD_Space_Group_Operations::Space_Group_Error_Message);
        Stop_Run();
    }
}

// One line of the dialogue; the end of the input stops the run.
std::string Prompted_Answer(std::string_view prompt) {
    const std::optional<std::string> answer = Console::Read_Prompt_Line(prompt);
    // Stop_With_Message does not return, so the dereference below is reached only with an answer
    // present. An empty line is still an answer and is passed on to the caller.
    if (!answer) Stop_With_Message(" => End of the console input while waiting for an answer: the program stops");
    return *answer;
}

}  // namespace

void Order_By_Two_Theta() {
    Hklmerge_State& state = State();
    const int n = state.Reflections.Number_Of_Reflections;
    // The sort fills Sort_Order with 1-based positions and leaves Two_Theta as it is; the values
    // move only in the Permute calls. For the SXD format the key is sin(theta)/lambda.
    LTMD_Numerics::Sort_Index_Real(std::span<const float>(state.Reflections.Two_Theta.data(), std::size_t(n)), n,
                                   std::span<int>(state.Groups.Sort_Order.data(), std::size_t(n)));
    // Arrays a format does not fill are zero, so moving every array gives the same table as
    // moving only those the format carries.
    Reflection_Table& t = state.Reflections;
    // The same order must be applied to every array of the table, or the entries of one reflection
    // would drift apart. Afterwards Sort_Order[k] still tells where entry k stood before the sort,
    // so it must not be applied a second time.
    const std::span<const int> order(state.Groups.Sort_Order.data(), std::size_t(std::max(n, 0)));
    {
        // The inner blocks free the float and int buffers before the next type allocates its own.
        std::vector<float> scratch;
        for (std::vector<float>* v : {&t.Intensity, &t.Sigma, &t.Two_Theta, &t.Angle_2, &t.Angle_3, &t.Angle_4,
                                      &t.Sxd_Lambda, &t.Sxd_Two_Theta, &t.Sxd_Absorption, &t.Sxd_Tbar})
            Permute(*v, order, scratch);
    }
    {
        std::vector<int> scratch;
        for (std::vector<int>* v : {&t.Numor, &t.Kvec_Index, &t.Sxd_Code}) Permute(*v, order, scratch);
    }
    std::vector<Vec3<float>> scratch;
    Permute(t.Hkl, order, scratch);
    Console_Line(" => Reflections ordered by ascending two-theta O.K.!");
}

void Write_Listing_Header() {
    Hklmerge_State& state = State();
    const Reduction_Settings& s = state.Settings;
    Listing("       ===============================");
    Listing("       DATA REDUCTION PROGRAM: Hklmerge");
    Listing("       ===============================");
    Listing(Version_Line);
    Listing("       ");
    Listing(s.Control_File_Given ? " Control file: " + s.Control_File_Name : std::string(" Control file: interactive"));
    Listing(" Input   file: " + s.Input_File_Name);
    // The three output names share one code: with code run1 they are run1.out, run1.int and
    // run1.rej. Write_Final_Statistics builds the same names again, so a changed extension has to
    // be changed in both places.
    Listing(" Output  file: " + s.Output_Code + ".out");
    Listing(" Reflex  file: " + s.Output_Code + ".int");
    Listing(" Reject  file: " + s.Output_Code + ".rej");
    Listing("");
    Listing("");
    const std::vector<std::string> description = Format_Description();
    for (const std::string& line : description) Listing(line);
    if (!description.empty()) Listing("");
    Listing(runtime::Format("(a,i6)", " => Number of reflections read: ", state.Reflections.Number_Of_Reflections));
}

void Apply_Scale_And_Report_Settings() {
    Hklmerge_State& state = State();
    Reduction_Settings& s = state.Settings;
    const int n = state.Reflections.Number_Of_Reflections;
    if (s.Scale_Given) {
        Listing(runtime::Format("(a,f8.4,a)", " => A scale factor ", s.Scale_Factor,
                                " has been applied to intensities and sigmas "));
        for (int i = 0; i < n; ++i) {
            // Intensity and sigma take the same factor, which keeps their ratio: 100 with sigma 5
            // scaled by 0.1 becomes 10 with sigma 0.5, still 20 to 1. The table is changed in
            // place, so a second call would scale it again.
            state.Reflections.Intensity[std::size_t(i)] *= s.Scale_Factor;
            state.Reflections.Sigma[std::size_t(i)] *= s.Scale_Factor;
        }
    }
    // Real_Index_Rule can raise this flag while reflections are being read, so the report is
    // complete only after the whole file has been read.
    if (s.Real_Indices) Both(" => hkl indices will be treated as real numbers ");
    // The vector is printed here as given, before the matrix below replaces it.
    if (s.Kvec_Given) Listing(runtime::Format("(a,3f8.4)", " => Input propagation vector: ", s.Kvec));
    Both(s.Statistics_Mode
             ? " => Statistical errors are considered for sigmas of average intensisites (propagation error formula)"
             : " => Statistics is NOT considered for sigmas of average intensities: exp. variance weighted with "
               "1/sigmas^2");
    if (s.Transform_Given) {
        Listing(" => Input indices trasformed with matrix: ");
        const char* left[3] = {"         (Hnew)     (", "         (Knew)  =  (", "         (Lnew)     ("};
        const char* right[3] = {" )   (Hold)", " )   (Kold)", " )   (Lold)"};
        // The listing shows two decimals only: an element of 0.3333 appears as 0.33, while the
        // calculation uses the stored value.
        for (std::size_t r = 0; r < 3; ++r)
            Listing(runtime::Format("(a,3f7.2,a)", left[r], s.Transform_Matrix[r], right[r]));
        if (s.Kvec_Given) {
            // The transformed vector replaces the given one: doubling the first axis index takes
            // (0.25, 0, 0) to (0.5, 0, 0). Set_Up_Symmetry builds the group of k from this field,
            // so it has to run after this step, and this step must run once only.
            s.Kvec = Apply_Matrix(s.Transform_Matrix, s.Kvec);
            Listing(runtime::Format("(a,3f8.4)", " => Transformed propagation vector: ", s.Kvec));
        }
    }
    // The marks are cleared for the reflections counted; the array must already be allocated to at
    // least n entries.
    std::fill(state.Groups.Dubious.begin(), state.Groups.Dubious.begin() + n, 0);
}

// With a control file nothing is asked, and the symbol and the Friedel setting are taken from the
// settings as they stand. Without one, the answers are written into those same settings.
void Set_Up_Symmetry() {
    Hklmerge_State& state = State();
    Reduction_Settings& s = state.Settings;
    if (!s.Control_File_Given) {
        const std::string answer = Prompted_Answer(" => Give the symbol (H-M,Hall,number) of the space group: ");
        // Leading blanks go before the cut to Symbol_Length, so they do not use up its 20
        // characters; blanks left at the end by the cut are removed last.
        s.Space_Group_Symbol = std::string(Trim_Right(Trim_Left(answer).substr(0, Symbol_Length)));
    }
    Listing("");
    Listing(" => Input Space Group Symbol: " + s.Space_Group_Symbol);
    // An unusable symbol stops the run inside this call, so the steps below can rely on a built
    // group.
    Build_Group(s.Space_Group_Symbol, state.Space_Group);
    LTMD_Space_Group_Operations::Write_Space_Group_Report(state.Space_Group, Listing_Unit);
    if (s.Cell_Given) LTMD_Unit_Cell::Write_Cell_Report(s.Cell, Listing_Unit);
    if (s.Twin_Given) {
        // The cell is passed by pointer so that a run without one hands over null instead of a
        // default cell record.
        Write_Twin_Law_Report(Listing_Unit, s.Cell_Given ? &s.Cell : nullptr);
        if (state.Twin.Twin_Spg_Given) {
            // The domain group has its own record, which leaves Space_Group as built above for the
            // Friedel question and the group of k.
            Build_Group(state.Twin.Domain_Space_Group_Symbol, state.Domain_Space_Group);
            Listing("");
            Listing("     SPACE GROUP FOR DOMAINS OF A TWINNED CRYSTAL: USED FOR SYSTEMATIC ABSENCES");
            Listing("     " + std::string(74, '='));
            LTMD_Space_Group_Operations::Write_Space_Group_Report(state.Domain_Space_Group, Listing_Unit);
        }
    }
    if (!s.Control_File_Given && state.Space_Group.Centric_Code == 1) {
        Console_Line(" => Non-centrosymmetric group, is the Friedel law obeyed? (y/n): ");
        const std::string answer = Prompted_Answer("");
        // Only an answer starting with n or N switches the law off; an empty line or any other
        // text keeps the setting. The end of the input stops the run instead.
        if (!answer.empty() && (answer[0] == 'n' || answer[0] == 'N')) s.Friedel_Law = false;
    }
    if (s.Kvec_Given) {
        // This needs both the final propagation vector and the space group, hence its place after
        // the build.
        LTMD_Propagation_Vectors::Build_Propagation_Vector_Group(s.Kvec, state.Space_Group, state.Kvec_Group);
        LTMD_Propagation_Vectors::Write_Propagation_Vector_Group(state.Kvec_Group, Listing_Unit);
    }
    // The whole arrays are cleared, not just the reflections read. Group and reflection numbers
    // start at 1, so 0 can stand for no group.
    std::fill(state.Groups.Group_Of.begin(), state.Groups.Group_Of.end(), 0);
    std::fill(state.Groups.Group_First.begin(), state.Groups.Group_First.end(), 0);
    std::fill(state.Groups.Group_Last.begin(), state.Groups.Group_Last.end(), 0);
}

}  // namespace Hklmerge

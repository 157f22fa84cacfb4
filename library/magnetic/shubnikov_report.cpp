// Listing of a Shubnikov group: its symbol, the data of its space group and its operators.
#include <string>
#include <vector>

#include "library/magnetic/shubnikov.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/text_numbers.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_elements.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Magnetic_Symmetry {

// Prints a Shubnikov group in a single pass, from the symbol and space-group data through the
// centring vectors to the operators. The group is only read, and what is printed is taken as
// stored, except that fraction texts and symmetry element symbols are worked out on the way. Lines
// go out as soon as they are ready, so the order of the statements is the layout of the listing.
void Report_Shubnikov_Group(const Shubnikov_Group_Record& group, std::optional<int> unit) {
    namespace SG = LTMD_Space_Group_Operations;
    using runtime::Fixed;
    using runtime::Write;
    // Unit 6 is standard output by Fortran convention.
    const int u = unit.value_or(6);
    const auto& sg = group.Space_Group;

    Write(u, "(/,/,a)", "        Information on Space Group: ");
    Write(u, "(a,/)", "        --------------------------- ");
    Write(u, "(a,a)", " =>       Shubnikov Symbol: ", Fixed(group.Symbol, int(Shubnikov_Symbol_Length)));
    Write(u, "(a,i3)", " =>  Number of Space group: ", sg.IT_Number);
    Write(u, "(a,a)", " => Hermann-Mauguin Symbol: ", Fixed(sg.HM_Symbol, int(SG::HM_Symbol_Length)));
    Write(u, "(a,a)", " =>            Hall Symbol: ", Fixed(sg.Hall_Symbol, int(SG::Hall_Symbol_Length)));
    Write(u, "(a,a)", " =>   Table Setting Choice: ", Fixed(sg.Setting_Choice, 5));
    Write(u, "(a,a)", " =>           Setting Type: ", Fixed(sg.Setting_Text, int(SG::Setting_Text_Length)));
    Write(u, "(a,a)", " =>         Crystal System: ", Fixed(sg.Crystal_System, 12));
    Write(u, "(a,a)", " =>             Laue Class: ", Fixed(sg.Laue_Class, 5));
    Write(u, "(a,a)", " =>            Point Group: ", Fixed(sg.Point_Group, 5));
    Write(u, "(a,a)", " =>        Bravais Lattice: ", Fixed(sg.Lattice_Type, 1));
    Write(u, "(a,a)", " =>         Lattice Symbol: ", Fixed(sg.Lattice_Symbol, 2));
    Write(u, "(a,i3)", " => Reduced Number of S.O.: ", sg.Num_Ops);
    Write(u, "(a,i3)", " =>   General multiplicity: ", sg.Multiplicity);
    Write(u, "(a,a)", " =>         Centrosymmetry: ", Fixed(sg.Centrosymmetry_Text, 80));
    Write(u, "(a,i3)", " => Generators (exc. -1&L): ", sg.Num_Gen);
    Write(u, "(a,f6.3,a,f6.3)", " =>        Asymmetric unit: ", sg.Asym_Unit[0][0], " <= x <= ", sg.Asym_Unit[0][1]);
    // The 28 blanks equal the length of the label on the x line, which keeps the three ranges in
    // one column.
    Write(u, "(a,f6.3,a,f6.3)", std::string(28, ' '), sg.Asym_Unit[1][0], " <= y <= ", sg.Asym_Unit[1][1]);
    Write(u, "(a,f6.3,a,f6.3)", std::string(28, ' '), sg.Asym_Unit[2][0], " <= z <= ", sg.Asym_Unit[2][1]);
    // The centre's position is listed for code 0 alone; other codes leave the line out.
    if (sg.Centric_Code == 0) {
        std::string centre;
        LTMD_Text_Utilities::Triplet_To_Fraction_Text_Upto9(sg.Centre, centre);
        Write(u, "(a,a)", " =>              Centre at: ", LTMD_Text_Utilities::Trim_Right(centre));
    }

    // Centring vectors, two to a line of 100 characters; the line after the last vector
    // placed on the right is written too (blank).
    if (sg.Lattice_Type == "Z")
        Write(u, "(a,i3)", " => Non-conventional Centring vectors:", sg.Num_Lattice_Points);
    else
        Write(u, "(a,i3)", " => Centring vectors:", sg.Num_Lattice_Points - 1);
    // Entry 0 is not listed, hence the minus one and the loop from 1. With a single lattice point
    // the loop does not run and one blank line is still printed.
    const int vectors = std::min<int>(sg.Num_Lattice_Points, int(sg.Centring_Vectors.size())) - 1;
    std::vector<std::string> lines(1, std::string(100, ' '));
    for (int i = 1; i <= vectors; ++i) {
        std::string text;
        LTMD_Text_Utilities::Triplet_To_Fraction_Text_Upto9(sg.Centring_Vectors[std::size_t(i)], text);
        std::string half = runtime::Format("(a,i2,a,a)", " => Latt(", i, "): ", LTMD_Text_Utilities::Trim_Right(text));
        half.resize(50, ' ');
        // Odd vectors go to the left half and even ones to the right. The half was cut or padded
        // to exactly 50, so the line stays 100 long; three vectors fill one line and the left of a
        // second.
        lines.back().replace(i % 2 ? 0 : 50, 50, half);
        if (i % 2 == 0) lines.emplace_back(100, ' ');
    }
    for (const auto& line : lines) Write(u, "(a)", Fixed(line, 100));

    Write(u, "(/,a,/)", " => List of all Symmetry Operators and Symmetry Symbols");
    // Being a named object, it lives until the function returns, and so spans the symbol calls in
    // the loop below.
    LTMD_Error_Pairs::Saved_Error_Pair keep(SG::Space_Group_Error, SG::Space_Group_Error_Message);
    const int mult = std::min<int>(sg.Multiplicity, int(sg.SYMOPSYMB.size()));
    for (int i = 0; i < mult; ++i) {
        const std::string& op = sg.SYMOPSYMB[std::size_t(i)];
        std::string symbol;
        SG::Symmetry_Element_Symbol_From_Text(op, symbol, 100);
        // The operator text starts in column 16, so up to 34 characters fit before the tab to
        // column 50.
        Write(u, "(a,i3,2a,T50,2a)", " => SYMM(", i + 1, "): ", LTMD_Text_Utilities::Trim_Right(op), "Symbol: ",
              LTMD_Text_Utilities::Trim_Right(symbol));
    }
}

}  // namespace LTMD_Magnetic_Symmetry

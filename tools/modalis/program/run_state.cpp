// modalis: the start values of the program-wide state and the comparison tolerance held for
// a stretch of work.
#include "tools/modalis/program/modalis_program.hpp"
#include "tools/modalis/program/program_steps.hpp"

#include "library/maths/numerics_state.hpp"

namespace Modalis {

void Reset_Run_State() {
    Job_Code.clear();
    Job_Input_File.clear();
    Result_File_Name.clear();
    Text_Line.clear();
    Half_K_Indices = {};

    Symbol_Given = false;
    Generators_Given = false;
    Irreps_Read = false;
    Full_Group_Irreps = false;
    Kvec_Given = false;
    Basir_Given = false;
    Polar_Vectors = 1;
    Atoms_Given = false;
    Too_Many_Sites = false;

    Title.clear();
    Space_Group_Symbol.clear();
    Generator_String.clear();
    Space_Group = {};
    Lattice_Letter = ' ';
    Kvec = {};
    BZ_Label.clear();
    Gk_Group = {};
    K_Equiv_Minus_K = false;

    Num_Ops = 0;
    Group_Rotations = {};
    Group_Translations = {};
    for (auto& label : Op_Labels) label.clear();
    for (auto& text : Op_Texts) text.clear();
    Op_Determinants = {};
    Op_K_Phase = {};

    Num_Irreps = 0;
    Irrep_Dims = {};
    Irrep_Modulus.Clear();
    Irrep_Phase.Clear();
    Irrep_Char_Re = {};
    Irrep_Char_Im = {};

    Num_Sites = 0;
    Site_Atom_Count = {};
    Site_Labels.Clear();
    Site_Positions.Clear();
    Site_Op_Pair_Text.Clear();
    Site_Op_Text.Clear();
    Sublattice_Found = {};

    Image_Atom = {};
    Returning_Vectors = {};
    Returning_Phases = {};
    Phase_Signs = {};
    Vector_Rep_Matrices = {};
    Chi_Vector = {};
    Chi_Perm_Re = {};
    Chi_Perm_Im = {};
    Nu_Perm = {};
    Nu_Gamma = {};
    Nu_Exchange = {};
    Decomposition_Text.clear();

    Gk_Elements = {};
    Work_Ops = {};
    Gk_Members = {};
    Gk_Member_Class = {};
    Gk_Chain_Start = {};
    Gk_Num_Generators = 0;
    Lattice_Symbol.clear();
    Irrep_Mat_Mod.clear();
    Irrep_Mat_Phase.clear();
    Irrep_Char_Mod.clear();
    Irrep_Char_Phase.clear();
    Irrep_Dim_Buf.clear();
    Irrep_Count_Buf = {};
    Irrep_Final_Buffer = 0;
    Conj_Index = {};
    Conj_Phase = {};
    Irrep_Open = {};
    Orbit_Partner = {};
    Intertwiner_Mod = {};
    Intertwiner_Phase = {};
    SG_Generator_Ops = {};
    SG_Number = 0;
    Coset_Texts.clear();
    Generator_Texts.clear();
    Coset_Element_Symbol.clear();
    Separator_Positions.clear();
}

Tolerance_Scope::Tolerance_Scope(float eps) : saved_(LTMD_Numerics::Numerics_Tolerance) {
    LTMD_Numerics::Set_Comparison_Tolerance(eps);
}

Tolerance_Scope::~Tolerance_Scope() { LTMD_Numerics::Set_Comparison_Tolerance(saved_); }

}  // namespace Modalis

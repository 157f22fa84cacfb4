// modalis: the start values of the run's record and the comparison tolerance held for
// a stretch of work.
#include "tools/modalis/program/modalis_program.hpp"
#include "tools/modalis/program/program_steps.hpp"

#include "library/maths/numerics_state.hpp"

namespace Modalis {

// Returns the record that State() gives to its start values, member by member, and provides the
// scope that holds the comparison tolerance. Since nothing is assigned wholesale, a member added
// to Modalis_State needs its own line here, or its value would carry over into the next job run on
// the same record. The record must be installed before the call, as Run_Modalis does. The
// tolerance lives in LTMD_Numerics, outside the record, so the reset does not touch it and
// Tolerance_Scope alone puts it back.
void Reset_Run_State() {
    Modalis_State& state = State();
    state.Job_Code.clear();
    state.Job_Input_File.clear();
    state.Result_File_Name.clear();
    state.Text_Line.clear();
    state.Half_K_Indices = {};

    state.Symbol_Given = false;
    state.Generators_Given = false;
    state.Irreps_Read = false;
    state.Full_Group_Irreps = false;
    state.Kvec_Given = false;
    state.Basir_Given = false;
    // The one flag here that does not start at zero: nonzero selects polar vectors, the default
    // when no BASIR line is read.
    state.Polar_Vectors = 1;
    state.Atoms_Given = false;
    // Lets the driver tell "too many atoms" from "no ATOM keywords" when it reports that the
    // calculation is omitted.
    state.Too_Many_Sites = false;

    state.Title.clear();
    state.Space_Group_Symbol.clear();
    state.Generator_String.clear();
    state.Space_Group = {};
    state.Lattice_Letter = ' ';
    state.Kvec = {};
    state.BZ_Label.clear();
    state.Gk_Group = {};
    state.K_Equiv_Minus_K = false;

    state.Num_Ops = 0;
    state.Group_Rotations = {};
    state.Group_Translations = {};
    for (auto& label : state.Op_Labels) label.clear();
    for (auto& text : state.Op_Texts) text.clear();
    state.Op_Determinants = {};
    state.Op_K_Phase = {};

    state.Num_Irreps = 0;
    state.Irrep_Dims = {};
    state.Irrep_Modulus.Clear();
    state.Irrep_Phase.Clear();
    state.Irrep_Char_Re = {};
    state.Irrep_Char_Im = {};

    // Next_Site counts up from this value, so a leftover count would number new sites after the
    // old ones and use up their room.
    state.Num_Sites = 0;
    state.Site_Atom_Count = {};
    state.Site_Labels.Clear();
    state.Site_Positions.Clear();
    state.Site_Op_Pair_Text.Clear();
    state.Site_Op_Text.Clear();
    state.Sublattice_Found = {};

    state.Image_Atom = {};
    state.Returning_Vectors = {};
    state.Returning_Phases = {};
    state.Phase_Signs = {};
    state.Vector_Rep_Matrices = {};
    state.Chi_Vector = {};
    state.Chi_Perm_Re = {};
    state.Chi_Perm_Im = {};
    state.Nu_Perm = {};
    state.Nu_Gamma = {};
    state.Nu_Exchange = {};
    state.Decomposition_Text.clear();

    state.Gk_Elements = {};
    state.Work_Ops = {};
    state.Gk_Members = {};
    state.Gk_Member_Class = {};
    state.Gk_Chain_Start = {};
    state.Gk_Num_Generators = 0;
    state.Lattice_Symbol.clear();
    state.Irrep_Mat_Mod.clear();
    state.Irrep_Mat_Phase.clear();
    state.Irrep_Char_Mod.clear();
    state.Irrep_Char_Phase.clear();
    state.Irrep_Dim_Buf.clear();
    state.Irrep_Count_Buf = {};
    state.Irrep_Final_Buffer = 0;
    state.Conj_Index = {};
    state.Conj_Phase = {};
    state.Irrep_Open = {};
    state.Orbit_Partner = {};
    state.Intertwiner_Mod = {};
    state.Intertwiner_Phase = {};
    state.SG_Generator_Ops = {};
    state.SG_Number = 0;
    state.Coset_Texts.clear();
    state.Generator_Texts.clear();
    state.Coset_Element_Symbol.clear();
    state.Separator_Positions.clear();

    for (auto& symbol : state.Op_Element_Symbols) symbol.clear();
    for (auto& symbol : state.Op_Seitz_Symbols) symbol.clear();
    state.Num_Phases = 0;
    state.Phase_List = {};
    for (auto& symbol : state.Phase_Symbols) symbol.clear();
    state.Next_Phase_Letter = 0;
    state.Basis_Functions = {};
    state.Basis_Count = 0;
    state.Imaginary_Flags = {};
    state.Projection_Work = {};
    state.Real_Constants = {};
    state.Num_Real_Constants = 0;
    for (auto& text : state.Component_Texts) text.clear();
}

// The initialiser list runs before the body, so saved_ receives the old tolerance before eps
// replaces it.
Tolerance_Scope::Tolerance_Scope(float eps) : saved_(LTMD_Numerics::Numerics_Tolerance) {
    LTMD_Numerics::Set_Comparison_Tolerance(eps);
}

// Nested scopes unwind in reverse order, so each one restores the value set by the scope around
// it.
Tolerance_Scope::~Tolerance_Scope() { LTMD_Numerics::Set_Comparison_Tolerance(saved_); }

}  // namespace Modalis

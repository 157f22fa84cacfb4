// Readings of the device reference keywords: each raises the flag of its diffractometer or
// program, whose CIF data-collection block the executors then write. No argument is read.
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"

namespace Calculator {

namespace {

// Turns the spellings of the device keywords into flags in the shared state. A spelling is looked
// up through the table below, which pairs it with a reader, and the function at the end hands that
// table to the keyword registry. Each reader sets one flag to true and neither clears it nor
// touches another, so a repeated keyword changes nothing and flags of different devices can stand
// together.
void Read_Ref_Kccd() { Shared_State().KEYWORD_FLAGS.KEYWORD_REF_KCCD = true; }
void Read_Ref_Apex() { Shared_State().KEYWORD_FLAGS.KEYWORD_REF_APEX = true; }
// The Cu and Mo forms keep separate flags; reading both leaves both true, as neither resets the
// other.
void Read_Ref_D8_Venture_Cu() { Shared_State().KEYWORD_FLAGS.KEYWORD_REF_D8_VENTURE_CU = true; }
void Read_Ref_D8_Venture_Mo() { Shared_State().KEYWORD_FLAGS.KEYWORD_REF_D8_VENTURE_MO = true; }
void Read_Ref_X2s() { Shared_State().KEYWORD_FLAGS.KEYWORD_REF_X2S = true; }
void Read_Ref_Supernova() { Shared_State().KEYWORD_FLAGS.KEYWORD_REF_SUPERNOVA = true; }
void Read_Ref_Xcalibur() { Shared_State().KEYWORD_FLAGS.KEYWORD_REF_XCALIBUR = true; }
void Read_Ref_Eval() { Shared_State().KEYWORD_FLAGS.KEYWORD_REF_EVAL = true; }
void Read_Ref_Denzo() { Shared_State().KEYWORD_FLAGS.KEYWORD_REF_DENZO = true; }
void Read_Ref_Sadabs() { Shared_State().KEYWORD_FLAGS.KEYWORD_REF_SADABS = true; }
void Read_Ref_Abs_Crysalis() { Shared_State().KEYWORD_FLAGS.KEYWORD_REF_ABS_CRYSALIS = true; }

// Spellings that share a reader cannot be told apart afterwards: APEX, REF_APEXII and WRITE_APEX
// all leave just KEYWORD_REF_APEX true. Another spelling of a listed device needs only a row here.
constexpr Keyword_Form Device_Reference_Forms[] = {
    {"REF_KCCD", Read_Ref_Kccd},
    {"KCCD", Read_Ref_Kccd},
    {"REF_APEX", Read_Ref_Apex},
    {"REF_APEXII", Read_Ref_Apex},
    {"WRITE_APEX", Read_Ref_Apex},
    {"WRITE_APEXII", Read_Ref_Apex},
    {"APEX", Read_Ref_Apex},
    {"APEXII", Read_Ref_Apex},
    {"REF_D8_VENTURE_CU", Read_Ref_D8_Venture_Cu},
    {"REF_D8_VENTURE_MO", Read_Ref_D8_Venture_Mo},
    {"REF_X2S", Read_Ref_X2s},
    {"REF_SMART_X2S", Read_Ref_X2s},
    {"REF_SUPERNOVA", Read_Ref_Supernova},
    {"REF_XCALIBUR", Read_Ref_Xcalibur},
    {"REF_EVAL", Read_Ref_Eval},
    {"REF_EVALCCD", Read_Ref_Eval},
    {"WRITE_EVAL", Read_Ref_Eval},
    {"WRITE_EVALCCD", Read_Ref_Eval},
    {"EVAL", Read_Ref_Eval},
    {"EVALCCD", Read_Ref_Eval},
    {"REF_DENZO", Read_Ref_Denzo},
    {"WRITE_DENZO", Read_Ref_Denzo},
    {"DENZO", Read_Ref_Denzo},
    {"REF_SADABS", Read_Ref_Sadabs},
    {"REF_SAD", Read_Ref_Sadabs},
    {"SADABS", Read_Ref_Sadabs},
    {"REF_ABS_CRYSALIS", Read_Ref_Abs_Crysalis},
};

}  // namespace

// The table has static storage, so its rows outlive this call.
void Register_Device_Reference_Keywords() { Register_Keyword_Forms(Device_Reference_Forms); }

}  // namespace Calculator

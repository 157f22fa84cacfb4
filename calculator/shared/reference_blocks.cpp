#include "calculator/shared/reference_blocks.hpp"

#include <array>
#include <initializer_list>
#include <span>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Fixed_Length;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::string_view Rule = "#----------------------------------------------------------------------------#";
constexpr std::string_view Title_Data_Collection =
    "#                   DATA COLLECTION                                          #";
constexpr std::string_view Title_Programs =
    "#                   COMPUTER PROGRAMS USED                                   #";
constexpr std::string_view Title_Absorption =
    "#                   ABSORPTION CORRECTION                                    #";

// One item line of a device block: the CIF item and the field of the device copy that fills it.
struct Device_Item {
    std::string_view name;
    std::string Cif_Parameter::*field;
};

// The radiation and detector items every device block shows, in their order.
constexpr std::array<Device_Item, 7> Radiation_Detector_Items{{
    {"_diffrn_radiation_wavelength", &Cif_Parameter::RADIATION_wavelength},
    {"_diffrn_radiation_type", &Cif_Parameter::RADIATION_type},
    {"_diffrn_radiation_source", &Cif_Parameter::RADIATION_source},
    {"_diffrn_radiation_monochromator", &Cif_Parameter::RADIATION_monochromator},
    {"_diffrn_radiation_probe", &Cif_Parameter::RADIATION_probe},
    {"_diffrn_detector", &Cif_Parameter::DIFFRACTION_detector},
    {"_diffrn_detector_area_resol_mean", &Cif_Parameter::DIFFRACTION_detector_area},
}};

// The measurement device, its type and its method. The KCCD block shows the source, the
// radiation and detector items, then these three; the area-detector blocks show neither the
// source nor the measurement device, and begin with its type and method.
constexpr std::array<Device_Item, 3> Measurement_Items{{
    {"_diffrn_measurement_device", &Cif_Parameter::MEASUREMENT_device},
    {"_diffrn_measurement_device_type", &Cif_Parameter::MEASUREMENT_device_type},
    {"_diffrn_measurement_method", &Cif_Parameter::MEASUREMENT_method},
}};
constexpr std::array<Device_Item, 1> Source_Item{{{"_diffrn_source", &Cif_Parameter::DIFFRACTION_source}}};

constexpr std::array<std::string_view, 3> Computing_Items{
    "_computing_data_collection", "_computing_cell_refinement", "_computing_data_reduction"};

enum class Block_Kind { Device, Programs, Absorption };

// One key: the CIF writer's key for it, the kind of block and where its texts come from.
struct Reference_Block {
    std::string_view key;
    std::string_view cif_key;
    Block_Kind kind;
    const Cif_Parameter* device;                    // device blocks
    std::array<const std::string*, 3> computing;    // program blocks, in the order of Computing_Items
    const Absorption_Text* absorption;              // absorption blocks
    int details;                                    // DETAILS lines shown
};

Reference_Block Device_Block(std::string_view key, const Cif_Parameter& device) {
    return {key, key, Block_Kind::Device, &device, {}, nullptr, 0};
}
Reference_Block Program_Block(std::string_view key, std::string_view cif_key, const std::string& collection,
                              const std::string& refinement, const std::string& reduction) {
    return {key, cif_key, Block_Kind::Programs, nullptr, {&collection, &refinement, &reduction}, nullptr, 0};
}
Reference_Block Absorption_Block(std::string_view key, const Absorption_Text& text, int details) {
    return {key, key, Block_Kind::Absorption, nullptr, {}, &text, details};
}

const std::array<Reference_Block, 11>& Blocks() {
    // DENZO shows the computing texts of the KCCD record, which the start-up fills from the
    // DENZO program list; EVAL shows its program list itself.
    static const std::array<Reference_Block, 11> blocks{
        Device_Block("KCCD", Shared_State().CIF_PARAMETER_KCCD),
        Device_Block("APEX", Shared_State().CIF_PARAMETER_APEX),
        Device_Block("X2S", Shared_State().CIF_PARAMETER_X2S),
        Device_Block("D8_VENTURE_CU", Shared_State().CIF_PARAMETER_D8_VENTURE_CU),
        Device_Block("D8_VENTURE_MO", Shared_State().CIF_PARAMETER_D8_VENTURE_MO),
        Device_Block("XCALIBUR", Shared_State().CIF_PARAMETER_XCALIBUR),
        Device_Block("SUPERNOVA", Shared_State().CIF_PARAMETER_SUPERNOVA),
        Program_Block("EVAL", "EVAL_PROGRAMS", Shared_State().PROGRAM_LIST.EVAL.data_collection, Shared_State().PROGRAM_LIST.EVAL.cell_refinement,
                      Shared_State().PROGRAM_LIST.EVAL.data_reduction),
        Program_Block("DENZO", "DENZO_PROGRAMS", Shared_State().CIF_PARAMETER_KCCD.COMPUTING_data_collection,
                      Shared_State().CIF_PARAMETER_KCCD.COMPUTING_cell_refinement, Shared_State().CIF_PARAMETER_KCCD.COMPUTING_data_reduction),
        Absorption_Block("SADABS", Shared_State().ABSORPTION_TEXT.SADABS, 4),
        Absorption_Block("ABS_CRYSALIS", Shared_State().ABSORPTION_TEXT.ABS_CRYSALIS, 6),
    };
    return blocks;
}

// The item name padded to the block's width, then the stored text as it stands (CIF quotes
// included). The lines are CIF to be copied as they are: a blank text shows CIF's unknown
// value "?", and a text of several words that the record holds without quotes is quoted.
void Item_Line(std::string_view name, std::size_t width, const std::string& value) {
    std::string text(Trim_Right(value));
    if (text.empty())
        text = "?";
    else if (text.find(' ') != std::string::npos && text.front() != '\'' && text.front() != '"')
        text = "'" + text + "'";
    WRITE_INFO(Fixed_Length(name, width) + text);
}

void Header(std::string_view title, bool leading_blank_line) {
    if (leading_blank_line) WRITE_INFO("");
    WRITE_INFO(Rule);
    WRITE_INFO(title);
    WRITE_INFO(Rule);
    WRITE_INFO("");
}

// The item lines of the runs of items, one run after the other.
void Device_Lines(std::initializer_list<std::span<const Device_Item>> runs, std::size_t width,
                  const Cif_Parameter& device) {
    for (const std::span<const Device_Item> items : runs)
        for (const Device_Item& item : items) Item_Line(item.name, width, device.*item.field);
}

void Show(const Reference_Block& block) {
    switch (block.kind) {
        case Block_Kind::Device:
            // The KCCD block begins directly with its rule and has the wider item column.
            if (block.device == &Shared_State().CIF_PARAMETER_KCCD) {
                Header(Title_Data_Collection, false);
                Device_Lines({Source_Item, Radiation_Detector_Items, Measurement_Items}, 40, *block.device);
            } else {
                Header(Title_Data_Collection, true);
                Device_Lines({std::span(Measurement_Items).subspan(1), Radiation_Detector_Items}, 34, *block.device);
            }
            break;
        case Block_Kind::Programs:
            Header(Title_Programs, true);
            for (std::size_t i = 0; i < Computing_Items.size(); ++i) Item_Line(Computing_Items[i], 32, *block.computing[i]);
            WRITE_INFO("");
            break;
        case Block_Kind::Absorption:
            Header(Title_Absorption, true);
            // The stored lines carry their own layout.
            WRITE_INFO(Trim_Right(block.absorption->CORRECTION_line));
            for (int i = 0; i < block.details; ++i) WRITE_INFO(Trim_Right(block.absorption->DETAILS[std::size_t(i)]));
            break;
    }
}

}  // namespace

void WRITE_REF(std::string_view INPUT_STRING) {
    const std::string_view key = Trim_Right(INPUT_STRING);
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "write_ref (" + std::string(key) + ")");
    // Keys are compared whole and with case: a leading blank or lower case selects nothing.
    for (const Reference_Block& block : Blocks()) {
        if (block.key != key) continue;
        if (Shared_State().KEYWORD_FLAGS.ARCHIVE_CIF_INPUT)
            WRITE_CIF_FILE(block.cif_key);
        else
            Show(block);
        return;
    }
}

}  // namespace Calculator

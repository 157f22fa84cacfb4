// CIF default values: the APEX reference texts when no settings file names a device.
#include "calculator/shell/cif_default_values.hpp"

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

// Gives the CIF output a complete set of device, radiation and program texts taken from the APEX
// reference copy. The settings reader comes here when its file is absent or cannot be opened. The
// copy is made in every mode; the debug dump that follows reads the values back from the shared
// state, so it shows what the CIF output will use.
void CIF_DEFAULT_VALUES() {
    const Cif_Parameter& apex = Shared_State().CIF_PARAMETER_APEX;
    Cif_Parameter& cif = Shared_State().CIF_PARAMETER;
    // The fields are copied one by one because the structure holds others, such as
    // DIFFRACTION_source, DIFFRACTION_detector_area and MEASUREMENT_device, which must keep their
    // values here.
    cif.MEASUREMENT_device_type = apex.MEASUREMENT_device_type;
    cif.MEASUREMENT_method = apex.MEASUREMENT_method;
    cif.DIFFRACTION_detector = apex.DIFFRACTION_detector;
    cif.RADIATION_wavelength = apex.RADIATION_wavelength;
    cif.RADIATION_type = apex.RADIATION_type;
    cif.RADIATION_source = apex.RADIATION_source;
    cif.RADIATION_monochromator = apex.RADIATION_monochromator;
    cif.RADIATION_probe = apex.RADIATION_probe;
    cif.COMPUTING_data_collection = apex.COMPUTING_data_collection;
    cif.COMPUTING_cell_refinement = apex.COMPUTING_cell_refinement;
    cif.COMPUTING_data_reduction = apex.COMPUTING_data_reduction;
    // The solution, refinement, graphics and publication texts are set here but not by the
    // settings reader's device copy, which stops at data reduction.
    cif.COMPUTING_structure_solution = apex.COMPUTING_structure_solution;
    cif.COMPUTING_structure_refinement = apex.COMPUTING_structure_refinement;
    cif.COMPUTING_molecular_graphics = apex.COMPUTING_molecular_graphics;
    cif.COMPUTING_publication_material_1 = apex.COMPUTING_publication_material_1;
    cif.COMPUTING_publication_material_2 = apex.COMPUTING_publication_material_2;

    // The copy is already done at this point, so leaving early skips only the trace.
    if (!Shared_State().DEBUG.Debug_mode) return;
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    const auto dump = [](std::string_view label, std::string_view value) {
        WRITE_DEBUG_PROC(label, LTMD_Text_Utilities::Trim_Right(value));
    };
    WRITE_DEBUG_PROC("-", "");
    // When called for want of a settings file, no section has been read yet, so the application,
    // user and device lines show the values held before reading.
    dump("BROWSER", s.MY_BROWSER.command);
    dump("EDITOR", s.MY_EDITOR.command);
    dump("WORD", s.MY_WORD.command);
    dump("PDFLATEX", s.MY_PDFLATEX.command);
    dump("USER_name", s.USER_name);
    dump("USER_first_name", s.USER_first_name);
    dump("USER_first_address", s.USER_address);
    dump("USER_first_web", s.USER_web);
    dump("DEVICE_diffractometer", s.DEVICE_diffractometer);
    dump("DEVICE_lab", s.DEVICE_lab);
    dump("DEVICE_radiation", s.DEVICE_radiation);
    dump("DEVICE_wave", s.DEVICE_wave);
    dump("MEASUREMENT_device_type", cif.MEASUREMENT_device_type);
    dump("MEASUREMENT_method", cif.MEASUREMENT_method);
    dump("MEASUREMENT_detector", cif.DIFFRACTION_detector);
    dump("RADIATION_wavelength", cif.RADIATION_wavelength);
    dump("RADIATION_type", cif.RADIATION_type);
    dump("RADIATION_source", cif.RADIATION_source);
    dump("RADIATION_monochromator", cif.RADIATION_monochromator);
    dump("RADIATION_probe", cif.RADIATION_probe);
    dump("COMPUTING_data_collection", cif.COMPUTING_data_collection);
    dump("COMPUTING_cell_refinement", cif.COMPUTING_cell_refinement);
    dump("COMPUTING_data_reduction", cif.COMPUTING_data_reduction);
    dump("COMPUTING_structure_solution", cif.COMPUTING_structure_solution);
    dump("COMPUTING_structure_refinement", cif.COMPUTING_structure_refinement);
    dump("COMPUTING_molecular_graphics", cif.COMPUTING_molecular_graphics);
    // Both publication lines carry the same label; only their order tells the first text from the
    // second.
    dump("COMPUTING_publication_material", cif.COMPUTING_publication_material_1);
    dump("COMPUTING_publication_material", cif.COMPUTING_publication_material_2);
}

}  // namespace Calculator

// extincto: the Browse command of dialog 102.
#include <filesystem>
#include <system_error>

#include "library/maths/text_state.hpp"
#include "library/maths/text_filenames.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/runtime/input_files.hpp"
#include "tools/extincto/extincto_state.hpp"
#include "tools/extincto/reflection_file_offer.hpp"
#include "tools/extincto/ui/extincto_program.hpp"
#include "tools/extincto/ui/extincto_ui_internal.hpp"

namespace Extincto {

namespace {

// The shown format's fields after a powder or a single-crystal header.
void Show_Header_Kind(bool powder) {
    const Extincto_Conditions& c = Conditions();
    const int d = Check_Dialog;
    // Item 4 of the format choice goes with a powder header and item 1 with a single-crystal one;
    // the enabled fields are switched to match.
    Gui::Put_Option(d, Field::Format, powder ? 4 : 1);
    Enable_Format_Fields(powder);
    // Only the limits of the kind shown are written, so the other kind's fields keep the text they
    // had; the threshold below belongs to both.
    if (powder) {
        Gui::Put_Real(d, Field::Max_Angle, c.max_angle);
        Gui::Put_Real(d, Field::Fwhm_Distance, c.fwhm_distance);
    } else {
        Gui::Put_Real(d, Field::N_Sigma, c.n_sigma);
    }
    Gui::Put_Real(d, Field::Threshold, c.threshold);
}

}  // namespace

void Choose_Reflection_File() {
    Extincto_Conditions& c = Conditions();
    const int d = Check_Dialog;
    const std::string chosen = Gui::Open_File_Dialog("Load Reflections File", "Reflections File|*.hkl;*.cif|",
                                                     State().working_dir);
    // An empty result ends the command before the record, the dialog or the current directory is
    // touched.
    if (chosen.empty()) return;
    // Run reads the path from the file field, of Hkl_File_Width characters: a longer path is
    // refused (cut, it would name another file) and nothing changes.
    const std::string path(LTMD_Text_Utilities::Trim_Right(chosen));
    if (path.size() > Hkl_File_Width) {
        LTMD_Messages::Show_Error_Box("Error opening the file: " + runtime::Quoted_Input(path) +
                                      ": name too long (the reflection file field holds up to " +
                                      std::to_string(Hkl_File_Width) + " characters)");
        return;
    }

    // The chosen file's folder becomes the current directory, as the file dialog leaves it.
    const std::size_t separator = Last_Separator(path);
    if (separator != std::string::npos) {
        // The stored folder keeps its closing separator, while the directory entered drops it:
        // "/data/run/a.hkl" gives "/data/run/" here and "/data/run" below. For "/a.hkl" the part
        // before the separator is empty, so "/" is entered instead.
        State().working_dir = path.substr(0, separator + 1);
        std::error_code ignored;
        std::filesystem::current_path(separator == 0 ? std::string("/") : path.substr(0, separator), ignored);
    }
    // The field shows the whole path, whereas the record's hkl_file takes only the name after the
    // last separator.
    Gui::Put_Text(d, Field::Reflection_File, path);
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    c.hkl_file = Stored_Text(Left_Justified(name), Hkl_File_Width);
    const std::size_t dot = LTMD_Text_Utilities::Extension_Point(path);
    const std::string lower = LTMD_Text_Utilities::Lower_Case_Copy(path);
    // The comparison uses the lower-case copy, so "A.CIF" counts as a CIF file too.
    c.cif_file = dot != std::string::npos && dot > 0 && LTMD_Text_Utilities::Trim_Right(lower.substr(dot)) == ".cif";

    c.code = Stored_Text(Gui::Get_Text(d, Field::Code).value, Code_Width);
    // A code already typed in the dialog is kept; only a blank one is derived from the file name.
    if (LTMD_Text_Utilities::Trim_Blanks(c.code).empty()) {
        std::string code = Stored_Text(LTMD_Text_Utilities::Lower_Case_Copy(name), Code_Width);
        const std::size_t first_dot = code.find('.');
        // The code ends before the first dot, not the last: "Ab.v2.hkl" gives "ab". Without a dot
        // in the stored text it stays empty.
        code = first_dot == std::string::npos ? std::string() : code.substr(0, first_dot);
        c.code = code;
        Gui::Put_Text(d, Field::Code, c.code);
    }

    const Reflection_File_Offer offer = Inspect_Reflection_File(path);
    // The extension takes precedence: for a .cif name the result of the header reading does not
    // choose the format.
    if (c.cif_file) {
        Gui::Put_Option(d, Field::Format, 3);
    } else if (offer.header_read) {
        Show_Header_Kind(c.powder);
    }
    if (offer.show_wavelength) Gui::Put_Real(d, Field::Wavelength, c.wavelength, offer.wavelength_format);
    if (offer.cell_text) Gui::Put_Text(d, Field::Cell, *offer.cell_text);
    if (offer.system_item > 0) Gui::Put_Option(d, Field::Crystal_System, offer.system_item);
}

}  // namespace Extincto

// The contour levels: the colours dialog 112, the line styles dialog 117 and the level
// command with its dialogs 114 "Level Density" and 120 "IsoSurface Level".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "viewers/densitymaps/data/map_files.hpp"
#include "viewers/densitymaps/graphics/map_drawing.hpp"
#include "viewers/densitymaps/settings/settings_file.hpp"
#include "viewers/densitymaps/ui/input_dialog.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"
#include "viewers/densitymaps/ui/shell_state.hpp"

namespace Densmap {

namespace {

using Gui::Control_Kind;
using Gui::Make_Control;

// These numbers key each Gui call below: the first row names dialogs, the rest controls, and a
// control number is passed together with its dialog. The plain buttons 1 (OK) and 2 (Cancel) have
// no constant and recur in each table.
constexpr int Colours_Dialog = 112, Styles_Dialog = 117, Levels_Dialog = 114, Iso_Dialog = 120;
constexpr int Set_Choice = 1198;             // options: Set #1, Set #2, the user set
constexpr int Set_1_Picture = 1036, Set_2_Picture = 1199, User_Picture = 1220;
constexpr int First_Swatch = 1222;           // swatch i (1 to 20) is 1221 + i
constexpr int Level_Spin = 1246, Width_Spin = 1245, Type_Choice = 1247, Finish = 1254;
constexpr int Count_Spin = 1088, Type_Radio = 1179, Lower_Field = 1089, Upper_Field = 1090, Increment_Field = 1183,
              Colours_Button = 1243, Style_Button = 1244, Sigma_Field = 1256;

// The control is taken by value and handed back changed, so a call can wrap Make_Control inside
// push_back.
Gui::Control Ranged(Gui::Control c, double lo, double hi) {
    c.minimum = lo;
    c.maximum = hi;
    return c;
}

// The default is the number of the option as text, counted from 1 as in Put_Option and Get_Option:
// "1" stands for the first item.
Gui::Control With_Items(Gui::Control c, std::vector<std::string> items, std::string def) {
    c.items = std::move(items);
    c.default_value = std::move(def);
    return c;
}

// The tables are built by the initialiser of a local static, so they are registered at the first
// call and later calls cost nothing. Each of the three dialog functions calls this before
// Load_Dialog, because any of them may be the first to run.
void Register_Level_Dialogs() {
    static const bool done = [] {
        Gui::Dialog_Table colours{Colours_Dialog, "Levels Colours", {}, {}, 1};
        auto& c = colours.controls;
        c.push_back(Make_Control(Set_1_Picture, Control_Kind::Image, "Set #1", 1, 1, 10));
        c.push_back(Make_Control(Set_2_Picture, Control_Kind::Image, "Set #2", 2, 1, 10));
        c.push_back(Make_Control(User_Picture, Control_Kind::Image, "Set User", 3, 1, 10));
        // Ten swatches go in a row, filling rows 4 and 5 above the choice in row 6. For i = 11 the
        // control is 1232, in row 5, column 1.
        for (int i = 1; i <= Level_Count_Max; ++i)
            c.push_back(Make_Control(First_Swatch - 1 + i, Control_Kind::Push_Button, std::to_string(i), 4 + (i - 1) / 10,
                                     1 + (i - 1) % 10));
        c.push_back(With_Items(Make_Control(Set_Choice, Control_Kind::Radio, "", 6, 1, 10),
                               {"Use Set #1", "Use Set #2", "Use Set User"}, "1"));
        c.push_back(Make_Control(1, Control_Kind::Push_Button, "OK", 7, 1));
        c.push_back(Make_Control(2, Control_Kind::Push_Button, "Cancel", 7, 2));
        Gui::Register_Dialog(colours);

        Gui::Dialog_Table styles{Styles_Dialog, "Levels Type", {}, {}, 1};
        auto& s = styles.controls;
        s.push_back(Ranged(Make_Control(Level_Spin, Control_Kind::Spin, "Level", 1), 1, Level_Count_Max));
        s.back().default_value = "1";
        // The limits 1 to 5 are tested again in Level_Styles_Dialog when the field is read; a
        // change here needs the same change there.
        s.push_back(Ranged(Make_Control(Width_Spin, Control_Kind::Spin, "Width", 2), 1, 5));
        s.back().default_value = "1";
        s.push_back(With_Items(Make_Control(Type_Choice, Control_Kind::Radio, "Type", 3),
                               {"Solid", "Dots", "Dashes", "Dot/Dash"}, "1"));
        s.push_back(Make_Control(1, Control_Kind::Push_Button, "OK", 4, 1));
        // OK stores the fields of one level and leaves the dialog open for the next; Finish stores
        // them too and closes it.
        s.push_back(Make_Control(Finish, Control_Kind::Push_Button, "Finish", 4, 2));
        s.push_back(Make_Control(2, Control_Kind::Push_Button, "Cancel", 4, 3));
        Gui::Register_Dialog(styles);

        Gui::Dialog_Table levels{Levels_Dialog, "Level Density", {}, {}, 1};
        auto& l = levels.controls;
        // The spin gets no default here, since Define_Map_Levels fills it at each opening.
        l.push_back(Ranged(Make_Control(Count_Spin, Control_Kind::Spin, "Number of levels", 1), 1, Level_Count_Max));
        l.push_back(With_Items(Make_Control(Type_Radio, Control_Kind::Radio, "Levels Type", 2),
                               {"Density Values", "Sigma Values"}, "1"));
        l.push_back(Make_Control(Lower_Field, Control_Kind::Real, "Density / Sigma: minimum", 3));
        l.push_back(Make_Control(Upper_Field, Control_Kind::Real, "maximum", 3, 2));
        l.push_back(Make_Control(Increment_Field, Control_Kind::Real, "Increment:", 4));
        l.push_back(Make_Control(1, Control_Kind::Push_Button, "OK", 5, 1));
        l.push_back(Make_Control(2, Control_Kind::Push_Button, "Cancel", 5, 2));
        l.push_back(Make_Control(Colours_Button, Control_Kind::Push_Button, "Colours", 6, 1));
        l.push_back(Make_Control(Style_Button, Control_Kind::Push_Button, "Style", 6, 2));
        Gui::Register_Dialog(levels);

        Gui::Dialog_Table iso{Iso_Dialog, "IsoSurface Level", {}, {}, 1};
        iso.controls.push_back(Make_Control(Sigma_Field, Control_Kind::Real, "Sigma Level:", 1));
        iso.controls.back().default_value = "1.5000";
        iso.controls.push_back(Make_Control(1, Control_Kind::Push_Button, "OK", 2, 1));
        iso.controls.push_back(Make_Control(2, Control_Kind::Push_Button, "Cancel", 2, 2));
        Gui::Register_Dialog(iso);
        return true;
    }();
    (void)done;
}

Rgb_Triplet Triplet(const std::array<int, 3>& c) { return {c[0], c[1], c[2]}; }

// A strip of 20 colour squares.
Graphics::Image Strip(const std::array<Rgb_Triplet, Level_Count_Max>& colours) {
    // With 20 levels the image is 320 pixels wide and 16 high.
    constexpr int side = 16;
    Graphics::Image image = Graphics::Make_Image(side * Level_Count_Max, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side * Level_Count_Max; ++x) {
            // Integer division finds the square a column belongs to: x = 37 gives 2, the colour of
            // level 3.
            const Rgb_Triplet& t = colours[static_cast<std::size_t>(x / side)];
            // A pixel is opaque alpha, red, green and blue from the high byte down. The mask keeps
            // a component above 255 from spilling into its neighbour.
            image.pixels[static_cast<std::size_t>(y * image.width + x)] =
                0xFF000000u | (std::uint32_t(t.red & 255) << 16) | (std::uint32_t(t.green & 255) << 8) | std::uint32_t(t.blue & 255);
        }
    return image;
}

// Any number other than 2 gives the first set, so the caller must deal with choice 3, the user
// set, itself.
std::array<Rgb_Triplet, Level_Count_Max> Built_In_Set(int set) {
    std::array<Rgb_Triplet, Level_Count_Max> out{};
    for (int i = 0; i < Level_Count_Max; ++i)
        out[static_cast<std::size_t>(i)] = Triplet(set == 2 ? Level_Colour_Set_2[static_cast<std::size_t>(i)]
                                                            : Level_Colour_Set_1[static_cast<std::size_t>(i)]);
    return out;
}

// Eight characters are exactly the hash sign, six digits and the terminator. The masks hold each
// component to two digits; without them a larger value would push the text past the buffer and
// have it cut short.
std::string Hex(const Rgb_Triplet& t) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", t.red & 255, t.green & 255, t.blue & 255);
    return buffer;
}

// The length is tested as well because sscanf accepts a short last field: "#12345" would read as
// 12, 34 and 5. On failure t is left untouched, and an empty text fails here too.
bool Parse_Hex(const std::string& text, Rgb_Triplet& t) {
    unsigned r = 0, g = 0, b = 0;
    if (text.size() != 7 || std::sscanf(text.c_str(), "#%2x%2x%2x", &r, &g, &b) != 3) return false;
    t = {int(r), int(g), int(b)};
    return true;
}

// Six significant digits are shown, so 0.123456789 appears as 0.123457. A value read back from the
// field may therefore differ from the one put there, which is why Define_Map_Levels compares texts
// before it takes a number.
std::string Real_Text(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

}  // namespace

// Edits gather in shell.working_colours, and the palette and settings are written after the dialog
// has closed with OK. Any other ending returns before that, so the record keeps its colours.
void Level_Colours_Dialog() {
    Shell_State& shell = Shell_Part();
    Settings_State& settings = Settings_Part();
    Register_Level_Dialogs();
    if (!Gui::Load_Dialog(Colours_Dialog)) return;
    // A stored set number outside 1 to 3 is brought to the nearest option. The same value later
    // serves to tell whether the choice was changed.
    const int initial_choice = std::clamp(settings.Densmap_Settings.level_colour_set, 1, 3);
    Gui::Put_Option(Colours_Dialog, Set_Choice, initial_choice);
    Gui::Put_Image(Colours_Dialog, Set_1_Picture, Strip(Built_In_Set(1)));
    Gui::Put_Image(Colours_Dialog, Set_2_Picture, Strip(Built_In_Set(2)));
    shell.working_colours = settings.Densmap_Settings.user_level_colours;
    // Until a user set has been defined its picture is left unset; the first edit below puts one
    // there.
    if (settings.Map_View_State.user_colours_defined) Gui::Put_Image(Colours_Dialog, User_Picture, Strip(shell.working_colours));
    bool edited = false;
    // A result of 0 keeps the dialog open; any other value ends the loop and becomes the button.
    const int button = Gui::Run_Semi_Modeless(Colours_Dialog, [&](const Gui::Message& m) {
        if (m.kind != Gui::Message_Kind::Button || m.dialog != Colours_Dialog) return 0;
        if (m.value == 1 || m.value == 2) return m.value;
        // Control 1222 gives swatch 1 and 1241 gives 20; other buttons fall outside the range and
        // are ignored by the next test.
        const int swatch = m.value - First_Swatch + 1;
        // Swatches respond only while the user set is selected, since the built-in sets are fixed.
        if (swatch < 1 || swatch > Level_Count_Max || Gui::Get_Option(Colours_Dialog, Set_Choice).value != 3) return 0;
        Rgb_Triplet& colour = shell.working_colours[static_cast<std::size_t>(swatch - 1)];
        Rgb_Triplet chosen;
        // When the returned text is no colour, the swatch keeps its old one and the set does not
        // count as edited.
        if (Parse_Hex(Gui::Choose_Colour(Hex(colour)), chosen)) {
            colour = chosen;
            edited = true;
            Gui::Put_Image(Colours_Dialog, User_Picture, Strip(shell.working_colours));
        }
        return 0;
    });
    int choice = initial_choice;
    // The choice has to be read while the dialog is still loaded.
    if (button == 1) choice = std::clamp(Gui::Get_Option(Colours_Dialog, Set_Choice).value, 1, 3);
    Gui::Unload_Dialog(Colours_Dialog);
    if (button != 1) return;
    const std::array<Rgb_Triplet, Level_Count_Max> colours = choice == 3 ? shell.working_colours : Built_In_Set(choice);
    for (int i = 1; i <= Level_Count_Max; ++i) {
        const Rgb_Triplet& t = colours[static_cast<std::size_t>(i - 1)];
        // Levels count from 1 here, so level 1 goes to the entry after First_Level_Entry. The
        // palette is written at each OK, even when the choice stays the same.
        settings.Palette[static_cast<std::size_t>(First_Level_Entry + i)] = Pack_Colour(t.red, t.green, t.blue);
    }
    settings.Densmap_Settings.level_colour_set = choice;
    // Every change of the choice reaches the settings file, a built-in set as well as the
    // user's; edits of the user set count only when that set is chosen.
    if (choice != initial_choice) settings.Densmap_Settings.settings_modified = true;
    // Choosing the user set for the first time stores it even without an edit, which marks it as
    // defined. Edits followed by a switch to a built-in set are dropped here, because the working
    // copy is reloaded at the next opening.
    if (choice == 3 && (choice != initial_choice || edited)) {
        settings.Densmap_Settings.user_level_colours = shell.working_colours;
        settings.Map_View_State.user_colours_defined = true;
        settings.Densmap_Settings.settings_modified = true;
    }
}

// Styles are collected per level in a local table while the dialog runs and compared with the
// settings once it is closed, so several levels can be set in one opening.
void Level_Styles_Dialog() {
    Register_Level_Dialogs();
    if (!Gui::Load_Dialog(Styles_Dialog)) return;
    struct Pending {
        // Zero means that nothing was entered for this level; valid widths and types start at 1.
        int width = 0, type = 0;
    };
    std::array<Pending, Level_Count_Max> pending{};
    // Stores the fields shown under the level they name. A bad level stores nothing, while a bad
    // width or type leaves out just that value. Level 3 with width 2 and type 3 (Dashes) fills
    // pending[2] with 2 and 3.
    const auto take = [&] {
        const auto level = Gui::Get_Integer(Styles_Dialog, Level_Spin);
        const auto width = Gui::Get_Integer(Styles_Dialog, Width_Spin);
        const auto type = Gui::Get_Option(Styles_Dialog, Type_Choice);
        if (!level.ok() || level.value < 1 || level.value > Level_Count_Max) return;
        Pending& p = pending[static_cast<std::size_t>(level.value - 1)];
        if (width.ok() && width.value >= 1 && width.value <= 5) p.width = static_cast<int>(width.value);
        if (type.ok() && type.value >= 1 && type.value <= 4) p.type = type.value;
    };
    Gui::Run_Semi_Modeless(Styles_Dialog, [&](const Gui::Message& m) {
        if (m.kind != Gui::Message_Kind::Button || m.dialog != Styles_Dialog) return 0;
        if (m.value == 1) take();
        if (m.value == Finish) {
            take();
            return Finish;
        }
        return m.value == 2 ? 2 : 0;
    });
    Gui::Unload_Dialog(Styles_Dialog);
    for (int i = 0; i < Level_Count_Max; ++i) {
        Level_Style& style = Settings_Part().Densmap_Settings.level_styles[static_cast<std::size_t>(i)];
        const Pending& p = pending[static_cast<std::size_t>(i)];
        // Only a value that differs marks the settings as modified, so confirming the present
        // style causes no change to save.
        if (p.type > 0 && p.type != style.line_type) {
            style.line_type = p.type;
            Settings_Part().Densmap_Settings.settings_modified = true;
        }
        if (p.width > 0 && p.width != style.line_width) {
            style.line_width = p.width;
            Settings_Part().Densmap_Settings.settings_modified = true;
        }
    }
}

// Display mode 4 asks for one sigma factor and rebuilds the surface; the other modes ask for a
// count and a range of levels. The two paths share no dialog, and the first returns before the
// second begins.
void Define_Map_Levels() {
    Register_Level_Dialogs();
    Map_View_State_Type& v = Settings_Part().Map_View_State;
    const Loaded_Density_Map_Type& map = Data_Part().Loaded_Density_Map;
    if (v.display_mode == 4) {
        if (!Gui::Load_Dialog(Iso_Dialog)) return;
        // One decimal is shown, so a factor of 1.53 appears as 1.5. The text is read back at once,
        // to tell afterwards whether the field was edited.
        Gui::Put_Real(Iso_Dialog, Sigma_Field, v.iso_sigma_factor, "(F4.1)");
        const std::string shown = Gui::Get_Text(Iso_Dialog, Sigma_Field).value;
        const int button = Gui::Show_Modal(Iso_Dialog);
        // Both reads must come before the dialog is unloaded: the text tells whether the field was
        // edited, the number is what was typed.
        const Gui::Field_Read<std::string> text = Gui::Get_Text(Iso_Dialog, Sigma_Field);
        const Gui::Field_Read<double> typed = Gui::Get_Real(Iso_Dialog, Sigma_Field);
        Gui::Unload_Dialog(Iso_Dialog);
        // Left unedited, the field keeps the factor with all its digits.
        if (button != 1 || (text.ok() && text.value == shown)) return;
        float factor = 0.0f;
        // The level the factor gives must be a density single precision holds.
        if (!Single_Precision_Field(typed, factor) ||
            !std::isfinite(map.density_average + factor * map.density_sigma)) {
            LTMD_Messages::Show_Error_Box("The sigma level is not a number");
            return;
        }
        // A change below 0.0001, such as 1.5 to 1.50005, is ignored and spares rebuilding the
        // mesh.
        if (std::fabs(factor - v.iso_sigma_factor) < 0.0001f) return;
        // The new factor is stored before the mesh is built, and the view is drawn last, after the
        // rotation has been applied.
        v.iso_sigma_factor = factor;
        if (Data_Part().Atom_Fragment.fragment_loaded) Recentre_Fragment();
        Build_Isosurface_Mesh();
        Apply_Scene_Rotation();
        Draw_Isosurface_View();
        return;
    }

    if (!Gui::Load_Dialog(Levels_Dialog)) return;
    // The bounds need no saved copy: a range set by the user is rewritten only on an accepted OK,
    // and without one the bounds are taken from the map again at each opening.
    const int saved_count = v.level_count;
    const Level_Type saved_type = v.level_type;
    const bool saved_range = v.user_level_range;
    if (!v.user_level_range) {
        v.density_bounds = {map.density_min, map.density_max};
        // The sigma bounds are kept as densities too, not as multiples of sigma; division and
        // multiplication by sigma happen at the dialog's fields.
        v.sigma_bounds = {map.density_min, map.density_max};
    }
    const float sigma = map.density_sigma;
    // A map without spread has no sigma units: only densities can be given.
    const bool sigma_usable = std::isfinite(sigma) && std::fabs(sigma) > 0.0f;
    // The clamp keeps the count within the spin's range and keeps the increment below from
    // dividing by zero.
    const int n = std::clamp(v.level_count, 1, Level_Count_Max);
    // Holds the text last put in each bound field. A field still showing that text is unedited,
    // and its stored bound is used with all its digits.
    std::map<int, std::string> shown;
    // Fills the count, both bounds and the increment in the chosen units. With sigma 0.5, bounds
    // of 0 and 2 appear as 0 and 4 in sigma units, and ten levels give an increment of 0.4. The
    // caller must not ask for sigma units when sigma is zero.
    const auto put_pair = [&](bool sigma_units) {
        std::array<float, 2> bounds = sigma_units ? v.sigma_bounds : v.density_bounds;
        if (sigma_units) bounds = {bounds[0] / sigma, bounds[1] / sigma};
        Gui::Put_Integer(Levels_Dialog, Count_Spin, n);
        Gui::Put_Text(Levels_Dialog, Lower_Field, Real_Text(bounds[0]));
        Gui::Put_Text(Levels_Dialog, Upper_Field, Real_Text(bounds[1]));
        Gui::Put_Text(Levels_Dialog, Increment_Field, Real_Text(std::fabs(bounds[1] - bounds[0]) / n));
        shown[Lower_Field] = Gui::Get_Text(Levels_Dialog, Lower_Field).value;
        shown[Upper_Field] = Gui::Get_Text(Levels_Dialog, Upper_Field).value;
    };
    // A record set to sigma values opens in densities when this map has no usable sigma, since
    // put_pair would divide by it.
    const bool start_sigma = v.level_type == Level_Type::Sigma_Values && sigma_usable;
    Gui::Put_Option(Levels_Dialog, Type_Radio, start_sigma ? 2 : 1);
    Gui::Set_Option_Enabled(Levels_Dialog, Type_Radio, 2, sigma_usable);
    // The increment is derived from the bounds and the count, and OK does not read it.
    Gui::Set_Read_Only(Levels_Dialog, Increment_Field, true);
    put_pair(start_sigma);
    Gui::Set_Enabled(Levels_Dialog, Style_Button, v.display_mode == 1);
    // The switch belongs to the kit, not to this dialog, so its earlier state is kept and put back
    // after the loop. It has to be on for a change of units to reach the handler.
    const bool messages_were_on = Gui::Field_Change_Messages();
    Gui::Set_Field_Change_Messages(true);
    const int button = Gui::Run_Semi_Modeless(Levels_Dialog, [&](const Gui::Message& m) {
        // Messages that belong to other dialogs are passed over.
        if (m.dialog != Levels_Dialog) return 0;
        if (m.kind == Gui::Message_Kind::Field_Changed && m.value == Type_Radio) {
            // Changing units refills the fields from the stored bounds, so numbers typed but not
            // yet accepted are replaced, and the compared texts are renewed with them.
            put_pair(Gui::Get_Option(Levels_Dialog, Type_Radio).value == 2);
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button) return 0;
        switch (m.value) {
        // The colours dialog runs inside this handler and applies its own OK; the level dialog
        // stays open behind it.
        case Colours_Button: Level_Colours_Dialog(); return 0;
        case Style_Button:
            // Only the contour lines of mode 1 have line types.
            if (Gui::Is_Enabled(Levels_Dialog, Style_Button)) Level_Styles_Dialog();
            return 0;
        case 2: return 2;
        // Everything is checked in local variables first. A refused field shows the message,
        // leaves the record as it was and keeps the dialog open.
        case 1: {
            const auto count = Gui::Get_Integer(Levels_Dialog, Count_Spin);
            float bounds[2] = {0.0f, 0.0f};
            const bool sigma_units = Gui::Get_Option(Levels_Dialog, Type_Radio).value == 2;
            const std::array<float, 2> current = sigma_units ? v.sigma_bounds : v.density_bounds;
            bool ok = count.ok();
            for (int k = 0; k < 2 && ok; ++k) {
                const int field = k == 0 ? Lower_Field : Upper_Field;
                const auto text = Gui::Get_Text(Levels_Dialog, field);
                if (text.ok() && text.value == shown[field]) {
                    // An unedited bound is taken from the record rather than from its six shown
                    // digits.
                    bounds[k] = sigma_units ? current[static_cast<std::size_t>(k)] / sigma : current[static_cast<std::size_t>(k)];
                    continue;
                }
                // A typed sigma multiple must also give a finite density: 1e30 with a sigma of
                // 1e10 fits as typed, but the product exceeds single precision.
                ok = Single_Precision_Field(Gui::Get_Real(Levels_Dialog, field), bounds[k]) &&
                     (!sigma_units || std::isfinite(bounds[k] * sigma));
            }
            if (!ok) {
                LTMD_Messages::Show_Error_Box("Some fields are undefined on Level Density");
                return 0;
            }
            v.level_count = static_cast<int>(count.value);
            if (sigma_units) {
                // Unedited sigma bounds are copied straight from the record, because dividing by
                // sigma and multiplying again could alter the last digits.
                const auto unedited = [&](int field) { return Gui::Get_Text(Levels_Dialog, field).value == shown[field]; };
                v.sigma_bounds = {unedited(Lower_Field) ? v.sigma_bounds[0] : bounds[0] * sigma,
                                  unedited(Upper_Field) ? v.sigma_bounds[1] : bounds[1] * sigma};
                v.level_type = Level_Type::Sigma_Values;
            } else {
                // Only the pair for the chosen units is written; the other pair keeps its values.
                v.density_bounds = {bounds[0], bounds[1]};
                v.level_type = Level_Type::Density_Values;
            }
            // From now on an opening shows these bounds instead of taking the map's minimum and
            // maximum.
            v.user_level_range = true;
            return 1;
        }
        default: return 0;
        }
    });
    Gui::Set_Field_Change_Messages(messages_were_on);
    if (button != 1) {
        v.level_count = saved_count;
        v.level_type = saved_type;
        v.user_level_range = saved_range;
    }
    Gui::Unload_Dialog(Levels_Dialog);
    // The map is redrawn after Cancel as well, since the colours and styles dialogs opened from
    // here may already have changed the settings.
    Draw_Map_View();
}

}  // namespace Densmap

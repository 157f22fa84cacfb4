// The calculator's start-up values, given at program start and again on every reset; the
// settings file, the command line and the keywords change them afterwards.
#include "calculator/shell/vernadin_init.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/cif_values.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/keyword_names.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

constexpr std::size_t Cif_Text_Length = 256;

// A settings text as the CIF value the items hold: quoted by the CIF writers' rule, a text the
// settings already quote kept as it is, so that it is neither quoted twice nor cut short by an
// apostrophe of its own. What exceeds 256 characters of the text is cut before quoting.
std::string Quoted(std::string_view text) {
    std::string_view t = LTMD_Text_Utilities::Trim_Blanks(text);
    return Cif_Item_Value(t.substr(0, std::min(t.size(), Cif_Text_Length - 6)));
}

void Init_Identity_And_Applications(Settings_Data& s) {
    s.VERNADIN_version = "Feb. 2015";
    s.VERNADIN_author.clear();
    s.VERNADIN_mail.clear();
    s.VERNADIN_url.clear();
    s.VERNADIN_ini.clear();
    s.VERNADIN_css.clear();
    s.VERNADIN_report_css.clear();
    s.VERNADIN_path.clear();
    s.Curvello_exe.clear();
    for (Application* application : {&s.MY_BROWSER, &s.MY_EDITOR, &s.MY_WORD, &s.MY_PDFLATEX}) *application = {};
    s.WEB_name.fill("");
    s.WEB_address.fill("");
    for (std::string* text : {&s.USER_string, &s.USER_name, &s.USER_first_name, &s.USER_address, &s.USER_email,
                              &s.USER_web, &s.USER_team, &s.DEVICE_string, &s.DEVICE_diffractometer,
                              &s.DEVICE_lab, &s.DEVICE_radiation, &s.DEVICE_wave})
        *text = "?";
}

void Init_Parameters_And_Options(Settings_Data& s) {
    s.SEARCH_I_sig = 3.0f;
    s.SEARCH_threshold = 0.03f;
    s.CONNECTIVITY_dmin = 0.5f;
    s.CONNECTIVITY_dmax = 3.0f;
    s.CONN_dmin = 0.5f;
    s.CONN_dmax = 3.0f;
    s.Max_ref = 500000;
    s.sample_ID_from_folder = false;
    s.INS_temperature = -999.0f;
    s.U_threshold = -999.0f;
    s.SAMPLE_JOB = "job";
    for (bool* create : {&s.create_ACE_ini, &s.create_CEL_ini, &s.create_LMK_ini, &s.create_SCN_ini,
                         &s.create_CIF_PYMOL_ini, &s.create_INS_ini, &s.create_PAT_PRF_ini, &s.create_ACE,
                         &s.create_CEL, &s.create_LMK, &s.create_SCN, &s.create_CIF_PYMOL, &s.create_INS,
                         &s.create_PAT_PRF, &s.create_PAT_PRF_out})
        *create = false;
    s.LOCK_wave_value = 0.02f;
    s.CIF_format80 = true;
    s.CIF_torsion_limit = 170.0f;
    s.Include_RES_file = false;
    s.Include_HKL_file = false;
    s.Update_parameters = true;
    s.Report_header = true;
    s.Expert_mode = false;
    s.Skip_start_menu = true;
    s.hkl_statistics = true;
    s.hkl_format = "(3I4,2F8.2,I4,6F8.5)";
    // The built-in format, put back into hkl_format when a reflection file is declared in SHELX
    // format; the settings file never changes it.
    s.hkl_format_SHELX = s.hkl_format;
    s.hkl_SHELX_format = true;
    s.hkl_free_format = false;
    s.cartesian_frame = {"A", "x // a"};
    s.pdp_cu = true;
    s.pdp_beam = "x-rays";
    s.pdp_wave = 1.5406f;
    s.Keep_nexalo_out = false;
}

// The profile values U, V, W, eta0 and eta1 and the pattern record; the three profile values
// between W and eta0 keep what they hold.
void Init_Pattern_Simulation(Profile_Record& profile, Pattern_Record& pattern, float eta0, float step, float xmax) {
    profile.U = 0.0055f;
    profile.V = -0.0015f;
    profile.W = 0.0036f;
    profile.eta0 = eta0;
    profile.eta1 = 0.0f;
    pattern.step = step;
    pattern.range_factor = 20.0f;
    pattern.background = 50.0f;
    pattern.scale = 100.0f;
    pattern.xmin = 0.0f;
    pattern.xmax = xmax;
}

// Literature references: SIR97 (Altomare et al., J. Appl. Cryst. 1999, 32, 115-119) and
// SHELXL (Sheldrick, Acta Cryst. 2008, A64, 112-122).
void Init_Programs(Settings_Data& s) {
    s.USER_MAT_count = 0;
    s.Structure_solution_name = "SIR97";
    s.Structure_solution_reference =
        std::string("A. Altomare, M. C. Burla, M. Camalli, G. L. Cascarano, C. Giacovazzo, A. Guagliardi, "
                    "A. G. G. Moliterni, ") +
        "G. Polidori, R. Spagna, J. Appl. Cryst. (1999) 32, 115-119";
    s.Structure_solution_cif_ref = "SIR97 (Altomare et al., 1999)";
    s.Structure_refinement_name = "SHELXL-97";
    s.Structure_refinement_reference = "Sheldrick, G. M., Acta Cryst. A64 (2008), 112-122";
    s.Structure_refinement_cif_ref = "SHELXL-97 (Sheldrick, 2008)";
    s.Absorption_correction_name = "?";
    s.Absorption_correction_reference = "?";
    s.Absorption_correction_cif_ref = "?";
}

void Init_Cell_And_Beam() {
    Cell_And_Beam_Data& c = Shared_State().CELL_AND_BEAM_DATA;
    c.wavelength = 0.0f;
    c.BEAM_TYPE = "x-rays";
    for (std::array<float, 6>* cell : {&c.PARAM, &c.PARAM_ESD, &c.REC_PARAM, &c.NEW_PARAM, &c.NEW_PARAM_ESD,
                                       &c.NIGGLI_PARAM})
        cell->fill(0.0f);
    c.SIZE.fill(0.0f);
    c.CRYSTAL_SIZE_MIN = c.CRYSTAL_SIZE_MID = c.CRYSTAL_SIZE_MAX = 0.0f;
    c.CRYSTAL_VOLUME = c.CRYSTAL_REQ = 0.0f;
    c.UB_MATRIX = {};
    c.UB_MATRIX_GIVEN = false;
    c.CELL_VOLUME = c.CELL_VOLUME_ESD = c.REC_CELL_VOLUME = 0.0f;
    c.P4P_CELL_STRING = "?";
    c.P4P_LATTICE = "?";
    c.NIGGLI_CELL_TYPE = "?";
    c.CELL_CRYSTAL_SYSTEM = "?";
    c.CRYSTAL_SYSTEM = "?";
    c.Z_unit = 1.0f;
    c.ZERR_Z = 1.0f;
    Shared_State().CRYSTAL = {};
    Shared_State().CONTENT_DATA.MOLECULE.F000 = 0.0f;
    Shared_State().SYMMETRY_DATA.SPG_symbol = "ZZZ";
}

// Anticathode wavelengths (angstrom): Ka1, Ka2, Kb1.
void Init_X_Targets() {
    struct Target_Value {
        const char* label;
        std::array<float, 3> wave;
    };
    static constexpr std::array<Target_Value, 7> Targets = {{
        {"Ag", {0.55942f, 0.5638f, 0.4971f}},
        {"Mo", {0.70932f, 0.71361f, 0.6323f}},
        {"Cu", {1.5406f, 1.5444f, 1.3922f}},
        {"Ni", {1.65794f, 1.66178f, 1.50016f}},
        {"Co", {1.789f, 1.79289f, 1.62082f}},
        {"Fe", {1.93608f, 1.94002f, 1.75664f}},
        {"Cr", {2.28975f, 2.29365f, 2.08491f}},
    }};
    for (std::size_t i = 0; i < Targets.size(); ++i) {
        X_Target& target = Shared_State().X_TARGET[i];
        target.selected = false;
        target.write = true;
        target.wave = Targets[i].wave;
        target.label = Targets[i].label;
        std::string lower = target.label;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        target.tics_file = "xrays_tics_" + lower + ".cgf";
        target.mac_file = "xrays_mac_" + lower + ".cgf";
    }
}

// Every item "?" but the radiation items of the settings and the report's probe and
// monochromator, which keep their contents; then the hydrogen treatment and the computing
// items (the program citations follow the settings, CIF_PROGRAM_CITATIONS).
void Init_Cif_Parameter() {
    const Cif_Parameter kept = Shared_State().CIF_PARAMETER;
    Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    for (std::string Cif_Parameter::*item : CIF_PARAMETER_TEXTS) p.*item = "?";
    p.RADIATION_wavelength = kept.RADIATION_wavelength;
    p.RADIATION_type = kept.RADIATION_type;
    p.RADIATION_source = kept.RADIATION_source;
    p.RADIATION_monochromator = kept.RADIATION_monochromator;
    p.RADIATION_probe = kept.RADIATION_probe;
    p.REPORT_radiation_probe = kept.REPORT_radiation_probe;
    p.REPORT_radiation_monochromator = kept.REPORT_radiation_monochromator;
    p.refine_ls_hydrogen_treatment = "constr";
    // Ortep-3 for Windows: Farrugia, J. Appl. Cryst. 1997, 30, 565. WinGX: Farrugia,
    // J. Appl. Cryst. 2012, 45, 849-854.
    p.COMPUTING_molecular_graphics = "'Ortep-3 for Windows (Farrugia, 1997)'";
    p.COMPUTING_publication_material_1 = "WinGX publication routines (Farrugia, 2012),";
    p.COMPUTING_publication_material_2 = "Vernadin (Refinora developers, local program, 2014)";
    Shared_State().CIF_DATA.ARCHIVE_CIF_WINGX = false;
}

void Init_Measurement_And_Absorption() {
    Shared_State().CIF_CELL_MEASUREMENT = {};
    Cif_Data& d = Shared_State().CIF_DATA;
    d.DIFFRN_THETA_MIN = d.DIFFRN_THETA_MAX = -1.0f;
    d.SADABS_ratio = d.SADABS_Tmin = d.SADABS_Tmax = -999.0f;
    d.SADABS_LINE_RATIO = d.SADABS_LINE_TMIN_TMAX = d.SADABS_ABSORPTION_COEFF = "?";
    d.MU = d.T_MIN = d.T_MAX = 0.0f;
    d.SQUEEZE_found = false;
    d.SQUEEZE_unit = 61;
    d.SQUEEZE_LINES.fill("?");
    d.SQUEEZE_file = "platon.sqf";
    d.SQUEEZE_line_count = 0;
    Shared_State().SETTINGS_DATA.include_SQUEEZE = true;
}

// Collect with Dirax/lsq (Duisenberg & Kroon-Batenburg) and EvalCCD (Duisenberg & Schreurs,
// J. Appl. Cryst. 2003, 36, 220-229); HKL Denzo and Scalepack (Otwinowski & Minor, Methods in
// Enzymology 1997, 276, 307-326); XPREP (Sheldrick).
void Init_Program_Lists() {
    Program_Lists& l = Shared_State().PROGRAM_LIST;
    l.EVAL = {"'Collect (Nonius BV, 1997-2000)'", "'Dirax/lsq (Duisenberg & Kroon-Batenburg, 1989-2000)'",
              "'EvalCCD (Duisenberg & Schreurs, 1990-2000)'"};
    l.DENZO = {"'Collect (Nonius BV, 1997-2000)'", "'HKL Scalepack (Otwinowski & Minor, 1997)'",
               "'HKL Denzo and Scalepack (Otwinowski & Minor, 1997)'"};
    l.APEX = {"'Bruker APEX2 (Bruker, 2006)'", "'Bruker APEX2 (Bruker, 2006)'", "'Bruker APEX2 (Bruker, 2006)'"};
    l.X2S = {"'GIS (Bruker)'", "'APEX2 (Bruker, 2010); SAINT (Bruker, 2009)'",
             "'SAINT (Bruker, 2009); XPREP (Sheldrick, 2008)'"};
    const std::string supernova = "'CrysAlisPro, Agilent Technologies,Version 1.171.36'";
    l.SUPERNOVA = {supernova, supernova, supernova};
    const std::string xcalibur = "'CrysAlis CCD, Oxford Diffraction Ltd.,Version 1.171.26'";
    l.XCALIBUR = {xcalibur, xcalibur, xcalibur};
    l.D8_VENTURE_CU = {"'Bruker APEX2 (Bruker, 2014)'", "'APEX2 (Bruker, 2010); SAINT (Bruker, 2014)'",
                       "'SAINT (Bruker, 2009); XPREP (Sheldrick, 2014)'"};
    l.D8_VENTURE_MO = l.D8_VENTURE_CU;
}

struct Device_Texts {
    const char* DIFFRACTION_source;  // nullptr: not set
    const char* RADIATION_wavelength;
    const char* RADIATION_type;
    const char* RADIATION_source;
    const char* RADIATION_monochromator;
    const char* MEASUREMENT_device;
    const char* MEASUREMENT_device_type;
    const char* MEASUREMENT_method;
    const char* DIFFRACTION_detector_area;
};

void Set_If_Given(std::string& item, const char* text) {
    if (text) item = text;
}

// A device record: a fresh record with the device's texts, its programs and, for the devices
// that carry them, the start-up citations of CIF_PARAMETER.
Cif_Parameter Device_Record(const Device_Texts& t, const Program_List& programs, bool with_citations) {
    Cif_Parameter r{};
    Set_If_Given(r.DIFFRACTION_source, t.DIFFRACTION_source);
    Set_If_Given(r.RADIATION_wavelength, t.RADIATION_wavelength);
    Set_If_Given(r.RADIATION_type, t.RADIATION_type);
    Set_If_Given(r.RADIATION_source, t.RADIATION_source);
    Set_If_Given(r.RADIATION_monochromator, t.RADIATION_monochromator);
    r.RADIATION_probe = "x-ray";
    Set_If_Given(r.MEASUREMENT_device, t.MEASUREMENT_device);
    Set_If_Given(r.MEASUREMENT_device_type, t.MEASUREMENT_device_type);
    Set_If_Given(r.MEASUREMENT_method, t.MEASUREMENT_method);
    Set_If_Given(r.DIFFRACTION_detector_area, t.DIFFRACTION_detector_area);
    r.COMPUTING_data_collection = programs.data_collection;
    r.COMPUTING_cell_refinement = programs.cell_refinement;
    r.COMPUTING_data_reduction = programs.data_reduction;
    if (with_citations) {
        const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
        r.COMPUTING_structure_solution = p.COMPUTING_structure_solution;
        r.COMPUTING_structure_refinement = p.COMPUTING_structure_refinement;
        r.COMPUTING_molecular_graphics = p.COMPUTING_molecular_graphics;
        r.COMPUTING_publication_material_1 = p.COMPUTING_publication_material_1;
        r.COMPUTING_publication_material_2 = p.COMPUTING_publication_material_2;
    }
    return r;
}

void Init_Device_Records() {
    const Program_Lists& l = Shared_State().PROGRAM_LIST;
    Shared_State().CIF_PARAMETER_APEX = Device_Record({"?", "0.71073", "MoK\\a", "'fine-focus sealed tube'", "graphite", "?",
                                        "'APEXII, Bruker-AXS'", "'CCD rotation images, thin slices'", "?"},
                                       l.APEX, true);
    Shared_State().CIF_PARAMETER_KCCD = Device_Record({"'Enraf Nonius FR590'", "0.71073", "MoK\\a", "'fine-focus sealed tube'",
                                        "graphite", "'95mm CCD camera on \\k-goniostat'", "'KappaCCD, Nonius'",
                                        "'CCD rotation images, thin slices'", "9"},
                                       l.DENZO, false);
    Shared_State().CIF_PARAMETER_SUPERNOVA = Device_Record({nullptr, "", nullptr, "X-ray microsource", "multilayer optics", nullptr,
                                             "'SuperNova, Dual, Cu at zero, Atlas'", "'omega scans'", "5.2474"},
                                            l.SUPERNOVA, true);
    Shared_State().CIF_PARAMETER_X2S = Device_Record({"?", "0.71073", "MoK\\a", "'XOS X-beam microfocus source'",
                                       "'doubly curved silicon crystal'", "?", "'Bruker SMART X2S benchtop'",
                                       "'omega scans'", "?"},
                                      l.X2S, true);
    Shared_State().CIF_PARAMETER_XCALIBUR = Device_Record({nullptr, "0.71073", nullptr, "sealed X-ray tube", "graphite", nullptr,
                                            "'CCD Saphire 3 Xcalibur'", "'omega scan'", "19.64"},
                                           l.XCALIBUR, false);
    Shared_State().CIF_PARAMETER_D8_VENTURE_CU = Device_Record(
        {"Incoatec microfocus sealed tube", "1.54178", "CuK\\a", "'Incoatec microfocus sealed tube'",
         "'multilayer monochromator'", "?", "'D8 VENTURE Bruker AXS'", "'rotation images, thin slices'", "?"},
        l.D8_VENTURE_CU, false);
    Shared_State().CIF_PARAMETER_D8_VENTURE_MO = Device_Record(
        {"Incoatec microfocus sealed tube", "0.71073", "MoK\\a", "'Incoatec microfocus sealed tube'",
         "'multilayer monochromator'", "?", "'D8 VENTURE Bruker AXS'", "'rotation images'", "?"},
        l.D8_VENTURE_MO, false);
    // The detector text is the same for the CCD devices and for the two D8 VENTURE records.
    for (Cif_Parameter* r : {&Shared_State().CIF_PARAMETER_APEX, &Shared_State().CIF_PARAMETER_KCCD, &Shared_State().CIF_PARAMETER_SUPERNOVA, &Shared_State().CIF_PARAMETER_X2S,
                             &Shared_State().CIF_PARAMETER_XCALIBUR})
        r->DIFFRACTION_detector = "'CCD plate'";
    Shared_State().CIF_PARAMETER_D8_VENTURE_CU.DIFFRACTION_detector = "'(CMOS) PHOTON 100'";
    Shared_State().CIF_PARAMETER_D8_VENTURE_MO.DIFFRACTION_detector = "'(CMOS) PHOTON 100'";
}

// SADABS: Sheldrick (2002), Bruker AXS Inc., Madison, Wisconsin, USA.
void Init_Absorption_Texts() {
    Absorption_Text& sadabs = Shared_State().ABSORPTION_TEXT.SADABS;
    sadabs = {};
    sadabs.CORRECTION_line = "_exptl_absorpt_correction_type" + std::string(23, ' ') + "multi-scan";
    sadabs.DETAILS[0] = "_exptl_absorpt_process_details";
    sadabs.DETAILS[1] = ";";
    sadabs.DETAILS[2] = "[Sheldrick, G. M. (2002). SADABS. Bruker AXS Inc., Madison, Wisconsin, USA]";
    sadabs.DETAILS[3] = ";";
    Absorption_Text& crysalis = Shared_State().ABSORPTION_TEXT.ABS_CRYSALIS;
    crysalis = {};
    crysalis.CORRECTION_line = "_exptl_absorpt_correction_type" + std::string(26, ' ') + "multi-scan";
    crysalis.DETAILS = {"_exptl_absorpt_process_details",
                        ";",
                        "  CrysAlisPro, Agilent Technologies, Version 1.171.36.28c",
                        "  Empirical absorption correction using spherical harmonics",
                        "  emplemented in SCALE3 ABSPACK scaling algorithm.",
                        ";"};
}

// The keyword state to its start-up values, the two flags and the CIF title block the reset
// keeps apart (the title block is filled once, with the banner at start, and heads every CIF
// file written later); then the working counters and tables of the readers.
// The keyword flags of a new start, built once: a reset copies them over the working flags,
// whose texts keep their storage, instead of building and moving a temporary record of some
// 470 kB at each start.
const Keyword_Flags& Start_Keyword_Flags() {
    static const Keyword_Flags flags{};
    return flags;
}

void Init_Working_State() {
    const bool keyboard_mode = Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE;
    const bool anticathode_selected = Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED;
    const auto cif_title = Shared_State().KEYWORD_FLAGS.CIF_TITLE_LINE;
    Shared_State().KEYWORD_FLAGS = Start_Keyword_Flags();
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = keyboard_mode;
    Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED = anticathode_selected;
    Shared_State().KEYWORD_FLAGS.CIF_TITLE_LINE = cif_title;

    Shared_State().ATOM_LIST_DATA.atom_count = 0;
    Symmetry_Data& symmetry = Shared_State().SYMMETRY_DATA;
    symmetry.SYMM_OP_count = 0;
    symmetry.CAR_SYMOP_count = 0;
    for (auto& rotation : symmetry.SYMM_OP_ROT) rotation = {};
    for (auto& translation : symmetry.SYMM_OP_TRANS) translation = {};
    Shared_State().CONTENT_DATA.nb_types = 0;
    Molecule_Features& molecule = Shared_State().CONTENT_DATA.MOLECULE;
    molecule.formula = molecule.content = molecule.common_name = "?";
    molecule.weight = molecule.density = 0.0f;
    molecule.atom_types = molecule.total_electrons = 0;
    Shared_State().CIF_DIST.capacity = 2000;
    Shared_State().CIF_DIST.line_count = 0;
    // The instruction lines, operators and free variables of the last SHELX file read: a new
    // start forgets them, so that a rewritten .ins never carries another structure's lines.
    Shared_State().SHELX_MODULE = Shelx_Module{};
    // The element table keeps its values; clearing the fill flags makes its next user fill it
    // again.
    Shared_State().ATOMIC_DATA_FLAGS = Atomic_Data_Flags{};
}

}  // namespace

void VERNADIN_INIT() {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    Init_Identity_And_Applications(s);
    Init_Parameters_And_Options(s);
    Init_Pattern_Simulation(s.X_profile, s.X_Pattern, 0.3f, 0.01f, 120.0f);
    Init_Pattern_Simulation(s.N_profile, s.N_Pattern, 0.01f, 0.025f, 140.0f);
    Init_Programs(s);
    Shared_State().DEBUG = Debug_State{};
    Init_Cell_And_Beam();
    Init_X_Targets();
    // The citations are set (Init_Programs) before the computing items are built from them, the
    // computing items and the program lists before the device records copy them.
    Init_Cif_Parameter();
    Init_Measurement_And_Absorption();
    Init_Program_Lists();
    Init_Device_Records();
    CIF_PROGRAM_CITATIONS();
    Init_Absorption_Texts();
    Init_Working_State();
    DEF_KEYWORD_NAMES();
}

void CIF_PROGRAM_CITATIONS() {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    const std::string solution = Quoted(s.Structure_solution_cif_ref);
    const std::string refinement = Quoted(s.Structure_refinement_cif_ref);
    Shared_State().CIF_PARAMETER.COMPUTING_structure_solution = solution;
    Shared_State().CIF_PARAMETER.COMPUTING_structure_refinement = refinement;
    // The device records that carry the citations carry the ones in force.
    for (Cif_Parameter* r : {&Shared_State().CIF_PARAMETER_APEX, &Shared_State().CIF_PARAMETER_SUPERNOVA,
                             &Shared_State().CIF_PARAMETER_X2S}) {
        r->COMPUTING_structure_solution = solution;
        r->COMPUTING_structure_refinement = refinement;
    }
}

}  // namespace Calculator

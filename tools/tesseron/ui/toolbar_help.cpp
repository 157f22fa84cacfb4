// The Help menu: manuals, help pages and news files of the installation folder where it has
// them, else the suite's documents as the build renders them.
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/gui/kit_launch.hpp"
#include "tools/tesseron/current_file.hpp"
#include "tools/tesseron/ui/toolbar_numbers.hpp"
#include "tools/tesseron/ui/toolbar_program.hpp"

namespace Tesseron {

namespace {

// How a document of the installation is shown: the desktop's viewer for its kind, or the
// editor. The suite has no web site: its web entries open the rendered documents.
enum class Shown_By { Viewer, Editor, Web };

// Where its path starts.
enum class Folder { Help, Docs, Vernadin_Html, Install_Above_Help, None };

// The suite's documents (in the sources) whose rendered pages stand in for those the
// installation folder does not hold.
constexpr const char* Suite_Page = "README.md";
constexpr const char* Refinement_Page = "refinement/README.md";
constexpr const char* Calculator_Page = "calculator/README.md";
constexpr const char* Plotter_Page = "plotter/README.md";
constexpr const char* Modalis_Page = "tools/modalis/README.md";
constexpr const char* Nexalo_Page = "tools/nexalogui/README.md";
constexpr const char* Hklmerge_Page = "tools/hklmerge/README.md";
constexpr const char* Extincto_Page = "tools/extincto/README.md";
constexpr const char* Editor_Page = "editor/README.md";
constexpr const char* Densmap_Page = "viewers/densitymaps/README.md";
constexpr const char* Scenexa_Page = "viewers/structure3d/README.md";
constexpr const char* Halbus_Page = "viewers/reciprocal/README.md";
constexpr const char* Kvescan_Page = "tools/kvescan/README.md";
// The outside programs the toolbar starts (indexing programs and others): how it starts them.
constexpr const char* Outside_Page = Toolbar_Document.data();

struct Help_Row {
    int command;
    Folder folder;
    const char* name;  // for Help: the page's name without extension
    Shown_By shown_by;
    const char* shipped;  // the suite's document shown when the installation has no such file
};

constexpr Help_Row Help_Rows[] = {
    // Help Files: a .chm on Windows, an .html elsewhere.
    {40074, Folder::Help, "modalis", Shown_By::Viewer, Modalis_Page},
    {40046, Folder::Help, "nexalo", Shown_By::Viewer, Nexalo_Page},
    {40047, Folder::Help, "hklmerge", Shown_By::Viewer, Hklmerge_Page},
    {40083, Folder::Help, "extincto", Shown_By::Viewer, Extincto_Page},
    {40086, Folder::Help, "dicvol06", Shown_By::Viewer, Outside_Page},
    {40092, Folder::Help, "tabex", Shown_By::Viewer, Editor_Page},
    {40062, Folder::Help, "mapsynth", Shown_By::Viewer, Densmap_Page},
    {40090, Folder::Help, "scenexa", Shown_By::Viewer, Scenexa_Page},
    // PDF Files.
    {40077, Folder::Docs, "modalis.pdf", Shown_By::Viewer, Modalis_Page},
    {40080, Folder::Docs, "nexalo.pdf", Shown_By::Viewer, Nexalo_Page},
    {40075, Folder::Docs, "hklmerge.pdf", Shown_By::Viewer, Hklmerge_Page},
    {40084, Folder::Docs, "extincto.pdf", Shown_By::Viewer, Extincto_Page},
    {40087, Folder::Docs, "dicvol06.pdf", Shown_By::Viewer, Outside_Page},
    {40093, Folder::Docs, "tabex.pdf", Shown_By::Viewer, Editor_Page},
    {40064, Folder::Docs, "Lamelor_Manual.pdf", Shown_By::Viewer, Outside_Page},
    {40089, Folder::Docs, "mapsynth.pdf", Shown_By::Viewer, Densmap_Page},
    {40098, Folder::Docs, "Refinora_Manual.pdf", Shown_By::Viewer, Suite_Page},
    {40049, Folder::Docs, "Flipping_Ratios_in_Refinora.pdf", Shown_By::Viewer, Refinement_Page},
    {40099, Folder::Docs, "TOF_Refinora.pdf", Shown_By::Viewer, Refinement_Page},
    {40121, Folder::Docs, "Annexo.pdf", Shown_By::Viewer, Outside_Page},
    {40091, Folder::Docs, "scenexa.pdf", Shown_By::Viewer, Scenexa_Page},
    {40095, Folder::Docs, "curvello.pdf", Shown_By::Viewer, Plotter_Page},
    // Text Files.
    {40079, Folder::Docs, "modalis.inf", Shown_By::Editor, Modalis_Page},
    {40081, Folder::Docs, "nexalo.inf", Shown_By::Editor, Nexalo_Page},
    {40082, Folder::Docs, "hklmerge.inf", Shown_By::Editor, Hklmerge_Page},
    {40085, Folder::Docs, "extincto.inf", Shown_By::Editor, Extincto_Page},
    {40088, Folder::Docs, "dicvol06.inf", Shown_By::Editor, Outside_Page},
    {40054, Folder::Docs, "ito15.inf", Shown_By::Editor, Outside_Page},
    {40094, Folder::Docs, "Kvescan.inf", Shown_By::Editor, Kvescan_Page},
    {40058, Folder::Docs, "Halbus.inf", Shown_By::Editor, Halbus_Page},
    {40015, Folder::Docs, "replicor.inf", Shown_By::Editor, Outside_Page},
    {40073, Folder::Docs, "treor90.inf", Shown_By::Editor, Outside_Page},
    {40096, Folder::Docs, "curvello.inf", Shown_By::Editor, Plotter_Page},
    // News.
    {40061, Folder::Docs, "refx.inf", Shown_By::Editor, Refinement_Page},
    {40097, Folder::Docs, "curvello.new", Shown_By::Editor, Plotter_Page},
    {40100, Folder::Vernadin_Html, "VERNADIN_news.txt", Shown_By::Editor, Calculator_Page},
    // The last entries of Manuals and the web entries.
    {40050, Folder::Install_Above_Help, "tabex_htman/index.htm", Shown_By::Viewer, Editor_Page},
    {40072, Folder::Vernadin_Html, "vernadin.html", Shown_By::Viewer, Calculator_Page},
    {40106, Folder::None, nullptr, Shown_By::Web, Calculator_Page},
    {40060, Folder::Docs, "Refinora_News.htm", Shown_By::Viewer, Suite_Page},
    {40068, Folder::Docs, "curvello_news.htm", Shown_By::Viewer, Plotter_Page},
    {Command::News_Web, Folder::None, nullptr, Shown_By::Web, Suite_Page},
    {Command::Check_Updates, Folder::None, nullptr, Shown_By::Web, Suite_Page},
};

const Help_Row* Find(int command) {
    for (const Help_Row& row : Help_Rows)
        if (row.command == command) return &row;
    return nullptr;
}

// The folder of help_dir's parent: help_dir up to the separator before its last folder name.
std::string Above_Help_Folder() {
    const std::string& help = State().help_dir;
    if (help.size() < 2) return {};
    const std::size_t separator = Last_Separator(std::string_view(help).substr(0, help.size() - 1));
    return separator == std::string::npos ? std::string() : help.substr(0, separator + 1);
}

std::string Document(const Help_Row& row) {
    const std::string sep(1, State().separator);
    switch (row.folder) {
    case Folder::Help: return State().help_dir + row.name + (State().os_tag == "WIND" ? ".chm" : ".html");
    case Folder::Docs: return State().docs_dir + row.name;
    case Folder::Vernadin_Html: return State().install_dir + "Html" + sep + "VERNADIN" + sep + row.name;
    case Folder::Install_Above_Help: return Above_Help_Folder() + "tabex_htman" + sep + "index.htm";
    case Folder::None: break;
    }
    return {};
}

bool Is_File(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string Help_Document(int command) {
    const Help_Row* row = Find(command);
    return row ? Document(*row) : std::string();
}

bool Run_Help_Command(int command) {
    const Help_Row* row = Find(command);
    if (row == nullptr) return false;
    const std::string document = Document(*row);
    if (row->shown_by == Shown_By::Editor && Is_File(document)) Open_In_Editor(document);
    else Gui::Open_Help_Or_Document(row->shown_by == Shown_By::Viewer ? document : std::string(), row->shipped);
    return true;
}

}  // namespace Tesseron

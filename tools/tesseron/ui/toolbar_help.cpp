// The Help menu: manuals, help pages and news files under the installation folder, and the
// suite's web pages.
#include <string>

#include "platform/gui/kit_launch.hpp"
#include "tools/tesseron/current_file.hpp"
#include "tools/tesseron/ui/toolbar_numbers.hpp"
#include "tools/tesseron/ui/toolbar_program.hpp"

namespace Tesseron {

// The suite has no web site of its own yet: these addresses stand for it.
const char* const News_Address = "https://refinora.example.org/news.html";
const char* const Download_Address = "https://refinora.example.org/download.html";
const char* const Vernadin_Manual_Address = "https://refinora.example.org/vernadin/manual.html";

namespace {

// How a document is shown: the desktop's viewer for its kind, the editor, or the browser.
enum class Shown_By { Viewer, Editor, Web };

// Where its path starts.
enum class Folder { Help, Docs, Vernadin_Html, Install_Above_Help, None };

struct Help_Row {
    int command;
    Folder folder;
    const char* name;  // for Help: the page's name without extension
    Shown_By shown_by;
};

constexpr Help_Row Help_Rows[] = {
    // Help Files: a .chm on Windows, an .html elsewhere.
    {40074, Folder::Help, "modalis", Shown_By::Viewer},
    {40046, Folder::Help, "nexalo", Shown_By::Viewer},
    {40047, Folder::Help, "hklmerge", Shown_By::Viewer},
    {40083, Folder::Help, "extincto", Shown_By::Viewer},
    {40086, Folder::Help, "dicvol06", Shown_By::Viewer},
    {40092, Folder::Help, "tabex", Shown_By::Viewer},
    {40062, Folder::Help, "mapsynth", Shown_By::Viewer},
    {40090, Folder::Help, "scenexa", Shown_By::Viewer},
    // PDF Files.
    {40077, Folder::Docs, "modalis.pdf", Shown_By::Viewer},
    {40080, Folder::Docs, "nexalo.pdf", Shown_By::Viewer},
    {40075, Folder::Docs, "hklmerge.pdf", Shown_By::Viewer},
    {40084, Folder::Docs, "extincto.pdf", Shown_By::Viewer},
    {40087, Folder::Docs, "dicvol06.pdf", Shown_By::Viewer},
    {40093, Folder::Docs, "tabex.pdf", Shown_By::Viewer},
    {40064, Folder::Docs, "Lamelor_Manual.pdf", Shown_By::Viewer},
    {40089, Folder::Docs, "mapsynth.pdf", Shown_By::Viewer},
    {40098, Folder::Docs, "Refinora_Manual.pdf", Shown_By::Viewer},
    {40049, Folder::Docs, "Flipping_Ratios_in_Refinora.pdf", Shown_By::Viewer},
    {40099, Folder::Docs, "TOF_Refinora.pdf", Shown_By::Viewer},
    {40121, Folder::Docs, "Annexo.pdf", Shown_By::Viewer},
    {40091, Folder::Docs, "scenexa.pdf", Shown_By::Viewer},
    {40095, Folder::Docs, "curvello.pdf", Shown_By::Viewer},
    // Text Files.
    {40079, Folder::Docs, "modalis.inf", Shown_By::Editor},
    {40081, Folder::Docs, "nexalo.inf", Shown_By::Editor},
    {40082, Folder::Docs, "hklmerge.inf", Shown_By::Editor},
    {40085, Folder::Docs, "extincto.inf", Shown_By::Editor},
    {40088, Folder::Docs, "dicvol06.inf", Shown_By::Editor},
    {40054, Folder::Docs, "ito15.inf", Shown_By::Editor},
    {40094, Folder::Docs, "Kvescan.inf", Shown_By::Editor},
    {40058, Folder::Docs, "Halbus.inf", Shown_By::Editor},
    {40015, Folder::Docs, "replicor.inf", Shown_By::Editor},
    {40073, Folder::Docs, "treor90.inf", Shown_By::Editor},
    {40096, Folder::Docs, "curvello.inf", Shown_By::Editor},
    // News.
    {40061, Folder::Docs, "refx.inf", Shown_By::Editor},
    {40097, Folder::Docs, "curvello.new", Shown_By::Editor},
    {40100, Folder::Vernadin_Html, "VERNADIN_news.txt", Shown_By::Editor},
    // The last entries of Manuals and the web entries.
    {40050, Folder::Install_Above_Help, "tabex_htman/index.htm", Shown_By::Viewer},
    {40072, Folder::Vernadin_Html, "vernadin.html", Shown_By::Viewer},
    {40106, Folder::None, nullptr, Shown_By::Web},
    {40060, Folder::Docs, "Refinora_News.htm", Shown_By::Viewer},
    {40068, Folder::Docs, "curvello_news.htm", Shown_By::Viewer},
    {Command::News_Web, Folder::None, nullptr, Shown_By::Web},
    {Command::Check_Updates, Folder::None, nullptr, Shown_By::Web},
};

const Help_Row* Find(int command) {
    for (const Help_Row& row : Help_Rows)
        if (row.command == command) return &row;
    return nullptr;
}

// The folder of help_dir's parent: help_dir up to the separator before its last folder name.
std::string Above_Help_Folder() {
    const std::string& help = State.help_dir;
    if (help.size() < 2) return {};
    const std::size_t separator = Last_Separator(std::string_view(help).substr(0, help.size() - 1));
    return separator == std::string::npos ? std::string() : help.substr(0, separator + 1);
}

std::string Document(const Help_Row& row) {
    const std::string sep(1, State.separator);
    switch (row.folder) {
    case Folder::Help: return State.help_dir + row.name + (State.os_tag == "WIND" ? ".chm" : ".html");
    case Folder::Docs: return State.docs_dir + row.name;
    case Folder::Vernadin_Html: return State.install_dir + "Html" + sep + "VERNADIN" + sep + row.name;
    case Folder::Install_Above_Help: return Above_Help_Folder() + "tabex_htman" + sep + "index.htm";
    case Folder::None: break;
    }
    if (row.command == 40106) return Vernadin_Manual_Address;
    return row.command == Command::News_Web ? News_Address : Download_Address;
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
    switch (row->shown_by) {
    case Shown_By::Viewer: Gui::Open_Help(document); break;
    case Shown_By::Editor: Open_In_Editor(document); break;
    case Shown_By::Web: Open_Web_Page(document); break;
    }
    return true;
}

}  // namespace Tesseron

// The Constraints dialog: the ties between refinable quantities shown as relations, one tab
// per parameter group, with the four operations that create relations, change factors, tie
// and untie quantities. The operations change the model's codes at once; OK re-derives them.
#include "editor/dialogs/constraints.hpp"
#include "editor/model/editor_job.hpp"

#include "editor/dialogs/section_dialogs.hpp"
#include "editor/dialogs/section_dialogs_state.hpp"
#include "editor/refinement/constraint_lists.hpp"
#include "editor/refinement/refinement_codes.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/parameter_names.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/model/setup_services.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace Editor {

using namespace Refinement_Model;

namespace {

constexpr int Dialog_Constraints = 129;
constexpr int Dialog_Chooser = 246;
[[maybe_unused]] constexpr int Tab_Control = 1443;  // the dialog's tab control, not addressed
constexpr int Chooser_List = 1046;
constexpr int Chooser_Factor = 1444;

// The four groups in the order of the tab control: key, page, tree, refined-parameter list.
struct Group_Page {
    const char* key;
    int page;
    int tree;
    int list;  // Refined_Group and index of Refinement_Part().Constraint_Relations
    const char* tab_text;
};
constexpr Group_Page Pages[4] = {
    {"glb", 279, 1446, Group_Global, "Global Parameters"},
    {"xl", 285, 1448, Group_Atoms, "Atomic Parameters"},
    {"par", 284, 1447, Group_Profile, "Profile Parameters"},
    {"nvk", 281, 1445, Group_Kvectors, "Propagation Vectors"},
};

Constraints_Dialog_State& Marks() { return Dialogs_Part().Constraints; }

const Group_Page* Page_By_Key(const std::string& key) {
    std::string k;
    for (char c : key.substr(0, 2)) k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Group_Page& g : Pages)
        if (std::string(g.key).substr(0, 2) == k) return &g;
    return nullptr;
}
const Group_Page* Page_By_Number(int page) {
    for (const Group_Page& g : Pages)
        if (g.page == page) return &g;
    return nullptr;
}

int Phase_Count(const Refinement_Job& job) { return std::clamp(job.Job.Nph, 0, Max_Phases); }
int Pattern_Count(const Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Max_Patterns); }
int Vector_Count(const Refinement_Job& job, int phase) { return std::clamp(job.Phase[static_cast<std::size_t>(phase - 1)].Nvk, 0, Max_Operators); }

std::string Padded(const std::string& text, std::size_t width) {
    std::string t = text.substr(0, width);
    t.resize(width, ' ');
    return t;
}

// The factor as "(f12.4)" writes it.
std::string Factor_Text(float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%12.4f", static_cast<double>(f));
    return text;
}

std::string Name_Part(const std::string& line) {
    const std::size_t at = line.find("Factor:");
    return at == std::string::npos ? line : line.substr(0, at);
}

float Factor_In_Line(const std::string& line) {
    const std::size_t at = line.find("Factor:");
    if (at == std::string::npos) return 1.0f;
    const std::string rest = line.substr(at + 7);
    char* end = nullptr;
    const double f = std::strtod(rest.c_str(), &end);
    return end == rest.c_str() ? 1.0f : static_cast<float>(f);
}

// Text with "Factor: " and the factor from column `column` (1-based) on.
std::string With_Factor(const std::string& text, int column, float f) {
    std::string t = Padded(text, static_cast<std::size_t>(column - 1));
    return t + "Factor: " + Factor_Text(f);
}

std::string Nampar(const Refinement_Job& job, int p) {
    const auto& names = job.Parameter_Arrays.NAMPAR;
    if (p < 1 || p > static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(p - 1)];
}

// Every quantity of the model in the order the members are listed: per pattern its profile
// quantities (phase by phase) then its own; then per phase its atoms and its propagation
// vectors. The visitor gets the code and the quantity's name builder; it returns true to stop.
using Quantity_Visitor = std::function<bool(float& code, const std::function<std::string()>& name)>;

void For_Each_Quantity(Refinement_Job& job, const Quantity_Visitor& visit) {
    for (int m = 1; m <= Pattern_Count(job); ++m) {
        Pattern_Record& pat = job.Per_Pattern_Block[static_cast<std::size_t>(m - 1)];
        for (int j = 1; j <= Phase_Count(job); ++j)
            for (int q = 1; q <= Profile_Slots; ++q) {
                float& c = pat.Phase[static_cast<std::size_t>(j - 1)].Profile_Code[static_cast<std::size_t>(q - 1)];
                if (visit(c, [=, &job] { std::string s; Phase_Profile_Parameter_Name(job, j, q, m, s); return s; })) return;
            }
        for (int q = 1; q <= Pattern_Parameter_Slots; ++q) {
            float& c = pat.Pattern_Code[static_cast<std::size_t>(q - 1)];
            if (visit(c, [=, &job] { std::string s; Pattern_Parameter_Name(job, q, m, s); return s; })) return;
        }
    }
    for (int j = 1; j <= Phase_Count(job); ++j) {
        const Phase_Atom_Span span = Phase_Atoms(job, j);
        for (int a = span.First + 1; a <= span.First + span.Count; ++a)
            for (int q = 1; q <= Atom_Parameter_Slots; ++q) {
                float& c = job.Atom[static_cast<std::size_t>(a - 1)].Code[static_cast<std::size_t>(q - 1)];
                if (visit(c, [=, &job] { std::string s; Atom_Parameter_Name(job, a, q, j, s); return s; })) return;
            }
        Phase_Record& ph = job.Phase[static_cast<std::size_t>(j - 1)];
        for (int v = 1; v <= Vector_Count(job, j); ++v)
            for (int k = 1; k <= 3; ++k) {
                float& c = ph.Propagation_Vector_Codes[static_cast<std::size_t>(v - 1)][static_cast<std::size_t>(k - 1)];
                if (visit(c, [=] { std::string s; Propagation_Vector_Parameter_Name(j, v, k, s); return s; })) return;
            }
    }
}

// The quantities of one group, in the group's visiting order.
void For_Each_Group_Quantity(const Refinement_Job& job, int group, const std::function<void(float code)>& visit) {
    switch (group) {
    case Group_Global:
        for (int m = 1; m <= Pattern_Count(job); ++m)
            for (float c : job.Per_Pattern_Block[static_cast<std::size_t>(m - 1)].Pattern_Code) visit(c);
        break;
    case Group_Atoms:
        for (int j = 1; j <= Phase_Count(job); ++j) {
            const Phase_Atom_Span span = Phase_Atoms(job, j);
            for (int a = span.First; a < span.First + span.Count; ++a)
                for (float c : job.Atom[static_cast<std::size_t>(a)].Code) visit(c);
        }
        break;
    case Group_Profile:
        for (int m = 1; m <= Pattern_Count(job); ++m)
            for (int j = 1; j <= Phase_Count(job); ++j)
                for (float c : job.Per_Pattern_Block[static_cast<std::size_t>(m - 1)].Phase[static_cast<std::size_t>(j - 1)].Profile_Code)
                    visit(c);
        break;
    default:
        for (int j = 1; j <= Phase_Count(job); ++j)
            for (int v = 0; v < Vector_Count(job, j); ++v)
                for (float c : job.Phase[static_cast<std::size_t>(j - 1)].Propagation_Vector_Codes[static_cast<std::size_t>(v)])
                    visit(c);
        break;
    }
}

Constraint_Relation_List& List_Of(const Group_Page& g) { return Refinement_Part().Constraint_Relations[static_cast<std::size_t>(g.list)]; }

// The page's tree from its list; relations keep the expanded state their identifiers had.
void Fill_Tree(const Group_Page& g) {
    const Constraint_Relation_List& list = List_Of(g);
    std::vector<std::pair<int, bool>> expanded;
    for (int r = 1; r <= list.Count + 1; ++r)
        if (Gui::Tree_Item_Text(Dialog_Constraints, g.tree, r)) expanded.emplace_back(r, Gui::Tree_Expanded(Dialog_Constraints, g.tree, r));
    Gui::Clear_Field(Dialog_Constraints, g.tree);
    for (int r = 1; r <= list.Count; ++r) {
        const Constraint_Relation& rel = list.Relations[static_cast<std::size_t>(r - 1)];
        Gui::Tree_Insert(Dialog_Constraints, g.tree, 0, r, std::string(LTMD_Text_Utilities::Trim_Right(rel.Relation_Title)));
        for (int k = 1; k <= std::min(rel.Item_Count, Max_Relation_Items); ++k)
            Gui::Tree_Insert(Dialog_Constraints, g.tree, r, r * 1000 + k,
                             std::string(LTMD_Text_Utilities::Trim_Right(rel.Item_Text[static_cast<std::size_t>(k - 1)])));
    }
    for (const auto& [r, on] : expanded) Gui::Set_Tree_Expanded(Dialog_Constraints, g.tree, r, on);
}

// The chooser: the group's names in 1046, the factor of the chosen quantity in 1444. Returns
// false when cancelled; on OK the chosen name and the factor typed.
bool Run_Chooser(Refinement_Job& job, const Group_Page& g, std::string& name, float& factor, const std::string* fixed_name = nullptr,
                 float fixed_factor = 1.0f) {
    const Refined_Parameter_List& names = Refinement_Part().Refined_Parameter_Lists[static_cast<std::size_t>(g.list)];
    Gui::Load_Dialog(Dialog_Chooser);
    Gui::Put_Items(Dialog_Chooser, Chooser_List, names.Names);
    auto factor_of = [&](int entry) {
        float f = 1.0f;
        if (entry >= 1 && entry <= static_cast<int>(names.Names.size())) {
            if (float* code = Locate_Parameter_By_Name(job, names.Names[static_cast<std::size_t>(entry - 1)])) {
                int p = 0;
                Split_Refinement_Code(*code, p, f);
            }
        }
        return f;
    };
    if (fixed_name) {
        int entry = 0;
        const std::string part(LTMD_Text_Utilities::Trim_Blanks(*fixed_name));
        for (std::size_t i = 0; i < names.Names.size() && entry == 0; ++i) {
            const std::string n(LTMD_Text_Utilities::Trim_Right(names.Names[i]));
            if (!n.empty() && part.find(n) != std::string::npos) entry = static_cast<int>(i) + 1;
        }
        Gui::Put_Option(Dialog_Chooser, Chooser_List, entry);
        Gui::Set_Enabled(Dialog_Chooser, Chooser_List, false);
        Gui::Put_Real(Dialog_Chooser, Chooser_Factor, fixed_factor, "(F12.4)");
    } else {
        Gui::Put_Option(Dialog_Chooser, Chooser_List, names.Names.empty() ? 0 : 1);
        Gui::Put_Real(Dialog_Chooser, Chooser_Factor, factor_of(1), "(F12.4)");
    }
    const int exit = Run_Section_Dialog(Dialog_Chooser, "dialog_constraints.htm", [&](const Gui::Message& m) -> int {
        if (m.kind == Gui::Message_Kind::Field_Changed && m.dialog == Dialog_Chooser && m.value == Chooser_List && !fixed_name) {
            const Gui::Field_Read<int> entry = Gui::Get_Option(Dialog_Chooser, Chooser_List);
            Gui::Put_Real(Dialog_Chooser, Chooser_Factor, factor_of(entry.ok() ? entry.value : 0), "(F12.4)");
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button || m.dialog != Dialog_Chooser) return 0;
        if (m.value == 2) return 2;
        if (m.value != 1) return 0;
        const Gui::Field_Read<double> f = Gui::Get_Real(Dialog_Chooser, Chooser_Factor);
        if (!f.ok()) {
            Editor_Error("The factor is not a number");
            return 0;
        }
        // A code holds its factor below its tens, sign(f) (10 p + |f|): a factor of 10 or more
        // would tie the quantity to another parameter number.
        if (!(std::fabs(f.value) < 10.0)) {
            Editor_Error("The factor must lie between -10 and 10");
            return 0;
        }
        const Gui::Field_Read<int> entry = Gui::Get_Option(Dialog_Chooser, Chooser_List);
        if (!fixed_name && (!entry.ok() || entry.value < 1 || entry.value > static_cast<int>(names.Names.size()))) {
            Editor_Error("No parameter is chosen");
            return 0;
        }
        factor = static_cast<float>(f.value);
        name = fixed_name ? *fixed_name : names.Names[static_cast<std::size_t>(entry.value - 1)];
        return 1;
    });
    return exit == 1;
}

// Identifier and text of the tree's selected item of the page; false when none.
bool Selected_Item(const Group_Page& g, int& identifier, std::string& text) {
    identifier = Gui::Tree_Selected(Dialog_Constraints, g.tree);
    if (identifier <= 0) return false;
    const Constraint_Relation_List& list = List_Of(g);
    const int r = identifier > 1000 ? identifier / 1000 : identifier;
    const int k = identifier > 1000 ? identifier % 1000 : 0;
    if (r < 1 || r > list.Count) return false;
    const Constraint_Relation& rel = list.Relations[static_cast<std::size_t>(r - 1)];
    if (k == 0) {
        text = rel.Relation_Title;
    } else {
        if (k > rel.Item_Count) return false;
        text = rel.Item_Text[static_cast<std::size_t>(k - 1)];
    }
    return true;
}

void Register_Tables() {
    if (!Gui::Dialog_Registered(Dialog_Constraints)) {
        Gui::Dialog_Table t;
        t.number = Dialog_Constraints;
        t.title = "Constraints Definitions";
        for (const Group_Page& g : Pages) t.tabs.push_back(g.tab_text);
        for (int i = 0; i < 4; ++i) {
            Gui::Control tree = Gui::Make_Control(Pages[i].tree, Gui::Control_Kind::Tree, "", 1);
            tree.tab = i + 1;
            t.controls.push_back(tree);
        }
        t.controls.push_back(Gui::Make_Control(1007, Gui::Control_Kind::Label, "Refine Parameters", 1));
        t.controls.push_back(Gui::Make_Control(1449, Gui::Control_Kind::Push_Button, "New Constraint Relation", 2, 1));
        t.controls.push_back(Gui::Make_Control(1454, Gui::Control_Kind::Push_Button, "Add Constraint", 2, 2));
        t.controls.push_back(Gui::Make_Control(1455, Gui::Control_Kind::Push_Button, "Delete Constraint", 2, 3));
        t.controls.push_back(Gui::Make_Control(1453, Gui::Control_Kind::Push_Button, "Modify Constraint", 2, 4));
        t.controls.push_back(Gui::Make_Control(1, Gui::Control_Kind::Push_Button, "OK", 3, 1));
        t.controls.push_back(Gui::Make_Control(2, Gui::Control_Kind::Push_Button, "Cancel", 3, 2));
        t.controls.push_back(Gui::Make_Control(Help_Button, Gui::Control_Kind::Push_Button, "Help", 3, 3));
        Gui::Register_Dialog(t);
    }
    if (!Gui::Dialog_Registered(Dialog_Chooser)) {
        Gui::Dialog_Table t;
        t.number = Dialog_Chooser;
        t.title = "Parameters Information";
        t.controls.push_back(Gui::Make_Control(1007, Gui::Control_Kind::Label, "List Parameters on actual RCF File", 1));
        t.controls.push_back(Gui::Make_Control(Chooser_List, Gui::Control_Kind::Combo, "", 2));
        t.controls.push_back(Gui::Make_Control(1010, Gui::Control_Kind::Label, "Factor:", 3, 1));
        Gui::Control factor = Gui::Make_Control(Chooser_Factor, Gui::Control_Kind::Real, "", 3, 2);
        factor.format = "(F12.4)";
        t.controls.push_back(factor);
        t.controls.push_back(Gui::Make_Control(1, Gui::Control_Kind::Push_Button, "OK", 4, 1));
        t.controls.push_back(Gui::Make_Control(2, Gui::Control_Kind::Push_Button, "Cancel", 4, 2));
        Gui::Register_Dialog(t);
    }
}

int Current_Page() {
    const int tab = Gui::Current_Tab(Dialog_Constraints);
    return tab >= 1 && tab <= 4 ? Pages[tab - 1].page : Pages[0].page;
}

void Free_Lists() {
    for (Constraint_Relation_List& list : Refinement_Part().Constraint_Relations) list = {};
    Marks().Listed_Marks.clear();
    Free_Refined_Parameter_Lists();
}

}  // namespace

bool Constraints_Changed() { return Marks().Change_Mark; }

float* Locate_Parameter_By_Name(Refinement_Job& job, const std::string& name) {
    const std::string wanted(LTMD_Text_Utilities::Trim_Blanks(name));
    if (wanted.empty()) return nullptr;
    float* found = nullptr;
    // Only refined quantities carry names in the lists and lines, and a quantity untied by
    // Delete keeps the code 1, so the search stays among nonzero codes.
    For_Each_Quantity(job, [&](float& code, const std::function<std::string()>& name_of) {
        if (code == 0.0f) return false;
        if (std::string(LTMD_Text_Utilities::Trim_Blanks(name_of())) != wanted) return false;
        found = &code;
        return true;
    });
    return found;
}

namespace {

// Decoded numbers: each number from 1 up that no quantity carries takes the highest number
// in use above it, so the numbers run 1 .. count without a gap; the count is the new number
// of refined parameters. The automatic numbering has already done this.
void Close_Parameter_Number_Holes(Refinement_Job& job) {
    if (job.Job.Aut) return;
    int top = std::max(job.Job.N_Refined_Parameters, job.Maximum_Lcode);
    if (top < 1) return;
    for (int h = 1; h <= top; ++h) {
        if (Parameter_Number_Users(job, h) > 0) continue;
        while (top > h && Parameter_Number_Users(job, top) == 0) --top;
        if (top <= h) {
            top = h - 1;
            break;
        }
        Move_Parameter_Number(job, top, h);
        --top;
    }
    job.Job.N_Refined_Parameters = top;
    job.Maximum_Lcode = top;
}

}  // namespace

void Rederive_Refinement_Codes(Refinement_Job& job, bool close_holes) {
    for (int j = 1; j <= Phase_Count(job); ++j) {
        Phase_Record& ph = job.Phase[static_cast<std::size_t>(j - 1)];
        if (ph.Minus_K_Distinct == 'Y') ph.Nvk /= 2;
    }
    Apply_Symmetry_Constraints(job);
    Decode_Refinement_Codes(job);
    if (close_holes) Close_Parameter_Number_Holes(job);
    Rebuild_Refinement_Codewords(job);
}

void Fill_Relation_Members(Refinement_Job& job, const std::string& key, int r, int p) {
    const Group_Page* g = Page_By_Key(key);
    if (!g || p == 0) return;
    Constraint_Relation_List& list = List_Of(*g);
    if (r < 1 || r > static_cast<int>(list.Relations.size())) return;
    Constraint_Relation& rel = list.Relations[static_cast<std::size_t>(r - 1)];
    const std::string own(LTMD_Text_Utilities::Trim_Right(Nampar(job, p)));
    int k = 0;
    For_Each_Quantity(job, [&](float& code, const std::function<std::string()>& name_of) {
        int q = 0;
        float f = 0.0f;
        Split_Refinement_Code(code, q, f);
        if (q != p) return false;
        const std::string name = name_of();
        if (std::string(LTMD_Text_Utilities::Trim_Right(name)) == own) return false;
        ++k;
        rel.Item_Text[static_cast<std::size_t>(k - 1)] =
            Padded(Padded(name, 27) + "Factor:" + Factor_Text(f), Constraint_Text_Length);
        return k >= Max_Relation_Items;
    });
}

int Build_Constraint_Relations(Refinement_Job& job, const std::string& key) {
    const Group_Page* g = Page_By_Key(key);
    if (!g) return 0;
    Constraint_Relation_List& list = List_Of(*g);
    const int n_refined = std::max(job.Job.N_Refined_Parameters, 0);
    if (static_cast<int>(list.Relations.size()) < n_refined) list.Relations.resize(n_refined, Fresh_Constraint_Relation());
    Marks().Listed_Marks.assign(static_cast<std::size_t>(n_refined) + 1, 0);
    list.Count = 0;
    std::vector<float> codes;
    For_Each_Group_Quantity(job, g->list, [&](float c) { codes.push_back(c); });
    for (float code : codes) {
        const int uses = Count_Code_Uses(code);
        if (uses <= 0 || uses > Max_Relation_Items) continue;
        int p = 0;
        float f = 0.0f;
        Split_Refinement_Code(code, p, f);
        if (p < 1 || p > n_refined || Marks().Listed_Marks[static_cast<std::size_t>(p)] == 1) continue;
        if (list.Count >= static_cast<int>(list.Relations.size())) break;
        const int r = ++list.Count;
        Constraint_Relation& rel = list.Relations[static_cast<std::size_t>(r - 1)];
        rel = Fresh_Constraint_Relation();
        rel.Relation_Number = r;
        rel.Relation_Title = Padded(Padded(Nampar(job, p), 29) + "Factor:" + Factor_Text(f), Constraint_Text_Length);
        rel.Item_Count = uses;
        for (int k = 1; k <= uses; ++k) rel.Item_Id[static_cast<std::size_t>(k - 1)] = r * 1000 + k;
        Fill_Relation_Members(job, key, r, p);
        Marks().Listed_Marks[static_cast<std::size_t>(p)] = 1;
    }
    return list.Count;
}

void New_Constraint_Relation(Refinement_Job& job, int page, int /*nref*/, int& count, Constraint_Relation_List& list) {
    const Group_Page* g = Page_By_Number(page);
    if (!g) return;
    if (count >= job.Job.N_Refined_Parameters || count >= 999) {
        Editor_Error("Exceed limits on List Constraints");
        return;
    }
    std::string name;
    float f = 1.0f;
    if (!Run_Chooser(job, *g, name, f)) return;
    const std::string text = With_Factor(Padded(name, 60), 30, f);
    const int r = count + 1;
    if (static_cast<int>(list.Relations.size()) < r) list.Relations.resize(r, Fresh_Constraint_Relation());
    Constraint_Relation& rel = list.Relations[static_cast<std::size_t>(r - 1)];
    rel = Fresh_Constraint_Relation();
    rel.Relation_Number = r;
    rel.Relation_Title = Padded(text, Constraint_Text_Length);
    count = r;
    list.Count = r;
    Fill_Tree(*g);
    Marks().Change_Mark = true;
}

void Modify_Constraint(Refinement_Job& job, int page, int /*nref*/) {
    const Group_Page* g = Page_By_Number(page);
    if (!g) return;
    int identifier = 0;
    std::string text;
    if (!Selected_Item(*g, identifier, text)) return;
    const std::string name = Name_Part(text);
    float f = Factor_In_Line(text);
    int p = 0;
    float* code = Locate_Parameter_By_Name(job, name);
    if (code) Split_Refinement_Code(*code, p, f);
    std::string chosen;
    float f_new = f;
    if (!Run_Chooser(job, *g, chosen, f_new, &name, f)) return;
    const std::string new_text = Padded(With_Factor(name, identifier > 1000 ? 28 : 30, f_new), Constraint_Text_Length);
    Constraint_Relation_List& list = List_Of(*g);
    if (identifier > 1000) {
        list.Relations[static_cast<std::size_t>(identifier / 1000 - 1)].Item_Text[static_cast<std::size_t>(identifier % 1000 - 1)] = new_text;
    } else {
        list.Relations[static_cast<std::size_t>(identifier - 1)].Relation_Title = new_text;
    }
    Fill_Tree(*g);
    Gui::Tree_Select(Dialog_Constraints, g->tree, identifier);
    if (code) *code = Compose_Refinement_Code(p, f_new);
    Marks().Change_Mark = true;
}

void Add_Constraint(Refinement_Job& job, int page, int /*nref*/, Constraint_Relation_List& list) {
    const Group_Page* g = Page_By_Number(page);
    if (!g) return;
    const int identifier = Gui::Tree_Selected(Dialog_Constraints, g->tree);
    const int r = identifier > 1000 ? identifier / 1000 : identifier;
    if (identifier <= 0 || r < 1 || r > list.Count) {
        Editor_Error("Not found the Parent");
        return;
    }
    Constraint_Relation& rel = list.Relations[static_cast<std::size_t>(r - 1)];
    if (rel.Item_Count >= Max_Relation_Items) {
        Editor_Error("A relation holds at most 50 constraints");
        return;
    }
    int parameter = 0;
    float relation_factor = 1.0f;
    if (float* code = Locate_Parameter_By_Name(job, Name_Part(rel.Relation_Title)))
        Split_Refinement_Code(*code, parameter, relation_factor);
    std::string name;
    float f = 1.0f;
    if (!Run_Chooser(job, *g, name, f)) return;
    float* chosen = Locate_Parameter_By_Name(job, name);
    const std::string text = With_Factor(Padded(name, 27), 28, f);
    Add_Constraint_Item(text, r, list);
    Fill_Tree(*g);
    if (chosen && parameter > 0) *chosen = Compose_Refinement_Code(parameter, f);
    Marks().Change_Mark = true;
}

void Delete_Constraint(Refinement_Job& job, int page, int& count, Constraint_Relation_List& list) {
    const Group_Page* g = Page_By_Number(page);
    if (!g) return;
    int identifier = 0;
    std::string text;
    if (!Selected_Item(*g, identifier, text)) {
        Editor_Error("Not found the Parent");
        return;
    }
    const int r = identifier > 1000 ? identifier / 1000 : identifier;
    const int k = identifier > 1000 ? identifier % 1000 : 0;
    const bool expanded = Gui::Tree_Expanded(Dialog_Constraints, g->tree, r);
    if (float* code = Locate_Parameter_By_Name(job, Name_Part(text))) *code = 1.0f;
    if (k > 0) Delete_Constraint_Item(r, k, list);
    else Delete_Constraint_Relation(r, list);
    count = list.Count;
    Fill_Tree(*g);
    if (k > 0) Gui::Set_Tree_Expanded(Dialog_Constraints, g->tree, r, expanded);
    Marks().Change_Mark = true;
}

void Edit_Constraints_Definitions() {
    auto& job = Editor_Job();
    Rederive_Refinement_Codes(job);
    Marks().Change_Mark = false;
    Build_Parameter_Name_Table(job, job.Job.N_Refined_Parameters);
    if (job.Job.N_Refined_Parameters < 1) {
        Editor_Error("Nor refinable parameters were found!");
        return;
    }
    for (Constraint_Relation_List& list : Refinement_Part().Constraint_Relations) {
        list.Relations.assign(static_cast<std::size_t>(job.Job.N_Refined_Parameters), Fresh_Constraint_Relation());
        list.Count = 0;
    }
    for (const Group_Page& g : Pages) Build_Refined_Parameter_List(job, g.key);
    Marks().Listed_Marks.assign(static_cast<std::size_t>(job.Job.N_Refined_Parameters) + 1, 0);
    for (const Group_Page& g : Pages) Build_Constraint_Relations(job, g.key);

    Register_Tables();
    Gui::Load_Dialog(Dialog_Constraints);
    bool any_vector = false;
    for (int j = 1; j <= Phase_Count(job); ++j) any_vector = any_vector || job.Phase[static_cast<std::size_t>(j - 1)].Nvk != 0;
    Gui::Set_Tab_Enabled(Dialog_Constraints, 4, any_vector);
    for (int i = 0; i < 3; ++i) Fill_Tree(Pages[i]);
    if (any_vector) Fill_Tree(Pages[3]);

    const int exit = Run_Section_Dialog(Dialog_Constraints, "dialog_constraints.htm", [&](const Gui::Message& m) -> int {
        if (m.kind == Gui::Message_Kind::Tab_Changed && m.dialog == Dialog_Constraints) {
            if (m.value >= 1 && m.value <= 4 && Gui::Is_Tab_Enabled(Dialog_Constraints, m.value))
                Gui::Set_Current_Tab(Dialog_Constraints, m.value);
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button || m.dialog != Dialog_Constraints) return 0;
        const Group_Page* g = Page_By_Number(Current_Page());
        const int nref = Refinement_Part().Refined_Parameter_Lists[static_cast<std::size_t>(g->list)].Count;
        Constraint_Relation_List& list = List_Of(*g);
        switch (m.value) {
        case 1449: New_Constraint_Relation(job, g->page, nref, list.Count, list); return 0;
        case 1453: Modify_Constraint(job, g->page, nref); return 0;
        case 1454: Add_Constraint(job, g->page, nref, list); return 0;
        case 1455: Delete_Constraint(job, g->page, list.Count, list); return 0;
        case 2: return 2;
        case 1: return 1;
        default: return 0;
        }
    });
    // The operations changed the codes at once: a Cancel keeps them, and the job is edited.
    // OK re-derives the codes. Numbers the operations left unused are closed at OK, and at a
    // Cancel too where the file numbers its own parameters: the refinement would refuse the
    // gap (with the automatic numbering it closes gaps itself when it reads the file).
    if (Marks().Change_Mark) {
        if (exit == 1 || !job.Job.Aut) Rederive_Refinement_Codes(job, true);
        Shell_Part().File_State.Modified = true;
    }
    Free_Lists();
}

// The relations as the dialog built them, for callers that inspect a group after a build.
const Constraint_Relation_List& Constraint_Relations_Of(const std::string& key) {
    static const Constraint_Relation_List empty;
    const Group_Page* g = Page_By_Key(key);
    return g ? List_Of(*g) : empty;
}

}  // namespace Editor

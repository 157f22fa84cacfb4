// Help and documentation keywords: the keyword help (HELP), the HTML guide (MAN_HTML), the list
// of expert keywords (MAN_EXPERT), the news (NEWS), the introduction (HEADER) and the keyword
// list (KEYS). The readings select what is shown; the documentation routines show it.
#include <array>
#include <string>
#include <string_view>

#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/keyword_names.hpp"

namespace Calculator {

namespace {

// A field read as one free-format text, cut to the length of a keyword name.
std::string Keyword_Name_Field(std::string_view field) {
    std::string name = First_Free_Format_Word(field);
    if (name.size() > Keyword_Name_Length) name.resize(Keyword_Name_Length);
    return name;
}

// The search text of a field with a star: the part before the star, or the part after it when
// the star comes first (anything after a later star is ignored).
std::string Search_Text(std::string_view field) {
    const std::size_t star = field.find('*');
    return First_Free_Format_Word(star == 0 ? field.substr(1) : field.substr(0, star));
}

// A keyword name matches when it holds the search text anywhere (the empty text of a lone star
// matches every name).
bool Matches(std::string_view name, std::string_view search) { return name.find(search) != std::string_view::npos; }

void Help() {
    const Keyword_Line& K = Shared_State().KEYWORD_LINE;
    Keyword_Flags& k = Shared_State().KEYWORD_FLAGS;
    k.KEYWORD_MAN = true;
    k.NB_HELP = NB_HELP_MAX;
    if (K.NB_ARG == 0) {
        k.HELP_ARG = Shared_State().HELP_STRING;
    } else if (K.NB_ARG >= 2) {
        k.NB_HELP = K.NB_ARG;
        for (int i = 0; i < K.NB_ARG; ++i)
            k.HELP_ARG[static_cast<std::size_t>(i)] = Keyword_Name_Field(K.ARG_STRING[static_cast<std::size_t>(i)]);
    } else if (K.ARG_STRING[0].find('*') == std::string::npos) {
        k.NB_HELP = 1;
        k.HELP_ARG[0] = Keyword_Name_Field(K.ARG_STRING[0]);
    } else {
        const std::string search = Search_Text(K.ARG_STRING[0]);
        k.NB_HELP = 0;
        for (const std::string& name : Shared_State().HELP_STRING)
            if (Matches(name, search)) k.HELP_ARG[static_cast<std::size_t>(k.NB_HELP++)] = name;
    }
}

// Only the canonical names select: another accepted word of a keyword selects nothing.
void Keys() {
    const Keyword_Line& K = Shared_State().KEYWORD_LINE;
    Keyword_Flags& k = Shared_State().KEYWORD_FLAGS;
    k.KEYWORD_LIST_KEYS = true;
    if (K.NB_ARG == 0) {
        k.WRITE_KEYS.fill(true);
        return;
    }
    const bool search = K.ARG_STRING[0].find('*') != std::string::npos;
    const std::string text = search ? Search_Text(K.ARG_STRING[0]) : std::string();
    for (std::size_t i = 0; i < Shared_State().HELP_STRING.size(); ++i) {
        bool selected = false;
        if (search) {
            selected = Matches(Shared_State().HELP_STRING[i], text);
        } else {
            for (int j = 0; j < K.NB_ARG && !selected; ++j)
                selected = K.ARG_STRING[static_cast<std::size_t>(j)] == Shared_State().HELP_STRING[i];
        }
        k.WRITE_KEYS[i] = selected;
    }
}

void Man_Html() {
    Shared_State().KEYWORD_FLAGS.KEYWORD_MAN_HTML = true;
    Shared_State().COMMAND_LINE_FLAGS.MAN_HTML_BROWSE = Shared_State().KEYWORD_LINE.NB_ARG != 0 && Shared_State().KEYWORD_LINE.ARG_STRING[0] == "BROWSE";
}

// MAN_EXPERT is an expert-only keyword: outside the expert mode it is answered as unknown here,
// without being reported unknown to the loop.
void Man_Expert() {
    if (Shared_State().SETTINGS_DATA.Expert_mode) return;
    WRITE_INFO("");
    WRITE_INFO(" > Unknown " + Shared_State().KEYWORD_LINE.INPUT_KEYWORD + " keyword !");
    WRITE_INFO("");
}
void Man_Expert_Any_Mode() {}

// The news printer knows the whole list by "all" in lower case; fields arrive upper-cased, so
// ALL is taken for it too.
void News() {
    std::string& year = Shared_State().KEYWORD_FLAGS.NEWS_YEAR;
    if (Shared_State().KEYWORD_LINE.NB_ARG == 0) {
        year = "all";
        return;
    }
    year = First_Free_Format_Word(Shared_State().KEYWORD_LINE.ARG_STRING[0]).substr(0, 4);
    if (year == "ALL") year = "all";
}

void Header() { Shared_State().KEYWORD_FLAGS.KEYWORD_HEADER = true; }

constexpr std::array Forms = {
    Keyword_Form{"HELP", Help},
    Keyword_Form{"MAN", Help},
    Keyword_Form{"MAN_HTML", Man_Html},
    Keyword_Form{"HTML_MAN", Man_Html},
    Keyword_Form{"HTML", Man_Html},
    Keyword_Form{"MAN_EXPERT", Man_Expert},
    Keyword_Form{"HELP_EXPERT", Man_Expert},
    Keyword_Form{"&MAN_EXPERT", Man_Expert_Any_Mode},
    Keyword_Form{"&HELP_EXPERT", Man_Expert_Any_Mode},
    Keyword_Form{"NEWS", News},
    Keyword_Form{"HEADER", Header},
    Keyword_Form{"HEAD", Header},
    Keyword_Form{"KEY", Keys},
    Keyword_Form{"KEYS", Keys},
    Keyword_Form{"LST_KEYS", Keys},
    Keyword_Form{"LIST_KEYS", Keys},
    Keyword_Form{"LST_KEYWORDS", Keys},
    Keyword_Form{"LIST_KEYWORDS", Keys},
};

}  // namespace

void Register_Help_Keywords() { Register_Keyword_Forms(Forms); }

}  // namespace Calculator

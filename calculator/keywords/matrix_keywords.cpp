// Transformation matrix keywords: MATR (typed, from the table of transformations, or three new
// axes), USER_MAT (a matrix of the settings file), DIAG_MAT, UB_MATRIX, TRANSLATION, and the
// listing keywords MATMUL and LIST_MATR. MATR, USER_MAT and DIAG_MAT check the matrix at once
// and print its determinant; the actions that apply a matrix run later, from the executors.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

constexpr int Matrix_Table_Last = Transf_Mat_Count;  // entries 1 to 38

const std::string& Field(int i) { return Shared_State().KEYWORD_LINE.ARG_STRING[static_cast<std::size_t>(i - 1)]; }
char First_Character(std::string_view text) { return text.empty() ? ' ' : text.front(); }

void Incorrect_Matrix_Input() {
    WRITE_INFO_FRAMED(" ... Incorrect way to input the matric. Please enter \"MAN MAT\" keyword for more details.");
}

// Nine fields read as reals, row by row.
bool Read_Nine_Fields(LTMD::Mat3<float>& matrix) {
    LTMD::Mat3<float> read{};
    for (int n = 0; n < 9; ++n)
        if (!Read_Real_Field(Field(n + 1), read[static_cast<std::size_t>(n / 3)][static_cast<std::size_t>(n % 3)]))
            return false;
    matrix = read;
    return true;
}

// The nine elements of a matrix keyword's line: with a "/" on the line through the fraction
// reader, otherwise field by field.
bool Read_Typed_Matrix(LTMD::Mat3<float>& matrix) {
    if (Shared_State().KEYWORD_LINE.ARG_LINE.find('/') != std::string::npos) {
        std::string line = Shared_State().KEYWORD_LINE.ARG_LINE;
        return GET_MATRIX_COORD(line, matrix);
    }
    return Read_Nine_Fields(matrix);
}

// The check of a matrix just read and its determinant line.
void Check_And_Report_Matrix() {
    if (!Shared_State().ACTIONS.CHECK_MATRICE) {
        Run_Action(Shared_State().ACTIONS.CHECK_MATRICE, "CHECK_MATRICE", Shared_State().KEYWORD_FLAGS.MAT);
        return;
    }
    Shared_State().ACTIONS.CHECK_MATRICE(Shared_State().KEYWORD_FLAGS.MAT);
    WRITE_INFO(runtime::Format("(A,F8.3)", "  > Matrix determinant: ", Shared_State().KEYWORD_FLAGS.MATRIX_DETERMINANT));
    WRITE_INFO("");
}

// The table entry of a pair of words: lattice letters, or the rhombohedral settings.
int Pair_Entry(std::string_view first, std::string_view second) {
    const char a = First_Character(first), b = First_Character(second);
    if (a == 'P' && b == 'R') return 8;
    if (a == 'R' && b == 'P') return 9;
    if (first.starts_with("R_REV") && second.starts_with("R_OBV")) return 10;
    if (first.starts_with("R_OBV") && second.starts_with("R_REV")) return 11;
    static constexpr std::array<std::array<char, 2>, 10> Centred_Pairs = {{
        {'P', 'A'}, {'A', 'P'}, {'P', 'B'}, {'B', 'P'}, {'P', 'C'},
        {'C', 'P'}, {'P', 'F'}, {'F', 'P'}, {'P', 'I'}, {'I', 'P'},
    }};
    for (std::size_t i = 0; i < Centred_Pairs.size(); ++i)
        if (a == Centred_Pairs[i][0] && b == Centred_Pairs[i][1]) return 12 + static_cast<int>(i);
    return 0;
}

void Read_MATR() {
    Shared_State().KEYWORD_FLAGS.KEYWORD_MATR = false;
    int& MATRIX_NUMOR = Shared_State().SYMMETRY_DATA.current_transformation;
    MATRIX_NUMOR = 0;
    const int NB_ARG = Shared_State().KEYWORD_LINE.NB_ARG;
    LTMD::Mat3<float> matrix = Shared_State().KEYWORD_FLAGS.MAT;
    if (NB_ARG == 1) {
        const std::string_view f = Field(1);
        int number = 0;
        if (First_Character(f) == 'I' || f.starts_with("+I")) {
            number = 1;
        } else if (f.starts_with("-I")) {
            number = 2;
        } else if (First_Character(f) == '#') {
            if (!Read_Integer_Field(f.substr(1), number)) {
                Incorrect_Matrix_Input();
                return;
            }
            // "#0" names no entry: refused with the range line, like any number outside the table.
            if (number < 1 || number > Matrix_Table_Last) {
                WRITE_INFO_FRAMED(runtime::Format("(A,I2,A)", " ... Numor of matrix has to be in the 1-",
                                                            Matrix_Table_Last, " range..."));
                return;
            }
        } else {
            CHECK_ARG("9", "MATRIX");
            return;
        }
        MATRIX_NUMOR = number;
        matrix = Shared_State().TRANSF_MAT[static_cast<std::size_t>(number - 1)];
    } else if (NB_ARG == 2) {
        const int number = Pair_Entry(Field(1), Field(2));
        if (number == 0) {
            WRITE_INFO("  > Unknown matrix !! ");
            return;
        }
        MATRIX_NUMOR = number;
        matrix = Shared_State().TRANSF_MAT[static_cast<std::size_t>(number - 1)];
    } else if (NB_ARG == 3) {
        // Each new axis as a sum of the old ones ("A/2+B/2", "1/2A+1/2B", "-A+B"); a text that
        // does not read whole is refused rather than read as another matrix.
        for (int row = 1; row <= 3; ++row)
            if (!Read_Axis_Setting(Field(row), matrix[static_cast<std::size_t>(row - 1)])) {
                Incorrect_Matrix_Input();
                return;
            }
    } else if (NB_ARG == 9) {
        if (!Read_Typed_Matrix(matrix)) {
            Incorrect_Matrix_Input();
            return;
        }
    } else {
        CHECK_ARG("9", "MATRIX");
        return;
    }
    Shared_State().KEYWORD_FLAGS.MAT = matrix;
    Shared_State().KEYWORD_FLAGS.KEYWORD_MATR = true;
    Check_And_Report_Matrix();
}

void Read_USER_MAT() {
    const int count = std::clamp(Shared_State().SETTINGS_DATA.USER_MAT_count, 0, User_Mat_Max);
    if (count == 0) {
        WRITE_INFO_FRAMED(" ... No matrix provided by user in the setting.ini file !");
        return;
    }
    Shared_State().KEYWORD_FLAGS.KEYWORD_MATR = false;
    int& MATRIX_NUMOR = Shared_State().SYMMETRY_DATA.current_transformation;
    MATRIX_NUMOR = 0;
    Shared_State().KEYWORD_FLAGS.MATRIX_TEXT = "?";
    if (Shared_State().KEYWORD_LINE.NB_ARG >= 1) {
        const std::string& f = Field(1);
        if (First_Character(f) != '$') {
            // "#n" or the number alone; a word that is neither names no user matrix.
            const std::string_view number_text = First_Character(f) == '#' ? std::string_view(f).substr(1) : f;
            int number = 0;
            if (!Read_Integer_Field(number_text, number)) {
                WRITE_INFO_FRAMED(" ... Matrix not defined in the setting file !");
                return;
            }
            if (number < 1 || number > count) {
                WRITE_INFO_FRAMED(
                    runtime::Format("(A,I2,A)", " ... Numor of user matrix has to be in the 1-", count, " range..."));
                return;
            }
            MATRIX_NUMOR = number;
        } else {
            // The whole text as typed after the "$", commas, slashes and blanks included: the
            // texts of the settings are matrix texts such as "a-b,a+b,c".
            const std::string& typed = Shared_State().KEYWORD_LINE.ARG_LINE_TYPED;
            const std::size_t dollar = typed.find('$');
            const std::string text(dollar == std::string::npos
                                       ? std::string_view()
                                       : LTMD_Text_Utilities::Trim_Blanks(std::string_view(typed).substr(dollar + 1)));
            Shared_State().KEYWORD_FLAGS.MATRIX_TEXT = text;
            const std::string wanted = L_CASE(text);
            for (int i = 0; i < count; ++i) {
                std::string user = Shared_State().USER_MAT_TEXT[static_cast<std::size_t>(i)];
                user.erase(user.find_last_not_of(' ') + 1);
                if (L_CASE(user) == wanted) {
                    MATRIX_NUMOR = i + 1;
                    break;
                }
            }
            if (MATRIX_NUMOR == 0) {
                WRITE_INFO_FRAMED(" ... Matrix not defined in the setting file !");
                return;
            }
        }
    }
    // A user matrix within the count that the settings file did not give (mat_3 without mat_2,
    // or a line whose numbers could not be read) would be the identity placeholder.
    if (MATRIX_NUMOR != 0 && !Shared_State().USER_MAT_DEFINED[std::size_t(MATRIX_NUMOR - 1)]) {
        WRITE_INFO_FRAMED(runtime::Format("(A,I1,A)", " ... User matrix #", MATRIX_NUMOR,
                                          " is not defined in the setting file (no mat_ line with its nine numbers) !"));
        MATRIX_NUMOR = 0;
        return;
    }
    if (MATRIX_NUMOR != 0) {
        MATRIX_NUMOR += Transf_Mat_Builtin;
        Shared_State().KEYWORD_FLAGS.MAT = Shared_State().TRANSF_MAT[static_cast<std::size_t>(MATRIX_NUMOR - 1)];
    }
    Shared_State().KEYWORD_FLAGS.KEYWORD_MATR = true;
    Check_And_Report_Matrix();
}

void Read_DIAG_MAT() {
    Shared_State().KEYWORD_FLAGS.KEYWORD_DIAG_MAT = false;
    if (Shared_State().KEYWORD_LINE.NB_ARG != 9) {
        CHECK_ARG("9", "DIAG_MATRIX");
        return;
    }
    LTMD::Mat3<float> matrix{};
    if (!Read_Typed_Matrix(matrix)) {
        ERROR_MESSAGE("DIAG_MATRIX");
        return;
    }
    Shared_State().KEYWORD_FLAGS.MAT = matrix;
    Shared_State().KEYWORD_FLAGS.KEYWORD_DIAG_MAT = true;
    Check_And_Report_Matrix();
}

void Read_UB_MATRIX() {
    Shared_State().KEYWORD_FLAGS.KEYWORD_UB_MATRIX = false;
    const int NB_ARG = Shared_State().KEYWORD_LINE.NB_ARG;
    if (NB_ARG < 9) {
        CHECK_ARG("9", "UB_MATRIX");
        return;
    }
    bool UB_MAT_1I2I3I = true;  // column by column
    if (NB_ARG == 10) {
        const std::string& order = Field(10);
        if (order == "112131122232132333")
            UB_MAT_1I2I3I = true;
        else if (order == "111213212223313233" || order == "P4P")
            UB_MAT_1I2I3I = false;
        else
            return;
    } else if (NB_ARG > 10) {
        return;
    }
    LTMD::Mat3<float> read{};
    if (!Read_Nine_Fields(read)) {
        ERROR_MESSAGE("UB_MATRIX");
        return;
    }
    auto& UB = Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) UB[i][j] = UB_MAT_1I2I3I ? read[j][i] : read[i][j];
    Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX_GIVEN = true;
    Shared_State().KEYWORD_FLAGS.KEYWORD_UB_MATRIX = true;
}

// A rejected line lowers the flag, so that it moves nothing: the translation of an earlier
// line is not applied again in its place.
void Read_TRANSLATION() {
    const int NB_ARG = Shared_State().KEYWORD_LINE.NB_ARG;
    if (NB_ARG < 3) {
        CHECK_ARG("3", "TRANSLATION");
        Shared_State().KEYWORD_FLAGS.KEYWORD_TRANSLATION = false;
        return;
    }
    std::array<float, 4> read = {0.0f, 0.0f, 0.0f, 1.0f};
    const int given = NB_ARG == 3 ? 3 : 4;
    for (int i = 0; i < given; ++i)
        if (!Read_Real_Field(Field(i + 1), read[static_cast<std::size_t>(i)])) {
            ERROR_MESSAGE("TRANSLATION");
            Shared_State().KEYWORD_FLAGS.KEYWORD_TRANSLATION = false;
            return;
        }
    if (given == 4) read[3] = read[3] > 0.0f ? 1.0f : -1.0f;
    Shared_State().KEYWORD_FLAGS.TRANSL_VECTOR = read;
    Shared_State().KEYWORD_FLAGS.KEYWORD_TRANSLATION = true;
}

void Read_MATMUL() { Shared_State().KEYWORD_FLAGS.KEYWORD_MATMUL = true; }
void Read_LIST_MATR() { Shared_State().KEYWORD_FLAGS.KEYWORD_LIST_MATR = true; }

}  // namespace

void Register_Matrix_Keywords() {
    static const Keyword_Form forms[] = {
        {"MAT", Read_MATR},
        {"MATR", Read_MATR},
        {"MATRIX", Read_MATR},
        {"USER_MAT", Read_USER_MAT},
        {"USER_MATR", Read_USER_MAT},
        {"USER_MATRIX", Read_USER_MAT},
        {"DIAG", Read_DIAG_MAT},
        {"DIAG_MAT", Read_DIAG_MAT},
        {"DIAG_MATR", Read_DIAG_MAT},
        {"DIAG_MATRIX", Read_DIAG_MAT},
        {"MATMUL", Read_MATMUL},
        {"LST_MAT", Read_LIST_MATR},
        {"LST_MATR", Read_LIST_MATR},
        {"LST_MATRIX", Read_LIST_MATR},
        {"LIST_MAT", Read_LIST_MATR},
        {"LIST_MATR", Read_LIST_MATR},
        {"LIST_MATRIX", Read_LIST_MATR},
        {"LIST_TRANSFORMATION_MATRIX", Read_LIST_MATR},
        {"UB_MAT", Read_UB_MATRIX},
        {"UB_MATRIX", Read_UB_MATRIX},
        {"TRANSLATION", Read_TRANSLATION},
        {"TRANS", Read_TRANSLATION},
        {"TRANSLATE", Read_TRANSLATION},
        {"MOVE", Read_TRANSLATION},
    };
    Register_Keyword_Forms(forms);
}

}  // namespace Calculator

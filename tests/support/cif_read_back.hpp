// A CIF the suite wrote, read back by gemmi and cctbx (scripts/formats/check_cif_read_back.py):
// the test writes what the writer meant (cell, group, atoms) beside the file and runs the script.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace test_support {

struct Cif_Read_Back_Atom {
    std::string label;
    double x = 0.0, y = 0.0, z = 0.0;
    std::optional<double> u;  // Uiso, or Ueq of an anisotropic atom
};

struct Cif_Read_Back {
    std::string block;                   // the data block of the structure; empty: the first with a cell
    bool cctbx = true;                   // false for a magnetic CIF, from which cctbx builds nothing
    std::array<double, 6> cell{};
    std::vector<std::string> operators;  // every operator of the group; empty: the file gives none
    bool named = false;                  // the group's name alone must give the same operators
    std::vector<Cif_Read_Back_Atom> atoms;
    std::vector<std::pair<std::string, std::string>> items;  // name and the text its value reads as
};

struct Cif_Read_Back_Result {
    int status = -1;     // 0 when gemmi and cctbx (where installed) read what was meant
    std::string output;  // one line per reader: "ok", "skipped" or "FAILED" and why
};

// What cctbx read from a CIF fixture of scripts/formats/cif_fixtures.py (its NAME.expected:
// cell, op and atom records), as the expectation of a file that holds the same structure.
inline Cif_Read_Back Fixture_Read_Back(const std::filesystem::path& expected) {
    Cif_Read_Back e;
    std::ifstream in(expected);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "cell") {
            for (double& v : e.cell) words >> v;
        } else if (kind == "op") {
            std::string op;
            words >> op;
            e.operators.push_back(op);
        } else if (kind == "atom") {
            Cif_Read_Back_Atom a;
            std::string type;
            double occ = 0.0, u = 0.0;
            words >> a.label >> type >> a.x >> a.y >> a.z >> occ >> u;
            a.u = u;
            e.atoms.push_back(a);
        }
    }
    return e;
}

inline void Write_Cif_Read_Back_Expectation(const std::filesystem::path& path, const Cif_Read_Back& e) {
    std::ofstream out(path);
    out.precision(9);
    if (!e.block.empty()) out << "block " << e.block << "\n";
    if (!e.cctbx) out << "readers gemmi\n";
    out << "cell";
    for (double v : e.cell) out << " " << v;
    out << "\n";
    if (e.operators.empty()) out << "group none\n";
    for (const std::string& op : e.operators) out << "op " << op << "\n";
    if (e.named) out << "named\n";
    for (const Cif_Read_Back_Atom& a : e.atoms) {
        out << "atom " << a.label << " " << a.x << " " << a.y << " " << a.z;
        if (a.u) out << " " << *a.u;
        out << "\n";
    }
    for (const auto& [name, text] : e.items) out << "item " << name << " " << text << "\n";
}

// Writes <cif>.expect and runs the script on the pair (standard output to <cif>.read_back).
inline Cif_Read_Back_Result Check_Cif_Read_Back(const std::filesystem::path& cif, const Cif_Read_Back& expected) {
    const std::string expect = cif.string() + ".expect";
    const std::string log = cif.string() + ".read_back";
    Write_Cif_Read_Back_Expectation(expect, expected);
    std::vector<std::string> all = {"/usr/bin/python3", REFINORA_SOURCE_DIR "/scripts/formats/check_cif_read_back.py",
                                    cif.string(), expect};
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    Cif_Read_Back_Result result;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    } else {
        result.output = "/usr/bin/python3 could not be started\n";
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    result.output += text.str();
    return result;
}

}  // namespace test_support

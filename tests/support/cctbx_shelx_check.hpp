// The check of a SHELX instruction file that the suite wrote: cctbx reads it
// (scripts/formats/shelx_fixtures.py check) and must find the atoms, SFAC and UNIT meant.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/program_run.hpp"

namespace test_support {

// Debian's interpreter, the one python3-cctbx installs into.
inline const std::string Cctbx_Python = "/usr/bin/python3";

// The check script, found above the test's data folder (REFINORA_TEST_DATA, tests/<group>/data).
inline std::filesystem::path Shelx_Check_Script() {
    const std::filesystem::path script = std::filesystem::path("scripts") / "formats" / "shelx_fixtures.py";
    for (std::filesystem::path p = REFINORA_TEST_DATA; !p.empty() && p != p.root_path(); p = p.parent_path())
        if (std::filesystem::exists(p / script)) return p / script;
    return script;
}

// Empty when cctbx's SHELX reader can be imported; else why the check cannot run.
inline std::string Cctbx_Missing() {
    static const std::string missing = [] {
        if (!std::filesystem::exists(Cctbx_Python)) return Cctbx_Python + " is not there";
        const int status = Run_Program(Cctbx_Python, {"-c", "import iotbx.shelx"}, "", "cctbx_probe.txt");
        std::filesystem::remove("cctbx_probe.txt");
        std::filesystem::remove("stdin.txt");
        return status == 0 ? std::string() : std::string("python3-cctbx is not installed (iotbx.shelx cannot be imported)");
    }();
    return missing;
}

// Runs the check of `ins` against the structure `wanted` (the script's layout: "sfac ...",
// "unit ...", "atom label x y z [sof [u_iso]]", "aniso label U11 U22 U33 U12 U13 U23"); returns
// its exit status (0: cctbx reads what was meant) and its report.
inline int Cctbx_Shelx_Check(const std::filesystem::path& ins, const std::string& wanted, std::string& report) {
    const std::filesystem::path wanted_file = ins.string() + ".wanted";
    const std::filesystem::path out = ins.string() + ".cctbx";
    std::ofstream(wanted_file) << wanted;
    const std::string script = Shelx_Check_Script().string();
    const int status = Run_Program(Cctbx_Python, {script, "check", ins.string(), wanted_file.string()}, "", out.string());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    report = text.str();
    return status;
}

}  // namespace test_support

// Skips the test, saying why, where cctbx is not installed.
#define SKIP_WITHOUT_CCTBX()                                                                       \
    do {                                                                                           \
        const std::string why = test_support::Cctbx_Missing();                                      \
        if (!why.empty()) GTEST_SKIP() << why << ": the cctbx read-back of the .ins file is skipped"; \
    } while (false)

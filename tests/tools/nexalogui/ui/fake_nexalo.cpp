// A stand-in for the outside bond-valence program in nexalogui's tests: nexalo <code>.
// It reads <code>.lmk and writes what the front-end opens by name: <code>.bvs (the job's title,
// its atoms and parameter lines), <code>_sum.bvs, LTMD_Restraints.trcf and <code>_str.vesta.
// It writes its arguments, one per line, and whether its standard input was closed ("stdin
// closed" or "stdin open") to <code>.args. A title holding "#fake exit N" makes it end with
// status N, one holding "#fake no-output" end with status 0; neither writes results.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string code = argv[1];
    char byte = 0;
    const bool closed = ::read(STDIN_FILENO, &byte, 1) <= 0;
    {
        std::ofstream args(code + ".args");
        for (int i = 1; i < argc; ++i) args << argv[i] << '\n';
        args << (closed ? "stdin closed" : "stdin open") << '\n';
    }
    std::ifstream in(code + ".lmk");
    if (!in) return 4;
    std::string title;
    std::vector<std::string> atoms, parameters;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Title ", 0) == 0) title = line.substr(6);
        if (line.rfind("Atom ", 0) == 0) atoms.push_back(line.substr(5));
        if (line.rfind("BVPARM ", 0) == 0) parameters.push_back(line.substr(7));
    }
    if (const auto at = title.find("#fake exit "); at != std::string::npos) return std::atoi(title.c_str() + at + 11);
    if (title.find("#fake no-output") != std::string::npos) return 0;

    std::ofstream bvs(code + ".bvs");
    bvs << " Bond-valence calculations of " << code << "\n Title: " << title << "\n";
    for (const std::string& atom : atoms) bvs << "  Atom: " << atom << "\n";
    for (const std::string& parameter : parameters) bvs << "  Parameters: " << parameter << "\n";
    std::ofstream(code + "_sum.bvs") << " Summary of " << code << "\n";
    std::ofstream("LTMD_Restraints.trcf") << " Restraints of " << code << "\n";
    std::ofstream(code + "_str.vesta") << "#VESTA_FORMAT_VERSION 3.5.0\nTITLE\n" << title << "\n";
    return 0;
}

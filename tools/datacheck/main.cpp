// main.cpp -- the data check: every name the game's scripts and code give must resolve in the data
// the build made, and the scripts must read as the game reads them
//
// Usage: tidewyn_datacheck [--warn-only | --warn-on RULES] --pak STAGING --loose FOLDER [--work FOLDER]
//                          [--sources FOLDER] [--root FOLDER] [NAME_LIST...]
//
//   --pak        the pak staging folder (the names inside the pak)
//   --loose      the data folder beside the game (tile kinds and other loose files)
//   --work       the game's working folder, where files such as the splash images are read from disk
//   --sources    the folder the data was staged from: messages point at the source of a staged file
//   --root       messages give paths relative to this folder
//   --warn-only  reports every problem as a warning and passes
//   --warn-on    reports the problems of these rules (comma-separated; "missing" stands for every
//                "missing-<kind>") as warnings; the others still fail the check
//   NAME_LIST    lists of the names the code gives, kept beside that code (see NameList.cpp)
//
// Each problem is one line "file:line: error: text [rule]"; the check fails (exit status 1) when it
// printed an error.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "DataCheck.h"

namespace
{
int Usage()
{
    std::fprintf(stderr,
                 "usage: tidewyn_datacheck [--warn-only | --warn-on RULES] --pak STAGING --loose FOLDER "
                 "[--work FOLDER] [--sources FOLDER] [--root FOLDER] [NAME_LIST...]\n");
    return 2;
}

// Whether the rule is among the comma-separated rules; "missing" covers every "missing-<kind>".
bool RuleListed(const std::string& rules, const std::string& rule)
{
    std::stringstream list(rules);
    for (std::string listed; std::getline(list, listed, ',');)
        if (listed == rule || (listed == "missing" && rule.compare(0, 8, "missing-") == 0))
            return true;
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    DataFiles files;
    std::vector<std::string> lists;
    bool warnOnly = false;
    std::string warnRules;
    bool havePak = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool valued = arg == "--warn-on" || arg == "--pak" || arg == "--loose" || arg == "--work" ||
                            arg == "--sources" || arg == "--root";
        if (arg == "--warn-only")
            warnOnly = true;
        else if (valued && i + 1 >= argc)
            return Usage();
        else if (arg == "--warn-on")
            warnRules = argv[++i];
        else if (arg == "--pak")
        {
            files.AddPacked(argv[++i]);
            havePak = true;
        }
        else if (arg == "--loose")
            files.AddLoose(argv[++i]);
        else if (arg == "--work")
            files.SetWorkFolder(argv[++i]);
        else if (arg == "--sources")
            files.SetSourceFolder(argv[++i]);
        else if (arg == "--root")
            files.SetPrintRoot(argv[++i]);
        else if (arg.compare(0, 2, "--") == 0)
            return Usage();
        else
            lists.push_back(arg);
    }
    if (!havePak)
        return Usage();

    DataCheck check(files);
    if (!files.LoadTexts())
        check.Report("missing-text", "scripts/lang0.vln:0",
                     "the language texts are missing; no text id can resolve");
    check.CheckData();
    for (const std::string& list : lists)
        check.CheckNameList(list);

    size_t errors = 0;
    for (const Problem& problem : check.Problems())
    {
        const bool warning = warnOnly || RuleListed(warnRules, problem.rule);
        errors += warning ? 0 : 1;
        std::printf("%s: %s: %s [%s]\n", problem.where.c_str(), warning ? "warning" : "error",
                    problem.text.c_str(), problem.rule.c_str());
    }
    if (!check.Problems().empty())
        std::printf("tidewyn_datacheck: %zu problem(s) in the game data, %zu of them failing the build\n",
                    check.Problems().size(), errors);
    return errors == 0 ? 0 : 1;
}

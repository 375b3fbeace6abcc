// main.cpp -- the data check: every name the game's scripts and code give must resolve in the data
// the build made, and the scripts must read as the game reads them
//
// Usage: tidewyn_datacheck [--warn-only] --pak STAGING --loose FOLDER [--work FOLDER]
//                          [--sources FOLDER] [--root FOLDER] [NAME_LIST...]
//
//   --pak      the pak staging folder (the names inside the pak)
//   --loose    the data folder beside the game (tile kinds and other loose files)
//   --work     the game's working folder, where files such as the splash images are read from disk
//   --sources  the folder the data was staged from: messages point at the source of a staged file
//   --root     messages give paths relative to this folder
//   NAME_LIST  lists of the names the code gives, kept beside that code (see NameList.cpp)
//
// Each problem is one line "file:line: error: text". The check fails (exit status 1) when it found
// any, unless --warn-only turns them into warnings.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DataCheck.h"

namespace
{
int Usage()
{
    std::fprintf(stderr,
                 "usage: tidewyn_datacheck [--warn-only] --pak STAGING --loose FOLDER [--work FOLDER] "
                 "[--sources FOLDER] [--root FOLDER] [NAME_LIST...]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    DataFiles files;
    std::vector<std::string> lists;
    bool warnOnly = false;
    bool havePak = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool valued =
            arg == "--pak" || arg == "--loose" || arg == "--work" || arg == "--sources" || arg == "--root";
        if (arg == "--warn-only")
            warnOnly = true;
        else if (valued && i + 1 >= argc)
            return Usage();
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
        check.Report("scripts/lang0.vln:0", "the language texts are missing; no text id can resolve");
    check.CheckData();
    for (const std::string& list : lists)
        check.CheckNameList(list);

    const char* level = warnOnly ? "warning" : "error";
    for (const Problem& problem : check.Problems())
        std::printf("%s: %s: %s\n", problem.where.c_str(), level, problem.text.c_str());
    if (!check.Problems().empty())
        std::printf("tidewyn_datacheck: %zu problem(s) in the game data%s\n", check.Problems().size(),
                    warnOnly ? " (reported only)" : "");
    return check.Problems().empty() || warnOnly ? 0 : 1;
}

// NameList.cpp -- the lists of names the code gives: one "kind name..." line per group of names
//
// A line holds a kind word (level, layout, orbel, tile, mask, definition, texture, sound, music,
// text, font, file, script) and one or more names; "#" starts a comment line. A name may hold groups
// in braces, as the code builds names in loops: "{01..16}" counts (the width of the first bound is
// kept) and "{a,b}" lists alternatives, so "ACH_{01..16}" stands for ACH_01 to ACH_16.
#include <fstream>
#include <sstream>

#include "NameList.h"

#include "DataCheck.h"

namespace
{
// Every name the pattern stands for, or an empty list (and the reason) when a brace group is broken.
std::vector<std::string> Expand(const std::string& pattern, std::string& problem)
{
    const size_t open = pattern.find('{');
    if (open == std::string::npos)
        return {pattern};
    const size_t close = pattern.find('}', open);
    if (close == std::string::npos)
    {
        problem = "an unclosed \"{\"";
        return {};
    }
    const std::string group = pattern.substr(open + 1, close - open - 1);
    std::vector<std::string> choices;
    const size_t dots = group.find("..");
    if (dots != std::string::npos)
    {
        const std::string first = group.substr(0, dots);
        const std::string last = group.substr(dots + 2);
        if (first.empty() || last.empty() || first.find_first_not_of("0123456789") != std::string::npos ||
            last.find_first_not_of("0123456789") != std::string::npos || std::stoi(first) > std::stoi(last))
        {
            problem = "the count \"{" + group + "}\" is not \"{low..high}\"";
            return {};
        }
        for (int n = std::stoi(first); n <= std::stoi(last); ++n)
        {
            std::string digits = std::to_string(n);
            if (digits.size() < first.size())
                digits.insert(0, first.size() - digits.size(), '0');
            choices.push_back(digits);
        }
    }
    else
    {
        std::stringstream parts(group);
        for (std::string part; std::getline(parts, part, ',');)
            choices.push_back(part);
    }
    std::vector<std::string> names;
    const std::vector<std::string> rests = Expand(pattern.substr(close + 1), problem);
    for (const std::string& choice : choices)
        for (const std::string& rest : rests)
            names.push_back(pattern.substr(0, open) + choice + rest);
    return names;
}
} // namespace

bool ReadNameList(const std::string& path, std::vector<ListedName>& names, std::vector<NameListError>& errors)
{
    std::ifstream in(path);
    if (!in)
        return false;
    int number = 0;
    for (std::string line; std::getline(in, line);)
    {
        ++number;
        std::stringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#')
            continue;
        NameKind kind;
        if (!KindFromWord(word, kind))
        {
            errors.push_back({number, "'" + word + "' is no kind of name"});
            continue;
        }
        for (std::string pattern; words >> pattern;)
        {
            std::string problem;
            for (const std::string& name : Expand(pattern, problem))
                names.push_back({number, kind, name});
            if (!problem.empty())
                errors.push_back({number, "'" + pattern + "' holds " + problem});
        }
    }
    return true;
}

void DataCheck::CheckNameList(const std::string& path)
{
    const std::string shown = mFiles.PrintPath(path);
    std::vector<ListedName> names;
    std::vector<NameListError> errors;
    if (!ReadNameList(path, names, errors))
    {
        Report("forms", shown + ":0", "cannot read the name list");
        return;
    }
    for (const NameListError& error : errors)
        Report("forms", shown + ":" + std::to_string(error.line), error.text);
    for (const ListedName& listed : names)
    {
        const std::string where = shown + ":" + std::to_string(listed.line);
        if (listed.kind == NameKind::kLevel && !LevelNameProblem(listed.name).empty())
            Report("level-names", where,
                   "bad level name '" + listed.name + "': " + LevelNameProblem(listed.name));
        Need(listed.kind, listed.name, where);
    }
}

// LevelScripts.cpp -- the checks of level and layout scripts: the names their commands and properties
// give, the level naming rules, and the commands a level script may run while it is read
#include <cstdio>
#include <cstdlib>
#include <map>

#include "DataCheck.h"

namespace
{
// The commands of a level, as registered: the word, its default arguments, whether it does something
// to the running game, and the argument that names data, when one does (the commands whose names
// depend on other arguments are read in DataCheck::CheckLevelCommand). The game reads every level
// script at start-up for its catalogue, so a level script gives acting commands only inside "Script"
// lines, which run once the level plays.
constexpr int kNoName = -1;

struct LevelCommand
{
    const char* line;
    bool acts;
    int nameArg = kNoName;
    NameKind nameKind = NameKind::kText;
};

const LevelCommand kLevelCommands[] = {
    {"Script null", false},
    {"SpawnSpecial worker001 GAMEENTITY actors/worker 0 0 idle -1", true, 2, NameKind::kDefinition},
    {"Connect worker001 worker002", true},
    {"wait 1", true},
    {"waituntilinteraction", true},
    {"waitforwin", true},
    {"start", true},
    {"startmusic", true},
    {"waitforload", false},
    {"fade 00000000 1.0", true},
    {"starttimer", true},
    {"guitext 0 GUI_NONE 64 0 0 ffffffff ffffffff 5 0 0", true, 1, NameKind::kText},
    {"changemusic none 1", true, 0, NameKind::kMusic},
    {"move worker targetwp", false},
    {"say worker advisor NONE 0 0", true},
    {"godrays 0 00FFFFFF FFFFFFFF 00FFFFFF FFFFFFFF", true},
    {"cornercolors 00FFFFFF 00FFFFFF 00FFFFFF 00FFFFFF", true},
    {"itemmove item target 1 0", true},
    {"itemmovep item 0 0 1 0", true},
    {"itemfade item 00FFFFFF 1", true},
    {"tutorial off 0", true},
    {"addtile none 0 0 0", true, 0, NameKind::kTile},
    {"addorbel none 0 0 0", true, 0, NameKind::kOrbel},
    {"orbelchance 0 0", false},
    {"setorbel 0", true},
    {"extratask 0 time 0", false},
    {"hiddengoal 0 exact 10 5 hidden/hid_snail_02", true},
    {"hiddenremove 100 -1", true},
    {"hiddenremoveallbut 1 100", true},
    {"cstext NONE", true, 0, NameKind::kText},
    {"csnext", true},
    {"cstitle NONE", true, 0, NameKind::kText},
    {"fadebg", true},
    {"shake", true},
    // Every body's own commands.
    {"ConnectTo entity", true},
    {"DisconnectFrom entity", true},
};

// The commands every module has.
const char* const kSystemCommands[] = {
    "enter", "exit",          "terminate", "echo",        "run", "runifexists",    "root", ">",
    "<",     "listcommands",  "lc",        "listmodules", "lm",  "listproperties", "lp",   "setproperty",
    "sp",    "printproperty", "pp"};

const char* const kLevelTypes[] = {"normal", "orbels", "quest", "hidden", "cinematics", "map"};

// The level's registered form of the line, defaults filled in; null for a word it does not know.
const LevelCommand* FindLevelCommand(const std::string& word, ScriptLine& withDefaults)
{
    for (const LevelCommand& command : kLevelCommands)
    {
        const ScriptLine registered = ParseScriptLine(0, command.line);
        if (registered.command != word)
            continue;
        for (size_t i = withDefaults.args.size(); i < registered.args.size(); ++i)
            withDefaults.args.push_back(registered.args[i]);
        return &command;
    }
    return nullptr;
}

bool IsSystemCommand(const std::string& word)
{
    for (const char* system : kSystemCommands)
        if (word == system)
            return true;
    return false;
}

int ToInt(const std::string& text)
{
    return int(std::strtof(text.c_str(), nullptr));
}

std::string TwoDigits(int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The relaxed level's layouts are drawn at random from two numbered sets.
bool IsRelaxedLayout(const std::string& name)
{
    return name.size() == 10 &&
           (name.compare(0, 8, "level_a_") == 0 || name.compare(0, 8, "level_b_") == 0) && IsDigit(name[8]) &&
           IsDigit(name[9]);
}
} // namespace

std::string LevelNameProblem(const std::string& name)
{
    if (name == "level_map" || name == "level_m_01" || name == "level_e_01" || name == "level_d_01")
        return {};
    // A cut-scene is the name of the level it leads into, with a "c".
    const bool cutscene = name.size() == 11 && name.back() == 'c';
    const std::string base = cutscene ? name.substr(0, 10) : name;
    if (base.size() != 10 || base.compare(0, 6, "level_") != 0 || base[7] != '_' || !IsDigit(base[8]) ||
        !IsDigit(base[9]))
        return "a level is named \"level_\" + episode digit + \"_\" + two digits (a cut-scene adds \"c\")";
    const char episode = base[6];
    if (episode == 'p')
        return {};
    if (episode >= '1' && episode <= '5')
        return {};
    if (cutscene && (base == "level_m_01" || base == "level_e_01" || base == "level_d_01"))
        return {};
    return std::string("'") + episode + "' at index 6 is no episode digit (1 to 5; \"p\" for previews)";
}

void DataCheck::CheckLevelCommand(const ScriptLine& given, const std::string& where, int scriptDepth)
{
    ScriptLine line = given;
    if (line.hasPath || IsSystemCommand(line.command))
    {
        if (line.command == "run")
            Need(NameKind::kScript, line.Arg(0, ""), where);
        return;
    }
    const LevelCommand* command = FindLevelCommand(line.command, line);
    if (!command)
    {
        Report("forms", where, "'" + line.command + "' is no command of a level");
        return;
    }
    if (command->acts && scriptDepth == 0)
        Report("script-lines", where,
               "'" + line.command +
                   "' acts while the script is read (the catalogue reads every level at start-up); "
                   "give it in a \"Script\" line");
    const std::string& word = line.command;
    const auto arg = [&line](size_t i) { return line.Arg(i, ""); };
    if (word == "Script")
    {
        const ScriptLine inner = ParseScriptLine(line.number, arg(0));
        if (!inner.command.empty())
            CheckLevelCommand(inner, where, scriptDepth + 1);
    }
    else if (command->nameArg != kNoName)
        Need(command->nameKind, arg(size_t(command->nameArg)), where);
    else if (word == "say")
    {
        Need(NameKind::kText, arg(2), where);
        const std::string portrait = TwoDigits(ToInt(arg(4)) + 1);
        Need(NameKind::kTexture, (ToInt(arg(3)) != 0 ? "gui/main/story_" : "gui/main/talk_") + portrait,
             where);
    }
    else if (word == "tutorial")
    {
        if (arg(0) != "off")
            Need(NameKind::kText, arg(0), where);
    }
    else if (word == "orbelchance")
    {
        // A colour with a weight is drawn for the launcher as its kind "orbel_NN".
        const int colour = ToInt(arg(0));
        if (colour >= 0 && colour < 18 && std::strtof(arg(1).c_str(), nullptr) > 0.0f)
            Need(NameKind::kOrbel, "orbel_" + TwoDigits(colour + 1), where);
    }
    else if (word == "setorbel")
        Need(NameKind::kOrbel, "orbel_" + TwoDigits(ToInt(arg(0)) + 1), where);
    else if (word == "hiddengoal")
    {
        if (arg(1) == "exact" || arg(1) == "autoremove")
            Need(NameKind::kTexture, arg(4), where);
    }
}

void DataCheck::CheckLevelScript(const std::string& level, const std::vector<ScriptLine>& lines,
                                 const std::string& file, bool loose)
{
    const std::string nameProblem = LevelNameProblem(level);
    if (!nameProblem.empty())
        Report("level-names", mFiles.Location(file, loose, 1),
               "bad level name '" + level + "': " + nameProblem);

    // Properties.
    const auto where = [&](const ScriptLine* line)
    { return mFiles.Location(file, loose, line ? line->number : 1); };
    const auto text = [](const ScriptLine* line) { return line ? line->Arg(1, "") : std::string(); };
    const ScriptLine* type = PropertyLine(lines, "Type");
    bool knownType = false;
    for (const char* t : kLevelTypes)
        knownType = knownType || text(type) == t;
    if (!knownType)
        Report("forms", where(type),
               "the level Type '" + text(type) +
                   "' is none of normal, orbels, quest, hidden, "
                   "cinematics, map");
    if (level.back() == 'c' && text(type) != "cinematics")
        Report("level-names", where(type),
               "the level '" + level + "' ends in \"c\" but its Type is not \"cinematics\"");
    const std::map<std::string, NameKind> named = {
        {"NameText", NameKind::kText},    {"InstText", NameKind::kText},   {"EndText", NameKind::kText},
        {"ImageA", NameKind::kTexture},   {"ImageB", NameKind::kTexture},  {"Music", NameKind::kMusic},
        {"AmbientSfx", NameKind::kSound}, {"NextLevel", NameKind::kLevel},
    };
    for (const auto& [property, kind] : named)
    {
        const ScriptLine* line = PropertyLine(lines, property);
        const std::string value = text(line);
        // "NONE" (and for the end text "0") says there is none.
        if (!line || value.empty() ||
            ((property == "NameText" || property == "EndText") && value == "NONE") ||
            (property == "EndText" && value == "0"))
            continue;
        // After a played level, "level_map" only marks the end of a run (a cut-scene leading there loads
        // it), and the fifteenth level of an episode leads to the episode choice.
        const bool endsEpisode = level.size() >= 2 && level.compare(level.size() - 2, 2, "15") == 0;
        if (property == "NextLevel" && text(type) != "cinematics" && (value == "level_map" || endsEpisode))
            continue;
        // The instruction shows only under a title.
        const std::string title = text(PropertyLine(lines, "NameText"));
        if (property == "InstText" && (title.empty() || title == "NONE"))
            continue;
        Need(kind, value, where(line));
    }
    // "startmusic" plays the level's Music, wherever the script sets it.
    for (const ScriptLine& line : lines)
        if (line.command == "Script" && ParseScriptLine(0, line.Arg(0, "")).command == "startmusic" &&
            text(PropertyLine(lines, "Music")).empty())
            Report("forms", where(&line),
                   "\"startmusic\" plays the level's Music, which the level does not set");

    // Commands.
    for (const ScriptLine& line : lines)
        CheckLevelCommand(line, where(&line), 0);

    // Every level but the relaxed one, which draws its layouts, reads its own layout when it loads.
    if (level != "level_d_01")
        Need(NameKind::kLayout, level, where(nullptr));
}

void DataCheck::CheckLayoutScript(const std::string& layout, const std::vector<ScriptLine>& lines,
                                  const std::string& file, bool loose)
{
    if (!IsRelaxedLayout(layout) && !mFiles.Has("scripts/levels/" + layout + ".vsc"))
        Report("forms", mFiles.Location(file, loose, 1), "the layout '" + layout + "' belongs to no level");
    // A layout runs on the live level only, so it may act directly.
    for (const ScriptLine& line : lines)
        CheckLevelCommand(line, mFiles.Location(file, loose, line.number), 1);
}

// DataCheck.cpp -- the walk over the built data and the checks of kind scripts and the start script
#include "DataCheck.h"

#include <fstream>
#include <iterator>

#include "kernel/cCommand.h"

namespace
{
// The language table is binary; every other ".vsc" is a script.
bool IsScript(const std::string& name)
{
    // The length test comes first because size() - 4 would wrap on a shorter name, and a name that
    // is only ".vsc" does not count.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".vsc") == 0;
}

bool StartsWith(const std::string& text, const std::string& head)
{
    // compare() clips the length to what the text has, so a text shorter than the head simply
    // compares unequal.
    return text.compare(0, head.size(), head) == 0;
}

// "scripts/levels/level_1_01.vsc" under "scripts/levels/" gives "level_1_01"; empty when the name is
// not directly inside that folder.
std::string StemIn(const std::string& name, const std::string& folder)
{
    if (!StartsWith(name, folder))
        return {};
    // The 4 is the length of ".vsc", so callers pass only names that end in it. In the example
    // above that is 29 - 15 - 4 = 10 characters. A stem that still holds a '/' lies in a
    // subfolder.
    std::string stem = name.substr(folder.size(), name.size() - folder.size() - 4);
    return stem.find('/') == std::string::npos ? stem : std::string();
}

std::string PropertyText(const std::vector<ScriptLine>& lines, const std::string& property)
{
    const ScriptLine* line = PropertyLine(lines, property);
    // A property that is never set and one set without a value both give the empty string.
    return line ? line->Arg(1, "") : std::string();
}
} // namespace

const ScriptLine* PropertyLine(const std::vector<ScriptLine>& lines, const std::string& property)
{
    // The scan runs to the end instead of stopping at the first match, so a later line overrides
    // an earlier one. The result points into the caller's vector and is good only while that
    // vector stays unchanged.
    const ScriptLine* found = nullptr;
    for (const ScriptLine& line : lines)
        if ((line.command == "sp" || line.command == "setproperty") && line.Arg(0, "") == property)
            found = &line;
    return found;
}

ScriptLine ParseScriptLine(int number, const std::string& text)
{
    ScriptLine line;
    line.number = number;
    line.text = text;
    // A path is the part of the first word up to its last separator, as the interpreter reads it.
    const size_t start = text.find_first_not_of(" \t");
    // For a blank line the body starts at the end of the text, so the loop does not run and the
    // tokenizer gets zero characters.
    size_t body = start == std::string::npos ? text.size() : start;
    // The scan stops at the first blank, so slashes in arguments are left alone: "a/b/run x" is
    // cut to "run x", while "sp Image orbels/red" stays whole.
    for (size_t i = body; i < text.size() && text[i] != ' ' && text[i] != '\t'; ++i)
        if (text[i] == '/' || text[i] == '\\')
        {
            line.hasPath = true;
            body = i + 1;
        }
    cCommand command;
    command.Parse(0, false, "LEVEL", text.c_str() + body, int32_t(text.size() - body));
    // A line without a command keeps its number and text but an empty command word, by which
    // ReadScript drops it.
    if (!command.HasName())
        return line;
    line.command = command.GetCommandName().CStr();
    for (int32_t i = 0; i < command.GetArgumentCount(); ++i)
        line.args.push_back(command.GetArgument(i)->GetText().CStr());
    return line;
}

void DataCheck::Need(NameKind kind, const std::string& name, const std::string& where)
{
    // Missing() answers with what is lacking, so an empty answer means the name resolves.
    const std::string lacks = mFiles.Missing(kind, name);
    if (lacks.empty())
        return;
    std::string word = KindWord(kind);
    // Only the wording of the message changes for controls; the rule stays "missing-definition",
    // so a build that sorts problems by rule sees one kind.
    if (kind == NameKind::kDefinition && StartsWith(name, "controls/"))
        word = "control";
    Report(std::string("missing-") + KindWord(kind), where,
           "missing " + word + " '" + name + "' (needs " + lacks + ")");
}

std::vector<ScriptLine> DataCheck::ReadScript(const std::string& name, bool loose)
{
    // Binary mode keeps the CR characters that the line-end check below looks for. at() throws
    // when the name is not in the chosen map, so the flag has to match where the name was found.
    std::ifstream in((loose ? mFiles.Loose() : mFiles.Packed()).at(name), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ScriptLine> lines;
    size_t start = 0;
    int number = 1;
    while (start < bytes.size())
    {
        size_t end = bytes.find('\n', start);
        const bool last = end == std::string::npos;
        if (last)
            end = bytes.size();
        std::string text = bytes.substr(start, end - start);
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        else if (!last)
            Report("line-ends", mFiles.Location(name, loose, number),
                   "the line ends in a bare LF; scripts end their lines in CR LF");
        ScriptLine line = ParseScriptLine(number, text);
        // Lines without a command are left out, but the number still counts them, so reported
        // positions match the file.
        if (!line.command.empty())
            lines.push_back(std::move(line));
        start = end + 1;
        ++number;
    }
    return lines;
}

void DataCheck::CheckData()
{
    for (const auto& [name, path] : mFiles.Loose())
        if (mFiles.Packed().count(name))
            Report("loose-and-packed", mFiles.Location(name, true, 1),
                   "'" + name + "' is both loose and in the pak");
    for (const auto& [name, path] : mFiles.Packed())
        if (IsScript(name))
            CheckScript(name, false);
    // A script that is in both places was already checked through its packed copy, so it is
    // skipped here and its problems are not reported twice.
    for (const auto& [name, path] : mFiles.Loose())
        if (IsScript(name) && !mFiles.Packed().count(name))
            CheckScript(name, true);
}

void DataCheck::CheckScript(const std::string& name, bool loose)
{
    // Reading comes before the choice of check, so line ends are checked even in scripts that no
    // branch below takes.
    const std::vector<ScriptLine> lines = ReadScript(name, loose);
    std::string stem;
    // StemIn gives an empty stem for a script deeper inside one of these folders, which then falls
    // through to CheckDefinition. That last branch searches for a '/' from position 8, just after
    // "scripts/", so scripts directly in that folder are not treated as definitions.
    if (!(stem = StemIn(name, "scripts/levels/")).empty())
        CheckLevelScript(stem, lines, name, loose);
    else if (!(stem = StemIn(name, "scripts/layouts/")).empty())
        CheckLayoutScript(stem, lines, name, loose);
    else if (!(stem = StemIn(name, "scripts/orbels/")).empty())
        CheckOrbelKind(stem, lines, name, loose);
    else if (!(stem = StemIn(name, "scripts/tiles/")).empty())
        CheckTileKind(stem, lines, name, loose);
    else if (name == "scripts/init.vsc")
        CheckStartScript(lines, name, loose);
    else if (StartsWith(name, "scripts/") && name.find('/', 8) != std::string::npos &&
             !StartsWith(name, "scripts/tilemasks/"))
        CheckDefinition(lines, name, loose);
}

void DataCheck::CheckOrbelKind(const std::string& kind, const std::vector<ScriptLine>& lines,
                               const std::string& file, bool loose)
{
    const ScriptLine* image = PropertyLine(lines, "Image");
    const ScriptLine* glow = PropertyLine(lines, "ImageGlow");
    if (!image)
        Report("forms", mFiles.Location(file, loose, 1), "the orbel kind sets no \"Image\"");
    else
    {
        // The colour-blind twin replaces the first seven characters, "orbels/".
        const std::string picture = image->Arg(1, "");
        const std::string where = mFiles.Location(file, loose, image->number);
        // The prefix must hold before substr(7) cuts it off: "orbels/red" needs both "orbels/red"
        // and "orbels/colorblind/red".
        if (!StartsWith(picture, "orbels/"))
            Report("forms", where, "the orbel picture '" + picture + "' is not under \"orbels/\"");
        else
        {
            Need(NameKind::kTexture, picture, where);
            Need(NameKind::kTexture, "orbels/colorblind/" + picture.substr(7), where);
        }
    }
    // Both an empty value and "0" mean no glow picture. A name that is not empty also proves that
    // glow is not null where its number is read.
    const std::string glowName = glow ? glow->Arg(1, "") : std::string();
    if (!glowName.empty() && glowName != "0")
        Need(NameKind::kTexture, glowName, mFiles.Location(file, loose, glow->number));
    // The special colours mark the treasure meter and the drops are the offers' icons, by their glow.
    const bool special = kind.size() == 8 && StartsWith(kind, "orbel_") && kind >= "orbel_08" &&
                         kind <= "orbel_18" && kind != "orbel_17";
    // Two-digit numbers compare as text in their numeric order. The length test for special kinds
    // is needed because "orbel_1" and "orbel_100" would also sort between "orbel_08" and
    // "orbel_18".
    if ((special || StartsWith(kind, "orbel_pudrop_")) && (glowName.empty() || glowName == "0"))
        Report("forms", mFiles.Location(file, loose, 1),
               "the orbel kind '" + kind + "' needs an \"ImageGlow\"");
}

void DataCheck::CheckTileKind(const std::string& kind, const std::vector<ScriptLine>& lines,
                              const std::string& file, bool loose)
{
    const std::string where = mFiles.Location(file, loose, 1);
    // CheckData passes a kind that is both loose and packed as packed, so the loose files are
    // asked as well before this is reported.
    if (!loose && !mFiles.IsLoose(file))
        Report("forms", where,
               "the tile kind '" + kind + "' is packed; tiles are read from loose files only");
    Need(NameKind::kMask, kind, where);
    const ScriptLine* image = PropertyLine(lines, "Image");
    if (!image)
    {
        Report("forms", where, "the tile kind sets no \"Image\"");
        // Everything after this reads the image line, so the check cannot go on without one.
        return;
    }
    // Tile scripts give the picture without its folder, unlike orbel kinds. With Image "wheel" and
    // a rotating type, the names needed are "tiles/wheel", "tiles/wheel_axle" and
    // "tiles/wheel_shadow".
    const std::string picture = "tiles/" + image->Arg(1, "");
    const std::string imageWhere = mFiles.Location(file, loose, image->number);
    Need(NameKind::kTexture, picture, imageWhere);
    const std::string type = PropertyText(lines, "Type");
    if (type == "rotating" || type == "rotatingsmall")
    {
        Need(NameKind::kTexture, picture + "_axle", imageWhere);
        Need(NameKind::kTexture, picture + "_shadow", imageWhere);
    }
}

void DataCheck::CheckDefinition(const std::vector<ScriptLine>& lines, const std::string& file, bool loose)
{
    const ScriptLine* image = PropertyLine(lines, "Image");
    const std::string picture = image ? image->Arg(1, "") : std::string();
    // A definition may go without a picture, so this is no problem to report. Returning here also
    // makes image non-null and picture.back() valid below.
    if (picture.empty() || picture == "0")
        return;
    const std::string where = mFiles.Location(file, loose, image->number);
    Need(NameKind::kTexture, picture, where);
    // Chests and oysters open from the closed picture "...a" to its open twin "...b".
    const std::string group = PropertyText(lines, "HiddenGroup");
    // In these groups "hidden/chest_a" also needs "hidden/chest_b"; a picture with another ending
    // is taken to have no twin.
    if ((group == "200" || group == "300") && picture.back() == 'a')
        Need(NameKind::kTexture, picture.substr(0, picture.size() - 1) + "b", where);
}

void DataCheck::CheckStartScript(const std::vector<ScriptLine>& lines, const std::string& file, bool loose)
{
    for (const ScriptLine& line : lines)
    {
        const std::string where = mFiles.Location(file, loose, line.number);
        // LoadLevel without an argument falls back to the level "default", so that level must then
        // exist. A run without one asks for an empty script name, which goes through the same
        // lookup.
        if (line.command == "LoadLevel")
            Need(NameKind::kLevel, line.Arg(0, "default"), where);
        else if (line.command == "run")
            Need(NameKind::kScript, line.Arg(0, ""), where);
    }
}

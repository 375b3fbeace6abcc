// DataFiles.cpp -- the data a built game can read, and where each kind of name resolves
#include "DataFiles.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "kernel/cLanguage.h"
#include "kernel/cNamedList.h"

namespace fs = std::filesystem;

namespace
{
struct KindEntry
{
    NameKind kind;
    const char* word;
};

// The table is read both ways, by KindWord and KindFromWord. Its words also end up in the
// "missing-<kind>" rule names, so changing a word renames a rule.
const KindEntry kKinds[] = {
    {NameKind::kLevel, "level"},     {NameKind::kLayout, "layout"}, {NameKind::kOrbel, "orbel"},
    {NameKind::kTile, "tile"},       {NameKind::kMask, "mask"},     {NameKind::kDefinition, "definition"},
    {NameKind::kTexture, "texture"}, {NameKind::kSound, "sound"},   {NameKind::kMusic, "music"},
    {NameKind::kText, "text"},       {NameKind::kFont, "font"},     {NameKind::kFile, "file"},
    {NameKind::kScript, "script"},
};

// A script name without an extension gets ".vsc", as the interpreter adds it.
std::string ScriptFile(const std::string& name)
{
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    // A dot counts as an extension only after the last slash: "init.vsc" stays as it is, while
    // "a.b/start" becomes "a.b/start.vsc".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return name;
    return name + ".vsc";
}
} // namespace

const char* KindWord(NameKind kind)
{
    for (const KindEntry& k : kKinds)
        if (k.kind == kind)
            return k.word;
    return "name";
}

// The kind is written only when the word is found; on false the caller's value is unchanged.
bool KindFromWord(const std::string& word, NameKind& kind)
{
    for (const KindEntry& k : kKinds)
        if (word == k.word)
        {
            kind = k.kind;
            return true;
        }
    return false;
}

// A root that is not a folder adds nothing and is no error. Keys are paths relative to the root
// with forward slashes on every platform, the form in which Missing() builds its names. A name
// already in the map is replaced by the newly found path.
void DataFiles::Collect(const fs::path& root, std::map<std::string, fs::path>& into)
{
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        return;
    // The error_code forms keep a folder that cannot be read from throwing; the walk ends there
    // and what was collected so far stays.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            into[it->path().lexically_relative(root).generic_string()] = it->path();
}

bool DataFiles::LoadTexts()
{
    const std::string name = "scripts/lang0.vln";
    const auto packed = mPacked.find(name);
    const auto loose = mLoose.find(name);
    if (packed == mPacked.end() && loose == mLoose.end())
        return false;
    // The packed table wins when both exist.
    const fs::path path = packed != mPacked.end() ? packed->second : loose->second;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cNamedList texts;
    cLanguage::ReadTexts(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), texts);
    for (int32_t i = 0; i < texts.Count(); ++i)
        mTexts.insert(texts.At(i)->GetName().CStr());
    // The names have to be taken into mTexts before the list is emptied.
    texts.DeleteAll();
    return true;
}

// The result is what the name lacks, worded for the "needs ..." part of a problem, and empty when
// it resolves. Text names are looked up in mTexts, so LoadTexts has to run before they can be
// found.
std::string DataFiles::Missing(NameKind kind, const std::string& name) const
{
    auto need = [this](const std::string& file) { return Has(file) ? std::string() : file; };
    switch (kind)
    {
    case NameKind::kLevel:
        return need("scripts/levels/" + name + ".vsc");
    case NameKind::kLayout:
        return need("scripts/layouts/" + name + ".vsc");
    case NameKind::kOrbel:
        return need("scripts/orbels/" + name + ".vsc");
    case NameKind::kTile:
    {
        // The game lists tile kinds from loose files only.
        const std::string file = "scripts/tiles/" + name + ".vsc";
        // There are three outcomes: a loose file resolves, a packed one alone is reported with the
        // reason, and otherwise the plain file name is what lacks.
        if (IsLoose(file))
            return {};
        return Has(file) ? file + " loose beside the game (it is only in the pak)" : file;
    }
    case NameKind::kMask:
        return need("scripts/tilemasks/" + name + ".vsc");
    case NameKind::kDefinition:
        return need("scripts/" + name + ".vsc");
    case NameKind::kTexture:
        // A ":hhh..." suffix asks for a shifted copy of the same picture.
        return need("textures/" + name.substr(0, name.find(':')) + ".png");
    case NameKind::kSound:
        return need("audio/" + name + ".ogg");
    case NameKind::kMusic:
        return need("audio/music/" + name + ".ogg");
    case NameKind::kText:
        return mTexts.count(name) ? std::string() : "its text in scripts/lang0.vln";
    case NameKind::kFont:
    {
        // A font needs both its picture and its metrics, and when neither exists the two are
        // joined with " and ".
        std::string lacks = need("textures/fonts/" + name + ".png");
        const std::string metrics = need("fontmetrics/" + name + ".vfm");
        if (!metrics.empty())
            lacks += (lacks.empty() ? "" : " and ") + metrics;
        return lacks;
    }
    case NameKind::kFile:
    {
        // These names are looked up on disk under mWork, not in the collected maps, and a lookup
        // that fails counts as lacking.
        std::error_code ec;
        return fs::is_regular_file(mWork / name, ec) ? std::string() : name + " in the working folder";
    }
    case NameKind::kScript:
        return need(ScriptFile(name));
    }
    return {};
}

std::string DataFiles::Location(const std::string& name, bool loose, int line) const
{
    fs::path path = (loose ? mLoose : mPacked).at(name);
    std::error_code ec;
    // When the same relative name exists under mSources, that path is printed instead of the built
    // file's, so the position leads to the source script. The name must still be in the chosen
    // map, or at() above throws.
    if (!mSources.empty() && fs::is_regular_file(mSources / name, ec))
        path = mSources / name;
    return PrintPath(path) + ":" + std::to_string(line);
}

std::string DataFiles::PrintPath(const fs::path& path) const
{
    if (mPrintRoot.empty())
        return path.generic_string();
    // The comparison is by path text alone. Under the root "/w", "/w/a/b.vsc" prints as "a/b.vsc",
    // while "/x/b.vsc" would begin with ".." and is printed in full. An empty result means no
    // relative form exists.
    const fs::path relative = path.lexically_relative(mPrintRoot);
    if (relative.empty() || *relative.begin() == "..")
        return path.generic_string();
    return relative.generic_string();
}

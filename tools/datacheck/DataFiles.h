// DataFiles.h -- the data a built game can read: the pak staging folder, the loose data folder beside
// the game, the working folder and the language texts, and where each kind of name resolves
#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>

// The kinds of names scripts and code give; each resolves to files of its own (see DataFiles::Missing).
enum class NameKind
{
    kLevel,
    kLayout,
    kOrbel,
    kTile,
    kMask,
    kDefinition,
    kTexture,
    kSound,
    kMusic,
    kText,
    kFont,
    kFile,
    kScript
};

// The word of the kind in name lists and messages ("level", "texture", ...).
const char* KindWord(NameKind kind);
bool KindFromWord(const std::string& word, NameKind& kind);

class DataFiles
{
  public:
    // Every file below the folder, by its name relative to it with "/" between the parts.
    void AddPacked(const std::filesystem::path& root) { Collect(root, mPacked); }
    void AddLoose(const std::filesystem::path& root) { Collect(root, mLoose); }
    // Splash images and other files read from disk relative to the game's working folder.
    void SetWorkFolder(const std::filesystem::path& folder) { mWork = folder; }
    // The folder the data sources were staged from, and the folder printed paths are relative to.
    void SetSourceFolder(const std::filesystem::path& folder) { mSources = folder; }
    void SetPrintRoot(const std::filesystem::path& folder) { mPrintRoot = folder; }
    // Reads the text ids of "scripts/lang0.vln"; false when it is not there.
    bool LoadTexts();

    const std::map<std::string, std::filesystem::path>& Packed() const { return mPacked; }
    const std::map<std::string, std::filesystem::path>& Loose() const { return mLoose; }
    bool Has(const std::string& name) const { return mPacked.count(name) || mLoose.count(name); }
    bool IsLoose(const std::string& name) const { return mLoose.count(name) != 0; }

    // What the name lacks, in a few words ("textures/x.png"), or empty when it resolves.
    std::string Missing(NameKind kind, const std::string& name) const;

    // "file:line" of a data file (its source when it was staged from one), for messages.
    std::string Location(const std::string& name, bool loose, int line) const;
    // A path as messages print it: relative to the print root when inside it.
    std::string PrintPath(const std::filesystem::path& path) const;

  private:
    static void Collect(const std::filesystem::path& root,
                        std::map<std::string, std::filesystem::path>& into);

    std::map<std::string, std::filesystem::path> mPacked;
    std::map<std::string, std::filesystem::path> mLoose;
    std::filesystem::path mWork;
    std::filesystem::path mSources;
    std::filesystem::path mPrintRoot;
    std::set<std::string> mTexts;
};

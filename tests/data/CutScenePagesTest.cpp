// CutScenePagesTest.cpp -- every page of every cut-scene shows a picture of its own
#include "DataPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace datatest;

namespace
{

// Walks the level scripts whose type is cinematics and checks that each cstext page has a picture
// brought in for it, and that no picture serves two pages. Lines reads a script, and ScriptWords
// and Property pick commands and settings out of its lines by their exact prefix. The test follows
// a page from the entity named by itemfade to its definition in the layout, then to the image
// file, whose pixels it examines.
std::vector<std::string> Lines(const fs::path& path)
{
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
    {
        // ScriptWords and Property take a line's last character as the closing quote, so a
        // carriage return left by Windows line endings would upset both.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

// The words of a queued level command: Script "itemfade page1 FFFFFFFF 1" gives its four words.
std::vector<std::string> ScriptWords(const std::string& line)
{
    const std::string head = "Script \"";
    if (line.rfind(head, 0) != 0 || line.back() != '"')
        return {};
    std::istringstream in(line.substr(head.size(), line.size() - head.size() - 1));
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Gives the value of the first matching line, or an empty string when none matches. For sp "Type"
// "image" the head is 11 of the 17 characters; leaving off the closing quote as well yields the
// five letters of image.
std::string Property(const std::vector<std::string>& lines, const std::string& name)
{
    const std::string head = "sp \"" + name + "\" \"";
    for (const std::string& line : lines)
        if (line.rfind(head, 0) == 0)
            return line.substr(head.size(), line.size() - head.size() - 1);
    return {};
}

TEST(CutScenePages, EveryPageShowsAPictureOfItsOwn)
{
    // Declared outside the scene loop, so a picture repeated in a different cut-scene fails too.
    std::set<std::string> pictures;
    int scenes = 0, pages = 0;
    for (const auto& entry : fs::directory_iterator(Staged("scripts/levels")))
    {
        const std::vector<std::string> level = Lines(entry.path());
        if (Property(level, "Type") != "cinematics")
            continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        ++scenes;
        // The layout's entities and their definitions.
        std::map<std::string, std::string> definitions;
        for (const std::string& line : Lines(Staged("scripts/layouts/" + name + ".vsc")))
        {
            std::istringstream in(line);
            std::string command, entity, kind, definition;
            // Lines with fewer than four words are passed over, and a repeated entity name keeps
            // its last definition.
            if (in >> command >> entity >> kind >> definition && command == "SpawnSpecial")
                definitions[entity] = definition;
        }
        std::string shown;
        for (const std::string& line : level)
        {
            const std::vector<std::string> words = ScriptWords(line);
            // Only a fade whose third word begins with FF counts as bringing a picture in; other
            // fades leave the remembered entity alone. The latest such fade before the text wins.
            if (words.size() >= 3 && words[0] == "itemfade" && words[2].rfind("FF", 0) == 0)
                shown = words[1];
            if (words.empty() || words[0] != "cstext")
                continue;
            SCOPED_TRACE(words[1]);
            ++pages;
            ASSERT_FALSE(shown.empty()) << "a page with no picture brought in";
            // Checked before the lookups below, since operator[] on the map would quietly add an
            // empty definition for an unknown entity.
            ASSERT_TRUE(definitions.count(shown)) << shown << " is not in the layout";
            const std::vector<std::string> definition =
                Lines(Staged("scripts/" + definitions[shown] + ".vsc"));
            ASSERT_FALSE(definition.empty()) << definitions[shown];
            EXPECT_EQ(Property(definition, "Type"), "image");
            const std::string image = Property(definition, "Image");
            EXPECT_TRUE(pictures.insert(image).second) << image << " shown on two pages";
            Picture p;
            ASSERT_TRUE(Load(Staged("textures/" + image + ".png"), p)) << image;
            // A scene, not a flat wash: opaque over its middle and drawn with contrast.
            EXPECT_GT(p.Count([](const unsigned char* q) { return q[3] == 255; }), p.width * p.height / 2);
            EXPECT_GT(p.Spread(), 120);
            // Each page uses up its picture, so two cstext lines after a single fade fail at the
            // second.
            shown.clear();
        }
    }
    // Without these floors the test would pass even if no script were recognised as a cut-scene or
    // no page were found.
    EXPECT_GE(scenes, 16);
    EXPECT_GE(pages, 40);
}

} // namespace

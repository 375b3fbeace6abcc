// DataNamesTest.cpp -- the name lists beside the code hold every data name the code of their folder
// gives, so that the data check sees what the game will ask for
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "NameList.h"
#include "support/FolderCheck.h"

namespace fs = std::filesystem;

namespace
{
fs::path SourceDir()
{
    return testfolders::SourceDir();
}

// A listed name as the code writes it: music and layouts carry their folder in the code.
std::string AsCodeWrites(const ListedName& listed)
{
    if (listed.kind == NameKind::kMusic)
        return "music/" + listed.name;
    if (listed.kind == NameKind::kLayout)
        return "scripts/layouts/" + listed.name;
    return listed.name;
}

// The data names in one source line: paths of pictures, sounds, definitions and files, and the text
// ids it looks up. A name the code completes at run time ("gui/main/talk_" + number, "%02d") is
// given up to where the code completes it; folder names alone ("orbels/") are not names.
std::vector<std::string> NamesInLine(const std::string& line)
{
    static const std::regex path("\"((gui|sfx|music|particles|orbels|backgrounds|achievements|quibbet|hidden|"
                                 "controls|branding|scripts/layouts)/[^\"%]*)");
    static const std::regex text("GetText\\(\"([A-Z][A-Z0-9_]*)\"");
    std::vector<std::string> names;
    for (const std::regex* pattern : {&path, &text})
        for (std::sregex_iterator it(line.begin(), line.end(), *pattern), end; it != end; ++it)
            if ((*it)[1].str().back() != '/')
                names.push_back((*it)[1].str());
    return names;
}

TEST(DataNamesTest, EachFolderListsTheNamesItsCodeGives)
{
    for (const char* folder : {"kernel", "graphics", "scene", "gui", "sound", "game", "entities", "screens"})
    {
        SCOPED_TRACE(folder);
        const fs::path list = SourceDir() / folder / "DataNames.txt";
        std::vector<ListedName> listed;
        std::vector<NameListError> errors;
        if (fs::exists(list))
        {
            ASSERT_TRUE(ReadNameList(list.string(), listed, errors));
            for (const NameListError& error : errors)
                ADD_FAILURE() << list.string() << ":" << error.line << ": " << error.text;
        }
        for (const auto& entry : fs::directory_iterator(SourceDir() / folder))
        {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            std::ifstream in(entry.path());
            int number = 0;
            for (std::string line; std::getline(in, line);)
            {
                ++number;
                // Comments and includes name no data.
                const size_t comment = line.find("// ");
                if (comment != std::string::npos)
                    line.erase(comment);
                if (line.rfind("#include", 0) == 0)
                    continue;
                for (const std::string& name : NamesInLine(line))
                {
                    bool found = false;
                    for (const ListedName& l : listed)
                        found = found || AsCodeWrites(l).rfind(name, 0) == 0;
                    EXPECT_TRUE(found) << entry.path().string() << ":" << number << " names '" << name
                                       << "', which " << folder << "/DataNames.txt does not list";
                }
            }
        }
    }
}
} // namespace

// NameList.h -- the lists of names the code gives, kept beside the code as DataNames.txt
#pragma once
#include <string>
#include <vector>

#include "DataFiles.h"

struct ListedName
{
    int line = 0;
    NameKind kind = NameKind::kTexture;
    std::string name;
};

struct NameListError
{
    int line = 0;
    std::string text;
};

// Reads the list: every name it stands for, with its line, and what in it cannot be read. False when
// the file cannot be opened.
bool ReadNameList(const std::string& path, std::vector<ListedName>& names,
                  std::vector<NameListError>& errors);

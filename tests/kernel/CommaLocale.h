// CommaLocale.h -- a locale with a comma as the decimal sign, built for the tests that need one
#pragma once
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "support/FolderCheck.h"

extern char** environ;

// Name of a comma-decimal locale usable with setlocale, compiled with localedef into the build
// folder on first use; null when none can be had. Leaves the current locale as it was.
inline const char* CommaDecimalLocale()
{
    static std::string name = []
    {
        std::string previous = setlocale(LC_ALL, nullptr);
        auto works = [&](const char* candidate)
        {
            bool ok = setlocale(LC_NUMERIC, candidate) && localeconv()->decimal_point[0] == ',';
            setlocale(LC_ALL, previous.c_str());
            return ok;
        };
        if (works("de_DE.UTF-8"))
            return std::string("de_DE.UTF-8");
        // Built once per build folder: each test process compiles its own copy and the first to finish
        // renames it into place. The C library remembers a failed lookup in a folder, so LOCPATH is
        // set only once the folder holds the locale.
        std::string shared = (testfolders::BuildDir() / "test-locales").string();
        struct stat info;
        if (stat((shared + "/de_DE.UTF-8").c_str(), &info) != 0)
        {
            std::string own = shared + "-" + std::to_string(getpid());
            mkdir(own.c_str(), 0700);
            std::string target = own + "/de_DE.UTF-8";
            const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
            pid_t pid;
            if (posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
            {
                int status = 0;
                waitpid(pid, &status, 0);
            }
            if (rename(own.c_str(), shared.c_str()) != 0)
                std::filesystem::remove_all(own);
        }
        setenv("LOCPATH", shared.c_str(), 1);
        return works("de_DE.UTF-8") ? std::string("de_DE.UTF-8") : std::string();
    }();
    return name.empty() ? nullptr : name.c_str();
}

// Switches LC_ALL to the comma locale for its scope.
struct ScopedCommaLocale
{
    std::string previous = setlocale(LC_ALL, nullptr);
    bool active = CommaDecimalLocale() && setlocale(LC_ALL, CommaDecimalLocale());
    ~ScopedCommaLocale() { setlocale(LC_ALL, previous.c_str()); }
};

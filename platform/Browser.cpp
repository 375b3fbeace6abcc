// Browser.cpp -- opening a web page with xdg-open, without a shell
#include "platform/Browser.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace platform
{
namespace
{
// The opener's full path from PATH, looked up before forking: the child may only make
// async-signal-safe calls.
std::string FindOpener()
{
    const char* path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size())
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && folder[0] == '/')
        {
            const std::string candidate = folder + "/xdg-open";
            struct stat st;
            if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

bool IsWebAddress(const std::string& url)
{
    const bool http = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!http)
        return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}
} // namespace

bool OpenWebPage(const std::string& url)
{
    if (!IsWebAddress(url))
        return false;
    const std::string opener = FindOpener();
    if (opener.empty())
        return false;
    std::vector<char*> argv = {const_cast<char*>(opener.c_str()), const_cast<char*>(url.c_str()), nullptr};
    // Forked twice so that the browser is nobody's child here and leaves no zombie behind.
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        const pid_t grandchild = fork();
        if (grandchild == 0)
        {
            execve(argv[0], argv.data(), environ);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace platform

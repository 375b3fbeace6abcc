// WindowBrowserTest.cpp -- web pages open through xdg-open with the address as one plain argument
#include "platform/Browser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace
{
class Browser : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char folderName[] = "/tmp/tw-browser-XXXXXX";
        ASSERT_NE(mkdtemp(folderName), nullptr);
        folder = folderName;
        // A stand-in opener that records its arguments, one a line.
        const std::string opener = folder + "/xdg-open";
        // The script writes to its own path plus ".args", the file Recorded() reads. The temporary
        // stream closes at the end of this statement, so the script is complete before anything
        // runs it.
        std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n";
        chmod(opener.c_str(), 0700);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        // PATH holds this folder alone, so a real xdg-open elsewhere is not found.
        setenv("PATH", folder.c_str(), 1);
    }

    void TearDown() override
    {
        // PATH comes back first because the shell needs it to find rm.
        setenv("PATH", oldPath.c_str(), 1);
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    // The opener runs detached: wait for its record.
    std::string Recorded()
    {
        const std::string file = folder + "/xdg-open.args";
        // Waits up to 200 times 10 ms, about two seconds. The redirection creates the file before
        // anything is written, so an empty file counts as not ready.
        for (int i = 0; i < 200; ++i)
        {
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            if (!text.str().empty())
                return text.str();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    std::string folder;
    std::string oldPath;
};

TEST_F(Browser, AddressReachesTheOpenerAsOneArgumentUntouched)
{
    // A shell would split or run parts of this address. One recorded line equal to it shows that
    // it arrived as a single argument.
    const std::string url = "https://example.org/a b?x=$(touch pwned)&y=`id`;z|w";
    ASSERT_TRUE(platform::OpenWebPage(url));
    EXPECT_EQ(Recorded(), url + "\n");
    EXPECT_NE(access("pwned", F_OK), 0);
}

TEST_F(Browser, RefusesWhatIsNotAWebAddress)
{
    for (const char* url :
         {"--help", "file:///etc/passwd", "javascript:alert(1)", "", "http://a\nb", "ftp://x"})
        EXPECT_FALSE(platform::OpenWebPage(url)) << url;
    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(platform::OpenWebPage("http://example.org/")) << "no opener";
}
} // namespace

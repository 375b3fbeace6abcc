// JourneyDriver.cpp -- the real program driven as a player drives it: mouse commands over the editor link
#include "JourneyDriver.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace shelltest
{
namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A sanitizer build on a busy machine can take most of a minute to start.
constexpr int kStartMs = 60000;
// The GUI screen is 1200 units high whatever the window's size.
constexpr float kGuiHeight = 1200.0f;
// Between the pointer's move, the press and the release: each lands in a frame of its own.
constexpr int kClickStepMs = 400;
// The base wait for a console answer or a new picture; Ask adds to it for each line it sends.
constexpr int kAnswerMs = 8000;
// Shorter than a click's step, as Press has no pointer move to wait for.
constexpr int kPressStepMs = 150;

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The error code keeps a missing folder from throwing; it simply gives an empty set. Only names
// that begin with "tidewyn-" count, so a picture that Capture has renamed normally drops out.
std::set<std::string> Pictures(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".png" && entry.path().filename().string().rfind("tidewyn-", 0) == 0)
            names.insert(entry.path().string());
    return names;
}
} // namespace

JourneyDriver::JourneyDriver(const std::string& frames, const std::vector<std::string>& environment)
    : mFrames(frames)
{
    fs::create_directories(mFrames);
    mEnv = ChildEnvironment(mRoot);
    mEnv.push_back("XDG_DATA_HOME=" + mRoot.Path() + "/data");
    mEnv.push_back("TIDEWYN_CAPTURE=" + mFrames);
    for (const std::string& entry : environment)
    {
        // The key keeps its "=", so "DISPLAY=:5" replaces only DISPLAY and not a longer name that
        // starts the same way. An entry must hold a "=", or the empty key would match every
        // variable.
        const std::string key = entry.substr(0, entry.find('=') + 1);
        std::erase_if(mEnv, [&key](const std::string& e) { return e.rfind(key, 0) == 0; });
        mEnv.push_back(entry);
    }
    // A window rather than the full screen.
    fs::create_directories(UserFolder());
    // The folder has to exist first, as a stream does not create it. The stream is a temporary, so
    // the file is closed before Start can run the game.
    std::ofstream(UserFolder() + "/config.vsc") << "screensize 800 600\r\nfullscreen 0\r\n";
}

// Gives a started game up to five seconds to end and drops its status. Members then go in reverse
// order: the game, the editor tool, and last the temporary root that both work in.
JourneyDriver::~JourneyDriver()
{
    int status = 0;
    if (mGame)
        WaitExit(5000, status);
}

// Must follow the XDG_DATA_HOME that the constructor sets, or the configuration and the reads
// would miss the game's folder.
std::string JourneyDriver::UserFolder() const
{
    return mRoot.Path() + "/data/MorvaneGames/Tidewyn";
}

// A file that cannot be opened reads as empty text, which lets WaitForUserFile poll before the
// game has written it.
std::string JourneyDriver::ReadUserFile(const std::string& name) const
{
    std::ifstream in(UserFolder() + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads before it looks at the clock, so even a wait of 0 ms checks once.
bool JourneyDriver::WaitForUserFile(const std::string& name, const std::string& text, int ms) const
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;)
    {
        if (ReadUserFile(name).find(text) != std::string::npos)
            return true;
        if (Clock::now() > end)
            return false;
        Sleep(100);
    }
}

// The order matters: the editor tool's socket must exist before the game starts, and the window
// size is looked for only after the start notice.
bool JourneyDriver::Start()
{
    const std::string build = BuildFolder();
    mEditor = std::make_unique<Child>(std::vector<std::string>{build + "/tools/editorlink/editorlink"}, mEnv,
                                      mRoot.Path());
    if (!WaitForPath(mRoot.LinkFolder() + "/TarqEditor.sock", 5000))
        return false;
    mGame = std::make_unique<Child>(std::vector<std::string>{build + "/tidewyn"}, mEnv, build);
    if (!mEditor->WaitForLine("<start>", kStartMs))
        return false;
    const std::string head = "Screen[SCREEN]: Window ";
    for (const std::string& line : mEditor->Lines())
        if (line.rfind(head, 0) == 0)
        {
            // The height follows the "X": "800X600" gives 600, and 600 / 1200 is 0.5 pixels per
            // unit. If several lines match, the last one counts.
            const size_t by = line.find('X', head.size());
            if (by != std::string::npos)
                mPixelsPerUnit = float(std::atoi(line.c_str() + by + 1)) / kGuiHeight;
        }
    // Stays zero when no window line was found, and Start then fails, since no GUI position could
    // be turned into pixels.
    return mPixelsPerUnit > 0.0f;
}

// The marker's number comes from a counter shared with Ask, so an answer to an earlier query
// cannot be taken for this one.
std::optional<WidgetPlace> JourneyDriver::Place(const std::string& path)
{
    // Enters the widget's module from the root, prints its place behind a marker, and leaves.
    const std::string marker = "@journey-" + std::to_string(++mQueries);
    std::string walk = "Interface/" + path;
    bool sent = Send("root");
    // Sends one "> name" for each part: "MenuInterface/BackPlayPlate" enters Interface,
    // MenuInterface and BackPlayPlate in turn. The last part has no slash, which ends the loop.
    // After a failed send the rest are skipped.
    for (size_t at = 0; at != std::string::npos;)
    {
        const size_t slash = walk.find('/', at);
        sent = sent && Send("> " + walk.substr(at, slash == std::string::npos ? slash : slash - at));
        at = slash == std::string::npos ? slash : slash + 1;
    }
    sent = sent && Send("echo " + marker) && Send("pp IPosition") && Send("root");
    const size_t from = mEditor->Lines().size();
    if (!sent || !mEditor->WaitForLine(marker, kAnswerMs, from))
        return std::nullopt;
    // Needs no bound, as the wait above has already found the marker. Searching from there passes
    // over positions printed for earlier queries.
    size_t at = from;
    while (mEditor->Lines()[at] != marker)
        ++at;
    const std::string head = "IPosition ";
    if (!mEditor->WaitForLine([&](const std::string& l) { return l.rfind(head, 0) == 0; }, kAnswerMs, at))
        return std::nullopt;
    for (size_t i = at; i < mEditor->Lines().size(); ++i)
    {
        const std::string& line = mEditor->Lines()[i];
        if (line.rfind(head, 0) != 0)
            continue;
        WidgetPlace place;
        std::istringstream numbers(line.substr(head.size()));
        numbers >> place.x >> place.y;
        return place;
    }
    return std::nullopt;
}

// Works before Start too: Send then fails, and the editor is not touched.
std::optional<std::vector<std::string>> JourneyDriver::Ask(const std::vector<std::string>& lines)
{
    const std::string begin = "@ask-" + std::to_string(++mQueries), end = begin + "-end";
    const size_t from = mEditor ? mEditor->Lines().size() : 0;
    bool sent = Send("echo " + begin);
    for (const std::string& line : lines)
        sent = sent && Send(line);
    // Each line costs the game about a frame, which is slow in a software renderer's crowded level.
    const int ms = kAnswerMs + 100 * int(lines.size());
    // Three lines, for example, wait up to 8300 ms.
    if (!sent || !Send("echo " + end) || !mEditor->WaitForLine(end, ms, from))
        return std::nullopt;
    const std::vector<std::string>& all = mEditor->Lines();
    // The markers are compared as whole lines, because the begin marker is also the start of the
    // end marker.
    size_t at = from;
    while (all[at] != begin)
        ++at;
    std::vector<std::string> answer;
    for (++at; all[at] != end; ++at)
        answer.push_back(all[at]);
    return answer;
}

// The space after the name keeps a longer property with the same beginning from matching, and is
// cut off with it.
std::string JourneyDriver::LevelText(const std::string& property)
{
    const auto answer = Ask({"*/Level/pp " + property});
    const std::string head = property + " ";
    if (answer)
        for (const std::string& line : *answer)
            if (line.rfind(head, 0) == 0)
                return line.substr(head.size());
    return {};
}

// One unanswered question can itself take about 8 seconds, so the whole wait may run well past ms.
bool JourneyDriver::WaitForLevel(const std::string& name, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (LevelText("OriginalName") != name)
    {
        if (Clock::now() > end)
            return false;
        Sleep(100);
    }
    return true;
}

bool JourneyDriver::WaitForPlace(const std::string& path, float x, float y, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;)
    {
        const auto place = Place(path);
        if (place && std::fabs(place->x - x) < 1.0f && std::fabs(place->y - y) < 1.0f)
            return true;
        if (Clock::now() > end)
            return false;
        Sleep(250);
    }
}

// At 0.5 pixels per unit, (400, 300) becomes pixel (200, 150). Start must have succeeded, as the
// factor is zero until then.
bool JourneyDriver::MoveTo(float x, float y)
{
    const int px = int(std::lround(x * mPixelsPerUnit)), py = int(std::lround(y * mPixelsPerUnit));
    return Send("*/Interface/mousemove " + std::to_string(px) + " " + std::to_string(py));
}

// Each step is sent even if an earlier one failed, so a release always follows the press. The last
// pause gives the release its frame before the caller goes on.
bool JourneyDriver::Click(float x, float y, int button)
{
    const std::string which = std::to_string(button);
    const bool moved = MoveTo(x, y);
    Sleep(kClickStepMs);
    const bool down = Send("*/Interface/mousedown " + which);
    Sleep(kClickStepMs);
    const bool up = Send("*/Interface/mouseup " + which);
    Sleep(kClickStepMs);
    return moved && down && up;
}

// Returns right after the release, without Click's closing pause.
bool JourneyDriver::Press(int button)
{
    // The press and the release each land in a frame of their own.
    const std::string which = std::to_string(button);
    const bool down = Send("*/Interface/mousedown " + which);
    Sleep(kPressStepMs);
    const bool up = Send("*/Interface/mouseup " + which);
    return down && up;
}

// The same spot may be clicked several times, so a repeated click must do no harm there. A failed
// send ends it at once, without further tries.
bool JourneyDriver::ClickUntil(float x, float y, const std::string& path, float px, float py, int tries,
                               int ms)
{
    for (int i = 0; i < tries; ++i)
    {
        if (!Click(x, y))
            return false;
        if (WaitForPlace(path, px, py, ms))
            return true;
    }
    return false;
}

bool JourneyDriver::Capture(const std::string& name)
{
    // Listed before the signal; taken later, the list could already hold the new picture, which
    // would then be passed over as old.
    const std::set<std::string> before = Pictures(mFrames);
    mGame->Signal(SIGUSR1);
    const auto end = Clock::now() + std::chrono::milliseconds(kAnswerMs);
    while (Clock::now() < end)
    {
        Sleep(100);
        for (const std::string& picture : Pictures(mFrames))
        {
            if (before.count(picture))
                continue;
            // The file is whole once its size holds still.
            std::error_code error;
            uintmax_t size = fs::file_size(picture, error);
            for (;;)
            {
                Sleep(200);
                const uintmax_t now = fs::file_size(picture, error);
                if (now == size && size > 0)
                    break;
                size = now;
            }
            // The new name replaces an earlier capture of the same name.
            fs::rename(picture, mFrames + "/" + name + ".png", error);
            return !error;
        }
    }
    return false;
}

// Passing a LogSize taken before an action makes only later lines count.
bool JourneyDriver::WaitForLog(const std::string& text, int ms, size_t from)
{
    return mEditor->WaitForLine([&](const std::string& l) { return l.find(text) != std::string::npos; }, ms,
                                from);
}

size_t JourneyDriver::LogSize() const
{
    return mEditor->Lines().size();
}

const std::vector<std::string>& JourneyDriver::Log() const
{
    return mEditor->Lines();
}

// False before Start, so the methods built on it fail by their result and not by a null pointer.
bool JourneyDriver::Send(const std::string& line)
{
    return mEditor && mEditor->Send(line);
}

pid_t JourneyDriver::GamePid() const
{
    return mGame ? mGame->Pid() : 0;
}

// The editor tool exists whenever the game does, since Start makes it first. The read after the
// wait, also made on a timeout, takes in the last log lines so that they can still be searched.
bool JourneyDriver::WaitExit(int ms, int& status)
{
    if (!mGame)
        return false;
    const bool ended = mGame->WaitExit(ms, status);
    mEditor->Read(200);
    return ended;
}
} // namespace shelltest

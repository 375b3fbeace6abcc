// LinkView.h -- the automatic player on the running game: what it sees of the live level, read with
// console lines over the editor link, and its moves made with the GUI layer's mouse commands
#pragma once
#include "JourneyDriver.h"
#include "support/AutoPlayer.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace shelltest
{
// One look at the live level ("*/Level"): its children as "lm" lists them and their properties as
// "pp" prints them. The launcher's two orbels are told by where the launcher holds them (the next one
// at y 22, one unit left of the loaded one); the tiles' outlines are their mask scripts from the data
// folder placed where each tile stands (a tile's mirroring is read from the layout that placed it), and
// a game entity stands where its layout put it (its "Position" is the editor's, never refreshed).
class LinkView
{
  public:
    explicit LinkView(JourneyDriver& game);

    // The view at the player's clock (seconds); nothing when the game does not answer.
    std::optional<autoplay::View> Look(float time);
    // The level's "Type" and script name at the last look.
    const std::string& Type() const { return mType; }
    const std::string& Level() const { return mLevel; }
    // Orbels that were being collected or dissolving at the last look (left out of its view).
    int32_t Going() const { return mGoing; }
    // The playfield x the pointer was last moved to: the launcher follows it to within a pixel.
    void PointerMovedTo(float x) { mPointerX = x; }
    // A press on the target nearest (x, y): it is not shown again while it goes, and not at all once
    // two presses left it in place (an object no goal wants).
    void Pressed(float x, float y, float time);

  private:
    struct Child
    {
        std::string name, type;
        std::map<std::string, std::string> properties;
        float X() const;
        float Y() const;
    };
    struct Pressing
    {
        int32_t count = 0;
        float last = 0.0f;
    };

    std::optional<std::vector<Child>> ReadChildren();
    void AddOrbels(const std::vector<Child>& children, autoplay::View& view);
    static bool Flag(const Child& child, const std::string& property);
    void AddTile(const Child& tile, autoplay::View& view);
    void AddEntity(const Child& entity, float time, autoplay::View& view);
    const std::vector<autoplay::Segment>& Mask(const std::string& kind);
    bool IsMirrored(const std::string& kind, float x, float y);
    std::optional<autoplay::Target> EntityPlace(const std::string& name);

    JourneyDriver& mGame;
    std::string mType;
    std::string mLevel;
    float mPointerX = -1.0f;
    int32_t mGoing = 0;
    // The fixed tiles seen so far on this level, by name.
    struct FixedTile
    {
        std::string level;
        Child tile;
    };
    std::map<std::string, FixedTile> mFixedTiles;
    // Outlines by tile kind, as their scripts give them.
    std::map<std::string, std::vector<autoplay::Segment>> mMasks;
    // The layouts' placed tiles: kind and place to the mirror flag.
    std::map<std::tuple<std::string, int, int>, bool> mMirrors;
    bool mMirrorsRead = false;
    // The game entities' places in the current level's layout, by name.
    std::map<std::string, autoplay::Target> mPlaces;
    std::string mPlacesOf;
    // The targets of the last look by name, and the presses each got.
    std::vector<std::pair<std::string, autoplay::Target>> mTargets;
    std::map<std::string, Pressing> mPressed;
};

// Plays the live level with the automatic player: a look, its next move made as a player makes it,
// and so on.
class LinkPlayer
{
  public:
    explicit LinkPlayer(JourneyDriver& game) : mGame(game), mView(game) {}

    // Plays until done() holds (asked about once a second) or ms pass; true when done. onDrop runs
    // after each drop with the number of drops so far.
    bool PlayUntil(const std::function<bool()>& done, int ms,
                   const std::function<void(int)>& onDrop = nullptr);
    // After this many drops the player only watches (the endless level lasts as long as it is played
    // well); 0: no limit.
    void StopDroppingAfter(int drops) { mDropLimit = drops; }
    int Drops() const { return mDrops; }
    int Looks() const { return mLooks; }
    const LinkView& View() const { return mView; }

  private:
    void Perform(const autoplay::Action& action, float time);
    // No orbel moved a unit since the last look.
    bool Still(const autoplay::View& view);
    void PrintField(const autoplay::View& view) const;

    JourneyDriver& mGame;
    LinkView mView;
    autoplay::cAutoPlayer mPlayer;
    int mDrops = 0;
    int mDropLimit = 0;
    float mLastDrop = -1.0e9f;
    std::vector<autoplay::Orbel> mLastLook;
    int mLooks = 0;
};
} // namespace shelltest

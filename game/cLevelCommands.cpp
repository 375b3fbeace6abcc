// cLevelCommands.cpp -- the commands of level scripts, layouts and saves, run on the level
#include "game/cLevel.h"

#include "entities/ceGameEntity.h"
#include "entities/ceOrbel.h"
#include "entities/ceTextHolder.h"
#include "entities/ceTile.h"
#include "game/WholeNumber.h"
#include "game/cGame.h"
#include "gui/ciImagePanel.h"
#include "kernel/cCommand.h"
#include "kernel/cInterpreter.h"
#include "screens/cGameInterface.h"
#include "screens/cMenuInterface.h"
#include "sound/cSoundManager.h"

#include <climits>
#include <cmath>

namespace
{
// The id is what joins a row of kLevelCommands to its case in ExecuteCommand, so the order of the
// rows is free: waitforload (8) stands before start (6) in the table. The number 13 is not
// assigned.
enum LevelCommand : int32_t
{
    kCmdScript = 0,
    kCmdSpawnSpecial = 1,
    kCmdConnect = 2,
    kCmdWait = 3,
    kCmdWaitUntilInteraction = 4,
    kCmdWaitForWin = 5,
    kCmdStart = 6,
    kCmdStartMusic = 7,
    kCmdWaitForLoad = 8,
    kCmdFade = 9,
    kCmdStartTimer = 10,
    kCmdGuiText = 11,
    kCmdChangeMusic = 12,
    kCmdMove = 14,
    kCmdSay = 15,
    kCmdGodrays = 16,
    kCmdCornerColors = 17,
    kCmdItemMove = 18,
    kCmdItemMoveP = 19,
    kCmdItemFade = 20,
    kCmdTutorial = 21,
    kCmdAddTile = 22,
    kCmdAddOrbel = 23,
    kCmdOrbelChance = 24,
    kCmdSetOrbel = 25,
    kCmdExtraTask = 26,
    kCmdHiddenGoal = 27,
    kCmdHiddenRemove = 28,
    kCmdHiddenRemoveAllBut = 29,
    kCmdCsText = 30,
    kCmdCsNext = 31,
    kCmdCsTitle = 32,
    kCmdFadeBg = 33,
    kCmdShake = 34,
};

// Each row gives an id and a specimen line: the command word, then one word for each argument.
// Word i + 1 is argument i of the handler, so "itemfade item 00FFFFFF 1" is read as Text(c, 0),
// Hex(c, 1) and Int(c, 2).
const cCommandTemplate kLevelCommands[] = {
    {kCmdScript, "Script null"},
    {kCmdSpawnSpecial, "SpawnSpecial worker001 GAMEENTITY actors/worker 0 0 idle -1"},
    {kCmdConnect, "Connect worker001 worker002"},
    {kCmdWait, "wait 1"},
    {kCmdWaitUntilInteraction, "waituntilinteraction"},
    {kCmdWaitForWin, "waitforwin"},
    {kCmdWaitForLoad, "waitforload"},
    {kCmdStart, "start"},
    {kCmdStartMusic, "startmusic"},
    {kCmdFade, "fade 00000000 1.0"},
    {kCmdStartTimer, "starttimer"},
    {kCmdGuiText, "guitext 0 GUI_NONE 64 0 0 ffffffff ffffffff 5 0 0"},
    {kCmdChangeMusic, "changemusic none 1"},
    {kCmdMove, "move worker targetwp"},
    {kCmdSay, "say worker advisor NONE 0 0"},
    {kCmdGodrays, "godrays 0 00FFFFFF FFFFFFFF 00FFFFFF FFFFFFFF"},
    {kCmdCornerColors, "cornercolors 00FFFFFF 00FFFFFF 00FFFFFF 00FFFFFF"},
    {kCmdItemMove, "itemmove item target 1 0"},
    {kCmdItemMoveP, "itemmovep item 0 0 1 0"},
    {kCmdItemFade, "itemfade item 00FFFFFF 1"},
    {kCmdTutorial, "tutorial off 0"},
    {kCmdCsText, "cstext NONE"},
    {kCmdCsTitle, "cstitle NONE"},
    {kCmdCsNext, "csnext"},
    {kCmdAddTile, "addtile none 0 0 0"},
    {kCmdAddOrbel, "addorbel none 0 0 0"},
    {kCmdOrbelChance, "orbelchance 0 0"},
    {kCmdSetOrbel, "setorbel 0"},
    {kCmdExtraTask, "extratask 0 time 0"},
    {kCmdHiddenGoal, "hiddengoal 0 exact 10 5 hidden/hid_snail_02"},
    {kCmdHiddenRemove, "hiddenremove 100 -1"},
    {kCmdHiddenRemoveAllBut, "hiddenremoveallbut 1 100"},
    {kCmdFadeBg, "fadebg"},
    {kCmdShake, "shake"},
};

// Task kinds by their words, matched in this order.
struct TaskWord
{
    const char* word;
    int32_t kind;
};
// "off" has no row here because it is a state, not a kind; SetExtraTask tests for it separately.
const TaskWord kTaskWords[] = {
    {"time", TaskSlot::kTime},         {"orbels", TaskSlot::kOrbels}, {"atonce", TaskSlot::kAtOnce},
    {"skull", TaskSlot::kSkull},       {"clear", TaskSlot::kClear},   {"stars", TaskSlot::kStars},
    {"complete", TaskSlot::kComplete}, {"hidden", TaskSlot::kHidden},
};

// Floating texts of "guitext", by kind: show mode and drift (kind 2's second half drifts back).
struct GuiTextKind
{
    // Handed unchanged to the text holder's Show.
    int32_t mode;
    // Horizontal velocity of the text; 0 means that no velocity is set.
    float drift;
    // Allows "menufont_01", which is used when argument 8 of the command is also 0.
    bool menuFont;
};
// The row number is the kind, 0 to 4. Of row 2 just the font flag is read, because ShowGuiText
// passes the mode and drift of its two halves itself.
const GuiTextKind kGuiTextKinds[] = {
    {4, 8.0f, true}, {5, -8.0f, true}, {4, 8.0f, true}, {1, 0.0f, false}, {3, 0.0f, false},
};

const cString& Text(cCommand* c, int32_t i)
{
    return c->GetArgument(i)->GetText();
}
float Value(cCommand* c, int32_t i)
{
    return c->GetArgument(i)->GetValue();
}
int32_t Int(cCommand* c, int32_t i)
{
    return c->GetArgument(i)->GetInt();
}
uint32_t Hex(cCommand* c, int32_t i)
{
    return c->GetArgument(i)->GetHex();
}

// Null without a game or before the game has a HUD, so the result must be tested before use.
// Menus() follows the same rule.
cGameInterface* Hud()
{
    cGame* game = GetGame();
    return game ? game->GetGameInterface() : nullptr;
}

cMenuInterface* Menus()
{
    cGame* game = GetGame();
    return game ? game->GetMenuInterface() : nullptr;
}
} // namespace

void cLevel::RegisterCommands()
{
    // Without this test a second level that registers would add the same table again.
    if (NeedsCommands())
        AddCommands(kLevelCommands);
}

// Runs one parsed command. The wait commands do not block: they leave a mode, and for "wait" a
// time, in the level and return at once. "waitforload", "move" and unknown ids are accepted
// without effect.
void cLevel::ExecuteCommand(cCommand* c)
{
    switch (c->GetId())
    {
    case kCmdScript:
        // The argument is itself a command line. It is stored here and not run, so it can take its
        // turn behind a wait.
        QueueLine(Text(c, 0));
        break;
    case kCmdSpawnSpecial:
        SpawnSpecial(c);
        break;
    case kCmdConnect:
        ConnectChildren(Text(c, 0), Text(c, 1));
        break;
    case kCmdWait:
        mWaitMode = kWaitTimed;
        mWaitTime = Value(c, 0);
        // A time that is not a number never counts down to 0 and would hold the queue for good.
        if (!std::isfinite(mWaitTime))
        {
            Log(2, "Wait time '" + Text(c, 0) + "' is not a finite number. The wait runs as 0.");
            // The mode stays kWaitTimed even with a time of 0, so IsWaiting() remains true until
            // the mode is changed elsewhere.
            mWaitTime = 0.0f;
        }
        break;
    case kCmdWaitUntilInteraction:
        mWaitMode = kWaitInteraction;
        break;
    case kCmdWaitForWin:
        mWaitMode = kWaitForWin;
        break;
    case kCmdStart:
        mStarted = true;
        break;
    case kCmdStartMusic:
        // The name comes from the "Music" property, which changemusic rewrites, so a startmusic
        // after it plays the new piece. This call goes straight to the sound manager and not
        // through mLinks, so replaced play links do not see it.
        if (cSoundManager* sound = cSoundManager::GetInstance())
            sound->PlayMusic("music/" + GetStringProperty("Music"), 1.0f, 1, 2.0f, 0);
        break;
    case kCmdWaitForLoad:
        break;
    case kCmdFade:
        FadeScreen(Hex(c, 0), Value(c, 1));
        break;
    case kCmdStartTimer:
        SetProperty("IsTimerStarted", 1.0f);
        break;
    case kCmdGuiText:
        ShowGuiText(c);
        break;
    case kCmdChangeMusic:
        ChangeMusic(Text(c, 0), Value(c, 1));
        break;
    case kCmdMove:
        break;
    case kCmdSay:
        // Arguments 0 and 1 are read as the numbers x and y, although the template shows words in
        // those places.
        mLinks->Say(Value(c, 0), Value(c, 1), Text(c, 2), Value(c, 3) != 0.0f, Int(c, 4));
        // From here IsInDialogue() is true and IsInteractive() false, until the mode changes.
        mWaitMode = kWaitSpeech;
        mSayGuard = 0.75f;
        break;
    case kCmdGodrays:
        mGodraysSwitch = Int(c, 0);
        // Argument 0 is the switch, so colour i sits at argument i + 1 and the last one is
        // argument 4. The corner colours have no switch and start at argument 0.
        for (int32_t i = 0; i < 4; ++i)
            mGodrayColours[i] = Hex(c, i + 1);
        break;
    case kCmdCornerColors:
        for (int32_t i = 0; i < 4; ++i)
            mCornerColours[i] = Hex(c, i);
        break;
    case kCmdItemMove:
        MoveItem(c, false);
        break;
    case kCmdItemMoveP:
        MoveItem(c, true);
        break;
    case kCmdItemFade:
        FadeItem(c);
        break;
    case kCmdTutorial:
        // The text id is kept and passed on as it is, unlike cstitle, which looks its text up with
        // GetText first.
        mCentreText = Text(c, 0);
        mCentreTextTimer = Value(c, 1);
        mLinks->ShowCentreText(mCentreText);
        break;
    case kCmdAddTile:
        AddTile(c);
        break;
    case kCmdAddOrbel:
        AddOrbel(c);
        break;
    case kCmdOrbelChance:
        // Colours 0 to 17 have a weight. Another number would write outside the array, so it is
        // ignored without a log line.
        if (Int(c, 0) >= 0 && Int(c, 0) < kColourCount)
            mColourWeights[Int(c, 0)] = Value(c, 1);
        break;
    case kCmdSetOrbel:
    {
        const int32_t colour = Int(c, 0);
        // INT32_MIN marks an argument that gave no usable number. It must be caught before
        // SetLauncherOrbel, which kills the loaded orbel first and would leave the launcher
        // without it.
        if (colour == INT32_MIN)
            Log(2,
                "Orbel colour '" + Text(c, 0) + "' is not a number in range. The launcher keeps its orbel.");
        else
            SetLauncherOrbel(colour + 1);
        break;
    }
    case kCmdExtraTask:
        SetExtraTask(c);
        break;
    case kCmdHiddenGoal:
        SetHiddenGoal(c);
        break;
    case kCmdHiddenRemove:
        RemoveHidden(c);
        break;
    case kCmdHiddenRemoveAllBut:
        RemoveAllHiddenBut(c);
        break;
    case kCmdCsText:
        mCutsceneText = Text(c, 0);
        break;
    case kCmdCsNext:
        // Counts as dialogue, but unlike kWaitSpeech it leaves IsInteractive() true while the
        // level is not paused.
        mWaitMode = kWaitCutscenePage;
        break;
    case kCmdCsTitle:
        if (cMenuInterface* menus = Menus())
            menus->ShowCutsceneTitle(GetText(Text(c, 0)));
        break;
    case kCmdFadeBg:
        FadeBackgroundControls();
        break;
    case kCmdShake:
        Shake();
        break;
    default:
        break;
    }
}

void cLevel::QueueLine(const cString& line)
{
    // A save may be edited by hand: its queued lines may only be the level's own commands.
    if (mReadingSave && !IsLevelLine(line, 0))
    {
        Log(2, "Cannot queue line '" + line + "'. Only level commands may be queued by a save.");
        return;
    }
    // The list owns its strings while the argument belongs to the command, hence the copy on the
    // heap.
    mPendingLines.PushBack(new cString(line));
}

void cLevel::FadeScreen(cColor colour, float seconds)
{
    // Without a HUD or a fader the fade is skipped. Nothing here waits for its end; a script that
    // needs that adds its own wait.
    cGameInterface* hud = Hud();
    if (ciImagePanel* fader = hud ? hud->GetScreenFader() : nullptr)
        fader->FadeColour(colour, seconds);
}

// The arguments are name, class, definition, x, y and stage.
void cLevel::SpawnSpecial(cCommand* c)
{
    // Only game entities load a definition; another class must not be reached from a script line.
    if (Text(c, 1).IsNotEqualText("GAMEENTITY"))
    {
        Log(2, "Cannot spawn '" + Text(c, 0) + "'. Body class '" + Text(c, 1) + "' is not a game entity.");
        return;
    }
    auto* entity = dynamic_cast<ceGameEntity*>(SpawnEntity(Text(c, 0), Text(c, 1)));
    if (!entity)
        return;
    // The definition must be loaded before the stage is set, because the stage number is checked
    // against the loaded entity's stage count. With three stages 0 to 2 are accepted, and the
    // template's -1 changes nothing.
    entity->LoadDefinition(Text(c, 2));
    entity->SetPosition(cVector3(Value(c, 3), Value(c, 4), 0.0f));
    // A stage outside the entity's stages (negative ones included) leaves the stage as it is.
    const int32_t stage = Int(c, 5);
    if (stage >= 0 && stage < entity->GetStageCount())
        entity->SetStage(stage);
}

void cLevel::ConnectChildren(const cString& from, const cString& to)
{
    cModule* first = FindChild(from);
    cModule* second = FindChild(to);
    // A missing name or a body named twice makes the command do nothing. The casts rely on the
    // level's children being bodies.
    if (first && second && first != second)
        static_cast<cBody*>(first)->ConnectTo(static_cast<cBody*>(second), false);
}

// Arguments: kind, text id, size, x, y, two colours, hold seconds, a font switch and, for kind 3,
// a placement switch. A kind outside 0 to 4 shows nothing.
void cLevel::ShowGuiText(cCommand* c)
{
    const int32_t kind = Int(c, 0);
    if (kind < 0 || kind > 4)
        return;
    const GuiTextKind& look = kGuiTextKinds[kind];
    const float half = float(GetVirtualWidth() / 2);
    // Scripts give x for a field 1600 wide, with its centre at 800. Measuring from the real centre
    // keeps the text in place on wider screens: x 800 becomes 1000 at a width of 2000 and stays
    // 800 at 1600.
    const float x = half + Value(c, 3) - 800.0f;
    const float y = Value(c, 4) + 600.0f;
    const float size = Value(c, 2);
    const float hold = Value(c, 7);
    const cString text = GetText(Text(c, 1));

    // Spawns one text holder for each call, so the split kind produces two independent bodies.
    // Without a "TEXTHOLDER" prototype that part is left out.
    auto show = [&](const cVector3& at, const cString& shown, int32_t mode, float drift)
    {
        auto* holder = dynamic_cast<ceTextHolder*>(SpawnEntity("Text", "TEXTHOLDER"));
        if (!holder)
            return;
        if (look.menuFont && Int(c, 8) == 0)
            holder->SetFont("menufont_01");
        holder->Show(mode, 1.0f, hold, 1.0f, true, at, shown, size, Hex(c, 5), Hex(c, 6));
        if (drift != 0.0f)
            holder->SetVelocity(cVector3(drift, 0.0f, 0.0f));
    };

    if (kind == 2)
    {
        // The text up to its first line break and the rest, sliding in from both sides.
        int32_t cut = -1;
        // Stops at the first line break; later ones stay in the second part. Without a break the
        // first part is empty and the whole text becomes the second.
        for (int32_t i = 0; i < text.Length() && cut < 0; ++i)
            if (text.At(i) == '\n')
                cut = i;
        const cString first = cut < 0 ? cString() : text.Left(cut);
        const cString second = cut < 0 ? text : text.Mid(cut + 1, text.Length() - cut - 1);
        // The 2 matches the two 1.0 second phases given to Show around the hold. With a hold of 5
        // the offset is 28: at speed 8 a half covers 56 units in 7 seconds, from 28 on one side of
        // x to 28 on the other, so both halves cross x midway. A change of the drift of 8 needs a
        // matching factor here.
        const float offset = (hold + 2.0f) * 4.0f;
        // The halves lie one text size apart, half a size above and below y.
        show(cVector3(x - offset, y - size * 0.5f, 0.0f), first, 4, 8.0f);
        show(cVector3(x + offset, y + size * 0.5f, 0.0f), second, 5, -8.0f);
        return;
    }
    cVector3 at(x, y, 0.0f);
    // This placement is tied to a layout 2133 wide that is centred on the screen. At width 2133
    // the sum is the script's x + 147.3125; at 1600 the centring adds -266.5, giving x - 119.1875.
    if (kind == 3 && Int(c, 9) != 0)
        at = cVector3((float(GetVirtualWidth()) - 2133.0f) * 0.5f + 595.3125f + Value(c, 3) - 800.0f + 352.0f,
                      Value(c, 4) + 566.453125f, 0.0f);
    show(at, text, look.mode, look.drift);
}

void cLevel::ChangeMusic(const cString& name, float fade)
{
    // Set first and regardless of sound, so that a later startmusic and a saved game use the new
    // name.
    SetStringProperty("Music", name);
    // Without a sound device only the property changes.
    mLinks->SwitchMusic("music/" + name, 1.0f, 1, fade, 0);
}

// The item of the item commands: a child game entity. Unknown names pass in silence; a child of
// another class is not driven by these commands.
static ceGameEntity* ItemOf(cLevel& level, const cString& name)
{
    cModule* child = level.FindChild(name);
    if (!child)
        return nullptr;
    auto* entity = dynamic_cast<ceGameEntity*>(child);
    // The cast also accepts classes derived from ceGameEntity; the comparison of the type name
    // rules those out.
    if (!entity || child->GetType().IsNotEqualText("GAMEENTITY"))
    {
        level.Log(2, "Cannot move or fade '" + name + "'. It is not a game entity.");
        return nullptr;
    }
    return entity;
}

void cLevel::MoveItem(cCommand* c, bool toPoint)
{
    // The point form has x and y in arguments 1 and 2, which moves its last two arguments one
    // place behind those of the form with a target body.
    if (toPoint)
    {
        if (ceGameEntity* item = ItemOf(*this, Text(c, 0)))
            item->MoveTo(cVector3(Value(c, 1), Value(c, 2), 0.0f), Value(c, 3), Int(c, 4));
        return;
    }
    // A missing target ends the command before ItemOf is asked, so no log line appears even if the
    // item is of the wrong class.
    cModule* target = FindChild(Text(c, 1));
    if (!target || !FindChild(Text(c, 0)))
        return;
    if (ceGameEntity* item = ItemOf(*this, Text(c, 0)))
        item->MoveToBody(static_cast<cBody*>(target), Value(c, 2), Int(c, 3));
}

void cLevel::FadeItem(cCommand* c)
{
    // Whole seconds: a fraction is dropped, so 0.5 sets the colour at once.
    if (ceGameEntity* item = ItemOf(*this, Text(c, 0)))
        item->FadeImage(Hex(c, 1), float(Int(c, 2)));
}

void cLevel::AddTile(cCommand* c)
{
    // Argument 0 serves as both body name and definition name, so tiles of one definition share a
    // name. SpawnEntity has already logged a missing prototype when this is null.
    auto* tile = dynamic_cast<ceTile*>(SpawnEntity(Text(c, 0), "TILE"));
    if (!tile)
        return;
    tile->LoadDefinition(Text(c, 0), Value(c, 3) != 0.0f);
    tile->SetPositionXYZ(Value(c, 1), Value(c, 2), 0.0f);
}

void cLevel::AddOrbel(cCommand* c)
{
    auto* orbel = dynamic_cast<ceOrbel*>(SpawnEntity(Text(c, 0), "ORBEL"));
    if (!orbel)
        return;
    orbel->LoadDefinition(Text(c, 0));
    orbel->SetPositionXYZ(Value(c, 1), Value(c, 2), 0.0f);
    // Argument 3 locks the orbel here, whereas for addtile the same argument goes into
    // LoadDefinition.
    if (Value(c, 3) != 0.0f)
        orbel->SetLocked(true);
}

// The number counts from 1 while script colours count from 0, so "setorbel 0" arrives as 1 and
// loads "orbel_01".
void cLevel::SetLauncherOrbel(int32_t kindNumber)
{
    if (mLoadedOrbel)
        mLoadedOrbel->Kill();
    // Overwrites the pointer to the killed orbel at once, even when the spawn fails. The launcher
    // is then empty, and users of GetLoadedOrbel() must expect null.
    mLoadedOrbel = dynamic_cast<ceOrbel*>(SpawnEntity("orbel", "ORBEL"));
    if (!mLoadedOrbel)
        return;
    mLoadedOrbel->LoadDefinition(cString::Format("orbel_%02d", kindNumber));
    mLoadedOrbel->SetHeld(true);
    mLoadedOrbel->RestoreTints();
}

void cLevel::SetExtraTask(cCommand* c)
{
    const int32_t s = Int(c, 0);
    if (s < 0 || s >= 3)
        return;
    // A word without a row, "off" included, leaves the slot's kind as it was; target and state are
    // still written below. "extratask 1 orbels 20" makes slot 1 an active kOrbels task with target
    // 20.
    for (const TaskWord& w : kTaskWords)
        if (Text(c, 1).IsEqualText(w.word))
        {
            mTasks[s].kind = w.kind;
            break;
        }
    mTasks[s].target = Int(c, 2);
    mTasks[s].state = Text(c, 1).IsEqualText("off") ? TaskSlot::kOff : TaskSlot::kActive;
}

// Hidden objects.

template <typename Test> void cLevel::CollectHiddenCandidates(cArray<cBody*>& out, Test test)
{
    // The group is looked up on each call, and without an interpreter or the group the list stays
    // empty. The test runs once for each eligible object in group order, which matters because
    // RemoveHidden's test draws a random number.
    cInterpreter* interpreter = GetInterpreter();
    cGroup* group = interpreter ? interpreter->FindGroup("HOs") : nullptr;
    if (!group)
        return;
    const cArray<cModule*>& members = group->GetMembers();
    for (int32_t i = 0; i < members.Count(); ++i)
    {
        // The game's own prototypes join the group too; only the level's bodies are candidates.
        auto* entity = dynamic_cast<ceGameEntity*>(members.At(i));
        // A slot other than -1 marks an object already chosen as a goal. Skipping it keeps two
        // goals from sharing an object and protects goals from the remove commands, provided that
        // hiddengoal runs before them.
        if (!entity || entity->GetParent() != this || entity->GetGoalSlot() != -1)
            continue;
        if (test(WholeNumber(entity->GetProperty("HiddenGroup"))))
            out.PushBack(entity);
    }
}

void cLevel::RemoveHiddenObject(cBody* object)
{
    // Goes one connection deep: bodies joined to one of these are not looked up.
    for (int32_t i = 0; i < object->GetIncomingCount(); ++i)
        object->GetIncoming(i)->Kill();
    object->Kill();
}

void cLevel::SetHiddenGoal(cCommand* c)
{
    const int32_t g = Int(c, 0);
    if (g < 0 || g >= 3)
        return;
    const bool exact = Text(c, 1).IsEqualText("exact");
    // Any word but "exact" and "autoremove" ends the command before the goal, the HUD or an object
    // is touched.
    if (!exact && Text(c, 1).IsNotEqualText("autoremove"))
        return;
    const int32_t group = Int(c, 2);
    const int32_t count = Int(c, 3);
    cArray<cBody*> candidates{16};
    CollectHiddenCandidates(candidates, [group](int32_t hiddenGroup) { return hiddenGroup == group; });
    mHiddenGoals[g] = {group, count};
    if (cGameInterface* hud = Hud())
        hud->SetGoalImage(g, Text(c, 4));
    // Each pick leaves the list, so no object is chosen twice, and the loop ends early when the
    // list runs out. With count 5 and eight candidates, five get slot g; the other three stay in
    // the level for "exact" and are killed for "autoremove".
    for (int32_t picked = 0; picked < count && candidates.Count() > 0; ++picked)
    {
        // A single candidate takes no draw. Drawing anyway would shift every later result of the
        // level's generator.
        const int32_t i = candidates.Count() == 1 ? 0 : mRandom.Index(candidates.Count());
        static_cast<ceGameEntity*>(candidates.At(i))->SetGoalSlot(g);
        candidates.RemoveAt(i);
    }
    if (!exact)
        for (int32_t i = 0; i < candidates.Count(); ++i)
            RemoveHiddenObject(candidates.At(i));
}

void cLevel::RemoveHidden(cCommand* c)
{
    const float percent = Value(c, 0);
    // A negative group means all groups below 100. Groups from 100 up are removed just when named.
    const bool anyBelow100 = Value(c, 1) < 0.0f;
    const int32_t group = Int(c, 1);
    cArray<cBody*> candidates{16};
    CollectHiddenCandidates(candidates,
                            [&](int32_t hiddenGroup)
                            {
                                // The group is tested before the draw, so objects of other groups
                                // do not advance the generator.
                                if (anyBelow100 ? hiddenGroup >= 100 : hiddenGroup != group)
                                    return false;
                                // Every object has its own draw, so the percentage is a chance and
                                // not a share: 25 on eight objects removes two on average, but the
                                // number varies.
                                return mRandom.Float(100.0f) < percent;
                            });
    for (int32_t i = 0; i < candidates.Count(); ++i)
        RemoveHiddenObject(candidates.At(i));
}

void cLevel::RemoveAllHiddenBut(cCommand* c)
{
    const int32_t keep = Int(c, 0);
    const int32_t group = Int(c, 1);
    cArray<cBody*> candidates{16};
    CollectHiddenCandidates(candidates, [group](int32_t hiddenGroup) { return hiddenGroup == group; });
    // Takes the survivors out of the list at random; what is left is killed. "hiddenremoveallbut 1
    // 100" with four candidates kills three. A keep of 0 or less kills them all, and one at or
    // above their number kills none. Objects that are goals already are not candidates and do not
    // count towards keep.
    for (int32_t kept = 0; kept < keep && candidates.Count() > 0; ++kept)
        candidates.RemoveAt(int32_t(mRandom.Float(float(candidates.Count()))));
    for (int32_t i = 0; i < candidates.Count(); ++i)
        RemoveHiddenObject(candidates.At(i));
}

// Background controls and the shake.

void cLevel::PlayFadeSound()
{
    // The random volume uses the level's generator, so fadebg and shake advance it even when no
    // sound can be played.
    mLinks->PlaySound("sfx/intro_fade", mRandom.Range(0.6f, 0.8f), 0.0f, 1.0f, false);
}

void cLevel::FadeBackgroundControls()
{
    // Comes before the group is looked up, so the sound is asked for even in a level without
    // background controls.
    PlayFadeSound();
    cInterpreter* interpreter = GetInterpreter();
    cGroup* group = interpreter ? interpreter->FindGroup("BGControls") : nullptr;
    if (!group)
        return;
    const cArray<cModule*>& members = group->GetMembers();
    for (int32_t i = 0; i < members.Count(); ++i)
    {
        auto* control = dynamic_cast<ceGameEntity*>(members.At(i));
        // The parent test leaves out group members that are not this level's own, such as
        // prototypes. Controls at a stage other than 1 keep it, and the count makes sure that
        // stage 0 exists.
        if (control && control->GetParent() == this && control->GetStage() == 1 &&
            control->GetStageCount() >= 1)
            control->SetStage(0);
    }
}

void cLevel::Shake()
{
    PlayFadeSound();
    // Set and not added: a second shake with 3 seconds left gives 5, not 8.
    mShakeTimer = 5.0f;
}

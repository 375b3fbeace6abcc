// cGame.cpp -- the game application: start-up, the frame hook, state switches, quitting, profiles,
// level loads and the catalogues
#include "game/cGame.h"

#include <string>
#include <vector>

#include "entities/ceGameEntity.h"
#include "entities/ceOrbel.h"
#include "entities/ceTile.h"
#include "game/UserFolder.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cSprite.h"
#include "gui/cFader.h"
#include "gui/cInterface.h"
#include "gui/cMousePointer.h"
#include "gui/ciImagePanel.h"
#include "kernel/cCommand.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cDataFile.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"
#include "kernel/cMatrix.h"
#include "platform/Cursor.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "screens/cGameInterface.h"
#include "screens/cMenuInterface.h"
#include "sound/cSoundManager.h"

enum
{
    kCmdLoadLevel = 3,
    kCmdLastProfile = 4,
    kCmdHighScore = 5,
    kCmdProfileKey = 6,
    kCmdQuit = 101, // the application's "quit"
};

const cCommandTemplate kGameCommands[] = {
    {kCmdLoadLevel, "LoadLevel default"},
    {kCmdLastProfile, "LastProfile null"},
    {kCmdHighScore, "HighScore null null 0"},
    {kCmdProfileKey, "ProfileKey null"},
};

namespace
{
cGame* gGame = nullptr;

const char* const kMenuLevel = "level_m_01";
// Fades of the state switch (0.7 s), the quit (1 s), the start from black (2 s) and the pointer.
constexpr float kSwitchFadeTime = 0.7f;
constexpr float kQuitFadeTime = 1.0f;
constexpr float kStartFadeTime = 2.0f;
constexpr float kPointerFadeTime = 0.5f;

// One catalogue: the pak entries under its folder, the loose files of its folder, and what adds an
// entry. Tiles are listed from loose files only.
struct cCatalogueSource
{
    const char* pakFolder; // with its closing "/"; null: no pak entries
    const char* looseFiles;
    void (cGame::*add)(const cString& name);
};

bool StartsWith(const cString& text, const char* prefix, int32_t length)
{
    return text.Length() >= length && text.Left(length).IsEqualText(prefix);
}

bool EndsWithScript(const cString& text)
{
    const int32_t n = text.Length();
    return n > 4 && text.Mid(n - 4, 4).IsEqualText(".vsc");
}

// "profile" followed by one or more digits, and nothing else.
bool IsProfileName(const cString& name)
{
    static const int32_t kPrefix = 7;
    if (name.Length() <= kPrefix || !StartsWith(name, "profile", kPrefix))
        return false;
    for (int32_t i = kPrefix; i < name.Length(); ++i)
    {
        if (name.At(i) < '0' || name.At(i) > '9')
            return false;
    }
    return true;
}

// Found, or there but unreadable: a file that cannot be read is no missing one.
bool UserFileExists(const cString& name)
{
    cFileSystem* files = GetFileSystem();
    if (!files)
        return false;
    cDataFile* file = files->Open(kUserFolder + name);
    const bool exists = file->Exists() || file->IsUnreadable();
    files->Close(file);
    return exists;
}
} // namespace

// The menus, the live level and the HUD's fader, as the pause on focus loss needs them.
class cGame::cGameScreens : public cTarq::cPlayScreens
{
  public:
    explicit cGameScreens(cGame& game) : mGame(game) {}
    int32_t GetMenuPage() override { return mGame.mMenuInterface->GetPage(); }
    void OpenDialog(int32_t kind, const cString& title, const cString& message, int32_t buttons,
                    float messageOffset, float buttonOffset, float thirdOffset) override
    {
        (void)thirdOffset; // the menus place a third and later button by their own rule
        mGame.mMenuInterface->OpenDialog(kind, title, message, buttons, messageOffset, buttonOffset);
    }
    void SetDialogButton(int32_t index, const cString& caption, int32_t enabled) override
    {
        mGame.mMenuInterface->SetDialogButton(index, caption, enabled != 0);
    }
    cString GetLevelScriptName() override { return mGame.mLevel->GetLevelName(); }
    void PauseLevel() override { mGame.mLevel->SetPaused(true); }
    void FadeScreen(uint32_t colour, float seconds) override
    {
        if (mGame.mGameInterface && mGame.mGameInterface->GetScreenFader())
            mGame.mGameInterface->GetScreenFader()->FadeColour(colour, seconds);
    }

  private:
    cGame& mGame;
};

cGame* GetGame()
{
    return gGame;
}

cGame::cGame()
{
    SetName("Game");
    SetType("GAME");
    SetApplicationName("Halvadore");
    mPlayScreens = new cGameScreens(*this);
    gGame = this;
    cProfile::SetIntegrityKey(cProfile::kDefaultIntegrityKey0, cProfile::kDefaultIntegrityKey1);
}

cGame::~cGame()
{
    // Shutdown runs the game's hook while the game is still whole; a game that never started still
    // owns its lists.
    Shutdown();
    DeleteOwnedObjects();
    delete mPlayScreens;
    if (gGame == this)
        gGame = nullptr;
}

cLevel* cGame::MakeLevel()
{
    return new cLevel();
}

// The live level is a module of the tree like every other object, so that console and editor lines
// reach it and its bodies ("*/Level/lm").
void cGame::MakeLiveLevel()
{
    mLevel = MakeLevel();
    mLevel->AttachAs(this, "Level");
    mLevel->Initialise();
}

cGameInterface* cGame::MakeGameInterface()
{
    return new cGameInterface();
}

cMenuInterface* cGame::MakeMenuInterface()
{
    return new cMenuInterface();
}

cTarq::cPlayScreens* cGame::GetPlayScreens()
{
    return mMenuInterface && mLevel ? mPlayScreens : nullptr;
}

// Commands.

void cGame::RegisterCommands()
{
    cTarq::RegisterCommands();
    AddCommands(kGameCommands);
}

void cGame::ExecuteCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case kCmdLoadLevel:
        // A load over the editor link keeps the menu on its page; the other level gets no offer of
        // the one before.
        if (mMenuInterface)
            mMenuInterface->ForgetOffer();
        LoadLevel(command->GetArgument(0)->GetText(), false);
        break;
    case kCmdLastProfile:
    {
        // A profile name only, never a path: the name becomes a file name of the user folder.
        const cString& name = command->GetArgument(0)->GetText();
        if (!IsProfileName(name))
            cModule::Log(2, "Cannot use profile '" + name + "'. A profile is named 'profile' and a number.");
        else if (UserFileExists(name + ".vsc"))
            SetProfile(name);
        break;
    }
    case kCmdHighScore:
        AddHighScore(command->GetArgument(0)->GetText(), command->GetArgument(1)->GetText(),
                     command->GetArgument(2)->GetValue());
        break;
    case kCmdProfileKey:
        SetProfileKey(command->GetArgument(0)->GetText());
        break;
    case kCmdQuit:
        RequestQuit();
        break;
    default:
        cTarq::ExecuteCommand(command);
    }
}

// Start-up and shutdown.

void cGame::OnInitApplication()
{
    cInterface* gui = cInterface::GetInstance();
    // 1. The screen comes up from black.
    if (gui)
    {
        cFader* top = gui->GetTopFader();
        top->SetColour(0xff000000);
        top->Show();
        top->FadeOut(kStartFadeTime);
        gui->GetMiddleFader()->SetColour(0x00ffffff);
    }
    // 2. The HUD, then the menus, on the root GUI layer.
    mGameInterface = MakeGameInterface();
    mGameInterface->SetVisible(true);
    mMenuInterface = MakeMenuInterface();
    mMenuInterface->SetVisible(true);
    if (gui)
    {
        gui->AddWidget(mGameInterface);
        gui->AddWidget(mMenuInterface);
    }
    // 3. The live level.
    MakeLiveLevel();
    // 4.
    if (gui)
        gui->SortWidgets();
    // 5 to 8.
    BuildCatalogues();
    // 9.
    AddProfiles();
    // 10.
    if (cInterpreter* interpreter = GetInterpreter())
        interpreter->RunFile("scripts/init", nullptr);
}

void cGame::DeleteOwnedObjects()
{
    delete mLevel;
    mLevel = nullptr;
    delete mProfile;
    mProfile = nullptr;
    mHighScores.DeleteAll();
    mTableBoundLogged = false;
    mLevelCatalogue.DeleteAll();
    mProfiles.DeleteAll();
    mControlCatalogue.DeleteAll();
    mTileCatalogue.DeleteAll();
    mOrbelCatalogue.DeleteAll();
}

void cGame::OnShutdown()
{
    DeleteOwnedObjects();
    // The game owns both screens: each leaves the GUI layer and is deleted here, once.
    cInterface* gui = cInterface::GetInstance();
    if (mMenuInterface)
    {
        if (gui)
            gui->RemoveWidget(mMenuInterface);
        delete mMenuInterface;
        mMenuInterface = nullptr;
    }
    if (mGameInterface)
    {
        if (gui)
            gui->RemoveWidget(mGameInterface);
        delete mGameInterface;
        mGameInterface = nullptr;
    }
}

// Catalogues.

void cGame::BuildCatalogues()
{
    static const cCatalogueSource kSources[] = {
        {"scripts/levels/", "data/scripts/levels/*.vsc", &cGame::AddLevel},
        {"scripts/orbels/", "data/scripts/orbels/*.vsc", &cGame::AddOrbelKind},
        {"scripts/controls/", "data/scripts/controls/*.vsc", &cGame::AddControl},
        {nullptr, "data/scripts/tiles/*.vsc", &cGame::AddTile},
    };
    // The pak first, so that its copy of a name wins over a loose file.
    if (cFileSystem* files = GetFileSystem())
    {
        const cNamedList& directory = files->GetPakDirectory();
        for (const cCatalogueSource& source : kSources)
        {
            if (!source.pakFolder)
                continue;
            const int32_t folder = int32_t(std::char_traits<char>::length(source.pakFolder));
            for (int32_t i = 0; i < directory.Count(); ++i)
            {
                const cString& entry = directory.At(i)->GetName();
                if (StartsWith(entry, source.pakFolder, folder) && EndsWithScript(entry) &&
                    entry.Length() > folder + 4)
                    (this->*source.add)(entry.Mid(folder, entry.Length() - folder - 4));
            }
        }
    }
    for (const cCatalogueSource& source : kSources)
    {
        for (const std::string& file : platform::ListFiles(source.looseFiles))
            (this->*source.add)(cString(file.c_str()).Left(int32_t(file.size()) - 4));
    }
}

template <typename Prototype, typename Load>
void cGame::AddEntry(cNamedList& list, const cString& name, const char* what, Load load)
{
    // The list's unique-name rule would rename a second copy into another real name: it is skipped.
    if (list.Find(name))
    {
        cModule::Log(0,
                     cString(what) + " '" + name + "' is listed once; its first copy (the pak's) is used.");
        return;
    }
    Prototype* entry = new Prototype();
    load(*entry);
    entry->SetName(name);
    list.Insert(entry);
}

void cGame::AddLevel(const cString& name)
{
    AddEntry<cLevel>(mLevelCatalogue, name, "Level", [&](cLevel& level) { level.Load(name, false); });
}

void cGame::AddOrbelKind(const cString& name)
{
    AddEntry<ceOrbel>(mOrbelCatalogue, name, "Orbel kind",
                      [&](ceOrbel& orbel) { orbel.LoadDefinition(name); });
}

void cGame::AddControl(const cString& name)
{
    const cString definition = "controls/" + name;
    AddEntry<ceGameEntity>(mControlCatalogue, definition, "Control",
                           [&](ceGameEntity& control) { control.LoadDefinition(definition); });
}

void cGame::AddTile(const cString& name)
{
    AddEntry<ceTile>(mTileCatalogue, name, "Tile", [&](ceTile& tile) { tile.LoadDefinition(name, false); });
}

// Frames, states and quitting.

void cGame::OnFrame(float dt)
{
    // 1. The level load after its delay.
    if (mLoadDelay != 0.0f)
    {
        mLoadDelay -= dt;
        if (mLoadDelay <= 0.0f)
        {
            mLoadDelay = 0.0f;
            FinishLevelLoad();
        }
    }
    // 2.
    UpdateStateSwitch();
    // 3. An emptied level waiting for its load runs no rules of the level it was.
    if (mState == kStateRunning && mLevel && mLoadDelay == 0.0f)
    {
        mLevel->Update(dt, dt);
        // Through the body: the level's own Draw () is its generator's and hides this one.
        static_cast<cBody*>(mLevel)->Draw(cMatrix::Identity(), 1);
    }
    // 4.
    mFrameTimeSum += dt;
    ++mFrameCount;
    if (mFrameTimeSum > 1.0f)
    {
        mFramesPerSecond = float(mFrameCount) / mFrameTimeSum;
        mFrameTimeSum = 0.0f;
        mFrameCount = 0;
    }
}

void cGame::UpdateStateSwitch()
{
    if (mRequestedState == mState)
        return;
    cInterface* gui = cInterface::GetInstance();
    if (mRequestedState == kStateRunning || mRequestedState == kStateSecondRunning)
    {
        cFader* fader = gui ? gui->GetMiddleFader() : nullptr;
        if (!mSwitching)
        {
            if (fader)
            {
                fader->SetColour(0xff000000);
                if (mState != 0)
                    fader->FadeIn(kSwitchFadeTime);
            }
            mSwitching = true;
        }
        else if (!fader || fader->GetState() != cFader::FadingIn)
        {
            mState = mRequestedState;
            mSwitching = false;
            if (fader)
                fader->FadeOut(kSwitchFadeTime);
        }
        return;
    }
    if (mRequestedState == kStateQuitting)
    {
        cFader* fader = gui ? gui->GetTopFader() : nullptr;
        if (!mSwitching)
        {
            if (fader)
            {
                fader->SetColour(0xff000000);
                fader->FadeIn(kQuitFadeTime);
            }
            mSwitching = true;
        }
        else if (!fader || fader->GetState() != cFader::FadingIn)
        {
            mSwitching = false;
            mState = kStateQuitting;
            SetQuitRequested(true);
        }
    }
}

void cGame::Quit(bool force)
{
    if (mMenuInterface)
        mMenuInterface->SaveProfile();
    if (mRequestedState != kStateQuitting)
    {
        mRequestedState = kStateQuitting;
        mSwitching = false;
        if (mMenuInterface)
            mMenuInterface->SetPage(cMenuInterface::kPageQuit, cMenuInterface::kPageInGame);
    }
    else
        SetQuitRequested(true);
    if (force)
        SetQuitRequested(true);
}

void cGame::RequestQuit()
{
    Quit(false);
}

void cGame::OnReset()
{
    if (mMenuInterface)
        mMenuInterface->Relayout();
    if (mGameInterface)
        mGameInterface->Relayout();
    if (mLevel)
        mLevel->Relayout();
}

// Profiles.

void cGame::SetProfile(const cString& fileName)
{
    cModule::Log(0, "Setting profile to '" + fileName + "'.");
    delete mProfile;
    mProfile = new cProfile();
    // The profile list has just read the file at start: a long file is not read a second time.
    cProfile* listed = mProfiles.FindAs<cProfile>(fileName);
    if (!listed || !mProfile->TakeCopyOf(*listed))
        mProfile->Load(fileName);
    ApplyProfileSettings();
    SaveConfig();
}

void cGame::ApplyProfileSettings()
{
    const float effects = mProfile->GetProperty("SFXVolume");
    const float music = mProfile->GetProperty("MusicVolume");
    if (cSoundManager* sound = GetSoundManager())
    {
        sound->SetSfxVolume(effects);
        if (sound->HasDevice())
            sound->SetMusicVolume(music);
    }
    // Stored either way: a run without a sound device writes them back as they are.
    SetEffectsVolume(effects);
    SetMusicVolume(music);

    const bool custom = mProfile->GetProperty("CustomCursors") != 0.0f;
    if (custom != HasCustomCursors())
        UseCustomCursors(custom);
}

void cGame::UseCustomCursors(bool on)
{
    SetCustomCursors(on);
    // Moved to the threshold, as the window's own hiding and showing move it, never by one step: showing
    // then always shows, whatever lowered the counter before, and no cursor stays hidden for good.
    platform::SetCursorShown(!on);
}

void cGame::EnumerateProfiles()
{
    mProfiles.DeleteAll();
    AddProfiles();
}

void cGame::AddProfiles()
{
    const std::string pattern =
        platform::JoinPath(GetUserDataPath().CStr(), "MorvaneGames/Tidewyn/profile?.vsc");
    for (const std::string& file : platform::ListFiles(pattern.c_str()))
    {
        cProfile* profile = new cProfile();
        profile->Load(cString(file.c_str()).Left(int32_t(file.size()) - 4));
        mProfiles.Insert(profile);
    }
}

// Level loads.

void cGame::LoadLevel(const cString& name, bool fromSave)
{
    mLevelToLoad = name;
    mLoadFromSave = fromSave;
    if (mLevel)
        mLevel->Reset();
    else
        MakeLiveLevel();
    mLoadDelay = kLoadDelay;
}

void cGame::FinishLevelLoad()
{
    mLevel->Load(mLevelToLoad, mLoadFromSave);
    mLevel->StartScene();
    if (mLevelToLoad.IsNotEqualText(kMenuLevel))
        SaveLevelInProgress();
    cInterface* gui = cInterface::GetInstance();
    if (gui && gui->GetMousePointer() && gui->GetMousePointer()->GetSprite())
        gui->GetMousePointer()->GetSprite()->StartColorFade(0xffffffff, kPointerFadeTime);
}

bool cGame::SaveLevelInProgress()
{
    if (!mProfile)
        return true;
    mProfile->SetProperty("IsRelaxedLevelInProgress", 0.0f);
    mProfile->SetProperty("IsStoryLevelInProgress", 0.0f);
    // Only a level resumed from its save is saved again: nothing makes a first save here.
    const bool resumable = mLevel && mLevel->IsStarted() && mLevel->GetEndTimer() <= 0.0f &&
                           mLevel->GetStringProperty("Type").IsEqualText("normal");
    if (!resumable)
        return mProfile->Save();

    const cString saveName = kUserFolder + mProfile->GetFileName() + "_story.vsc";
    mProfile->SetProperty("IsStoryLevelInProgress", 1.0f);
    mProfile->SetStringProperty("StoryOriginalLevelName", mLevel->GetLevelName());
    bool ok = mProfile->Save();
    cFileSystem* files = GetFileSystem();
    if (!files)
        return false;
    cDataFile* file = files->Open(saveName);
    if (file->Exists() && !file->IsWritable())
    {
        cModule::Log(2, "Cannot save level. File is read only.");
        files->Close(file);
        return false;
    }
    file->FreeData();
    const bool written = file->WriteLine(mLevel->TreeToScript(cString(), true));
    if (!files->Close(file) || !written)
    {
        cModule::Log(4, "Cannot save level. The file could not be written.");
        return false;
    }
    cModule::Log(0, "Game saved.");
    return ok;
}

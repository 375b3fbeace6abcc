// cMenuInterface.h -- the menu layer: its page machine, pages and modal dialogs
//
// One widget over the whole GUI screen that carries every widget of the intro, the menus, the dialogs
// and the in-game overlay as its children. Widgets are made once (the intro's by the constructor, the
// rest by BuildWidgets) and afterwards only moved, faded, frozen and relabelled by the page setups.
// Each page (or page group) has its own source file with its setup and its event handler.
#pragma once
#include <cstdint>

#include "gui/cEventHandler.h"
#include "gui/cInterfaceObject.h"
#include "kernel/cArray.h"
#include "kernel/cColor.h"
#include "kernel/cRandom.h"
#include "kernel/cString.h"

class cButton;
class cFader;
class cMenuHost;
class cSprite;
class cText;
class ciImagePanel;

// A place on the GUI screen whose x follows the screen width W: x = share x W + offset.
struct cMenuPlace
{
    float share; // 0 the left edge, 0.5 the centre, 1 the right edge
    float x;
    float y;
    float X(float width) const { return share * width + x; }
};

// One menu layer on the root GUI layer, over the live level; made and deleted by the game.
class cMenuInterface : public cInterfaceObject, public cEventHandler
{
  public:
    // Page ids; 5, 6, 12, 15, 18, 19 and 20 are never entered.
    enum : int32_t
    {
        kPageNone = 0,
        kPageStart = 1,
        kPageBrand2 = 2,
        kPageBrand3 = 3,
        kPageCompany = 4,
        kPageTransition = 7,
        kPageLoading = 8,
        kPageLevelLoad = 9,
        kPageIntroEnd = 10,
        kPageMainMenu = 11,
        kPageQuit = 13,
        kPageCredits = 14,
        kPageInGame = 16,
        kPageStore = 17,
        kPageDialog = 21,
        kPageEpisodes = 22,
        kPageLevels = 23,
        kPageTreasure = 24,
        kPageCount = 25,
    };
    // Dialog kinds; 3, 6 and 7 are not used.
    enum : int32_t
    {
        kDialogPause = 1,
        kDialogUnlock = 2,
        kDialogOptions = 4,
        kDialogResults = 5,
        kDialogQuit = 8,
        kDialogQuitToLevels = 9,
        kDialogCorrupted = 10,
    };
    // Episodes 0..3 are the stories, 4 the endless dive, 5 the relaxed one.
    static constexpr int32_t kEpisodeCount = 6;
    static constexpr int32_t kEndlessEpisode = 4;
    static constexpr int32_t kZenEpisode = 5;
    static constexpr int32_t kLevelButtons = 15;
    static constexpr int32_t kDialogButtons = 5;
    static constexpr int32_t kTrophies = 16;

    // Module "MenuInterface" of type "MENUINTERFACE", draw order 3010, takes the mouse; the intro
    // widgets; the first page follows 0.1 s later (the lowest brand logo present, else the company
    // page).
    cMenuInterface();
    ~cMenuInterface() override;

    // The game's answers by default; tests hand in a stand-in. Not owned.
    void SetHost(cMenuHost* host) { mHost = host; }
    cMenuHost* GetHost() const { return mHost; }

    void Update(float dt, float frameDt) override;
    void OnEvent(cInterfaceObject* sender, int code, int eventId, float x, float y,
                 cInterfaceObject* other) override;

    // Every widget of the pages and dialogs, once.
    void BuildWidgets();
    bool IsBuilt() const { return mBuilt; }
    // Re-places the widgets for the current screen width and lays the current page out again.
    void Relayout();

    int32_t GetPage() const { return mPage; }
    int32_t GetPendingPage() const { return mPendingPage; }
    int32_t GetPageArgument() const { return mPageArgument; }
    int32_t GetPreviousPage() const { return mPreviousPage; }
    float GetPageTimer() const { return mPageTimer; }
    // True while the page shows the level in play: the in-game page and the dialogs opened over it; the
    // transition pages keep what stood before them. Elsewhere the left level only lies dimmed behind.
    bool IsPlayInView() const { return mPlayInView; }
    // A press on the play field counts in play only here: not on a dialog over play nor while a level
    // transition or load runs, so the click that ends a cut-scene page or a dialog and the clicks given
    // while the next level loads never drop an orbel.
    bool IsPlayTakingPresses() const
    {
        return mPlayInView && mPage != kPageDialog && mPage != kPageTransition && mPage != kPageLoading &&
               mPage != kPageLevelLoad;
    }
    // Switches to page 1..24: the page's setup runs once per entry.
    void SetPage(int32_t page, int32_t argument);

    // Opens the modal dialog of that kind over the current page and switches to page 21.
    void OpenDialog(int32_t kind, const cString& title, const cString& message, int32_t buttons,
                    float messageOffset, float buttonOffset);
    void SetDialogButton(int32_t index, const cString& caption, bool enabled);
    // The pause dialog over the in-game page, with the live level paused (the keys and the HUD's
    // menu button open it).
    void OpenPauseDialog();
    // Animates the popup out; the page and the dialog kind stay.
    void CloseDialog();
    int32_t GetDialogKind() const { return mDialogKind; }
    int32_t GetDialogButtonCount() const { return mDialogButtonCount; }
    float GetDialogButtonOffset() const { return mDialogButtonOffset; }
    int32_t GetDialogReturnPage() const { return mDialogReturnPage; }
    void SetPageAfterResults(int32_t page) { mDialogReturnPage = page; }
    int32_t GetTreasureReturnPage() const { return mTreasureReturnPage; }
    void SetTreasureReturnPage(int32_t page) { mTreasureReturnPage = page; }
    int32_t GetStoreReturnPage() const { return mStoreReturnPage; }
    void SetStoreReturnPage(int32_t page) { mStoreReturnPage = page; }
    int32_t GetChosenEpisode() const { return mChosenEpisode; }
    void SetChosenEpisode(int32_t episode) { mChosenEpisode = episode; }

    // Fills the results dialog for the level that ended, pays and saves the profile.
    void ShowLevelResult();
    // Saves the current profile when there is one and the profile list is not empty.
    void SaveProfile();

    // Replaces the name of the level that the menus load next.
    void AppendNextLevelName(const cString& text) { mNextLevelName = text; }
    const cString& GetNextLevelName() const { return mNextLevelName; }
    const cString& GetLastLevelName() const { return mLastLevelName; }
    // The level a load of name prepares: its cut-scene level when the catalogue holds one and the
    // level before was no cut-scene.
    cString ChooseLevelToLoad(const cString& name) const;
    int32_t GetPreloadCount() const { return mPreload.Count(); }
    int32_t GetPreloadTotal() const { return mPreloadTotal; }
    const cString& GetPreloadEntry(int32_t i) const { return *mPreload.At(i); }

    // The power-up offer goes and its cycle starts again, as at a fresh entry of the in-game page
    // (a level loaded over the editor link keeps the page but is another level).
    void ForgetOffer();
    bool IsOfferShowing() const { return mOfferedPowerUp != -1; }
    // True at a point of the power-up tile's place while the tile is on the screen, standing or sliding in
    // or out: a press there is the tile's, never a drop of the launcher that reaches under it.
    bool IsOfferTileAt(float x, float y) const;

    // The store button blinks for 5 s.
    void BlinkStoreButton() { mStoreBlinkTimer = 5.0f; }
    // The cut-scene title's text, faded in over 0.5 s.
    void ShowCutsceneTitle(const cString& text);
    // Today's local date as "YYYYMMDD".
    static cString GetDateKey();
    // The game never enters the editing mode.
    bool IsEditMode() const { return false; }
    float GetMenuClock() const { return mMenuClock; }

    // Hooks that do nothing.
    void TrackEvent(const cString& name, int32_t number);
    void TrackScreen(const cString& name);
    void ScheduleNotification(const cString& title, const cString& text, int32_t minutes);
    void OnLeaderboardClicked();
    void OnAchievementsClicked();
    void SubmitScore(int32_t depth);

    // The widgets, for the game's other screens and for tests (null until made, the intro panels
    // again null once the loading page has deleted them).
    struct cIntroWidgets
    {
        cInterfaceObject* spriteHolder = nullptr;
        cSprite* makerLogos[2] = {}; // publisher, maker
        cText* legal = nullptr;
        ciImagePanel* companyLogo = nullptr;
        ciImagePanel* brandLogos[3] = {};
        cFader* whiteCover = nullptr;
    };
    struct cSharedWidgets
    {
        ciImagePanel* coinIcon = nullptr;
        cText* coinCounter = nullptr;
        ciImagePanel* storePlate = nullptr;
        cButton* storeButton = nullptr;
        ciImagePanel* leftCorner = nullptr;
        cButton* mainCornerButton = nullptr;
        ciImagePanel* rightCorner = nullptr;
        cButton* optionsCornerButton = nullptr;
        cText* clickPrompt = nullptr;
        ciImagePanel* clickPromptBand = nullptr;
        cText* version = nullptr;
        ciImagePanel* cutscenePanel = nullptr;
        cText* cutsceneTitle = nullptr;
        cText* cutsceneText = nullptr;
        cButton* offerPanel = nullptr;
        ciImagePanel* offerIcon = nullptr;
    };
    struct cMainWidgets
    {
        ciImagePanel* title = nullptr;
        cText* starTotal = nullptr;
        ciImagePanel* playPlate = nullptr;
        cButton* playButton = nullptr;
        cButton* gobletButton = nullptr;
        cButton* leaderboardButton = nullptr;
        ciImagePanel* creditsPlate = nullptr;
        cText* creditColumns[2] = {}; // right, left
    };
    struct cEpisodeWidgets
    {
        ciImagePanel* titles[2] = {}; // upper, lower
        cButton* panels[kEpisodeCount] = {};
        ciImagePanel* frames[kEpisodeCount] = {};
        ciImagePanel* locks[kEpisodeCount] = {};
        cText* names[kEpisodeCount] = {};
        ciImagePanel* infoFrames[kEpisodeCount] = {};
        cText* infos[kEpisodeCount] = {};
        ciImagePanel* treasurePlate = nullptr;
        cButton* treasureButton = nullptr;
    };
    struct cLevelWidgets
    {
        ciImagePanel* title = nullptr;
        cText* titleText = nullptr;
        cText* nameLine = nullptr;
        cText* zenText = nullptr;
        ciImagePanel* plates[kLevelButtons] = {};
        cButton* buttons[kLevelButtons] = {};
        ciImagePanel* stars[kLevelButtons][3] = {};
        ciImagePanel* storeTitle = nullptr;
    };
    struct cDialogWidgets
    {
        ciImagePanel* panel = nullptr;
        ciImagePanel* titlePlate = nullptr;
        cText* title = nullptr;
        cText* message = nullptr;
        ciImagePanel* plates[kDialogButtons] = {};
        cButton* buttons[kDialogButtons] = {};
        ciImagePanel* darkStars[3] = {};
        ciImagePanel* litStars[3] = {};
    };
    struct cOptionWidgets
    {
        ciImagePanel* barFrames[2] = {}; // effects, music
        ciImagePanel* bars[2] = {};
        cText* barLabels[2] = {};
        cButton* checks[4] = {}; // fullscreen, high resolution, custom cursors, colour blind
        cText* checkLabels[4] = {};
        cText* restartNote = nullptr;
    };
    struct cTreasureWidgets
    {
        ciImagePanel* background = nullptr;
        cButton* trophies[kTrophies] = {};
        ciImagePanel* glows[kTrophies] = {};
        float timers[kTrophies] = {};
        cText* name = nullptr;
        cText* description = nullptr;
    };
    const cIntroWidgets& Intro() const { return mIntro; }
    const cSharedWidgets& Shared() const { return mShared; }
    const cMainWidgets& Main() const { return mMain; }
    const cEpisodeWidgets& Episodes() const { return mEpisodes; }
    const cLevelWidgets& Levels() const { return mLevels; }
    const cDialogWidgets& Dialog() const { return mDialog; }
    const cOptionWidgets& Options() const { return mOptions; }
    const cTreasureWidgets& Treasure() const { return mTreasure; }

    // Episode costs in star coins.
    static int32_t EpisodeCost(int32_t episode);
    // Zen rank 1..19 of a count of finished relaxed levels.
    static int32_t ZenRank(int32_t counter);
    // The name of level n (0..14) of an episode's grid: "level_" + (episode + 1) + "_" + (n + 1).
    static cString GridLevelName(int32_t episode, int32_t n);

  private:
    using Setup = void (cMenuInterface::*)();
    using Handler = void (cMenuInterface::*)(cInterfaceObject* sender, int code, float x, float y);
    struct cPageRow
    {
        int32_t page;
        Setup setup;
        Handler handler;
    };
    static const cPageRow kPages[];
    static const cPageRow* FindPage(int32_t page);

    float Width() const;
    // The moves every page uses: ease-out.
    static void Move(cInterfaceObject* widget, const cMenuPlace& place, float width, float seconds,
                     float delay, bool hide);
    void MoveTo(cInterfaceObject* widget, const cMenuPlace& place, float seconds, float delay = 0.0f,
                bool hide = false);
    void PutAt(cInterfaceObject* widget, const cMenuPlace& place);
    cString StarCoinText();
    void EnsureProfile();
    void FollowPlayInView(int32_t page);
    void ReleaseHeldKeys();

    // Widget groups (cMenuInterface.cpp and the page files).
    void BuildIntroWidgets();
    void BuildTreasureRoom();
    void BuildMainMenu();
    void BuildCredits();
    void BuildEpisodes();
    void BuildTreasureButton();
    void BuildCoinDisplay();
    void BuildLevelChoice();
    void BuildOffer();
    void BuildStore();
    void BuildCorners();
    void BuildDialog();
    void BuildOptions();
    void BuildVersion();
    void BuildCutscene();
    void RelayoutOptions();
    // The options dialog (MenuOptions.cpp).
    void ShowOptions(bool shown);
    void ShowCheck(int32_t check, bool on);
    void OnOptionsEvent(cInterfaceObject* sender, int code, float x);
    void OnOptionsSlider(cInterfaceObject* sender, int code, float x);
    void OnOptionsCheck(int32_t check);
    void OnOptionsButton(int32_t button);
    // Fullscreen and resolution as the boxes show them; true when they differ from the application's.
    bool ApplyDisplaySettings();
    void StepOptionsBars();
    void StepDisplayResetWait();

    // Shared moves of several pages.
    void SendEpisodesAway(bool titles, bool lowerTitle);
    void SendLevelPlatesAway();
    // The main menu's title, star total and play plate leave for a page or a popup over them.
    void SendMainMenuAway();
    void SendGroupsToRest();
    // The cut-scene's title and story text fade out (the panel behind them is faded apart).
    void FadeCutsceneTextOut();
    void PlaceIntroWidgets();
    void MoveCoinDisplayIn(bool fromRightEdge);
    void MoveCoinDisplayOut();
    // The options corner in, with its own caption: a dialog or the in-game page sent it away or gave it
    // the cut-scene's skip, and the menu pages reached from there show it as the episode page does.
    void ShowOptionsCorner();

    // Intro, transition and quit (MenuIntro.cpp).
    void SetupStart();
    void SetupBrand2();
    void SetupBrand3();
    void SetupCompany();
    void SetupTransition();
    void SetupLoading();
    void SetupLevelLoad();
    void SetupIntroEnd();
    // Takes the brand logo panels (and the company logo panel when asked) out of the layer, deletes
    // them and lets the resource manager drop the textures nothing uses any more.
    void DeleteIntroPanels(bool companyLogo);
    void SetupQuit();
    void OnIntroEvent(cInterfaceObject* sender, int code, float x, float y);
    void StepPreload();
    // Main menu and credits (MenuMain.cpp, MenuCredits.cpp).
    void SetupMainMenu();
    void OnMainMenuEvent(cInterfaceObject* sender, int code, float x, float y);
    void SetupCredits();
    void OnCreditsEvent(cInterfaceObject* sender, int code, float x, float y);
    void StepCredits();
    // In game (MenuPlay.cpp).
    void SetupInGame();
    void OnInGameEvent(cInterfaceObject* sender, int code, float x, float y);
    void StepOffer(float dt);
    void StepInGame(float dt);
    bool IsOfferLevel();
    bool MakeOffer();
    void WithdrawOffer();
    void BuyOffer();
    void RefuseOffer();
    void SkipCutscene();
    void StepCutscene(float dt);
    void StepClickPrompt();
    // The click prompt at height y, pulsing with the clock; hidden, it fades out with its band.
    void PulseClickPrompt(float clock, float y);
    void HideClickPrompt();
    // Results (MenuResults.cpp).
    void StepResultStars(float dt);
    // Dialog frame (MenuDialog.cpp).
    void SetupDialog();
    void OnDialogEvent(cInterfaceObject* sender, int code, float x, float y);
    void StepDialog();
    void ArmResults();
    void OpenCorruptedProfileNotice();
    // The play dialogs' parts (their own files).
    void SetupResultsDialog();
    void OnPlayDialogEvent(cInterfaceObject* sender, int code, float x, float y);
    void PrepareOptionsDialog();
    void ResumeFromPause();
    // The play dialogs' buttons (MenuPlayDialogs.cpp, MenuResults.cpp).
    int32_t DialogButtonOf(cInterfaceObject* sender) const;
    void OnResultsClick(cInterfaceObject* sender);
    void OnPauseButton(int32_t button);
    void OnUnlockButton(int32_t button);
    void ReturnFromDialog(int32_t page);
    // Episodes, level choice, store, treasure room.
    void SetupEpisodes();
    void OnEpisodesEvent(cInterfaceObject* sender, int code, float x, float y);
    void StepZenPanelPulse();
    void StepEpisodeStoreBlink();
    void ShowEpisodePanel(int32_t episode);
    void OpenUnlockDialog(int32_t episode);
    void OpenOptionsDialog(const char* secondButton);
    void SetupLevels();
    void OnLevelsEvent(cInterfaceObject* sender, int code, float x, float y);
    void ShowLevelButton(int32_t n);
    cString LevelOfButton(int32_t n) const;
    cString ZenPanelText();
    void SetupStore();
    void OnStoreEvent(cInterfaceObject* sender, int code, float x, float y);
    void SetupTreasure();
    void OnTreasureEvent(cInterfaceObject* sender, int code, float x, float y);
    void StepTrophies(float dt);
    void LeaveTreasure();

    cMenuHost* mHost;

    // Page machine.
    int32_t mPage = kPageNone;
    int32_t mPendingPage = kPageNone;
    int32_t mPageArgument = kPageInGame;
    float mPageTimer = 0.0f;
    int32_t mPreviousPage = kPageNone;
    bool mPlayInView = true;
    bool mEscapeHeld = false;
    float mEscapeHoldTime = 0.0f;
    bool mAltHeld = false;
    float mMenuClock = 0.0f;
    // When the result panel last opened, on the menu clock; it takes presses once armed.
    float mResultsOpenedAt = 0.0f;
    bool mResultsArmed = false;
    float mStoreBlinkTimer = 0.0f;
    bool mBuilt = false;

    // Levels and the preload.
    cString mNextLevelName;
    cString mLastLevelName;
    cArray<cString*> mPreload{16};
    int32_t mPreloadTotal = 0;

    // Return pages.
    int32_t mTreasureReturnPage = kPageEpisodes;
    // Where the star-coin icon and counter stood when the room opened over the results dialog: the room
    // sends them off the edge, and the dialog gets them back.
    cMenuPlace mTreasureCoinIcon{0.0f, 0.0f, 0.0f};
    cMenuPlace mTreasureCoinCounter{0.0f, 0.0f, 0.0f};
    int32_t mStoreReturnPage = kPageEpisodes;
    int32_t mDialogReturnPage = kPageMainMenu;

    // Dialogs.
    int32_t mDialogKind = 0;
    int32_t mDialogButtonCount = 0;
    float mDialogButtonOffset = 0.0f;
    int32_t mStarAnimationCount = 0;
    float mStarAnimationClock = 0.0f;
    float mSliderSampleTimer = 0.0f;
    // The in-game options changed the display and left the level paused for its reset.
    bool mAwaitingDisplayReset = false;
    int32_t mChosenEpisode = 0;

    // The in-game page's power-up offer.
    int32_t mOfferedPowerUp = -1;
    int32_t mOfferPrice = 0;
    float mOfferTimer = 0.0f;
    cRandom mRandom;
    // The cut-scene: time until the next text replaces the faded one, and the skip button's slide-out
    // after the cut-scene has ended (it still skips meanwhile).
    float mCutsceneTextTimer = 0.0f;
    float mSkipSlideOut = 0.0f;

    cIntroWidgets mIntro;
    cSharedWidgets mShared;
    cMainWidgets mMain;
    cEpisodeWidgets mEpisodes;
    cLevelWidgets mLevels;
    cDialogWidgets mDialog;
    cOptionWidgets mOptions;
    cTreasureWidgets mTreasure;
};

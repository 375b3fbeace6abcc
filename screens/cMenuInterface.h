// cMenuInterface.h -- the menu layer: its page machine, pages and modal dialogs
#pragma once
#include <cstdint>
#include "gui/cEventHandler.h"
#include "gui/cInterfaceObject.h"
#include "kernel/cString.h"

// One menu layer on the root GUI layer, over the live level; made and deleted by the game.
class cMenuInterface : public cInterfaceObject, public cEventHandler
{
  public:
    // Pages the game module and the level name.
    enum : int32_t
    {
        kPageTransition = 7,
        kPageQuit = 13,
        kPageCredits = 14,
        kPageInGame = 16,
        kPageDialog = 21,
        kPageEpisodes = 22,
        kPageTreasure = 24,
    };
    // Dialog kinds the game module and the level open.
    enum : int32_t
    {
        kDialogPause = 1,
        kDialogResults = 5,
    };

    cMenuInterface();
    ~cMenuInterface() override;

    void OnEvent(cInterfaceObject* sender, int code, int eventId, float x, float y,
                 cInterfaceObject* other) override;

    int32_t GetPage() const { return mPage; }
    // Switches to page 1..24.
    void SetPage(int32_t page, int32_t argument);
    // Opens the modal dialog of that kind over the current page and switches to page 21.
    void OpenDialog(int32_t kind, const cString& title, const cString& message, int32_t buttons,
                    float messageOffset, float buttonOffset, float thirdOffset);
    void SetDialogButton(int32_t index, const cString& caption, int32_t enabled);
    void SetPageAfterResults(int32_t page);
    void SetTreasureReturnPage(int32_t page);
    // Fills the results dialog for the level that ended, pays and saves the profile.
    void ShowLevelResult();
    // A hook for the endless level's depth; it does nothing.
    void SubmitScore(int32_t depth);
    // Replaces the name of the level that the menus load next.
    void AppendNextLevelName(const cString& text);
    const cString& GetNextLevelName() const { return mNextLevelName; }
    // The game never enters the editing mode.
    bool IsEditMode() const { return false; }
    // Saves the current profile when there is one and the profile list is not empty.
    void SaveProfile();
    // Re-places the widgets for the current screen width and rebuilds the current page.
    void Relayout();
    // The centre title of a cut-scene page, fading 0xffc0ffe0 to 0xff80ffd0 over 0.5 s.
    void ShowCutsceneTitle(const cString& text);

  private:
    int32_t mPage = 0;
    cString mNextLevelName;
};

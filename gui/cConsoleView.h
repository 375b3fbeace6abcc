// cConsoleView.h -- the developer console on screen: the newest log lines and the input line
#pragma once
#include <cstdint>

#include "gui/cInterfaceObject.h"
#include "kernel/cColor.h"

class cCommand;
class cConsoleLog;
class cModel;

// A top-level widget (draw order 3500) shown while the console is open: 16 log rows and the prompt
// row with a blinking cursor; while closed it still builds the 4 newest rows but stays invisible. The
// glyphs come from the "system" font's 16 x 16 cells, advancing 0.7 cell widths, in a gradient from
// the top colour to the bottom colour. Every frame rebuilds the glyphs into storage reserved once.
class cConsoleView : public cInterfaceObject
{
  public:
    enum : int32_t
    {
        kCmdFontSize = 0,
        kCmdColors = 1,
        kCmdBlinkDelay = 2,
    };
    static constexpr int32_t kMaxGlyphs = 2048;

    // Type "CONSOLEVIEW", name and class "ConsoleView"; invisible; registers its commands.
    cConsoleView();

    // The mesh ("SYSTEM/blendedgui", texture "fonts/system"); dirty.
    void Create() override;
    // Reserves the mesh's storage.
    void Rebuild() override;
    // The blink, the rows from the log, then the widget base's update.
    void Update(float dt, float frameDt) override;
    // "fontsize 16 24", "colors 00808080 FFFFFFFF", "blinkdelay 0.5" (at least 0.01).
    void ExecuteCommand(cCommand* command) override;

    // The log shown; not owned.
    void SetLogSource(cConsoleLog* log);
    int32_t GetLineCount() const { return mLineCount; }
    int32_t GetGlyphCount() const { return mGlyphCount; }
    float GetBlinkDelay() const { return mBlinkDelay; }
    cModel* GetMesh() const { return mMesh; }

  private:
    // Appends the bytes as glyphs of the row at character index column on; returns the new column.
    int32_t EmitGlyphs(const char* text, int32_t length, int32_t row, int32_t column);
    void BuildRows();

    cModel* mMesh = nullptr;
    cConsoleLog* mLog = nullptr;
    int32_t mLineCount = 5;
    float mGlyphWidth = 16.0f;
    float mGlyphHeight = 24.0f;
    float mBlinkTimer = 0.0f;
    float mBlinkDelay = 0.5f;
    cColor mTopColour = 0x00808080;
    cColor mBottomColour = 0xFFFFFFFF;
    int32_t mGlyphCount = 0;
};

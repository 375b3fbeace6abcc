// cConsoleView.cpp -- the console's glyph rows: log entries with their prefixes, the prompt and its cursor
#include "gui/cConsoleView.h"

#include "graphics/cModel.h"
#include "gui/GlyphQuad.h"
#include "gui/cInterface.h"
#include "kernel/cCommand.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cInterpreter.h"

#include <cmath>
#include <cstring>

namespace
{
// Draws the console as one mesh of textured glyph quads, refilled on each update. Update advances
// the blink clock and calls BuildRows, which gathers the pieces of a row in a cRowText and has
// EmitGlyphs write the quads. mGlyphCount is the write position both share: reset when a pass
// begins, turned into the mesh's vertex and index counts when it ends. No quad is written until
// Create has made the mesh, Rebuild has reserved its storage and SetLogSource has given a log.
const cCommandTemplate kConsoleViewCommands[] = {
    {cConsoleView::kCmdFontSize, "fontsize 16 24"},
    {cConsoleView::kCmdColors, "colors 00808080 FFFFFFFF"},
    {cConsoleView::kCmdBlinkDelay, "blinkdelay 0.5"},
};

constexpr int32_t kOpenRows = 17;
constexpr int32_t kClosedRows = 4;
// Less than a full cell, so neighbouring quads overlap: at glyph width 16 the columns start at 0,
// 11.2 and 22.4.
constexpr float kAdvance = 0.7f;

// One row's text as pieces, so that nothing is joined (and allocated) per frame.
struct cRowText
{
    // Borrowed pointers: the strings must outlive the row. Add does not check for room; EntryRow
    // needs at most seven slots and the prompt row six.
    const char* piece[8];
    int32_t length[8];
    int32_t count = 0;

    void Add(const char* text, int32_t n)
    {
        if (n > 0)
        {
            piece[count] = text;
            length[count++] = n;
        }
    }
    void Add(const char* text) { Add(text, int32_t(std::strlen(text))); }
    void Add(const cString& text) { Add(text.CStr(), text.Length()); }
    int32_t Length() const
    {
        int32_t n = 0;
        for (int32_t i = 0; i < count; ++i)
            n += length[i];
        return n;
    }
};

// An entry from module "Game" of type "LEVEL" at level 2 reads "Game[LEVEL]: Warning: " and then
// its text. Without a name and a type the colon goes too.
void EntryRow(const cLogEntry& entry, cRowText& row)
{
    row.Add(entry.moduleName);
    if (entry.moduleType.Length() > 0)
    {
        row.Add("[");
        row.Add(entry.moduleType);
        row.Add("]");
    }
    if (entry.moduleType.Length() > 0 || entry.moduleName.Length() > 0)
        row.Add(": ");
    if (entry.level == 2 || entry.level == 3)
        row.Add("Warning: ");
    else if (entry.level == 4)
        row.Add("Error: ");
    row.Add(entry.text);
}
} // namespace

cConsoleView::cConsoleView()
{
    SetType("CONSOLEVIEW");
    SetName("ConsoleView");
    SetClassName("ConsoleView");
    SetDrawOrder(cInterface::kConsoleOrder);
    SetIgnoreMouse(true);
    SetVisible(false);
    if (NeedsCommands())
        AddCommands(kConsoleViewCommands);
}

void cConsoleView::Create()
{
    if (IsCreated())
        return;
    mMesh = new cModel();
    mMesh->SetMaterialByName("SYSTEM/blendedgui");
    mMesh->SetTextureByName("fonts/system", 0);
    AddModel(mMesh);
    MarkDirty();
    cInterfaceObject::Create();
}

void cConsoleView::Rebuild()
{
    if (mMesh)
    {
        // A glyph takes four vertices and six indices, so 2048 glyphs need 8192 and 12288, within
        // reach of 16-bit indices. The capacity checks keep storage that is already large enough.
        mMesh->SetVertexFormat(kVertexFormatColorTex);
        mMesh->SetIndexFormat(kIndexFormat16);
        if (mMesh->GetVertexCapacity() < kMaxGlyphs * 4)
            mMesh->SetVertexCapacity(kMaxGlyphs * 4);
        if (mMesh->GetIndexCapacity(0) < kMaxGlyphs * 6)
            mMesh->SetIndexCapacity(kMaxGlyphs * 6);
    }
    cInterfaceObject::Rebuild();
}

void cConsoleView::SetLogSource(cConsoleLog* log)
{
    mLog = log;
    MarkDirty();
}

void cConsoleView::ExecuteCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case kCmdFontSize:
        mGlyphWidth = command->GetArgument(0)->GetValue();
        mGlyphHeight = command->GetArgument(1)->GetValue();
        MarkDirty();
        break;
    case kCmdColors:
        mTopColour = command->GetArgument(0)->GetHex();
        mBottomColour = command->GetArgument(1)->GetHex();
        MarkDirty();
        break;
    case kCmdBlinkDelay:
    {
        const float delay = command->GetArgument(0)->GetValue();
        // NaN compares false and takes the floor as well.
        mBlinkDelay = delay >= 0.01f ? delay : 0.01f;
        MarkDirty();
        break;
    }
    default:
        break;
    }
}

void cConsoleView::Update(float dt, float frameDt)
{
    mBlinkTimer += dt;
    // A long pause (or a huge step) would take millions of subtractions.
    if (mBlinkTimer > mBlinkDelay * 1024.0f)
        mBlinkTimer = std::fmod(mBlinkTimer, mBlinkDelay);
    // Leaves at most one period on the timer: with a delay of 0.5, 1.2 becomes 0.2. The loop
    // relies on the delay being positive, which ExecuteCommand ensures with its floor.
    while (mBlinkTimer > mBlinkDelay)
        mBlinkTimer -= mBlinkDelay;
    BuildRows();
    cInterfaceObject::Update(dt, frameDt);
}

// Writes without a check for room; BuildRows admits a row only when it fits whole. The returned
// column lets the next piece carry on in the same row.
int32_t cConsoleView::EmitGlyphs(const char* text, int32_t length, int32_t row, int32_t column)
{
    const float top = float(row) * mGlyphHeight, bottom = top + mGlyphHeight;
    for (int32_t i = 0; i < length; ++i, ++column)
    {
        const float left = mGlyphWidth * float(column) * kAdvance;
        // The byte is taken as unsigned, so characters above 127 select cells 128 to 255 instead
        // of negative ones.
        WriteGlyphQuad(*mMesh, mGlyphCount,
                       {left, top, left + mGlyphWidth, bottom, 0.0f, mTopColour, mBottomColour,
                        int32_t(uint8_t(text[i])), 16});
        ++mGlyphCount;
    }
    return column;
}

void cConsoleView::BuildRows()
{
    mGlyphCount = 0;
    if (!mLog || !mMesh || mMesh->GetVertexCapacity() < kMaxGlyphs * 4 ||
        mMesh->GetIndexCapacity(0) < kMaxGlyphs * 6)
        return;
    const bool open = mLog->IsConsoleOpen();
    mLineCount = open ? kOpenRows : kClosedRows;
    SetVisible(open);
    const int32_t logRows = open ? kOpenRows - 1 : kClosedRows;

    for (int32_t row = 0; row < mLineCount; ++row)
    {
        cRowText text;
        if (row < logRows)
        {
            // The argument falls from 16 in the top row to 1 just above the prompt when open. A
            // null entry leaves its row blank.
            if (const cLogEntry* entry = mLog->GetLatest(logRows - row))
                EntryRow(*entry, text);
        }
        else
        {
            // Without an interpreter or a current module the prompt is "[]>".
            const cModule* current = gInterpreter ? gInterpreter->GetCurrentModule() : nullptr;
            if (current)
            {
                text.Add(current->GetName());
                text.Add("[");
                text.Add(current->GetType());
            }
            else
                text.Add("[");
            text.Add("]>");
            text.Add(mLog->GetCommandLine());
            // The cursor shows during the first half of the period: 0.25 seconds out of 0.5.
            if (mBlinkTimer < mBlinkDelay * 0.5f)
                text.Add("_");
        }
        // A row that does not fit whole is left out; a shorter one after it may still be shown.
        if (text.Length() + mGlyphCount >= kMaxGlyphs)
            continue;
        int32_t column = 0;
        for (int32_t i = 0; i < text.count; ++i)
            column = EmitGlyphs(text.piece[i], text.length[i], row, column);
    }
    // Set on each full pass, so a shorter frame does not draw glyphs left over from a longer one.
    mMesh->SetVertexCount(mGlyphCount * 4, false);
    mMesh->SetIndexCount(mGlyphCount * 6, false);
    mMesh->MarkDirty();
}

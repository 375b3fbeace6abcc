// cFont.cpp -- loading a font's glyph texture and its metrics file
#include "gui/cFont.h"

#include "graphics/cResourceManager.h"
#include "graphics/cTexture.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"

void cFont::Load(const cString& name)
{
    mName = name;
    mTexture = nullptr;
    if (cResourceManager* resources = cResourceManager::GetInstance())
    {
        // A texture listed already is taken as it is: loading it anew would take it from its users.
        const cString texture = "fonts/" + name;
        mTexture = resources->FindTexture(texture, false);
        if (!mTexture)
            mTexture = resources->LoadTexture(texture, kTextureMipmapped, false);
        if (mTexture)
            mTexture->SetKeep(true);
    }

    for (float& w : mWidths)
        w = 1.0f;
    cFileSystem* files = GetFileSystem();
    if (!files)
        return;
    cDataFile* file = files->Open("fontmetrics/" + name + ".vfm");
    if (file->Exists())
    {
        const int32_t glyphs = IsWideGrid(gLanguage) ? kMaxGlyphs : 256;
        uint8_t bytes[kMaxGlyphs * 2];
        int32_t count = 0;
        file->Read(glyphs * 2, bytes, &count);
        // A short file covers the glyphs it has whole values for.
        for (int32_t i = 0; i < count / 2; ++i)
            mWidths[i] = float(bytes[2 * i] | (bytes[2 * i + 1] << 8)) / 64.0f;
    }
    files->Close(file);
}

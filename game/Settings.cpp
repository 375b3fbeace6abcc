// Settings.cpp -- the settings file "config.vsc": its lines, its writer and the volumes it records
#include <cstdio>
#include <string>

#include "game/UserFolder.h"
#include "game/cGame.h"
#include "game/cProfile.h"
#include "kernel/cCommand.h"
#include "kernel/cFileSystem.h"
#include "sound/cSoundManager.h"

namespace
{
const cString kSettingsFile = cString(kUserFolder) + "config.vsc";

// A table name as one token: bare when it is one already, else quoted so that it reads back whole.
cString TableToken(const cString& name)
{
    const int32_t length = name.Length(); // strlen: measured once, not on every turn
    bool bare = length > 0;
    for (int32_t i = 0; bare && i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(name.At(i));
        bare = c > ' ' && c != ',' && c != '"' && c != '\'' && c != '`' && c != 0x7F;
    }
    return bare ? name : cCommand::QuoteText(name);
}

void AppendLine(std::string& out, const cString& line)
{
    out += line.CStr();
    out += "\r\n";
}
} // namespace

bool cGame::IsSettingsLine(const cCommand& line) const
{
    return cTarq::IsSettingsLine(line) || line.GetCommandName().IsEqualText("HighScore") ||
           line.GetCommandName().IsEqualText("ProfileKey");
}

namespace
{
// The key as 32 hexadecimal digits, the first word first.
cString KeyText(uint64_t k0, uint64_t k1)
{
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(k0),
                  static_cast<unsigned long long>(k1));
    return text;
}

bool ReadKeyWord(const char* digits, uint64_t& out)
{
    out = 0;
    for (int i = 0; i < 16; ++i)
    {
        const char c = digits[i];
        const int v = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (v < 0)
            return false;
        out = out << 4 | uint64_t(v);
    }
    return true;
}
} // namespace

bool cGame::SetProfileKey(const cString& text)
{
    uint64_t k0 = 0, k1 = 0;
    if (text.Length() != 32 || !ReadKeyWord(text.CStr(), k0) || !ReadKeyWord(text.CStr() + 16, k1))
    {
        cModule::Log(2, "Cannot use the profile key '" + text + "'. It takes 32 hexadecimal digits.");
        return false;
    }
    cProfile::SetIntegrityKey(k0, k1);
    return true;
}

void cGame::GetCurrentVolumes(float& effects, float& music) const
{
    // A run without a sound device keeps the volumes it was given: 0 is no setting of the player's.
    const cSoundManager* sound = GetSoundManager();
    if (sound && sound->HasDevice())
    {
        effects = sound->GetSfxVolume();
        music = sound->GetMusicVolume();
        return;
    }
    effects = GetEffectsVolume();
    music = GetMusicVolume();
}

cString cGame::SettingsText(float effects, float music) const
{
    std::string out;
    AppendLine(out, "screensize " + cString::FromInt(GetWidth()) + " " + cString::FromInt(GetHeight()));
    AppendLine(out, IsWindowed() ? "fullscreen 0" : "fullscreen 1");
    AppendLine(out, HasCustomCursors() ? "customcursors 1" : "customcursors 0");
    for (int32_t t = 0; t < mHighScores.Count(); ++t)
    {
        const cHighScores* table = mHighScores.AtAs<cHighScores>(t);
        for (int32_t i = 0; i < cHighScores::kEntries; ++i)
            AppendLine(out, "HighScore " + TableToken(table->GetName()) + " " +
                                cCommand::QuoteText(table->GetPlayer(i)) + " " +
                                cString::FromFloat(table->GetScore(i), 1, 3));
    }
    AppendLine(out, "SFXVolume " + cString::FromFloat(effects, 1, 2));
    AppendLine(out, "MusicVolume " + cString::FromFloat(music, 1, 2));
    // The profile key is written only when it is not the default, so settings files stay as they were.
    uint64_t k0 = 0, k1 = 0;
    cProfile::GetIntegrityKey(k0, k1);
    if (k0 != cProfile::kDefaultIntegrityKey0 || k1 != cProfile::kDefaultIntegrityKey1)
        AppendLine(out, "ProfileKey " + KeyText(k0, k1));
    return cString(std::string_view(out));
}

void cGame::SaveConfig()
{
    float effects = 0.0f, music = 0.0f;
    GetCurrentVolumes(effects, music);
    const cString text = SettingsText(effects, music);

    if (cFileSystem* files = GetFileSystem())
    {
        cDataFile* file = files->Open(kSettingsFile);
        file->FreeData();
        const bool written = file->Write(text.Length(), text.CStr());
        if (!files->Close(file) || !written)
            cModule::Log(4, "Cannot write the settings file 'config.vsc'.");
    }

    if (mProfile && mProfiles.Count() > 0)
    {
        mProfile->SetProperty("SFXVolume", effects);
        mProfile->SetProperty("MusicVolume", music);
        mProfile->SetProperty("CustomCursors", HasCustomCursors() ? 1.0f : 0.0f);
        mProfile->Save();
    }
}

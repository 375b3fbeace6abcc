// Settings.cpp -- the settings file "config.vsc": its lines, its writer and the volumes it records
#include <string>

#include "game/cGame.h"
#include "game/cProfile.h"
#include "kernel/cCommand.h"
#include "kernel/cFileSystem.h"
#include "sound/cSoundManager.h"

namespace
{
const char* const kSettingsFile = "@MorvaneGames\\Tidewyn\\config.vsc";

// A table name as one token: bare when it is one already, else quoted so that it reads back whole.
cString TableToken(const cString& name)
{
    bool bare = name.Length() > 0;
    for (int32_t i = 0; bare && i < name.Length(); ++i)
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
    return cTarq::IsSettingsLine(line) || line.GetCommandName().IsEqualText("HighScore");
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

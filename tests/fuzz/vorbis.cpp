// vorbis.cpp -- fuzzes Ogg Vorbis through our read, seek and tell callbacks: an effect pulled into memory
// and a music stream opened at a position, decoded for both channel counts
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "tests/support/OggPages.h"
#include "kernel/cDataFile.h"
#include "kernel/cFileSystem.h"
#include "platform/virtualaudio/VirtualAudioDevice.h"
#include "sound/VorbisFileCallbacks.h"
#include "sound/cSoundData.h"
#include "sound/cSoundManager.h"

namespace
{
// Decodes at most limit bytes of PCM; every call gives whole frames of what it was asked.
void Decode(OggVorbis_File* decoder, int32_t channels, int32_t limit)
{
    std::vector<uint8_t> pcm(4096);
    std::vector<int16_t> scratch;
    for (int32_t done = 0; done < limit;)
    {
        const long got = ReadVorbisPcm(decoder, pcm.data(), int32_t(pcm.size()), channels, scratch);
        if (got == OV_HOLE)
            continue;
        if (got <= 0)
            break;
        if (got > long(pcm.size()) || got % (2 * channels) != 0)
            __builtin_trap();
        done += int32_t(got);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cFileSystem* files = fuzz::GetServices().files.get();
    if (size > 1 << 20)
        return 0;
    std::vector<uint8_t> stream(data, data + size);
    oggpages::SealPages(stream);
    fuzz::WriteInput(fuzz::Folder() / "data" / "audio" / "fuzz.ogg", stream.data(), stream.size());

    // An effect, as the sound manager pulls it into memory (a fresh cache each time).
    {
        cSoundManager sound(std::make_unique<platform::VirtualAudioDevice>());
        sound.GetSound("fuzz");
    }

    // A music stream: opened, sought into and read on both channel counts.
    cDataFile* file = files->Open("audio/fuzz.ogg");
    for (int32_t channels : {1, 2})
    {
        OggVorbis_File decoder;
        if (!OpenVorbisRecord(file, &decoder))
            break;
        const ogg_int64_t frames = ov_pcm_total(&decoder, -1);
        Decode(&decoder, channels, 1 << 16);
        if (frames > 0)
            ov_pcm_seek(&decoder, frames / 2);
        Decode(&decoder, channels, 1 << 16);
        ov_pcm_seek(&decoder, 0);
        Decode(&decoder, channels, 1 << 16);
        ov_clear(&decoder);
    }
    files->Close(file);
    return 0;
}

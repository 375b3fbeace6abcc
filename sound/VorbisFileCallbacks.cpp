// VorbisFileCallbacks.cpp -- the data file record seen as a seekable stream by vorbisfile, and its PCM
#include "sound/VorbisFileCallbacks.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "kernel/cDataFile.h"

#include <ogg/ogg.h>

namespace
{
size_t ReadRecord(void* destination, size_t size, size_t count, void* source)
{
    auto* file = static_cast<cDataFile*>(source);
    if (size == 0 || count == 0)
        return 0;
    const size_t want = std::min<size_t>(size * count, INT32_MAX);
    int32_t got = 0;
    file->Read(int32_t(want), destination, &got);
    return size_t(got) / size;
}

int SeekRecord(void* source, ogg_int64_t offset, int whence)
{
    auto* file = static_cast<cDataFile*>(source);
    int64_t position = offset;
    if (whence == SEEK_CUR)
        position += file->GetPosition();
    else if (whence == SEEK_END)
        position += file->GetSize();
    // A target outside the record is refused rather than wrapped into it.
    if (position < 0 || position > INT32_MAX)
        return -1;
    file->SetPosition(int32_t(position));
    return 0;
}

int CloseRecord(void*)
{
    return 0;
}

long TellRecord(void* source)
{
    return static_cast<cDataFile*>(source)->GetPosition();
}

// The record holds a page of another link: one that starts a stream after the first link's opening pages,
// or one of a stream those did not start. Pages are found as the decoder finds them (damaged bytes are
// skipped). Such a file is refused before the decoder sees it: when a later link's headers are damaged,
// its seekable open drops the serial-number list it grew for that link without freeing it.
bool HoldsAnotherLink(const uint8_t* bytes, int32_t size)
{
    constexpr int32_t kChunk = 1 << 16;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::vector<int> firstLink;
    bool opening = true, another = false;
    for (int32_t at = 0; at < size && !another; at += kChunk)
    {
        const int32_t n = std::min(kChunk, size - at);
        char* buffer = ogg_sync_buffer(&sync, n);
        if (!buffer)
            break;
        std::memcpy(buffer, bytes + at, size_t(n));
        ogg_sync_wrote(&sync, n);
        ogg_page page;
        for (int r; !another && (r = ogg_sync_pageout(&sync, &page)) != 0;)
        {
            if (r < 0)
                continue;
            const int serial = ogg_page_serialno(&page);
            const bool listed = std::find(firstLink.begin(), firstLink.end(), serial) != firstLink.end();
            if (ogg_page_bos(&page) && opening)
                firstLink.push_back(serial);
            else
            {
                opening = false;
                another = ogg_page_bos(&page) || !listed;
            }
        }
    }
    ogg_sync_clear(&sync);
    return another;
}
} // namespace

ov_callbacks DataFileCallbacks()
{
    ov_callbacks callbacks;
    callbacks.read_func = &ReadRecord;
    callbacks.seek_func = &SeekRecord;
    callbacks.close_func = &CloseRecord;
    callbacks.tell_func = &TellRecord;
    return callbacks;
}

bool OpenVorbisRecord(cDataFile* file, OggVorbis_File* decoder)
{
    if (!file || !file->Exists() || !file->IsLoaded())
        return false;
    // Our sounds are one stream each; a chained file would be refused below all the same.
    if (HoldsAnotherLink(file->GetData(), file->GetSize()))
        return false;
    file->SetPosition(0);
    if (ov_open_callbacks(file, decoder, nullptr, 0, DataFileCallbacks()) != 0)
        return false;
    // The first seek builds the decoder. When that fails (a codebook that makes no code), the system's
    // decoder must not be used again: a second try runs on its half-built books and divides by zero.
    // A chained file's later links would build their books only when reached, where the same fault
    // waits, so it is refused with the rest.
    if (ov_streams(decoder) != 1 || ov_pcm_seek(decoder, 0) != 0)
    {
        ov_clear(decoder);
        return false;
    }
    return true;
}

long ReadVorbisPcm(OggVorbis_File* decoder, uint8_t* dest, int32_t bytes, int32_t channels,
                   std::vector<int16_t>& scratch)
{
    const vorbis_info* info = ov_info(decoder, -1);
    const int32_t fileChannels = info ? info->channels : channels;
    int section = 0;
    if (fileChannels == channels)
        return ov_read(decoder, reinterpret_cast<char*>(dest), bytes, 0, 2, 1, &section);
    if (fileChannels < 1)
        return OV_EBADHEADER;
    const int32_t frames = bytes / (2 * channels);
    if (frames <= 0)
        return 0;
    scratch.resize(size_t(frames) * size_t(fileChannels));
    const long got = ov_read(decoder, reinterpret_cast<char*>(scratch.data()),
                             int(scratch.size() * sizeof(int16_t)), 0, 2, 1, &section);
    if (got <= 0)
        return got;
    // A chained stream could change its layout between links; never write past dest.
    const vorbis_info* read = ov_info(decoder, section);
    const int32_t readChannels = read && read->channels > 0 ? read->channels : fileChannels;
    const int32_t n = std::min<int32_t>(int32_t(got / (2 * readChannels)), frames);
    const size_t frameBytes = size_t(2 * channels);
    for (int32_t i = 0; i < n; ++i)
    {
        const int16_t* frame = scratch.data() + size_t(i) * size_t(readChannels);
        uint8_t* to = dest + size_t(i) * frameBytes;
        if (readChannels == channels)
        {
            std::memcpy(to, frame, frameBytes);
            continue;
        }
        // A mono file on both sides; a wider one mixed down to one level, on both sides of a stereo
        // channel (its layout is not known here, so no side is favoured).
        int32_t sum = 0;
        for (int32_t c = 0; c < readChannels; ++c)
            sum += frame[c];
        const int16_t mixed[2] = {int16_t(sum / readChannels), int16_t(sum / readChannels)};
        std::memcpy(to, mixed, frameBytes);
    }
    return long(n) * 2 * channels;
}

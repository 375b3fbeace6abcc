// VorbisFileCallbacks.cpp -- the data file record seen as a seekable stream by vorbisfile
#include "sound/VorbisFileCallbacks.h"

#include <algorithm>
#include <climits>

#include "kernel/cDataFile.h"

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
    file->SetPosition(0);
    return ov_open_callbacks(file, decoder, nullptr, 0, DataFileCallbacks()) == 0;
}

// VorbisFileCallbacks.h -- vorbisfile over an engine data file record: callbacks, opening, reading PCM
#pragma once
#include <cstdint>
#include <vector>

#include <vorbis/vorbisfile.h>

class cDataFile;

// Callbacks for ov_open_callbacks with a cDataFile* as the data source. Close does nothing: whoever
// opened the record closes it with cFileSystem::Close.
ov_callbacks DataFileCallbacks();

// Opens the decoder over the record at its start; false (and nothing to clear) when the record was not
// found, does not hold a Vorbis stream or holds one whose decoder cannot be built.
bool OpenVorbisRecord(cDataFile* file, OggVorbis_File* decoder);

// Decodes up to bytes of 16-bit signed little-endian PCM with the given channel count (1 or 2) into
// dest, whatever the file's own count: a mono file is heard on both sides of a stereo channel, and
// stereo (or more) is mixed down for a mono one. Returns the bytes written (whole frames), 0 at the
// end of the stream, below 0 on a decoder error, as ov_read does. scratch holds the file's samples
// while they are converted; it keeps its size between calls.
long ReadVorbisPcm(OggVorbis_File* decoder, uint8_t* dest, int32_t bytes, int32_t channels,
                   std::vector<int16_t>& scratch);

// VorbisFileCallbacks.h -- vorbisfile's read, seek, close and tell over an engine data file record
#pragma once
#include <vorbis/vorbisfile.h>

class cDataFile;

// Callbacks for ov_open_callbacks with a cDataFile* as the data source. Close does nothing: whoever
// opened the record closes it with cFileSystem::Close.
ov_callbacks DataFileCallbacks();

// Opens the decoder over the record; false (and nothing to clear) when the record was not found or
// does not hold a Vorbis stream.
bool OpenVorbisRecord(cDataFile* file, OggVorbis_File* decoder);

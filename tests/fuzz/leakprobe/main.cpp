// main.cpp -- opens one of our Ogg files through our callbacks and never clears the decoder: the fuzz
// stage runs it under its leak suppressions and fails unless the leak is reported
#include <cstdio>

#include "kernel/cDataFile.h"
#include "kernel/cFileSystem.h"
#include "sound/VorbisFileCallbacks.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <file.ogg>\n", argv[0]);
        return 2;
    }
    cFileSystem files;
    cDataFile* file = files.Open(cString("&") + argv[1]);
    // The decoder goes without ov_clear: once its record is freed nothing points at the blocks it holds.
    auto* decoder = new OggVorbis_File;
    const bool opened = OpenVorbisRecord(file, decoder);
    delete decoder;
    files.Close(file);
    if (!opened)
    {
        std::fprintf(stderr, "%s: '%s' does not open\n", argv[0], argv[1]);
        return 2;
    }
    return 0;
}

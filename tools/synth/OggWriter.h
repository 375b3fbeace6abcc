// OggWriter.h -- encodes a finished track as an Ogg Vorbis file with libvorbisenc
#pragma once
#include "Dsp.h"

#include <string>

namespace synth
{
// Writes the track (its channel count, at rate frames a second) to path at the VBR quality (0..1);
// the stream's serial number comes from the path so that every build writes the same bytes. False,
// with a line on stderr, when the encoder or the file fails.
bool WriteOgg(const Track& track, const std::string& path, float quality, int rate = kRate);
} // namespace synth

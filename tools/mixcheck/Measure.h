// Measure.h -- levels of a recorded 44100 Hz 16-bit stereo mix: full-scale samples, peaks and RMS of
// stretches of it
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mixcheck
{
constexpr double kRate = 44100.0;

// A recording's interleaved stereo samples.
struct Recording
{
    std::vector<int16_t> samples;
    size_t Frames() const { return samples.size() / 2; }
};

// Reads a raw recording; empty when the file cannot be read.
Recording ReadRaw(const std::string& path);
// Writes it as a WAV file beside the raw one, for listening.
bool WriteWav(const Recording& r, const std::string& path);

// Samples of either side at full scale (32767 or -32767 and below).
size_t FullScaleSamples(const Recording& r);

// Levels of the frames [begin, end): the peak, the RMS over the whole stretch and the loudest RMS of
// any 50 ms in it, in dBFS, and the frame of the peak.
struct Levels
{
    double peak = -120.0, rms = -120.0, loudestRms = -120.0;
    size_t peakFrame = 0;
};
Levels Measure(const Recording& r, size_t begin, size_t end);
// The same of the recording's content above a frequency (a two-pole high-pass run from 50 ms before
// the stretch): where a soft click is heard over a song whose weight lies lower down.
Levels MeasureAbove(const Recording& r, size_t begin, size_t end, double hertz);
} // namespace mixcheck

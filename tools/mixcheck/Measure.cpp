// Measure.cpp -- levels of a recorded mix
#include "Measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace mixcheck
{
namespace
{
// Turns raw 16-bit stereo samples into decibel levels and a playable WAV. ReadRaw fills a
// Recording that the other functions only read. Measure makes one pass over a stretch for its
// peak, overall RMS and loudest window, and Db converts the results. MeasureAbove first filters a
// copy of the stretch, then hands that copy to Measure, so both report on the same scale.
double Db(double linear)
{
    // The logarithm of zero has no finite value, so silence gets the floor. A sample of 16384 is
    // half of 32768 and gives about -6.0.
    return linear > 0.0 ? std::max(-120.0, 20.0 * std::log10(linear / 32768.0)) : -120.0;
}

void Put(std::ofstream& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(char((v >> (8 * i)) & 0xff));
}
} // namespace

Recording ReadRaw(const std::string& path)
{
    Recording r;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return r;
    in.seekg(0, std::ios::end);
    const std::streamoff bytes = in.tellg();
    in.seekg(0);
    // Whole 4-byte frames only: 10 bytes give 10 / 4 * 2 = 4 samples, and the 2 trailing bytes are
    // dropped.
    r.samples.resize(size_t(bytes) / 4 * 2);
    in.read(reinterpret_cast<char*>(r.samples.data()), std::streamsize(r.samples.size() * 2));
    return r;
}

bool WriteWav(const Recording& r, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    const uint32_t data = uint32_t(r.samples.size() * 2);
    out << "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data header, then the samples.
    Put(out, 36 + data, 4);
    out << "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, 2, 2);
    Put(out, uint32_t(kRate), 4);
    Put(out, uint32_t(kRate) * 4, 4);
    Put(out, 4, 2);
    Put(out, 16, 2);
    out << "data";
    Put(out, data, 4);
    out.write(reinterpret_cast<const char*>(r.samples.data()), std::streamsize(data));
    // A stream keeps its failed state, so this one test covers the opening and every write above.
    return bool(out);
}

size_t FullScaleSamples(const Recording& r)
{
    return size_t(std::count_if(r.samples.begin(), r.samples.end(),
                                [](int16_t s) { return s >= 32767 || s <= -32767; }));
}

Levels MeasureAbove(const Recording& r, size_t begin, size_t end, double hertz)
{
    end = std::min(end, r.Frames());
    // Up to 2205 frames of lead-in let the filter's start-up transient fade before measuring.
    // Capping at begin keeps begin - settle from wrapping below zero.
    const size_t settle = std::min(begin, size_t(0.05 * kRate));
    if (begin >= end)
        return Levels{};
    // Butterworth high-pass, bilinear transform.
    const double k = std::tan(M_PI * hertz / kRate), q = std::sqrt(0.5);
    const double norm = 1.0 / (1.0 + k / q + k * k);
    const double b0 = norm, b1 = -2.0 * norm, b2 = norm;
    const double a1 = 2.0 * (k * k - 1.0) * norm, a2 = (1.0 - k / q + k * k) * norm;
    Recording filtered;
    filtered.samples.resize(2 * (end - begin + settle));
    for (int c = 0; c < 2; ++c)
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (size_t f = begin - settle; f < end; ++f)
        {
            const double x = r.samples[2 * f + size_t(c)];
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            filtered.samples[2 * (f - begin + settle) + size_t(c)] =
                int16_t(std::clamp(y, -32768.0, 32767.0));
        }
    }
    Levels l = Measure(filtered, settle, filtered.Frames());
    // Frame 0 of the filtered copy is frame begin - settle of the recording, so the peak is
    // shifted back.
    l.peakFrame += begin - settle;
    return l;
}

Levels Measure(const Recording& r, size_t begin, size_t end)
{
    Levels l;
    end = std::min(end, r.Frames());
    if (begin >= end)
        return l;
    const size_t window = size_t(0.05 * kRate);
    double peak = 0.0, sum = 0.0, windowSum = 0.0, loudest = 0.0;
    for (size_t f = begin; f < end; ++f)
    {
        double frame = 0.0;
        for (int c = 0; c < 2; ++c)
        {
            const double v = r.samples[2 * f + size_t(c)];
            frame += v * v;
            if (std::fabs(v) > peak)
            {
                peak = std::fabs(v);
                l.peakFrame = f;
            }
        }
        sum += frame;
        windowSum += frame;
        // At f = begin + 2205 the frame at begin leaves, keeping exactly 2205 frames in the sum.
        if (f >= begin + window)
        {
            const size_t gone = f - window;
            windowSum -= double(r.samples[2 * gone]) * r.samples[2 * gone] +
                         double(r.samples[2 * gone + 1]) * r.samples[2 * gone + 1];
        }
        // Partial windows are skipped, except at the end of a stretch shorter than the window,
        // which is then averaged over its own length.
        if (f + 1 >= begin + window || f + 1 == end)
            loudest = std::max(loudest, windowSum / double(2 * std::min(window, f + 1 - begin)));
    }
    l.peak = Db(peak);
    l.rms = Db(std::sqrt(sum / double(2 * (end - begin))));
    l.loudestRms = Db(std::sqrt(std::max(0.0, loudest)));
    return l;
}
} // namespace mixcheck

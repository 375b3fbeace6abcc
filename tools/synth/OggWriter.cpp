// OggWriter.cpp -- the libvorbisenc analysis loop over a track, pages written as they come
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

namespace synth
{
namespace
{
// FNV-1a: xor each byte in, then multiply, wrapping modulo 2^32. Reading bytes as unsigned char
// keeps values above 127 from sign-extending.
uint32_t Hash(const std::string& s)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

// A page's header and body are separate buffers; a short write of either gives false.
bool WritePage(FILE* f, const ogg_page& page)
{
    return fwrite(page.header, 1, size_t(page.header_len), f) == size_t(page.header_len) &&
           fwrite(page.body, 1, size_t(page.body_len), f) == size_t(page.body_len);
}
} // namespace

bool WriteOgg(const Track& track, const std::string& path, float quality, int rate)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
    {
        fprintf(stderr, "synth: cannot write %s\n", path.c_str());
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, track.channels, rate, quality) != 0)
    {
        fprintf(stderr, "synth: encoder refused %s\n", path.c_str());
        vorbis_info_clear(&vi);
        fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The mask clears the top bit, so the serial is never negative as an int. The same file
    // reached by a differently spelled path gets another serial.
    ogg_stream_init(&os, int(Hash(path) & 0x7fffffff));

    bool ok = true;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing forces out even a part-filled page, because Vorbis audio must begin on a fresh page
    // after the three headers.
    while (ogg_stream_flush(&os, &page) != 0)
        ok = ok && WritePage(f, page);

    const size_t frames = track.FrameCount();
    const int c = track.channels;
    size_t done = 0;
    bool eos = false;
    while (!eos)
    {
        // 2500 frames go in as 1024, 1024 and 452; the next pass gets 0, which tells the encoder
        // the stream has ended.
        const size_t n = std::min<size_t>(1024, frames - done);
        if (n == 0)
        {
            vorbis_analysis_wrote(&vd, 0);
        }
        else
        {
            float** in = vorbis_analysis_buffer(&vd, int(n));
            // Splits interleaved samples into one array per channel: in stereo, frame 5 of channel
            // 1 is samples[11].
            for (size_t i = 0; i < n; ++i)
                for (int ch = 0; ch < c; ++ch)
                    in[ch][i] = std::clamp(track.samples[(done + i) * size_t(c) + size_t(ch)], -1.0f, 1.0f);
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1)
        {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1)
            {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0)
                {
                    // After a failed write the encoding still runs on, since only the
                    // end-of-stream page stops the outer loop.
                    ok = ok && WritePage(f, page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
    }
    // Torn down in reverse order of setup; vi goes last because vd refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Closing flushes buffered bytes, so a full disk may show up only here.
    if (fclose(f) != 0)
        ok = false;
    if (!ok)
        fprintf(stderr, "synth: failed writing %s\n", path.c_str());
    return ok;
}
} // namespace synth

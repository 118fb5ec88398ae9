/*
 * Turns interleaved stereo floats into a complete Ogg Vorbis stream in memory, then puts it on
 * disk in one go. Samples pass through libvorbis, which makes packets, and libogg, which gathers
 * packets into pages; each finished page is appended to the byte vector. The three header packets
 * must come before any audio.
 */
#include "assetgen/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "assetgen/SoundFontSynth.h"

namespace assetgen {

namespace {
constexpr int kSerial = 0x42726973;

// A page only points into libogg's own buffers, which later calls on the stream reuse, so both
// parts are copied at once.
void append(std::vector<unsigned char>& bytes, const ogg_page& page) {
    bytes.insert(bytes.end(), page.header, page.header + page.header_len);
    bytes.insert(bytes.end(), page.body, page.body + page.body_len);
}
}  // namespace

std::vector<unsigned char> OggWriter::encode(const std::vector<float>& stereo, float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, kSampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder refused its settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, kSerial);

    std::vector<unsigned char> bytes;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces the headers out even though they don't fill a page, so the audio starts on a
    // fresh page as Vorbis requires.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) append(bytes, page);

    const std::size_t frames = stereo.size() / 2;
    std::size_t at = 0;
    bool ended = false;
    while (!ended) {
        std::size_t chunk = std::min<std::size_t>(frames - at, 1024);
        if (chunk == 0) {
            // Writing zero frames tells the encoder that the input is over, so it can mark its
            // last packet. Empty input comes here on the first pass.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
            for (std::size_t i = 0; i < chunk; ++i) {
                buffer[0][i] = stereo[(at + i) * 2];
                buffer[1][i] = stereo[(at + i) * 2 + 1];
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
            at += chunk;
        }
        // A chunk of input may complete no block or several, so the encoder is drained after each
        // one.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    append(bytes, page);
                    // The loop ends on the page that carries the end mark, not when the input runs
                    // out, because the encoder still holds audio then.
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return bytes;
}

// The encoding is finished before the file is opened, so a refused encode leaves an existing file
// untouched.
void OggWriter::write(const std::filesystem::path& path, const std::vector<float>& stereo, float quality) {
    std::vector<unsigned char> bytes = encode(stereo, quality);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("could not write " + path.string());
}

}  // namespace assetgen

/*
 * Makes and measures test audio and holds the file helpers the tests write it with. stereoTone
 * fills interleaved float samples, encodeOgg turns such samples into the bytes of an Ogg Vorbis
 * file, and toneAmplitude reads back how strongly one frequency sounds in a range of frames. The
 * tone code counts in frames at 44100 Hz, one left and one right sample each, so sample indices
 * are twice the frame index. writeFile and TempDir handle the disk.
 */
#include "platform/support/AudioFixtures.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace testsupport {

std::vector<float> stereoTone(double hzLeft, double hzRight, double amplitude, double ms, double leadInMs) {
    // 44.1 frames make a millisecond, and fractions are cut off: 400 ms is 17640 frames, or 35280
    // floats.
    auto lead = static_cast<std::size_t>(leadInMs * 44.1);
    auto frames = static_cast<std::size_t>(ms * 44.1);
    std::vector<float> out(2 * (lead + frames), 0.0f);
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / 44100.0;
        if (hzLeft > 0)
            out[2 * (lead + i)] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hzLeft * t));
        if (hzRight > 0)
            out[2 * (lead + i) + 1] =
                static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hzRight * t));
    }
    return out;
}

std::vector<std::uint8_t> encodeOgg(const std::vector<float>& interleaved, int channels, long rate) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0)
        throw std::runtime_error("vorbis_encode_init_vbr");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // One logical stream fills the file, so a fixed serial number is enough.
    ogg_stream_init(&os, 1234);

    std::vector<std::uint8_t> out;
    ogg_page og;
    // Captures og by reference, so it appends whichever page the last flush or pageout filled.
    auto writePage = [&] {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet header, comments, codebooks;
    // A decoder needs these three packets, in this order, before any audio. Flushing them at once
    // makes the audio start on a page of its own.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &og) != 0) writePage();

    std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    std::size_t pos = 0;
    bool eos = false;
    while (!eos) {
        std::size_t n = std::min<std::size_t>(4096, frames - pos);
        if (n == 0) {
            // Zero frames tells the encoder that the input has ended, so it can mark its last
            // packet. 4410 frames go in as 4096, 314 and then 0.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[(pos + i) * channels + c];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                // pageout yields a page only when enough data has gathered or the stream ends;
                // until then packets wait in os.
                while (ogg_stream_pageout(&os, &og) != 0) {
                    writePage();
                    if (ogg_page_eos(&og) != 0) eos = true;
                }
            }
        }
        // Ends the loop even if no page carried the end mark, writing out what os still holds.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &og) != 0) writePage();
            eos = true;
        }
    }
    // Torn down in reverse order of setup, because the block and the DSP state refer to vi.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

double toneAmplitude(const std::vector<float>& s, int side, double hz, std::size_t from, std::size_t to) {
    // Correlation with a sine and a cosine: 2/N * |sum| is the tone's amplitude.
    double re = 0, im = 0;
    // Taking both sine and cosine makes the result independent of the tone's phase. It is exact
    // over whole cycles, such as 441 frames of 1000 Hz (10 cycles); otherwise other parts leak in
    // slightly. The caller keeps `to` within the frame count.
    for (std::size_t i = from; i < to; ++i) {
        double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / 44100.0;
        re += s[2 * i + side] * std::cos(phase);
        im += s[2 * i + side] * std::sin(phase);
    }
    return to > from ? 2.0 * std::hypot(re, im) / static_cast<double>(to - from) : 0.0;
}

TempDir::TempDir() {
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable string;
    // afterwards it holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "brisolen-fixture-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing a filesystem error out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace testsupport

/*
 * Decodes an Ogg Vorbis file into one run of interleaved float samples, taking channel count and
 * rate from the stream itself.
 */
#include "assetgen/OggReader.h"

#include <vorbis/vorbisfile.h>

#include <stdexcept>

namespace assetgen {

DecodedSound OggReader::read(const std::filesystem::path& path) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0)
        throw std::runtime_error("cannot open " + path.string() + " as Ogg Vorbis");
    DecodedSound sound;
    vorbis_info* info = ov_info(&file, -1);
    sound.channels = info->channels;
    sound.rate = info->rate;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // The count is in frames, not samples: 1024 frames of stereo add 2048 floats. Zero marks
        // the end, a negative value damaged data.
        long got = ov_read_float(&file, &pcm, 4096, &section);
        if (got == 0) break;
        if (got < 0) {
            ov_clear(&file);
            throw std::runtime_error("damaged Ogg data in " + path.string());
        }
        for (long i = 0; i < got; ++i) {
            for (int c = 0; c < sound.channels; ++c) sound.samples.push_back(pcm[c][i]);
        }
    }
    ov_clear(&file);
    return sound;
}

}  // namespace assetgen

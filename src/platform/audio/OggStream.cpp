/*
 * Decodes Ogg Vorbis held in memory by giving libvorbisfile read, seek and tell callbacks that act
 * on a Memory cursor in place of a file. The constructor opens the stream and reads its format; if
 * either fails, open_ ends up false, error_ holds the reason, and seek and readStereo do nothing.
 * file_ keeps a pointer to memory_, so the object must stay at one address.
 */
#include "platform/audio/OggStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

OggStream::OggStream(const std::uint8_t* data, std::size_t size) : memory_{data, size, 0} {
    // There is no close callback: the bytes belong to the caller, so ov_clear frees only the
    // decoder's own state.
    ov_callbacks callbacks{&OggStream::read, &OggStream::seekTo, nullptr, &OggStream::tell};
    int rc = ov_open_callbacks(&memory_, &file_, nullptr, 0, callbacks);
    if (rc != 0) {
        error_ = rc == OV_ENOTVORBIS ? "not Ogg Vorbis data" : "damaged Ogg Vorbis data";
        return;
    }
    open_ = true;
    const vorbis_info* info = ov_info(&file_, -1);
    channels_ = info ? info->channels : 0;
    rate_ = info ? info->rate : 0;
    frames_ = ov_pcm_total(&file_, -1);
    if (channels_ <= 0 || rate_ <= 0 || frames_ < 0) {
        error_ = "Ogg Vorbis data without a usable stream";
        ov_clear(&file_);
        open_ = false;
    }
}

OggStream::~OggStream() {
    if (open_) ov_clear(&file_);
}

bool OggStream::seek(std::int64_t frame) {
    if (!open_) return false;
    return ov_pcm_seek(&file_, std::clamp<std::int64_t>(frame, 0, frames_)) == 0;
}

int OggStream::readStereo(float* out, int frames) {
    if (!open_) return 0;
    int done = 0;
    while (done < frames) {
        float** planes = nullptr;
        int section = 0;
        long got = ov_read_float(&file_, &planes, frames - done, &section);
        if (got == OV_HOLE) continue;  // a gap in the data: vorbisfile resyncs on the next read
        // The end of the data and a decoder error both end the loop, so a short count does not
        // tell them apart.
        if (got <= 0) break;
        const float* left = planes[0];
        const float* right = channels_ > 1 ? planes[1] : planes[0];
        for (long i = 0; i < got; ++i) {
            out[2 * (done + i)] = left[i];
            out[2 * (done + i) + 1] = right[i];
        }
        done += static_cast<int>(got);
    }
    return done;
}

std::size_t OggStream::read(void* ptr, std::size_t size, std::size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    if (size == 0 || m->data == nullptr || m->pos >= m->size) return 0;
    // Counts whole items, as fread does: with 10 bytes left and items of 4, two are copied and pos
    // moves by 8.
    std::size_t items = std::min(count, (m->size - m->pos) / size);
    if (items == 0) return 0;
    std::memcpy(ptr, m->data + m->pos, items * size);
    m->pos += items * size;
    return items;
}

int OggStream::seekTo(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->pos)
                                            : static_cast<ogg_int64_t>(m->size);
    ogg_int64_t target = base + offset;
    // The end itself is a valid target, since vorbisfile seeks there to learn the data's length.
    if (target < 0 || target > static_cast<ogg_int64_t>(m->size)) return -1;
    m->pos = static_cast<std::size_t>(target);
    return 0;
}

long OggStream::tell(void* source) {
    return static_cast<long>(static_cast<Memory*>(source)->pos);
}

}  // namespace platform

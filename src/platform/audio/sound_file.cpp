/*
 * Works out a sound's length without decoding it. soundLength opens the file, tells the format by
 * its first bytes and hands the open file to wavLength or oggLength, which seek to their own
 * start. Both write seconds only on success and error only on failure, and soundLength closes the
 * file either way.
 */
#include "platform/audio/sound_file.h"

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace hh {
namespace {

// Builds the value lowest byte first, whatever the host's byte order: 44 AC 00 00 gives 0xAC44,
// 44100.
uint32_t u32(const unsigned char* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint64_t u64(const unsigned char* b) { return uint64_t(u32(b)) | uint64_t(u32(b + 4)) << 32; }

bool readAll(std::FILE* in, unsigned char* to, size_t n) { return std::fread(to, 1, n, in) == n; }

bool wavLength(std::FILE* in, float& seconds, std::string& error) {
    std::fseek(in, 12, SEEK_SET);
    uint32_t byteRate = 0;
    for (;;) {
        unsigned char ch[8];
        if (!readAll(in, ch, 8)) break;
        uint32_t size = u32(ch + 4);
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !readAll(in, fmt, 16)) break;
            byteRate = u32(fmt + 8);
            // Skips the rest of the format chunk, plus the pad byte after an odd size: size 18
            // moves 2 bytes on.
            fseeko(in, static_cast<off_t>(size) - 16 + (size & 1), SEEK_CUR);
        } else if (std::memcmp(ch, "data", 4) == 0) {
            // Data ahead of the format chunk, or a zero rate, ends in the error below instead of a
            // division by zero.
            if (byteRate == 0) break;
            seconds = static_cast<float>(static_cast<double>(size) / byteRate);
            return true;
        } else {
            fseeko(in, static_cast<off_t>(size) + (size & 1), SEEK_CUR);  // no wrap at 4 GB
        }
    }
    error = "WAV header without format or data";
    return false;
}

// Walks the pages of the first logical stream: its first packet says the codec
// and rate, the last page's granule position is the number of samples.
bool oggLength(std::FILE* in, float& seconds, std::string& error) {
    std::fseek(in, 0, SEEK_SET);
    bool first = true;
    uint32_t serial = 0, rate = 0;
    uint64_t granule = 0;
    bool sawGranule = false, sawEnd = false;
    std::vector<unsigned char> body;
    for (;;) {
        unsigned char h[27];
        if (!readAll(in, h, 27)) break;
        if (std::memcmp(h, "OggS", 4) != 0) {
            error = "broken Ogg page";
            return false;
        }
        unsigned char lacing[255];
        const int segments = h[26];
        if (!readAll(in, lacing, static_cast<size_t>(segments))) break;
        size_t size = 0;
        // The lacing values add up to the page's body size: 255, 255 and 10 make 520 bytes to read
        // or skip.
        for (int i = 0; i < segments; ++i) size += lacing[i];
        if (first) {
            serial = u32(h + 14);
            body.resize(size);
            if (!readAll(in, body.data(), size)) break;
            if (size >= 16 && body[0] == 1 && std::memcmp(body.data() + 1, "vorbis", 6) == 0) {
                rate = u32(body.data() + 12);
            } else {
                error = "Ogg file that is not Vorbis";
                return false;
            }
            if (rate == 0) {
                error = "Ogg header without a sample rate";
                return false;
            }
            first = false;
        } else {
            fseeko(in, static_cast<off_t>(size), SEEK_CUR);
        }
        // Another stream's page must not set the granule or end the walk; its body is already
        // skipped.
        if (u32(h + 14) != serial) continue;
        const uint64_t g = u64(h + 6);
        // All ones means no packet ends on this page, so the earlier position stands.
        if (g != ~uint64_t(0)) {
            granule = g;
            sawGranule = true;
        }
        if (h[5] & 4) {
            sawEnd = true;
            break;
        }
    }
    if (first) {
        error = "Ogg file without a header";
        return false;
    }
    // Without the end page the last position seen may fall short of the real length, so the file
    // is refused.
    if (!sawGranule || !sawEnd) {
        error = "Ogg file cut short";
        return false;
    }
    seconds = static_cast<float>(static_cast<double>(granule) / rate);
    return true;
}

}  // namespace

bool soundLength(const std::string& path, float& seconds, std::string& error) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        error = "cannot read";
        return false;
    }
    char magic[12] = {};
    const size_t got = std::fread(magic, 1, 12, in);
    bool ok = false;
    if (got >= 4 && std::memcmp(magic, "OggS", 4) == 0) {
        // A file under 12 bytes has already hit its end, so that flag is cleared before reading
        // again.
        std::clearerr(in);
        ok = oggLength(in, seconds, error);
    } else if (got == 12 && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) {
        ok = wavLength(in, seconds, error);
    } else {
        error = "not an Ogg or WAV sound";
    }
    std::fclose(in);
    return ok;
}

}  // namespace hh

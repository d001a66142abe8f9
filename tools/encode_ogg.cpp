// encode_ogg: re-encodes an audio file (anything libsndfile reads) as OGG Vorbis.
// Usage: encode_ogg IN OUT.ogg [QUALITY 0..1]. Built and run by gen_sounds.py.
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Streams audio from input to a Vorbis encoder in blocks, keeping the sample rate and channel
// count; it exits with 2 for missing arguments and 1 when an open or write fails.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s IN OUT.ogg [QUALITY 0..1]\n", argv[0]);
        return 2;
    }
    double quality = argc > 3 ? std::atof(argv[3]) : 0.3;
    SF_INFO in_info;
    // libsndfile wants format to be 0 when opening for reading, except for raw files.
    std::memset(&in_info, 0, sizeof(in_info));
    SNDFILE* in = sf_open(argv[1], SFM_READ, &in_info);
    if (!in) {
        // A failed open leaves no handle to query, hence the null argument.
        std::fprintf(stderr, "%s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    SF_INFO out_info;
    std::memset(&out_info, 0, sizeof(out_info));
    out_info.samplerate = in_info.samplerate;
    out_info.channels = in_info.channels;
    out_info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* out = sf_open(argv[2], SFM_WRITE, &out_info);
    if (!out) {
        std::fprintf(stderr, "%s: %s\n", argv[2], sf_strerror(nullptr));
        sf_close(in);
        return 1;
    }
    // Must precede the first write, because the encoder is set up then.
    sf_command(out, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    // Sized in samples, not frames: stereo needs 4096 * 2 = 8192 floats.
    std::vector<float> block(4096 * size_t(in_info.channels));
    sf_count_t n;
    // n counts frames, so a short final block writes only what was read.
    while ((n = sf_readf_float(in, block.data(), 4096)) > 0) {
        if (sf_writef_float(out, block.data(), n) != n) {
            std::fprintf(stderr, "%s: %s\n", argv[2], sf_strerror(out));
            sf_close(in);
            sf_close(out);
            return 1;
        }
    }
    sf_close(in);
    sf_close(out);
    return 0;
}

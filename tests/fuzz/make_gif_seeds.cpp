// SPDX-License-Identifier: GPL-2.0-or-later
// make_gif_seeds DIR: small GIF files for the fuzzer to start from, one for each path through
// the decoder that matters: interlacing, clipping, code sizes, a full table, extensions.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "gif_encoder.h"

namespace {
// A linear congruential generator: the same seed gives the same pixels on every run. The value is
// taken from bit 16 up because the low bits repeat after short periods. `colours` must not be 0.
std::vector<std::uint8_t> Pixels(int n, int colours, unsigned seed) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(n));
    for (auto& p : out) {
        seed = seed * 1103515245u + 12345u;
        p = static_cast<std::uint8_t>((seed >> 16) % static_cast<unsigned>(colours));
    }
    return out;
}

Gif_Image Image(int left, int top, int width, int height, int colours, unsigned seed) {
    Gif_Image image;
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
    // Three bytes per colour, wrapping at 256: entry 9 is 261, stored as 5.
    for (int i = 0; i < colours * 3; ++i) image.palette.push_back(static_cast<std::uint8_t>(i * 29));
    image.pixels = Pixels(width * height, colours, seed);
    return image;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_gif_seeds DIR\n";
        return 1;
    }
    std::vector<std::pair<std::string, Gif_Image>> seeds;
    seeds.emplace_back("plain", Image(3, 2, 24, 16, 4, 1));
    // Rows 190 to 209, so the last ten fall below the 200-row screen.
    Gif_Image interlaced = Image(0, 190, 16, 20, 16, 2);
    interlaced.interlaced = true;
    seeds.emplace_back("interlaced", interlaced);
    // Columns 300 to 339: the last 20 lie past the right edge.
    seeds.emplace_back("wide", Image(300, 0, 40, 6, 8, 3));
    seeds.emplace_back("tall", Image(0, 180, 6, 40, 8, 4));
    // 6400 scattered pixels in 256 colours seldom repeat a pair, so the 4096 entries of the LZW
    // table run out before the image ends.
    Gif_Image full = Image(0, 0, 80, 80, 256, 5);
    full.clear_when_full = false;
    seeds.emplace_back("full_table", full);
    Gif_Image wide_codes = Image(0, 0, 40, 30, 256, 6);
    // Eight bits would hold these pixels; with 11 the first codes are already 12 bits wide, the
    // most GIF allows.
    wide_codes.min_code_size = 11;
    wide_codes.clear_when_full = false;
    seeds.emplace_back("code_size_11", wide_codes);
    Gif_Image extensions = Image(10, 10, 8, 8, 2, 7);
    // A GIF sub-block holds at most 255 bytes, so 300 need more than one.
    extensions.extensions.push_back({0xFE, std::vector<std::uint8_t>(300, 'x')});
    extensions.extensions.push_back({0xF9, {0, 0, 0, 0}});
    seeds.emplace_back("extensions", extensions);
    Gif_Image no_table = Image(0, 0, 12, 12, 4, 8);
    no_table.palette.clear();
    // The pixels were made for four colours before the palette went, so two bits still cover them.
    no_table.min_code_size = 2;
    seeds.emplace_back("no_table", no_table);

    for (const auto& [name, image] : seeds) {
        const std::vector<std::uint8_t> bytes = Encode_Gif(image);
        std::ofstream out(std::string(argv[1]) + "/" + name + ".gif", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed open shows here too, for instance when DIR does not exist, since the stream
        // does not create it.
        if (!out) {
            std::cerr << "make_gif_seeds: cannot write " << name << "\n";
            return 1;
        }
    }
    return 0;
}

// SPDX-License-Identifier: GPL-2.0-or-later
// Decoding the title picture: headers, palette, background and every pixel onto the headless
// host's screen, from the file's bytes already in memory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "core/state.h"
#include "data/gif.h"
#include "host/host.h"
#include "screen/graphics.h"

namespace {
void Decode_Title(benchmark::State& state) {
  std::ifstream in(ORDNAX_DATA_DIR "/PICTURES/TITLE.GIF", std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    state.SkipWithError("no DATA/PICTURES/TITLE.GIF");
    return;
  }
  Assign_Defaults();
  Set_Graphics_Mode();
  for (auto _ : state) {
    const Gif_Layout layout = Read_Gif_Layout(bytes);
    Draw_Gif(bytes, layout);
    benchmark::DoNotOptimize(Host_Frame()[64000 - 1]);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(Decode_Title)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
}  // namespace

BENCHMARK_MAIN();

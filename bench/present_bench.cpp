// Cost of one present of the SDL host at its default window size (960 x 720): palette lookup,
// streaming texture upload, scaled copy, present.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>

#include "host/host.h"
#include "host/host_sdl.h"

// CPU time of the whole process (the GL driver renders on threads of its own), in seconds.
static double Process_Cpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

static void Present_Graphics(benchmark::State& state) {
  Host_Set_Mode(Host_Mode::Graphics);
  std::uint8_t* frame = Host_Frame();
  for (int i = 0; i < 64000; ++i) frame[i] = static_cast<std::uint8_t>(i * 13);
  const double cpu0 = Process_Cpu();
  for (auto _ : state) {
    frame[0] ^= 1;
    Host_Sdl_Present_Now();
  }
  state.counters["process_cpu_ms"] = (Process_Cpu() - cpu0) * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(Present_Graphics)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void Present_Text(benchmark::State& state) {
  Host_Set_Mode(Host_Mode::Text);
  Host_Text_Write("Press any key to start...\n");
  const double cpu0 = Process_Cpu();
  for (auto _ : state) Host_Sdl_Present_Now();
  state.counters["process_cpu_ms"] = (Process_Cpu() - cpu0) * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(Present_Text)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Pacing: 3600 waits of 1/64 delay unit (0.39 ms each, as a digging hole makes them) should
// add up to 1.40625 s of real time without spinning.
static void Pace_3600_Small_Waits(benchmark::State& state) {
  const double cpu0 = Process_Cpu();
  for (auto _ : state)
    for (int i = 0; i < 3600; ++i) Host_Wait_Counts(15000 / 64, 15000);
  state.counters["process_cpu_pct"] = (Process_Cpu() - cpu0) / (1.40625 * static_cast<double>(state.iterations())) * 100;
}
BENCHMARK(Pace_3600_Small_Waits)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

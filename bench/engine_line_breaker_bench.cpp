// Laying out a long popup text with a real font: the time of breaking a text into lines follows its
// length (a text twice as long takes about twice as long, not four times).

#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/text_rasterizer.h"

namespace {

using engine::render::TextRasterizer;
using engine::render::TextStyle;

TextStyle popupStyle(bool words) {
    TextStyle style;
    style.font = "Roboto";
    style.size = 24;
    style.maxLineWidth = 480;
    // Text with spaces breaks at them only; Japanese has none, so there a line may break between
    // characters.
    style.breakWithoutSpace = !words;
    return style;
}

// Repeats a whole phrase until `length` bytes are reached, so the result can run slightly over and
// never ends inside a UTF-8 character. For 25000, the 18-byte English phrase is added 1389 times
// (25002 bytes) and the 33-byte Japanese one 758 times (25014 bytes).
std::string text(size_t length, bool words) {
    std::string out;
    while (out.size() < length) {
        out += words ? "coins keep coming " : "あいうえおかきくけこ。";
    }
    return out;
}

// One unbroken run of letters under the style that breaks at spaces: the whole text is a single
// word far wider than the 480 limit.
void BM_LayoutWithoutSpaces(benchmark::State& state) {
    TTF_Init();
    const std::string long_text(static_cast<size_t>(state.range(0)), 'a');
    const TextStyle style = popupStyle(true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextRasterizer::getInstance().layoutLines(long_text, style));
    }
    // N is the requested length in bytes; Complexity() fits a growth curve to the times of the
    // three lengths, which double at each step.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LayoutWithoutSpaces)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_LayoutWords(benchmark::State& state) {
    TTF_Init();
    const std::string long_text = text(static_cast<size_t>(state.range(0)), true);
    const TextStyle style = popupStyle(true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextRasterizer::getInstance().layoutLines(long_text, style));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LayoutWords)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// N counts bytes here too: at three bytes a character, 25000 means about 8300 characters.
void BM_LayoutJapanese(benchmark::State& state) {
    TTF_Init();
    const std::string long_text = text(static_cast<size_t>(state.range(0)), false);
    const TextStyle style = popupStyle(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextRasterizer::getInstance().layoutLines(long_text, style));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LayoutJapanese)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();

// Recognition of one rendered Russian rule page, and the process's memory after one
// and after ten pages: the recogniser is made and deleted per image, so ten pages
// must not need more memory than one.
#include "ocr/ocr.h"
#include "tests/ocr/render_page.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

const char* const kPage =
    "Огненный шар [Fireball]\n3 круг, воплощение\nВремя накладывания: 1 действие\nДистанция: 150 футов\n"
    "Компоненты: В, С, М (шарик из гуано летучей мыши и щепоть серы)\nДлительность: Мгновенная\n"
    "Яркая искра летит в точку, которую вы видите в пределах дистанции, и разрывается пламенем. Каждое "
    "существо в сфере радиусом 20 футов с центром в этой точке совершает спасбросок Ловкости. При провале "
    "оно получает 8к6 урона огнём, при успехе — вдвое меньше. Огонь огибает углы и поджигает горючие "
    "предметы, которые никто не несёт и не носит.\nНа больших кругах. Если вы накладываете это заклинание "
    "с ячейкой 4 круга или выше, урон растёт на 1к6 за каждый круг ячейки выше третьего.";

std::string& pagePath() {
    static QTemporaryDir dir;
    static std::string path = [] {
        const QString p = dir.filePath("page.png");
        vm::test::PageStyle style;
        vm::test::renderPage(QString::fromUtf8(kPage), style).save(p);
        return p.toStdString();
    }();
    return path;
}

// A line of /proc/self/status in megabytes ("VmHWM", "VmRSS").
double statusMb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
    return 0;
}

void recognise() {
    vm::OcrRequest request;
    request.image = pagePath();
    const vm::OcrResult r = vm::recognizeScreenshot(request);
    if (!r.ok()) throw std::runtime_error(r.error);
    benchmark::DoNotOptimize(r.text);
}

// Starts a new peak (Linux: writing 5 to clear_refs resets VmHWM to the current size).
void resetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

// The highest and the lowest of ten pages' own peaks: equal within noise when the
// recogniser leaves nothing behind.
void BM_OcrPeakPerPage(benchmark::State& state) {
    for (auto _ : state) {
        double lo = 1e9, hi = 0;
        for (int i = 0; i < 10; ++i) {
            resetPeak();
            recognise();
            const double peak = statusMb("VmHWM");
            lo = std::min(lo, peak);
            hi = std::max(hi, peak);
        }
        state.counters["page_peak_min_MB"] = lo;
        state.counters["page_peak_max_MB"] = hi;
        state.counters["rss_after_MB"] = statusMb("VmRSS");
    }
}

// First, so that the peaks are this benchmark's own.
void BM_OcrMemoryOneThenTenPages(benchmark::State& state) {
    for (auto _ : state) {
        recognise();
        state.counters["peak_after_1_MB"] = statusMb("VmHWM");
        state.counters["rss_after_1_MB"] = statusMb("VmRSS");
        for (int i = 0; i < 9; ++i) recognise();
        state.counters["peak_after_10_MB"] = statusMb("VmHWM");
        state.counters["rss_after_10_MB"] = statusMb("VmRSS");
    }
}
BENCHMARK(BM_OcrMemoryOneThenTenPages)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OcrPage(benchmark::State& state) {
    for (auto _ : state) recognise();
}
BENCHMARK(BM_OcrPeakPerPage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcrPage)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc > 2 && std::string(argv[1]) == "--page") {  // the rendered page, for the command comparison
        vm::test::PageStyle style;
        return vm::test::renderPage(QString::fromUtf8(kPage), style).save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

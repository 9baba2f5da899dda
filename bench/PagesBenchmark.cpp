// The processor time to read each page of a folder, to extract its objects and to analyse them; and the medians.
//
//     bench-pages FOLDER [--benchmark_filter=REGEX]
//     bench-pages --drawn [--benchmark_filter=REGEX]
//     bench-pages --memory FOLDER [ANALYSES]
//
// A page is an image file with a JSON file beside it that gives its "image", "resolution" and "script".
// --drawn times pages that are hard by their size instead: many specks, a large table, a newspaper page and one
// with twice its lines. --memory analyses the folder's pages over and over in one process and prints the resident
// set size every hundred analyses.

#include <paginax/Segmentation.h>
#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include "DrawnPages.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <fstream>
#include <iostream>
#include <set>
#include <unistd.h>

using namespace Paginax;

namespace {

constexpr int runsOfPage = 2;
constexpr int defaultMemoryAnalysesCount = 1000;
constexpr int analysesBetweenMemoryReports = 100;

const std::map<std::string, Folimar::TTextGraphicsType> scripts{ { "latin", Folimar::TGT_Latin },
    { "chinese", Folimar::TGT_Chinese }, { "arabic", Folimar::TGT_Arabic }, { "hebrew", Folimar::TGT_Hebrew } };

// For each stage, its milliseconds on every page.
using CStageTimes = std::map<std::string, std::vector<double>>;

// Runs the stage, and keeps its shortest time as a counter.
template<class TStage>
auto timed(benchmark::State& state, const std::string& name, TStage stage)
{
    const std::clock_t start = std::clock();
    auto result = stage();
    const double milliseconds = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    double& best = state.counters.try_emplace(name, milliseconds).first->second.value;
    best = std::min(best, milliseconds);
    return result;
}

CPtr<Folimar::ILayout> analyse(const Folimar::IPageObjects& page)
{
    const auto service = CreateObject<ISegmentation>(SegmentationName);
    const auto layout = CreateObject<Folimar::ILayout>(L"Folimar.Layout");
    service
        ->CreateSegmentationSession(&page, Folimar::CreateRecognizedObjects(page),
            CreateObject<IPageAnalysisParams>(PageAnalysisParamsName),
            CreateObject<ITableAnalysisParams>(TableAnalysisParamsName))
        ->AnalyzePage(nullptr, layout, nullptr);
    return layout;
}

struct CPageOnFile {
    std::filesystem::path image;
    int resolution = 0;
    CPtr<IObjectsExtractionParams> params;
};

CPageOnFile readDescription(const std::filesystem::path& description)
{
    const auto page = nlohmann::json::parse(std::ifstream(description));
    return { description.parent_path() / page.at("image").get<std::string>(), page.at("resolution").get<int>(),
        CreateObjectsExtractionParams(scripts.at(page.at("script"))) };
}

void measurePage(benchmark::State& state, const std::filesystem::path& description, CStageTimes* times)
{
    const CPageOnFile page = readDescription(description);
    const auto extractor = CreateObject<IPageExtractor>(PageExtractorName);
    for (auto _ : state) {
        const auto image = timed(state, "read", [&] { return Image::ReadImageFile(page.image, page.resolution); });
        const auto objects = timed(state, "extract", [&] { return extractor->ExtractPage(*image, *page.params); });
        timed(state, "analyse", [&] { return analyse(*objects); });
    }
    for (const auto& [stage, counter] : state.counters)
        (*times)[stage].push_back(counter.value);
}

// Times are kept by page, extraction and analysis together.
void measureDrawnPage(
    benchmark::State& state, const std::string& name, CPtr<const Image::IImage> (*draw)(), CStageTimes* times)
{
    const auto image = draw();
    const auto params = CreateObjectsExtractionParams(Folimar::TGT_Latin);
    const auto extractor = CreateObject<IPageExtractor>(PageExtractorName);
    for (auto _ : state) {
        const auto objects = timed(state, "extract", [&] { return extractor->ExtractPage(*image, *params); });
        timed(state, "analyse", [&] { return analyse(*objects); });
    }
    double& total = state.counters["total"].value;
    total = state.counters.at("extract").value + state.counters.at("analyse").value;
    (*times)[name].push_back(total);
}

void registerDrawnPages(CStageTimes* times)
{
    for (const auto& [name, draw] : DrawnPages()) {
        benchmark::RegisterBenchmark(name.c_str(), measureDrawnPage, name, draw, times)
            ->Iterations(runsOfPage)
            ->Unit(benchmark::kMillisecond);
    }
}

// Memory

long residentKilobytes()
{
    long size = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int measureMemory(const std::set<std::filesystem::path>& descriptions, int analysesCount)
{
    std::vector<CPageOnFile> pages;
    std::ranges::transform(descriptions, std::back_inserter(pages), readDescription);
    if (pages.empty()) {
        std::cerr << "no pages\n";
        return 2;
    }
    const auto extractor = CreateObject<IPageExtractor>(PageExtractorName);
    std::printf("analyses %5d resident %8ld kB\n", 0, residentKilobytes());
    for (int count = 1; count <= analysesCount; ++count) {
        const CPageOnFile& page = pages[(count - 1) % pages.size()];
        analyse(*extractor->ExtractPage(*Image::ReadImageFile(page.image, page.resolution), *page.params));
        if (count % analysesBetweenMemoryReports == 0 || count == analysesCount) {
            std::printf("analyses %5d resident %8ld kB\n", count, residentKilobytes());
            std::fflush(stdout);
        }
    }
    return 0;
}

std::set<std::filesystem::path> descriptionsIn(const std::filesystem::path& folder)
{
    std::set<std::filesystem::path> descriptions;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".json")
            descriptions.insert(entry.path());
    }
    return descriptions;
}

void printDrawnSummary(const CStageTimes& times)
{
    for (const auto& [name, values] : times)
        std::printf("%-16s %7.1f ms\n", name.c_str(), values.front());
    if (times.contains("newspaper") && times.contains("newspaper-twice")) {
        std::printf("twice the lines take %.2f x the time\n",
            times.at("newspaper-twice").front() / times.at("newspaper").front());
    }
}

void printSummary(CStageTimes& times)
{
    for (auto& [stage, values] : times)
        std::ranges::sort(values);
    const auto median = [](const std::vector<double>& values) { return values[values.size() / 2]; };
    for (const auto& [stage, values] : times) {
        std::printf("%-8s median %7.1f ms = %.2f x read, longest %7.1f ms\n", stage.c_str(), median(values),
            median(values) / median(times.at("read")), values.back());
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() >= 2 && arguments.size() <= 3 && arguments[0] == "--memory"
        && std::filesystem::is_directory(arguments[1])) {
        return measureMemory(
            descriptionsIn(arguments[1]), arguments.size() == 3 ? std::stoi(arguments[2]) : defaultMemoryAnalysesCount);
    }
    const bool isDrawn = arguments.size() == 1 && arguments[0] == "--drawn";
    if (!isDrawn && (arguments.size() != 1 || !std::filesystem::is_directory(arguments[0]))) {
        std::cerr << "usage: bench-pages FOLDER | --drawn [benchmark options]\n"
                     "       bench-pages --memory FOLDER [ANALYSES]\n";
        return 2;
    }

    CStageTimes times;
    if (isDrawn)
        registerDrawnPages(&times);
    for (const std::filesystem::path& description :
        isDrawn ? std::set<std::filesystem::path>{} : descriptionsIn(arguments[0])) {
        const std::string name = description.lexically_relative(arguments[0]).replace_extension();
        benchmark::RegisterBenchmark(name.c_str(), measurePage, description, &times)
            ->Iterations(runsOfPage)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    if (isDrawn)
        printDrawnSummary(times);
    else if (!times.empty())
        printSummary(times);
    return 0;
}

// The processor time to read each page of a folder, to extract its objects and to analyse them; and the medians.
//
//     bench-pages FOLDER [--benchmark_filter=REGEX]
//
// A page is an image file with a JSON file beside it that gives its "image", "resolution" and "script".

#include <paginax/Segmentation.h>
#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <fstream>
#include <iostream>
#include <set>

using namespace Paginax;

namespace {

constexpr int runsOfPage = 2;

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

void measurePage(benchmark::State& state, const std::filesystem::path& description, CStageTimes* times)
{
    const auto page = nlohmann::json::parse(std::ifstream(description));
    const auto params = CreateObjectsExtractionParams(scripts.at(page.at("script")));
    const auto extractor = CreateObject<IPageExtractor>(PageExtractorName);
    const auto path = description.parent_path() / page.at("image").get<std::string>();
    for (auto _ : state) {
        const auto image =
            timed(state, "read", [&] { return Image::ReadImageFile(path, page.at("resolution").get<int>()); });
        const auto objects = timed(state, "extract", [&] { return extractor->ExtractPage(*image, *params); });
        timed(state, "analyse", [&] { return analyse(*objects); });
    }
    for (const auto& [stage, counter] : state.counters)
        (*times)[stage].push_back(counter.value);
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
    if (argc != 2 || !std::filesystem::is_directory(argv[1])) {
        std::cerr << "usage: bench-pages FOLDER [benchmark options]\n";
        return 2;
    }
    std::set<std::filesystem::path> descriptions;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
        if (entry.path().extension() == ".json")
            descriptions.insert(entry.path());
    }

    CStageTimes times;
    for (const std::filesystem::path& description : descriptions) {
        const std::string name = description.lexically_relative(argv[1]).replace_extension();
        benchmark::RegisterBenchmark(name.c_str(), measurePage, description, &times)
            ->Iterations(runsOfPage)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    printSummary(times);
    return 0;
}

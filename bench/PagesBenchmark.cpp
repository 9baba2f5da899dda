// The processor time to read each page of a folder, to extract its objects and to analyse them; and the medians.
//
//     bench-pages FOLDER [--benchmark_filter=REGEX]
//     bench-pages --drawn [--benchmark_filter=REGEX]
//     bench-pages --memory FOLDER [ANALYSES]
//     bench-pages --growth FOLDER
//     bench-pages --reading FOLDER
//
// A page is an image file with a JSON file beside it that gives its "image", "resolution" and "script".
// --drawn times pages that are hard by their size instead: many specks, a large table, a newspaper page and one
// with twice its lines. --memory analyses the folder's pages over and over in one process and prints the resident
// set size every hundred analyses. --growth times the extraction and analysis of each page of the folder and of the
// same page tiled 2 x 2, and tells how the time grows with the content: the power p of ratio = 4^p.
// --reading times only the reading of the folder's image files, and gives for each format the median and the total
// processor time of a read, per file and per megapixel.

#include <paginax/Segmentation.h>
#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include "DrawnPages.h"
#include "WholePageAnalysis.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <numeric>
#include <ranges>
#include <set>
#include <string_view>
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
        timed(state, "analyse", [&] { return AnalyzeWholePage(*objects); });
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
        timed(state, "analyse", [&] { return AnalyzeWholePage(*objects); });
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
        AnalyzeWholePage(*extractor->ExtractPage(*Image::ReadImageFile(page.image, page.resolution), *page.params));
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

// Growth

// Each side of a page is repeated so many times.
constexpr int tilesAlong = 2;
constexpr int tilesCount = tilesAlong * tilesAlong;
// The pages whose growth is the largest are listed by name.
constexpr int listedGrowthsCount = 10;

CPtr<Image::IImage> tiledRleImage(const Image::IImage& image)
{
    const int width = image.GetWidth();
    const auto result = Image::CreateImage(Image::CT_BlackWhite,
        Image::CImageFormat(*image.GetInfo()).Resized(width * tilesAlong, image.GetHeight() * tilesAlong));
    const auto reader = image.GetImageReader<Image::IRLEImageReader>();
    const auto writer = result->GetImageWriter<Image::IRLEImageWriter>();
    std::vector<Image::CRleStroke> strokes;
    for (int y = 0; y < image.GetHeight(); ++y) {
        strokes.clear();
        for (int copy = 0; copy < tilesAlong; ++copy) {
            for (const Image::CRleStroke& stroke : reader->Line(y))
                strokes.emplace_back(stroke.Start + copy * width, stroke.End + copy * width);
        }
        for (int copy = 0; copy < tilesAlong; ++copy)
            writer->SetLine(y + copy * image.GetHeight(), strokes);
    }
    return result;
}

CPtr<Image::IImage> tiledPixelImage(const Image::IImage& image)
{
    const auto result = Image::CreateImage(image.GetColorType(),
        Image::CImageFormat(*image.GetInfo()).Resized(image.GetWidth() * tilesAlong, image.GetHeight() * tilesAlong));
    const auto reader = image.GetImageReader<Image::IPixelImageReader>();
    const auto writer = result->GetImageWriter<Image::IPixelImageWriter>();
    const Image::CConstPixels from = reader->GetPixels();
    const Image::CPixels to = writer->GetPixels();
    const size_t rowBytes = static_cast<size_t>(from.Width) * from.BytesPerPixel;
    for (int y = 0; y < to.Height; ++y) {
        for (int copy = 0; copy < tilesAlong; ++copy)
            std::memcpy(to.Pixel(copy * from.Width, y), from.Row(y % from.Height), rowBytes);
    }
    return result;
}

// The page repeated in a square of tiles, at the same resolution.
CPtr<Image::IImage> tiledImage(const Image::IImage& image)
{
    return image.IsBlackWhite() ? tiledRleImage(image) : tiledPixelImage(image);
}

// The shortest processor time of extraction and analysis together, in milliseconds.
double pageMilliseconds(const Image::IImage& image, const IObjectsExtractionParams& params)
{
    const auto extractor = CreateObject<IPageExtractor>(PageExtractorName);
    double best = HUGE_VAL;
    for (int run = 0; run < runsOfPage; ++run) {
        const std::clock_t start = std::clock();
        AnalyzeWholePage(*extractor->ExtractPage(image, params));
        best = std::min(best, 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }
    return best;
}

double growthPower(double ratio)
{
    return std::log(ratio) / std::log(static_cast<double>(tilesCount));
}

struct CPageGrowth {
    std::string name;
    double milliseconds = 0;
    double tiledMilliseconds = 0;

    double Ratio() const { return tiledMilliseconds / milliseconds; }
};

void printGrowthSummary(std::vector<CPageGrowth>& growths)
{
    std::ranges::sort(growths, std::ranges::greater{}, &CPageGrowth::Ratio);
    std::printf("largest growths:\n");
    for (const CPageGrowth& growth : growths | std::views::take(listedGrowthsCount)) {
        std::printf("  %-48s %8.1f ms %9.1f ms  x %5.2f  power %.2f\n", growth.name.c_str(), growth.milliseconds,
            growth.tiledMilliseconds, growth.Ratio(), growthPower(growth.Ratio()));
    }
    const double median = growths[growths.size() / 2].Ratio();
    double total = 0;
    double tiledTotal = 0;
    for (const CPageGrowth& growth : growths) {
        total += growth.milliseconds;
        tiledTotal += growth.tiledMilliseconds;
    }
    std::printf("pages %zu, tiled %d x %d\n", growths.size(), tilesAlong, tilesAlong);
    std::printf("largest  x %5.2f  power %.2f\n", growths.front().Ratio(), growthPower(growths.front().Ratio()));
    std::printf("median   x %5.2f  power %.2f\n", median, growthPower(median));
    std::printf("folder   x %5.2f  power %.2f  (%.0f ms, tiled %.0f ms)\n", tiledTotal / total,
        growthPower(tiledTotal / total), total, tiledTotal);
}

int measureGrowth(const std::filesystem::path& folder, const std::set<std::filesystem::path>& descriptions)
{
    if (descriptions.empty()) {
        std::cerr << "no pages\n";
        return 2;
    }
    std::vector<CPageGrowth> growths;
    for (const std::filesystem::path& description : descriptions) {
        const CPageOnFile page = readDescription(description);
        const auto image = Image::ReadImageFile(page.image, page.resolution);
        CPageGrowth growth{ .name = description.lexically_relative(folder).replace_extension() };
        growth.milliseconds = pageMilliseconds(*image, *page.params);
        growth.tiledMilliseconds = pageMilliseconds(*tiledImage(*image), *page.params);
        std::printf("%-48s %8.1f ms %9.1f ms  x %5.2f  power %.2f\n", growth.name.c_str(), growth.milliseconds,
            growth.tiledMilliseconds, growth.Ratio(), growthPower(growth.Ratio()));
        std::fflush(stdout);
        growths.push_back(std::move(growth));
    }
    printGrowthSummary(growths);
    return 0;
}

// Reading

// The first read of a format costs more than the next ones (the codec's first use, the heap's first growth), and
// later files of the format read as quickly the first time as the second; so only the first file of each format is
// read once untimed.
constexpr int warmUpReadsOfFormat = 1;
// A file's time is the shortest of so many reads: other work on the machine only ever adds to it.
constexpr int timedReadsOfFile = 2;

constexpr std::array<std::string_view, 4> fileFormats{ "PNG", "JPEG", "TIFF", "PNM" };

// The upper median, as the summaries give it.
double median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// The processor time of this thread alone: neither the other threads of the process nor the wait for the disk.
double threadMilliseconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return 1000.0 * static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1'000'000.0;
}

// The format that the reader takes the file for, told by its first bytes as the reader tells it. A file of none of
// them is refused by its first read.
std::string_view fileFormatOf(const std::filesystem::path& path)
{
    std::array<char, 2> start{};
    std::ifstream(path, std::ios::binary).read(start.data(), start.size());
    const std::string_view bytes(start.data(), start.size());
    if (bytes == "\x89P")
        return "PNG";
    if (bytes == "\xFF\xD8")
        return "JPEG";
    if (bytes == "II" || bytes == "MM")
        return "TIFF";
    return "PNM";
}

struct CFileReads {
    std::string_view format;
    double megapixels = 0;
    // The shortest of the timed reads.
    double milliseconds = HUGE_VAL;
};

// A read is timed until the image is returned, not while it is freed.
CFileReads measureReads(const std::filesystem::path& path, std::string_view format, int warmUpReads)
{
    CFileReads reads{ .format = format };
    for (int read = 0; read < warmUpReads; ++read)
        Image::ReadImageFile(path);
    for (int read = 0; read < timedReadsOfFile; ++read) {
        const double start = threadMilliseconds();
        const auto image = Image::ReadImageFile(path);
        reads.milliseconds = std::min(reads.milliseconds, threadMilliseconds() - start);
        reads.megapixels = static_cast<double>(image->GetWidth()) * image->GetHeight() / 1'000'000.0;
    }
    return reads;
}

void printFormatReads(std::string_view format, const std::vector<CFileReads>& files)
{
    std::vector<double> milliseconds;
    std::vector<double> millisecondsPerMegapixel;
    double megapixels = 0;
    for (const CFileReads& file : files) {
        if (file.format != format)
            continue;
        milliseconds.push_back(file.milliseconds);
        millisecondsPerMegapixel.push_back(file.milliseconds / file.megapixels);
        megapixels += file.megapixels;
    }
    const std::string name(format);
    if (milliseconds.empty()) {
        std::printf("%-6s %6d\n", name.c_str(), 0);
        return;
    }
    const double total = std::accumulate(milliseconds.begin(), milliseconds.end(), 0.0);
    std::printf("%-6s %6zu %11.2f %10.2f %10.1f %13.3f %12.3f\n", name.c_str(), milliseconds.size(), megapixels,
        median(milliseconds), total, median(millisecondsPerMegapixel), total / megapixels);
}

void printReadingSummary(const std::vector<CFileReads>& files)
{
    std::printf("processor time of a read of each file, the shortest of %d\n", timedReadsOfFile);
    std::printf("%-6s %6s %11s %10s %10s %13s %12s\n", "format", "files", "megapixels", "median ms", "total ms",
        "median ms/MP", "total ms/MP");
    for (const std::string_view format : fileFormats)
        printFormatReads(format, files);
}

int measureReading(const std::set<std::filesystem::path>& descriptions)
{
    if (descriptions.empty()) {
        std::cerr << "no pages\n";
        return 2;
    }
    std::vector<CFileReads> files;
    std::set<std::string_view> warmFormats;
    try {
        for (const std::filesystem::path& description : descriptions) {
            const std::filesystem::path image = readDescription(description).image;
            const std::string_view format = fileFormatOf(image);
            const bool isFirstOfFormat = warmFormats.insert(format).second;
            files.push_back(measureReads(image, format, isFirstOfFormat ? warmUpReadsOfFormat : 0));
        }
    } catch (const Image::CImageFileError& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    printReadingSummary(files);
    return 0;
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
    if (arguments.size() == 2 && arguments[0] == "--growth" && std::filesystem::is_directory(arguments[1]))
        return measureGrowth(arguments[1], descriptionsIn(arguments[1]));
    if (arguments.size() == 2 && arguments[0] == "--reading" && std::filesystem::is_directory(arguments[1]))
        return measureReading(descriptionsIn(arguments[1]));
    const bool isDrawn = arguments.size() == 1 && arguments[0] == "--drawn";
    if (!isDrawn && (arguments.size() != 1 || !std::filesystem::is_directory(arguments[0]))) {
        std::cerr << "usage: bench-pages FOLDER | --drawn [benchmark options]\n"
                     "       bench-pages --memory FOLDER [ANALYSES]\n"
                     "       bench-pages --growth FOLDER\n"
                     "       bench-pages --reading FOLDER\n";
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

// Runs the example host on a hostile corpus: variants of real and drawn pages, made on the fly, that are noisy,
// screened, blurred, huge or tiny, tiled, turned, inverted, stated at odd resolutions, or damaged files, at times
// with a setting of the library, sound or odd.
//
//     hostile-pages build/release/analyze-page --pages ../shared/pages --count 300 --seed 7 --jobs 3
//     hostile-pages build/release/analyze-page --variant 'drawn/table+noise5+dpi31.png' --keep /tmp/variants
//
// A line a variant tells its seconds, its peak memory, how the run ended and what the host said. A fault is an
// internal error, a crash, a sanitizer's report, a damaged file that is analysed, a sound one that is refused, an odd
// setting that is taken or refused for another cause, a refusal without a message or in more than one line, or a
// layout beside words on the standard error; a run over the time or memory
// limit is reported beside them. A file that states far more than it holds has a memory limit of its own: a run that
// holds more is stopped, and that is a fault, as is one that runs out of memory on it. A file that stores its page
// turned is run beside its upright twin, and holding more memory than the twin does, beyond a working set, is a fault
// too. The exit code is 1 when there is a fault, or with --strict one over a limit too.

#include "HostileRuns.h"
#include "HostileVariants.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <ranges>
#include <string_view>

using namespace Paginax;

namespace {

namespace fs = std::filesystem;

// Picks of names that cannot be made, in a row, before the corpus is taken to be exhausted.
constexpr int maxUnmadePicks = 100;
constexpr int slowestShown = 5;
// The reasons that the host gives for a damaged file, of which the refusal of some kinds must give one.
constexpr const char* damageReasons[]{ "too large", "truncated or damaged", "the image's header is damaged" };
// What the host says of a kind of file that the system does not read.
constexpr const char* notReadReason = "are not read";
// What lies where the host is asked to draw over a file, and the size beyond which its writes fail then.
constexpr const char* earlierDrawing = "an earlier drawing\n";
constexpr long drawingFileSizeBytes = 16 << 10;
constexpr const char* pngSignature = "\x89PNG";
// The end chunk, its length, type and check sum, with which a whole PNG file ends.
constexpr std::string_view pngEnd{ "\0\0\0\0IEND\xAE\x42\x60\x82", 12 };
// Of a page stored turned, the memory that its run may hold beyond that of its upright twin: a band of rows on their
// way to their turned places, and the decoder's own. In megabytes.
constexpr long turnedWorkingSetMegabytes = 32;

struct COptions {
    std::string host;
    std::string pages;
    bool withoutDrawn = false;
    int count = 20;
    uint64_t seed = 1;
    std::vector<std::string> variants;
    int jobs = 1;
    double seconds = 30;
    long megabytes = 1024;
    long addressSpaceMegabytes = 0;
    std::string keep;
    bool isStrict = false;
    bool isListing = false;
};

struct CVariantRun {
    std::string name;
    CVariantFile file;
    CRunResult result;
    std::string fault;
    std::string overLimit;
    // Of a file that has an upright twin, the twin's run; the run is judged when both have ended.
    std::optional<CRunResult> twin;
    bool hasEnded = false;
};

// The file that the link of a drawing through a link names, which is not there before the run.
fs::path linkedPathOf(const CVariantFile& file)
{
    return file.Path.string() + "-linked.png";
}

fs::path drawingPathOf(const CVariantFile& file)
{
    const char* extension = file.Drawing == TDrawing::Unwritten ? ".bmp"
        : file.Drawing == TDrawing::Bitmap                      ? ".pbm"
                                                                : ".png";
    return file.Path.string() + "-drawing" + extension;
}

std::string readText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

// Whether another file than the drawing's own bears its name, as a write's temporary file would.
bool hasFileBeside(const fs::path& drawing)
{
    const std::string name = drawing.filename().string();
    return std::ranges::any_of(fs::directory_iterator(drawing.parent_path()), [&](const fs::directory_entry& entry) {
        const std::string other = entry.path().filename().string();
        return other != name && other.find(name) != std::string::npos;
    });
}

// Whether the drawing is a whole PNG file within the limit of file size: the drawing of a small page may be.
bool fitsLimit(const fs::path& drawing)
{
    std::error_code error;
    const auto size = fs::file_size(drawing, error);
    return !error && size <= static_cast<uintmax_t>(drawingFileSizeBytes) && readText(drawing).starts_with(pngSignature)
        && readText(drawing).ends_with(pngEnd);
}

// What is wrong with the drawing that the host was asked for, or nothing.
std::string drawingFaultOf(const CVariantRun& run)
{
    const fs::path drawing = drawingPathOf(run.file);
    const bool isLayout = run.result.Outcome == TRunOutcome::Layout;
    switch (run.file.Drawing) {
    case TDrawing::None:
        return "";
    case TDrawing::Unwritten:
        return isLayout ? "a drawing of a format that is not written taken" : "";
    case TDrawing::Bitmap:
        return isLayout && !readText(drawing).starts_with("P4") ? "a drawing into a PBM file that is no bitmap" : "";
    case TDrawing::OverExisting:
        if (isLayout)
            return fitsLimit(drawing) ? "" : "a drawing written beyond the limit of file size";
        if (readText(drawing) != earlierDrawing)
            return "a failed drawing destroyed the file that was there";
        return hasFileBeside(drawing) ? "a failed drawing left a file beside the one that was there" : "";
    case TDrawing::OverLimit:
        if (isLayout)
            return fitsLimit(drawing) ? "" : "a drawing written beyond the limit of file size";
        if (fs::exists(fs::symlink_status(drawing)))
            return "a failed drawing left a file where none was";
        return hasFileBeside(drawing) ? "a failed drawing left a file beside the one it would be" : "";
    case TDrawing::ThroughLink:
        if (!isLayout)
            return "a drawing through a link that names no file refused";
        if (!fs::is_symlink(drawing))
            return "a drawing replaced the link through which it was written";
        if (hasFileBeside(drawing))
            return "a drawing through a link left a file beside it";
        return readText(linkedPathOf(run.file)).starts_with(pngSignature)
            ? ""
            : "a drawing through a link did not write the file that it names";
    }
    return "";
}

// What is wrong with the run, or nothing.
std::string faultOf(const CVariantRun& run, bool isDamaged)
{
    switch (run.result.Outcome) {
    case TRunOutcome::InternalError:
    case TRunOutcome::Crash:
    case TRunOutcome::Sanitizer:
    case TRunOutcome::NoLayout:
        return NameOf(run.result.Outcome);
    case TRunOutcome::Refused: {
        if (run.result.Message.find(": ") == std::string::npos)
            return "refused without a message";
        if (run.result.ErrorLines > 1)
            return "refused in more than one line";
        // The host reads its options before the file, so an odd setting is the first thing that it refuses.
        const bool namesSetting = run.result.Message.find("--set: ") != std::string::npos;
        if (run.file.HasOddSetting)
            return namesSetting ? "" : "an odd setting refused for another cause";
        if (namesSetting)
            return "a sound setting refused";
        // A drawing that must be refused is refused after the file is read.
        const bool namesDrawing = run.file.Drawing != TDrawing::None
            && run.result.Message.find(drawingPathOf(run.file).filename().string()) != std::string::npos;
        if (namesDrawing)
            return drawingFaultOf(run);
        if (!isDamaged)
            return "a sound file refused";
        const auto givesReason = [&](const char* reason) {
            return run.result.Message.find(reason) != std::string::npos;
        };
        if (run.file.MustSayNotRead) {
            if (!givesReason(notReadReason))
                return run.file.MayGiveDamageReason && std::ranges::any_of(damageReasons, givesReason)
                    ? ""
                    : "a kind that is not read refused for another cause";
            // Named in the message after the file's name, which may hold the same word.
            const std::string fileName = run.file.Path.filename().string();
            const size_t nameAt = run.result.Message.find(fileName);
            const std::string reason =
                nameAt == std::string::npos ? run.result.Message : run.result.Message.substr(nameAt + fileName.size());
            return run.file.KindNamed.empty() || reason.find(run.file.KindNamed) != std::string::npos
                ? ""
                : "a kind that is not read refused without naming it";
        }
        return !run.file.MustGiveReason || std::ranges::any_of(damageReasons, givesReason)
            ? ""
            : "a damaged file refused for another cause";
    }
    case TRunOutcome::Layout:
        if (run.result.ErrorLines > 0)
            return "a layout beside words on the standard error";
        if (run.file.HasOddSetting)
            return "an odd setting taken";
        if (run.twin && run.twin->Outcome != TRunOutcome::Layout)
            return "the upright twin of a page stored turned was not analysed";
        if (run.twin && run.result.PeakMegabytes > run.twin->PeakMegabytes + turnedWorkingSetMegabytes)
            return "a page stored turned held " + std::to_string(run.result.PeakMegabytes) + " MB, its upright twin "
                + std::to_string(run.twin->PeakMegabytes) + " MB";
        if (const std::string drawingFault = drawingFaultOf(run); !drawingFault.empty())
            return drawingFault;
        if (run.file.MustSayNotRead)
            return "a kind that is not read analysed";
        return run.file.MustBeRefused ? "a damaged file analysed" : "";
    case TRunOutcome::OverMemory:
        return "more memory held than reading the file may take";
    case TRunOutcome::OutOfMemory:
        return run.file.MemoryMegabytes > 0 ? "out of memory on a file that states more than it holds" : "";
    case TRunOutcome::Timeout:
        return "";
    }
    return "";
}

std::string overLimitOf(const CVariantRun& run, const COptions& options)
{
    if (run.result.Outcome == TRunOutcome::Timeout)
        return "over " + std::to_string(static_cast<int>(options.seconds)) + " s";
    if (run.result.Outcome == TRunOutcome::OutOfMemory)
        return "over " + std::to_string(options.addressSpaceMegabytes) + " MB of address space";
    if (run.result.Outcome == TRunOutcome::OverMemory)
        return "over the run's " + std::to_string(run.file.MemoryMegabytes) + " MB";
    if (options.megabytes > 0 && run.result.PeakMegabytes > options.megabytes)
        return "over " + std::to_string(options.megabytes) + " MB";
    return "";
}

std::string withoutFolder(std::string message, const fs::path& folder)
{
    const std::string prefix = (folder / "").string();
    for (size_t at = message.find(prefix); at != std::string::npos; at = message.find(prefix))
        message.erase(at, prefix.size());
    return message;
}

void printRun(const CVariantRun& run)
{
    const std::string verdict = !run.fault.empty() ? "FAULT " + run.fault
        : !run.overLimit.empty()                   ? "LIMIT " + run.overLimit
                                                   : "";
    std::printf("%7.1f s %6ld MB  %-9s %s%s%s%s\n", run.result.Seconds, run.result.PeakMegabytes,
        NameOf(run.result.Outcome), run.name.c_str(), run.result.Message.empty() ? "" : "  | ",
        run.result.Message.c_str(), verdict.empty() ? "" : ("  [" + verdict + "]").c_str());
    std::fflush(stdout);
}

void printSummary(std::vector<CVariantRun>& runs, int unmadeCount, const COptions& options)
{
    std::map<std::string, int> outcomes;
    for (const CVariantRun& run : runs)
        ++outcomes[NameOf(run.result.Outcome)];
    std::printf("\n%zu variants:", runs.size());
    for (const auto& [outcome, count] : outcomes)
        std::printf(" %d %s,", count, outcome.c_str());
    std::printf(" and %d picked names that cannot be made\n", unmadeCount);

    std::ranges::stable_sort(runs, std::greater{}, [](const CVariantRun& run) { return run.result.Seconds; });
    std::printf("slowest:\n");
    for (const CVariantRun& run : runs | std::views::take(slowestShown))
        std::printf("%7.1f s %6ld MB  %s\n", run.result.Seconds, run.result.PeakMegabytes, run.name.c_str());
    std::ranges::stable_sort(runs, std::greater{}, [](const CVariantRun& run) { return run.result.PeakMegabytes; });
    std::printf("largest:\n");
    for (const CVariantRun& run : runs | std::views::take(slowestShown))
        std::printf("%7.1f s %6ld MB  %s\n", run.result.Seconds, run.result.PeakMegabytes, run.name.c_str());

    for (const auto& [title, member] :
        { std::pair{ "faults", &CVariantRun::fault }, std::pair{ "over a limit", &CVariantRun::overLimit } }) {
        const auto count = std::ranges::count_if(runs, [&](const CVariantRun& run) { return !(run.*member).empty(); });
        std::printf("%s: %td\n", title, count);
        for (const CVariantRun& run : runs) {
            if (!(run.*member).empty()) {
                std::printf("  %s: %s\n", (run.*member).c_str(), run.name.c_str());
            }
        }
    }
    if (options.keep.empty())
        std::printf("Any of them is made again by --variant NAME --keep FOLDER.\n");
}

std::optional<COptions> parseOptions(int argc, char** argv)
{
    COptions options;
    CLI::App app(
        "Runs the example host on variants of pages made to be hard, and reports how each run ended.", "hostile-pages");
    app.add_option("HOST", options.host, "The example host, analyze-page")->required()->check(CLI::ExistingFile);
    app.add_option("--pages", options.pages, "A folder of real pages, each with its JSON description")
        ->check(CLI::ExistingDirectory);
    app.add_flag("--without-drawn", options.withoutDrawn, "Leave out the drawn pages");
    app.add_option("--count", options.count, "How many variants to pick")->check(CLI::PositiveNumber);
    app.add_option("--seed", options.seed, "The seed of the picks");
    app.add_option("--variant", options.variants, "Run this variant, not picked ones")->allow_extra_args(false);
    app.add_option("--jobs", options.jobs, "Runs at once")->check(CLI::Range(1, 64));
    app.add_option("--timeout", options.seconds, "Seconds a run may take")->check(CLI::PositiveNumber);
    app.add_option("--memory", options.megabytes, "Megabytes a run may hold; 0 for no limit")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--address-space", options.addressSpaceMegabytes,
           "Megabytes of address space beyond which a run's allocations fail; 0, for none, under the sanitizers")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--keep", options.keep, "Keep the variants' files in this folder");
    app.add_flag("--strict", options.isStrict, "A run over a limit fails too");
    app.add_flag("--list", options.isListing,
        "Print the names picked, without making or running them; some may turn out to be names that cannot be made");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return std::nullopt;
    }
    return options;
}

std::vector<std::string> hostArguments(const std::string& host, const CVariantFile& file)
{
    std::vector<std::string> arguments{ host, file.Path.string(), "--script", file.Script };
    if (file.Resolution > 0)
        arguments.insert(arguments.end(), { "--dpi", std::to_string(file.Resolution) });
    for (const std::string& setting : file.Settings)
        arguments.insert(arguments.end(), { "--set", setting });
    if (file.Drawing != TDrawing::None)
        arguments.insert(arguments.end(), { "--draw", drawingPathOf(file).string() });
    return arguments;
}

fs::path makeFolder(const COptions& options)
{
    if (!options.keep.empty()) {
        fs::create_directories(options.keep);
        return fs::absolute(options.keep);
    }
    std::string pattern = (fs::temp_directory_path() / "hostile-pages-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<COptions> options = parseOptions(argc, argv);
    if (!options)
        return 2;
    std::vector<CSourcePage> sources =
        options->pages.empty() ? std::vector<CSourcePage>{} : RealSourcePages(options->pages);
    if (!options->withoutDrawn)
        std::ranges::move(DrawnSourcePages(), std::back_inserter(sources));
    if (sources.empty()) {
        std::cerr << "hostile-pages: no source pages\n";
        return 2;
    }
    std::mt19937_64 random(options->seed);
    if (options->isListing) {
        for (int index = 0; index < options->count; ++index)
            std::printf("%s\n", PickVariant(random, sources).c_str());
        return 0;
    }
    const fs::path folder = makeFolder(*options);

    std::vector<CVariantRun> runs;
    runs.reserve(options->variants.empty() ? options->count : options->variants.size());
    int unmadeCount = 0;
    std::vector<std::string> makingFaults;
    size_t requested = 0;
    // The runs of a twin and its file, made together, given one at a time.
    std::deque<CRunRequest> pending;
    const auto next = [&]() -> std::optional<CRunRequest> {
        if (!pending.empty()) {
            CRunRequest request = std::move(pending.front());
            pending.pop_front();
            return request;
        }
        for (int unmadeInRow = 0; unmadeInRow < maxUnmadePicks;) {
            const size_t total =
                options->variants.empty() ? static_cast<size_t>(options->count) : options->variants.size();
            if (requested >= total)
                return std::nullopt;
            const std::string name =
                options->variants.empty() ? PickVariant(random, sources) : options->variants[requested];
            try {
                CVariantFile file = MakeVariant(name, sources, folder);
                if (file.Drawing == TDrawing::OverExisting)
                    std::ofstream(drawingPathOf(file), std::ios::binary) << earlierDrawing;
                if (file.Drawing == TDrawing::ThroughLink)
                    fs::create_symlink(linkedPathOf(file).filename(), drawingPathOf(file));
                ++requested;
                const bool hasTwin = !file.UprightTwin.empty();
                const bool isUnderFileSizeLimit =
                    file.Drawing == TDrawing::OverExisting || file.Drawing == TDrawing::OverLimit;
                CVariantRun& run = runs.emplace_back(CVariantRun{ name, file, {}, {}, {} });
                // Judged once the run, and its twin's where it has one, have ended; called under the runner's lock.
                const auto judge = [&run, &options]() {
                    if (!run.hasEnded || (!run.file.UprightTwin.empty() && !run.twin))
                        return;
                    run.fault = faultOf(run, run.file.IsDamaged);
                    run.overLimit = overLimitOf(run, *options);
                    printRun(run);
                    if (options->keep.empty()) {
                        std::error_code ignored;
                        for (const fs::path& made :
                            { run.file.Path, drawingPathOf(run.file), linkedPathOf(run.file), run.file.UprightTwin })
                            fs::remove(made, ignored);
                    }
                };
                if (hasTwin) {
                    CVariantFile twin = file;
                    twin.Path = file.UprightTwin;
                    twin.Drawing = TDrawing::None;
                    pending.push_back({ hostArguments(options->host, twin), [&run, judge](const CRunResult& result) {
                                           run.twin = result;
                                           judge();
                                       } });
                }
                CRunRequest request{ hostArguments(options->host, file),
                    [&run, judge, folder](const CRunResult& result) {
                        run.result = result;
                        run.result.Message = withoutFolder(result.Message, folder);
                        run.hasEnded = true;
                        judge();
                    },
                    file.MemoryMegabytes, isUnderFileSizeLimit ? drawingFileSizeBytes : 0,
                    file.Drawing == TDrawing::OverLimit };
                if (!hasTwin)
                    return request;
                pending.push_back(std::move(request));
                CRunRequest first = std::move(pending.front());
                pending.pop_front();
                return first;
            } catch (const CUnmadeVariant& error) {
                ++unmadeCount;
                ++unmadeInRow;
                if (!options->variants.empty()) {
                    std::cerr << "hostile-pages: " << error.what() << '\n';
                    ++requested;
                }
            } catch (const std::exception& error) {
                // The platform's image services failed on a page that a file may hold: a fault of its own.
                std::printf("FAULT while making %s: %s\n", name.c_str(), error.what());
                makingFaults.push_back(name + ": " + error.what());
                ++requested;
            }
        }
        return std::nullopt;
    };
    RunAll(next, options->jobs,
        { std::chrono::milliseconds(static_cast<long>(options->seconds * 1000)), options->addressSpaceMegabytes },
        folder);
    if (options->keep.empty()) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    printSummary(runs, unmadeCount, *options);
    for (const std::string& fault : makingFaults)
        std::printf("  while making %s\n", fault.c_str());
    const bool hasFault =
        !makingFaults.empty() || std::ranges::any_of(runs, [](const CVariantRun& run) { return !run.fault.empty(); });
    const bool isOverLimit = std::ranges::any_of(runs, [](const CVariantRun& run) { return !run.overLimit.empty(); });
    return hasFault || (options->isStrict && isOverLimit) ? 1 : 0;
}

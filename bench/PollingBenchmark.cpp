// How long a host with a deadline waits for its answer: AnalyzePage with a progress callback that always answers "go
// on", measured in processor time. For each page it prints the processor time of the analysis, the number of
// questions and the longest stretches without one, each with the stage that ends it: the functions that asked, or the
// call's end. The call's start begins the first stretch.
//
//     bench-polling [--page FILE [--dpi N] [--script NAME]]... [--noisy N,...] [--aligned N,...] [--ragged N,...]
//                   [--columns N,...] [--pages FOLDER] [--stretches K] [--starts] [--plain | --no-callback]
//                   [--json FOLDER] [--stop-at N] [--set KEY=VALUE]...
//
// --page reads an image file as analyze-page does; --noisy and the others make the small-words benchmark's pages of N
// words; --pages runs every page of a folder of pages with their truth files (each names its image, resolution and
// script), one line a page, and ends with the longest stretches over all of them. --stretches sets how many are
// printed (10; 3 a page of a folder). --starts also names the stage that begins each stretch, at the cost of a
// look at the stack at every question. --plain answers every question without measuring it and prints only the
// processor time and the questions, and --no-callback passes no callback at all (as analyze-page does), to weigh the
// cost of asking. --json writes each page's layout to FOLDER/NAME.json, to compare the layouts of two runs.
// --stop-at answers "stop" to the N-th question and prints how long the call took to return after it. --set stores a
// setting of the library before the first analysis, as analyze-page's option does: a number, or a text such as True.
//
// A stage is named by the functions on the stack of the question, from the one that asked outwards, as the symbol
// tables of the program and its libraries name them (an inlined function counts as its caller).

#include <paginax/Segmentation.h>
#include <paginax/platform/base/Text.h>
#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/layout/RecognizedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include "LayoutJson.h"
#include "Options.h"
#include "Page.h"
#include "SmallWordsPages.h"

#include <nlohmann/json.hpp>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <time.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace Paginax;

namespace {

// Deep enough to reach from the question past the framework's polling to the stage that asked.
constexpr int maxFrames = 48;
// The functions printed for a stage, from the one that asked outwards.
constexpr int stageFrames = 6;
constexpr int defaultStretches = 10;
constexpr int defaultFolderStretches = 3;

// Frames that ask on behalf of a stage, and so do not name one.
constexpr std::string_view askingFrames[]{ "ReportProgress", "AskToGoOn", "PollAnalysisCancellation",
    "PollProcessingCallback", "CPollingRecognizedObjects", "CStretchRecorder", "backtrace" };

double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The functions of a loaded file by address, read from its symbol table with nm, local ones included.
class CSymbolTable {
public:
    explicit CSymbolTable(const std::string& path)
    {
        const std::string command = "nm --defined-only --demangle -n '" + path + "' 2>/dev/null";
        const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        if (pipe == nullptr)
            return;
        char line[8192];
        while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
            char* end = nullptr;
            const unsigned long long address = std::strtoull(line, &end, 16);
            if (end == line || end[0] != ' ' || (end[1] != 't' && end[1] != 'T' && end[1] != 'W' && end[1] != 'w'))
                continue;
            std::string name(end + 3);
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
                name.pop_back();
            functions[address] = std::move(name);
        }
    }

    // The function that holds the offset, or empty.
    std::string NameAt(unsigned long long offset) const
    {
        const auto next = functions.upper_bound(offset);
        return next == functions.begin() ? std::string() : std::prev(next)->second;
    }

private:
    std::map<unsigned long long, std::string> functions;
};

std::string symbolOf(void* address)
{
    static std::map<std::string, CSymbolTable> tables;
    Dl_info info{};
    // A return address points after its call: one byte back lies within the calling function.
    void* const inCall = static_cast<char*>(address) - 1;
    if (dladdr(inCall, &info) == 0 || info.dli_fname == nullptr)
        return "?";
    std::string path = info.dli_fname;
    if (path.empty() || path.find('/') == std::string::npos)
        path = std::filesystem::read_symlink("/proc/self/exe").string();
    auto table = tables.find(path);
    if (table == tables.end())
        table = tables.emplace(path, CSymbolTable(path)).first;
    const auto offset =
        static_cast<unsigned long long>(static_cast<char*>(inCall) - static_cast<char*>(info.dli_fbase));
    std::string name = table->second.NameAt(offset);
    if (name.empty() && info.dli_sname != nullptr) {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), std::free);
        name = status == 0 ? demangled.get() : info.dli_sname;
    }
    return name.empty() ? "?" : name;
}

bool isAsking(const std::string& name)
{
    return std::ranges::any_of(askingFrames, [&](std::string_view frame) { return name.find(frame) != name.npos; });
}

// A function's name without its parameters, which make a stack unreadable.
std::string shortName(std::string name)
{
    constexpr std::string_view anonymous = "(anonymous namespace)";
    for (size_t place = name.find(anonymous); place != name.npos; place = name.find(anonymous, place))
        name.replace(place, anonymous.size(), "{anonymous}");
    const size_t open = name.find('(');
    return open == name.npos ? name : name.substr(0, open);
}

struct CStretch {
    double seconds = 0;
    // The question that ends the stretch, counted from 1; 0 when the call's end ends it.
    long long question = 0;
    std::vector<void*> frames;
    // The question that began it, when asked for; empty for the call's start.
    std::vector<void*> startFrames;
    std::string page;
};

std::string stageOf(const std::vector<void*>& frames)
{
    std::string stage;
    int count = 0;
    for (void* frame : frames) {
        const std::string name = symbolOf(frame);
        if (isAsking(name))
            continue;
        if (count > 0)
            stage += " < ";
        stage += shortName(name);
        if (++count == stageFrames)
            break;
    }
    return stage.empty() ? "?" : stage;
}

std::string stageOf(const CStretch& stretch)
{
    return stretch.question == 0 ? "the call's end" : stageOf(stretch.frames);
}

// The stage that began the stretch, when the run took them.
std::string startOf(const CStretch& stretch, bool takesStarts)
{
    if (!takesStarts)
        return {};
    return "\n               after "
        + (stretch.startFrames.empty() ? "the call's start" : stageOf(stretch.startFrames));
}

// Keeps the longest stretches between two questions, the longest first.
class CLongestStretches {
public:
    explicit CLongestStretches(int count)
        : count(count)
    {
    }

    bool Takes(double seconds) const { return SizeOf(stretches) < count || seconds > stretches.back().seconds; }

    void Add(CStretch stretch)
    {
        const auto place = std::ranges::upper_bound(
            stretches, stretch.seconds, std::greater<>(), [](const CStretch& kept) { return kept.seconds; });
        stretches.insert(place, std::move(stretch));
        if (SizeOf(stretches) > count)
            stretches.pop_back();
    }

    const std::vector<CStretch>& Stretches() const { return stretches; }

private:
    const int count;
    std::vector<CStretch> stretches;
};

// Answers "go on" to every question and times the stretches between them.
class CStretchRecorder : public Folimar::IProcessingCallback {
public:
    CStretchRecorder(int count, bool measures, bool takesStarts, long long stopAt)
        : longest(count)
        , measures(measures)
        , takesStarts(takesStarts)
        , stopAt(stopAt)
    {
    }

    long long Questions = 0;
    // When the host answered "stop".
    std::optional<double> RefusedAt;

    void Start() { last = processorSeconds(); }

    bool ReportProgress(int) override
    {
        if (++Questions == stopAt) {
            RefusedAt = processorSeconds();
            return false;
        }
        if (!measures)
            return true;
        const double now = processorSeconds();
        const bool isLong = longest.Takes(now - last);
        if (isLong || takesStarts) {
            std::vector<void*> frames(maxFrames);
            frames.resize(backtrace(frames.data(), maxFrames));
            if (isLong)
                longest.Add({ now - last, Questions, frames, previousFrames, {} });
            if (takesStarts)
                previousFrames = std::move(frames);
            last = processorSeconds();
        } else {
            last = now;
        }
        return true;
    }

    void ReportMessage(Folimar::TProcessingMessage, const CUnicodeString&, int) override { }

    void Finish()
    {
        const double now = processorSeconds();
        if (measures && longest.Takes(now - last))
            longest.Add({ now - last, 0, {}, previousFrames, {} });
    }

    const std::vector<CStretch>& Stretches() const { return longest.Stretches(); }

private:
    CLongestStretches longest;
    const bool measures;
    const bool takesStarts;
    const long long stopAt;
    std::vector<void*> previousFrames;
    double last = 0;
};

struct CMeasure {
    double seconds = 0;
    long long questions = 0;
    std::vector<CStretch> stretches;
    CPtr<Folimar::ILayout> layout;
    // From the host's "stop" to the call's return.
    std::optional<double> afterRefusal;
};

struct CRecording {
    int stretchCount = defaultStretches;
    bool measures = true;
    bool takesStarts = false;
    bool asks = true;
    std::filesystem::path jsonFolder;
    long long stopAt = 0;
};

CMeasure analyze(const Folimar::IPageObjects& page, const CRecording& recording)
{
    const auto service = CreateObject<ISegmentation>(SegmentationName);
    const auto session = service->CreateSegmentationSession(&page, Folimar::CreateRecognizedObjects(page),
        service->AdjustPageAnalysisParams(CreateObject<IPageAnalysisParams>(PageAnalysisParamsName)),
        service->AdjustTableAnalysisParams(CreateObject<ITableAnalysisParams>(TableAnalysisParamsName)));
    const auto layout = CreateObject<Folimar::ILayout>(L"Folimar.Layout");
    const auto recorder = MakeObject<CStretchRecorder>(
        recording.stretchCount, recording.measures, recording.takesStarts, recording.stopAt);
    const double start = processorSeconds();
    recorder->Start();
    session->AnalyzePage(nullptr, layout, recording.asks ? recorder.Ptr() : nullptr);
    recorder->Finish();
    const double end = processorSeconds();
    return { end - start, recorder->Questions, recorder->Stretches(), layout,
        recorder->RefusedAt ? std::optional(end - *recorder->RefusedAt) : std::nullopt };
}

// The scripts that analyze-page takes.
const std::map<std::string, Folimar::TTextGraphicsType, std::less<>> scripts{ { "latin", Folimar::TGT_Latin },
    { "chinese", Folimar::TGT_Chinese }, { "arabic", Folimar::TGT_Arabic }, { "hebrew", Folimar::TGT_Hebrew } };

// A page file's objects, as analyze-page extracts them.
CPtr<const Folimar::IPageObjects> pageOfFile(
    const std::string& path, std::optional<int> resolution, const std::string& script)
{
    const auto found = scripts.find(script);
    if (found == scripts.end())
        throw std::invalid_argument("unknown script " + script);
    const CPage page(path, resolution);
    return CreateObject<IPageExtractor>(PageExtractorName)
        ->ExtractPage(page.Straightened(), *CreateObjectsExtractionParams(found->second), nullptr, page.BlackWhite());
}

void writeLayout(const CMeasure& measure, const std::string& name, const CRecording& recording)
{
    if (recording.jsonFolder.empty())
        return;
    std::string fileName = name;
    std::ranges::replace(fileName, '/', '~');
    std::ofstream(recording.jsonFolder / (fileName + ".json")) << LayoutJson(*measure.layout).dump() << '\n';
}

void printMeasure(const std::string& name, const CMeasure& measure, bool takesStarts)
{
    std::printf("%s: %.3f s of processor time, %lld questions\n", name.c_str(), measure.seconds, measure.questions);
    if (measure.afterRefusal)
        std::printf(
            "  stopped at question %lld: the call returned %.3f s after\n", measure.questions, *measure.afterRefusal);
    for (const CStretch& stretch : measure.stretches)
        std::printf(
            "  %9.3f s  %s%s\n", stretch.seconds, stageOf(stretch).c_str(), startOf(stretch, takesStarts).c_str());
    std::fflush(stdout);
}

// Every page of the folder in the order of its truth files' paths, one line a page, and the longest stretches of all.
void measureFolder(const std::filesystem::path& folder, const CRecording& recording)
{
    std::vector<std::filesystem::path> truths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".json")
            truths.push_back(entry.path());
    }
    std::ranges::sort(truths);
    CLongestStretches longest(recording.stretchCount);
    double seconds = 0;
    long long questions = 0;
    int pages = 0;
    for (const auto& truthPath : truths) {
        const auto truth = nlohmann::json::parse(std::ifstream(truthPath), nullptr, false);
        if (!truth.is_object() || !truth.contains("image") || !truth.contains("resolution"))
            continue;
        const std::string name = std::filesystem::relative(truthPath, folder).replace_extension().string();
        const auto page = pageOfFile((truthPath.parent_path() / truth["image"].get<std::string>()).string(),
            truth["resolution"].get<int>(), truth.value("script", std::string("latin")));
        CMeasure measure = analyze(*page, recording);
        writeLayout(measure, name, recording);
        std::printf("%-48s %8.3f s %9lld questions", name.c_str(), measure.seconds, measure.questions);
        if (!measure.stretches.empty())
            std::printf(
                "   longest %.3f s  %s", measure.stretches.front().seconds, stageOf(measure.stretches.front()).c_str());
        std::printf("\n");
        std::fflush(stdout);
        for (CStretch& stretch : measure.stretches) {
            stretch.page = name;
            if (longest.Takes(stretch.seconds))
                longest.Add(std::move(stretch));
        }
        seconds += measure.seconds;
        questions += measure.questions;
        ++pages;
    }
    std::printf("%d pages: %.3f s of processor time, %lld questions\n", pages, seconds, questions);
    for (const CStretch& stretch : longest.Stretches())
        std::printf("  %9.3f s  %s  (%s)%s\n", stretch.seconds, stageOf(stretch).c_str(), stretch.page.c_str(),
            startOf(stretch, recording.takesStarts).c_str());
}

std::vector<int> sizesOf(std::string_view text)
{
    std::vector<int> sizes;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find(',', start), text.size());
        sizes.push_back(std::stoi(std::string(text.substr(start, end - start))));
        if (sizes.back() <= 0)
            throw std::invalid_argument("a page has at least one word");
        start = end + 1;
    }
    return sizes;
}

// What to run, in the order of the options.
struct CRun {
    std::string pagePath;
    std::optional<int> resolution;
    std::string script = "latin";
    std::optional<TArrangement> arrangement;
    int words = 0;
    std::filesystem::path folder;
};

struct COptions {
    std::vector<CRun> runs;
    std::optional<int> stretchCount;
    bool measures = true;
    bool takesStarts = false;
    bool asks = true;
    std::filesystem::path jsonFolder;
    long long stopAt = 0;
    std::vector<std::string> settings;
};

// Stores KEY=VALUE in every subsection of the library's section that declares the key; a whole number is stored as a
// number, anything else as its text.
void storeSetting(const std::string& assignment)
{
    const size_t sign = assignment.find('=');
    if (sign == std::string::npos || sign == 0)
        throw std::invalid_argument("--set wants KEY=VALUE, not " + assignment);
    const std::wstring key = Vexo::FromUtf8(assignment.substr(0, sign));
    const std::string text = assignment.substr(sign + 1);
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    const bool isNumber = !text.empty() && error == std::errc() && end == text.data() + text.size();
    bool isDeclared = false;
    for (const wchar_t* subsection : SettingSubsections) {
        const std::wstring section = std::wstring(SegmentationName) + L'\\' + subsection;
        if (!Vexo::DeclaredSettingChoices(section, key))
            continue;
        isDeclared = true;
        Vexo::SetSetting(
            section, key, isNumber ? Vexo::CSettingValue(number) : Vexo::CSettingValue(Vexo::FromUtf8(text)));
    }
    if (!isDeclared)
        throw std::invalid_argument("the library has no setting " + assignment.substr(0, sign));
}

const std::map<std::string, TArrangement, std::less<>> arrangements{ { "--ragged", TArrangement::Ragged },
    { "--aligned", TArrangement::Aligned }, { "--columns", TArrangement::Columns },
    { "--noisy", TArrangement::Noisy } };

COptions parseOptions(int argc, char** argv)
{
    COptions options;
    for (int index = 1; index < argc; ++index) {
        const std::string_view option = argv[index];
        if (option == "--plain" || option == "--starts" || option == "--no-callback") {
            if (option == "--starts")
                options.takesStarts = true;
            else
                options.measures = false;
            options.asks = options.asks && option != "--no-callback";
            continue;
        }
        if (index + 1 == argc)
            throw std::invalid_argument(std::string(option) + " wants a value");
        const std::string value = argv[++index];
        if (option == "--page") {
            options.runs.push_back({ .pagePath = value });
        } else if (option == "--dpi" || option == "--script") {
            if (options.runs.empty() || options.runs.back().pagePath.empty())
                throw std::invalid_argument(std::string(option) + " follows a --page");
            if (option == "--dpi")
                options.runs.back().resolution = std::stoi(value);
            else
                options.runs.back().script = value;
        } else if (const auto arrangement = arrangements.find(option); arrangement != arrangements.end()) {
            for (const int words : sizesOf(value))
                options.runs.push_back({ .arrangement = arrangement->second, .words = words });
        } else if (option == "--pages") {
            options.runs.push_back({ .folder = value });
        } else if (option == "--json") {
            options.jsonFolder = value;
            std::filesystem::create_directories(options.jsonFolder);
        } else if (option == "--stop-at") {
            options.stopAt = std::max(1LL, std::stoll(value));
        } else if (option == "--set") {
            options.settings.push_back(value);
        } else if (option == "--stretches") {
            options.stretchCount = std::max(1, std::stoi(value));
        } else {
            throw std::invalid_argument("unknown option " + std::string(option));
        }
    }
    if (options.runs.empty())
        throw std::invalid_argument("nothing to run: give --page, --pages or a kind of small words");
    return options;
}

void run(const CRun& run, const COptions& options)
{
    const CRecording recording{
        .stretchCount = options.stretchCount.value_or(run.folder.empty() ? defaultStretches : defaultFolderStretches),
        .measures = options.measures,
        .takesStarts = options.takesStarts && options.measures,
        .asks = options.asks,
        .jsonFolder = options.jsonFolder,
        .stopAt = options.stopAt,
    };
    if (!run.folder.empty()) {
        measureFolder(run.folder, recording);
        return;
    }
    if (run.arrangement) {
        const auto page = SmallWordsPage(*run.arrangement, run.words);
        const CMeasure measure = analyze(*page, recording);
        writeLayout(measure, std::string(NameOf(*run.arrangement)) + "-" + std::to_string(run.words), recording);
        printMeasure(std::string(NameOf(*run.arrangement)) + " " + std::to_string(run.words) + " words", measure,
            recording.takesStarts);
        return;
    }
    const auto page = pageOfFile(run.pagePath, run.resolution, run.script);
    const CMeasure measure = analyze(*page, recording);
    writeLayout(measure, std::filesystem::path(run.pagePath).stem().string(), recording);
    printMeasure(run.pagePath, measure, recording.takesStarts);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const auto options = parseOptions(argc, argv);
        for (const std::string& setting : options.settings)
            storeSetting(setting);
        for (const CRun& each : options.runs)
            run(each, options);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "bench-polling: " << error.what() << '\n';
        return 2;
    }
}

// A host as a user would write one: it uses the TIFF library, Leptonica and its standard error itself, and reads and
// writes page files on several threads at once. Whatever the files do, the host's handlers stay its own, every line
// that it writes arrives, and every thread sees what a serial read or write gives.
#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/MemoryImage.h>

#include <gmock/gmock.h>

#include <leptonica/allheaders.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace Image;
using testing::Each;
using testing::Ge;
using testing::IsEmpty;

// As many as a busy server would give to reading pages.
constexpr int readerCount = 8;
// Of these, the first few also write files.
constexpr int writerCount = 4;
constexpr int hostLineCount = 500;
// The host's lines are spread over the reads rather than written at once. In microseconds.
constexpr int hostLinePause = 1000;
// Each thread reads every file at least this often, however soon the host has written its lines.
constexpr int minRounds = 2;
// Each thread starts this many files further down the list than the one before, so that different formats and kinds
// of damage are read at once.
constexpr size_t startShift = 5;

constexpr int pageWidth = 240;
constexpr int pageHeight = 160;
constexpr int pageResolution = 200;
// Damage that lands in the header of every format, and in the middle of its data.
constexpr size_t headerDamageStart = 4;
constexpr size_t headerDamageSize = 32;
constexpr size_t dataDamageSize = 64;
// What is left of a truncated file, as a share of it.
constexpr size_t truncatedShareNumerator = 3;
constexpr size_t truncatedShareDenominator = 5;
// The reads that a handler calling itself keeps from ending end the program after this long. In seconds, enough for
// the thread sanitizer, which makes them many times slower.
constexpr int maxRunSeconds = 300;
// A tag that no TIFF library knows.
constexpr uint16_t unknownTag = 65000;

const std::vector<std::string> extensions{ ".png", ".jpg", ".tif", ".pnm" };

// The host's own handlers of the TIFF library's reports: they only count.
std::atomic<int> plainWarnings = 0;
std::atomic<int> plainErrors = 0;
std::atomic<int> extWarnings = 0;
std::atomic<int> extErrors = 0;
std::atomic<int> transientWarnings = 0;

void hostPlainWarning(const char*, const char*, va_list)
{
    ++plainWarnings;
}

void hostPlainError(const char*, const char*, va_list)
{
    ++plainErrors;
}

void hostExtWarning(thandle_t, const char*, const char*, va_list)
{
    ++extWarnings;
}

void hostExtError(thandle_t, const char*, const char*, va_list)
{
    ++extErrors;
}

// What the host sets for a moment around work of its own.
void hostTransientWarning(thandle_t, const char*, const char*, va_list)
{
    ++transientWarnings;
}

int reportsCounted()
{
    return plainWarnings + plainErrors + extWarnings + extErrors + transientWarnings;
}

struct CHandlers {
    TIFFErrorHandler PlainWarning = nullptr;
    TIFFErrorHandler PlainError = nullptr;
    TIFFErrorHandlerExt ExtWarning = nullptr;
    TIFFErrorHandlerExt ExtError = nullptr;

    bool operator==(const CHandlers&) const = default;
};

const CHandlers hostHandlers{ &hostPlainWarning, &hostPlainError, &hostExtWarning, &hostExtError };

template<class THandler>
std::string whoseHandler(THandler handler, THandler host)
{
    return handler == host ? "the host's" : handler == nullptr ? "none" : "another";
}

void PrintTo(const CHandlers& handlers, std::ostream* stream)
{
    *stream << "plain warning: " << whoseHandler(handlers.PlainWarning, hostHandlers.PlainWarning)
            << ", plain error: " << whoseHandler(handlers.PlainError, hostHandlers.PlainError)
            << ", ext warning: " << whoseHandler(handlers.ExtWarning, hostHandlers.ExtWarning)
            << ", ext error: " << whoseHandler(handlers.ExtError, hostHandlers.ExtError);
}

CHandlers setHandlers(const CHandlers& handlers)
{
    return { TIFFSetWarningHandler(handlers.PlainWarning), TIFFSetErrorHandler(handlers.PlainError),
        TIFFSetWarningHandlerExt(handlers.ExtWarning), TIFFSetErrorHandlerExt(handlers.ExtError) };
}

// The handlers installed now, left installed.
CHandlers installedHandlers()
{
    const CHandlers installed = setHandlers(hostHandlers);
    setHandlers(installed);
    return installed;
}

using CBytes = std::vector<uint8_t>;

CBytes bytesOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), {} };
}

void writeBytes(const fs::path& path, const CBytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
}

// What a read gives: the refusal, or the image.
struct COutcome {
    std::string Refusal;
    TColorType ColorType = CT_BlackWhite;
    int Width = 0;
    int Height = 0;
    int XResolution = 0;
    int YResolution = 0;
    // Of each row, the pixels or the black runs.
    std::vector<int> Pixels;

    bool operator==(const COutcome&) const = default;
};

std::vector<int> pixelsOf(const IImage& image)
{
    std::vector<int> pixels;
    if (image.IsBlackWhite()) {
        const auto reader = image.GetImageReader<IRLEImageReader>();
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (const CRleStroke stroke : reader->Line(y))
                pixels.insert(pixels.end(), { stroke.Start, stroke.End });
            pixels.push_back(-1);
        }
        return pixels;
    }
    const auto reader = image.GetImageReader<IPixelImageReader>();
    const CConstPixels rows = reader->GetPixels();
    for (int y = 0; y < rows.Height; ++y)
        pixels.insert(pixels.end(), rows.Row(y), rows.Row(y) + rows.Width * rows.BytesPerPixel);
    return pixels;
}

COutcome readOutcome(const fs::path& path)
{
    try {
        const auto image = ReadImageFile(path);
        return { "", image->GetColorType(), image->GetWidth(), image->GetHeight(), image->GetInfo()->GetXResolution(),
            image->GetInfo()->GetYResolution(), pixelsOf(*image) };
    } catch (const std::exception& error) {
        return { error.what() };
    }
}

// What a write gives: the file's bytes, or the refusal.
std::string writeOutcome(const IImage& image, const fs::path& path)
{
    try {
        WriteImageFile(image, path);
        const CBytes bytes = bytesOf(path);
        return { bytes.begin(), bytes.end() };
    } catch (const std::exception& error) {
        return std::string("refused: ") + error.what();
    }
}

// A page with ink of every level and hue.
CPtr<IImage> pixelPage(TColorType type)
{
    const auto image = CreateImage(type, CImageFormat(pageWidth, pageHeight, pageResolution));
    const CPixels pixels = image->GetImageWriter<IPixelImageWriter>()->GetPixels();
    for (int y = 0; y < pixels.Height; ++y) {
        for (int x = 0; x < pixels.Width; ++x) {
            uint8_t* pixel = pixels.Pixel(x, y);
            for (int channel = 0; channel < pixels.BytesPerPixel; ++channel)
                pixel[channel] = static_cast<uint8_t>((x * (channel + 1) + y * (3 - channel)) % 256);
        }
    }
    return image;
}

// Bars of several widths, shifted from row to row.
CPtr<IImage> blackWhitePage()
{
    std::vector<CRleStroke> lines;
    for (int y = 0; y < pageHeight; ++y) {
        for (int x = y % 7; x + 9 < pageWidth; x += 13 + y % 5)
            lines.emplace_back(x, x + 3 + y % 6);
        lines.push_back(CRleStroke::Sentinel);
    }
    return CreateRleImage(CImageFormat(pageWidth, pageHeight, pageResolution), std::move(lines));
}

std::map<std::string, CPtr<IImage>> pages()
{
    return { { "gray", pixelPage(CT_Gray) }, { "color", pixelPage(CT_Color) }, { "bw", blackWhitePage() } };
}

// The TIFF file with the last tag of its first directory renumbered to one that no library knows; a file of the
// other byte order as it is.
CBytes withUnknownTag(CBytes bytes)
{
    const auto numberAt = [&](size_t at, int size) {
        uint32_t number = 0;
        for (int i = size - 1; i >= 0; --i)
            number = number << 8 | bytes.at(at + i);
        return number;
    };
    if (bytes.size() < 8 || bytes[0] != 'I')
        return bytes;
    const size_t directory = numberAt(4, 4);
    const size_t lastEntry = directory + 2 + (numberAt(directory, 2) - 1) * 12;
    bytes.at(lastEntry) = unknownTag & 0xFF;
    bytes.at(lastEntry + 1) = unknownTag >> 8;
    return bytes;
}

// The damaged kinds of a sound file.
std::map<std::string, CBytes> damagedCopies(const CBytes& sound, const std::string& extension)
{
    std::map<std::string, CBytes> copies;
    copies["truncated"] =
        CBytes(sound.begin(), sound.begin() + sound.size() * truncatedShareNumerator / truncatedShareDenominator);
    CBytes header = sound;
    for (size_t at = headerDamageStart; at < std::min(header.size(), headerDamageStart + headerDamageSize); ++at)
        header[at] ^= 0x5A;
    copies["header"] = header;
    CBytes data = sound;
    for (size_t at = data.size() / 2; at < std::min(data.size(), data.size() / 2 + dataDamageSize); ++at)
        data[at] = ~data[at];
    copies["data"] = data;
    if (extension == ".tif")
        copies["tag"] = withUnknownTag(sound);
    return copies;
}

// Points the standard error at a pipe while it lives, and keeps what arrives.
class CCapturedStandardError {
public:
    CCapturedStandardError()
    {
        std::fflush(stderr);
        int ends[2] = { -1, -1 };
        if (pipe(ends) != 0 || dup2(ends[1], STDERR_FILENO) < 0)
            throw std::runtime_error("the standard error cannot be captured");
        close(ends[1]);
        drain = std::thread([this, end = ends[0]] {
            std::array<char, 4096> buffer{};
            for (ssize_t size = 0; (size = read(end, buffer.data(), buffer.size())) > 0;)
                text.append(buffer.data(), static_cast<size_t>(size));
            close(end);
        });
    }

    // What arrived, once the standard error is the host's again.
    std::string Finish()
    {
        std::fflush(stderr);
        dup2(original, STDERR_FILENO);
        close(original);
        drain.join();
        return text;
    }

private:
    const int original = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    std::string text;
    std::thread drain;
};

// Ends the program, with the reason on the standard output, unless it is destroyed in time.
class CWatchdog {
public:
    explicit CWatchdog(std::string what)
        : thread([this, what = std::move(what)] {
            std::unique_lock lock(mutex);
            if (!ended.wait_for(lock, std::chrono::seconds(maxRunSeconds), [this] { return isDone; })) {
                std::printf("%s did not end within %d s\n", what.c_str(), maxRunSeconds);
                std::fflush(stdout);
                std::_Exit(EXIT_FAILURE);
            }
        })
    {
    }

    ~CWatchdog()
    {
        {
            const std::lock_guard lock(mutex);
            isDone = true;
        }
        ended.notify_one();
        thread.join();
    }

    CWatchdog(const CWatchdog&) = delete;
    CWatchdog& operator=(const CWatchdog&) = delete;

private:
    std::mutex mutex;
    std::condition_variable ended;
    bool isDone = false;
    std::thread thread;
};

// Numbered, so that a lost or broken line is told.
std::string hostLine(int number)
{
    return "host line " + std::to_string(number) + " of " + std::to_string(hostLineCount) + "\n";
}

struct CFile {
    fs::path Path;
    bool IsSound = false;
};

// The host's run, made once: the serial reads and writes, then the same on several threads while the host writes to
// its standard error and swaps a TIFF handler of its own around work of its own.
struct CRun {
    int LeptonicaSeverityAtStart = 0;
    int LeptonicaSeverityAtEnd = 0;
    std::vector<CFile> Files;
    std::map<fs::path, COutcome> SerialReads;
    std::map<std::string, std::string> SerialWrites;
    // Each thread's differences from the serial reads and writes, and its rounds.
    std::vector<std::vector<std::string>> ReadDifferences;
    std::vector<std::vector<std::string>> WriteDifferences;
    std::vector<int> Rounds;
    int ReportsDuringReads = 0;
    int WrongSavedHandlers = 0;
    CHandlers HandlersAfterReads;
    std::string StandardError;
    std::map<std::string, int> HostReportsAfterReads;

    CRun()
    {
        const CWatchdog watchdog("the host's reads and writes");
        LeptonicaSeverityAtStart = LeptMsgSeverity;
        setHandlers(hostHandlers);
        const fs::path folder = fs::temp_directory_path() / ("paginax-embedding-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        makeFiles(folder);
        for (const CFile& file : Files)
            SerialReads[file.Path] = readOutcome(file.Path);
        runConcurrently(folder);
        HandlersAfterReads = installedHandlers();
        LeptonicaSeverityAtEnd = LeptMsgSeverity;
        reportAsHost();
        fs::remove_all(folder);
    }

    void makeFiles(const fs::path& folder)
    {
        for (const auto& [name, page] : pages()) {
            for (const std::string& extension : extensions) {
                const fs::path path = folder / (name + extension);
                SerialWrites[name + extension] = writeOutcome(*page, path);
                if (!fs::exists(path))
                    continue;
                Files.push_back({ path, true });
                for (const auto& [damage, bytes] : damagedCopies(bytesOf(path), extension)) {
                    const fs::path damaged = folder / (name + "-" + damage + extension);
                    writeBytes(damaged, bytes);
                    Files.push_back({ damaged, false });
                }
            }
        }
    }

    // Each thread reads every file, from a place of its own in the list, until the host has written all its lines.
    void runConcurrently(const fs::path& folder)
    {
        ReadDifferences.resize(readerCount);
        WriteDifferences.resize(readerCount);
        Rounds.resize(readerCount);
        std::atomic<bool> hostDone = false;
        std::atomic<bool> readsDone = false;
        const int reportsBefore = reportsCounted();
        CCapturedStandardError captured;
        std::vector<std::thread> threads;
        for (int index = 0; index < readerCount; ++index) {
            threads.emplace_back([&, index] {
                // Images of its own: it is files that are shared, not images in memory.
                const std::map<std::string, CPtr<IImage>> images = pages();
                const fs::path own = folder / ("thread-" + std::to_string(index));
                fs::create_directories(own);
                for (int& round = Rounds[index]; round < minRounds || !hostDone; ++round) {
                    readAll(index, ReadDifferences[index]);
                    if (index < writerCount)
                        writeAll(images, own, WriteDifferences[index]);
                }
            });
        }
        std::thread host([&] {
            for (int number = 1; number <= hostLineCount; ++number) {
                const std::string line = hostLine(number);
                if (write(STDERR_FILENO, line.data(), line.size()) != std::ssize(line))
                    break;
                std::this_thread::sleep_for(std::chrono::microseconds(hostLinePause));
            }
            hostDone = true;
        });
        std::thread swapper([&] {
            while (!readsDone) {
                const TIFFErrorHandlerExt saved = TIFFSetWarningHandlerExt(&hostTransientWarning);
                if (saved != &hostExtWarning)
                    ++WrongSavedHandlers;
                TIFFSetWarningHandlerExt(saved);
                std::this_thread::yield();
            }
        });
        for (std::thread& thread : threads)
            thread.join();
        readsDone = true;
        swapper.join();
        host.join();
        StandardError = captured.Finish();
        ReportsDuringReads = reportsCounted() - reportsBefore;
    }

    void readAll(int index, std::vector<std::string>& differences) const
    {
        for (size_t i = 0; i < Files.size(); ++i) {
            const fs::path& path = Files[(i + static_cast<size_t>(index) * startShift) % Files.size()].Path;
            const COutcome outcome = readOutcome(path);
            const COutcome& serial = SerialReads.at(path);
            if (outcome != serial) {
                differences.push_back("read " + path.filename().string() + ": \"" + outcome.Refusal + "\", serially \""
                    + serial.Refusal + "\"");
            }
        }
    }

    void writeAll(const std::map<std::string, CPtr<IImage>>& images, const fs::path& folder,
        std::vector<std::string>& differences) const
    {
        for (const auto& [name, page] : images) {
            for (const std::string& extension : extensions) {
                if (writeOutcome(*page, folder / (name + extension)) != SerialWrites.at(name + extension))
                    differences.push_back("write " + name + extension);
            }
        }
    }

    // Only when its handlers are its own: a handler of the library's left installed might call itself.
    void reportAsHost()
    {
        if (HandlersAfterReads != hostHandlers)
            return;
        const int plainWarningsBefore = plainWarnings;
        const int extWarningsBefore = extWarnings;
        const int plainErrorsBefore = plainErrors;
        const int extErrorsBefore = extErrors;
        TIFFWarning("host", "a warning of the host's own");
        TIFFError("host", "an error of the host's own");
        HostReportsAfterReads = { { "plain warnings", plainWarnings - plainWarningsBefore },
            { "ext warnings", extWarnings - extWarningsBefore }, { "plain errors", plainErrors - plainErrorsBefore },
            { "ext errors", extErrors - extErrorsBefore } };
    }
};

const CRun& run()
{
    static const CRun made;
    return made;
}

TEST(Embedding, LeavesLeptonicaAsItsDefaultsHaveIt)
{
    // A host that uses Leptonica itself is told its messages as Leptonica's defaults say.
    EXPECT_EQ(run().LeptonicaSeverityAtStart, DEFAULT_SEVERITY);
    EXPECT_EQ(run().LeptonicaSeverityAtEnd, DEFAULT_SEVERITY);
}

TEST(Embedding, ReadsOnEightThreadsGiveWhatASerialReadGives)
{
    const CRun& made = run();
    EXPECT_THAT(made.Rounds, Each(Ge(minRounds)));
    // The files are of every format, sound and damaged, and the damage is seen.
    std::map<std::string, int> soundRead;
    std::map<std::string, int> damagedRefused;
    for (const CFile& file : made.Files) {
        const std::string& refusal = made.SerialReads.at(file.Path).Refusal;
        if (file.IsSound) {
            EXPECT_THAT(refusal, IsEmpty()) << file.Path;
            ++soundRead[file.Path.extension()];
        } else if (!refusal.empty()) {
            ++damagedRefused[file.Path.extension()];
        }
    }
    for (const std::string& extension : extensions) {
        EXPECT_GE(soundRead[extension], 2) << extension;
        EXPECT_GE(damagedRefused[extension], 1) << extension;
    }
    for (int index = 0; index < readerCount; ++index)
        EXPECT_THAT(made.ReadDifferences[index], IsEmpty()) << "thread " << index;
}

TEST(Embedding, WritesOnSeveralThreadsGiveTheBytesOfASerialWrite)
{
    const CRun& made = run();
    for (const auto& [name, outcome] : made.SerialWrites)
        EXPECT_FALSE(outcome.starts_with("refused")) << name << ": " << outcome;
    for (int index = 0; index < writerCount; ++index)
        EXPECT_THAT(made.WriteDifferences[index], IsEmpty()) << "thread " << index;
}

TEST(Embedding, KeepsTheHostsTiffHandlersAndNeverCallsThem)
{
    const CRun& made = run();
    EXPECT_EQ(made.HandlersAfterReads, hostHandlers);
    EXPECT_EQ(made.WrongSavedHandlers, 0) << "the host saved a handler that it had not set";
    EXPECT_EQ(made.ReportsDuringReads, 0) << "the reads' reports reached the host's handlers";
    // The host's own reports still reach its handlers, each once.
    EXPECT_THAT(made.HostReportsAfterReads,
        (std::map<std::string, int>{
            { "ext errors", 1 }, { "ext warnings", 1 }, { "plain errors", 1 }, { "plain warnings", 1 } }));
}

TEST(Embedding, DeliversEveryLineThatTheHostWritesToStandardErrorAndAddsNone)
{
    std::vector<int> arrived;
    std::vector<std::string> foreign;
    std::istringstream lines(run().StandardError);
    for (std::string line; std::getline(lines, line);) {
        int number = 0;
        if (std::sscanf(line.c_str(), "host line %d", &number) == 1 && line + "\n" == hostLine(number))
            arrived.push_back(number);
        else
            foreign.push_back(line);
    }
    std::vector<int> missing;
    for (int number = 1; number <= hostLineCount; ++number) {
        if (!std::ranges::binary_search(arrived, number))
            missing.push_back(number);
    }
    // A pipe keeps the order of one writer's lines.
    EXPECT_TRUE(std::ranges::is_sorted(arrived));
    EXPECT_EQ(arrived.size(), size_t{ hostLineCount });
    EXPECT_EQ(missing.size(), 0U) << "lost, the first: " << (missing.empty() ? 0 : missing.front());
    EXPECT_THAT(foreign, IsEmpty()) << "the library wrote to the host's standard error";
}

} // namespace

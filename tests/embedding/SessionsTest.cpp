// A host that analyses pages on several threads, as a server would. It serialises its calls under a lock of its own,
// as the library asks, but makes and lets go of its service, sessions, parameters and layouts outside that lock,
// wherever its smart pointers leave scope. One of its threads takes no lock at all: it is refused while another call
// runs, and tries again. Every thread finds the layouts that a serial run finds.
#include <paginax/Segmentation.h>
#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Paginax;
using testing::ElementsAreArray;

// The serialised threads, and the one that takes no lock.
constexpr int lockingThreadCount = 3;
constexpr int threadCount = lockingThreadCount + 1;
// Each thread analyses every page this often. The thread sanitizer makes an analysis some ten times slower.
constexpr int roundCount = 3;

constexpr int pageWidth = 1275;
constexpr int pageHeight = 1650;
constexpr int pageResolution = 150;
// Letters and the lines of text that they make, in pixels at that resolution.
constexpr int letterWidth = 11;
constexpr int letterHeight = 16;
constexpr int letterGap = 3;
constexpr int wordGap = 12;
constexpr int linePitch = 30;
constexpr int margin = 120;
constexpr int columnGap = 60;

struct CColumn {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
};

// Words of three to nine letters, the same on every run.
void drawColumn(const CColumn& column, std::vector<std::vector<Image::CRleStroke>>& rows)
{
    auto seed = static_cast<uint32_t>(column.Left + column.Top);
    for (int top = column.Top; top + letterHeight <= column.Bottom; top += linePitch) {
        std::vector<Image::CRleStroke> runs;
        for (int x = column.Left;;) {
            seed = seed * 1103515245U + 12345U;
            const int letters = 3 + static_cast<int>(seed >> 16) % 7;
            if (x + letters * (letterWidth + letterGap) > column.Right)
                break;
            for (int letter = 0; letter < letters; ++letter, x += letterWidth + letterGap)
                runs.emplace_back(x, x + letterWidth);
            x += wordGap;
        }
        for (int y = top; y < top + letterHeight; ++y)
            rows[y].insert(rows[y].end(), runs.begin(), runs.end());
    }
}

CPtr<const Folimar::IPageObjects> drawnPage(int columnCount)
{
    std::vector<std::vector<Image::CRleStroke>> rows(pageHeight);
    const int width = (pageWidth - 2 * margin - (columnCount - 1) * columnGap) / columnCount;
    for (int i = 0; i < columnCount; ++i) {
        const int left = margin + i * (width + columnGap);
        drawColumn({ left, left + width, margin, pageHeight - margin }, rows);
    }
    std::vector<Image::CRleStroke> lines;
    for (auto& row : rows) {
        lines.insert(lines.end(), row.begin(), row.end());
        lines.push_back(Image::CRleStroke::Sentinel);
    }
    const auto image =
        Image::CreateRleImage(Image::CImageFormat(pageWidth, pageHeight, pageResolution), std::move(lines));
    return CreateObject<IPageExtractor>(PageExtractorName)->ExtractPage(*image, *CreateObjectsExtractionParams());
}

void describeBlocks(const Folimar::IBlock& block, std::ostringstream& text)
{
    const CRect rect = block.Region()->SurroundingRect();
    text << block.Type() << " " << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom << "\n";
    if (block.Children() != nullptr) {
        for (const auto& child : *block.Children())
            describeBlocks(*child, text);
    }
}

std::string describeLayout(Folimar::ILayout& layout)
{
    std::ostringstream text;
    describeBlocks(layout.TopBlock(), text);
    return text.str();
}

bool isRefusedAsBusy(const CCheckException& error)
{
    return error.Message() == ERR_QX__SEGMENTATION__BAD_PARAM_CALL && error.Parameters()[2] == L"-1";
}

// Makes the call under the host's lock, if it has one, until it is not refused for another call that runs.
void callInTurn(std::mutex* hostLock, const std::function<void()>& call)
{
    for (;;) {
        std::unique_lock<std::mutex> guard;
        if (hostLock != nullptr)
            guard = std::unique_lock(*hostLock);
        try {
            call();
            return;
        } catch (const CCheckException& error) {
            if (!isRefusedAsBusy(error))
                throw;
        }
        guard = {};
        std::this_thread::yield();
    }
}

// Everything but the calls themselves happens outside the lock: the service may be made here, and it, the session
// and the layout are released here. The service goes before the analysis, which its session outlives, so that
// another thread may make a new one while the analysis runs.
std::string analyse(const Folimar::IPageObjects& page, std::mutex* hostLock)
{
    auto service = CreateObject<ISegmentation>(SegmentationName);
    const auto pageParams = CreateObject<IPageAnalysisParams>(PageAnalysisParamsName);
    const auto tableParams = CreateObject<ITableAnalysisParams>(TableAnalysisParamsName);
    const auto recognized = Folimar::CreateRecognizedObjects(page);
    const auto layout = CreateObject<Folimar::ILayout>(L"Folimar.Layout");
    CPtr<ISegmentationSession> session;
    callInTurn(
        hostLock, [&] { session = service->CreateSegmentationSession(&page, recognized, pageParams, tableParams); });
    service = nullptr;
    callInTurn(hostLock, [&] { session->AnalyzePage(nullptr, layout, nullptr); });
    return describeLayout(*layout);
}

TEST(Sessions, AreMadeAndReleasedOnAnyThreadWhileCallsRunInTurn)
{
    const std::vector<CPtr<const Folimar::IPageObjects>> pages{ drawnPage(1), drawnPage(2), drawnPage(3) };
    std::vector<std::string> serial;
    for (const auto& page : pages)
        serial.push_back(analyse(*page, nullptr));
    // The page and its columns, a text block each.
    for (size_t i = 0; i < pages.size(); ++i)
        ASSERT_EQ(std::ranges::count(serial[i], '\n'), i + 2) << serial[i];

    std::mutex hostLock;
    std::vector<std::vector<std::string>> found(threadCount);
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        threads.emplace_back([&, index] {
            std::mutex* lock = index < lockingThreadCount ? &hostLock : nullptr;
            for (int round = 0; round < roundCount; ++round) {
                for (size_t i = 0; i < pages.size(); ++i) {
                    // Each thread starts on another page, so that sessions of the same page are made, reused and
                    // let go at once.
                    const size_t which = (i + index) % pages.size();
                    found[index].push_back(analyse(*pages[which], lock) == serial[which] ? "same" : "differs");
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    for (const auto& outcomes : found)
        EXPECT_THAT(outcomes, ElementsAreArray(std::vector<std::string>(roundCount * pages.size(), "same")));
}

} // namespace

// The processor time of AnalyzePage on a large page of small words, as a host with a broadsheet, a poster or a map
// legend hands it over: words of about 24 x 10 pixels at 100 dpi, in ragged text lines or aligned in a grid, made as
// page objects of the host's own: letters of black bars, no rules.
//
//     bench-small-words [--ragged N,N,...] [--aligned N,N,...] [--json FOLDER]
//
// Without options it runs the ragged pages of 25,000, 50,000, 100,000 and 200,000 words, then the aligned ones of
// 22,900, 45,800, 91,600 and 183,200; an option runs only the sizes it names, in its order, so that a run can stop
// before the largest. Each line printed gives the kind, the words and the seconds; after the second size of a kind,
// also the power p of the growth from the size before: time ratio = words ratio^p. --json writes each page's layout to
// FOLDER/KIND-WORDS.json, to compare the layouts of two builds.

#include <paginax/Segmentation.h>
#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/layout/StoredPageObjects.h>
#include <paginax/platform/objects/ExtendedRleImage.h>
#include <paginax/platform/objects/ExtractedObjectsData.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include "WholePageAnalysis.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace Paginax;

namespace {

constexpr int resolution = 100;
// A short word of small type at 100 dpi.
constexpr int wordWidth = 24;
constexpr int wordHeight = 10;
// Ragged words vary in width around wordWidth, and so do the spaces between them.
constexpr int wordWidthSpread = 8;
constexpr int minWordSpace = 5;
constexpr int maxWordSpace = 9;
// Letters are bars as high as the word, two blank columns apart.
constexpr int letterWidth = 4;
constexpr int letterSpace = 2;
// From top to top of two lines.
constexpr int linePitch = 16;
// In a grid, from left to left of two columns: a gap of two thirds of a word, as between the columns of a table.
constexpr int gridPitch = 40;
// A ragged line holds from this share of the longest line's words to all of them.
constexpr double shortestLineShare = 0.6;
constexpr int margin = 100;
constexpr unsigned seed = 20261229;

const std::vector<int> defaultRaggedSizes{ 25'000, 50'000, 100'000, 200'000 };
const std::vector<int> defaultAlignedSizes{ 22'900, 45'800, 91'600, 183'200 };

enum class TArrangement { Ragged, Aligned };

// A near square page: its lines are about as long as the text is high.
int wordsInLongestLine(int wordCount, int wordPitch)
{
    return std::max(1, static_cast<int>(std::lround(std::sqrt(double(wordCount) * linePitch / wordPitch))));
}

// The words of a page, line by line from the top; all words of a line have the same rows.
using CWordLines = std::vector<std::vector<CSRect>>;

CWordLines raggedWords(int wordCount)
{
    std::mt19937 random(seed);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
    const int longestLine = wordsInLongestLine(wordCount, wordWidth + (minWordSpace + maxWordSpace) / 2);
    CWordLines lines;
    for (int top = margin, count = 0; count < wordCount; top += linePitch) {
        const int lineWords = between(static_cast<int>(longestLine * shortestLineShare), longestLine);
        auto& line = lines.emplace_back();
        for (int left = margin; SizeOf(line) < lineWords && count < wordCount; ++count) {
            const int width = between(wordWidth - wordWidthSpread, wordWidth + wordWidthSpread);
            line.emplace_back(left, top, left + width, top + wordHeight);
            left += width + between(minWordSpace, maxWordSpace);
        }
    }
    return lines;
}

CWordLines alignedWords(int wordCount)
{
    const int columns = wordsInLongestLine(wordCount, gridPitch);
    CWordLines lines;
    for (int index = 0; index < wordCount; ++index) {
        if (index % columns == 0)
            lines.emplace_back();
        const int left = margin + (index % columns) * gridPitch;
        const int top = margin + (index / columns) * linePitch;
        lines.back().emplace_back(left, top, left + wordWidth, top + wordHeight);
    }
    return lines;
}

// The letters of a word, as wide as its rows are high, left to right; the last one reaches the word's right edge.
std::vector<Image::CRleStroke> lettersOf(const CSRect& word)
{
    const int count = std::max(1, (word.Width() + letterSpace) / (letterWidth + letterSpace));
    std::vector<Image::CRleStroke> letters;
    for (int index = 0; index < count; ++index) {
        const int left = word.left + index * (letterWidth + letterSpace);
        letters.emplace_back(left, index + 1 == count ? word.right : left + letterWidth);
    }
    return letters;
}

// The words' letters drawn as black bars, labelled, and each word given the components of its letters.
CPtr<const Folimar::IPageObjects> pageOf(const CWordLines& lines)
{
    int width = 0;
    for (const auto& line : lines)
        width = std::max(width, line.back().right + margin);
    const int height = lines.back().back().bottom + margin;
    const Image::CImageFormat format{ width, height, resolution };

    std::vector<std::vector<Image::CRleStroke>> lineLetters;
    for (const auto& line : lines) {
        auto& letters = lineLetters.emplace_back();
        for (const CSRect& word : line)
            std::ranges::copy(lettersOf(word), std::back_inserter(letters));
    }
    std::vector<Image::CRleStroke> strokes;
    for (int y = 0, lineIndex = 0; y < height; ++y) {
        while (lineIndex < SizeOf(lines) && lines[lineIndex].front().bottom <= y)
            ++lineIndex;
        if (lineIndex < SizeOf(lines) && lines[lineIndex].front().top <= y)
            std::ranges::copy(lineLetters[lineIndex], std::back_inserter(strokes));
        strokes.push_back(Image::CRleStroke::Sentinel);
    }
    const CPtr<const Image::IImage> image = Image::CreateRleImage(format, std::move(strokes));

    CExtractedObjectsData data;
    data.image = image;
    data.extendedImage = CExtendedRleImage::Label(image);
    for (const auto& component : data.extendedImage->Data().Components())
        data.rasterComponents.push_back(component);
    for (const auto& line : lines) {
        // The components of the line's first row, one a letter, in the order of the letters.
        const auto components = data.extendedImage->Data().GetLine(line.front().top);
        size_t letter = 0;
        for (const CSRect& rect : line) {
            const auto word = MakeObject<CWordFragment>(rect, CQuality::BestQuality, CQuality::WorstQuality);
            word->SetKind(WFK_AnyText);
            const auto info = MakeObject<CRasterObjectInfo>();
            for (size_t count = lettersOf(rect).size(); count > 0; --count)
                info->AccumulateRasterComponent(components[letter++]);
            word->SetRasterInfo(info);
            data.wordFragments.push_back(word);
        }
    }
    return MakeObject<Folimar::CPageObjects>(Folimar::CPageContent{ .BlackWhiteImage = image,
        .ExtractedObjects = CreateExtractedObjects(std::move(data)),
        .ExtractionParams = CreateObjectsExtractionParams(Folimar::TGT_Latin) });
}

nlohmann::json boxOf(const CRect& rect)
{
    return { rect.left, rect.top, rect.right, rect.bottom };
}

// Every block with its type, rectangles, cells and children, in the layout's order.
nlohmann::json blockJson(const Folimar::IBlock& block)
{
    nlohmann::json json{ { "type", static_cast<int>(block.Type()) } };
    nlohmann::json region = nlohmann::json::array();
    if (block.Region() != nullptr)
        for (const CRect& rect : block.Region()->GetRects())
            region.push_back(boxOf(rect));
    json["region"] = std::move(region);
    if (const auto* table = dynamic_cast<const Folimar::ITableBlock*>(&block)) {
        json["rows"] = std::vector<int>(table->HorizontalLines().begin(), table->HorizontalLines().end());
        json["columns"] = std::vector<int>(table->VerticalLines().begin(), table->VerticalLines().end());
        nlohmann::json cells = nlohmann::json::array();
        for (const Folimar::CTableBlockCell& cell : table->Cells())
            cells.push_back({ cell.Position.FirstRow, cell.Position.FirstColumn, cell.Position.RowCount,
                cell.Position.ColumnCount });
        json["cells"] = std::move(cells);
    }
    if (const Folimar::CBlocks* children = block.Children()) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& child : *children)
            list.push_back(blockJson(*child));
        json["children"] = std::move(list);
    }
    return json;
}

std::vector<int> sizesOf(std::string_view text)
{
    std::vector<int> sizes;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find(',', start), text.size());
        const int size = std::stoi(std::string(text.substr(start, end - start)));
        if (size <= 0)
            throw std::invalid_argument("a page has at least one word");
        sizes.push_back(size);
        start = end + 1;
    }
    return sizes;
}

void measure(TArrangement arrangement, const std::vector<int>& sizes, const std::filesystem::path& jsonFolder)
{
    const char* kind = arrangement == TArrangement::Ragged ? "ragged" : "aligned";
    double lastSeconds = 0;
    int lastWords = 0;
    for (const int wordCount : sizes) {
        const auto page =
            pageOf(arrangement == TArrangement::Ragged ? raggedWords(wordCount) : alignedWords(wordCount));
        const std::clock_t start = std::clock();
        const auto layout = AnalyzeWholePage(*page);
        const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        std::printf("%-8s %8d words %10.2f s", kind, wordCount, seconds);
        if (lastWords > 0 && lastSeconds > 0)
            std::printf("   power %.2f", std::log(seconds / lastSeconds) / std::log(double(wordCount) / lastWords));
        std::printf("\n");
        std::fflush(stdout);
        if (!jsonFolder.empty())
            std::ofstream(jsonFolder / (std::string(kind) + "-" + std::to_string(wordCount) + ".json"))
                << blockJson(layout->TopBlock()).dump() << '\n';
        lastSeconds = seconds;
        lastWords = wordCount;
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> ragged;
    std::vector<int> aligned;
    std::filesystem::path jsonFolder;
    bool isChosen = false;
    for (int index = 1; index < argc; ++index) {
        const std::string_view option = argv[index];
        if (index + 1 == argc) {
            std::cerr << "bench-small-words: " << option << " wants a value\n";
            return 2;
        }
        const std::string_view value = argv[++index];
        if (option == "--ragged") {
            ragged = sizesOf(value);
            isChosen = true;
        } else if (option == "--aligned") {
            aligned = sizesOf(value);
            isChosen = true;
        } else if (option == "--json") {
            jsonFolder = value;
            std::filesystem::create_directories(jsonFolder);
        } else {
            std::cerr << "bench-small-words: unknown option " << option << "\n";
            return 2;
        }
    }
    if (!isChosen) {
        ragged = defaultRaggedSizes;
        aligned = defaultAlignedSizes;
    }
    measure(TArrangement::Ragged, ragged, jsonFolder);
    measure(TArrangement::Aligned, aligned, jsonFolder);
    return 0;
}

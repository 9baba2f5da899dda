#include "SmallWordsPages.h"

#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/layout/StoredPageObjects.h>
#include <paginax/platform/objects/ExtendedRleImage.h>
#include <paginax/platform/objects/ExtractedObjectsData.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

namespace Paginax {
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

// A directory in columns: words of 12 to 36 pixels, one space apart, lines filled to the column's width.
constexpr int columnWidth = 792;
constexpr int gutterWidth = 40;
constexpr int minColumnWordWidth = 12;
constexpr int maxColumnWordWidth = 36;
constexpr int columnWordSpace = 8;

// Noise of a poor scan. Specks of 2 or 3 pixels lie in the spaces between words and between lines, on average one to
// this many words; they keep 2 pixels from the letters, so that they do not join them.
constexpr int wordsPerSpeck = 3;
constexpr int minSpeck = 2;
constexpr int maxSpeck = 3;
constexpr int speckClearance = 2;
// Short rules, 2 pixels thick, on average one to this many words: level ones between two lines, upright ones in the
// gutters, each at least as long as a word and at most a few.
constexpr int wordsPerRule = 20;
constexpr int ruleThickness = 2;
constexpr int minRuleLength = 24;
constexpr int maxRuleLength = 128;

// A near square page: its lines are about as long as the text is high.
int wordsInLongestLine(int wordCount, int wordPitch)
{
    return std::max(1, static_cast<int>(std::lround(std::sqrt(double(wordCount) * linePitch / wordPitch))));
}

// The words of a page, line by line from the top; all words of a line have the same rows.
using CWordLines = std::vector<std::vector<CSRect>>;

// The words of a page and the ink beside them: specks, and the rules that are also given as black separators.
struct CPageWords {
    CWordLines lines;
    std::vector<CSRect> specks;
    std::vector<CSRect> rules;
};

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

// The lines of every column at one height make one line of the page. The page is about as wide as it is high.
CWordLines columnWords(int wordCount)
{
    std::mt19937 random(seed);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
    const double wordPitch = (minColumnWordWidth + maxColumnWordWidth) / 2.0 + columnWordSpace;
    const double lineCount = wordCount * wordPitch / columnWidth;
    const int columns =
        std::max(1, static_cast<int>(std::lround(std::sqrt(lineCount * linePitch / (columnWidth + gutterWidth)))));
    const int linesPerColumn = std::max(1, static_cast<int>(std::ceil(lineCount / columns)));
    CWordLines lines(linesPerColumn);
    for (int column = 0, count = 0; count < wordCount; ++column) {
        const int columnLeft = margin + column * (columnWidth + gutterWidth);
        for (int row = 0; row < linesPerColumn && count < wordCount; ++row) {
            const int top = margin + row * linePitch;
            for (int left = columnLeft; count < wordCount; ++count) {
                const int width = between(minColumnWordWidth, maxColumnWordWidth);
                if (left + width > columnLeft + columnWidth)
                    break;
                lines[row].emplace_back(left, top, left + width, top + wordHeight);
                left += width + columnWordSpace;
            }
        }
    }
    std::erase_if(lines, [](const auto& line) { return line.empty(); });
    return lines;
}

// Specks in the spaces after words and under lines, and rules between words, under lines and in the gutters, all
// clear of the letters.
CPageWords noisyColumns(int wordCount)
{
    CPageWords page{ columnWords(wordCount), {}, {} };
    std::mt19937 random(seed + 1);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
    const int bottom = page.lines.back().front().bottom;
    for (size_t row = 0; row < page.lines.size(); ++row) {
        const auto& line = page.lines[row];
        // The white rows under the line, short of the next line's letters.
        const int whiteTop = line.front().bottom + speckClearance;
        const int whiteBottom = line.front().top + linePitch - speckClearance;
        for (size_t index = 0; index < line.size(); ++index) {
            const CSRect& word = line[index];
            if (between(1, wordsPerSpeck) == 1) {
                const int size = between(minSpeck, maxSpeck);
                if (between(0, 1) == 0 && index + 1 < line.size()
                    && line[index + 1].left - word.right >= size + 2 * speckClearance) {
                    const int left = word.right + speckClearance;
                    const int top = between(word.top, word.bottom - size);
                    page.specks.emplace_back(left, top, left + size, top + size);
                } else if (whiteBottom - whiteTop >= size) {
                    const int left = between(word.left, word.right - size);
                    const int top = between(whiteTop, whiteBottom - size);
                    page.specks.emplace_back(left, top, left + size, top + size);
                }
            }
            if (between(1, wordsPerRule) == 1) {
                const int length = between(minRuleLength, maxRuleLength);
                const int kind = between(0, 2);
                if (kind == 2 && index + 1 < line.size()
                    && line[index + 1].left - word.right >= ruleThickness + 2 * speckClearance) {
                    // A bar between two words, a row longer than they are at either end.
                    const int left = word.right + (line[index + 1].left - word.right - ruleThickness) / 2;
                    page.rules.emplace_back(left, word.top - 1, left + ruleThickness, word.bottom + 1);
                } else if (kind == 0 && whiteBottom - whiteTop >= ruleThickness) {
                    const int top = whiteTop + (whiteBottom - whiteTop - ruleThickness) / 2;
                    page.rules.emplace_back(word.left, top, word.left + length, top + ruleThickness);
                } else {
                    // In the gutter after the word's column, or in the margin after the last one.
                    const int column = (word.left - margin) / (columnWidth + gutterWidth);
                    const int gutterLeft = margin + column * (columnWidth + gutterWidth) + columnWidth;
                    const int left =
                        between(gutterLeft + speckClearance, gutterLeft + gutterWidth - speckClearance - ruleThickness);
                    const int top = std::max(0, std::min<int>(word.top, bottom - length));
                    page.rules.emplace_back(left, top, left + ruleThickness, top + length);
                }
            }
        }
    }
    // A level rule ends short of the column's edge, so that it stays out of the gutter's.
    for (CSRect& rule : page.rules) {
        if (rule.Height() != ruleThickness)
            continue;
        const int column = (rule.left - margin) / (columnWidth + gutterWidth);
        const int columnRight = margin + column * (columnWidth + gutterWidth) + columnWidth;
        rule.right = static_cast<short>(std::min<int>(rule.right, columnRight));
    }
    return page;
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

// Adds the runs of the rectangles that cover the row, keeping the runs in order and joining those that meet.
void addInk(std::vector<Image::CRleStroke>& row, const std::vector<Image::CRleStroke>& ink)
{
    if (ink.empty())
        return;
    row.insert(row.end(), ink.begin(), ink.end());
    std::ranges::sort(row, {}, &Image::CRleStroke::Start);
    std::vector<Image::CRleStroke> joined;
    for (const Image::CRleStroke& stroke : row) {
        if (!joined.empty() && stroke.Start <= joined.back().End)
            joined.back().End = std::max(joined.back().End, stroke.End);
        else
            joined.push_back(stroke);
    }
    row = std::move(joined);
}

// The words' letters and the noise drawn as black bars, labelled; each word is given the components of its letters
// and each rule is also a black separator.
CPtr<const Folimar::IPageObjects> pageOf(const CPageWords& page)
{
    const CWordLines& lines = page.lines;
    std::vector<CSRect> noise = page.specks;
    noise.insert(noise.end(), page.rules.begin(), page.rules.end());
    int width = 0;
    int height = lines.back().back().bottom + margin;
    for (const auto& line : lines)
        width = std::max(width, line.back().right + margin);
    for (const CSRect& rect : noise) {
        width = std::max(width, rect.right + margin);
        height = std::max(height, rect.bottom + margin);
    }
    const Image::CImageFormat format{ width, height, resolution };

    std::vector<std::vector<Image::CRleStroke>> lineLetters;
    for (const auto& line : lines) {
        auto& letters = lineLetters.emplace_back();
        for (const CSRect& word : line)
            std::ranges::copy(lettersOf(word), std::back_inserter(letters));
    }
    std::vector<std::vector<Image::CRleStroke>> noiseRows(height);
    for (const CSRect& rect : noise) {
        for (int y = rect.top; y < rect.bottom; ++y)
            noiseRows[y].emplace_back(rect.left, rect.right);
    }
    std::vector<Image::CRleStroke> strokes;
    for (int y = 0, lineIndex = 0; y < height; ++y) {
        while (lineIndex < SizeOf(lines) && lines[lineIndex].front().bottom <= y)
            ++lineIndex;
        std::vector<Image::CRleStroke> row;
        if (lineIndex < SizeOf(lines) && lines[lineIndex].front().top <= y)
            row = lineLetters[lineIndex];
        addInk(row, noiseRows[y]);
        strokes.insert(strokes.end(), row.begin(), row.end());
        strokes.push_back(Image::CRleStroke::Sentinel);
    }
    const CPtr<const Image::IImage> image = Image::CreateRleImage(format, std::move(strokes));

    CExtractedObjectsData data;
    data.image = image;
    data.extendedImage = CExtendedRleImage::Label(image);
    for (const auto& component : data.extendedImage->Data().Components())
        data.rasterComponents.push_back(component);
    for (const auto& line : lines) {
        // The components of the line's first row in the order of their runs: the letters, and specks between words.
        const auto components = data.extendedImage->Data().GetLine(line.front().top);
        size_t next = 0;
        for (const CSRect& rect : line) {
            while (next < components.size() && components[next]->Rect().left < rect.left)
                ++next;
            const auto word = MakeObject<CWordFragment>(rect, CQuality::BestQuality, CQuality::WorstQuality);
            word->SetKind(WFK_AnyText);
            const auto info = MakeObject<CRasterObjectInfo>();
            for (size_t count = lettersOf(rect).size(); count > 0; --count) {
                if (next == components.size() || !rect.Contains(components[next]->Rect()))
                    throw std::logic_error("a word's letters are not the components of its rows");
                info->AccumulateRasterComponent(components[next++]);
            }
            word->SetRasterInfo(info);
            data.wordFragments.push_back(word);
        }
    }
    for (const CSRect& rect : page.rules) {
        const auto rule = MakeObject<CBlackSeparator>(rect, rect.Height() > rect.Width(), CQuality::BestQuality);
        rule->SetRasterInfo(MakeObject<CRasterObjectInfo>(CRasterStatistics::Solid(rect.Width(), rect.Height())));
        data.blackSeparators.push_back(rule);
    }
    return MakeObject<Folimar::CPageObjects>(Folimar::CPageContent{ .BlackWhiteImage = image,
        .ExtractedObjects = CreateExtractedObjects(std::move(data)),
        .ExtractionParams = CreateObjectsExtractionParams(Folimar::TGT_Latin) });
}

CPageWords wordsOf(TArrangement arrangement, int wordCount)
{
    switch (arrangement) {
    case TArrangement::Ragged:
        return { raggedWords(wordCount), {}, {} };
    case TArrangement::Aligned:
        return { alignedWords(wordCount), {}, {} };
    case TArrangement::Columns:
        return { columnWords(wordCount), {}, {} };
    case TArrangement::Noisy:
        return noisyColumns(wordCount);
    }
    throw std::logic_error("an arrangement without its page");
}

} // namespace

CPtr<const Folimar::IPageObjects> SmallWordsPage(TArrangement arrangement, int wordCount)
{
    return pageOf(wordsOf(arrangement, wordCount));
}

const char* NameOf(TArrangement arrangement)
{
    switch (arrangement) {
    case TArrangement::Ragged:
        return "ragged";
    case TArrangement::Aligned:
        return "aligned";
    case TArrangement::Columns:
        return "columns";
    case TArrangement::Noisy:
        return "noisy";
    }
    throw std::logic_error("an arrangement without its name");
}

} // namespace Paginax

// A campaign over what a host hands the library, run by hand and by no test. From a seed it makes what a host with an
// engine of its own makes: page objects (words, separators, zones, raster statistics), the page's content (rotation,
// region, transform, images and their resolutions) and a recogniser whose answers are drawn from the seed. The values
// are mostly sound, with edges and hostile ones mixed in. Each input goes through the four operations of a session.
// Some hosts also turn, mirror or level their scan before they extract the objects from it and state the motion, with
// the part of the scan that the objects come from; set their own parameters and settings, and change the parameters
// between calls; or implement the recognised objects themselves, around their engine.
//
// A refusal that the headers document, thrown as they say, passes. The internal error from an operation, any other
// exception, a signal, a sanitizer report and a run that stops making progress are findings. Seeds run in batches in
// child processes, so that a crash names its seed.
//
//     host-input-fuzzer --first 0 --count 100000 --jobs 4 --out DIR    # the campaign; a summary on stdout and in DIR,
//                                                                       # and every finding with its seed in DIR
//     host-input-fuzzer --replay SEED                                   # one seed here, with what was drawn
#include "support/HostObjects.h"
#include "support/HostText.h"
#include "support/TestPage.h"

#include <paginax/Segmentation.h>
#include <paginax/SegmentationValidationServices.h>
#include <paginax/platform/base/Settings.h>
#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/language/RecognizerParams.h>

#include <CLI/CLI.hpp>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Paginax {
namespace {

using namespace Folimar;
namespace fs = std::filesystem;

// changeOne and listTwice take their lists by this alias, so that T is deduced from the field
// handed to them, such as the word fragments or the black separators.
template<class T>
using CObjects = CExtractedObjectsData::CObjects<T>;

// Values at which int or 16-bit arithmetic changes sign or runs out: 32767 + 1 no longer fits in
// 16 bits, INT_MAX / 2 fits in an int but three times it does not, and INT_MIN has no positive
// counterpart in an int.
constexpr int edgeValues[]{ 0, 1, -1, 2, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, INT_MAX / 2, INT_MIN / 2, 32767,
    -32768, 65536, 1 << 30, -1000, 1000000 };

// The seed's draws, and a record of what was drawn for a replay.
class CDraw {
public:
    // The generator's whole state comes from the seed, so two objects made with the same seed and
    // asked the same questions in the same order give the same answers. A draw added, removed or
    // moved shifts the later ones, and a seed noted earlier then stands for another input.
    explicit CDraw(uint64_t seed)
        : random(seed)
    {
    }

    // Both ends can be drawn. The standard distribution requires min <= max, so callers whose
    // upper bound is computed raise it first with std::max or std::clamp. How the generator's bits
    // become an int is left to the standard library, so a seed replays the same input only with
    // the same library.
    int Between(int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); }
    // True for about `perThousand` draws in a thousand.
    bool Chance(int perThousand) { return Between(0, 999) < perThousand; }
    // The range of Between includes its upper end, hence the - 1: sixteen values give the indices
    // 0 to 15.
    int Edge() { return edgeValues[Between(0, SizeOf(edgeValues) - 1)]; }
    // Mostly within [min, max], sometimes an edge.
    int SoundOrEdge(int min, int max, int edgePerThousand)
    {
        // The chance is drawn before the value. 0 for `edgePerThousand` gives no edge at all,
        // since 0 < 0 is false, and 1000 gives one without fail, since Between(0, 999) stays below
        // it.
        return Chance(edgePerThousand) ? Edge() : Between(min, max);
    }
    // A value listed twice is twice as likely: Pick({ 0, 0, 20, 100, 300 }) gives 0 in two draws
    // of five. The reference points into the list's own array, which lives until the end of the
    // caller's full expression, so the result must be copied within that statement. An empty list
    // would leave Between with the range 0 to -1.
    template<class T>
    const T& Pick(std::initializer_list<T> values)
    {
        return values.begin()[Between(0, static_cast<int>(values.size()) - 1)];
    }
    // The generator's raw 64 bits, from which the recogniser takes the seed of its answers.
    uint64_t Next() { return random(); }

    void Note(const std::string& text)
    {
        // Recording uses up no draws, so a traced replay sees the same values as the run in a
        // child process did. Callers must keep it so and draw nothing inside the argument, which
        // is built whether or not tracing is on.
        if (isTracing)
            trace += text + "\n";
    }
    bool IsTracing() const { return isTracing; }
    void Trace() { isTracing = true; }
    const std::string& Traced() const { return trace; }

private:
    std::mt19937_64 random;
    bool isTracing = false;
    std::string trace;
};

std::string toString(const CRect& rect)
{
    std::ostringstream text;
    text << rect;
    return text.str();
}

std::string narrow(std::wstring_view text)
{
    std::string result;
    // One char comes out for each wchar_t that goes in, so a character beyond ASCII shows as a
    // question mark and the length of the text can still be read from the trace.
    for (const wchar_t c : text)
        result += c < 128 ? static_cast<char>(c) : '?';
    return result;
}

// One line of text for the protocol between the children and the parent.
std::string oneLine(std::string text)
{
    // A line break inside an exception's text would start a new line in the child's output, and
    // readChild would take the first word of that line for a tag.
    std::ranges::replace(text, '\n', ' ');
    std::ranges::replace(text, '\r', ' ');
    return text;
}

// A sound quality lies from 0 to 1024, both included. An edge is undefined in about one draw of
// five, and otherwise a value at or beyond those ends, such as 1025 or -1. Callers that want a
// doubtful value pass 1000.
CQuality drawQuality(CDraw& draw, int edgePerThousand)
{
    if (draw.Chance(edgePerThousand)) {
        if (draw.Chance(200))
            return UndefinedQuality;
        return CQuality(draw.Pick({ 0, 1024, 1025, -1, INT_MAX, INT_MIN, 2048, 1 << 20 }));
    }
    return CQuality(draw.Between(0, 1024));
}

// The statistics of a solid rectangle, taken within the largest image so that their area fits in an int.
CRasterStatistics solidOf(const CRect& rect)
{
    // Both sides are raised to at least 1, so an empty rectangle gets the statistics of a single
    // pixel, and a side of 65535 is cut to the largest image dimension.
    return CRasterStatistics::Solid(
        std::clamp(rect.Width(), 1, Image::MaxImageDimension), std::clamp(rect.Height(), 1, Image::MaxImageDimension));
}

// Starts from the statistics of a solid rectangle and spoils some of them. When the chance does
// not come up, the result equals solidOf(rect), which is how makeFromNothing later tells sound
// statistics from odd ones.
CRasterStatistics drawStatistics(CDraw& draw, const CRect& rect, int edgePerThousand)
{
    CRasterStatistics statistics = solidOf(rect);
    if (!draw.Chance(edgePerThousand))
        return statistics;
    // The index drawn below runs from 0 to 5, so a field added to this table needs a wider range
    // there as well.
    int* fields[]{ &statistics.blackPixels, &statistics.holes, &statistics.horizontalRuns, &statistics.verticalRuns,
        &statistics.longestHorizontalRun, &statistics.longestVerticalRun };
    // In about 15 of 100 spoilt cases the six fields share one edge value. Otherwise one to three
    // fields get an edge of their own; the same field may be hit twice, so that three rounds can
    // leave a single field changed.
    if (draw.Chance(150)) {
        const int value = draw.Edge();
        for (int* field : fields)
            *field = value;
    } else {
        for (int count = draw.Between(1, 3); count > 0; --count)
            *fields[draw.Between(0, 5)] = draw.Edge();
    }
    return statistics;
}

// A rectangle of the page, mostly inside it; sometimes empty, off the page or at the limits of 16 bits.
CSRect drawRect(CDraw& draw, CSize page, int hostilePerThousand)
{
    // The odd rectangles are one of no width, one wholly to the right of the page, one across its
    // top left corner, one over the whole 16-bit range (whose width, 65535, no longer fits in 16
    // signed bits), the full page and its last pixel.
    if (draw.Chance(hostilePerThousand)) {
        switch (draw.Between(0, 5)) {
        case 0:
            return CSRect(10, 10, 10, 20);
        case 1:
            return CSRect(page.cx + 5, 5, page.cx + 50, 40);
        case 2:
            return CSRect(-40, -40, 20, 20);
        case 3:
            return CSRect(-32768, -32768, 32767, 32767);
        case 4:
            return CSRect(0, 0, page.cx, page.cy);
        default:
            return CSRect(page.cx - 1, page.cy - 1, page.cx, page.cy);
        }
    }
    // The inner std::max keeps the range valid for a page of no size: with page.cx = 0 the width
    // is drawn from 1 to 1 and the left edge from 0 to 0, which gives a rectangle from 0 to 1 that
    // sticks out of the page instead of a draw from an empty range.
    const int width = draw.Between(1, std::max(1, std::min(page.cx, 400)));
    // Most rectangles are at most 60 pixels tall, as lines of text are; about three in ten may
    // reach 400.
    const int height = draw.Between(1, std::max(1, std::min(page.cy, draw.Chance(300) ? 400 : 60)));
    const int left = draw.Between(0, std::max(0, page.cx - width));
    const int top = draw.Between(0, std::max(0, page.cy - height));
    return CSRect(left, top, left + width, top + height);
}

// What a host's recogniser answers: readings drawn from the seed and the request's count.
class CDrawnWord : public IRecognizerTextWord {
public:
    // Variants() hands out a view of this array, so it must be filled before the word is given
    // away: growing it later could move the elements away from under a span that the caller still
    // holds.
    CArray<CWordRecognitionVariant> variants;
    std::span<const CWordRecognitionVariant> Variants() const override { return variants; }
};

class CDrawnLine : public IRecognizerTextLine {
public:
    // Null entries are possible here when the recogniser is hostile, as they are in the lines of
    // CDrawnText.
    CArray<CPtr<const IRecognizerTextWord>> words;
    std::span<const CPtr<const IRecognizerTextWord>> Words() const override { return words; }
};

class CDrawnText : public IRecognizerText {
public:
    CArray<CPtr<const IRecognizerTextLine>> lines;
    std::span<const CPtr<const IRecognizerTextLine>> Lines() const override { return lines; }
};

// Answers follow from the recogniser's own seed and the number of the request, and of the request
// itself only the height of its rectangle counts, as a limit on the lines. Both kinds of request
// share one counter, so the same question asked twice gets two different answers, and a change in
// the order of the requests changes what each one is told.
class CDrawnRecognizer : public IRecognizerSession {
public:
    // About one recogniser in twenty says it is not available, and one in ten gives a margin from
    // the odd list. The hostility is a rate per thousand that the answers divide further for their
    // rarer slips; two recognisers in five have 0 and keep to the ordinary readings.
    CDrawnRecognizer(CDraw& draw)
        : seed(draw.Next())
        , isAvailable(!draw.Chance(50))
        , margin(draw.Chance(100) ? draw.Pick({ -40, -1, INT_MAX, INT_MIN, 1000, 100000 }) : draw.Between(0, 8))
        , hostility(draw.Pick({ 0, 0, 20, 100, 300 }))
    {
        draw.Note("recogniser: available " + std::to_string(isAvailable) + ", margin " + std::to_string(margin)
            + ", hostility " + std::to_string(hostility));
    }

    int Requests() const { return requests; }
    // At its next request it analyses the page of the session from inside the running call, as a host that lays out
    // a region from inside its engine would; the verdict of that call is reported under the seed's name.
    void CallFromInside(ISegmentationSession* session, const std::string& seedName)
    {
        // The session is held by a plain pointer that keeps nothing alive, so it must outlast the
        // request that uses it.
        nested = session;
        nestedSeed = seedName;
    }
    // For the case in which no request came and the pointer was not used up: after this call, a
    // later request answers without touching the session.
    void Forget() { nested = nullptr; }

    bool IsAvailable() const override { return isAvailable; }
    int Margin() const override { return margin; }

    CPtr<const IRecognizerText> RecognizeText(const CRecognitionRequest& request) override
    {
        // Comes before the counter moves on. callFromInside clears the pointer before it calls the
        // session, so the requests that the nested call may cause don't nest again.
        if (nested != nullptr)
            callFromInside();
        // A generator of its own for each request: the first one draws from seed + 7919, the
        // second from seed + 15838. How many draws one answer used up therefore has no effect on
        // the next answer.
        CDraw draw(seed + 7919 * static_cast<uint64_t>(++requests));
        // Integer division sets the rate: hostility 300 gives 30 missing texts in a thousand, 20
        // gives 2 and 0 gives none.
        if (draw.Chance(hostility / 10))
            return nullptr;
        const auto text = MakeObject<CDrawnText>();
        // One line at most for each ten pixels of height, and no more than four: a rectangle 25
        // pixels tall gets one or two. The clamp also keeps the range valid for a height below
        // ten. About one text in ten has no lines.
        const int lines = draw.Chance(100) ? 0 : draw.Between(1, std::clamp(request.Rect.Height() / 10, 1, 4));
        for (int line = 0; line < lines; ++line) {
            const auto words = MakeObject<CDrawnLine>();
            if (draw.Chance(hostility / 20)) {
                text->lines.push_back(nullptr);
                continue;
            }
            // In about one line of twenty the lower end is 0, so that a line without words can
            // come up even from a recogniser with no hostility.
            for (int count = draw.Between(draw.Chance(50) ? 0 : 1, 5); count > 0; --count) {
                if (draw.Chance(hostility / 20)) {
                    words->words.push_back(nullptr);
                    continue;
                }
                const auto word = MakeObject<CDrawnWord>();
                // A hostile recogniser now and then returns a word without a single reading.
                const int variants = draw.Chance(hostility / 5) ? 0 : draw.Between(1, 3);
                for (int variant = 0; variant < variants; ++variant)
                    word->variants.push_back(drawReading(draw));
                words->words.push_back(word);
            }
            text->lines.push_back(words);
        }
        return text;
    }

    CArray<CCharRecognitionVariant> RecognizeCharacter(const CRecognitionRequest&) override
    {
        // The counter is the one that RecognizeText uses, but the factor differs, so the two kinds
        // of answer draw from different sequences.
        CDraw draw(seed + 104729 * static_cast<uint64_t>(++requests));
        CArray<CCharRecognitionVariant> readings;
        for (int count = draw.Between(0, 3); count > 0; --count) {
            CCharRecognitionVariant reading;
            // A reading of a character normally holds one string; a hostile one may hold none or
            // two.
            for (int strings = draw.Chance(hostility) ? draw.Between(0, 2) : 1; strings > 0; --strings)
                reading.Strings.push_back(drawText(draw, true));
            reading.Weight = draw.SoundOrEdge(0, 100, hostility);
            readings.push_back(reading);
        }
        return readings;
    }

private:
    // The constructor draws for the first four fields in the order in which they are declared
    // here, whatever the order of its initialiser list. Moving one of them changes which draw it
    // gets, and with that the recogniser that a seed stands for.
    uint64_t seed;
    bool isAvailable;
    int margin;
    int hostility;
    int requests = 0;
    ISegmentationSession* nested = nullptr;
    std::string nestedSeed;

    // Defined further down, because it needs runOperation and say, which are declared after this
    // class.
    void callFromInside();

    CUnicodeString drawText(CDraw& draw, bool isCharacter)
    {
        // Texts that a reader of page numbers or headings may not expect: blanks, a line break, a
        // space between two digits, a lone hyphen and a word of 300 letters.
        if (draw.Chance(hostility))
            return draw.Pick<CUnicodeString>({ L"", L" ", L"\n", L"\u05d0\u05d1", L"\uffff", L"\U0001F600",
                CUnicodeString(300, L'x'), L"1 2", L"-" });
        if (isCharacter)
            return draw.Pick<CUnicodeString>({ L"A", L"a", L"1", L"7", L"I", L"V", L"x", L".", L"\u0416" });
        return draw.Pick<CUnicodeString>({ L"17", L"IV", L"xii", L"Chapter", L"the", L"Page", L"12.5cm", L"3", L"1998",
            L"Introduction", L"a", L"CONTENTS", L"i", L"42", L"5%", L"Fig.", L"Table" });
    }

    CWordRecognitionVariant drawReading(CDraw& draw)
    {
        CWordRecognitionVariant reading;
        reading.Text = drawText(draw, false);
        // The type is drawn apart from the text, so a word such as "Chapter" may come back marked
        // as a number. The hostile branch casts bare numbers to the type, and those need not be
        // among its named values.
        reading.WordType = draw.Chance(hostility / 3)
            ? static_cast<TRecognizedWordType>(draw.Pick({ 2, 3, -1, 99 }))
            : draw.Pick({ RWT_Unknown, RWT_Dictionary, RWT_Number, RWT_RomanNumber, RWT_NumberWithUnit });
        reading.ShapeScore = draw.SoundOrEdge(-50, 20, hostility);
        reading.GeometryScore = draw.SoundOrEdge(-20, 10, hostility);
        reading.LanguageScore = draw.SoundOrEdge(-20, 10, hostility);
        // Sound weights are positive, from 1 to 40. The hostile ones are zero, negative or at the
        // limits of int, where adding up the weights of a line would overflow.
        reading.Weight =
            draw.Chance(hostility) ? draw.Pick({ 0, -1, -5, -300, INT_MAX, INT_MIN }) : draw.Between(1, 40);
        return reading;
    }
};

// Says to go on until it has been asked a drawn number of times.
class CDrawnCallback : public IProcessingCallback {
public:
    explicit CDrawnCallback(int answers)
        : answersLeft(answers)
    {
    }
    bool IsCancelled() const { return isCancelled; }

    bool ReportProgress(int) override
    {
        // The count is compared before it is lowered: with 2 answers the calls give true, true,
        // false, and with 0 the first call already stops the analysis. Later calls keep saying
        // false.
        if (answersLeft-- > 0)
            return true;
        // Remembered so that runOperation can tell an analysis that was stopped from one that ran
        // to its end, since both return normally.
        isCancelled = true;
        return false;
    }
    void ReportMessage(TProcessingMessage, const CUnicodeString&, int) override { }

private:
    int answersLeft;
    bool isCancelled = false;
};

// The host's input, as it hands it over.
struct CHostInput {
    CExtractedObjectsData objects;
    CPageContent content;
    // Decides which black and white image runSeed hands over: an input made from nothing takes the
    // image of its objects, while a drawn one may keep an image of its own.
    bool isDrawn = false;
    // The host turned, mirrored or levelled its scan before it extracted the objects, and says so.
    bool isMoved = false;
};

// Builds a run-length image whose black pixels are those of the region. blackOf goes the other
// way, and moveByHost uses the two to take the ink out of one image, move it and put it into
// another.
CPtr<Image::IImage> imageOf(const Image::IRegion& black, const Image::CImageFormat& format)
{
    // Ink outside the image is cut off first, because the region may reach past the edges:
    // makeFromNothing puts rectangles that lie off the page into its ink.
    const CPtr<Image::IRegion> visible = black.Intersected(CRect(0, 0, format.Width, format.Height));
    std::vector<Image::CRleStroke> strokes;
    for (int y = 0; y < format.Height; ++y) {
        // A row's strokes run up to the place that NextLine gives, so the rows end up one behind
        // the other in a single array, from top to bottom.
        const Image::CRleStroke* line = visible->GetLine(y);
        strokes.insert(strokes.end(), line, Image::NextLine(line));
    }
    return Image::CreateRleImage(format, std::move(strokes));
}

// A small page drawn as the tests draw theirs, in bands from the top: what a careful host's engine would give.
CPtr<const IPageObjects> drawPage(CDraw& draw)
{
    const int resolution = draw.Chance(30) ? draw.Pick({ 18, 19, 24, 9600, 4800 })
                                           : draw.Pick({ 72, 100, 150, 150, 200, 200, 300, 300, 400, 600 });
    // The page is 2 to 6 inches wide at its resolution, held between 200 and 1100 pixels: 300 dpi
    // at 3.5 inches gives 1050. At 600 dpi even two inches are 1200, so such a page is 1100 wide,
    // and at 18 dpi six inches are 108, so it gets 200.
    const int width = std::clamp(resolution * draw.Between(20, 60) / 10, 200, 1100);
    const int height = std::clamp(resolution * draw.Between(20, 80) / 10, 200, 1400);
    const TTextGraphicsType script = draw.Chance(100)
        ? draw.Pick({ TGT_Chinese, TGT_Japanese, TGT_Korean, TGT_Hebrew, TGT_Arabic, TGT_Cyrillic, TGT_Thai })
        : TGT_Latin;
    CTestPage page({ .width = width, .height = height, .resolution = resolution, .script = script });
    // The size of the text follows the width: 1100 / 60 = 18 gives kernels of 15 to 22 pixels.
    // Below 600 the width counts as 600, which gives 7 to 14, so that a small page still has
    // letters of a readable size.
    const int kernel = std::clamp(std::max(width, 600) / 60 + draw.Between(-3, 4), 5, 24);
    draw.Note("drawn page " + std::to_string(width) + " x " + std::to_string(height) + " at "
        + std::to_string(resolution) + " dpi, script " + std::to_string(script) + ", kernel " + std::to_string(kernel));

    const int margin = std::max(4, width / 20);
    const int left = margin;
    const int right = width - margin;
    // Where the free part of the page begins. Each element is drawn from here down, and the end of
    // the loop moves it past the element.
    int top = margin;
    const CTextStyle style{ .kernelHeight = kernel,
        .alignment = draw.Pick({ TTestAlignment::Justified, TTestAlignment::Left, TTestAlignment::Centered }) };
    const int lineHeight = 2 * kernel + 4;
    // A paragraph needs the room of a line.
    const auto paragraph = [&](const CSRect& rect) {
        if (rect.Height() >= 3 * kernel && rect.Width() >= 4 * kernel)
            page.Paragraph(rect, style);
    };
    for (int count = draw.Between(1, 6); count > 0; --count) {
        // The loop stops when fewer than six kernels of height are left. As a band is at least
        // three kernels and is cut to the room, an element's rectangle does not cross the bottom
        // margin.
        const int room = height - margin - top;
        if (room < 6 * kernel)
            break;
        // Fifteen has no case of its own and goes to the default, which strews specks.
        const int element = draw.Between(0, 19);
        const int band = std::min(room, draw.Between(3, 14) * kernel);
        const CSRect rect(left, top, right, top + band);
        draw.Note("element " + std::to_string(element) + " in " + toString(rect));
        switch (element) {
        case 0:
            page.Line({ left, top, left + (right - left) * draw.Between(30, 100) / 100, top + lineHeight });
            top += lineHeight;
            break;
        case 1:
        case 2:
            // The count that the width allows is cut to a drawn limit: with kernel 18 and 990
            // pixels between the margins, 990 / 216 = 4, which becomes 1, 2 or 3. A narrow page
            // gets a single column.
            page.Columns(rect, std::clamp((right - left) / (12 * kernel), 1, draw.Between(1, 3)), 3 * kernel, style);
            break;
        case 3:
            paragraph(rect);
            break;
        case 4:
            page.Rule({ left, top, right, top + draw.Between(1, 5) });
            top += 5;
            break;
        case 5:
            page.Leader({ left, top, right, top + draw.Between(2, 4) });
            top += 4;
            break;
        case 6:
        case 7: {
            const int rows = draw.Between(2, 5);
            const int columns = std::clamp((right - left) / (10 * kernel), 1, 4);
            const CSRect table(left, top, right, top + rows * (4 * kernel + 8));
            // The table's height follows from its rows and not from the band: five rows at kernel
            // 10 take 5 * 48 = 240 pixels. One that would cross the bottom margin is not drawn,
            // and its band stays empty.
            if (table.bottom > height - margin)
                break;
            const CTableStyle tableStyle{ .rows = rows, .columns = columns, .kernelHeight = kernel };
            if (element == 6)
                page.RuledTable(table, tableStyle);
            else
                page.UnruledTable(table, tableStyle);
            // Needed because a table may be taller than the band; without it the next element
            // would be drawn over the lower rows.
            top = table.bottom;
            break;
        }
        case 8:
            page.Photo({ left, top, left + (right - left) * draw.Between(20, 90) / 100, rect.bottom });
            break;
        case 9:
            // As wide as it is tall, within the margins.
            page.Drawing({ left, top, std::min(right, left + std::max(10, band)), rect.bottom });
            break;
        case 10:
            page.InvertedBand({ left, top, right, top + std::max(band, 5 * kernel) }, style);
            top += std::max(band, 5 * kernel) - band;
            break;
        case 11:
            page.Tint(rect, draw.Between(120, 230));
            // The inset takes one kernel from the top and one from the bottom, so a band of less
            // than five kernels leaves under three for the text, and the tint then stays without a
            // paragraph.
            paragraph(rect.Inflated(-2 * kernel, -kernel));
            break;
        case 12:
            page.Texture(rect);
            break;
        case 13:
            page.VerticalLine({ left, top, left + kernel + 4, rect.bottom });
            paragraph({ left + 4 * kernel, top, right, rect.bottom });
            break;
        case 14:
            page.Frame(rect);
            paragraph(rect.Inflated(-kernel, -kernel));
            break;
        case 16: {
            // Numbered lines: what the recogniser is asked to read as line numbers.
            const int pitch = 5 * kernel / 2 + 2;
            // At kernel 10 a line is 24 pixels tall and the pitch is 27, which leaves three white
            // pixels between lines. The number takes the first two kernels of the width and the
            // text starts at the fifth, so that the two stand apart.
            for (int y = top; y + lineHeight <= rect.bottom; y += pitch) {
                page.Line({ left, y, left + 2 * kernel, y + lineHeight });
                page.Line({ left + 5 * kernel, y, right, y + lineHeight });
            }
            break;
        }
        case 17: {
            // A drop cap beside the first lines.
            const int capHeight = std::min(static_cast<int>(band), 3 * lineHeight);
            // The cap is three quarters as wide as it is tall, and the text starts one cap height
            // from the left, so a quarter of that height stays white between them. The lines below
            // the cap keep the same indent.
            page.Word({ left, top, left + capHeight * 3 / 4, top + capHeight });
            for (int y = top; y + lineHeight <= rect.bottom; y += 5 * kernel / 2 + 2)
                page.Line({ left + capHeight, y, right, y + lineHeight });
            break;
        }
        case 18: {
            // A chart: axes, a curve and short labels, whose text the recogniser is asked about.
            const CSRect chart(left + 3 * kernel, top, std::min(right, left + 3 * kernel + 2 * band), rect.bottom);
            // The chart starts three kernels in from the left margin, which leaves room for a
            // label beside its axis. A chart under six kernels either way is skipped, as the axes,
            // the curve and the labels take their places from its edges.
            if (chart.Height() < 6 * kernel || chart.Width() < 6 * kernel)
                break;
            page.Rule({ chart.left, chart.top, chart.left + 2, chart.bottom - lineHeight });
            page.Rule({ chart.left, chart.bottom - lineHeight - 2, chart.right, chart.bottom - lineHeight });
            page.Drawing({ chart.left + 10, chart.top + 4, chart.right - 4, chart.bottom - lineHeight - 8 });
            page.Line({ chart.left + 4, chart.bottom - lineHeight + 2, chart.left + 4 * kernel, chart.bottom });
            page.Line({ left, chart.top, left + 2 * kernel, chart.top + lineHeight });
            break;
        }
        case 19:
            // Page furniture: a running title at the top and a page number at the foot.
            if (margin >= lineHeight + 4) {
                // Drawn only when the margin can hold a line with some white around it: at kernel
                // 10 a line takes 24 pixels, so the margin must be at least 28. Otherwise the
                // title would run into the first element of the text area.
                page.Line({ left, 2, left + (right - left) / 3, 2 + lineHeight });
                page.Line({ width / 2 - kernel, height - lineHeight - 2, width / 2 + kernel, height - 2 });
            }
            paragraph(rect);
            break;
        default:
            // Guards the two draws below, whose upper ends would otherwise fall under their lower
            // ends.
            if (right - 4 < left || rect.bottom - 4 < top)
                break;
            for (int speck = draw.Between(1, 30); speck > 0; --speck) {
                const int x = draw.Between(left, right - 4);
                const int y = draw.Between(top, rect.bottom - 4);
                // One in three is a mark of three by three pixels; the others are specks of one to
                // three pixels each way.
                if (speck % 3 == 0)
                    page.Mark({ x, y, x + 3, y + 3 });
                else
                    page.Speck({ x, y, x + draw.Between(1, 3), y + draw.Between(1, 3) });
            }
            break;
        }
        // The bottom of the band wins unless a table has moved `top` further down. A gap of one
        // kernel keeps the next element apart from this one.
        top = std::max(top, static_cast<int>(rect.bottom)) + kernel;
    }
    if (draw.Chance(100))
        page.Content().IsInverted = true;
    return page.PageObjects();
}

// Collects the strokes of the image row by row into a region whose first row lies at y = 0, so
// that a transform can be applied to the ink.
CPtr<Image::IRegion> blackOf(const Image::IImage& image)
{
    const auto reader = image.GetImageReader<Image::IRLEImageReader>();
    std::vector<Image::CRleStroke> strokes;
    for (int y = 0; y < image.GetHeight(); ++y) {
        const Image::CRleStroke* line = reader->Line(y);
        strokes.insert(strokes.end(), line, Image::NextLine(line));
    }
    auto region = Image::MakeRegion();
    region->SetLines(strokes.data(), image.GetHeight(), { 0, 0 });
    return region;
}

// How a host moved its scan onto the upright page from which it extracted the objects: the motion from the scan to the
// objects, the scan's size and the part of the scan that the objects were extracted from (null for all of it).
struct CHostMotion {
    // Maps a point of the host's scan to the page of the objects. Its inverse turns the drawn page
    // back into the scan.
    CPageTransform imageToObjects;
    CSize scanSize;
    // Given in the coordinates of the scan and not in those of the objects.
    CPtr<const Image::IRegion> region;
    std::string name;
};

// A quarter or half turn or a mirror, or a product of the two, of a scan that may have a border around the page.
CHostMotion drawTurn(CDraw& draw, CSize upright)
{
    // Three is a mirror alone, four and five join a mirror with a turn, and the remaining three
    // values are plain turns, which makes those half of all. The rotation is drawn for a plain
    // mirror too, where it goes unused.
    const int kind = draw.Between(0, 5);
    const auto rotation = static_cast<TRotationType>(draw.Pick({ 1, 2, 3 }));
    const bool isQuarter = kind != 3 && rotation != RT_UpsideDown;
    // The size of the scan before the turn. For an upright page of 200 by 300 a quarter turn must
    // start from 300 by 200; a half turn and a mirror keep the size.
    const CSize turned = isQuarter ? CSize(upright.cy, upright.cx) : upright;
    CPageTransform motion;
    std::string name;
    switch (kind) {
    case 3:
        motion = CPageTransform::Mirror(upright);
        name = "mirrored";
        break;
    case 4:
        // Each step is given the size of the page it acts on. Here the mirror comes first and
        // works on the scan, so it takes the turned size; in the next case the mirror follows the
        // turn and takes the upright one. With the sizes exchanged, a quarter turn would put the
        // ink off the page.
        motion = CPageTransform::Mirror(turned).Then(CPageTransform::Turn(rotation, turned));
        name = "mirrored, then turned " + std::to_string(rotation);
        break;
    case 5:
        motion = CPageTransform::Turn(rotation, turned).Then(CPageTransform::Mirror(upright));
        name = "turned " + std::to_string(rotation) + ", then mirrored";
        break;
    default:
        motion = CPageTransform::Turn(rotation, turned);
        name = "turned " + std::to_string(rotation);
        break;
    }
    CHostMotion result{ motion, turned, nullptr, name };
    if (draw.Chance(300)) {
        // The host cropped the page out of a larger scan.
        const int border = draw.Between(1, 30);
        // The border is taken off before the motion, so the motion itself stays as it was for the
        // bare page. With a border of 10 around 300 by 200, the scan is 320 by 220, the region
        // runs from (10, 10) to (310, 210), and its corner (10, 10) goes to (0, 0) before the
        // turn.
        result.imageToObjects = CPageTransform::Shift(-border, -border).Then(motion);
        result.scanSize = CSize(turned.cx + 2 * border, turned.cy + 2 * border);
        result.region = Image::MakeRegion(CRect(border, border, border + turned.cx, border + turned.cy));
        result.name += ", cropped by " + std::to_string(border);
    }
    return result;
}

// A small rotation about the page's centre, that levels a skewed scan, and the scan's own region, which leaves out the
// corners that the rotation turned off the page; now and then the exact turned shape of the page, or a steep angle.
CHostMotion drawLevelling(CDraw& draw, CSize upright)
{
    // Mostly from -3 to 3 degrees in steps of a hundredth, and in about one draw of ten a steep
    // angle from the list.
    const double degrees =
        draw.Chance(100) ? draw.Pick({ 10.0, -20.0, 30.0, 44.0, -45.0 }) : draw.Between(-300, 300) / 100.0;
    // The page's centre is moved to the origin, the rotation is applied there, and the centre is
    // moved back. Integer division cuts towards zero for both signs, so the two shifts cancel for
    // an odd side as well: 201 gives -100 and then 100.
    const CPageTransform motion = CPageTransform::Shift(-upright.cx / 2, -upright.cy / 2)
                                      .Then(CPageTransform::Rotation(degrees))
                                      .Then(CPageTransform::Shift(upright.cx / 2, upright.cy / 2));
    const CRect page = CRect::FromSize(upright);
    CHostMotion result{ motion, upright, nullptr, "levelled by " + std::to_string(degrees) + " degrees" };
    if (draw.Chance(150)) {
        // The page, less one pixel all round, is taken back through the rotation and cut to the
        // scan. That gives a slanted shape, whereas the usual region below is an upright
        // rectangle.
        result.region = motion.Inverse().Apply(*Image::MakeRegion(page.Inflated(-1)))->Intersected(page);
        result.name += ", the page's turned shape";
        return result;
    }
    const double slope = std::abs(std::sin(degrees * std::numbers::pi / 180));
    // A corner strays sideways by about half the height times the sine of the angle. For 1000
    // pixels and 3 degrees that is 26, and with the 3 added the inset is 29.
    CSize inset(static_cast<int>(upright.cy * slope / 2) + 3, static_cast<int>(upright.cx * slope / 2) + 3);
    // The first inset is an estimate, so it is doubled until the inner rectangle stays on the page
    // when it is moved, at most six times.
    for (int tries = 0; tries < 6 && !motion.MovesWithin(page.Inflated(-inset.cx, -inset.cy), page); ++tries)
        inset = CSize(inset.cx * 2, inset.cy * 2);
    const CRect inner = page.Inflated(-inset.cx, -inset.cy);
    // For a steep angle the inset may use up the whole page; the region is then a single pixel, so
    // that it isn't empty.
    result.region = Image::MakeRegion(inner.IsEmpty() ? CRect(0, 0, 1, 1) : inner);
    return result;
}

// The scan of a drawn page as the host had it before it moved it, the objects being those of the drawn page.
void moveByHost(CDraw& draw, CHostInput& input)
{
    // A reference into the content, whose image is replaced further down. The size, the ink and
    // the resolution are all taken from it before that assignment, which may release the image.
    const Image::IImage& upright = *input.content.BlackWhiteImage;
    const CSize uprightSize(upright.GetWidth(), upright.GetHeight());
    const bool isTurned = draw.Chance(600);
    const CHostMotion motion = isTurned ? drawTurn(draw, uprightSize) : drawLevelling(draw, uprightSize);
    // What the host's levelling left of the skew, which the analysis may straighten further.
    if (!isTurned && draw.Chance(500)) {
        // From -3 to 3 degrees in tenths, kept as a fraction: 25 over 10 stands for two and a half
        // degrees.
        input.content.SkewAngle = rational(draw.Between(-30, 30), 10);
        input.content.IsSkewCorrected = draw.Chance(500);
    }
    // The objects stay where they were drawn and the ink is moved by the inverse, so that applying
    // imageToObjects to the new scan brings the ink back under its objects.
    const auto scanBlack = motion.imageToObjects.Inverse().Apply(*blackOf(upright));
    input.content.BlackWhiteImage =
        imageOf(*scanBlack, Image::CImageFormat(motion.scanSize.cx, motion.scanSize.cy, upright.GetResolution()));
    // These images aren't moved along with the ink, so they are dropped rather than handed over
    // beside a scan that they no longer match.
    input.content.OriginalImage = nullptr;
    input.content.ColorImage = nullptr;
    input.content.ImageToObjects = motion.imageToObjects;
    input.content.Region = motion.region;
    // States a rotation type beside the transform; neither the pixels nor the objects are turned
    // for it.
    if (draw.Chance(300))
        input.content.RotationType = static_cast<TRotationType>(draw.Pick({ 0, 1, 2, 3 }));
    input.isMoved = true;
    draw.Note("the host's scan, " + motion.name + ", " + std::to_string(motion.scanSize.cx) + " x "
        + std::to_string(motion.scanSize.cy) + ", rotation type " + std::to_string(input.content.RotationType)
        + ", skew " + std::to_string(input.content.SkewAngle.Numerator()) + "/"
        + std::to_string(input.content.SkewAngle.Denominator()));
}

// The settings that a host stores before an analysis, some of them none of their choices.
void storeSettings(CDraw& draw)
{
    const std::wstring pageSection = L"Paginax.Segmentation\\PageAnalysisParams";
    const std::wstring tableSection = L"Paginax.Segmentation\\TableAnalysisParams";
    const std::wstring modelSection = L"Paginax.Segmentation\\DocumentModelGenerator";
    const std::wstring tableModelSection = L"Paginax.Segmentation\\TableAnalyzer";
    for (int count = draw.Between(1, 4); count > 0; --count) {
        const int kind = draw.Between(0, 3);
        const std::wstring section = kind == 0 ? pageSection
            : kind == 1                        ? tableSection
            : kind == 2                        ? modelSection
                                               : tableModelSection;
        const auto keys = DeclaredSettingKeys(section);
        // A section that declares no keys is passed over, since there would be no index to draw.
        if (keys.empty())
            continue;
        const std::wstring& key = keys[draw.Between(0, SizeOf(keys) - 1)];
        // Starts from a number of 0 to 2. About three in ten are then replaced by a number outside
        // that range, and three in ten of the rest by a text, some of which are no plain choices
        // either. The variant thus holds an int or a wide string, as a host might store.
        CSettingValue value = draw.Between(0, 2);
        if (draw.Chance(300))
            value = draw.Pick({ -1, 3, 4, INT_MIN, INT_MAX });
        else if (draw.Chance(300))
            value = draw.Pick<std::wstring>({ L"True", L"False", L"Default", L"Maybe", L"", L"2", L"-1" });
        // Goes into settings shared by the whole process, so runSeed must reset them before the
        // next seed.
        SetSetting(section, key, value);
        draw.Note("setting " + narrow(section) + " " + narrow(key) + " = "
            + std::visit(
                [](const auto& stored) {
                    // A text is shown in quotes, so that the number 2 and the text "2" can be told
                    // apart in the trace.
                    if constexpr (std::is_same_v<std::decay_t<decltype(stored)>, int>)
                        return std::to_string(stored);
                    else
                        return "\"" + narrow(stored) + "\"";
                },
                value));
    }
}

// The parameters of a host that sets them itself; the mode is a real one.
void drawParams(CDraw& draw, IPageAnalysisParams& page, ITableAnalysisParams& table)
{
    // Each switch is on in about one input of five, so that a few are usually on together and
    // seldom very many. The order of these statements fixes which draw goes to which switch.
    const auto flag = [&] { return draw.Chance(200); };
    page.ProhibitTableDetection(flag());
    page.SetAggressiveTableDetection(flag());
    page.ProhibitPictureDetection(flag());
    page.ProhibitChartTextDetection(flag());
    page.ProhibitHiddenTextDetection(flag());
    page.ProhibitSeparatorDetection(flag());
    page.ProhibitSolidLayerDetection(flag());
    page.ProhibitModelAnalysis(flag());
    page.SetGreedyModelAnalysis(flag());
    page.ProhibitDoublePageModel(flag());
    page.ProhibitShadowModel(flag());
    page.EnableTextExtractionMode(draw.Chance(100));
    page.ProhibitSingleColumnModel(flag());
    page.SetMixedDirectionTextMode(static_cast<TMixedDirectionTextMode>(draw.Between(0, 3)));
    table.SetSingleLine(flag());
    table.SetSplitOnlyBySeparators(flag());
    table.SetDetectCellsInversion(flag());
    table.SetDetectCellsOrientation(flag());
}

// What the host changes between two calls: a switch, or the mode, which may then be no real one.
void changeParams(CDraw& draw, IPageAnalysisParams& page, ITableAnalysisParams& table)
{
    // Only the first case sets a mode outside 0 to 3. It then stays until the second case draws a
    // real one, so several calls in a row may run with it; runSeed therefore asks about the mode
    // before each call and not just after a change.
    switch (draw.Between(0, 5)) {
    case 0:
        page.SetMixedDirectionTextMode(static_cast<TMixedDirectionTextMode>(draw.Pick({ -1, 4, 7, INT_MIN, INT_MAX })));
        break;
    case 1:
        page.SetMixedDirectionTextMode(static_cast<TMixedDirectionTextMode>(draw.Between(0, 3)));
        break;
    case 2:
        // Flips the present state, so the same draw later on puts it back.
        page.ProhibitModelAnalysis(!page.IsModelAnalysisProhibited());
        break;
    case 3:
        page.EnableTextExtractionMode(!page.IsTextExtractionModeEnabled());
        break;
    case 4:
        page.ProhibitTableDetection(!page.IsTableDetectionProhibited());
        page.ProhibitSeparatorDetection(!page.IsSeparatorDetectionProhibited());
        break;
    default:
        table.SetSingleLine(!table.IsSingleLine());
        table.SetDetectCellsOrientation(!table.ShouldDetectCellsOrientation());
        break;
    }
}

// Objects made from nothing, as an engine that labels its own ink would give them, and an image that may not even
// hold them.
void makeFromNothing(CDraw& draw, CHostInput& input)
{
    Image::CImageFormat format(draw.Between(1, 1200), draw.Between(1, 1600), 300);
    if (draw.Chance(100)) {
        // The widest page is given a height of 1 to 8, which keeps its image small. Zero is drawn
        // for either side as well, and then no image is made at the end.
        format.Width = draw.Pick({ 0, 1, 2, 32512 });
        format.Height = format.Width == 32512 ? draw.Between(1, 8) : draw.Pick({ 0, 1, 3, 200 });
    }
    format.XResolution = draw.Chance(100) ? draw.Pick({ 1, 17, 18, 9600, 9601, INT_MAX }) : draw.Between(50, 600);
    // The two resolutions are the same in about 95 of 100 pages.
    format.YResolution = draw.Chance(50) ? draw.Pick({ 196, 1, 9601, format.XResolution / 2 + 1 }) : format.XResolution;
    const CSize page(format.Width, format.Height);
    draw.Note("page from nothing " + std::to_string(format.Width) + " x " + std::to_string(format.Height) + " at "
        + std::to_string(format.XResolution) + " x " + std::to_string(format.YResolution));

    // The rectangles that become black in the image at the end: letters, rules and dots. White and
    // gradient separators, zones and texture areas add nothing to it.
    std::vector<CRect> ink;
    CExtractedObjectsData& data = input.objects;
    // One rate per thousand for the whole page, so that one page in four is made without the slips
    // that depend on it.
    const int hostile = draw.Pick({ 0, 5, 20, 60 });
    const auto infoOf = [&](const CSRect& rect, bool isInverted) {
        const auto info = MakeObject<CRasterObjectInfo>();
        const int letters = draw.Between(1, 6);
        for (int letter = 0; letter < letters; ++letter) {
            // Cuts the rectangle into equal slices and leaves the last pixel of each slice white:
            // 60 pixels from 0 and three letters give 0 to 19, 20 to 39 and 40 to 59. A letter is
            // at least one pixel wide, so in a rectangle narrower than its letters they overlap.
            const int from = rect.left + rect.Width() * letter / letters;
            const int to = std::max(from + 1, rect.left + rect.Width() * (letter + 1) / letters - 1);
            CSRect letterRect(from, rect.top, to, rect.bottom);
            if (draw.Chance(hostile))
                letterRect = drawRect(draw, page, 500);
            const CRasterStatistics statistics = drawStatistics(draw, letterRect, hostile);
            const auto component = MakeObject<CRasterComponent>(letterRect, statistics, isInverted);
            // Sums of statistics at the limits of int overflow as the host makes them; rarely drawn, so that what
            // the analysis does with such objects is reached too.
            const bool isSound = statistics == solidOf(letterRect);
            // Accumulating adds a component's numbers to the object's total. A sound component is
            // added that way in about 80 of 100 cases and an odd one in 2; the others are merely
            // attached.
            if (draw.Chance(isSound ? 800 : 20))
                info->AccumulateRasterComponent(component);
            else
                info->AddRasterComponent(component);
            // The list shares the component with the word's raster information; it isn't a copy.
            data.rasterComponents.push_back(component);
            ink.push_back(letterRect);
        }
        // Replaces the total by spoilt statistics, whatever the components add up to.
        if (draw.Chance(hostile))
            info->SetStatistics(drawStatistics(draw, rect, 1000));
        return info;
    };

    for (int count = draw.Between(0, 150); count > 0; --count) {
        const CSRect rect = drawRect(draw, page, hostile / 2);
        const auto word = MakeObject<CWordFragment>(rect, drawQuality(draw, hostile), drawQuality(draw, hostile));
        // A hostile kind is any mix of the lowest ten bits, combinations that contradict each
        // other included.
        word->SetKind(draw.Chance(hostile)
                ? draw.Between(0, 1023)
                : draw.Pick<unsigned>({ WFK_AnyText | WFK_SmallLetterText, WFK_AnyText | WFK_CapitalLetterText,
                    WFK_Picture, WFK_PunctuationMark, WFK_AnyText | WFK_Letter, 0u }));
        if (draw.Chance(700)) {
            // A quarter of the height lies above the kernel and a fifth below it: for a word from
            // 100 to 140 the kernel runs from 110 to 132. The hostile draw may exchange the two
            // ends, make them equal or put them outside the word.
            const int upper = rect.top + rect.Height() / 4;
            const int base = rect.bottom - rect.Height() / 5;
            if (draw.Chance(hostile))
                word->SetKernel(
                    draw.Pick({ base, rect.top - 10, upper }), draw.Pick({ upper, rect.bottom + 10, base }));
            else if (base > upper)
                word->SetKernel(upper, base);
        }
        word->SetInverted(draw.Chance(50));
        // Must come after SetInverted, since the components are given the word's own inversion.
        if (draw.Chance(800))
            word->SetRasterInfo(infoOf(rect, word->IsInverted()));
        if (draw.Chance(hostile / 4))
            word->SetShape(Image::MakeRegion(CRect(rect)));
        (draw.Chance(30) ? data.verticalWordFragments : data.wordFragments).push_back(word);
        // The flag is drawn apart from the list that took the word, so a vertical word may stand
        // among the horizontal ones and the other way round. The list shares the object, so
        // setting the flag after the word was added still reaches it.
        if (draw.Chance(30))
            word->SetVertical(true);
    }
    for (int count = draw.Between(0, 12); count > 0; --count) {
        const bool isVertical = draw.Chance(500);
        CSRect rect = drawRect(draw, page, hostile / 2);
        // A sound separator is cut to 1 to 4 pixels across its direction; a hostile one keeps the
        // drawn rectangle, however thick.
        if (!draw.Chance(hostile))
            rect = isVertical ? CSRect(rect.left, rect.top, rect.left + draw.Between(1, 4), rect.bottom)
                              : CSRect(rect.left, rect.top, rect.right, rect.top + draw.Between(1, 4));
        switch (draw.Between(0, 3)) {
        case 0: {
            const auto rule = MakeObject<CBlackSeparator>(rect, isVertical, drawQuality(draw, hostile));
            if (draw.Chance(800))
                rule->SetRasterInfo(draw.Chance(500)
                        ? MakeObject<CRasterObjectInfo>(drawStatistics(draw, rect, hostile))
                        : infoOf(rect, false));
            rule->SetInverted(draw.Chance(30));
            ink.push_back(rect);
            data.blackSeparators.push_back(rule);
            break;
        }
        case 1: {
            const auto dots = MakeObject<CRasterComponents>();
            // At least 1 even for an empty rectangle: the loop moves on by three sizes, and a size
            // of 0 would never move it.
            const int size = std::max(1, rect.MinDimension());
            // One dot and then a gap of two dots: a leader 2 pixels thick and 20 long has dots at
            // 0, 6, 12 and 18.
            for (int step = 0; step + size <= rect.Length(isVertical ? AX_Vertical : AX_Horizontal); step += 3 * size) {
                const CSRect dot = isVertical
                    ? CSRect(rect.left, rect.top + step, rect.right, rect.top + step + size)
                    : CSRect(rect.left + step, rect.top, rect.left + step + size, rect.bottom);
                dots->AddObject(MakeObject<CRasterComponent>(dot, drawStatistics(draw, dot, hostile)));
                ink.push_back(dot);
            }
            data.dottedSeparators.push_back(MakeObject<CDottedSeparator>(
                rect, isVertical, drawQuality(draw, hostile), draw.Chance(100) ? nullptr : dots.Ptr()));
            break;
        }
        case 2:
            data.whiteSeparators.push_back(MakeObject<CWhiteSeparator>(rect, isVertical, drawQuality(draw, hostile)));
            break;
        default:
            data.gradientSeparators.push_back(MakeObject<CGradientSeparator>(
                rect, isVertical, drawQuality(draw, hostile), draw.SoundOrEdge(1, 255, hostile)));
            break;
        }
    }
    for (int count = draw.Chance(200) ? draw.Between(1, 3) : 0; count > 0; --count)
        data.invertedZones.push_back(
            MakeObject<CInvertedZone>(drawRect(draw, page, hostile), drawQuality(draw, hostile)));
    for (int count = draw.Chance(100) ? draw.Between(1, 2) : 0; count > 0; --count)
        data.textureAreas.push_back(MakeObject<CTextureArea>(drawRect(draw, page, hostile)));
    data.invertedZoneMargin = draw.SoundOrEdge(0, 10, hostile);

    // An image needs positive sides and resolutions. Without them it stays null, runSeed counts
    // the page as 100 by 100, and the constructor of the page objects gets the input as it is.
    if (format.Width > 0 && format.Height > 0 && format.XResolution > 0 && format.YResolution > 0) {
        // imageOf cuts off the ink beyond the page, so an object that lies off the page has no
        // pixels in the image.
        data.image = imageOf(*Image::MakeRegion(ink), format);
        if (draw.Chance(500))
            data.extendedImage = CExtendedRleImage::Label(data.image);
        if (draw.Chance(300))
            data.gradientImage = CExtendedRleImage::Label(data.image);
    } else {
        data.image = nullptr;
    }
    input.content.ExtractionParams = CreateObjectsExtractionParams(
        draw.Chance(50) ? draw.Pick({ TGT_Chinese, TGT_Hebrew, TGT_Cyrillic }) : TGT_Latin);
}

// Replaces one object of the list by a changed copy.
template<class T, class TChange>
bool changeOne(CDraw& draw, CObjects<T>& objects, const TChange& change)
{
    // An empty list is left alone; the result tells the caller that nothing was changed.
    if (objects.empty())
        return false;
    CPtr<const T>& object = objects[draw.Between(0, SizeOf(objects) - 1)];
    // The lists hold pointers to const objects that other lists may share, so the change is made
    // on a copy, and only this one entry is pointed at it. The other holders keep the old object,
    // which can itself be the inconsistency that the change is after.
    const auto copy = MakeObject<T>(*object);
    change(*copy);
    object = copy;
    return true;
}

// Builds new raster information beside the old one, which may be shared. Without any old one it
// starts from empty statistics, and the first two cases then have no components to carry over.
CPtr<const CRasterObjectInfo> changedInfo(CDraw& draw, const CRasterObjectInfo* info, const CRect& rect, CSize page)
{
    const auto changed = MakeObject<CRasterObjectInfo>(info != nullptr ? info->Statistics() : CRasterStatistics{});
    switch (draw.Between(0, 2)) {
    case 0:
        // The components are kept and the total is replaced, so that the two disagree.
        changed->SetStatistics(drawStatistics(draw, rect, 1000));
        if (info != nullptr) {
            for (const auto& component : info->Components())
                changed->AddRasterComponent(component);
        }
        break;
    case 1:
        if (info != nullptr) {
            for (const auto& component : info->Components()) {
                // Components are copied before a change for the same reason as in changeOne; about
                // half of them get spoilt statistics.
                const auto copy = MakeObject<CRasterComponent>(*component);
                if (draw.Chance(500))
                    copy->SetStatistics(drawStatistics(draw, copy->Rect(), 1000));
                changed->AddRasterComponent(copy);
            }
        }
        break;
    default:
        // Drops the old components and adds a single new one, whose statistics are taken from the
        // object's rectangle while its own rectangle is drawn elsewhere.
        changed->AccumulateRasterComponent(
            MakeObject<CRasterComponent>(drawRect(draw, page, 500), drawStatistics(draw, rect, 500)));
        break;
    }
    return changed;
}

template<class T>
bool listTwice(CDraw& draw, CObjects<T>& objects)
{
    if (objects.empty())
        return false;
    // Adds the same pointer again and not a copy, so one object stands in the list at two places.
    objects.push_back(objects[draw.Between(0, SizeOf(objects) - 1)]);
    return true;
}

// Changes one thing of the objects, as a host's slip or an odd engine would.
void changeObjects(CDraw& draw, CExtractedObjectsData& data, CSize page)
{
    // Twenty-four has no case and goes to the default. A change that finds its list empty does
    // nothing, so the trace may name a change that left the objects as they were.
    const int change = draw.Between(0, 24);
    draw.Note("object change " + std::to_string(change));
    switch (change) {
    case 0:
        changeOne(draw, data.wordFragments, [&](CWordFragment& word) { word.SetTextQuality(drawQuality(draw, 1000)); });
        break;
    case 1:
        changeOne(draw, data.wordFragments,
            [&](CWordFragment& word) { word.SetPunctuationQuality(drawQuality(draw, 1000)); });
        break;
    case 2:
        changeOne(draw, data.wordFragments, [&](CWordFragment& word) {
            const CSRect rect = word.Rect();
            // The five kernels: negative ends, ends that have changed places, a kernel larger than
            // the word, one of no height and one of a single pixel.
            switch (draw.Between(0, 4)) {
            case 0:
                word.SetKernel(-1, -1);
                break;
            case 1:
                word.SetKernel(rect.bottom - 1, rect.top + 1);
                break;
            case 2:
                word.SetKernel(rect.top - 20, rect.bottom + 20);
                break;
            case 3:
                word.SetKernel(rect.top + 1, rect.top + 1);
                break;
            default:
                word.SetKernel(rect.top, rect.top + 1);
                break;
            }
        });
        break;
    case 3:
        changeOne(draw, data.wordFragments, [&](CWordFragment& word) { word.SetKind(draw.Between(0, 1023)); });
        break;
    case 4:
        changeOne(draw, data.wordFragments, [&](CWordFragment& word) { word.SetInverted(!word.IsInverted()); });
        break;
    case 5:
        // The word stays in the list of horizontal words, so its flag contradicts its place.
        changeOne(draw, data.wordFragments, [&](CWordFragment& word) { word.SetVertical(true); });
        break;
    case 6:
        changeOne(draw, data.wordFragments, [&](CWordFragment& word) {
            const CSRect rect = word.Rect();
            // Half the time a new rectangle that is often an odd one, otherwise the lower half of
            // the old. The raster information isn't touched and still describes the whole word.
            word.SetRect(draw.Chance(500) ? drawRect(draw, page, 700)
                                          : CSRect(rect.left, rect.top + rect.Height() / 2, rect.right, rect.bottom));
        });
        break;
    case 7:
        changeOne(draw, data.wordFragments, [&](CWordFragment& word) { word.SetRasterInfo(nullptr); });
        break;
    case 8:
    case 9:
        changeOne(draw, data.wordFragments,
            [&](CWordFragment& word) { word.SetRasterInfo(changedInfo(draw, word.RasterInfo(), word.Rect(), page)); });
        break;
    case 10:
        changeOne(draw, data.wordFragments, [&](CWordFragment& word) {
            const CSRect rect = word.Rect();
            // The shape covers the left half of the word. The rectangle was read beforehand, so
            // that SetRect can state the full one again and leave shape and rectangle at odds.
            word.SetShape(
                Image::MakeRegion(CRect(rect.left, rect.top, rect.left + std::max(1, rect.Width() / 2), rect.bottom)));
            if (draw.Chance(500))
                word.SetRect(rect);
        });
        break;
    case 11:
        // Falls back on the rules when the page has no words.
        if (!listTwice(draw, data.wordFragments))
            listTwice(draw, data.blackSeparators);
        break;
    case 12:
        if (!data.wordFragments.empty()) {
            // The same word then stands among the horizontal and among the vertical words.
            data.verticalWordFragments.push_back(data.wordFragments[draw.Between(0, SizeOf(data.wordFragments) - 1)]);
            if (draw.Chance(500))
                data.findVerticalWords = nullptr;
        }
        break;
    case 13:
        changeOne(draw, data.blackSeparators, [&](CBlackSeparator& rule) {
            rule.SetRasterInfo(changedInfo(draw, rule.RasterInfo(), rule.Rect(), page));
        });
        break;
    case 14:
        changeOne(draw, data.blackSeparators, [&](CBlackSeparator& rule) {
            rule.SetQuality(drawQuality(draw, 1000));
            if (draw.Chance(300))
                rule.SetRasterInfo(nullptr);
        });
        break;
    case 15:
        if (!data.blackSeparators.empty()) {
            auto& rule = data.blackSeparators[draw.Between(0, SizeOf(data.blackSeparators) - 1)];
            // A new separator is built with the opposite direction; the rectangle, the quality and
            // the raster information are carried over, so a long flat rule now claims to be
            // vertical.
            const auto turned = MakeObject<CBlackSeparator>(rule->Rect(), !rule->IsVertical(), rule->Quality());
            turned->SetRasterInfo(rule->RasterInfo());
            rule = turned;
        }
        break;
    case 16:
        changeOne(draw, data.dottedSeparators, [&](CDottedSeparator& leader) {
            leader.SetQuality(drawQuality(draw, 500));
            leader.SetRect(draw.Chance(500) ? drawRect(draw, page, 500) : leader.Rect());
        });
        break;
    case 17:
        changeOne(draw, data.whiteSeparators, [&](CWhiteSeparator& gutter) {
            gutter.SetQuality(drawQuality(draw, 500));
            if (draw.Chance(500))
                gutter.SetRect(drawRect(draw, page, 500));
        });
        break;
    case 18:
        if (!data.gradientSeparators.empty()) {
            auto& edge = data.gradientSeparators[draw.Between(0, SizeOf(data.gradientSeparators) - 1)];
            edge = MakeObject<CGradientSeparator>(
                edge->Rect(), edge->IsVertical(), drawQuality(draw, 300), draw.SoundOrEdge(0, 255, 700));
        }
        break;
    case 19:
        data.invertedZoneMargin = draw.SoundOrEdge(0, 40, 800);
        changeOne(draw, data.invertedZones, [&](CInvertedZone& zone) { zone.SetRect(drawRect(draw, page, 400)); });
        break;
    case 20:
        data.invertedZones.push_back(MakeObject<CInvertedZone>(drawRect(draw, page, 300), drawQuality(draw, 300)));
        break;
    case 21:
        // Only the entry in this list is replaced. The words and rules that hold the same
        // component keep the unchanged one.
        changeOne(draw, data.rasterComponents, [&](CRasterComponent& component) {
            component.SetStatistics(drawStatistics(draw, component.Rect(), 1000));
        });
        break;
    case 22:
        switch (draw.Between(0, 3)) {
        case 0:
            data.extendedImage = nullptr;
            break;
        case 1:
            data.invertedExtendedImage = nullptr;
            break;
        case 2:
            data.gradientImage = nullptr;
            break;
        default:
            data.textureAreas.push_back(MakeObject<CTextureArea>(drawRect(draw, page, 300)));
            break;
        }
        break;
    case 23:
        // The ink and the components of the erased word stay, so the image shows something that no
        // word accounts for.
        if (!data.wordFragments.empty())
            data.wordFragments.erase(data.wordFragments.begin() + draw.Between(0, SizeOf(data.wordFragments) - 1));
        break;
    default:
        changeOne(draw, data.wordFragments, [&](CWordFragment& word) {
            // Statistics with no components behind them.
            word.SetRasterInfo(MakeObject<CRasterObjectInfo>(drawStatistics(draw, word.Rect(), 1000)));
        });
        break;
    }
}

CPtr<const Image::IRegion> drawRegion(CDraw& draw, CSize page, int hostilePerThousand)
{
    // The odd regions lie to the right of the page, start above and to the left of it, reach far
    // beyond it, hold one pixel or hold nothing. A caller that wants no region at all passes null
    // and doesn't call this function.
    if (draw.Chance(hostilePerThousand)) {
        switch (draw.Between(0, 4)) {
        case 0:
            return Image::MakeRegion(CRect(page.cx + 10, 0, page.cx + 100, 50));
        case 1:
            return Image::MakeRegion(CRect(-100, -100, page.cx / 2, page.cy / 2));
        case 2:
            // Halves are used so that the width still fits: INT_MAX / 2 - INT_MIN / 2 is exactly
            // INT_MAX, and one pixel more on either side would overflow.
            return Image::MakeRegion(CRect(INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2));
        case 3:
            return Image::MakeRegion(CRect(0, 0, 1, 1));
        default:
            return Image::MakeRegion();
        }
    }
    if (draw.Chance(300))
        return Image::MakeRegion(CRect(0, 0, page.cx, page.cy));
    const CRect one = drawRect(draw, page, 0);
    if (draw.Chance(800))
        return Image::MakeRegion(one);
    // The two rectangles are drawn independently, so they may overlap, touch or lie apart.
    const CRect rects[]{ one, drawRect(draw, page, 0) };
    return Image::MakeRegion(rects);
}

// Changes one field of the page's content.
void changeContent(CDraw& draw, CHostInput& input, CSize page)
{
    // The changes here alter what the host states about its page; the objects stay as they are.
    CPageContent& content = input.content;
    const int change = draw.Between(0, 11);
    draw.Note("content change " + std::to_string(change));
    switch (change) {
    case 0:
        content.RotationType = static_cast<TRotationType>(draw.Pick({ -1, 1, 2, 3, 7, -2 }));
        draw.Note("rotation " + std::to_string(content.RotationType));
        break;
    case 1:
    case 2:
        content.Region = drawRegion(draw, page, 400);
        draw.Note("region around " + toString(content.Region->SurroundingRect()));
        break;
    case 3:
        content.ImageToObjects = CPageTransform::Shift(draw.SoundOrEdge(-20, 20, 500), draw.SoundOrEdge(-20, 20, 500));
        break;
    case 4:
        // Shifts by a full width or height, after which nothing of the image is left on the page
        // of the objects.
        content.ImageToObjects =
            draw.Pick({ 0, 1 }) == 0 ? CPageTransform::Shift(page.cx, 0) : CPageTransform::Shift(0, -page.cy);
        break;
    case 5: {
        const auto rotation = static_cast<TRotationType>(draw.Pick({ 1, 2, 3 }));
        // The transform changes while the image and the objects stay, so the stated motion no
        // longer matches them. A quarter turn also exchanges the sides of a page that isn't
        // square.
        content.ImageToObjects = draw.Chance(500) ? CPageTransform::Turn(rotation, page) : CPageTransform::Mirror(page);
        break;
    }
    case 6:
        // Turns about the origin and not about the centre, so steep angles carry most of the page
        // away from the objects. The last angle is far beyond a full turn.
        content.ImageToObjects = CPageTransform::Rotation(draw.Pick({ 0.5, -2.0, 15.0, 45.0, 90.0, 1e9 }));
        break;
    case 7:
        content.IsSkewCorrected = draw.Chance(700);
        // Whole degrees on both sides of 45 in the odd branch; otherwise tenths of a degree, from
        // -45 to 45.
        content.SkewAngle = draw.Chance(300) ? rational(draw.Pick({ 45, -45, 46, 90, -90, INT_MAX }))
                                             : rational(draw.Between(-450, 450), 10);
        content.IsPhotographed = draw.Chance(500);
        break;
    case 8:
        content.IsInverted = !content.IsInverted;
        content.IsScreenshot = draw.Chance(300);
        content.HasGradientImages = draw.Chance(500);
        break;
    case 9: {
        // The width may be one pixel more or less than the page's. The clamps keep the format
        // valid when the page has no size or the width is already the largest.
        const Image::CImageFormat format(std::clamp(page.cx + draw.Pick({ 0, 0, 1, -1 }), 1, Image::MaxImageDimension),
            std::clamp(page.cy, 1, Image::MaxImageDimension), draw.Pick({ 300, 150, 600 }));
        const auto grey = Image::CreateImage(draw.Chance(500) ? Image::CT_Gray : Image::CT_Color, format);
        (draw.Chance(500) ? content.ColorImage : content.OriginalImage) = grey;
        break;
    }
    case 10:
        // Takes effect for drawn pages only: for an input made from nothing, runSeed puts the
        // image of the objects in this place.
        content.BlackWhiteImage = Image::CreateImage(Image::CT_BlackWhite,
            Image::CImageFormat(std::clamp(page.cx + draw.Pick({ 0, 3 }), 1, Image::MaxImageDimension),
                std::clamp(page.cy, 1, Image::MaxImageDimension), 300));
        break;
    default:
        content.ImageToObjects =
            CPageTransform::Shift(draw.Pick({ INT_MAX, INT_MIN, 0 }), draw.Pick({ INT_MAX, INT_MIN }));
        break;
    }
}

// What an outcome says, in one word or a few, for the summary.
struct COutcome {
    // Must be a single word without spaces, since readChild reads it up to the next space and
    // counts by it.
    std::string verdict; // "analysed", "cancelled", "refused", "finding"
    std::string detail;
};

// Numbers in a text stand for any number, so that one rule counts once.
std::string ruleOf(const std::string& text)
{
    std::string rule;
    bool isInNumber = false;
    for (const char c : text) {
        // A minus counts as part of a number only when it follows a digit. "at -5" becomes "at
        // -#", while "10-20" becomes a single "#".
        const bool isDigit = (c >= '0' && c <= '9') || (isInNumber && c == '-');
        if (!isDigit || !isInNumber)
            rule += isDigit ? '#' : c;
        isInNumber = isDigit;
    }
    return rule;
}

// Runs one call of the session and sorts what comes out of it: documented refusals are told apart
// by the operation and the text of the error, and the remaining exceptions are findings. The
// narrower handlers come first, because the first one that fits is taken and std::exception could
// otherwise catch what belongs to them.
template<class TOperation>
COutcome runOperation(
    const TOperation& operation, const std::string& name, const CDrawnCallback* callback, bool isModeUnreal = false)
{
    try {
        operation();
    } catch (const CCheckException& error) {
        // The identifier of the message and not its wording, so that the count by rule doesn't
        // depend on a language.
        const std::string message = narrow(error.Message().Identifier());
        if (name == "AnalyzeTable" && error.Message() == ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE)
            return { "refused", message };
        // Segmentation.h: page parameters whose mode the host has made unreal since the session was made are refused
        // by the calls that read it, as argument 2 of the call that made the session.
        if (isModeUnreal && (name == "AnalyzePage" || name == "AnalyzeRegion")
            && error.Message() == ERR_QX__SEGMENTATION__BAD_PARAM_CALL
            && std::vector<std::wstring>(error.Parameters().begin(), error.Parameters().end())
                == std::vector<std::wstring>{ L"ISegmentation", L"CreateSegmentationSession", L"2" })
            return { "refused", message + " ISegmentation CreateSegmentationSession 2: a mode made unreal" };
        // Segmentation.h: a call that comes while another runs gets the bad-parameter error with the index -1.
        if (name == "NestedAnalyzePage" && error.Message() == ERR_QX__SEGMENTATION__BAD_PARAM_CALL
            && error.Parameters()[2] == L"-1")
            return { "refused", message + " -1: a call while another runs" };
        return { "finding", "check exception " + message + " " + error.what() };
    } catch (const CInternalError& error) {
        // Recognizer.h: an answer that breaks the recogniser's rules is refused with the internal error that names
        // the rule, as its text begins.
        // So are the answers of a host's own recognised objects (RecognizedObjects.h), and a stored setting that is
        // none of its choices (Settings.h).
        const std::string text = error.what();
        for (const char* refusal : { "IRecognizerSession:", "IRecognizedObjects:", "Settings:" }) {
            if (const size_t rule = text.find(refusal); rule != std::string::npos)
                return { "refused", text.substr(rule) };
        }
        return { "finding", "internal error " + text };
    } catch (const std::exception& error) {
        // typeid on the reference gives the type that was really thrown, which the text of what()
        // may not show.
        return { "finding", std::string("exception ") + typeid(error).name() + " " + error.what() };
    } catch (...) {
        return { "finding", "exception of no standard type" };
    }
    // Reached when the call returned normally; the callback then says whether it had asked for a
    // stop.
    if (callback != nullptr && callback->IsCancelled())
        return { "cancelled", "" };
    return { "analysed", "" };
}

void say(const std::string& line)
{
    // Flushed line by line, because a child that crashes loses what is still buffered, and its
    // last line names the seed and the operation. The parent also takes growth of this output as
    // its sign of progress.
    std::fputs((oneLine(line) + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void CDrawnRecognizer::callFromInside()
{
    // Takes the pointer and clears it in one step, before the call, so that this happens once even
    // if the nested analysis asks the recogniser again.
    ISegmentationSession* session = std::exchange(nested, nullptr);
    const auto layout = CreateObject<ILayout>(L"Folimar.Layout");
    // A crash inside the nested call is then reported under its own name. `op` lines don't clear
    // the operation that readChild holds as open, so this name stands until the next `begin`.
    say("begin " + nestedSeed + " NestedAnalyzePage");
    const COutcome outcome =
        runOperation([&] { session->AnalyzePage(nullptr, layout, nullptr); }, "NestedAnalyzePage", nullptr);
    // A second analysis while one runs is the host's mistake, which must be refused.
    if (outcome.verdict == "analysed")
        say("op " + nestedSeed + " NestedAnalyzePage finding ran while another call ran");
    else
        say("op " + nestedSeed + " NestedAnalyzePage " + outcome.verdict + " " + outcome.detail);
}

CPtr<CDrawnCallback> drawCallback(CDraw& draw)
{
    // About 60 calls in 100 go without a callback, 20 have one that in practice never stops them,
    // and 20 are stopped after at most 400 answers.
    if (draw.Chance(600))
        return nullptr;
    return MakeObject<CDrawnCallback>(draw.Chance(500) ? INT_MAX : draw.Between(0, 400));
}

// Makes the seed's input and runs it through the four operations, saying what each did.
void runSeed(uint64_t seed, bool isTracing)
{
    // Fixed order: make and change the input, create the page objects, set up recogniser and
    // parameters, create the session, then run the four operations on that one session. What an
    // earlier call leaves in the session or the parameters is thus there for the later ones.
    const std::string name = std::to_string(seed);
    // Unsigned multiplication wraps around, and as the factor is odd, no two seeds end up with the
    // same generator seed. Seed 0 becomes 1.
    CDraw draw(seed * 0x9E3779B97F4A7C15ull + 1);
    if (isTracing)
        draw.Trace();

    CHostInput input;
    CPtr<const IPageObjects> page;
    CPtr<ISegmentationSession> session;
    std::string refusal;
    CSize size;
    CSize imageSize;
    int changes = 0;
    try {
        if (draw.Chance(750)) {
            const auto drawn = drawPage(draw);
            input.isDrawn = true;
            // A copy that can be edited; the page's own extracted objects stay as they were drawn.
            input.objects = CopyOfExtractedObjects(*drawn->ExtractedObjects());
            input.content = DynamicCast<const CPageObjects>(drawn.Ptr())->Content();
            // Drawn apart from the rest, so that the other draws of a seed stay as they were.
            if (CDraw motionDraw(seed ^ 0x2545F4914F6CDD1Dull); motionDraw.Chance(150)) {
                if (isTracing)
                    motionDraw.Trace();
                // Works on a generator of its own, so `draw` stands at the same place whether or
                // not the scan was moved.
                moveByHost(motionDraw, input);
                // Note adds a line break itself, so the last one of the other trace is cut off.
                // That trace can't be empty here, because moveByHost ends with a note.
                if (isTracing)
                    draw.Note(motionDraw.Traced().substr(0, motionDraw.Traced().size() - 1));
            }
        } else {
            makeFromNothing(draw, input);
        }
        size = input.objects.image != nullptr ? CSize(input.objects.image->GetWidth(), input.objects.image->GetHeight())
                                              : CSize(100, 100);
        // The objects lie on their page, the regions of the calls on the host's image.
        if (input.isMoved)
            imageSize = CSize(input.content.BlackWhiteImage->GetWidth(), input.content.BlackWhiteImage->GetHeight());
        else
            imageSize = size;
        // A quarter of the inputs stay unchanged; the most that is drawn is five changes, and they
        // may undo or hide one another.
        changes = draw.Pick({ 0, 0, 1, 1, 1, 2, 3, 5 });
        for (int change = 0; change < changes; ++change) {
            if (draw.Chance(650))
                changeObjects(draw, input.objects, size);
            else
                changeContent(draw, input, imageSize);
        }
    } catch (const std::exception& error) {
        if (isTracing)
            std::cout << draw.Traced();
        // The generator itself failed. readChild knows neither "accepted" nor "refused" in this
        // line and so counts it as a finding at creation.
        say("made " + name + " generator " + error.what());
        return;
    }
    // The content's own image is kept for a drawn page that was changed or moved. In the other
    // cases, and when the content has no image, it is the very image of the objects, so that the
    // two agree. For a page without sides it may be null.
    const CPtr<const Image::IImage> blackWhite = input.content.BlackWhiteImage != input.objects.image
            && input.content.BlackWhiteImage != nullptr && (changes > 0 || input.isMoved) && input.isDrawn
        ? input.content.BlackWhiteImage
        : input.objects.image;
    try {
        // Both steps belong in this block: either may refuse the input with the internal error.
        // Any other exception at this point is a finding.
        input.content.ExtractedObjects = CreateExtractedObjects(input.objects);
        input.content.BlackWhiteImage = blackWhite;
        page = MakeObject<CPageObjects>(input.content);
    } catch (const CInternalError& error) {
        refusal = error.what();
    } catch (const std::exception& error) {
        say("made " + name + " finding exception at creation " + typeid(error).name() + " " + error.what());
        return;
    }
    if (page == nullptr) {
        if (isTracing)
            std::cout << draw.Traced();
        say("made " + name + " refused " + refusal);
        return;
    }
    // readChild compares the rest of this line with "accepted" exactly, so a word added here would
    // turn the input into a finding.
    say("made " + name + " accepted");

    const CPtr<CDrawnRecognizer> recognizer = draw.Chance(700) ? MakeObject<CDrawnRecognizer>(draw) : nullptr;
    CPtr<const IRecognizerParams> recognizerParams;
    if (draw.Chance(700)) {
        CBaseLanguage english{ LID_English };
        CUnicodeSet& alphabet = english.CharacterSets[BLCS_Alphabet];
        alphabet.AddRange(L'A', L'Z');
        alphabet.AddRange(L'a', L'z');
        alphabet.AddRange(L'0', L'9');
        recognizerParams = CreateRecognizerParams({ .BaseLanguages = { english } });
    }

    // Printed and flushed before the library is called, so that a replay which crashes has already
    // shown its input.
    if (isTracing)
        std::cout << draw.Traced() << std::flush;
    const auto service = CreateObject<ISegmentation>(SegmentationName);
    CPtr<IPageAnalysisParams> pageParams = CreateObject<IPageAnalysisParams>(PageAnalysisParamsName);
    CPtr<ITableAnalysisParams> tableParams = CreateObject<ITableAnalysisParams>(TableAnalysisParamsName);
    // What a host changes between calls and the recognised objects that it implements itself are drawn apart from the
    // rest, so that the other draws of a seed stay as they were.
    CDraw hostDraw(seed ^ 0x9FB21C651E98DF25ull);
    if (isTracing)
        hostDraw.Trace();
    const bool changesParams = hostDraw.Chance(250);
    // Depends on the draw before it: about one seed in four sets its parameters, and four in ten
    // of those store settings too, which makes one in ten.
    const bool storesSettings = changesParams && hostDraw.Chance(400);
    if (changesParams) {
        drawParams(hostDraw, *pageParams, *tableParams);
        if (storesSettings) {
            // The settings must be stored before the two calls that adjust the parameters. If one
            // of those refuses, its parameters stay as drawParams left them, and the seed goes on
            // with them.
            storeSettings(hostDraw);
            say("begin " + name + " AdjustParams");
            const COutcome outcome = runOperation(
                [&] {
                    pageParams = service->AdjustPageAnalysisParams(pageParams);
                    tableParams = service->AdjustTableAnalysisParams(tableParams);
                },
                "AdjustParams", nullptr);
            say("op " + name + " AdjustParams " + outcome.verdict + " " + outcome.detail);
        }
    }
    CPtr<const IRecognizedObjects> recognized;
    if (recognizer != nullptr && hostDraw.Chance(300)) {
        // In about one case of ten the host's own objects go without the recogniser parameters
        // even though some were made.
        const bool hasParams = recognizerParams != nullptr && !hostDraw.Chance(100);
        recognized = HostRecognizedObjects(*recognizer, hasParams ? recognizerParams.Ptr() : nullptr);
        hostDraw.Note(std::string("the host's own recognised objects, with") + (hasParams ? "" : "out")
            + " recogniser parameters");
    } else {
        recognized = CreateRecognizedObjects(*page, recognizerParams, recognizer);
    }
    if (isTracing)
        std::cout << hostDraw.Traced() << std::flush;
    // The settings are the process's: the next seed starts without them.
    const std::shared_ptr<void> forgetSettings(nullptr, [&](void*) {
        // A shared pointer runs its deleter even when it holds null, which a unique pointer would
        // not. That makes it a guard which also acts on the early return below, where the session
        // could not be created.
        if (storesSettings)
            ResetSettings();
    });
    try {
        session = service->CreateSegmentationSession(page, recognized, pageParams, tableParams);
    } catch (const std::exception& error) {
        // The input was accepted by now, so a failure here has no documented refusal to pass
        // under, and the seed ends.
        say("op " + name + " CreateSegmentationSession finding " + error.what());
        return;
    }
    // Before each call, now and then, the host changes its parameters.
    const auto changeBetweenCalls = [&] {
        if (changesParams && hostDraw.Chance(300)) {
            changeParams(hostDraw, *pageParams, *tableParams);
            // Goes straight to the output, because the trace of hostDraw was printed before the
            // session was made.
            if (isTracing)
                std::cout << "parameters changed: mode " << pageParams->GetMixedDirectionTextMode() << "\n";
        }
        // Asked anew for each call, whether or not something has just changed: an unreal mode set
        // before an earlier call may still stand.
        return !CreateObject<ISegmentationValidationServices>(SegmentationValidationServicesName)
                    ->IsValidPageAnalysisParams(pageParams);
    };

    // Drawn apart from the rest, so that the other draws of a seed stay as they were.
    if (recognizer != nullptr && CDraw(seed ^ 0x5DEECE66Dull).Chance(10)) {
        // Must come after the session was made and before the first operation, since the nested
        // call needs that session and happens at the next request.
        recognizer->CallFromInside(session, name);
        if (isTracing)
            std::cout << "the recogniser analyses the page from inside its first request\n";
    }
    const auto run = [&](const std::string& operation, const auto& body, const CDrawnCallback* callback) {
        // The change comes before the `begin` line and its result goes to runOperation, which
        // accepts the refusal of an unreal mode only when the mode really is unreal at that
        // moment.
        const bool isModeUnreal = changeBetweenCalls();
        say("begin " + name + " " + operation);
        const COutcome outcome = runOperation(body, operation, callback, isModeUnreal);
        say("op " + name + " " + operation + " " + outcome.verdict + " " + outcome.detail);
    };

    {
        const CPtr<const Image::IRegion> excluded = draw.Chance(800) ? nullptr : drawRegion(draw, imageSize, 200);
        // Held in a variable here, because runOperation asks it after the call whether it was the
        // one that stopped the analysis.
        const auto callback = drawCallback(draw);
        const auto layout = CreateObject<ILayout>(L"Folimar.Layout");
        run(
            "AnalyzePage", [&] { session->AnalyzePage(excluded, layout, callback); }, callback);
    }
    {
        // Regions are drawn for the size of the host's image, which differs from the page of the
        // objects when the scan was turned by a quarter or cropped.
        const CPtr<const Image::IRegion> region = drawRegion(draw, imageSize, 30);
        const CPtr<const Image::IRegion> excluded = draw.Chance(800) ? nullptr : drawRegion(draw, imageSize, 100);
        const auto callback = drawCallback(draw);
        const auto layout = CreateObject<ILayout>(L"Folimar.Layout");
        // A region of which nothing is left on the objects' page gives a layout without text (Segmentation.h).
        run(
            "AnalyzeRegion", [&] { session->AnalyzeRegion(region, excluded, layout, callback); }, callback);
    }
    {
        const auto table = CreateObject<ITableBlock>(L"Folimar.TableBlock");
        // The region is handed over by reference and so can't be left out; the clip region is set
        // in about 15 tables of 100.
        table->SetRegion(*drawRegion(draw, imageSize, 30));
        if (draw.Chance(150))
            table->SetClipRegion(drawRegion(draw, imageSize, 200));
        const auto callback = drawCallback(draw);
        run(
            "AnalyzeTable", [&] { session->AnalyzeTable(table, callback); }, nullptr);
    }
    {
        const bool byTextKernel = draw.Chance(500);
        const auto layout = CreateObject<ILayout>(L"Folimar.Layout");
        run(
            "DetectShadow", [&] { session->DetectShadow(layout, byTextKernel, nullptr); }, nullptr);
    }
    if (recognizer != nullptr) {
        // The session calls are over, so a nested call that was planned but never asked for is
        // dropped here.
        recognizer->Forget();
        say("asked " + name + " " + std::to_string(recognizer->Requests()));
    }
}

void runSeeds(uint64_t first, uint64_t count)
{
    // The child's side. `seed` opens a run and `done` closes it, and a child that dies in between
    // leaves the run open, which is how the parent finds the seed to blame.
    for (uint64_t seed = first; seed < first + count; ++seed) {
        const auto start = std::chrono::steady_clock::now();
        say("seed " + std::to_string(seed));
        runSeed(seed, false);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        say("done " + std::to_string(seed) + " " + std::to_string(took.count()));
    }
}

// The parent's side: children run batches, and their lines are counted.
struct CTally {
    // Counts `done` lines, so a seed that crashed its child isn't among them.
    uint64_t runs = 0;
    uint64_t accepted = 0;
    uint64_t recognizerRequests = 0;
    uint64_t slowestMilliseconds = 0;
    uint64_t slowestSeed = 0;
    std::map<std::string, uint64_t> refusalsAtCreation;
    std::map<std::string, std::map<std::string, uint64_t>> operations; // operation -> verdict -> count
    std::map<std::string, uint64_t> refusalsInOperations;
    std::map<std::string, uint64_t> findingsByKind;
    // Keyed by the operation and the text with its numbers taken out, so that a thousand seeds
    // with one cause fill one entry.
    std::map<std::string, std::pair<uint64_t, std::string>> findings; // rule -> count and first seed's line
    std::vector<std::string> everyFinding; // each seed's, for replaying them all
};

std::string kindOf(const std::string& detail)
{
    // Matches the words with which runOperation and runCampaign begin their details, so new
    // wording there needs a new entry here. A detail such as "exit 127" fits none of them and
    // counts as other.
    for (const char* kind :
        { "internal error", "check exception", "exception", "signal", "sanitizer", "stall", "leak" }) {
        if (detail.starts_with(kind))
            return kind;
    }
    return "other";
}

void noteFinding(CTally& tally, const std::string& seed, const std::string& operation, const std::string& detail)
{
    tally.findingsByKind[kindOf(detail)]++;
    // The key uses the first 400 characters, so long texts that differ only further on count as
    // one finding; the line kept for the record has the full text.
    const std::string rule = operation + ": " + ruleOf(detail.substr(0, 400));
    const std::string line = "seed " + seed + " " + operation + ": " + detail;
    tally.everyFinding.push_back(line);
    // The map creates a missing entry with a count of 0, and the line of the first seed that
    // reaches it stays as the example.
    auto& [count, example] = tally.findings[rule];
    if (count++ == 0)
        example = line;
}

// What is left of a line after the words already read, without the space before it.
std::string restOf(std::istringstream& words)
{
    std::string rest;
    std::getline(words, rest);
    // Removes the one space that separated the words; further spaces belong to the text.
    if (!rest.empty() && rest.front() == ' ')
        rest.erase(0, 1);
    return rest;
}

// Reads a finished child's lines; returns the seed it was on when it stopped, if it stopped inside one.
std::optional<std::pair<uint64_t, std::string>> readChild(const fs::path& output, CTally& tally)
{
    std::ifstream lines(output);
    // The seed and the step that began last. `begin` and `seed` lines set it and `done` clears it,
    // so what is left at the end of the file is where the child stopped.
    std::optional<std::pair<uint64_t, std::string>> open;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string tag;
        std::string seed;
        words >> tag >> seed;
        const std::string rest = restOf(words);
        if (tag == "seed") {
            open = std::pair{ std::stoull(seed), std::string("making the input") };
        } else if (tag == "done") {
            open.reset();
            tally.runs++;
            const uint64_t milliseconds = std::stoull(rest);
            // Strictly greater, so of several seeds with the same time the first one read is kept.
            if (milliseconds > tally.slowestMilliseconds) {
                tally.slowestMilliseconds = milliseconds;
                tally.slowestSeed = std::stoull(seed);
            }
        } else if (tag == "begin") {
            open = std::pair{ std::stoull(seed), rest };
        } else if (tag == "made") {
            if (rest == "accepted") {
                tally.accepted++;
            } else if (rest.starts_with("refused ")) {
                tally.refusalsAtCreation[ruleOf(rest.substr(8))]++;
            } else {
                noteFinding(tally, seed, "creation", rest);
            }
        } else if (tag == "asked") {
            tally.recognizerRequests += std::stoull(rest);
        } else if (tag == "op") {
            // The rest holds the operation, the verdict and a free text, in that order. The first
            // two must be single words; the text may contain spaces or be missing.
            std::istringstream parts(rest);
            std::string operation;
            std::string verdict;
            parts >> operation >> verdict;
            const std::string detail = restOf(parts);
            tally.operations[operation][verdict]++;
            if (verdict == "refused")
                tally.refusalsInOperations[operation + ": " + ruleOf(detail)]++;
            else if (verdict == "finding")
                noteFinding(tally, seed, operation, detail);
        }
    }
    return open;
}

std::string sanitizerReportOf(const fs::path& errors)
{
    std::ifstream file(errors);
    std::string line;
    std::string first;
    std::string summary;
    while (std::getline(file, line)) {
        // The first error is kept, since later ones are often its consequences. The summary line
        // serves when no line of that form was found, and with neither the result is empty.
        if (first.empty()
            && (line.find("runtime error:") != std::string::npos || line.find("ERROR: ") != std::string::npos))
            first = line;
        if (line.starts_with("SUMMARY:"))
            summary = line;
    }
    return first.empty() ? summary : first;
}

struct CBatch {
    uint64_t first;
    uint64_t count;
};

struct CChild {
    pid_t process = 0;
    CBatch batch;
    fs::path output;
    fs::path errors;
    // With lastSize, the watch for a stall: the time at which the child's output was last seen to
    // change its size.
    std::chrono::steady_clock::time_point lastChange;
    uintmax_t lastSize = 0;
};

// Starts this same program again with --run for one batch, its output and errors going to two
// files named after the first seed. Batches that run at once begin at different seeds, so they
// don't share files.
CChild startChild(const CBatch& batch, const fs::path& folder)
{
    CChild child{ .batch = batch };
    const std::string tag = std::to_string(batch.first);
    child.output = folder / ("run-" + tag + ".out");
    child.errors = folder / ("run-" + tag + ".err");
    const std::string first = std::to_string(batch.first);
    const std::string count = std::to_string(batch.count);
    // The strings are made before the fork, so that the child has nothing left to do but open,
    // redirect and exec.
    const std::string outputPath = child.output.string();
    const std::string errorsPath = child.errors.string();
    child.process = fork();
    if (child.process == 0) {
        // Truncated, so that lines left by an earlier campaign in the same folder aren't counted
        // again.
        const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (output < 0 || errors < 0 || dup2(output, STDOUT_FILENO) < 0 || dup2(errors, STDERR_FILENO) < 0)
            _exit(127);
        // Linux's link to the running executable, so the child is the same build whatever the
        // working directory is. The call returns only on failure, and then the status 127 reaches
        // the parent as a finding.
        execl("/proc/self/exe", "host-input-fuzzer", "--run", first.c_str(), "--count", count.c_str(), nullptr);
        _exit(127);
    }
    child.lastChange = std::chrono::steady_clock::now();
    return child;
}

// Writes to whatever stream it is given, so the interim file and the final summary have the same
// form.
void printTally(const CTally& tally, std::ostream& out, uint64_t batches, uint64_t restarts)
{
    out << "runs " << tally.runs << " (inputs accepted at creation " << tally.accepted << ", refused "
        << tally.runs - tally.accepted << "); batches " << batches << ", restarts after a crash " << restarts << "\n";
    out << "recogniser requests " << tally.recognizerRequests << "; slowest run " << tally.slowestMilliseconds
        << " ms (seed " << tally.slowestSeed << ")\n";
    out << "\noperations:\n";
    for (const auto& [operation, verdicts] : tally.operations) {
        out << "  " << operation << ":";
        for (const auto& [verdict, count] : verdicts)
            out << " " << verdict << " " << count;
        out << "\n";
    }
    out << "\nrefusals at creation, by rule:\n";
    for (const auto& [rule, count] : tally.refusalsAtCreation)
        out << "  " << count << "  " << rule << "\n";
    out << "\nrefusals in operations, by rule:\n";
    for (const auto& [rule, count] : tally.refusalsInOperations)
        out << "  " << count << "  " << rule << "\n";
    out << "\nfindings by kind:\n";
    for (const auto& [kind, count] : tally.findingsByKind)
        out << "  " << count << "  " << kind << "\n";
    out << "\nfindings, by operation and text (count, then the first seed's):\n";
    for (const auto& [rule, finding] : tally.findings)
        out << "  " << finding.first << "  " << finding.second << "\n";
}

// Keeps up to `jobs` children running, polls them, and when one ends counts its lines, records a
// crash and queues what is left of its batch. The result is the exit status: 0 without findings
// and 1 with some.
int runCampaign(uint64_t first, uint64_t count, uint64_t batchSize, int jobs, const fs::path& folder, int stallSeconds)
{
    fs::create_directories(folder);
    std::vector<CBatch> queue;
    // 500 seeds from 0 in batches of 200 become 0 to 199, 200 to 399 and a last batch of 100. The
    // batch size must not be 0, or the loop would stand still; main sees to that.
    for (uint64_t start = first; start < first + count; start += batchSize)
        queue.push_back({ start, std::min(batchSize, first + count - start) });
    // Batches are taken from the back, so this makes the lowest seeds run first. The rest of a
    // crashed batch is pushed to the back and is therefore next.
    std::reverse(queue.begin(), queue.end());

    CTally tally;
    uint64_t batches = 0;
    uint64_t restarts = 0;
    std::vector<CChild> running;
    // Opened for appending, so the crashes of an earlier campaign in the folder are kept, unlike
    // the summary and the findings, which are written anew.
    std::ofstream crashes(folder / "crashes.txt", std::ios::app);
    const auto started = std::chrono::steady_clock::now();
    auto lastReport = started;
    while (!queue.empty() || !running.empty()) {
        while (!queue.empty() && SizeOf(running) < jobs) {
            running.push_back(startChild(queue.back(), folder));
            queue.pop_back();
            batches++;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto now = std::chrono::steady_clock::now();
        for (auto child = running.begin(); child != running.end();) {
            int status = 0;
            // With WNOHANG the call returns at once: 0 while the child runs, its process number
            // when it has ended. In the second case the child is also reaped and `status` is
            // valid.
            const pid_t ended = waitpid(child->process, &status, WNOHANG);
            std::string stopped;
            if (ended < 0)
                std::cerr << "waitpid " << child->process << ": " << std::strerror(errno) << "\n";
            if (ended == 0) {
                std::error_code error;
                // Before the child has created its file, the failed query gives the largest
                // uintmax_t. That merely counts as a change and restarts the clock.
                const uintmax_t size = fs::file_size(child->output, error);
                if (size != child->lastSize) {
                    child->lastSize = size;
                    child->lastChange = now;
                }
                if (now - child->lastChange <= std::chrono::seconds(stallSeconds)) {
                    ++child;
                    continue;
                }
                kill(child->process, SIGKILL);
                // Waits for the end of the killed child, so that it leaves no zombie and its
                // output is complete. The status now says SIGKILL, but `stopped` is already set,
                // so the tests below leave the stall as the reason.
                waitpid(child->process, &status, 0);
                stopped = "stall: no progress in " + std::to_string(stallSeconds) + " s";
            }
            if (stopped.empty() && WIFSIGNALED(status))
                stopped = std::string("signal ") + strsignal(WTERMSIG(status));
            else if (stopped.empty() && WIFEXITED(status) && WEXITSTATUS(status) != 0)
                stopped = "exit " + std::to_string(WEXITSTATUS(status));
            // Read only now that the child has ended, so its lines are counted once and as a
            // whole.
            const auto open = readChild(child->output, tally);
            const std::string report = sanitizerReportOf(child->errors);
            // Any one of the three is enough: a bad end, a run that was left open, or a report.
            // The undefined behaviour sanitizer by default prints its report and goes on, so a
            // child with a report may still have ended with status 0.
            if (!stopped.empty() || open.has_value() || !report.empty()) {
                // A stall keeps its own text even beside a report, so that kindOf recognises it;
                // otherwise the report comes first and the way the child ended follows in
                // brackets.
                std::string detail = stopped.starts_with("stall") ? stopped
                    : report.empty()                              ? stopped
                                                                  : "sanitizer report " + report + " (" + stopped + ")";
                // Leaks are reported when the process exits, after the last `done`, so no seed can
                // be named and the finding goes to the whole batch.
                if (report.find("LeakSanitizer") != std::string::npos && !open.has_value())
                    detail = "leak " + report;
                const std::string seed =
                    open.has_value() ? std::to_string(open->first) : "batch " + std::to_string(child->batch.first);
                const std::string operation = open.has_value() ? open->second : "exit";
                noteFinding(tally, seed, operation, detail.empty() ? "exit without finishing" : detail);
                crashes << "seed " << seed << " " << operation << ": " << detail << "\n" << std::flush;
                const fs::path kept = folder / ("crash-" + seed + ".err");
                std::error_code error;
                // The standard errors are removed with the other files below, so they are kept
                // under the name of the seed first. A failure to copy doesn't stop the campaign.
                fs::copy_file(child->errors, kept, fs::copy_options::overwrite_existing, error);
                if (open.has_value() && open->first + 1 < child->batch.first + child->batch.count) {
                    // Continues behind the seed that crashed, which isn't tried again. If the
                    // batch of 200 seeds from 200 stops at 250, the new batch starts at 251 and
                    // has 149. A crash on the last seed leaves nothing to queue.
                    queue.push_back({ open->first + 1, child->batch.first + child->batch.count - open->first - 1 });
                    restarts++;
                }
            }
            std::error_code error;
            fs::remove(child->output, error);
            fs::remove(child->errors, error);
            // erase gives the iterator to the next child, so the loop has no step of its own.
            child = running.erase(child);
        }
        if (now - lastReport > std::chrono::seconds(60)) {
            lastReport = now;
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - started).count();
            std::cerr << seconds << " s: " << tally.runs << " runs, " << tally.findings.size()
                      << " distinct findings\n";
            // What the batches that ended have given so far, for a campaign that must be stopped before its end.
            std::ofstream partial(folder / "summary-so-far.txt");
            partial << "seeds " << first << " to " << first + count - 1 << ", after " << seconds << " s\n";
            printTally(tally, partial, batches, restarts);
        }
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    std::ostringstream summary;
    summary << "seeds " << first << " to " << first + count - 1 << ", " << seconds << " s\n";
    printTally(tally, summary, batches, restarts);
    // Printed and written from one text, so the file and the standard output agree.
    std::cout << summary.str();
    std::ofstream(folder / "summary.txt") << summary.str();
    std::ofstream every(folder / "findings.txt");
    for (const std::string& line : tally.everyFinding)
        every << line << "\n";
    return tally.findings.empty() ? 0 : 1;
}

} // namespace
} // namespace Paginax

int main(int argc, char** argv)
{
    CLI::App app{ "Runs a host's drawn inputs through the four operations, in child processes" };
    uint64_t first = 0;
    uint64_t count = 1000;
    uint64_t batch = 200;
    int jobs = 4;
    int stallSeconds = 300;
    std::string folder = "host-fuzz";
    // Left empty unless the option is given, so that seed 0 can be asked for like any other.
    // --replay wins over --run, and without either the campaign starts.
    std::optional<uint64_t> replay;
    std::optional<uint64_t> run;
    app.add_option("--first", first, "The first seed");
    app.add_option("--count", count, "How many seeds");
    app.add_option("--batch", batch, "Seeds a child runs");
    app.add_option("--jobs", jobs, "Children at once");
    app.add_option("--out", folder, "Where the summary, the crashes and their standard errors go");
    app.add_option("--stall", stallSeconds, "Seconds without progress after which a child is stopped");
    app.add_option("--replay", replay, "Runs one seed here and shows what was drawn");
    app.add_option("--run", run, "Runs --count seeds from this one here (what a child does)");
    // Returns from main by itself when the arguments are wrong or help was asked for.
    CLI11_PARSE(app, argc, argv);

    if (replay.has_value()) {
        // Runs in this process and not in a child, so a crash shows at the terminal or in a
        // debugger where it happens.
        Paginax::runSeed(*replay, true);
        return 0;
    }
    if (run.has_value()) {
        Paginax::runSeeds(*run, count);
        return 0;
    }
    // A batch of 0 would never move the loop that fills the queue, and with 0 jobs no child would
    // ever be started while the queue waits, so both are raised to 1.
    return Paginax::runCampaign(first, count, std::max<uint64_t>(batch, 1), std::max(jobs, 1), folder, stallSeconds);
}

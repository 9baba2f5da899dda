// Page objects as a host makes them: copied from an extraction and changed, one object or one field at a time. What
// CreateExtractedObjects or the page's content accepts, every operation of the session analyses; what they refuse, they
// refuse as it is made, with words that name the object and the rule.
#include "support/HostObjects.h"
#include "support/Analysis.h"
#include "support/ChildProcess.h"
#include "support/RealPages.h"
#include "support/TestPage.h"

#include <paginax/platform/image/MemoryImage.h>

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

// Runs a table of single changes against copies of a page's objects and compares the text that
// comes back with the refusal each case expects. The helpers return changes as closures, which
// edit a CHostPage and report whether they found anything to edit. For each case checkHostChanges
// takes a new copy, applies the change and passes the page to outcome, which builds page objects
// through make and, if they are accepted, runs analyseAll. The new objects and their image enter
// the page's content only in make, so a change must come before it. Entries in the object lists
// are pointers to const, so a change puts an altered copy in the list.
template<class T>
using CObjects = CExtractedObjectsData::CObjects<T>;

// What a host hands over: the objects, and the rest of the page beside them.
struct CHostPage {
    // Changes to the lists or the page's image go here. Until make runs, the content still refers
    // to the extraction and the black and white image of the source page.
    CExtractedObjectsData objects;
    CPageContent content;
};

CHostPage hostCopyOf(const IPageObjects& page)
{
    // Content() is a member of CPageObjects and not of the interface, so the source page must be
    // of that class; another implementation stops at the assumption below.
    const auto* stored = dynamic_cast<const CPageObjects*>(&page);
    VEXO_ASSUME(stored != nullptr);
    return { CopyOfExtractedObjects(*page.ExtractedObjects()), stored->Content() };
}

// A change that a host may make; false when the page has nothing to change.
using CChange = std::function<bool(CHostPage&)>;

// Callers name T themselves, because it cannot be deduced from a lambda passed as a std::function.
// The result is false when no object is chosen, and the list is then left as it was.
template<class T, class TChange>
bool changeFirst(CObjects<T>& objects, const std::function<bool(const T&)>& isChosen, const TChange& change)
{
    const auto chosen = std::ranges::find_if(objects, [&](const CPtr<const T>& object) { return isChosen(*object); });
    if (chosen == objects.end())
        return false;
    // The change works on a copy and only this list entry is redirected to it. The object found
    // may also be held by the source page or by another list, and those keep the old state.
    const auto copy = MakeObject<T>(**chosen);
    change(*copy);
    *chosen = copy;
    return true;
}

// The helpers that rewrite ink dereference RasterInfo() without a test, so words without ink or
// letters must be kept out here. The size limit leaves something to halve: the smallest height, 5,
// still gives a half of 2.
bool isTextWord(const CWordFragment& word)
{
    return word.HasKind(WFK_AnyText) && word.RasterInfo() != nullptr && !word.RasterInfo()->Components().IsEmpty()
        && word.Width() > 4 && word.Height() > 4;
}

// Changes every chosen object; false when there is none.
template<class T, class TChange>
bool changeEvery(CObjects<T>& objects, const std::function<bool(const T&)>& isChosen, const TChange& change)
{
    bool isChanged = false;
    // The entry is taken by reference, so that assigning the copy replaces the pointer in the list
    // and not a local one.
    for (CPtr<const T>& object : objects) {
        if (!isChosen(*object))
            continue;
        const auto copy = MakeObject<T>(*object);
        change(*copy);
        object = copy;
        isChanged = true;
    }
    return isChanged;
}

template<class T>
bool listFirstTwice(CObjects<T>& objects)
{
    if (objects.empty())
        return false;
    // The pointer is repeated, not the object, so the list ends with the very object that it
    // starts with.
    objects.push_back(objects.front());
    return true;
}

CChange withWordQuality(CQuality quality)
{
    // The outer closure copies the quality, since it is stored in the case table and runs long
    // after this function has returned. The inner one may refer to it, as it is used only during
    // the call.
    return [=](CHostPage& page) {
        return changeFirst<CWordFragment>(
            page.objects.wordFragments, isTextWord, [&](CWordFragment& word) { word.SetTextQuality(quality); });
    };
}

CChange withImageOfSize(int width, int height)
{
    return [=](CHostPage& page) {
        // Drops the words, rules and other objects, which would not fit the new size, so that the
        // size alone decides the outcome.
        page.objects = {};
        page.objects.image = Image::CreateImage(Image::CT_BlackWhite, { width, height, 300 });
        // The region and the other images belong to the source page's size and would give a second
        // reason for refusal. The black and white image needs no reset, because make takes it from
        // the objects.
        page.content.Region = nullptr;
        page.content.OriginalImage = nullptr;
        page.content.ColorImage = nullptr;
        return true;
    };
}

// The same angle can be tried on a photographed and on a scanned page. The cases accept 45 degrees
// either way on a photograph and refuse 90 degrees on both kinds.
CChange withSkew(int degrees, bool isPhotographed)
{
    return [=](CHostPage& page) {
        page.content.SkewAngle = degrees;
        page.content.IsSkewCorrected = true;
        page.content.IsPhotographed = isPhotographed;
        return true;
    };
}

CChange withRotation(TRotationType rotation)
{
    return [=](CHostPage& page) {
        page.content.RotationType = rotation;
        return true;
    };
}

// A blank grey image of the page's size beside it, as the original or the colour image, of the resolution that the
// page's gives.
CChange withGreyImage(bool isOriginal, const std::function<int(int resolution)>& resolutionOf)
{
    return [=](CHostPage& page) {
        // The grey image takes its width and height from the page's own, so only the resolution
        // can differ. A page of resolution 300 gets 225 from the case of three quarters and 600
        // from that of twice.
        const Image::IImage& image = *page.objects.image;
        const auto grey = Image::CreateImage(Image::CT_Gray,
            Image::CImageFormat(image.GetWidth(), image.GetHeight(), resolutionOf(image.GetResolution())));
        (isOriginal ? page.content.OriginalImage : page.content.ColorImage) = grey;
        return true;
    };
}

// A positive margin widens the zones and a negative one narrows them. Margins of 5 and -5 must be
// analysed, while the two ends of the int range must be refused.
CChange withZoneMargin(int margin)
{
    return [=](CHostPage& page) {
        page.objects.invertedZoneMargin = margin;
        return true;
    };
}

// The region as the image's rectangle gives it.
CChange withRegion(const std::function<CRect(const CRect& image)>& regionOf)
{
    // The rectangle is worked out when the change runs, because one case serves pages of different
    // sizes.
    return [=](CHostPage& page) {
        page.content.Region = Image::MakeRegion(regionOf(CRect::FromSize(
            CSize(page.content.BlackWhiteImage->GetWidth(), page.content.BlackWhiteImage->GetHeight()))));
        return true;
    };
}

// The objects moved against the image, and the region beside them as the image's rectangle gives it.
CChange withShift(int dx, int dy, const std::function<CRect(const CRect& image)>& regionOf = nullptr)
{
    return [=](CHostPage& page) {
        // The shift is applied after the transform that the page already has. If that was the
        // identity, a shift of (-100, -50) takes image point (100, 50) to (0, 0) on the objects'
        // page, so a region that starts at (100, 50) stays on it. Without a region, even a shift
        // of one pixel takes the image's last row off that page.
        page.content.ImageToObjects = page.content.ImageToObjects.Then(CPageTransform::Shift(dx, dy));
        return regionOf == nullptr || withRegion(regionOf)(page);
    };
}

// The most that any ink can count on the page.
CRasterStatistics pageFull(const CHostPage& page)
{
    const int width = page.objects.image->GetWidth();
    const int height = page.objects.image->GetHeight();
    const int pixels = width * height;
    // The first four values are counts, limited by the number of pixels, and the last two are the
    // longest runs, limited by the width and the height. A page of 2000 x 3000 gives 6000000 four
    // times, then 2000 and 3000.
    return { pixels, pixels, pixels, pixels, width, height };
}

// Changes statistics, given the most that the page holds.
using CInkChange = std::function<void(CRasterStatistics& ink, const CRasterStatistics& pageFull)>;

// The ink of every text word, and that of its components where asked, changed; the word keeps its letters.
CChange withWordInk(const CInkChange& change, bool alsoComponents, bool everyWord = true)
{
    return [=](CHostPage& page) {
        const CRasterStatistics full = pageFull(page);
        // Builds new ink instead of editing the old, which the copied word still shares with the
        // word it was copied from.
        const auto changeInk = [&](CWordFragment& word) {
            CRasterStatistics statistics = word.RasterInfo()->Statistics();
            change(statistics, full);
            const auto ink = MakeObject<CRasterObjectInfo>(statistics);
            // Letters are made anew with their rectangle and inversion kept. With alsoComponents
            // false their statistics stay too, so that only the word's total is out of the
            // ordinary.
            for (const CRasterComponent* component : word.RasterInfo()->Components()) {
                CRasterStatistics letter = component->Statistics();
                if (alsoComponents)
                    change(letter, full);
                ink->AddRasterComponent(
                    MakeObject<CRasterComponent>(component->Rect(), letter, component->IsInverted()));
            }
            word.SetRasterInfo(ink);
        };
        // Cases that expect a refusal change one word, which shows that a single bad word is
        // enough. Those that fill the page change all text words, so that large but permitted
        // counts meet in the operations.
        return everyWord ? changeEvery<CWordFragment>(page.objects.wordFragments, isTextWord, changeInk)
                         : changeFirst<CWordFragment>(page.objects.wordFragments, isTextWord, changeInk);
    };
}

CChange withComponentInk(const CInkChange& change)
{
    return [=](CHostPage& page) {
        const CRasterStatistics full = pageFull(page);
        // Every component is chosen, so this is false only for an empty list. The copies go into
        // the page's own list; components held by a word's ink are not touched.
        return changeEvery<CRasterComponent>(
            page.objects.rasterComponents, [](const CRasterComponent&) { return true; },
            [&](CRasterComponent& component) {
                CRasterStatistics statistics = component.Statistics();
                change(statistics, full);
                component.SetStatistics(statistics);
            });
    };
}

CChange withRuleInk(const CInkChange& change)
{
    return [=](CHostPage& page) {
        const CRasterStatistics full = pageFull(page);
        // Rules without ink are passed over, because the change reads the statistics that are
        // there.
        return changeFirst<CBlackSeparator>(
            page.objects.blackSeparators, [](const CBlackSeparator& rule) { return rule.RasterInfo() != nullptr; },
            [&](CBlackSeparator& rule) {
                CRasterStatistics statistics = rule.RasterInfo()->Statistics();
                change(statistics, full);
                // The new ink has the statistics alone; components of the old ink are not carried
                // over, unlike in withWordInk.
                rule.SetRasterInfo(MakeObject<CRasterObjectInfo>(statistics));
            });
    };
}

// Sets the largest values that must still be accepted. The cases that go one above them expect a
// refusal.
void fillPage(CRasterStatistics& ink, const CRasterStatistics& pageFull)
{
    ink = pageFull;
}

CInkChange countsAt(int value)
{
    // The longest runs are left alone, so that a refusal is owed to the counts.
    return [=](CRasterStatistics& ink, const CRasterStatistics&) {
        ink.blackPixels = value;
        ink.horizontalRuns = value;
        ink.verticalRuns = value;
        ink.holes = value;
    };
}

// The ends of the int range, where plain arithmetic fails: adding 1 to intMax overflows, and
// -intMin has no int value.
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

// The refusal is looked for as a part of the text, so a few telling words are enough. Rows that
// leave out the last field run in the test's own process.
struct CHostCase {
    std::string name;
    CChange change;
    // What the refusal says; empty for a page that must be analysed.
    std::string refusal;
    // Once it killed the process or read outside the objects: it is run in a child, so that it fails alone.
    bool isRunApart = false;
};

const std::vector<CHostCase>& hostCases()
{
    // Built at the first call and shared by all pages checked afterwards. The closures therefore
    // hold their parameters by value and must keep nothing from one page to the next.
    static const std::vector<CHostCase> cases{
        { "a word flagged vertical among the horizontal ones",
            [](CHostPage& page) {
                return changeFirst<CWordFragment>(
                    page.objects.wordFragments, isTextWord, [](CWordFragment& word) { word.SetVertical(true); });
            },
            "is vertical" },
        { "a horizontal word among the vertical ones",
            [](CHostPage& page) {
                const auto word = std::ranges::find_if(
                    page.objects.wordFragments, [](const auto& word) { return isTextWord(*word); });
                if (word == page.objects.wordFragments.end())
                    return false;
                // The same word now stands in both lists, still without the vertical flag. This
                // has to be analysed, whereas a word flagged vertical in the horizontal list is
                // refused.
                page.objects.verticalWordFragments.push_back(*word);
                page.objects.findVerticalWords = nullptr;
                return true;
            },
            "" },
        { "a rule whose ink has the statistics of nothing",
            [](CHostPage& page) {
                return changeEvery<CBlackSeparator>(
                    page.objects.blackSeparators, [](const CBlackSeparator&) { return true; },
                    [](CBlackSeparator& rule) {
                        // The info is made without statistics, while the component added to it is
                        // solid over the whole rule, so the total says nothing of the ink below
                        // it.
                        const auto info = MakeObject<CRasterObjectInfo>();
                        info->AddRasterComponent(MakeObject<CRasterComponent>(
                            rule.Rect(), CRasterStatistics::Solid(rule.Width(), rule.Height())));
                        rule.SetRasterInfo(info);
                    });
            },
            "statistics" },
        { "a rule listed twice", [](CHostPage& page) { return listFirstTwice(page.objects.blackSeparators); }, "" },
        { "a dotted rule listed twice", [](CHostPage& page) { return listFirstTwice(page.objects.dottedSeparators); },
            "" },
        { "a word listed twice", [](CHostPage& page) { return listFirstTwice(page.objects.wordFragments); }, "" },
        { "a gutter listed twice", [](CHostPage& page) { return listFirstTwice(page.objects.whiteSeparators); }, "" },
        { "an inverted zone listed twice", [](CHostPage& page) { return listFirstTwice(page.objects.invertedZones); },
            "" },
        { "a word whose letters reach outside its rectangle",
            [](CHostPage& page) {
                return changeEvery<CWordFragment>(page.objects.wordFragments, isTextWord, [](CWordFragment& word) {
                    CSRect rect = word.Rect();
                    // Keeps the lower half of the rectangle while the letters stay where they
                    // were. A word from 100 to 140 gets its top at 120, and its letters still
                    // begin above that.
                    rect.top = static_cast<int16_t>(rect.bottom - rect.Height() / 2);
                    word.SetRect(rect);
                    // An upper line above the new top would put the kernel outside the rectangle
                    // too. It is reset, so that only the letters reach outside.
                    if (word.HasKernel() && word.UpperLine() < rect.top)
                        word.SetKernel(-1, -1);
                });
            },
            "" },
        { "a word whose shape reaches outside its rectangle",
            [](CHostPage& page) {
                return changeFirst<CWordFragment>(page.objects.wordFragments, isTextWord, [](CWordFragment& word) {
                    // The old rectangle is kept in a copy, because the shape needs its full width
                    // after the word has been cut to the left half. A word from 100 to 140 ends at
                    // 120, and its shape at 140.
                    const CSRect rect = word.Rect();
                    // Without ink the shape is the only thing left that reaches outside the
                    // rectangle.
                    word.SetRasterInfo(nullptr);
                    word.SetShape(Image::MakeRegion(rect));
                    word.SetRect(
                        { rect.left, rect.top, static_cast<int16_t>(rect.left + rect.Width() / 2), rect.bottom });
                    word.SetKernel(-1, -1);
                });
            },
            "shape" },
        { "a page of 0 x 0 pixels", withImageOfSize(0, 0), "has no pixels" },
        { "a page of 0 x 100 pixels", withImageOfSize(0, 100), "has no pixels" },
        { "a page of 100 x 0 pixels", withImageOfSize(100, 0), "has no pixels" },
        { "a page whose own region is empty",
            [](CHostPage& page) {
                // An empty region is not the same as a null one: the null region that
                // withImageOfSize sets means that the page states none.
                page.content.Region = Image::MakeRegion(CRect());
                return true;
            },
            "region is empty" },
        { "a word of the best quality", withWordQuality(BestQuality), "" },
        { "a word of the worst quality", withWordQuality(WorstQuality), "" },
        { "a word of a quality above the best", withWordQuality(CQuality(1025)), "quality" },
        { "a word of a quality far above the best", withWordQuality(CQuality(std::numeric_limits<int>::max())),
            "quality" },
        { "a word of a quality below the worst", withWordQuality(CQuality(-1)), "quality" },
        { "a word of a quality far below the worst", withWordQuality(CQuality(std::numeric_limits<int>::min())),
            "quality" },
        { "a word of a punctuation quality far above the best",
            [](CHostPage& page) {
                return changeFirst<CWordFragment>(page.objects.wordFragments, isTextWord,
                    [](CWordFragment& word) { word.SetPunctuationQuality(CQuality(1 << 20)); });
            },
            "quality" },
        { "a rule of a quality far above the best",
            [](CHostPage& page) {
                return changeFirst<CBlackSeparator>(
                    page.objects.blackSeparators, [](const CBlackSeparator&) { return true; },
                    [](CBlackSeparator& rule) { rule.SetQuality(CQuality(1 << 20)); });
            },
            "quality" },
        { "a gutter of a quality below the worst",
            [](CHostPage& page) {
                return changeFirst<CWhiteSeparator>(
                    page.objects.whiteSeparators, [](const CWhiteSeparator&) { return true; },
                    [](CWhiteSeparator& gutter) { gutter.SetQuality(CQuality(-1000)); });
            },
            "quality" },
        { "a page of an unknown rotation", withRotation(RT_Unknown), "rotation type" },
        { "a page of a rotation that is none of the four", withRotation(static_cast<TRotationType>(7)),
            "rotation type" },
        { "a page turned clockwise", withRotation(RT_Clockwise), "" },
        { "a page turned counterclockwise", withRotation(RT_Counterclockwise), "" },
        { "a page turned upside down", withRotation(RT_UpsideDown), "" },
        { "a page whose region lies wholly off the image",
            withRegion([](const CRect& image) { return CRect(image.right, 0, 2 * image.right, image.bottom); }),
            "wholly off the image" },
        { "a page whose region lies wholly above the image",
            withRegion([](const CRect& image) { return CRect(0, -200, image.right, -100); }), "wholly off the image" },
        { "a page whose region reaches beyond the image", withRegion([](const CRect& image) {
             // Part of this region is on the image, which is enough. On an image 2000 wide it runs
             // from 1000 to 2500, and the columns from 1000 to 2000 are covered.
             return CRect(image.Width() / 2, image.top, image.right + 500, image.bottom + 500);
         }),
            "" },
        { "a colour image of the page's resolution", withGreyImage(false, [](int resolution) { return resolution; }),
            "" },
        { "a colour image of a lower resolution than the page's",
            withGreyImage(false, [](int resolution) { return resolution * 3 / 4; }), "resolution" },
        { "an original image of twice the page's resolution",
            withGreyImage(true, [](int resolution) { return 2 * resolution; }), "resolution" },
        { "inverted zones widened by 5 pixels", withZoneMargin(5), "" },
        { "inverted zones narrowed by 5 pixels", withZoneMargin(-5), "" },
        { "inverted zones widened by INT_MAX", withZoneMargin(intMax), "invertedZoneMargin", true },
        { "inverted zones narrowed by INT_MIN", withZoneMargin(intMin), "invertedZoneMargin", true },
        { "objects moved by the page's width",
            [](CHostPage& page) { return withShift(page.objects.image->GetWidth(), 0)(page); },
            "off the objects' page" },
        { "objects moved by a pixel", withShift(0, 1), "off the objects' page" },
        { "objects moved by INT_MAX", withShift(intMax, intMax), "off the objects' page", true },
        { "objects moved by INT_MIN", withShift(intMin, 0), "off the objects' page", true },
        { "objects moved back with the region that they were extracted from",
            withShift(-100, -50, [](const CRect& image) { return CRect(100, 50, image.right, image.bottom); }), "" },
        { "words whose ink fills the page", withWordInk(fillPage, false), "" },
        { "words whose ink and letters fill the page", withWordInk(fillPage, true), "" },
        { "components that fill the page", withComponentInk(fillPage), "" },
        { "a rule whose ink fills the page", withRuleInk(fillPage), "" },
        { "a word whose ink counts INT_MAX", withWordInk(countsAt(intMax), false, false), "statistics", true },
        { "a word whose ink counts below 0", withWordInk(countsAt(-1), false, false), "statistics" },
        { "a word whose ink counts INT_MIN", withWordInk(countsAt(intMin), false, false), "statistics" },
        { "a word whose letters count INT_MAX",
            withWordInk(
                [](CRasterStatistics& ink, const CRasterStatistics&) { ink.horizontalRuns = intMax; }, true, false),
            "statistics" },
        { "a word whose longest run is longer than the page",
            withWordInk(
                [](CRasterStatistics& ink, const CRasterStatistics& full) {
                    // One more than the page's width, the smallest value that no row of pixels
                    // could hold.
                    ink.longestHorizontalRun = full.longestHorizontalRun + 1;
                },
                false, false),
            "statistics" },
        { "components that count INT_MAX", withComponentInk(countsAt(intMax)), "statistics", true },
        { "components that count more than the page's pixels",
            withComponentInk([](CRasterStatistics& ink, const CRasterStatistics& full) {
                // Filling the page is accepted by an earlier case, so the one run added on the
                // next line is the sole ground for refusal.
                ink = full;
                ink.verticalRuns = full.verticalRuns + 1;
            }),
            "statistics" },
        { "components whose longest run is below 0",
            withComponentInk([](CRasterStatistics& ink, const CRasterStatistics&) { ink.longestVerticalRun = -1; }),
            "statistics" },
        { "a rule whose ink counts INT_MAX", withRuleInk(countsAt(intMax)), "statistics", true },
        { "a word with a null letter",
            [](CHostPage& page) {
                return changeFirst<CWordFragment>(page.objects.wordFragments, isTextWord, [](CWordFragment& word) {
                    const auto ink = MakeObject<CRasterObjectInfo>(word.RasterInfo()->Statistics());
                    // The real letters are put back first and the null one comes last, so the bad
                    // entry is found only by going through the whole list.
                    for (const CRasterComponent* component : word.RasterInfo()->Components())
                        ink->AddRasterComponent(component);
                    ink->AddRasterComponent(nullptr);
                    word.SetRasterInfo(ink);
                });
            },
            "null component", true },
        { "a photographed page skewed by 45 degrees", withSkew(45, true), "" },
        { "a photographed page skewed by -45 degrees", withSkew(-45, true), "" },
        { "a photographed page skewed by 90 degrees", withSkew(90, true), "skew" },
        { "a photographed page skewed by -90 degrees", withSkew(-90, true), "skew" },
        { "a scanned page skewed by 90 degrees", withSkew(90, false), "skew" },
    };
    return cases;
}

// Runs every operation; returns what went wrong, or nothing.
std::string analyseAll(const IPageObjects& page)
{
    // Exceptions become text, so that a failing operation is reported under its case and the cases
    // after it still run.
    try {
        CTestAnalysis analysis(&page);
        const CRect rect = page.ImageRect();
        analysis.AnalyzePage();
        analysis.AnalyzeRegion(rect);
        // The left half of the page, whose right edge may cut through lines, tables and pictures.
        analysis.AnalyzeRegion({ rect.left, rect.top, rect.left + rect.Width() / 2, rect.bottom });
        analysis.DetectShadow(false);
        analysis.DetectShadow(true);
        // A whole page need not be a table, so the error that says so is an accepted answer. Other
        // check errors are thrown on and count as failures.
        try {
            analysis.AnalyzeTable(rect);
        } catch (const CCheckException& error) {
            if (error.Message() != ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE)
                throw;
        }
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

// Makes the host's page; returns the refusal's text, or nothing.
std::string make(CHostPage& host, CPtr<const IPageObjects>& page)
{
    // Only CInternalError counts as a refusal; an exception of another type leaves this function
    // and is not mistaken for one.
    try {
        // Either step may refuse: the objects are checked here, and the page as a whole when it is
        // built from the content. The content must hold both the objects and the image before
        // that.
        host.content.ExtractedObjects = CreateExtractedObjects(host.objects);
        // The image is taken from the objects because a change may have replaced it there, as
        // withImageOfSize does.
        host.content.BlackWhiteImage = host.objects.image;
        page = MakeObject<CPageObjects>(host.content);
    } catch (const CInternalError& error) {
        return error.what();
    }
    return {};
}

// The refusal at creation, or what went wrong in an operation after "analysed: "; empty for a page analysed.
std::string outcome(CHostPage& host)
{
    // Stays null when make refuses, so the refusal has to be returned before the page is
    // dereferenced.
    CPtr<const IPageObjects> page;
    if (std::string refusal = make(host, page); !refusal.empty())
        return refusal;
    const std::string failure = analyseAll(*page);
    // The prefix keeps a late failure apart from a refusal. An operation that failed with a text
    // about statistics would otherwise satisfy a case that expects that word.
    return failure.empty() ? failure : "analysed: " + failure;
}

// Each change applied to the page's objects must end in a layout from every operation, or in the refusal it expects.
void checkHostChanges(const IPageObjects& source, bool mustApplyAll)
{
    for (const CHostCase& hostCase : hostCases()) {
        SCOPED_TRACE(hostCase.name);
        // A new copy for each case, so that changes do not add up and a refusal belongs to one
        // change only.
        CHostPage host = hostCopyOf(source);
        if (!hostCase.change(host)) {
            // A page drawn for the test must offer something to every change, or a case would pass
            // without testing anything. A real page may well have no dotted rule or inverted zone,
            // and the case is then skipped.
            EXPECT_FALSE(mustApplyAll) << "nothing to change";
            continue;
        }
        std::string result;
        if (hostCase.isRunApart) {
            // The text from outcome comes back as the child's verdict. A child that does not
            // finish ends this function at the assertion below, so the later cases are not run for
            // this page.
            const CChildRun run = RunInChild([&] { return outcome(host); });
            ASSERT_TRUE(run.IsFinished) << run.StandardError;
            result = run.Verdict;
        } else {
            result = outcome(host);
        }
        // An empty refusal asks for an empty result, which means accepted and analysed by all the
        // operations. Otherwise the words must be there and must come from creation, not from an
        // operation.
        if (hostCase.refusal.empty())
            EXPECT_EQ(result, "");
        else
            EXPECT_THAT(result, AllOf(HasSubstr(hostCase.refusal), Not(StartsWith("analysed: "))));
    }
}

// Together the items have to supply what the cases change: words, solid and dotted rules, gutters,
// inverted zones and components. Both tests require that each change applies to this page, so
// removing an item can leave a case with nothing to change and fail it.
CTestPage drawnPage()
{
    CTestPage page;
    page.Line({ 300, 200, 1500, 276 });
    page.Rule({ 300, 320, 2250, 324 });
    page.Columns({ 300, 400, 2250, 1500 }, 2);
    page.Leader({ 300, 1560, 1200, 1566 });
    page.RuledTable({ 300, 1600, 2250, 2200 }, { .rows = 6, .columns = 4 });
    page.InvertedBand({ 300, 2300, 2250, 2600 });
    page.Photo({ 1500, 2700, 2250, 3100 });
    return page;
}

// Uses the objects that the drawing itself provides, where the next test starts from those
// extracted from the same drawing.
TEST(HostObjects, AreAnalysedOrRefusedAsTheyAreMade)
{
    const CTestPage page = drawnPage();
    checkHostChanges(*page.PageObjects(), true);
}

TEST(HostObjects, CopiedFromTheExtractionAreAnalysedOrRefusedAsTheyAreMade)
{
    // The temporary page and its objects live until the end of this statement, so the reference
    // passed on stays valid for the whole check.
    checkHostChanges(*drawnPage().ExtractedPageObjects(), true);
    const auto& pages = RealPages();
    // At most two real pages are checked, and with none at hand the loop does nothing. The type is
    // given to std::min so that the size and the literal 2 agree.
    for (size_t index = 0; index < std::min<size_t>(pages.size(), 2); ++index) {
        SCOPED_TRACE(pages[index].Name());
        checkHostChanges(*pages[index].PageObjects(), false);
    }
}

} // namespace
} // namespace Paginax

// Finds the components of an image in one pass over its runs.
#include <paginax/platform/objects/ExtendedRleImage.h>

#include <paginax/platform/image/Image.h>

namespace Paginax {
namespace {

using Image::CRleStroke;

// Joins the runs into 8-connected sets, row by row. The first run of a set is its root.
class CRunsLabeller {
public:
    explicit CRunsLabeller(const Image::IImage& image);

    CExtendedRleImageData TakeResult(bool isInverted);

private:
    // What one run adds to the statistics of its component.
    struct CRun {
        CRleStroke stroke;
        int parent = 0;
        int16_t holesClosed = 0;
        int16_t columnsStarted = 0;
        int16_t longestColumn = 0;
    };

    CArray<CRun> runs;
    CArray<int> lineStarts{ 0 };
    // For each column, the row in which its latest vertical run began.
    CArray<int16_t> columnTops;

    void addRun(CRleStroke stroke, int y, int& firstAbove);
    int rootOf(int run);
};

CRunsLabeller::CRunsLabeller(const Image::IImage& image)
    : columnTops(image.GetWidth())
{
    const auto reader = image.GetImageReader<Image::IRLEImageReader>();
    const int height = image.GetHeight();
    for (int y = 0; y < height; ++y) {
        int firstAbove = lineStarts[std::max(0, y - 1)];
        for (const CRleStroke stroke : reader->Line(y))
            addRun(stroke, y, firstAbove);
        lineStarts.push_back(SizeOf(runs));
    }
}

// `firstAbove` moves along the row above: the runs before it end left of this one.
void CRunsLabeller::addRun(CRleStroke stroke, int y, int& firstAbove)
{
    const int index = SizeOf(runs);
    const int rowAboveEnd = lineStarts[y];
    runs.push_back({ .stroke = stroke, .parent = index });
    CRun& run = runs.back();
    const auto startColumns = [&](int from, int to) {
        if (from < to) {
            std::fill(columnTops.begin() + from, columnTops.begin() + to, y);
            run.columnsStarted += to - from;
        }
    };

    while (firstAbove < rowAboveEnd && runs[firstAbove].stroke.End < stroke.Start)
        ++firstAbove;
    int uncovered = stroke.Start;
    for (int above = firstAbove; above < rowAboveEnd && runs[above].stroke.Start <= stroke.End; ++above) {
        startColumns(uncovered, runs[above].stroke.Start);
        uncovered = runs[above].stroke.End;

        const int ownRoot = rootOf(index);
        const int otherRoot = rootOf(above);
        // Meeting its own component again closes a ring.
        if (ownRoot == otherRoot)
            ++run.holesClosed;
        else
            runs[std::max(ownRoot, otherRoot)].parent = std::min(ownRoot, otherRoot);
    }
    startColumns(uncovered, stroke.End);
    run.longestColumn = y + 1 - *std::min_element(columnTops.begin() + stroke.Start, columnTops.begin() + stroke.End);
}

int CRunsLabeller::rootOf(int run)
{
    while (runs[run].parent != run) {
        runs[run].parent = runs[runs[run].parent].parent;
        run = runs[run].parent;
    }
    return run;
}

CExtendedRleImageData CRunsLabeller::TakeResult(bool isInverted)
{
    struct CInk {
        CSRect rect;
        CRasterStatistics statistics;
    };
    CArray<CInk> inks;
    CArray<int> labels(runs.size());
    for (int y = 0; y + 1 < SizeOf(lineStarts); ++y) {
        for (int index = lineStarts[y]; index < lineStarts[y + 1]; ++index) {
            // A parent comes before its children, so it has its label already.
            const CRun& run = runs[index];
            labels[index] = run.parent == index ? SizeOf(inks) : labels[run.parent];
            CInk& ink = run.parent == index ? inks.emplace_back() : inks[labels[index]];
            ink.rect |= CSRect(run.stroke.Start, y, run.stroke.End, y + 1);
            ink.statistics += { .blackPixels = run.stroke.Length(),
                .holes = run.holesClosed,
                .horizontalRuns = 1,
                .verticalRuns = run.columnsStarted,
                .longestHorizontalRun = run.stroke.Length(),
                .longestVerticalRun = run.longestColumn };
        }
    }

    CArray<CPtr<const CRasterComponent>> components;
    components.reserve(inks.size());
    for (const CInk& ink : inks)
        components.push_back(MakeObject<CRasterComponent>(ink.rect, ink.statistics, isInverted));
    CArray<const CRasterComponent*> runComponents(labels.size());
    std::ranges::transform(labels, runComponents.begin(), [&](int label) { return components[label].Ptr(); });
    return { std::move(components), std::move(runComponents), std::move(lineStarts) };
}

} // namespace

CPtr<const CExtendedRleImage> CExtendedRleImage::Label(const Image::IImage* image, bool areComponentsInverted)
{
    VEXO_ASSUME(image != nullptr);
    return MakeObject<CExtendedRleImage>(image, CRunsLabeller(*image).TakeResult(areComponentsInverted));
}

} // namespace Paginax

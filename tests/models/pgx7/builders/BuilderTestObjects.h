// Hand-built objects for the builders of the older engine, at 150 dpi: body text is 19 pixels high, a line every 25.
#pragma once

#include "models/pgx7/builders/ObjectTools.h"
#include "support/Matchers.h"
#include "support/PatientCallback.h"
#include "toolset/geometry/Rects.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Pgx7 {

// LineBits holds all of WordBits plus one bit more, so a test for any word bit also holds for a
// line, and IOT_LINE_SMALL_LETTER_TEXT alone tells the two apart.
inline constexpr CImageObjectType WordBits = IOT_ANY_TEXT | IOT_SMALL_LETTER_TEXT | IOT_LINE_FRAGMENT_SMALL_LETTER_TEXT;
inline constexpr CImageObjectType LineBits = WordBits | IOT_LINE_SMALL_LETTER_TEXT;

class CBuilderTest : public testing::Test {
protected:
    static constexpr int resolution = 150;

    // Declared before the lists, so it is destroyed after them. The last argument is text
    // extraction mode, off here.
    const CQXGlobalParams runParams{ resolution, nullptr, false };
    CImageObjectList objects;
    CImageObjectList separators;
    CImageObjectList removed;

    // Sorts the list after the insertion, so the order of the calls in a test does not decide the
    // order in the list. The result refers to the object itself and not to a position.
    static CImageObject& AddSolid(CImageObjectList& list, const CSRect& rect, CImageObjectType type)
    {
        CImageObject& object = *list.EmplaceLast(rect, type);
        object.Statistics() = CImageStatistics::Solid(rect);
        ResortList(list);
        return object;
    }

    // With the ink of type whose strokes are two pixels thick.
    static CImageObject& AddText(CImageObjectList& list, const CSRect& rect, CImageObjectType type = LineBits)
    {
        // The statistics of a solid block are overwritten next. A rectangle of 100 by 19 gets 1900
        // / 5 = 380 pixels in 190 horizontal runs, two pixels to a run, and 100 vertical runs, one
        // to a column.
        CImageObject& text = AddSolid(list, rect, type);
        text.PixelCount = static_cast<int>(rect.Area() / 5);
        text.HorzRunCount = text.PixelCount / 2;
        text.VertRunCount = rect.Width();
        return text;
    }

    static CImageParagraph& AddParagraph(CImageObjectList& list, int left, int top, int width, int lineCount)
    {
        const auto addLine = [&](int i) {
            return &AddText(list, { left, top + 25 * i, left + width, top + 25 * i + 19 });
        };
        // A paragraph is made from two lines, so a lineCount below two still gives two. With top
        // 100 the lines start at 100, 125, 150 and so on, each with a gap of 6 below its 19 rows.
        CImageObject* first = addLine(0);
        CImageParagraph& paragraph = *CImageParagraph::CreateInPlace(first, addLine(1), 25);
        for (int i = 2; i < lineCount; ++i)
            paragraph.AddLine(addLine(i), 25);
        return paragraph;
    }

    void AddRule(const CSRect& rect, CImageObjectType attributes = 0)
    {
        // The longer side gives the direction; a square counts as vertical.
        AddSolid(separators, rect,
            attributes | (rect.Width() > rect.Height() ? IOT_BLACK_HOR_SEPARATOR : IOT_BLACK_VERT_SEPARATOR));
    }

    // Rules two pixels thick, centred on the edges.
    void AddFrame(const CSRect& rect)
    {
        // An edge at 100 becomes a rule from 99 to 101, so neighbouring rules overlap at the
        // corners of the frame.
        for (const TSide side : AllSides)
            AddRule(rect.InnerStrip(side, 0).Inflated(1));
    }
};

using Paginax::HasRect;
using Paginax::RectsOf;
using testing::ElementsAre;
using testing::IsEmpty;

using Paginax::CPatientCallback;

} // namespace Pgx7

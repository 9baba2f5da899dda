// A chart: a rectangle of the page with the drawing, the separators and the text that make it up.
//
// An extractor grows it from a seed, a text block for each line; then it is post-built once: the lines are replaced by
// merged blocks. After extraction it is shared and no longer changes. The graphic objects belong to the page.
#pragma once

#include "elements/charts/PointerSet.h"
#include "elements/free_text/AdditionalTextBlock.h"
#include "toolset/geometry/RectComparers.h"

#include <paginax/platform/base/Map.h>
#include <paginax/platform/objects/Separators.h>

#include <unordered_map>

namespace Paginax {

enum TChartType : int { CT_Graphic, CT_Flowchart, CT_BarChart };

// The graphic objects of one kind in order of addition, each once.
template<class T>
class CChartObjects {
public:
    const CArray<const T*>& Items() const { return items; }

    bool Add(const T* object)
    {
        if (!members.Insert(object))
            return false;
        items.push_back(object);
        return true;
    }
    void DeleteAt(int index)
    {
        members.Erase(At(items, index));
        items.erase(items.begin() + index);
    }
    // Returns what it removed, in order.
    template<class Test>
    CArray<const T*> RemoveIf(Test passes)
    {
        CArray<const T*> removed;
        std::erase_if(items, [&](const T* object) {
            if (!passes(object))
                return false;
            members.Erase(object);
            removed.push_back(object);
            return true;
        });
        return removed;
    }
    void TakeFrom(CChartObjects& other)
    {
        for (const T* object : other.items)
            Add(object);
        other = {};
    }

private:
    CArray<const T*> items;
    CPointerSet<T> members;
};

class CChart : public CRectangularObject {
public:
    using CTexts = CPointerArray<CAdditionalTextBlock>;

    virtual TChartType GetChartType() const = 0;
    // For diagnostics.
    virtual CUnicodeString GetDescription() const { return {}; }

    // Undefined at first and after an absorption.
    CQuality GetChartQuality() const { return chartQuality; }
    void SetChartQuality(CQuality value) { chartQuality = value; }
    bool IsPostbuilded() const { return isPostbuilded; }

    // The fragments that are drawing rather than text.
    const CArray<const CWordFragment*>& GetWordFragments() const { return wordFragments.Items(); }
    const CArray<const CDottedSeparator*>& GetDottedSeparators() const { return dottedSeparators.Items(); }
    const CArray<const CBlackSeparator*>& GetBlackSeparators() const { return blackSeparators.Items(); }
    // Before post-building they are ordered by left, top, right and bottom.
    const CTexts& GetTexts() const
    {
        takeNewTexts();
        return texts;
    }
    // The median line height of the texts, long ones counting most; -1 when the chart never had any.
    int GetTextsInsideHeight() const;

    // Adding grows the rectangle, and answers false for an object that the chart holds already.
    bool AddGraphicsObject(const CWordFragment* word);
    bool AddGraphicsObject(const CDottedSeparator* separator);
    bool AddGraphicsObject(const CBlackSeparator* separator);
    // Deleting does not shrink it.
    void DeleteWordGraphicObject(int index) { wordFragments.DeleteAt(index); }
    void DeleteDottedSeparatorGraphicObject(int index) { dottedSeparators.DeleteAt(index); }
    void DeleteBlackSeparatorGraphicsObjects(int index) { blackSeparators.DeleteAt(index); }

    // These three only before post-building. A line is refused when a text of the same rectangle is held.
    bool AddTextLine(const CLineFragment* line);
    bool AddTextLineByFragment(const CWordFragment* word);
    // Takes over everything of another chart of the same kind.
    void AbsorbChart(CChart& other);

    // Moves the blocks in, in place of the lines. Once.
    void SetPostbuildedTexts(CTexts& blocks);
    // Drops the graphic fragments that turned out to lie in a text.
    virtual void DoPostBuildOperations();

protected:
    // Lines added and texts absorbed wait in newTexts until the texts are read or the waiting ones are many, so that a
    // chart that takes a page of lines one by one, or absorbs many charts, does not move all it holds at each of them.
    mutable CTexts texts;
    CChartObjects<CWordFragment> wordFragments;
    CChartObjects<CDottedSeparator> dottedSeparators;
    CChartObjects<CBlackSeparator> blackSeparators;

    CChart() = default;

    void Cover(const CSRect& rect) { SetRect(Rect() | rect); }
    virtual void DoAbsorbInternalObjects(CChart* other) = 0;

private:
    using CTextsOrder = CSRectComparer<SRectComparerByLeftTopRightBottom>;

    // The rectangles of the texts in their order, before post-building: a lookup searches these, not the blocks.
    mutable CArray<CSRect> textRects;
    // No two of the texts and the new texts share a rectangle before post-building: a line of one of them is refused,
    // and an absorbed text takes the place of the one it repeats. Where each new text stands, by its rectangle.
    mutable CTexts newTexts;
    mutable std::unordered_map<CSRect, int, CDefaultHash<CSRect>> newTextPlaces;
    CQuality chartQuality;
    bool isPostbuilded = false;
    mutable int textsInsideHeight = -1;

    void takeNewTexts() const;
    // The place of the text with this rectangle, or null.
    std::unique_ptr<CAdditionalTextBlock>* heldTextOf(const CSRect& rect);
    void holdText(std::unique_ptr<CAdditionalTextBlock> text);
    void holdNewText(std::unique_ptr<CAdditionalTextBlock> text);

    template<class T>
    bool addGraphicsObject(CChartObjects<T>& objects, const T* object);
    int calcLineHeightByTextsInside() const;
};

// What graphs and bar charts have in common: up to two coordinate axes.
class CChartWithAxes : public CChart {
public:
    // Null when there is none.
    const CBlackSeparator* GetHorizontalAxis() const { return horizontalAxis; }
    const CBlackSeparator* GetVerticalAxis() const { return verticalAxis; }
    // The separator must run that way. The rectangle grows to cover it.
    void SetHorizontalAxis(const CBlackSeparator* separator);
    void SetVerticalAxis(const CBlackSeparator* separator);

    int AxesCount() const { return (horizontalAxis != nullptr) + (verticalAxis != nullptr); }
    // It has a horizontal axis, and that lies in its upper half.
    bool IsAxisAtTop() const;
    // Both charts have an axis of one direction, and not the same one. Such charts cannot be joined.
    bool HasOtherAxesThan(const CChartWithAxes& other) const;

protected:
    void DoAbsorbInternalObjects(CChart* other) override;

private:
    const CBlackSeparator* horizontalAxis = nullptr;
    const CBlackSeparator* verticalAxis = nullptr;
};

} // namespace Paginax

namespace Vexo {

CUnicodeString UnicodeStr(Paginax::TChartType type);

} // namespace Vexo

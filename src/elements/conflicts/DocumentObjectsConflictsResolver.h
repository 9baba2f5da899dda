// Decides which of the tables, tables of contents, pictures and charts proposed for one region may stand together.
//
// Two overlapping objects of different types are in conflict, and the worse one goes. The survivors then get their
// captions, and the paragraphs that run into them are broken up.
#pragma once

#include "elements/paragraphs/ParagraphDocumentModelObject.h"

#include <paginax/platform/base/BitSet.h>
#include <paginax/platform/layout/PageObjects.h>

namespace Paginax {

class CChartDocumentModelObject;
class CPictureDocumentModelObject;
class CTableDocumentModelObject;
class CTableOfContentsDocumentModelObject;

class CDocumentObjectsConflictsResolver {
public:
    using CParagraphs = CArray<CPtr<const CParagraphDocumentModelObject>>;
    using CWords = CArray<CPtr<const CWordFragment>>;
    using CObjects = CArray<CPtr<CDocumentModelObject>>;

    // The region is one text column: tables that are really lists are dropped, and a table's distance from the sides
    // of the region counts against a table of contents.
    bool textColumnMode = false;

    // Borrows all three.
    CDocumentObjectsConflictsResolver(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const Folimar::IRecognizedObjects* recognizedObjects);

    // Leaves the surviving objects, sorted by top. The paragraphs, given in that order too, lose the captions and those
    // that run into an object; the lines of the latter that are clear of it are appended as paragraphs, and the words
    // of their drop caps join the loose words. Always true.
    bool ResolveConflicts(CParagraphs& paragraphs, CWords& wordFragments, CObjects& objects);

    // Whether the first should stay and the second go. They must be of different types. Judging a table against a
    // chart, or in a text column against a table of contents, needs the line height that ResolveConflicts measures.
    bool IsFirstObjectBetter(const CDocumentModelObject& first, const CDocumentModelObject& second) const;

private:
    using CTable = CTableDocumentModelObject;
    using CContents = CTableOfContentsDocumentModelObject;
    using CPicture = CPictureDocumentModelObject;
    using CChartObject = CChartDocumentModelObject;

    const Image::IRegion* const region;
    const Folimar::IPageObjects* const pageObjects;
    const Folimar::IRecognizedObjects* const recognizedObjects;
    const int resolution;
    int lineHeight = -1;

    void findObjectIndicesToStay(const CObjects& objects, CDynamicBitSet& stay) const;
    CArray<CDynamicBitSet> removeLosers(const CObjects& objects, CDynamicBitSet& stay) const;
    bool doCompareObjects(const CDocumentModelObject& lower, const CDocumentModelObject& higher) const;

    // Judgements
    bool isTableBetterThanTOC(const CTable& table, const CContents& contents) const;
    bool isTableBetterThanPicture(const CTable& table, const CPicture& picture) const;
    bool isTableBetterThanChart(const CTable& table, const CChartObject& chart) const;
    static bool isTOCBetterThanPicture(const CContents& contents, const CPicture& picture);
    static bool isTOCBetterThanChart(const CContents& contents, const CChartObject& chart);
    bool isPictureBetterThanChart(const CPicture& picture, const CChartObject& chart) const;
    bool keepsAwayFromRegionSide(const CSRect& rect) const;
    bool hasApprovingObject(const CPicture& picture) const;
    CQuality getPictureQuality(const Image::IRegion* pictureRegion) const;

    // Paragraphs and captions
    int calculateLineHeight(const CParagraphs& paragraphs) const;
    void resolveParagraphsAndFindCaptions(CParagraphs& paragraphs, CWords& wordFragments, CObjects& objects) const;
    void findCaptions(CParagraphs& paragraphs, const CObjects& objects) const;
    CParagraphs extractParagraphsOverlappingVertically(CParagraphs& paragraphs, const CObjects& objects) const;
    bool isTableLooksLikeList(const CPtr<CDocumentModelObject>& object, const CParagraphs& paragraphs) const;
};

} // namespace Paginax

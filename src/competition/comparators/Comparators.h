// The pairwise comparators. Each looks at two instances from one point of view.
#pragma once

#include "framework/DocumentModelContext.h"
#include "framework/DocumentModelInstance.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

class CDocumentModelInstancesComparatorBase {
public:
    // The context must outlive the comparator.
    explicit CDocumentModelInstancesComparatorBase(const CDocumentModelContext& context)
        : context(context)
        , objects(context.ExtractedObjects())
    {
    }
    virtual ~CDocumentModelInstancesComparatorBase() = default;

    // Points for the first instance or, when negative, for the second; 0 is no opinion. All use one scale.
    virtual int Compare(const CDocumentModelInstance& first, const CDocumentModelInstance& second) const = 0;

protected:
    const CDocumentModelContext& context;
    const IExtractedObjects& objects;
};

// A comparator that counts the points of each side against the other, and answers the difference.
class CMutualComparator : public CDocumentModelInstancesComparatorBase {
public:
    using CDocumentModelInstancesComparatorBase::CDocumentModelInstancesComparatorBase;

    int Compare(const CDocumentModelInstance& first, const CDocumentModelInstance& second) const final
    {
        return pointsOf(first, second) - pointsOf(second, first);
    }

private:
    virtual int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const = 0;
};

// A point for every 16 units of estimated quality.
class CDocumentModelInstancesComparatorByQuality : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

// One column against several, and either against a compound page or a spread, by the geometry of the columns.
class CDocumentModelInstancesComparatorByTextColumns : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

// Running titles against a reading that swallows them into its text, or leaves them out.
class CDocumentModelInstancesComparatorByRunningTitles : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

// A single page gains by the lines and tables that run across the fold of a spread.
class CDocumentModelInstancesComparatorByDoublePage : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

// An instance gains by the tables of its own that the other cuts apart or loses.
class CDocumentModelInstancesComparatorByTables : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;
    static const char* GetName() { return "Tables"; }

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

// Against pictures that are split between a column and an incut, or overflow their frame onto text.
class CDocumentModelInstancesComparatorByPictures : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

// Several pictures with text between them against one picture.
class CDocumentModelInstancesComparatorByPictureModels : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;
    static const char* GetName() { return "PicturesModels"; }

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

// An instance gains by the charts of its own that the other swallows, cuts or loses.
class CDocumentModelInstancesComparatorByCharts : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

// A confident table of contents takes points from a letter.
class CDocumentModelInstancesComparatorOfBusinessLetterWithTableOfContents : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

// A letter against any other reading, by what that makes of the letter's pictures.
class CDocumentModelInstancesComparatorOfBusinessLetterWithIncut : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

// A table of contents against a column, by the objects of the column that it covers.
class CDocumentModelInstancesComparatorColumnVsTOC : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

// The page numbers of a table of contents are no margin notes.
class CDocumentModelInstancesComparatorOfMarginTextWithTableOfContents : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

// Complex pictures pay for the tables that they lose.
class CDocumentModelInstancesComparatorComplexPicturesVsTables : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

// Columns with line numbers against each other and against other readings, by the numbers.
class CDocumentModelInstancesComparatorByLineNumbersColumn : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

// Margin notes against a column that takes them for the ends of its lines.
class CDocumentModelInstancesComparatorByMarginText : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

// A form of keys and values gains by the table structure that the other does not see.
class CDocumentModelInstancesComparatorByKeyValue : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;
    static const char* GetName() { return "KeyValue"; }

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

// By the drawings of the source document that one keeps and the other loses.
class CDocumentModelInstancesComparatorByXInfo : public CMutualComparator {
public:
    using CMutualComparator::CMutualComparator;

private:
    int pointsOf(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const override;
};

} // namespace Paginax

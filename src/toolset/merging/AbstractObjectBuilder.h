// One agglomeration pass over an ordered list: each element that may start a merge absorbs neighbours, forward and
// then backward, until nothing more joins it. A derived builder supplies the rules.
#pragma once

#include <paginax/platform/base/List.h>

template<class Element, class List = Vexo::CList<Element>>
class CAbstractObjectBuilder {
public:
    virtual ~CAbstractObjectBuilder() = default;

    void Build(List& list)
    {
        PrepareToBuild(list);
        for (Element* current = list.First(); current != nullptr; current = current->Next()) {
            if (CanMerge(current))
                grow(current);
        }
    }

protected:
    // Called once, before the walk; usually sorts.
    virtual void PrepareToBuild(List& list) = 0;
    // Whether the element may start a merge. One that may not can still be absorbed.
    virtual bool CanMerge(const Element* element) const = 0;
    // Either joins `other` into `current` and takes it out of the list, or changes nothing and answers false.
    // It may move or replace `current`, but removes no third element.
    virtual bool TryToMerge(Element*& current, Element* other) const = 0;
    // Only these end a pass; a refused merge does not. They see `current` as it has grown so far.
    virtual bool CanGoForward(const Element* current, const Element* next) const = 0;
    virtual bool CanGoBackward(const Element* current, const Element* previous) const = 0;
    // The first element from `next` on, in the walk's direction, that `current` may take, or null when the walk
    // would end before it took any. A builder that knows where its refused elements lie skips them here; skipping
    // only elements that would be refused, and never one that would end the walk, changes nothing.
    virtual Element* SkipRefused(const Element* /*current*/, Element* next, bool /*isForward*/) const { return next; }

private:
    enum TDirection { D_Forward, D_Backward };

    void grow(Element*& current) const
    {
        bool hasGrown = true;
        while (hasGrown)
            hasGrown = absorbNeighbours(current, D_Forward) || absorbNeighbours(current, D_Backward);
    }

    bool absorbNeighbours(Element*& current, TDirection direction) const
    {
        const bool isForward = direction == D_Forward;
        bool hasMerged = false;
        Element* other = skipRefused(current, isForward ? current->Next() : current->Prev(), isForward);
        while (other != nullptr) {
            // Read ahead, since a merge deletes the element.
            Element* const following = isForward ? other->Next() : other->Prev();
            if (!(isForward ? CanGoForward(current, other) : CanGoBackward(current, other)))
                break;
            if (other != current && TryToMerge(current, other))
                hasMerged = true;
            other = skipRefused(current, following, isForward);
        }
        return hasMerged;
    }

    Element* skipRefused(const Element* current, Element* next, bool isForward) const
    {
        return next == nullptr ? nullptr : SkipRefused(current, next, isForward);
    }
};

// How the objects of a column decide on its alignment.
#pragma once

#include "elements/basic/Alignment.h"

namespace Paginax {

struct CAlignmentVote {
    TAlignment Alignment = A_Undefined;
    int LinesCount = 0;
};

// A model object that has a say in the alignment of its column. Every paragraph, table and table of contents must be
// one: a table gives its rows to A_LeftAndRight, a table of contents its entry lines to its own alignment.
class IAlignmentVoter {
public:
    virtual CAlignmentVote GetAlignmentVote() const = 0;

protected:
    ~IAlignmentVoter() = default;
};

} // namespace Paginax

// A black vertical separator that the lines of a block mostly cover was made of their letters, and goes once the lines
// are built. The lines that cover a rule are found through an index of the walk down the block's objects.
#pragma once

namespace Pgx7 {

class CRXYCBlock;

// The block's objects are ordered by top. A line fragment covers half of what it overlaps, one with both line bits all.
void DeleteCoveredRules(CRXYCBlock& block);

} // namespace Pgx7

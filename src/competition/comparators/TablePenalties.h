// The points that one table earns against a reading that breaks it; negative when that reading seems right.
#pragma once

#include "elements/columns/TextColumnDocumentModelObject.h"
#include "found/FoundTableBlock.h"
#include "framework/DocumentModelInstance.h"

namespace Paginax {

class CCompoundPageDocumentModelInstance;

// The columns are those of a multi-column page, from left to right.
int GetPenaltyForTableBrokenByColumns(
    const CFoundTableBlock& table, const CArray<const CTextColumnDocumentModelObject*>& columns, int resolution);

// By the borders between the page's parts that run through the table.
int PenaltyForTableBrokenByParts(const CFoundTableBlock& table, const CCompoundPageDocumentModelInstance& compound);

// By the clean cells of a regular grid that lie in none of the other reading's tables and tables of contents.
int GetPenaltyForLostCells(
    const CFoundTableBlock& table, const CArray<CSRect>& covers, const IExtractedObjects& objects);

} // namespace Paginax

#include "Documents.h"

namespace kxlib {

// Out of line: the views' type information lives in the library, so that
// dynamic_cast finds them across the library boundary.
IDocument::~IDocument() = default;
IDocumentCollection::~IDocumentCollection() = default;

}  // namespace kxlib

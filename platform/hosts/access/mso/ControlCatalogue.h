#pragma once
// The built-in controls an application offers by id, and its built-in
// bars. The catalogue is fixed; thread-safe (constant data).
#include "BarNodes.h"

namespace mso {

struct CatalogueEntry {
    int id;
    int type;  // MsoControlType: 1 button, 4 combo box, 10 pop-up
    const char* caption;
};

// The entry of a built-in control, null for an id the catalogue lacks.
const CatalogueEntry* catalogueEntry(int id);

// A new built-in control `entry` on `bar`.
std::shared_ptr<ControlNode> builtInControl(const std::shared_ptr<BarNode>& bar, const CatalogueEntry& entry);

// Fresh copies of the built-in bars, in the order CommandBars lists them.
std::vector<std::shared_ptr<BarNode>> builtInBars();

}  // namespace mso

#pragma once
// UserGuide: the help set of the component this module is compiled into,
// "<library name>.chm" beside the library's file (zkwin32::LibraryHelpPath),
// opened at a topic (1 is the main topic of every help set). Each component
// keeps its own copy (kxshared's symbols stay inside each library), so the
// path is always the calling component's.
//
// Interact never raises for a missing or unreadable help set: zkwin32
// tells the user and returns. Concurrency: the user-interface thread.

#include <QString>

#include <cstdint>

namespace UserGuide {

void Interact(int32_t topicId);
QString Path();

}  // namespace UserGuide

#include "UserGuide.h"

#include "zkwin32.h"

namespace UserGuide {

void Interact(int32_t topicId) { zkwin32::ShowHelpFile(Path(), topicId); }

QString Path() { return zkwin32::LibraryHelpPath(); }

}  // namespace UserGuide

#include "ProjectEventsSource.h"

namespace vbide {

com::ComPtr<VBProjectsEvents> makeProjectEventsSource(const std::shared_ptr<IdeState>& state)
{
    return com::make<ProjectEventsSource>(state->projectEvents);
}

}  // namespace vbide

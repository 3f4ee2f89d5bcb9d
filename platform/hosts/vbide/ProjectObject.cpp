#include "ProjectObject.h"

namespace vbide {

com::ComPtr<VBProject> makeVBProject(const std::shared_ptr<IdeState>& state, Project* project)
{
    return com::make<ProjectObject>(state, project);
}

}  // namespace vbide

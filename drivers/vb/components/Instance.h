#pragma once
// The scope every member of the component wrappers runs in (local seam,
// replaced by the driver core's instance guard).

namespace kxvb {

struct InstanceScope {
    InstanceScope() {}
    ~InstanceScope() {}
    InstanceScope(const InstanceScope&) = delete;
};
inline InstanceScope instanceScope() { return {}; }

}  // namespace kxvb

#pragma once
// Commands: the parsed list of one CommandInfo text of a driver (lines
// joined by CR LF, four TAB-separated fields: name, bitmap id, new group,
// tool tip; further fields ignored), indexed from 0 by line.
//
// Failure behaviour: a line with fewer than four fields raises the
// subscript error 9, a bitmap id or flag that does not convert raises the
// conversion error; Count then keeps the number of lines and the positions
// from the bad line on hold no command. Item outside 0 … Count - 1 raises 9.
// Concurrency: user-interface thread only. Lifetime: built once by its
// owner, torn down with it.

#include "ProjectInterfaces.h"

#include <Kxlib.h>

#include <QString>

#include <vector>

namespace kxlib {

class Project;
class Collection;
class Command;

class KXLIB_API Commands : public com::DispatchObject<Commands, _Commands> {
public:
    using DualInterface = _Commands;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    Commands();
    ~Commands() override;

    // Library-internal: fills the list from the driver's text. `project` is
    // the owning project, `collection` the owning collection (null for the
    // project's own list).
    void Initialize(Project* project, Collection* collection, const QString& interfaceName,
                    const QString& projectName, const QString& collectionName, const QString& objectName,
                    const QString& commandInfo);
    // Library-internal: the commands let go of their owners.
    void TearDown();
    // Library-internal: the commands clear their pointers to `gone` (a
    // project or a collection as it goes).
    void Forget(const void* gone);

    int32_t Count() override;
    com::ComPtr<Command> Item(int32_t index);
    com::ComPtr<com::IDispatch> dispItem(int32_t index) override;

private:
    std::vector<com::ComPtr<Command>> m_items;
};

}  // namespace kxlib

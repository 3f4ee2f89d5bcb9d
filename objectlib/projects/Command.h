#pragma once
// Command: one driver command of a project, a collection or an object, as a
// line of the driver's CommandInfo text describes it, and the means to run
// it through the driver.
//
// A command reaches its project and collection through the owner that built
// its list, not by name: a project renamed since the list was built still
// runs its commands. It points to them without holding them (the owner holds
// the list); each clears the pointer as it goes (Forget). After TearDown, or
// once its project or collection went, Execute raises -32750.
//
// Failure behaviour: a failing driver call is logged as prbExecuteCommand
// with a Retry choice; other errors are promoted to the caller.
// Concurrency: user-interface thread only.

#include "ProjectInterfaces.h"

#include <Kxlib.h>
#include <basics/Borrowed.h>

#include <QString>

namespace kxlib {

class Project;
class Collection;

class KXLIB_API Command : public com::DispatchObject<Command, _Command> {
public:
    using DualInterface = _Command;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    Command();
    ~Command() override;

    // Library-internal: the owner's project (always) and collection (for a
    // collection's or an object's command), the names and the fields of the
    // command on line `index`.
    void Initialize(Project* project, Collection* collection, const QString& interfaceName,
                    const QString& projectName, const QString& collectionName, const QString& objectName,
                    int32_t index, const QString& name, int32_t bitmapId, bool newGroup, const QString& toolTipText);
    // Library-internal: drops the owner references.
    void TearDown();
    // Library-internal: clears its pointer to `gone` (its project or its
    // collection as it goes).
    void Forget(const void* gone);

    QString Name() override { return m_name; }
    int32_t BitmapID() override { return m_bitmapId; }
    bool NewGroup() override { return m_newGroup; }
    QString ToolTipText() override { return m_toolTipText; }
    int32_t Index() const { return m_index; }
    QString InterfaceName() const { return m_interfaceName; }
    QString ProjectName() const { return m_projectName; }
    QString CollectionName() const { return m_collectionName; }
    QString ObjectName() const { return m_objectName; }

    // Resets the project's activation flags and runs the command through the
    // driver; True when it ran or there was nothing to run it on, False when
    // the driver failed and the user did not retry.
    bool Execute() override;

private:
    void runOnce();

    Borrowed<Project> m_project{"Command::Project"};
    Borrowed<Collection> m_collection{"Command::Collection"};
    QString m_interfaceName;
    QString m_projectName;
    QString m_collectionName;
    QString m_objectName;
    int32_t m_index = 0;
    QString m_name;
    int32_t m_bitmapId = 0;
    bool m_newGroup = false;
    QString m_toolTipText;
};

}  // namespace kxlib

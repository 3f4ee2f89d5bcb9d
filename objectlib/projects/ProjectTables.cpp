// The dual interfaces' tables of the project wrappers (ProjectInterfaces.h)
// and the members that hand out another wrapper as IDispatch. Each class
// appears in the library's type library as a coclass that clients cannot
// create.

#include "Collection.h"
#include "Collections.h"
#include "Command.h"
#include "Commands.h"
#include "Objects.h"
#include "Project.h"
#include "Projects.h"

#include "../TypeLibrary.h"

#include <projects/Object.h>

namespace kxlib {

namespace {

template <class T>
com::ComPtr<com::IDispatch> dispatchOf(const com::ComPtr<T>& wrapper)
{
    using Dual = typename T::DualInterface;
    return com::ComPtr<com::IDispatch>(wrapper ? static_cast<Dual*>(wrapper.get()) : nullptr);
}

const com::CLSID& clsid(const char* text, std::optional<com::CLSID>& slot)
{
    if (!slot) slot = com::GUID::fromString(QString::fromLatin1(text));
    return *slot;
}

}  // namespace

#define KXLIB_WRAPPER_CLSID(Class, text)         \
    const com::CLSID& Class::classId()           \
    {                                            \
        static std::optional<com::CLSID> id;     \
        return clsid(text, id);                  \
    }

KXLIB_WRAPPER_CLSID(Command, "{4B104947-FEBD-4530-9B46-9D47DCDBEBD0}")
KXLIB_WRAPPER_CLSID(Commands, "{AA2CD5AB-6B22-4831-B866-556195492110}")
KXLIB_WRAPPER_CLSID(Object, "{52F26205-B137-472E-B211-23690FCCB0F4}")
KXLIB_WRAPPER_CLSID(Objects, "{F1E75BD4-7B07-4F92-A849-C58CB960CB25}")
KXLIB_WRAPPER_CLSID(Collection, "{C9934790-1CA6-4EEC-BC83-357B04DBF653}")
KXLIB_WRAPPER_CLSID(Collections, "{2E7C410A-A76C-4884-84F5-FB6DC3442E3E}")
KXLIB_WRAPPER_CLSID(Project, "{D1E619B2-97B8-444E-8BC7-85F8FFD33BC8}")
KXLIB_WRAPPER_CLSID(Projects, "{D2F68F00-B75D-4010-8C82-C7E0947A7912}")

#undef KXLIB_WRAPPER_CLSID

const com::InterfaceDescription& Command::dispatchTable()
{
    static const auto table = com::InterfaceTable<_Command>(QStringLiteral("_Command"))
                                  .library(&typeLibrary)
                                  .propget(QStringLiteral("Name"), 1, &_Command::Name)
                                  .propget(QStringLiteral("BitmapID"), 2, &_Command::BitmapID)
                                  .propget(QStringLiteral("NewGroup"), 3, &_Command::NewGroup)
                                  .propget(QStringLiteral("ToolTipText"), 4, &_Command::ToolTipText)
                                  .method(QStringLiteral("Execute"), 5, &_Command::Execute);
    return table;
}

const com::InterfaceDescription& Commands::dispatchTable()
{
    static const auto table = com::InterfaceTable<_Commands>(QStringLiteral("_Commands"))
                                  .library(&typeLibrary)
                                  .propget(QStringLiteral("Count"), 1, &_Commands::Count)
                                  .method(QStringLiteral("Item"), 0, &_Commands::dispItem, {"Index"});
    return table;
}

com::ComPtr<com::IDispatch> Commands::dispItem(int32_t index) { return dispatchOf(Item(index)); }

const com::InterfaceDescription& Object::dispatchTable()
{
    static const auto table = com::InterfaceTable<_Object>(QStringLiteral("_Object"))
                                  .library(&typeLibrary)
                                  .propget(QStringLiteral("Parent"), 1, &_Object::dispParent)
                                  .propget(QStringLiteral("InnerObject"), 2, &_Object::InnerObject)
                                  .method(QStringLiteral("RecordScanningError"), 3, &_Object::RecordScanningError)
                                  .propget(QStringLiteral("Name"), 4, &_Object::Name)
                                  .propget(QStringLiteral("BitmapID"), 5, &_Object::BitmapID)
                                  .propget(QStringLiteral("Version"), 6, &_Object::Version)
                                  .propget(QStringLiteral("IsReadable"), 7, &_Object::IsReadable)
                                  .propget(QStringLiteral("IsUpdatable"), 8, &_Object::IsUpdatable)
                                  .propget(QStringLiteral("IsSelfScanning"), 9, &_Object::IsSelfScanning)
                                  .propget(QStringLiteral("IsReconstitutable"), 10, &_Object::IsReconstitutable)
                                  .method(QStringLiteral("ClearCache"), 11, &_Object::ClearCache)
                                  .propget(QStringLiteral("Commands"), 12, &_Object::dispCommands)
                                  .method(QStringLiteral("Reconstitute"), 13, &_Object::Reconstitute);
    return table;
}

com::ComPtr<com::IDispatch> Object::dispParent() { return dispatchOf(com::ComPtr<Collection>(m_parent.get())); }
com::ComPtr<com::IDispatch> Object::dispCommands() { return dispatchOf(GetCommands()); }

const com::InterfaceDescription& Objects::dispatchTable()
{
    static const auto table = com::InterfaceTable<_Objects>(QStringLiteral("_Objects"))
                                  .library(&typeLibrary)
                                  .method(QStringLiteral("Add"), 1, &_Objects::dispAdd, {"ObjectName"})
                                  .propget(QStringLiteral("Count"), 2, &_Objects::Count)
                                  .method(QStringLiteral("Item"), 0, &_Objects::dispItem, {"Index"});
    return table;
}

com::ComPtr<com::IDispatch> Objects::dispAdd(const QString& objectName) { return dispatchOf(Add(objectName)); }
com::ComPtr<com::IDispatch> Objects::dispItem(const com::Variant& index) { return dispatchOf(Item(index)); }

const com::InterfaceDescription& Collection::dispatchTable()
{
    static const auto table = com::InterfaceTable<_Collection>(QStringLiteral("_Collection"))
                                  .library(&typeLibrary)
                                  .propget(QStringLiteral("Parent"), 1, &_Collection::dispParent)
                                  .propget(QStringLiteral("Name"), 2, &_Collection::Name)
                                  .propget(QStringLiteral("Objects"), 3, &_Collection::dispObjects)
                                  .propget(QStringLiteral("InnerCollection"), 4, &_Collection::InnerCollection)
                                  .propget(QStringLiteral("Commands"), 5, &_Collection::dispCommands);
    return table;
}

com::ComPtr<com::IDispatch> Collection::dispParent() { return dispatchOf(com::ComPtr<Project>(m_parent.get())); }
com::ComPtr<com::IDispatch> Collection::dispObjects() { return dispatchOf(GetObjects()); }
com::ComPtr<com::IDispatch> Collection::dispCommands() { return dispatchOf(GetCommands()); }

const com::InterfaceDescription& Collections::dispatchTable()
{
    static const auto table = com::InterfaceTable<_Collections>(QStringLiteral("_Collections"))
                                  .library(&typeLibrary)
                                  .propget(QStringLiteral("Count"), 1, &_Collections::Count)
                                  .method(QStringLiteral("Item"), 0, &_Collections::dispItem, {"Index"});
    return table;
}

com::ComPtr<com::IDispatch> Collections::dispItem(const com::Variant& index) { return dispatchOf(Item(index)); }

const com::InterfaceDescription& Project::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<_Project>(QStringLiteral("_Project"))
            .library(&typeLibrary)
            .propget(QStringLiteral("IsDirty"), 1, &_Project::IsDirty)
            .propput(QStringLiteral("IsDirty"), 1, &_Project::putIsDirty)
            .propget(QStringLiteral("Path"), 2, &_Project::Path)
            .propget(QStringLiteral("Name"), 3, &_Project::Name)
            .propput(QStringLiteral("Name"), 3, &_Project::putName)
            .propget(QStringLiteral("IsUpdatable"), 4, &_Project::IsUpdatable)
            .propget(QStringLiteral("IsVisible"), 5, &_Project::IsVisible)
            .propget(QStringLiteral("Size"), 6, &_Project::Size)
            .propget(QStringLiteral("CreationTime"), 7, &_Project::CreationTime)
            .propget(QStringLiteral("ModificationTime"), 8, &_Project::ModificationTime)
            .propget(QStringLiteral("Format"), 9, static_cast<QString (_Project::*)()>(&_Project::Format))
            .propget(QStringLiteral("Checksum"), 10, &_Project::Checksum)
            .method(QStringLiteral("Unload"), 11, &_Project::Unload, {"Save"})
            .propget(QStringLiteral("Parameters"), 12, &_Project::Parameters)
            .propput(QStringLiteral("Parameters"), 12, &_Project::putParameters)
            .propget(QStringLiteral("Description"), 13, &_Project::Description)
            .propput(QStringLiteral("Description"), 13, &_Project::putDescription)
            .propget(QStringLiteral("PlatformName"), 14, &_Project::PlatformName)
            .propput(QStringLiteral("PlatformName"), 14, &_Project::putPlatformName)
            .method(QStringLiteral("Save"), 15, &_Project::Save)
            .method(QStringLiteral("ClearCache"), 16, &_Project::ClearCache)
            .propget(QStringLiteral("IsNew"), 17, &_Project::IsNew)
            .propget(QStringLiteral("Interface"), 18, &_Project::Interface)
            .propget(QStringLiteral("Driver"), 19, &_Project::Driver)
            .propget(QStringLiteral("InnerProject"), 20, &_Project::InnerProject)
            .method(QStringLiteral("Deactivate"), 21, &_Project::Deactivate)
            .method(QStringLiteral("ResetActivationFlags"), 22, &_Project::ResetActivationFlags)
            .propget(QStringLiteral("Collections"), 23, &_Project::dispCollections)
            .propget(QStringLiteral("Commands"), 24, &_Project::dispCommands)
            .method(QStringLiteral("CreateReport"), 25, &_Project::CreateReport)
            .method(QStringLiteral("Interact"), 26, &_Project::Interact, {"hWndParent"})
            .method(QStringLiteral("RefreshCache"), 27, &_Project::RefreshCache);
    return table;
}

com::ComPtr<com::IDispatch> Project::dispCollections() { return dispatchOf(GetCollections()); }
com::ComPtr<com::IDispatch> Project::dispCommands() { return dispatchOf(GetCommands()); }

const com::InterfaceDescription& Projects::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<_Projects>(QStringLiteral("_Projects"))
            .library(&typeLibrary)
            .method(QStringLiteral("Add"), 1, &_Projects::dispAdd,
                    {"PlatformName", com::optional(QStringLiteral("PreferredName"), com::Variant(QString()))})
            .propget(QStringLiteral("Count"), 2, &_Projects::Count)
            .method(QStringLiteral("Item"), 0, &_Projects::dispItem, {"Index"})
            .method(QStringLiteral("Remove"), 3, &_Projects::Remove, {"Index", "SendToRecycleBin"})
            .method(QStringLiteral("Deactivate"), 4, &_Projects::Deactivate);
    return table;
}

com::ComPtr<com::IDispatch> Projects::dispAdd(const QString& platformName, const QString& preferredName)
{
    return dispatchOf(Add(platformName, preferredName));
}
com::ComPtr<com::IDispatch> Projects::dispItem(const com::Variant& index) { return dispatchOf(Item(index)); }

KXLIB_CLASS(Command, kNotCreatable)
KXLIB_CLASS(Commands, kNotCreatable)
KXLIB_CLASS(Object, kNotCreatable)
KXLIB_CLASS(Objects, kNotCreatable)
KXLIB_CLASS(Collection, kNotCreatable)
KXLIB_CLASS(Collections, kNotCreatable)
KXLIB_CLASS(Project, kNotCreatable)
KXLIB_CLASS(Projects, kNotCreatable)

}  // namespace kxlib

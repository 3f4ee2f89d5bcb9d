#include "DriverTypeLibrary.h"

#include <mutex>

using namespace Qt::StringLiterals;

namespace kxdrv {

const com::InterfaceTable<IDriver>& driverTable()
{
    static const auto table = com::InterfaceTable<IDriver>(u"IDriver"_s, u"The driver of one host"_s)
                                  .library(&typeLibrary)
                                  .version(kLibraryMajor, kLibraryMinor)
                                  .method(u"Initialize"_s, 1, &IDriver::Initialize, {"ThreadID", "ProblemLog"})
                                  .method(u"ShutDown"_s, 2, &IDriver::ShutDown)
                                  .method(u"GetProjectParameters"_s, 3, &IDriver::GetProjectParameters,
                                          {"Parameters", "Description", "DefaultName"})
                                  .method(u"GetProject"_s, 4, &IDriver::GetProject, {"ProjectName", "Parameters"});
    return table;
}

const com::InterfaceTable<IProject>& projectTable()
{
    static const auto table = com::InterfaceTable<IProject>(u"IProject"_s, u"One project of a host"_s)
                                  .library(&typeLibrary)
                                  .version(kLibraryMajor, kLibraryMinor)
                                  .method(u"UpdateName"_s, 1, &IProject::UpdateName, {"ProjectName"})
                                  .method(u"EnumCollections"_s, 2, &IProject::EnumCollections)
                                  .method(u"GetCollection"_s, 3, &IProject::GetCollection, {"CollectionName"})
                                  .method(u"Deactivate"_s, 4, &IProject::Deactivate)
                                  .method(u"ResetActivationFlags"_s, 5, &IProject::ResetActivationFlags)
                                  .method(u"EnumCommands"_s, 6, &IProject::EnumCommands)
                                  .method(u"ExecuteCommand"_s, 7, &IProject::ExecuteCommand, {"Index"});
    return table;
}

const com::InterfaceTable<ICollection>& collectionTable()
{
    static const auto table =
        com::InterfaceTable<ICollection>(u"ICollection"_s, u"One collection of a project"_s)
            .library(&typeLibrary)
            .version(kLibraryMajor, kLibraryMinor)
            .method(u"EnumObjects"_s, 1, &ICollection::EnumObjects)
            .method(u"GetObject"_s, 2, &ICollection::GetObject, {"ObjectName"})
            .method(u"EnumCommands"_s, 3, &ICollection::EnumCommands)
            .method(u"ExecuteCommand"_s, 4, &ICollection::ExecuteCommand, {"Index"})
            .method(u"EnumObjectCommands"_s, 5, &ICollection::EnumObjectCommands, {"ObjectName"})
            .method(u"ExecuteObjectCommand"_s, 6, &ICollection::ExecuteObjectCommand, {"ObjectName", "Index"});
    return table;
}

const com::InterfaceTable<IObject>& objectTable()
{
    static const auto table = com::InterfaceTable<IObject>(u"IObject"_s, u"One object of a collection"_s)
                                  .library(&typeLibrary)
                                  .version(kLibraryMajor, kLibraryMinor)
                                  .propget(u"Name"_s, 1, &IObject::Name)
                                  .method(u"SetMode"_s, 2, &IObject::SetMode, {"Mode"})
                                  .method(u"Scan"_s, 3, &IObject::Scan,
                                          {"ProjectName", "ObjectName", "ObjectIsUpdatable", "ScanBufferName"})
                                  .method(u"Reconstitute"_s, 4, &IObject::Reconstitute)
                                  .method(u"Dispose"_s, 5, &IObject::Dispose);
    return table;
}

com::ComPtr<com::ITypeLib> typeLibrary()
{
    static std::mutex mutex;
    static com::ComPtr<com::ITypeLib> built;
    std::lock_guard lock(mutex);
    if (!built) {
        com::TypeLibBuilder b(QString::fromLatin1(kLibraryName), libraryId(), kLibraryMajor, kLibraryMinor);
        b.doc(u"Kestrix driver interfaces 4.0"_s);
        b.addEnum(u"ModeConstants"_s, modeConstantsId())
            .constant(u"kxModeIdle"_s, com::Variant::i4(kxModeIdle))
            .constant(u"kxModeRead"_s, com::Variant::i4(kxModeRead))
            .constant(u"kxModeUpdate"_s, com::Variant::i4(kxModeUpdate));
        // The interfaces refer to one another (GetProject answers an
        // IProject, ...); the builder resolves the references by IID.
        b.addDual(driverTable());
        b.addDual(projectTable());
        b.addDual(collectionTable());
        b.addDual(objectTable());
        built = b.build();
    }
    return built;
}

}  // namespace kxdrv

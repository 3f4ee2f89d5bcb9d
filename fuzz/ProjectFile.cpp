// The project document's file (.kxp), read as the workspace reads it: the
// header when the project is listed (Project::InitializeExisting), the data
// section (its string table and the collections' caches) when Collections
// is asked for. A file either loads or is refused (logged, False or a
// raised error), never a crash. A project that loads whole saves again; the
// saved file loads as the same header and collections, and saved once more
// gives the same bytes.
//
// Input: one byte (bit 0: the bytes are a whole file, framing and all;
// otherwise they are the file's records after its framing, which the
// harness frames as a project file of format 4.0 so that the checksum
// holds), then the bytes.

#include "ObjectLibrary.h"

#include <Object.h>

#include <basics/WorkspaceServices.h>
#include <documents/Singletons.h>
#include <projects/Collections.h>
#include <projects/Project.h>
#include <projects/ProjectHost.h>

#include <support/File.h>

#include <com/Error.h>

#include <QFile>

namespace {

using namespace kxlib;

const QString kName = QStringLiteral("Fuzzed");

QString projectFile(const QString& name) { return kxfuzz::scratchFolder() + u'/' + name + QStringLiteral(".kxp"); }

void writeFramed(const QString& path, const QByteArray& body)
{
    QFile::remove(path);
    auto file = com::make<zkcom::File>();
    file->putPath(path);
    file->putType(QStringLiteral("Project"));
    file->putFormat(QStringLiteral("4.0"));
    file->putMode(zkcom::zkFileModeWrite);
    for (char c : body) {
        uint8_t b = uint8_t(c);
        file->PutByte(b);
    }
    file->Commit();
    file->putMode(zkcom::zkFileModeIdle);
}

struct Loaded {
    com::ComPtr<Project> project;
    int32_t collections = 0;
};

// The project named, header and data, or none when its file is refused.
Loaded open(const QString& name)
{
    Loaded out;
    auto project = make<Project>();
    try {
        if (!project->InitializeExisting(name)) return out;
        out.collections = project->GetCollections()->Count();
        if (!project->DataLoaded()) {
            project->TearDown();
            return out;
        }
    } catch (const com::Error&) {
        project->TearDown();
        return out;
    }
    out.project = project;
    return out;
}

QByteArray saveWhole(Project* project)
{
    project->putIsDirty(true);
    project->Save();
    return kxfuzz::readFile(projectFile(project->Name()));
}

// An empty project of the product's own layout, for the first run's seeds.
void writeOwnSeed()
{
    if (kxfuzz::seedFolder().isEmpty()) return;
    const QString path = projectFile(QStringLiteral("Seed"));
    auto file = com::make<zkcom::File>();
    file->putPath(path);
    file->putType(QStringLiteral("Project"));
    file->putFormat(QStringLiteral("4.0"));
    file->putMode(zkcom::zkFileModeWrite);
    int32_t offset = 0, flags = 0, none = 0;
    QString platform = QStringLiteral("Test"), parameters = QStringLiteral("Server=(local);Database=Orders"),
            description = QStringLiteral("Orders");
    const int32_t offsetAt = file->Position();
    file->PutLong(offset);
    file->PutLong(flags);
    file->PutString(platform);
    file->PutString(parameters);
    file->PutString(description);
    offset = file->Position();
    file->PutPackedLong(none);
    file->PutPackedLong(none);
    file->Seek(offsetAt);
    file->PutLong(offset);
    file->Commit();
    file->putMode(zkcom::zkFileModeIdle);
    kxfuzz::writeSeed(QStringLiteral("own.kxp"), QByteArray(1, '\1') + kxfuzz::readFile(path));
    QFile::remove(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initializeObjectLibrary();
    Utility::CreateSingleton(Utility::Singleton::ValueDictionary);
    const QString folder = kxfuzz::scratchFolder();
    WorkspaceServices::Current().get<ProjectHost::ServicesSlot>().projectFolder = [folder] { return folder; };
    WorkspaceServices::Current().get<ProjectHost::ServicesSlot>().onProjectChanged = [](const QString&,
                                                                                         const QString&) {};
    writeOwnSeed();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return -1;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QString path = projectFile(kName);
    if (data[0] & 1)
        kxfuzz::writeScratch(kName + QStringLiteral(".kxp"), bytes);
    else
        writeFramed(path, bytes);
    const Loaded first = open(kName);
    if (!first.project) return 0;
    const QString platform = first.project->PlatformName(), parameters = first.project->Parameters(),
                  description = first.project->Description();
    QByteArray saved;
    try {
        saved = saveWhole(first.project.get());
    } catch (const com::Error& e) {
        kxfuzz::broken("a project that loaded cannot be saved", e.description());
    }
    first.project->TearDown();

    const Loaded again = open(kName);
    kxfuzz::expect(bool(again.project), "a saved project does not load");
    kxfuzz::expect(again.project->PlatformName() == platform && again.project->Parameters() == parameters &&
                       again.project->Description() == description,
                   "a saved project reads back with another header");
    kxfuzz::expect(again.collections == first.collections, "a saved project reads back with other collections");
    QByteArray resaved;
    try {
        resaved = saveWhole(again.project.get());
    } catch (const com::Error& e) {
        kxfuzz::broken("a saved project cannot be saved again", e.description());
    }
    again.project->TearDown();
    kxfuzz::expect(resaved == saved, "an unchanged project saves other bytes");
    return 0;
}

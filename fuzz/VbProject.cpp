// A VB project file (.vbp) as the VB IDE stand-in opens it, with the files
// it names looked up beside it (there are none: each must be refused as a
// load error, never a crash).

#include "FuzzSupport.h"

#include <vbide/Component.h>
#include <vbide/Project.h>
#include <vbide/SourceFile.h>

#include <com/Error.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path =
        kxfuzz::writeScratch(QStringLiteral("Project.vbp"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        auto project = vbide::Project::load(path, QStringLiteral("Project.vbp"));
        kxfuzz::expect(bool(project), "a project loaded as nothing");
        (void)vbide::Project::projectFiles(path);
    } catch (const vbide::LoadError&) {
    } catch (const com::Error&) {
    }
    return 0;
}

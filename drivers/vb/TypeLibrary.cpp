#include "TypeLibrary.h"

#include "Build.h"

#include <driverapi/DriverTypeLibrary.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace kxvb {

namespace {

QString name(const char16_t* text) { return QString::fromUtf16(text); }
QString prefixed(const char* rest) { return name(kBuild.project) + QString::fromLatin1(rest); }

}  // namespace

const com::GUID& libraryId()
{
    static const com::GUID id = com::GUID::fromString(name(kBuild.libraryId));
    return id;
}

com::ComPtr<com::ITypeLib> typeLibrary()
{
    static std::mutex mutex;
    static com::ComPtr<com::ITypeLib> built;
    std::lock_guard lock(mutex);
    if (!built) {
        com::TypeLibBuilder b(name(kBuild.project), libraryId(), kLibraryMajor, kLibraryMinor);
        b.doc(name(kBuild.versionDescription));
        b.import(kxdrv::typeLibrary());
        b.addEnum(prefixed("TopicConstants"), com::GUID::fromString(name(kBuild.helpTopicEnumId)))
            .constant(prefixed("Topic_Min"), com::Variant::i4(Topic_Min))
            .constant(prefixed("TopicMain"), com::Variant::i4(TopicMain))
            .constant(prefixed("TopicObjectModel"), com::Variant::i4(TopicObjectModel))
            .constant(prefixed("Topic_Max"), com::Variant::i4(Topic_Max));
        addComponentTypes(b);
        built = b.build();
    }
    return built;
}

const std::vector<com::ClassEntry>& classTable()
{
    static const std::vector<com::ClassEntry> table = [] {
        std::vector<com::ClassEntry> t;
        for (const auto& entry : componentClasses()) t.push_back(entry);
        return t;
    }();
    return table;
}

}  // namespace kxvb

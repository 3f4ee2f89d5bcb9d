#include "ClassTable.h"

#include <mutex>

namespace diag {

com::ClassRegistry& classRegistry()
{
    static com::ClassRegistry registry;
    return registry;
}

const std::vector<com::ClassEntry>& componentClassTable()
{
    return classRegistry().classTable(componentFacts().project);
}

com::ComPtr<com::ITypeLib> componentTypeLibrary()
{
    static std::mutex mutex;
    static com::ComPtr<com::ITypeLib> built;
    std::lock_guard lock(mutex);
    if (!built) {
        const ComponentFacts& facts = componentFacts();
        com::TypeLibBuilder b(QString::fromLatin1(facts.project),
                              com::GUID::fromString(QString::fromUtf16(facts.libraryId)), 1, 0);
        b.doc(QString::fromUtf16(facts.description));
        for (auto import : facts.imports) b.import(import());
        if (facts.addShared) facts.addShared(b);
        classRegistry().addCoClasses(b);
        built = b.build();
    }
    return built;
}

}  // namespace diag

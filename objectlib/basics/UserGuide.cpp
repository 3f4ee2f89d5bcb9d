#include "UserGuide.h"

#include "../TypeLibrary.h"

#include <zkhandler.h>
#include <UserGuide.h>

namespace kxlib {

const com::IID& _UserGuide::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{DE0A5B0D-ED7D-4CDF-AFBC-C682E490E44C}"));
    return id;
}

const com::CLSID& UserGuide::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{4C04A120-EC25-4959-A44A-EA3396C1646F}"));
    return id;
}

const com::InterfaceDescription& UserGuide::dispatchTable()
{
    static const auto table = com::InterfaceTable<_UserGuide>(QStringLiteral("_UserGuide"))
                                  .library(&typeLibrary)
                                  .method(QStringLiteral("Interact"), 1, &_UserGuide::Interact, {"TopicID"})
                                  .propget(QStringLiteral("Path"), 2, &_UserGuide::Path);
    return table;
}

void UserGuide::Interact(int32_t topicId)
{
    zkhandler::guard(u"UserGuide", u"Interact", [&] { ::UserGuide::Interact(topicId); });
}

QString UserGuide::Path()
{
    return zkhandler::guard(u"UserGuide", u"Path", [&] { return ::UserGuide::Path(); });
}

KXLIB_CLASS(UserGuide, kNotCreatable)

}  // namespace kxlib

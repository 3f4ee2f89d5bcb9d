// The identity of the type library kxtest, apart from its building so that
// the fixture helpers can name it without building it.

#include "TypeLibrary.h"

using namespace Qt::StringLiterals;

namespace kxtestdrv {

const com::GUID& libraryId()
{
    static const com::GUID id = com::GUID::fromString(u"{1B82795B-E16F-4056-BF6F-5C93EC1CD2ED}"_s);
    return id;
}

}  // namespace kxtestdrv

#include "ProjectInterfaces.h"

namespace kxlib {

#define KXLIB_WRAPPER_IID(Interface, text)                                        \
    const com::IID& Interface::iid()                                              \
    {                                                                             \
        static const com::IID id = com::GUID::fromString(QStringLiteral(text));   \
        return id;                                                                \
    }

KXLIB_WRAPPER_IID(_Command, "{19BAF915-9C7F-44CD-B519-406E6508ECD9}")
KXLIB_WRAPPER_IID(_Commands, "{1EC0D464-DB5A-4DF9-839A-DA1DF69C2799}")
KXLIB_WRAPPER_IID(_Object, "{4D50AE1C-82CF-4AE8-830A-228F99D1C861}")
KXLIB_WRAPPER_IID(_Objects, "{4C90951F-24FD-4EC5-A58B-D20C3AB98C53}")
KXLIB_WRAPPER_IID(_Collection, "{6357DB49-0FA4-4B75-82E7-7FAB304B4434}")
KXLIB_WRAPPER_IID(_Collections, "{0F0DB515-DBE0-41E5-ACC3-DB37F02ACA0E}")
KXLIB_WRAPPER_IID(_Project, "{6549AB12-9B20-40D5-A918-FE3BB1CB7808}")
KXLIB_WRAPPER_IID(_Projects, "{CE86B9C3-58A1-4CE6-9B59-A5A20E56FD12}")

#undef KXLIB_WRAPPER_IID

}  // namespace kxlib

#include "IWindowProc.h"

#include "../TypeLibrary.h"

namespace kxlib {

const com::CLSID& IWindowProc::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{434AB3AA-DC8B-4982-9196-35E17BAAE6F3}"));
    return id;
}

const com::InterfaceDescription& IWindowProc::dispatchTable()
{
    static const auto table = com::InterfaceTable<_IWindowProc>(QStringLiteral("_IWindowProc"))
                                  .library(&typeLibrary)
                                  .method(QStringLiteral("WindowProc"), 1, &_IWindowProc::WindowProc,
                                          {QStringLiteral("hWnd"), QStringLiteral("iMsg"), QStringLiteral("wParam"),
                                           QStringLiteral("lParam"), QStringLiteral("Processed")});
    return table;
}

int32_t IWindowProc::WindowProc(int32_t, int32_t, int32_t, int32_t&, bool&)
{
    return 0;
}

KXLIB_CLASS(IWindowProc, kNotCreatable)

}  // namespace kxlib

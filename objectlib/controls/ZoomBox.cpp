#include "ZoomBox.h"

#include "../TypeLibrary.h"
#include "frmZoom.h"

#include <zkhandler.h>

#include <memory>

namespace kxlib {

const com::CLSID& ZoomBox::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{EFCBD599-5D1D-490F-BBCA-9053BB494969}"));
    return id;
}

const com::InterfaceDescription& ZoomBox::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<_ZoomBox>(QStringLiteral("_ZoomBox"))
            .library(&typeLibrary)
            .method(QStringLiteral("Interact"), 1, &_ZoomBox::Interact,
                    {QStringLiteral("Caption"), QStringLiteral("Locked"), QStringLiteral("Text")});
    return table;
}

bool ZoomBox::Interact(const QString& Caption, bool Locked, QString& Text)
{
    return zkhandler::guard(u"ZoomBox", u"Interact", [&] {
        auto window = std::make_unique<frmZoom>();
        bool accepted = false;
        KX_CALL(accepted = window->Interact(Caption, Locked, Text));
        return accepted;
    });
}

KXLIB_CLASS(ZoomBox, kNotCreatable)

}  // namespace kxlib

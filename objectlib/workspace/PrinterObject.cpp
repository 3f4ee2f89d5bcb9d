#include "PrinterObject.h"

#include "../Object.h"

#include <zkhandler.h>

namespace kxlib {

const com::IID& _PrinterObject::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{6D1F3A82-4E5C-4B97-8A20-F39C7E1B5D64}"));
    return id;
}

PrinterObject::PrinterObject(ui::PrinterDevice device) : m_device(std::move(device)) {}

const com::InterfaceDescription& PrinterObject::dispatchTable()
{
    using P = _PrinterObject;
    static const auto table = com::InterfaceTable<P>(QStringLiteral("_PrinterObject"))
                                  .propget(QStringLiteral("DeviceName"), 1, &P::DeviceName)
                                  .propget(QStringLiteral("Port"), 2, &P::Port)
                                  .propget(QStringLiteral("FontCount"), 3, &P::FontCount)
                                  .propget(QStringLiteral("Fonts"), 4, &P::Fonts, {"Index"});
    return table;
}

com::ComPtr<com::IDispatch> PrinterObject::CaptureDefault()
{
    std::optional<ui::PrinterDevice> device = ui::Printer::defaultPrinter();
    if (!device) return {};
    return com::ComPtr<com::IDispatch>(make<PrinterObject>(std::move(*device)).get());
}

QString PrinterObject::DeviceName()
{
    return m_device.deviceName;
}

QString PrinterObject::Port()
{
    return m_device.portName;
}

int32_t PrinterObject::FontCount()
{
    return static_cast<int32_t>(m_device.fonts.size());
}

QString PrinterObject::Fonts(int32_t Index)
{
    return zkhandler::guard(u"PrinterObject", u"Fonts", [&] {
        if (Index < 0 || Index >= m_device.fonts.size()) throw com::vbError(9);
        return m_device.fonts.at(Index);
    });
}

}  // namespace kxlib

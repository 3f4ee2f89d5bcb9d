#pragma once
// PrinterObject: a printer as the library hands it to its callers (the
// default printer that GlobalObject captured when it was created): its
// device and port names and the font families it prints, as they were
// when the object was made.
//
// Failure: Fonts with an index outside 0..FontCount-1 raises 9.
// Concurrency: user-interface thread only. Lifetime: a snapshot; it does
// not follow later changes of the system's printers.

#include <Kxlib.h>

#include <com/DispatchObject.h>
#include <ui/Printer.h>

namespace kxlib {

struct _PrinterObject : com::IDispatch {
    static const com::IID& iid();
    virtual QString DeviceName() = 0;
    virtual QString Port() = 0;
    virtual int32_t FontCount() = 0;
    virtual QString Fonts(int32_t Index) = 0;
};

class KXLIB_API PrinterObject : public com::DispatchObject<PrinterObject, _PrinterObject> {
public:
    explicit PrinterObject(ui::PrinterDevice device);
    static const com::InterfaceDescription& dispatchTable();

    // The system's default printer now; none when no printer works.
    static com::ComPtr<com::IDispatch> CaptureDefault();

    QString DeviceName() override;
    QString Port() override;
    int32_t FontCount() override;
    QString Fonts(int32_t Index) override;

private:
    ui::PrinterDevice m_device;
};

}  // namespace kxlib

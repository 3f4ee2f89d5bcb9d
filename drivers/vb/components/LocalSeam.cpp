// Local stand-ins of the driver core's seam, until it lands.
#include "ControlNameSeam.h"
#include "ComponentWrapper.h"
#include "TypeLibrarySeam.h"
#include "Build.h"

#include <driverapi/DriverTypeLibrary.h>

#include <com/LateBound.h>
#include <com/VbErrors.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace kxvb {

com::ComPtr<com::ITypeLib> typeLibrary()
{
    static std::mutex mutex;
    static com::ComPtr<com::ITypeLib> built;
    std::lock_guard lock(mutex);
    if (!built) {
        com::TypeLibBuilder b(QString::fromLatin1(kBuild == 6 ? "kxvb60" : "kxvb50"), com::GUID::fromString(u"{5C0F3A61-0B43-4B5E-9F41-6A5E7C2D9B11}"_s), 4, 0);
        b.import(kxdrv::typeLibrary());
        addComponentTypes(b);
        built = b.build();
    }
    return built;
}

QString GetControlName(vbide::VBControl* control)
{
    const auto props = control->GetProperties();
    const int32_t index = com::vb::CLng(props->Item(com::Variant(u"Index"_s))->Value());
    const QString name = com::vb::CStr(props->Item(com::Variant(u"Name"_s))->Value());
    return index == -1 ? name : name + u'(' + QString::number(index) + u')';
}

void SetControlName(vbide::VBControl* control, const QString& controlName)
{
    const auto props = control->GetProperties();
    const qsizetype open = controlName.indexOf(u'(');
    if (open < 0) {
        props->Item(com::Variant(u"Name"_s))->SetValue(com::Variant(controlName));
        props->Item(com::Variant(u"Index"_s))->SetValue(com::Variant::i2(-1));
        return;
    }
    const qsizetype close = controlName.indexOf(u')', open);
    if (close < 0 || close != controlName.size() - 1) throw com::Error(-32767, u"Invalid control name syntax."_s);
    bool ok = false;
    const int index = controlName.mid(open + 1, close - open - 1).toInt(&ok);
    if (!ok) throw com::vbError(13);
    props->Item(com::Variant(u"Name"_s))->SetValue(com::Variant(controlName.left(open)));
    props->Item(com::Variant(u"Index"_s))->SetValue(com::Variant::i2(int16_t(index)));
}

}  // namespace kxvb

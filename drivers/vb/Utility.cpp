#include "Utility.h"

#include "Wrappers.h"

#include <com/Variant.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxvb::Utility {

namespace {

com::ComPtr<vbide::Property> property(vbide::VBControl* control, const QString& name)
{
    if (!control) throw com::vbError(91);
    const auto properties = control->GetProperties();
    if (!properties) throw com::vbError(91);
    return properties->Item(com::Variant(name));
}

}  // namespace

QString GetControlName(vbide::VBControl* control)
{
    return zkhandler::guard(u"Utility", u"GetControlName", [&] {
        const int32_t index = KX_CALL(com::vb::CLng(property(control, u"Index"_s)->Value()));
        const QString name = KX_CALL(com::vb::CStr(property(control, u"Name"_s)->Value()));
        if (index == -1) return name;
        return name + u'(' + QString::number(index) + u')';
    });
}

void SetControlName(vbide::VBControl* control, const QString& controlName)
{
    zkhandler::guard(u"Utility", u"SetControlName", [&] {
        const qsizetype open = controlName.indexOf(u'(');
        QString name = controlName;
        com::Variant index = com::Variant::i2(-1);
        if (open >= 0) {
            const qsizetype close = controlName.indexOf(u')', open + 1);
            if (close < 0 || close != controlName.size() - 1) raiseRefusal(u"Invalid control name syntax."_s);
            name = controlName.left(open);
            // Converted before anything is set, so that an index that is
            // no number leaves the control as it was.
            index = com::Variant::i4(KX_CALL(com::vb::CLng(com::Variant(controlName.mid(open + 1, close - open - 1)))));
        }
        const auto nameProperty = property(control, u"Name"_s);
        const auto indexProperty = property(control, u"Index"_s);
        const com::Variant oldName = KX_CALL(nameProperty->Value());
        KX_CALL(nameProperty->SetValue(com::Variant(name)));
        try {
            indexProperty->SetValue(index);
        } catch (const com::Error&) {
            // The IDE refused the index: the control keeps its old name.
            try {
                nameProperty->SetValue(oldName);
            } catch (const com::Error&) {
            }
            throw;
        }
    });
}

}  // namespace kxvb::Utility

#include "SchemaProblems.h"

#include "../Object.h"
#include "RepairSolutions.h"
#include "SupportSolutions.h"

#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

using F = ProblemFields;
using D = IProblemDescription;

// <interface>.<class>.<property>
QString propertyPath(const F& f, int first)
{
    return f.s(first) + u'.' + f.s(first + 1) + u'.' + f.s(first + 2);
}

// The finding of a property definition's compile check, in words.
QString propertyErrorText(int32_t errorType)
{
    switch (errorType) {
    case kxPropertyErrorMissingCountScript: return u"Missing count script."_s;
    case kxPropertyErrorMissingReadScript: return u"Custom property has no read script."_s;
    case kxPropertyErrorRedundantReadScript: return u"Standard property has unnecessary read script."_s;
    case kxPropertyErrorMissingMember: return u"Property is not listed in type library."_s;
    case kxPropertyErrorInvalidCountScript: return u"Invalid count script."_s;
    case kxPropertyErrorInvalidReadScript: return u"Invalid read script."_s;
    case kxPropertyErrorInvalidWriteScript: return u"Invalid write script."_s;
    default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(errorType));
    }
}

void offerDeleteProperty(const F& f, ISolutions& list)
{
    auto remove = make<solDeleteProperty>();
    remove->Initialize(f.s(1), f.s(2), f.s(3));
    list.Add(remove.get());
}

}  // namespace

const ProblemEntry& _prbGetClass::entry()
{
    static const ProblemEntry e{
        u"prbGetClass", "{23A6E2D7-69A6-4283-8E85-EB9B4E67B09E}", {"InterfaceName", "ClassName"},
        [](const F& f) { return u"GetClass("_s + f.s(1) + u'.' + f.s(2) + u')'; },
        [](const F&, D& d) { d.AddText(0, u"Couldn't get the class definition."_s); }};
    return e;
}
KXLIB_CLASS(prbGetClass, kCreatable)

// Raised with Retry offered when a count script fails (Scanner.ReadCount).
const ProblemEntry& _prbGetComponentCount::entry()
{
    static const ProblemEntry e{
        u"prbGetComponentCount", "{3E31BF22-304E-4240-A6BC-8D7BE388E1D5}",
        {"InterfaceName", "ClassName", "PropertyName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"GetComponentCount("_s + propertyPath(f, 1) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d, u"Couldn't determine the number of items in this collection."_s,
                          u"Collection.Count reported run-time error "_s, f.n(4), f.s(5));
        }};
    return e;
}
KXLIB_CLASS(prbGetComponentCount, kCreatable)

// Raised with Retry offered when scanning an element (Scanner.ScanObject).
const ProblemEntry& _prbGetComponentName::entry()
{
    static const ProblemEntry e{
        u"prbGetComponentName", "{063AE665-BFC5-4FCB-A5F3-FACD558C7BF6}",
        {"InterfaceName", "ClassName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"GetComponentName("_s + f.s(1) + u'.' + f.s(2) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d, ProductName() + u" was unable to determine the name of a component."_s,
                          u"When the object's UniqueID property was accessed, the COM server reported run-time error "_s,
                          f.n(3), f.s(4));
        }};
    return e;
}
KXLIB_CLASS(prbGetComponentName, kCreatable)

const ProblemEntry& _prbGetInterface::entry()
{
    static const ProblemEntry e{
        u"prbGetInterface", "{9910B68A-BA1B-4196-ADDE-8D9FBA8F8E54}", {"ProjectName", "InterfaceName"},
        [](const F& f) { return u"GetInterface("_s + f.s(2) + u')'; },
        [](const F& f, D& d) {
            d.AddText(0, ProductName() + u" was unable to find interface '"_s + f.s(2) + u"'."_s);
            if (!f.s(2).isEmpty())
                d.AddText(0, u"The '"_s + f.s(2) + u"' interface is not part of the current configuration."_s);
            else
                d.AddText(0, u"Project '"_s + f.s(1) + u"' does not list a platform name."_s);
        }};
    return e;
}
KXLIB_CLASS(prbGetInterface, kCreatable)

const ProblemEntry& _prbGetProperty::entry()
{
    static const ProblemEntry e{
        u"prbGetProperty", "{61206366-F1E1-483E-84EE-E02BA8B1DE44}", {"InterfaceName", "ClassName", "PropertyName"},
        [](const F& f) { return u"GetProperty("_s + propertyPath(f, 1) + u')'; },
        [](const F& f, D& d) {
            d.AddText(0, ProductName() + u" was unable to find property '"_s + propertyPath(f, 1) + u"'."_s);
            d.AddText(0, u"There is no property by this name."_s);
        }};
    return e;
}
KXLIB_CLASS(prbGetProperty, kCreatable)

// The site is not part of the key: one entry per property. ErrCode 0: the
// property returned Nothing.
const ProblemEntry& _prbGetValue::entry()
{
    static const ProblemEntry e{
        u"prbGetValue", "{0833266D-B4CA-46C3-AB95-7A75E03B1A90}",
        {"SiteName", "InterfaceName", "ClassName", "PropertyName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"GetValue("_s + propertyPath(f, 2) + u')'; },
        [](const F& f, D& d) {
            d.AddText(0, u"Couldn't read the value of "_s + f.s(1) + u'.');
            const QString property = u"The "_s + propertyPath(f, 2) + u" property returned "_s;
            if (f.n(5) != 0) {
                d.AddDiag(1, property + u"run-time error "_s + f.num(5) + u':');
                d.AddText(0, f.s(6));
            } else {
                d.AddDiag(1, property + u"Nothing"_s);
            }
        },
        [](const F& f, IProblem&, ISolutions& list) {
            auto benign = make<SolMarkAsBenign>();
            benign->Initialize(f.s(2), f.s(3), f.s(4), f.n(5));
            list.Add(benign.get());
            auto remove = make<solDeleteProperty>();
            remove->Initialize(f.s(2), f.s(3), f.s(4));
            list.Add(remove.get());
        }};
    return e;
}
KXLIB_CLASS(prbGetValue, kCreatable)

const ProblemEntry& _prbGetTypeLib::entry()
{
    static const ProblemEntry e{
        u"prbGetTypeLib", "{E0F77267-095D-4FE3-8E1A-F2F3772FE6C5}",
        {"InterfaceName", "InterfaceType", "TypeLibSpec", "ProductCode", "FeatureName"},
        [](const F& f) { return u"GetTypeLib("_s + f.s(1) + u')'; },
        [](const F& f, D& d) {
            d.AddText(0, ProductName() + u" was unable to find the type library upon which the interface '"_s +
                             f.s(1) + u"' is based."_s);
            d.AddText(0, u"TypeLib "_s + f.s(3) + u" is not registered on this system."_s);
        },
        [](const F& f, IProblem&, ISolutions& list) {
            auto update = make<SolUpdateReference>();
            update->Initialize(f.s(1), f.s(3));
            list.Add(update.get());
        }};
    return e;
}
KXLIB_CLASS(prbGetTypeLib, kCreatable)

// Raised with Retry offered.
const ProblemEntry& _prbLoadTypeLib::entry()
{
    static const ProblemEntry e{
        u"prbLoadTypeLib", "{BF7534B0-47D5-4C38-8204-6BF3814A4283}", {"Path", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"LoadTypeLib("_s + f.s(1) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d, ProductName() + u" was unable to load type library '"_s + f.s(1) + u"'."_s,
                          u"TypeLib.Load reported run-time error "_s, f.n(2), f.s(3));
        }};
    return e;
}
KXLIB_CLASS(prbLoadTypeLib, kCreatable)

// Raised with Retry offered. ErrCode and ErrMsg travel without being shown.
const ProblemEntry& _prbGetTypeInfo::entry()
{
    static const ProblemEntry e{
        u"prbGetTypeInfo", "{9AC66282-9396-4482-BEA2-F460745C2824}",
        {"InterfaceName", "ClassName", "CLSID", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"GetTypeInfo("_s + f.s(1) + u'.' + f.s(2) + u')'; },
        [](const F& f, D& d) {
            d.AddText(0, ProductName() + u" was unable to find the definition of class '"_s + f.s(1) + u'.' + f.s(2) +
                             u"'."_s);
            d.AddText(0, u"The class references TypeInfo '"_s + f.s(3) + u"' which is not listed in the type library."_s);
        }};
    return e;
}
KXLIB_CLASS(prbGetTypeInfo, kCreatable)

const ProblemEntry& _prbGetComponent::entry()
{
    static const ProblemEntry e{
        u"prbGetComponent", "{E4AD7B32-C5F5-4DCA-9B4C-AEA6AF2D9F20}",
        {"InterfaceName", "ClassName", "PropertyName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"GetComponent("_s + propertyPath(f, 1) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d,
                          ProductName() + u" was unable to retrieve an element of the collection '"_s +
                              propertyPath(f, 1) + u"'."_s,
                          u"Collection.Item reported run-time error "_s, f.n(4), f.s(5));
        },
        [](const F& f, IProblem&, ISolutions& list) {
            auto change = make<SolChangeBaseIndex>();
            change->Initialize(f.s(1), f.s(2), f.s(3));
            list.Add(change.get());
        }};
    return e;
}
KXLIB_CLASS(prbGetComponent, kCreatable)

// The site is not part of the key: one entry per ProgID.
const ProblemEntry& _prbClassifyComponent::entry()
{
    static const ProblemEntry e{
        u"prbClassifyComponent", "{9AEE30F5-C389-457D-9FCB-27127421B35D}",
        {"SiteName", "TypeLibID", "ClassID", "InterfaceID", "ProgID"},
        [](const F& f) { return u"ClassifyComponent("_s + f.s(5) + u')'; },
        [](const F& f, D& d) {
            d.AddText(0, u"Couldn't inspect the object '"_s + f.s(1) +
                             u"' because you do not have an interface for objects of type '"_s + f.s(5) + u"'."_s);
            d.AddDiag(1, u"TypeLibID: "_s + f.s(2));
            d.AddDiag(1, u"CLSID: "_s + f.s(3));
            d.AddDiag(1, u"IID: "_s + f.s(4));
            d.AddDiag(1, u"If the object represents a collection, it may have been mistaken for an object because it "
                         u"lacks a NewEnum method, or because the NewEnum method does not have a memberID of -4 or is "
                         u"not hidden."_s);
            d.AddDiag(0, u"It is also possible that the required interface already exists, but lacks the necessary "
                         u"class definition."_s);
        },
        [](const F& f, IProblem&, ISolutions& list) {
            auto download = make<solDownloadInterface>();
            download->Initialize(f.s(2), f.s(3), f.s(4), f.s(5));
            list.Add(download.get());
            auto create = make<solCreateInterface>();
            create->Initialize(f.s(2), f.s(3), f.s(4), f.s(5));
            list.Add(create.get());
        }};
    return e;
}
KXLIB_CLASS(prbClassifyComponent, kCreatable)

// An ErrorType without a text fails the description with -32753.
const ProblemEntry& _prbCompileProperty::entry()
{
    static const ProblemEntry e{
        u"prbCompileProperty", "{1E6E9D28-7270-4355-B11C-8F0FC690992F}",
        {"InterfaceName", "ClassName", "PropertyName", "ErrorType"},
        [](const F& f) { return u"CompileProperty("_s + propertyPath(f, 1) + u')'; },
        [](const F& f, D& d) {
            d.AddText(0, ProductName() + u" was unable to compile property '"_s + propertyPath(f, 1) + u"'."_s);
            d.AddText(0, propertyErrorText(f.n(4)));
        },
        [](const F& f, IProblem&, ISolutions& list) { offerDeleteProperty(f, list); }};
    return e;
}
KXLIB_CLASS(prbCompileProperty, kCreatable)

}  // namespace kxlib

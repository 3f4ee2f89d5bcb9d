// The sites of references: site names, the property definition of a
// value, the object a reference belongs to, and the order of two sites.

#include "References.h"

#include "../basics/InterfaceContracts.h"
#include "../errors/Utility.h"
#include "../problems/SolutionHost.h"

#include <com/VbErrors.h>
#include <zkhandler.h>

#include <array>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"References";
constexpr uint16_t kTransparent = 0x1000;
constexpr uint16_t kTransparencyKnown = 0x2000;

// The property named by three texts in the workspace's interfaces; no
// object when any of them is not defined.
com::ComPtr<_Property> lookUpProperty(const QString& interfaceName, const QString& className,
                                      const QString& propertyName)
{
    com::ComPtr<_Interfaces> interfaces = SolutionHost::Interfaces();
    if (!interfaces) return {};
    com::ComPtr<_Interface> ifc = interfaces->Item(com::Variant(interfaceName));
    if (!ifc) return {};
    com::ComPtr<_Classes> classes = ifc->Classes();
    com::ComPtr<_Class> cls = classes ? classes->Item(com::Variant(className)) : nullptr;
    if (!cls) return {};
    com::ComPtr<_Properties> properties = cls->Properties();
    return properties ? properties->Item(com::Variant(propertyName)) : nullptr;
}

}  // namespace

com::ComPtr<_Property> References::GetProperty(int32_t record)
{
    return zkhandler::guard(kClass, u"GetProperty", [&]() -> com::ComPtr<_Property> {
        const ReferenceRecord& r = m_list.records.at(static_cast<size_t>(record));
        if (r.ParentSegment < 0) return {};
        const SiteSegment& s = m_list.segments.at(static_cast<size_t>(r.ParentSegment));
        if (!s.InterfaceName) return {};
        return lookUpProperty(m_list.strings->Item(s.InterfaceName), m_list.strings->Item(s.ClassName),
                              m_list.strings->Item(r.PropertyName));
    });
}

QString References::GetSiteName(int32_t segment)
{
    return zkhandler::guard(kClass, u"GetSiteName", [&] {
        QString t;
        auto text = [&](int32_t id) { return id ? m_list.strings->Item(id) : QString(); };
        while (segment != -1) {
            SiteSegment& s = m_list.segments.at(static_cast<size_t>(segment));
            if (s.ParentSegment == -1) {
                t = text(s.ObjectName) + u'.' + t;
                break;
            }
            const SiteSegment& p = m_list.segments.at(static_cast<size_t>(s.ParentSegment));
            if (!(s.Flags & kTransparencyKnown)) {
                bool transparent = false;
                if (p.InterfaceName) {
                    com::ComPtr<_Property> property =
                        lookUpProperty(text(p.InterfaceName), text(p.ClassName), text(s.PropertyName));
                    transparent = property && property->IsTransparent();
                }
                s.Flags |= kTransparencyKnown | (transparent ? kTransparent : 0);
            }
            const QString name = (s.Flags & kTransparent) ? QString() : text(s.PropertyName);
            const QString joint =
                t.isEmpty() || t.startsWith(u'(') || t.startsWith(u'.') ? QString() : QStringLiteral(".");
            switch (s.segType()) {
            case kxSegTypeUnindexed:
                t = name + joint + t;
                break;
            case kxSegTypeIndexed:
                t = name + u'(' + QString::number(s.ObjectName) + u')' + joint + t;
                break;
            case kxSegTypeNamed:
                t = name + Utility::NamedSiteKey(text(s.ObjectName)) + joint + t;
                break;
            default:
                zkhandler::RaiseInvalidCaseSelector(com::Variant(int(s.segType())));
            }
            segment = s.ParentSegment;
        }
        return t;
    });
}

int32_t References::CompareSiteNames(int32_t a, int32_t b)
{
    return zkhandler::guard(kClass, u"CompareSiteNames", [&] {
        auto depthOf = [&](int32_t s) { return s == -1 ? -1 : m_list.segments.at(static_cast<size_t>(s)).depth(); };
        auto parentOf = [&](int32_t s) { return m_list.segments.at(static_cast<size_t>(s)).ParentSegment; };
        std::array<int32_t, ResultList::kMaxDepth + 1> pathA{}, pathB{};
        const int dA = depthOf(a), dB = depthOf(b);
        while (a != -1 && depthOf(a) > dB) {
            pathA.at(static_cast<size_t>(depthOf(a))) = a;
            a = parentOf(a);
        }
        while (b != -1 && depthOf(b) > depthOf(a)) {
            pathB.at(static_cast<size_t>(depthOf(b))) = b;
            b = parentOf(b);
        }
        while (a != b) {
            pathA.at(static_cast<size_t>(depthOf(a))) = a;
            pathB.at(static_cast<size_t>(depthOf(b))) = b;
            a = parentOf(a);
            b = parentOf(b);
        }
        int level = a == -1 ? 0 : depthOf(a) + 1;
        for (; level <= dA && level <= dB; ++level) {
            const SiteSegment& sa = m_list.segments.at(static_cast<size_t>(pathA.at(static_cast<size_t>(level))));
            const SiteSegment& sb = m_list.segments.at(static_cast<size_t>(pathB.at(static_cast<size_t>(level))));
            int32_t result = 0;
            if (sa.PropertyName != sb.PropertyName)
                result = m_list.strings->CaseBlindCompare(sa.PropertyName, sb.PropertyName);
            if (result == 0) {
                if (sa.segType() != sb.segType())
                    result = sa.segType() - sb.segType();
                else if (sa.segType() == kxSegTypeIndexed)
                    result = sa.ObjectName - sb.ObjectName;
                else if (sa.segType() == kxSegTypeNamed && sa.ObjectName != sb.ObjectName)
                    result = m_list.strings->CaseBlindCompare(sa.ObjectName, sb.ObjectName);
            }
            if (result != 0) return result;
        }
        if (level <= dA) return 1;
        if (level <= dB) return -1;
        return 0;
    });
}

// The object segment (depth 1) above a record's component.
const SiteSegment& References::objectSegment(int32_t record) const
{
    int32_t s = m_list.records.at(static_cast<size_t>(record)).ParentSegment;
    while (m_list.segments.at(static_cast<size_t>(s)).depth() >= 2)
        s = m_list.segments[static_cast<size_t>(s)].ParentSegment;
    return m_list.segments.at(static_cast<size_t>(s));
}

QString References::PropertyName(int32_t Index)
{
    return zkhandler::guard(kClass, u"PropertyName", [&] {
        const ReferenceRecord& r = at(Index);
        QString name = r.PropertyName ? m_list.strings->Item(r.PropertyName) : QString();
        if (r.ElementIndex >= 0) name += u'(' + QString::number(r.ElementIndex) + u')';
        return name;
    });
}

com::ComPtr<_Property> References::Property(int32_t Index)
{
    return zkhandler::guard(kClass, u"Property", [&] { return GetProperty(recordAt(Index)); });
}

QString References::SiteName(int32_t ItemIndex)
{
    return zkhandler::guard(kClass, u"SiteName", [&] { return GetSiteName(at(ItemIndex).ParentSegment); });
}

QString References::ProjectName(int32_t Index)
{
    return zkhandler::guard(kClass, u"ProjectName", [&] {
        const SiteSegment& o = objectSegment(recordAt(Index));
        const SiteSegment& root = m_list.segments.at(static_cast<size_t>(o.ParentSegment));
        return root.ObjectName ? m_list.strings->Item(root.ObjectName) : QString();
    });
}

QString References::CollectionName(int32_t Index)
{
    return zkhandler::guard(kClass, u"CollectionName", [&] {
        const SiteSegment& o = objectSegment(recordAt(Index));
        return o.PropertyName ? m_list.strings->Item(o.PropertyName) : QString();
    });
}

QString References::ObjectName(int32_t Index)
{
    return zkhandler::guard(kClass, u"ObjectName", [&] {
        const SiteSegment& o = objectSegment(recordAt(Index));
        return o.ObjectName ? m_list.strings->Item(o.ObjectName) : QString();
    });
}

QString References::ObjectSpec(int32_t Index)
{
    return zkhandler::guard(kClass, u"ObjectSpec", [&] {
        return u'{' + ProjectName(Index) + u'.' + CollectionName(Index) + u'.' + ObjectName(Index) + u'}';
    });
}

int32_t References::Depth(int32_t Index)
{
    return zkhandler::guard(kClass, u"Depth", [&] {
        return m_list.segments.at(static_cast<size_t>(at(Index).ParentSegment)).depth();
    });
}

}  // namespace kxlib

#include "InterfaceReport.h"

#include "../Object.h"
#include "../basics/ValueText.h"
#include "../documents/ObjectTypes.h"
#include "../reports/Report.h"

#include <com/Format.h>
#include <support/Member.h>
#include <support/TypeInfo.h>
#include <zkhandler.h>

#include <algorithm>

namespace kxlib {

namespace {

constexpr char16_t kClass[] = u"InterfaceReport";

enum Section { kSummary, kClasses, kProperties };

}  // namespace

com::ComPtr<Report> InterfaceReport::Create(_InterfaceDocument* target)
{
    return zkhandler::guard(kClass, u"Create", [&] {
        auto provider = make<InterfaceReport>();
        provider->m_interface = com::ComPtr<_InterfaceDocument>(target);
        auto report = make<Report>();
        report->Initialize(QStringLiteral("Interface Report"), provider.get());
        const QString singular = Utility::ObjectTypeOf(kxObjectTypeInterface)->SingularName();
        report->putHeading(singular + QStringLiteral(": ") + target->Name());
        report->putDefaultOrientation(kxOrientationLandscape);
        auto sections = report->Sections();
        auto summary = sections->Add(singular);
        summary->putHeading(report->Heading());
        AddColumn(summary, QStringLiteral("Property"))->putNoWrap(true);
        AddColumn(summary, QStringLiteral("Value"));
        auto classes = sections->Add(QStringLiteral("Classes"));
        classes->putHeading(QStringLiteral("Classes"));
        AddColumn(classes, QStringLiteral("Name"))->putNoWrap(true);
        AddColumn(classes, QStringLiteral("Description"));
        AddColumn(classes, QStringLiteral("Identifier"), QStringLiteral("Object Identifier"));
        auto properties = sections->Add(QStringLiteral("Properties"));
        properties->putHeading(QStringLiteral("Properties"));
        for (const char16_t* name : {u"Name", u"DataType", u"Updatable"})
            AddColumn(properties, QString::fromUtf16(name))->putNoWrap(true);
        AddColumn(properties, QStringLiteral("Description"));
        AddColumn(properties, QStringLiteral("Notes"));
        report->LoadSetup();
        return report;
    });
}

void InterfaceReport::BeforeSection(int32_t SectionIndex, bool)
{
    zkhandler::guard(kClass, u"IReportData_BeforeSection", [&] {
        if (SectionIndex == kSummary) {
            auto rows = std::make_unique<DataList>();
            _InterfaceDocument* i = m_interface.get();
            rows->Add(QStringLiteral("Name"), i->Name());
            rows->AddNumber(QStringLiteral("Version"), i->Version());
            rows->Add(QStringLiteral("Type"), i->InterfaceType() == kxInterfaceTypePlatform ? QStringLiteral("Platform")
                                                                                           : QStringLiteral("Component"));
            rows->Add(QStringLiteral("Description"), i->Description());
            rows->Add(QStringLiteral("TypeLib GUID"), i->GUID());
            const auto typeLib = i->TypeLib();
            rows->Add(QStringLiteral("TypeLib Path"), typeLib ? typeLib->Path() : QStringLiteral("<not installed>"));
            rows->Add(QStringLiteral("Publisher Name"), i->PublisherName());
            rows->Add(QStringLiteral("Publisher URL"), i->PublisherURL());
            rows->Add(QStringLiteral("Support URL"), i->SupportURL());
            rows->Add(QStringLiteral("Support E-Mail"), i->SupportEmail());
            rows->Add(QStringLiteral("Support Phone"), i->SupportPhone());
            rows->Add(QStringLiteral("Support Policy"), i->SupportPolicy());
            rows->Add(QStringLiteral("Copyright Notice"), i->CopyrightNotice());
            rows->Add(QStringLiteral("Notes"), i->Notes());
            rows->AddBytes(QStringLiteral("Size"), i->Size());
            rows->Add(QStringLiteral("Format"), i->Format());
            rows->AddDate(QStringLiteral("Created"), i->CreationTime());
            rows->AddDate(QStringLiteral("Modified"), i->ModificationTime());
            rows->AddYesNo(QStringLiteral("Updatable"), i->IsUpdatable());
            rows->AddNumber(QStringLiteral("Checksum"), i->Checksum());
            m_summary = std::move(rows);
        } else if (SectionIndex == kProperties) {
            ListProperties();
        }
    });
}

void InterfaceReport::GetRowCount(int32_t SectionIndex, int32_t& RowCount)
{
    zkhandler::guard(kClass, u"IReportData_GetRowCount", [&] {
        switch (SectionIndex) {
        case kSummary: RowCount = m_summary ? m_summary->Count() : 0; break;
        case kClasses: RowCount = m_interface->Classes()->Count(); break;
        case kProperties: RowCount = static_cast<int32_t>(m_properties.size()); break;
        default: break;
        }
    });
}

void InterfaceReport::GetRowData(int32_t SectionIndex, int32_t RowIndex, com::Variant& Text)
{
    zkhandler::guard(kClass, u"IReportData_GetRowData", [&] {
        switch (SectionIndex) {
        case kSummary:
            if (!m_summary) zkhandler::RaiseInvalidState();
            m_summary->GetItem(RowIndex, Text);
            break;
        case kClasses: {
            auto c = m_interface->Classes()->Item(com::Variant::i4(RowIndex)).as<_ClassDefinition>();
            DataList::SetCell(Text, 0, c->Name());
            DataList::SetCell(Text, 1, c->Description());
            const QString identifier = c->Identifier();
            DataList::SetCell(Text, 2, identifier.isEmpty() ? QStringLiteral("<none>") : identifier);
            break;
        }
        case kProperties: {
            if (RowIndex < 0 || size_t(RowIndex) >= m_properties.size()) throw com::vbError(9);
            _PropertyDefinition* p = m_properties[size_t(RowIndex)].get();
            DataList::SetCell(Text, 0, p->Parent()->Name() + QLatin1Char('.') + p->Name());
            DataList::SetCell(Text, 1, DataTypeText(p));
            const int32_t kind = p->Kind();
            const bool value = kind == kxPropertyKindValue || kind == kxPropertyKindArray;
            DataList::SetCell(Text, 2, !value ? QString() : p->IsUpdatable() ? QStringLiteral("Yes") : QStringLiteral("No"));
            DataList::SetCell(Text, 3, p->Description());
            DataList::SetCell(Text, 4, p->Notes());
            break;
        }
        default: break;
        }
    });
}

void InterfaceReport::AfterSection(int32_t)
{
    zkhandler::guard(kClass, u"IReportData_AfterSection", [&] {
        m_summary.reset();
        m_properties.clear();
    });
}

void InterfaceReport::ListProperties()
{
    zkhandler::guard(kClass, u"ListProperties", [&] {
        m_properties.clear();
        auto classes = m_interface->Classes();
        const int32_t classCount = classes->Count();
        std::vector<com::ComPtr<_PropertyDefinition>> list;
        for (int32_t c = 0; c < classCount; ++c) {
            auto properties = classes->Item(com::Variant::i4(c))->Properties();
            const int32_t n = properties->Count();
            for (int32_t p = 0; p < n; ++p) list.push_back(properties->Item(com::Variant::i4(p)).as<_PropertyDefinition>());
        }
        m_properties = std::move(list);
    });
}

QString InterfaceReport::DataTypeText(_PropertyDefinition* property)
{
    return zkhandler::guard(kClass, u"DataTypeText", [&] {
        QString text = property->TypeName();
        const auto type = property->UltimateRefTypeInfo();
        if (!type || type->TypeKind() != zkcom::zkTypeKindEnum) return text;
        // Members ordered as the text of their keys compares: the value
        // zero-filled to eight digits, then the position to six.
        struct Entry {
            QString key;
            com::ComPtr<zkcom::IMember> member;
        };
        std::vector<Entry> entries;
        const int16_t count = type->MemberCount();
        for (int16_t i = 0; i < count; ++i) {
            auto member = type->GetMember(i);
            const QString key = com::format(member->Value(), QStringLiteral("00000000")) +
                                com::format(com::Variant::i4(i), QStringLiteral("000000"));
            entries.push_back({key.toUpper(), member});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
        for (const Entry& e : entries)
            text += QStringLiteral("\r\n  ") + com::vb::CStr(e.member->Value()) + QStringLiteral(" - ") + e.member->Name();
        return text;
    });
}

}  // namespace kxlib

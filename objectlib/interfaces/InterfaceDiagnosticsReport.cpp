/*
 * Feeds an eight-section diagnostics report on one interface, computing a section's rows just
 * before the report reads them. Create lays out sections and columns and ties the report to a
 * provider holding the interface. For each section, BeforeSection must run first to collect the
 * rows; GetRowCount and GetRowData then answer from them, and AfterSection drops them. Section 0
 * keeps its own collection in m_summary, while sections 1 to 7 take turns with m_rows, so two of
 * those cannot be open at once. Collecting goes through the interface's Classes, which may read
 * its file on first use.
 */
#include "InterfaceDiagnosticsReport.h"

#include "../Object.h"
#include "../basics/UtilityTypes.h"
#include "../problems/SolutionHost.h"
#include "../reports/DataList.h"
#include "../reports/Report.h"

#include <registry/Registry.h>
#include <support/Dictionary.h>
#include <support/Member.h>
#include <support/TypeInfo.h>
#include <zkhandler.h>

namespace kxlib {

namespace {

// Ties together the column counts, the layout in Create, the switch in BeforeSection and the range
// tests; a new section needs a matching change in each of them.
constexpr char16_t kClass[] = u"InterfaceDiagnosticsReport";
constexpr int32_t kSections = 8;
// The number of cells of the rows of sections 1 to 7.
constexpr int kColumnsOf[kSections] = {3, 2, 2, 3, 2, 2, 4, 6};

// False gives an empty cell rather than "No", so that only the waivers in force stand out in the
// table.
QString yesOrEmpty(bool value) { return value ? QStringLiteral("Yes") : QString(); }

}  // namespace

// The list methods use m_interface without a null test, so it is set here, before the provider is
// handed to the report.
com::ComPtr<Report> InterfaceDiagnosticsReport::Create(_InterfaceDocument* target)
{
    return zkhandler::guard(kClass, u"Create", [&] {
        auto provider = make<InterfaceDiagnosticsReport>();
        provider->m_interface = com::ComPtr<_InterfaceDocument>(target);
        auto report = make<Report>();
        report->Initialize(QStringLiteral("Interface Diagnostics Report"), provider.get());
        report->putHeading(target->Name() + QStringLiteral(" Interface Diagnostics"));
        report->putDefaultOrientation(kxOrientationPortrait);
        struct Column {
            const char16_t* name;
            const char16_t* heading;
        };
        struct Layout {
            const char16_t* name;
            const char16_t* heading;
            std::vector<Column> columns;
        };
        // The order is binding: an entry's position is the SectionIndex that the callbacks switch
        // on, and its number of columns has to agree with kColumnsOf. IIDs, for instance, is entry
        // 3 with three columns, and ListIdentifiers fills cells 0 to 2 for it.
        const Layout layout[kSections] = {
            {u"PropertySummary", u"Property Summary",
             {{u"Property", u"Property"}, {u"ExcludedFrom", u"Excluded From"},
              {u"IncludedIn", u"Included In  (Benign Errors)"}}},
            {u"ProgIDs", u"Programmatic ID's", {{u"Name", u"ProgID"}, {u"ClassName", u"Class"}}},
            {u"CLSIDs", u"Class ID's", {{u"CLSID", u"CLSID"}, {u"Class", u"Class"}}},
            {u"IIDs", u"Interface ID's", {{u"IID", u"IID"}, {u"Name", u"Name"}, {u"Class", u"Class"}}},
            {u"Limitations", u"Limitations", {{u"Property", u"Property"}, {u"Limitation", u"Limitation"}}},
            {u"Notes", u"Notes", {{u"Item", u"Item"}, {u"Note", u"Note"}}},
            {u"Scripts", u"Scripts",
             {{u"Property", u"Property"}, {u"ReadScript", u"Read Script"}, {u"WriteScript", u"Write Script"},
              {u"CountScript", u"Count Script"}}},
            {u"VerificationWaivers", u"Verification Waivers",
             {{u"Property", u"Property"}, {u"IgnoreCase", u"Ignore Case"},
              {u"IgnoreLeadingWhitespace", u"Ignore Leading Whitespace"},
              {u"IgnoreEmbeddedWhitespace", u"Ignore Embedded Whitespace"},
              {u"IgnoreTrailingWhitespace", u"Ignore Trailing Whitespace"}, {u"IgnoredChars", u"Ignored Chars"}}},
        };
        for (const Layout& s : layout) {
            auto section = report->Sections()->Add(QString::fromUtf16(s.name));
            section->putHeading(QString::fromUtf16(s.heading));
            for (const Column& c : s.columns)
                AddColumn(section, QString::fromUtf16(c.name), QString::fromUtf16(c.heading));
        }
        report->LoadSetup();
        return report;
    });
}

// Fills the store for the section about to be read. An index outside 0 to 7 collects nothing and
// raises no error.
void InterfaceDiagnosticsReport::BeforeSection(int32_t SectionIndex, bool)
{
    zkhandler::guard(kClass, u"IReportData_BeforeSection", [&] {
        switch (SectionIndex) {
        case 0: ListProperties(); break;
        case 1: ListIdentifiers(kxIDKindProgID); break;
        case 2: ListIdentifiers(kxIDKindClassID); break;
        case 3: ListIdentifiers(kxIDKindInterfaceID); break;
        case 4: ListLimitations(); break;
        case 5: ListNotes(); break;
        case 6: ListScripts(); break;
        case 7: ListVerificationWaivers(); break;
        default: break;
        }
    });
}

// Counts what BeforeSection collected. Before that call, or after AfterSection, section 0 answers
// 0 because m_summary is null. For an unknown section RowCount keeps the value the caller gave it.
void InterfaceDiagnosticsReport::GetRowCount(int32_t SectionIndex, int32_t& RowCount)
{
    zkhandler::guard(kClass, u"IReportData_GetRowCount", [&] {
        if (SectionIndex == 0) RowCount = m_summary ? m_summary->Count() : 0;
        else if (SectionIndex > 0 && SectionIndex < kSections) RowCount = static_cast<int32_t>(m_rows.size());
    });
}

// Sections 1 to 7 copy a finished row. Section 0 has only member names and excluding classes
// stored, so its third cell is worked out here by walking the whole interface again for each row.
void InterfaceDiagnosticsReport::GetRowData(int32_t SectionIndex, int32_t RowIndex, com::Variant& Text)
{
    zkhandler::guard(kClass, u"IReportData_GetRowData", [&] {
        if (SectionIndex < 0 || SectionIndex >= kSections) return;
        if (SectionIndex > 0) {
            // A negative index is tested first, since the cast to size_t would turn it into a huge
            // number. Both bad cases raise error 9.
            if (RowIndex < 0 || size_t(RowIndex) >= m_rows.size()) throw com::vbError(9);
            const Row& row = m_rows[size_t(RowIndex)];
            // Copies only the cells this section has columns for: two for Limitations (section 4),
            // all six for Verification Waivers (section 7).
            for (int c = 0; c < kColumnsOf[SectionIndex]; ++c) DataList::SetCell(Text, c, row[size_t(c)]);
            return;
        }
        // Section 0 can be read only between its BeforeSection and AfterSection; outside that span
        // there is no collection to look in.
        if (!m_summary) zkhandler::RaiseInvalidState();
        // An integer makes Find look up by zero-based position, while ListProperties passes a
        // string to look up by name. The answer is an id, with 0 meaning not found, and Key and
        // Item take that id, not the row index.
        const int32_t id = m_summary->Find(com::Variant::i4(RowIndex));
        if (id == 0) throw com::vbError(9);
        const QString member = m_summary->Key(id);
        auto excluded = m_summary->Item(id).as<zkcom::IDictionary>();
        QStringList excludedFrom;
        for (int32_t i = 0, n = excluded->ItemCount(); i < n; ++i)
            excludedFrom << excluded->Item(excluded->Find(com::Variant::i4(i)));
        QStringList includedIn;
        // Visits all classes, including those ListProperties passes over, so a hidden class can
        // show up here though it is never listed as excluded. Names match regardless of case.
        forEachProperty([&](_ClassDefinition* c, _PropertyDefinition* p) {
            if (p->Name().compare(member, Qt::CaseInsensitive) != 0) return;
            const QString benign = p->BenignErrors();
            // With benign errors "5, 13", class Order is shown as "Order  (5, 13)"; without any,
            // just as "Order".
            includedIn << (benign.isEmpty() ? c->Name() : c->Name() + QStringLiteral("  (") + benign + u')');
        });
        DataList::SetCell(Text, 0, member);
        DataList::SetCell(Text, 1, excludedFrom.join(QStringLiteral("\r\n")));
        DataList::SetCell(Text, 2, includedIn.join(QStringLiteral("\r\n")));
    });
}

// Releases the section's rows. Sections 1 to 7 also clear m_rows when they start, so rows left by
// a section that was not closed do not leak into the next.
void InterfaceDiagnosticsReport::AfterSection(int32_t SectionIndex)
{
    zkhandler::guard(kClass, u"IReportData_AfterSection", [&] {
        if (SectionIndex == 0) m_summary = nullptr;
        else if (SectionIndex > 0 && SectionIndex < kSections) m_rows.clear();
    });
}

// Calls visit for each property, class by class. The pointers are borrowed from references that
// last only for the call, so a visitor must not keep them. The counts are taken before the loops,
// so it must not add or remove classes or properties either.
template <class Visit>
void InterfaceDiagnosticsReport::forEachProperty(Visit&& visit)
{
    auto classes = m_interface->Classes();
    for (int32_t c = 0, nc = classes->Count(); c < nc; ++c) {
        auto cls = classes->Item(com::Variant::i4(c)).as<_ClassDefinition>();
        auto properties = cls->Properties();
        for (int32_t p = 0, np = properties->Count(); p < np; ++p)
            visit(cls.get(), properties->Item(com::Variant::i4(p)).as<_PropertyDefinition>().get());
    }
}

// Compares the type library with the definitions: each searchable member of a class's default
// interface gets one entry, holding the names of the classes that have the member but do not
// define it. If Order has Total and Notes but defines only Total, and Item has Total undefined,
// the entries are Total with Item, and Notes with Order.
void InterfaceDiagnosticsReport::ListProperties()
{
    zkhandler::guard(kClass, u"ListProperties", [&] {
        m_summary = make<zkcom::Collection>();
        auto classes = m_interface->Classes();
        for (int32_t c = 0, nc = classes->Count(); c < nc; ++c) {
            auto cls = classes->Item(com::Variant::i4(c)).as<_ClassDefinition>();
            auto type = cls->TypeInfo();
            if (!type) continue;
            const Utility::Classification kind = Utility::ClassifyTypeInfo(type.get());
            // Classes without type information, not searchable, hidden or lacking a default
            // interface contribute no members and are not reported as excluding any.
            if (!kind.isSearchable || kind.isHidden || !kind.defaultInterface) continue;
            auto properties = cls->Properties().as<_PropertiesCollection>();
            const auto& members = kind.defaultInterface;
            for (int16_t j = 0, nm = members->MemberCount(); j < nm; ++j) {
                auto member = members->GetMember(j);
                if (!Utility::ClassifyMember(member.get()).isSearchable) continue;
                const QString name = member->Name();
                int32_t id = m_summary->Find(com::Variant(name));
                // The entry is made even when the class does define the property, so a member that
                // no class leaves out still gets a row, with an empty second cell.
                if (id == 0) id = m_summary->Add(make<zkcom::Dictionary>().get(), name);
                if (properties->Find(com::Variant(name)) == 0)
                    m_summary->Item(id).as<zkcom::IDictionary>()->AddReference(cls->Name());
            }
        }
    });
}

// The index covers more than this interface, so entries are filtered by kind and then by the name
// of the class's parent. With no index available the section is simply empty.
void InterfaceDiagnosticsReport::ListIdentifiers(int32_t kind)
{
    zkhandler::guard(kClass, u"ListIdentifiers", [&] {
        m_rows.clear();
        auto index = SolutionHost::ClassIdentifiers();
        auto identifiers = index ? index.as<_ClassIdentifiersIndex>() : nullptr;
        if (!identifiers) return;
        const int32_t count = identifiers->Count();
        m_rows.reserve(size_t(std::max(count, 0)));
        const QString interfaceName = m_interface->Name();
        for (int32_t i = 0; i < count; ++i) {
            auto identifier = identifiers->Item(com::Variant::i4(i)).as<_ClassIdentifier>();
            if (identifier->Kind().toInt() != kind) continue;
            auto cls = identifier->Class().as<_ClassDefinition>();
            if (cls->Parent()->Name() != interfaceName) continue;
            Row row;
            row[0] = identifier->Name();
            // Interface IDs have an extra middle column, the name found in the registry, which
            // moves the class to cell 2. The result of the read is not checked, so the row is
            // added either way.
            if (kind == kxIDKindInterfaceID) {
                reg::readString(QStringLiteral("HKEY_CLASSES_ROOT\\Interface\\") + identifier->Name(), QString(),
                                &row[1]);
                row[2] = cls->Name();
            } else {
                row[1] = cls->Name();
            }
            m_rows.push_back(row);
        }
    });
}

void InterfaceDiagnosticsReport::ListLimitations()
{
    zkhandler::guard(kClass, u"ListLimitations", [&] {
        m_rows.clear();
        forEachProperty([&](_ClassDefinition* c, _PropertyDefinition* p) {
            const QString limitations = p->Limitations();
            if (!limitations.isEmpty()) m_rows.push_back({c->Name() + u'.' + p->Name(), limitations});
        });
    });
}

// Walks the classes itself instead of using forEachProperty, because a class's own note must come
// before those of its properties and a class without properties must still be seen. Items read
// "Sales Interface", "Sales.Order Class" and "Sales.Order.Total Property".
void InterfaceDiagnosticsReport::ListNotes()
{
    zkhandler::guard(kClass, u"ListNotes", [&] {
        m_rows.clear();
        const QString name = m_interface->Name();
        if (const QString notes = m_interface->Notes(); !notes.isEmpty())
            m_rows.push_back({name + QStringLiteral(" Interface"), notes});
        auto classes = m_interface->Classes();
        for (int32_t c = 0, nc = classes->Count(); c < nc; ++c) {
            auto cls = classes->Item(com::Variant::i4(c)).as<_ClassDefinition>();
            const QString prefix = name + u'.' + cls->Name();
            if (const QString notes = cls->Notes(); !notes.isEmpty())
                m_rows.push_back({prefix + QStringLiteral(" Class"), notes});
            auto properties = cls->Properties();
            for (int32_t p = 0, np = properties->Count(); p < np; ++p) {
                auto property = properties->Item(com::Variant::i4(p)).as<_PropertyDefinition>();
                if (const QString notes = property->Notes(); !notes.isEmpty())
                    m_rows.push_back({prefix + u'.' + property->Name() + QStringLiteral(" Property"), notes});
            }
        }
    });
}

// One script of the three is enough for a row; the cells of the others stay empty.
void InterfaceDiagnosticsReport::ListScripts()
{
    zkhandler::guard(kClass, u"ListScripts", [&] {
        m_rows.clear();
        forEachProperty([&](_ClassDefinition* c, _PropertyDefinition* p) {
            Row row{c->Name() + u'.' + p->Name(), p->ReadScript(), p->WriteScript(), p->CountScript()};
            if (!row[1].isEmpty() || !row[2].isEmpty() || !row[3].isEmpty()) m_rows.push_back(row);
        });
    });
}

void InterfaceDiagnosticsReport::ListVerificationWaivers()
{
    zkhandler::guard(kClass, u"ListVerificationWaivers", [&] {
        m_rows.clear();
        forEachProperty([&](_ClassDefinition* c, _PropertyDefinition* p) {
            // Waivers are listed for string properties only: both the variant type and the data
            // type must say string, and flags set on other properties are passed over.
            if (p->VarType() != com::VT_BSTR || p->DataType() != kxDataTypeString) return;
            const bool any = p->IgnoreCase() || p->IgnoreLeadingWhitespace() || p->IgnoreEmbeddedWhitespace() ||
                             p->IgnoreTrailingWhitespace() || !p->IgnoredChars().isEmpty();
            if (!any) return;
            m_rows.push_back({c->Name() + u'.' + p->Name(), yesOrEmpty(p->IgnoreCase()),
                              yesOrEmpty(p->IgnoreLeadingWhitespace()), yesOrEmpty(p->IgnoreEmbeddedWhitespace()),
                              yesOrEmpty(p->IgnoreTrailingWhitespace()), p->IgnoredChars()});
        });
    });
}

}  // namespace kxlib

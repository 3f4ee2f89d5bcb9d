#include "ProjectReport.h"

#include "Collection.h"
#include "Collections.h"
#include "Object.h"
#include "Objects.h"
#include "Project.h"

#include "../Object.h"
#include "../documents/GlobalObjectInterface.h"
#include "../documents/ObjectTypes.h"
#include "../reports/Report.h"

#include <zkhandler.h>

namespace kxlib {

namespace {

constexpr char16_t kClass[] = u"ProjectReport";

QString yesNo(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

// The class of the object as the loaded interfaces describe it, else the
// ProgID the classification found.
QString typeText(kxlib::Object* object)
{
    com::ComPtr<_Class> found;
    QString typeLibId, classId, interfaceId, progId;
    KX_CALL(Utility::GlobalObject()->Classify(static_cast<_Object*>(object), found, typeLibId, classId, interfaceId,
                                              progId));
    return found ? found->Name() : progId;
}

}  // namespace

com::ComPtr<Report> ProjectReport::Create(Project* target)
{
    return zkhandler::guard(kClass, u"Create", [&] {
        auto provider = make<ProjectReport>();
        provider->m_project = com::ComPtr<Project>(target);
        auto report = make<Report>();
        report->Initialize(QStringLiteral("Project Report"), provider.get());
        report->putHeading(Utility::ObjectTypeOf(kxObjectTypeProject)->SingularName() + QStringLiteral(": ") +
                           target->Name());
        report->putDefaultOrientation(kxOrientationPortrait);
        auto summary = report->Sections()->Add(QStringLiteral("Project"));
        summary->putHeading(report->Heading());
        AddColumn(summary, QStringLiteral("Property"));
        AddColumn(summary, QStringLiteral("Value"));
        auto collections = target->GetCollections();
        for (int32_t i = 0, n = collections->Count(); i < n; ++i) {
            auto collection = collections->Item(com::Variant::i4(i));
            if (!collection || collection->Name().isEmpty()) continue;
            auto section = report->Sections()->Add(collection->Name());
            section->putHeading(collection->Name());
            for (const char16_t* column : {u"Name", u"Type", u"Readable", u"Updatable", u"Version"})
                AddColumn(section, QString::fromUtf16(column));
        }
        report->LoadSetup();
        return report;
    });
}

void ProjectReport::BeforeSection(int32_t SectionIndex, bool)
{
    zkhandler::guard(kClass, u"IReportData_BeforeSection", [&] {
        if (SectionIndex == 0) {
            auto rows = std::make_unique<DataList>();
            Project* p = m_project.get();
            rows->Add(QStringLiteral("Name"), p->Name());
            rows->AddFileFacts(p->Size(), p->Format(), p->CreationTime(), p->ModificationTime(), p->Checksum());
            m_summary = std::move(rows);
            return;
        }
        m_rows.clear();
        auto collections = m_project->GetCollections();
        if (SectionIndex < 1 || SectionIndex > collections->Count()) return;
        auto collection = collections->Item(com::Variant::i4(SectionIndex - 1));
        if (!collection || collection->Name().isEmpty()) return;
        auto objects = collection->GetObjects();
        const int32_t n = objects->Count();
        if (n <= 0) return;
        m_rows.reserve(size_t(n));
        for (int32_t i = 0; i < n; ++i) {
            auto object = objects->ItemAt(i);
            if (!object || object->Name().isEmpty()) continue;
            m_rows.push_back({object->Name(), typeText(object.get()), yesNo(object->IsReadable()),
                              yesNo(object->IsUpdatable()), object->Version()});
        }
    });
}

void ProjectReport::GetRowCount(int32_t SectionIndex, int32_t& RowCount)
{
    zkhandler::guard(kClass, u"IReportData_GetRowCount", [&] {
        if (SectionIndex == 0) RowCount = m_summary ? m_summary->Count() : 0;
        else RowCount = static_cast<int32_t>(m_rows.size());
    });
}

void ProjectReport::GetRowData(int32_t SectionIndex, int32_t RowIndex, com::Variant& Text)
{
    zkhandler::guard(kClass, u"IReportData_GetRowData", [&] {
        if (SectionIndex == 0) {
            if (!m_summary) zkhandler::RaiseInvalidState();
            m_summary->GetItem(RowIndex, Text);
            return;
        }
        if (RowIndex < 0 || size_t(RowIndex) >= m_rows.size()) throw com::vbError(9);
        const Row& row = m_rows[size_t(RowIndex)];
        for (int32_t c = 0; c < int32_t(row.size()); ++c) DataList::SetCell(Text, c, row[size_t(c)]);
    });
}

void ProjectReport::AfterSection(int32_t)
{
    zkhandler::guard(kClass, u"IReportData_AfterSection", [&] {
        m_summary.reset();
        m_rows.clear();
    });
}

}  // namespace kxlib

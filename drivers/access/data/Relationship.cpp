#include "Relationship.h"

#include "DaoIds.h"
#include "DaoScan.h"

#include "../base/Library.h"
#include "../base/Utility.h"

#include <driverkit/Library.h>

#include <com/LateBound.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;
namespace vb = com::vb;

namespace kxac90 {

namespace {
constexpr char16_t kClass[] = u"Relationship";
}  // namespace

const com::IID& _Relationship::iid()
{
    static const com::IID id = driverkit::guidOf(kDaoIds.relationship.iid);
    return id;
}

const com::CLSID& Relationship::classId()
{
    static const com::CLSID id = driverkit::guidOf(kDaoIds.relationship.clsid);
    return id;
}

const com::InterfaceDescription& Relationship::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Relationship> t(u"_Relationship"_s);
        t.library(&typeLibrary);
        com::DISPID p = 0x68030000;
        t.method(u"Initialize"_s, 0x60030000, &_Relationship::Initialize, {u"Parent"_s, u"Database"_s, u"Name"_s});
        t.propget(u"CascadeDelete"_s, p++, &_Relationship::CascadeDelete);
        t.propget(u"CascadeUpdate"_s, p++, &_Relationship::CascadeUpdate);
        t.propget(u"EnforceIntegrity"_s, p++, &_Relationship::EnforceIntegrity);
        t.propget(u"Fields"_s, p++, &_Relationship::Fields);
        t.propget(u"ForeignFields"_s, p++, &_Relationship::ForeignFields);
        t.propget(u"ForeignTable"_s, p++, &_Relationship::ForeignTable);
        t.propget(u"Name"_s, p++, &_Relationship::getName);
        t.propget(u"Table"_s, p++, &_Relationship::Table);
        t.propget(u"Unique"_s, p++, &_Relationship::Unique);
        return t;
    }();
    return table;
}

void Relationship::Initialize(com::IDispatch* Parent, com::IDispatch* Database, const QString& Name)
{
    zkhandler::guard(kClass, u"Initialize", [&] {
        m_parent = com::ComPtr<com::IDispatch>(Parent);
        m_database = com::ComPtr<com::IDispatch>(Database);
        m_name = Name;
    });
}

void Relationship::setMode(kxdrv::ModeConstants mode)
{
    zkhandler::guard(kClass, u"SetMode", [&] {
        if (mode == m_mode) return;
        switch (mode) {
        case kxdrv::kxModeIdle:
            m_document = nullptr;
            m_relation = nullptr;
            break;
        case kxdrv::kxModeRead:
        case kxdrv::kxModeUpdate: {
            if (!m_database) throw com::vbError(91);
            const auto containers = KX_CALL(Utility::member(m_database.get(), u"Containers"_s));
            const auto documents =
                KX_CALL(Utility::member(Utility::item(containers.get(), u"Relationships"_s).get(), u"Documents"_s));
            m_document = KX_CALL(Utility::item(documents.get(), com::Variant(m_name)));
            const auto relations = KX_CALL(Utility::member(m_database.get(), u"Relations"_s));
            m_relation = KX_CALL(Utility::item(relations.get(), com::Variant(m_name)));
            break;
        }
        default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(mode));
        }
        m_mode = mode;
    });
}

com::IDispatch& Relationship::relation()
{
    if (!m_relation) throw com::vbError(91);
    return *m_relation;
}

int32_t Relationship::attributes() { return vb::CLng(com::getProperty(&relation(), u"Attributes"_s)); }

QString Relationship::names(const QString& member)
{
    const auto fields = Utility::member(&relation(), u"Fields"_s);
    const int16_t n = int16_t(Utility::count(fields.get()));
    QString text;
    for (int16_t i = 0; i < n; ++i) {
        if (i > 0) text += u", "_s;
        text += vb::CStr(com::getProperty(Utility::item(fields.get(), com::Variant::i2(i)).get(), member));
    }
    return text;
}

bool Relationship::CascadeDelete() { return attributes() & 4096; }
bool Relationship::CascadeUpdate() { return attributes() & 256; }
bool Relationship::EnforceIntegrity() { return !(attributes() & 2); }
bool Relationship::Unique() { return attributes() & 1; }
QString Relationship::ForeignTable() { return vb::CStr(com::getProperty(&relation(), u"ForeignTable"_s)); }
QString Relationship::Table() { return vb::CStr(com::getProperty(&relation(), u"Table"_s)); }

QString Relationship::Fields()
{
    return zkhandler::guard(kClass, u"Fields", [&] { return names(u"Name"_s); });
}

QString Relationship::ForeignFields()
{
    return zkhandler::guard(kClass, u"ForeignFields", [&] { return names(u"ForeignName"_s); });
}

QString Relationship::Name()
{
    return zkhandler::guard(kClass, u"IObject_Name", [&] { return m_name; });
}

void Relationship::SetMode(kxdrv::ModeConstants Mode)
{
    zkhandler::guard(kClass, u"IObject_SetMode", [&] { KX_CALL(setMode(Mode)); });
}

void Relationship::Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
                        const QString& ScanBufferName)
{
    scanDaoObject(this, kClass, u"Relationships"_s, [this](kxdrv::ModeConstants m) { setMode(m); }, ProjectName,
                  ObjectName, ObjectIsUpdatable, ScanBufferName);
}

void Relationship::Dispose()
{
    zkhandler::guard(kClass, u"IObject_Dispose", [&] {
        m_database = nullptr;
        m_parent = nullptr;
        m_document = nullptr;
        m_relation = nullptr;
    });
}

}  // namespace kxac90

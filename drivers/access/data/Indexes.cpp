#include "Indexes.h"

#include "DaoIds.h"

#include "../base/Library.h"
#include "../base/Utility.h"

#include <driverkit/Library.h>

#include <com/LateBound.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;
namespace vb = com::vb;

namespace kxac90 {

const com::IID& _Indexes::iid()
{
    static const com::IID id = driverkit::guidOf(kDaoIds.indexes.iid);
    return id;
}

const com::IID& _Index::iid()
{
    static const com::IID id = driverkit::guidOf(kDaoIds.index.iid);
    return id;
}

// ---- Index ------------------------------------------------------------------

const com::CLSID& Index::classId()
{
    static const com::CLSID id = driverkit::guidOf(kDaoIds.index.clsid);
    return id;
}

const com::InterfaceDescription& Index::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Index> t(u"_Index"_s);
        t.library(&typeLibrary);
        com::DISPID property = 0x68030000;
        t.method(u"Initialize"_s, 0x60030000, &_Index::Initialize, {u"ParentCollection"_s, u"DAOIndex"_s});
        t.method(u"TearDown"_s, 0x60030001, &_Index::TearDown);
        t.propget(u"Name"_s, property, &_Index::getName);
        t.propput(u"Name"_s, property++, &_Index::putName);
        t.propget(u"Clustered"_s, property++, &_Index::Clustered);
        t.propget(u"OrderBy"_s, property++, &_Index::OrderBy);
        t.propget(u"Foreign"_s, property++, &_Index::Foreign);
        t.propget(u"IgnoreNulls"_s, property++, &_Index::IgnoreNulls);
        t.propget(u"Primary"_s, property++, &_Index::Primary);
        t.propget(u"Required"_s, property++, &_Index::Required);
        t.propget(u"Unique"_s, property++, &_Index::Unique);
        return t;
    }();
    return table;
}

void Index::Initialize(_Indexes* ParentCollection, com::IDispatch* DAOIndex)
{
    zkhandler::guard(u"Index", u"Initialize", [&] {
        m_parent = com::ComPtr<_Indexes>(ParentCollection);
        m_index = com::ComPtr<com::IDispatch>(DAOIndex);
    });
}

void Index::TearDown()
{
    zkhandler::guard(u"Index", u"TearDown", [&] {
        m_index = nullptr;
        m_parent = nullptr;
    });
}

com::IDispatch& Index::dao()
{
    if (!m_index) throw com::vbError(91);
    return *m_index;
}

bool Index::flag(const QString& name) { return vb::CBool(com::getProperty(&dao(), name)); }

QString Index::getName() { return vb::CStr(com::getProperty(&dao(), u"Name"_s)); }

void Index::putName(const QString& NewName)
{
    zkhandler::guard(u"Index", u"Name", [&] {
        const QString oldName = vb::CStr(KX_CALL(com::getProperty(&dao(), u"Name"_s)));
        KX_CALL(com::putProperty(&dao(), u"Name"_s, NewName));
        KX_CALL(m_parent->UpdateKey(oldName, NewName));
    });
}

QString Index::OrderBy()
{
    return zkhandler::guard(u"Index", u"OrderBy", [&] {
        const auto fields = KX_CALL(Utility::member(&dao(), u"Fields"_s));
        const int16_t n = int16_t(KX_CALL(Utility::count(fields.get())));
        QString text;
        for (int16_t i = 0; i < n; ++i) {
            const auto field = KX_CALL(Utility::item(fields.get(), com::Variant::i2(i)));
            if (i > 0) text += u", "_s;
            text += vb::CStr(KX_CALL(com::getProperty(field.get(), u"Name"_s)));
            if (vb::CLng(KX_CALL(com::getProperty(field.get(), u"Attributes"_s))) & 1) text += u" DESC"_s;
        }
        return text;
    });
}

bool Index::Clustered() { return flag(u"Clustered"_s); }
bool Index::Foreign() { return flag(u"Foreign"_s); }
bool Index::IgnoreNulls() { return flag(u"IgnoreNulls"_s); }
bool Index::Primary() { return flag(u"Primary"_s); }
bool Index::Required() { return flag(u"Required"_s); }
bool Index::Unique() { return flag(u"Unique"_s); }

// ---- Indexes ----------------------------------------------------------------

const com::CLSID& Indexes::classId()
{
    static const com::CLSID id = driverkit::guidOf(kDaoIds.indexes.clsid);
    return id;
}

const com::InterfaceDescription& Indexes::dispatchTable()
{
    static const auto t = com::InterfaceTable<_Indexes>(u"_Indexes"_s)
                              .library(&typeLibrary)
                              .method(u"Initialize"_s, 0x60030000, &_Indexes::Initialize, {u"DAOIndexes"_s})
                              .method(u"TearDown"_s, 0x60030001, &_Indexes::TearDown)
                              .method(u"UpdateKey"_s, 0x60030002, &_Indexes::UpdateKey, {u"OldName"_s, u"NewName"_s})
                              .propget(u"Count"_s, 0x68030000, &_Indexes::Count)
                              .method(u"Item"_s, 0x60030003, &_Indexes::Item, {u"Index"_s})
                              .method(u"NewEnum"_s, com::DISPID_NEWENUM, &_Indexes::NewEnum)
                              .flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN);
    return t;
}

void Indexes::Initialize(com::IDispatch* DAOIndexes)
{
    zkhandler::guard(u"Indexes", u"Initialize", [&] {
        m_items.reset();
        const int32_t n = KX_CALL(Utility::count(DAOIndexes));
        for (int32_t i = 0; i < n; ++i) {
            const auto daoIndex = KX_CALL(Utility::item(DAOIndexes, com::Variant::i4(i)));
            if (vb::CBool(KX_CALL(com::getProperty(daoIndex.get(), u"Foreign"_s)))) continue;
            const auto index = com::make<Index>();
            KX_CALL(index->Initialize(this, daoIndex.get()));
            KX_CALL(m_items.add(index.get(), index->getName()));
        }
    });
}

void Indexes::TearDown()
{
    zkhandler::guard(u"Indexes", u"TearDown", [&] { m_items.tearDown([](_Index& x) { x.TearDown(); }); });
}

void Indexes::UpdateKey(const QString& OldName, const QString& NewName)
{
    zkhandler::guard(u"Indexes", u"UpdateKey", [&] { KX_CALL(m_items.updateKey(OldName, NewName)); });
}

int32_t Indexes::Count()
{
    return zkhandler::guard(u"Indexes", u"Count", [&] { return KX_CALL(m_items.count()); });
}

com::ComPtr<_Index> Indexes::Item(const com::Variant& Index)
{
    return zkhandler::guard(u"Indexes", u"Item", [&] { return KX_CALL(m_items.item(Index)); });
}

com::ComPtr<_Index> Indexes::NewEnum()
{
    return zkhandler::guard(u"Indexes", u"NewEnum", [&] { return com::ComPtr<_Index>(); });
}

}  // namespace kxac90

#include "TableParts.h"

#include "Build.h"
#include "Library.h"
#include "Table.h"

#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

struct PartFacts {
    const char16_t* name;
    ClassIds BuildFacts::*ids;
};

const PartFacts& factsOf(PartKind kind)
{
    static const PartFacts facts[] = {
        {u"Indexes", &BuildFacts::indexes},
        {u"Relationships", &BuildFacts::relationships},
        {u"Triggers", &BuildFacts::triggers},
    };
    return facts[static_cast<int>(kind)];
}

struct PartControl {
    virtual void initialize(Table* table) = 0;
    virtual void tearDown() = 0;

protected:
    ~PartControl() = default;
};

// The control of a part, found through its default interface.
template <class F>
void forEachKind(F&& f)
{
    f.template operator()<PartKind::Indexes>();
    f.template operator()<PartKind::Relationships>();
    f.template operator()<PartKind::Triggers>();
}

}  // namespace

template <PartKind K>
class TablePart : public com::DispatchObject<TablePart<K>, _TablePart<K>>, public PartControl {
public:
    static const com::CLSID& classId()
    {
        static const com::CLSID id = guidOf((kBuild.*factsOf(K).ids).clsid);
        return id;
    }
    static const com::InterfaceTable<_TablePart<K>>& dispatchTable()
    {
        static const auto table = [] {
            com::InterfaceTable<_TablePart<K>> t(u"_"_s + name());
            t.library(&typeLibrary);
            t.propget(u"Count"_s, 0x68030000, &_TablePart<K>::Count);
            return t;
        }();
        return table;
    }
    static QString name() { return QString::fromUtf16(factsOf(K).name); }

    void initialize(Table* table) override
    {
        zkhandler::guard(name(), u"Initialize", [&] {
            if (!table) throw com::vbError(91);
            m_table = com::ComPtr<Table>(table);
            const auto project = KX_CALL(table->Parent());
            if (!project) throw com::vbError(91);
            (void)table->ID();
            if (!KX_CALL(project->Connection())) throw com::vbError(91);
        });
    }
    void tearDown() override
    {
        zkhandler::guard(name(), u"TearDown", [&] { m_table = nullptr; });
    }
    int32_t Count() override { return 0; }

private:
    com::ComPtr<Table> m_table;
};

template <PartKind K>
const com::IID& _TablePart<K>::iid()
{
    static const com::IID id = guidOf((kBuild.*factsOf(K).ids).iid);
    return id;
}

template <PartKind K>
com::ComPtr<_TablePart<K>> makeTablePart()
{
    const auto p = com::make<TablePart<K>>();
    return com::ComPtr<_TablePart<K>>(static_cast<_TablePart<K>*>(p.get()));
}

template com::ComPtr<_Indexes> makeTablePart<PartKind::Indexes>();
template com::ComPtr<_Relationships> makeTablePart<PartKind::Relationships>();
template com::ComPtr<_Triggers> makeTablePart<PartKind::Triggers>();

QString partName(PartKind kind) { return QString::fromUtf16(factsOf(kind).name); }

namespace {

template <class F>
void withPart(com::IDispatch* part, F&& f)
{
    forEachKind([&]<PartKind K>() {
        com::ComPtr<_TablePart<K>> typed;
        if (part) part->QueryInterface(_TablePart<K>::iid(), typed.putVoid());
        if (typed) f(static_cast<PartControl*>(static_cast<TablePart<K>*>(typed.get())));
    });
}

}  // namespace

void initializeTablePart(com::IDispatch* part, Table* table)
{
    withPart(part, [&](PartControl* c) { c->initialize(table); });
}

void tearDownTablePart(com::IDispatch* part)
{
    withPart(part, [&](PartControl* c) { c->tearDown(); });
}

void addTablePartTypes(com::TypeLibBuilder& b)
{
    forEachKind([&]<PartKind K>() {
        b.addDual(TablePart<K>::dispatchTable());
        b.addCoClass(TablePart<K>::name(), TablePart<K>::classId())
            .doc(TablePart<K>::name() + u" Class"_s)
            .implements(u"_"_s + TablePart<K>::name(), com::IMPLTYPEFLAG_FDEFAULT);
    });
}

}  // namespace kxsq70

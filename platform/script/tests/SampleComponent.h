#pragma once
// A small automation component for the tests: a list of named items with a
// default Item member, Count and _NewEnum, a method that fails with its own
// error, a method with a by-reference argument and a keyed text that, like
// the runtime's components, refuses a null string.

#include <com/DispatchObject.h>

#include <QHash>
#include <QStringList>

namespace sample {

struct IItem : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(QStringLiteral("{5B1E0C2A-3D4F-4A6B-8C9D-0E1F2A3B4C01}"));
        return id;
    }
    virtual QString Name() = 0;
    virtual void SetName(const QString& name) = 0;
};

class Item : public com::DispatchObject<Item, IItem> {
public:
    explicit Item(QString name = {}) : m_name(std::move(name)) {}
    static const com::InterfaceTable<IItem>& dispatchTable()
    {
        static const auto table = com::InterfaceTable<IItem>(QStringLiteral("IItem"))
                                      .propget(QStringLiteral("Name"), 0, &IItem::Name)
                                      .propput(QStringLiteral("Name"), 0, &IItem::SetName);
        return table;
    }
    QString Name() override { return m_name; }
    void SetName(const QString& name) override { m_name = name; }

private:
    QString m_name;
};

struct IList : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(QStringLiteral("{5B1E0C2A-3D4F-4A6B-8C9D-0E1F2A3B4C02}"));
        return id;
    }
    virtual com::ComPtr<com::IDispatch> Item(const com::Variant& index) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<com::IUnknown> NewEnum() = 0;
    virtual void Add(const QString& name) = 0;
    virtual QString Title() = 0;
    virtual void SetTitle(const QString& title) = 0;
    virtual void Fail() = 0;
    virtual void Twice(int32_t& value) = 0;
    virtual int32_t Calls() = 0;
    virtual QString Key(const QString& id) = 0;
    virtual void SetKey(const QString& id, const QString& value) = 0;
};

// Error raised by List.Key for a null string.
constexpr com::HRESULT kNullStringNumber = static_cast<com::HRESULT>(0x80040202u);

// Error raised by List.Fail.
constexpr com::HRESULT kFailNumber = static_cast<com::HRESULT>(0x80040201u);

class List : public com::DispatchObject<List, IList> {
public:
    static const com::InterfaceTable<IList>& dispatchTable()
    {
        static const auto table =
            com::InterfaceTable<IList>(QStringLiteral("IList"))
                .propget(QStringLiteral("Item"), 0, &IList::Item, {"Index"})
                .propget(QStringLiteral("Count"), 1, &IList::Count)
                .method(QStringLiteral("_NewEnum"), com::DISPID_NEWENUM, &IList::NewEnum)
                .method(QStringLiteral("Add"), 2, &IList::Add, {"Name"})
                .propget(QStringLiteral("Title"), 3, &IList::Title)
                .propput(QStringLiteral("Title"), 3, &IList::SetTitle)
                .method(QStringLiteral("Fail"), 4, &IList::Fail)
                .method(QStringLiteral("Twice"), 5, &IList::Twice, {"Value"})
                .propget(QStringLiteral("Calls"), 6, &IList::Calls)
                .propget(QStringLiteral("Key"), 7, &IList::Key, {"Id"})
                .propput(QStringLiteral("Key"), 7, &IList::SetKey, {"Id", "Value"});
        return table;
    }

    com::ComPtr<com::IDispatch> Item(const com::Variant& index) override
    {
        ++m_calls;
        const com::Variant& v = index.deref();
        if (v.vt() == com::VT_BSTR) {
            for (auto& i : m_items)
                if (i->Name().compare(v.bstrVal(), Qt::CaseInsensitive) == 0) return com::ComPtr<com::IDispatch>(i.get());
            throw com::Error(com::DISP_E_BADINDEX, QStringLiteral("No item named %1").arg(v.bstrVal()));
        }
        int32_t k = com::vb::CLng(v);
        if (k < 1 || k > static_cast<int32_t>(m_items.size())) throw com::Error(com::DISP_E_BADINDEX);
        return com::ComPtr<com::IDispatch>(m_items[static_cast<size_t>(k - 1)].get());
    }
    int32_t Count() override { ++m_calls; return static_cast<int32_t>(m_items.size()); }
    com::ComPtr<com::IUnknown> NewEnum() override
    {
        std::vector<com::Variant> items;
        for (auto& i : m_items) items.emplace_back(static_cast<com::IDispatch*>(i.get()));
        return com::ComPtr<com::IUnknown>(com::makeVariantEnumerator(std::move(items)).get());
    }
    void Add(const QString& name) override { ++m_calls; m_items.push_back(com::make<sample::Item>(name)); }
    QString Title() override { ++m_calls; return m_title; }
    void SetTitle(const QString& title) override { ++m_calls; m_title = title; }
    void Fail() override { throw com::Error(kFailNumber, QStringLiteral("The list refused."), QStringLiteral("Sample.List")); }
    void Twice(int32_t& value) override { value *= 2; }
    int32_t Calls() override { return m_calls; }
    QString Key(const QString& id) override { return m_keys.value(nonNull(id)); }
    void SetKey(const QString& id, const QString& value) override { m_keys.insert(nonNull(id), nonNull(value)); }

private:
    static const QString& nonNull(const QString& s)
    {
        if (s.isNull()) throw com::Error(kNullStringNumber, QStringLiteral("Null string"));
        return s;
    }

    std::vector<com::ComPtr<sample::Item>> m_items;
    QHash<QString, QString> m_keys;
    QString m_title;
    int32_t m_calls = 0;
};

inline com::ComPtr<List> makeList(const QStringList& names)
{
    auto list = com::make<List>();
    for (const QString& n : names) list->Add(n);
    return list;
}

}  // namespace sample

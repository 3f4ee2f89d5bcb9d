#pragma once
// A dictionary of another class than the support library's, which hands
// each call of the dispatch members to one of the library's: the many-text
// members (AddReferences, Text, AddSecondaryReferences, ...) are then the
// interface's own forms, written through the members above, as they are
// for any dictionary that offers nothing more. A test that runs the same
// work over it and over the library's own dictionary shows both give the
// same results. PlainValueDictionary makes it the process's value
// dictionary while it lives (the one before is released first, and again
// at its end).

#include <documents/Singletons.h>

#include <com/DispatchObject.h>
#include <support/Dictionary.h>

#include <optional>

namespace kxtest {

class PlainDictionary : public com::DispatchObject<PlainDictionary, zkcom::IDictionary> {
public:
    // Over a new dictionary of the library's, or over `over` (its ItemIDs
    // and texts are then this one's).
    PlainDictionary() : inner(com::make<zkcom::Dictionary>().as<zkcom::IDictionary>()) {}
    explicit PlainDictionary(com::ComPtr<zkcom::IDictionary> over) : inner(std::move(over)) {}
    static const com::InterfaceDescription& dispatchTable() { return zkcom::Dictionary::dispatchTable(); }
    void Clear() override { inner->Clear(); }
    bool IgnoreCase() override { return inner->IgnoreCase(); }
    void putIgnoreCase(bool value) override { inner->putIgnoreCase(value); }
    int32_t AddReference(const QString& item) override { return inner->AddReference(item); }
    int32_t ItemCount() override { return inner->ItemCount(); }
    int32_t Find(const com::Variant& index) override { return inner->Find(index); }
    int32_t ReferenceCount(int32_t itemId) override { return inner->ReferenceCount(itemId); }
    void RemoveReference(int32_t itemId) override { inner->RemoveReference(itemId); }
    QString Item(int32_t itemId) override { return inner->Item(itemId); }
    int32_t Index(int32_t itemId) override { return inner->Index(itemId); }
    int32_t AddSecondaryReference(int32_t itemId) override { return inner->AddSecondaryReference(itemId); }
    int32_t CaseBlindCompare(int32_t a, int32_t b) override { return inner->CaseBlindCompare(a, b); }

    // The value dictionary's factory for it (case-sensitive, as the value
    // dictionary is made).
    static com::ComPtr<com::IDispatch> MakeValueDictionary()
    {
        auto dictionary = com::make<PlainDictionary>();
        dictionary->putIgnoreCase(false);
        return com::ComPtr<com::IDispatch>(static_cast<zkcom::IDictionary*>(dictionary.get()));
    }

private:
    com::ComPtr<zkcom::IDictionary> inner;
};

class PlainValueDictionary {
public:
    PlainValueDictionary()
    {
        using kxlib::Utility::Singleton;
        kxlib::Utility::ReleaseSingleton(Singleton::ValueDictionary);
        m_swap.emplace(Singleton::ValueDictionary, &PlainDictionary::MakeValueDictionary);
        kxlib::Utility::CreateSingleton(Singleton::ValueDictionary);
    }
    ~PlainValueDictionary()
    {
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::ValueDictionary);
        m_swap.reset();
    }
    PlainValueDictionary(const PlainValueDictionary&) = delete;
    PlainValueDictionary& operator=(const PlainValueDictionary&) = delete;

private:
    std::optional<kxlib::Utility::OverrideSingleton> m_swap;
};

}  // namespace kxtest

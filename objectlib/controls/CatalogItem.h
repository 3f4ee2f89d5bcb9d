#pragma once
// CatalogItem: one entry of a Catalog: a key, a title, a description and
// whether it can be chosen now. Read-only; Initialize (inside the library,
// from CatalogItems.Add) sets the four values once. Not creatable.

#include <Kxlib.h>
#include <errors/ErrorInterfaces.h>

namespace kxlib {

struct _CatalogItem : com::IDispatch {
    KXLIB_DECLARE_IID("{F9715040-BCBC-45A6-8986-3FA2AE248E58}")
    virtual QString Key() = 0;
    virtual QString Title() = 0;
    virtual QString Description() = 0;
    virtual bool IsAvailable() = 0;
};

class KXLIB_API CatalogItem : public com::DispatchObject<CatalogItem, _CatalogItem> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(const QString& key, const QString& title, const QString& description, bool available);
    QString Key() override;
    QString Title() override;
    QString Description() override;
    bool IsAvailable() override;

private:
    QString m_key, m_title, m_description;
    bool m_available = false;
};

}  // namespace kxlib

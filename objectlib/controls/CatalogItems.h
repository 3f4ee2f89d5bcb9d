#pragma once
// CatalogItems: the items of a Catalog in insertion order, by 0-based
// position or by key. A string index is a key (compared without regard to
// case); any other index a position. A missing key fails with error 5, a
// position out of range with 9; Add refuses a key already present (457)
// and adds nothing. Not creatable.

#include <Kxlib.h>
#include "CatalogItem.h"

#include <vector>

namespace kxlib {

struct _CatalogItems : com::IDispatch {
    KXLIB_DECLARE_IID("{40854930-09D7-4D1F-BBAB-F86192D31ED2}")
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_CatalogItem> Item(const com::Variant& index) = 0;
    virtual com::ComPtr<_CatalogItem> Add(const QString& key, const QString& title, const QString& description,
                                          bool available) = 0;
    virtual void Clear() = 0;
};

class KXLIB_API CatalogItems : public com::DispatchObject<CatalogItems, _CatalogItems> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    int32_t Count() override;
    com::ComPtr<_CatalogItem> Item(const com::Variant& index) override;
    com::ComPtr<_CatalogItem> Add(const QString& key, const QString& title, const QString& description,
                                  bool available) override;
    void Clear() override;

private:
    std::vector<std::pair<QString, com::ComPtr<_CatalogItem>>> m_items;
};

}  // namespace kxlib

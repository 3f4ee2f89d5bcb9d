#pragma once
// PropertyFilters: the workspace's stored property filters ("*.kxpf"), one global instance (a
// singleton). What it does and how it fails: FilterCollectionObject.h.

#include "FilterCollectionObject.h"
#include "PropertyFilter.h"

namespace kxlib {

struct _PropertyFilters : com::IDispatch {
    using FilterInterface = _PropertyFilter;
    static const com::IID& iid();
    virtual com::ComPtr<_PropertyFilter> Add(const QString& PreferredName) = 0;
    virtual int32_t Count() = 0;
    // A 0-based position or a name; no object when there is none.
    virtual com::ComPtr<_PropertyFilter> Item(const com::Variant& Index) = 0;
    virtual void Remove(const com::Variant& Index, bool SendToRecycleBin) = 0;
};

class KXLIB_API PropertyFilters : public FilterCollectionObject<PropertyFilters, _PropertyFilters, PropertyFilter> {
public:
    PropertyFilters();
    ~PropertyFilters() override;
    static const com::CLSID& classId();
    static QString interfaceName() { return QStringLiteral("_PropertyFilters"); }
    static QStringView className() { return u"PropertyFilters"; }

    // The workspace's instance; null while there is none.
    static com::ComPtr<PropertyFilters> Global();
};

}  // namespace kxlib

#pragma once
// ObjectFilters: the workspace's stored object filters ("*.kxof"), one global instance (a
// singleton). What it does and how it fails: FilterCollectionObject.h.

#include "FilterCollectionObject.h"
#include "ObjectFilter.h"

namespace kxlib {

struct _ObjectFilters : com::IDispatch {
    using FilterInterface = _ObjectFilter;
    static const com::IID& iid();
    virtual com::ComPtr<_ObjectFilter> Add(const QString& PreferredName) = 0;
    virtual int32_t Count() = 0;
    // A 0-based position or a name; no object when there is none.
    virtual com::ComPtr<_ObjectFilter> Item(const com::Variant& Index) = 0;
    virtual void Remove(const com::Variant& Index, bool SendToRecycleBin) = 0;
};

class KXLIB_API ObjectFilters : public FilterCollectionObject<ObjectFilters, _ObjectFilters, ObjectFilter> {
public:
    ObjectFilters();
    ~ObjectFilters() override;
    static const com::CLSID& classId();
    static QString interfaceName() { return QStringLiteral("_ObjectFilters"); }
    static QStringView className() { return u"ObjectFilters"; }

    // The workspace's instance; null while there is none.
    static com::ComPtr<ObjectFilters> Global();
};

}  // namespace kxlib

#pragma once
// The read-only rows that the project wrappers show in the property sheet:
// each locked, with the user's guide as its help file.
//
// Failure behaviour: what the sheet's row list raises reaches the caller.
// Concurrency: user-interface thread only.

#include <Kxlib.h>
#include <IPropertySheet.h>

#include <QString>

namespace kxlib {

class KXLIB_API SheetRows {
public:
    explicit SheetRows(_SheetProperties* properties);
    void add(const QString& name, const QString& caption, const QString& description, int32_t helpContextId);

private:
    _SheetProperties* m_properties;
    QString m_helpFile;
};

}  // namespace kxlib

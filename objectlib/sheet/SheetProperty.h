#pragma once
// SheetProperty: one row of the property sheet as a data source describes
// it (fields and conversions: see IPropertySheet.h). Putting a field only
// stores it. ListItems is created empty on first read. Not creatable; made
// by SheetProperties::Add.

#include <IPropertySheet.h>

namespace kxlib {

class KXLIB_API SheetProperty : public com::DispatchObject<SheetProperty, _SheetProperty> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    bool ContinuousUpdates() override { return m_continuousUpdates; }
    void putContinuousUpdates(bool value) override { m_continuousUpdates = value; }
    QString Caption() override { return m_caption; }
    void putCaption(const QString& value) override { m_caption = value; }
    QString Description() override { return m_description; }
    void putDescription(const QString& value) override { m_description = value; }
    bool HasBuilder() override { return m_hasBuilder; }
    void putHasBuilder(bool value) override { m_hasBuilder = value; }
    bool MustUseBuilder() override { return m_mustUseBuilder; }
    void putMustUseBuilder(bool value) override { m_mustUseBuilder = value; }
    int32_t HelpContextID() override { return m_helpContextId; }
    void putHelpContextID(int32_t value) override { m_helpContextId = value; }
    QString HelpFileName() override { return m_helpFileName; }
    void putHelpFileName(const QString& value) override { m_helpFileName = value; }
    bool LimitToList() override { return m_limitToList; }
    void putLimitToList(bool value) override { m_limitToList = value; }
    com::ComPtr<_ListItems> ListItems() override;
    bool Locked() override { return m_locked; }
    void putLocked(bool value) override { m_locked = value; }
    QString Name() override { return m_name; }
    void putName(const QString& value) override { m_name = value; }
    QString VariantToString(const com::Variant& Value) override;
    com::Variant StringToVariant(const QString& S) override;

private:
    QString m_caption, m_description, m_helpFileName, m_name;
    bool m_continuousUpdates = false, m_hasBuilder = false, m_mustUseBuilder = false;
    bool m_limitToList = false, m_locked = false;
    int32_t m_helpContextId = 0;
    com::ComPtr<_ListItems> m_listItems;
};

}  // namespace kxlib

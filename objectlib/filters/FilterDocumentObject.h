#pragma once
// FilterDocumentObject<Derived, Interface>: the COM face shared by the two
// filter documents. It implements every member the documents have in common
// (_FilterDocument, IPropertySheet, IDocument) by handing it to the
// FilterDocument core; the document classes add their three evaluation
// members, their identity and their dispatch table.
//
// Failure behaviour, concurrency and lifetime: as FilterDocument.h states.

#include "FilterDocument.h"

namespace kxlib {

// The members both filter documents offer; each document's dual interface
// extends it with its evaluation members.
struct _FilterDocument : com::IDispatch {
    virtual void putIsDirty(bool value) = 0;
    virtual bool IsDirty() = 0;
    virtual QString Path() = 0;
    virtual void putName(const QString& value) = 0;
    virtual QString Name() = 0;
    virtual bool IsUpdatable() = 0;
    virtual bool IsVisible() = 0;
    virtual int32_t Size() = 0;
    virtual com::Date CreationTime() = 0;
    virtual com::Date ModificationTime() = 0;
    virtual QString Format() = 0;
    virtual int32_t Checksum() = 0;
    virtual bool Unload(UnloadSaveConstants Save) = 0;
    virtual void putText(const QString& value) = 0;
    virtual QString Text() = 0;
    virtual void Save() = 0;
    virtual bool IsNew() = 0;
    virtual bool Compile() = 0;
    virtual com::ComPtr<com::IDispatch> CreateReport() = 0;
    virtual void Interact(int32_t hWndParent) = 0;
};

template <class Derived, class Interface>
class FilterDocumentObject : public com::DispatchObject<Derived, Interface, IPropertySheet>, public IDocument {
public:
    static const com::InterfaceDescription& extraTable() { return PropertySheetContractTable(); }

    // Library-internal: a new stored filter, written at once (the name must
    // be an identifier), or one attached to its existing file with its
    // header read (False when the file cannot be read as a filter).
    void InitializeNew(const QString& Name) { m_core.InitializeNew(Name); }
    bool InitializeExisting(const QString& Name) { return m_core.InitializeExisting(Name); }
    void TearDown() {}
    bool Load(bool HeaderOnly) { return m_core.Load(HeaderOnly); }
    FilterLanguage& language() { return m_core.language(); }

    void putIsDirty(bool value) override { m_core.putIsDirty(value); }
    bool IsDirty() override { return m_core.IsDirty(); }
    QString Path() override { return m_core.Path(); }
    void putName(const QString& value) override { m_core.putName(value); }
    QString Name() override { return m_core.Name(); }
    bool IsUpdatable() override { return m_core.IsUpdatable(); }
    bool IsVisible() override { return m_core.IsVisible(); }
    int32_t Size() override { return m_core.Size(); }
    com::Date CreationTime() override { return m_core.CreationTime(); }
    com::Date ModificationTime() override { return m_core.ModificationTime(); }
    QString Format() override { return m_core.Format(); }
    int32_t Checksum() override { return m_core.Checksum(); }
    bool Unload(UnloadSaveConstants Save) override { return m_core.Unload(Save); }
    void putText(const QString& value) override { m_core.putText(value); }
    QString Text() override { return m_core.Text(); }
    void Save() override { m_core.Save(); }
    bool IsNew() override { return m_core.IsNew(); }
    bool Compile() override { return m_core.Compile(); }
    com::ComPtr<com::IDispatch> CreateReport() override { return m_core.CreateReport(); }
    void Interact(int32_t hWndParent) override { m_core.Interact(hWndParent); }

    // IPropertySheet
    void Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties) override
    {
        m_core.SheetFormat(Title, SheetProperties);
    }
    void GetValue(const QString& PropertyName, com::Variant& Value) override { m_core.GetValue(PropertyName, Value); }
    void InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value) override
    {
        m_core.InvokeBuilder(PropertyName, Locked, Value);
    }
    void SetValue(const QString& PropertyName, com::Variant Value, QString& ErrMsg) override
    {
        m_core.SetValue(PropertyName, Value, ErrMsg);
    }

    // IDocument
    bool Unload(int32_t save) override { return m_core.Unload(save); }

protected:
    explicit FilterDocumentObject(const FilterDocumentKind& kind)
        : m_core(kind, static_cast<Interface*>(this), static_cast<IPropertySheet*>(this))
    {
    }

    FilterDocument m_core;
};

}  // namespace kxlib

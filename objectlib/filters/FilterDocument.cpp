#include "FilterDocument.h"

#include "../errors/Utility.h"
#include "../documents/UtilitySheet.h"

#include <zkhandler.h>

namespace kxlib {

template <class F>
auto FilterDocument::guard(QStringView procedure, F&& f)
{
    return zkhandler::guard(m_kind.className, procedure, std::forward<F>(f));
}

FilterDocument::FilterDocument(const FilterDocumentKind& kind, com::IDispatch* self, IPropertySheet* sheet)
    : m_kind(kind), m_self(self), m_language(kind.language),
      m_document({kind.className, kind.notification, kind.type, kind.title, kind.noun, false}, *this, sheet)
{
    m_language.setLookup(&m_lookup);
    m_language.setLoader([this] { m_document.load(false); });
}

FilterDocument::~FilterDocument() = default;

FilterLanguage* FilterDocument::Lookup::findFilter(const QString& name)
{
    FilterCollection* filters = m_owner.collection();
    return filters ? filters->findFilter(name) : nullptr;
}

FilterCollection* FilterDocument::collection() const
{
    com::ComPtr<com::IDispatch> d = Utility::SingletonInstance(m_kind.collection);
    return dynamic_cast<FilterCollection*>(d.get());
}

bool FilterDocument::nameInUse(const QString& name)
{
    FilterCollection* filters = collection();
    return filters && filters->findFilter(name);
}

void FilterDocument::updateKey(const QString& oldName, const QString& newName)
{
    if (FilterCollection* filters = collection()) filters->UpdateKey(oldName, newName);
}

void FilterDocument::readData(zkcom::File& file)
{
    m_language.setText(file.GetString());
    m_language.invalidate();
}

void FilterDocument::writeData(zkcom::File& file)
{
    QString text = m_language.text();
    file.PutString(text);
}

void FilterDocument::putText(const QString& value)
{
    guard(u"Text", [&] {
        m_document.load(false);
        if (value == m_language.text()) return;
        m_language.setText(value);
        m_document.markDataDirty();
        m_document.refreshSheet();
        m_document.updateEditor();
    });
}

QString FilterDocument::Text()
{
    return guard(u"Text", [&] {
        m_document.load(false);
        return m_language.text();
    });
}

bool FilterDocument::Compile()
{
    return guard(u"Compile", [&] {
        m_document.load(false);
        return m_language.compile();
    });
}

bool FilterDocument::Includes(int level, const QString& a, const QString& b, const QString& c)
{
    return m_language.includes(level, a, b, c);
}

com::ComPtr<com::IDispatch> FilterDocument::CreateReport()
{
    return guard(u"CreateReport", [&]() -> com::ComPtr<com::IDispatch> {
        const FilterReportFactory& factory = m_kind.reportFactory();
        if (!factory) zkhandler::RaiseInvalidState();
        return factory(m_self);
    });
}

void FilterDocument::Interact(int32_t hWndParent)
{
    m_document.interact(
        [this]() -> std::unique_ptr<Utility::IDocumentEditor> {
            const FilterEditorFactory& factory = m_kind.editorFactory();
            if (!factory) zkhandler::RaiseInvalidState();
            return factory();
        },
        [&](Utility::IDocumentEditor& editor) { static_cast<IFilterEditor&>(editor).Interact(m_self, hWndParent); });
}

void FilterDocument::SheetFormat(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties)
{
    m_document.sheetFormat({QStringLiteral("Text"), QStringLiteral("Text"), QStringLiteral("The filter text."), 115},
                           [&](_SheetProperty& p) {
                               // Editable in the sheet only while the editor is
                               // open on a writable file.
                               p.putLocked(!(m_document.isVisible() && IsUpdatable()));
                               p.putContinuousUpdates(true);
                               p.putHasBuilder(true);
                           },
                           Title, SheetProperties);
}

void FilterDocument::GetValue(const QString& PropertyName, com::Variant& Value)
{
    m_document.sheetValue(PropertyName, Qt::CaseInsensitive, QStringLiteral("Text"),
                          [this] { return com::Variant(Text()); }, Value);
}

void FilterDocument::InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value)
{
    guard(u"InvokeBuilder", [&] {
        if (PropertyName.compare(QLatin1String("Text"), Qt::CaseInsensitive) != 0) return;
        auto zoom = Utility::ZoomBox();
        if (!zoom) return;
        QString text = Value.deref().converted(com::VT_BSTR).bstrVal();
        if (zoom->Interact(m_kind.title, Locked, text)) Value = com::Variant(text);
    });
}

// The unlocked "Text" row reaches the filter like Text let does.
void FilterDocument::SetValue(const QString& PropertyName, const com::Variant& Value, QString&)
{
    guard(u"SetValue", [&] {
        if (PropertyName.compare(QLatin1String("Text"), Qt::CaseInsensitive) != 0) return;
        putText(Value.deref().converted(com::VT_BSTR).bstrVal());
    });
}

}  // namespace kxlib

#include "FilterDocument.h"

#include "../Object.h"
#include "../controls/SheetProperties.h"
#include "../problems/DocumentProblems.h"
#include "../workspace/DocumentNotifications.h"
#include "../workspace/ProductInfo.h"
#include "../workspace/UserGuide.h"
#include "../workspace/Utility.h"

#include <com/Format.h>
#include <zkhandler.h>
#include <zkwin32.h>

namespace kxlib {

namespace {

// Puts a file back to idle after a failure, whatever that step raises.
void idle(zkcom::File* file)
{
    try {
        if (file && file->Mode() != zkcom::zkFileModeIdle) file->putMode(zkcom::zkFileModeIdle);
    } catch (...) {
    }
}

}  // namespace

template <class F>
auto FilterDocument::guard(QStringView procedure, F&& f)
{
    return zkhandler::guard(m_kind.className, procedure, std::forward<F>(f));
}

FilterDocument::FilterDocument(const FilterDocumentKind& kind, com::IDispatch* self, IPropertySheet* sheet)
    : m_kind(kind), m_self(self), m_sheet(sheet), m_language(kind.language)
{
    m_objectType = Utility::ObjectTypeOf(kind.type);
    m_language.setLookup(&m_lookup);
    m_language.setLoader([this] { load(false); });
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

void FilterDocument::refreshSheet()
{
    if (auto sheet = Utility::PropertySheet()) sheet->Refresh(com::ComPtr<IPropertySheet>(m_sheet));
}

void FilterDocument::updateEditor()
{
    if (m_editor) m_editor->UpdateForm();
}

void FilterDocument::InitializeNew(const QString& Name)
{
    guard(u"InitializeNew", [&] {
        if (!zkwin32::IsValidIdentifier(Name)) zkhandler::RaiseInvalidArgument(QStringLiteral("Name"), com::Variant(Name));
        m_file = com::make<zkcom::File>();
        m_name = Name;
        m_language.setName(Name);
        m_file->putPath(m_objectType->GetPath(Name));
        m_isHeaderLoaded = m_isHeaderDirty = m_isDataLoaded = m_isDataDirty = true;
        Save();
        m_isNew = true;
    });
}

bool FilterDocument::InitializeExisting(const QString& Name)
{
    return guard(u"InitializeExisting", [&] {
        m_file = com::make<zkcom::File>();
        m_name = Name;
        m_language.setName(Name);
        m_file->putPath(m_objectType->GetPath(Name));
        return load(true);
    });
}

bool FilterDocument::Load(bool HeaderOnly)
{
    return load(HeaderOnly);
}

bool FilterDocument::load(bool headerOnly)
{
    return guard(u"Load", [&] {
        if (m_name.isEmpty()) return false;
        if (!m_file || m_isDataLoaded || (headerOnly && m_isHeaderLoaded)) return true;
        auto log = [&](auto problem) {
            bool retry = false;
            zkhandler::LogProblem(static_cast<IProblem*>(problem.get()), QStringLiteral("kxlib"), m_kind.className,
                                  QStringLiteral("Load"), false, retry);
            return false;
        };
        if (!m_file->Exists()) {
            auto p = make<prbVerifyFileExists>();
            p->Initialize(m_file->Path(), m_kind.className);
            return log(p);
        }
        try {
            m_file->putMode(zkcom::zkFileModeRead);
            if (m_file->Type().compare(m_kind.className, Qt::CaseInsensitive) != 0) {
                auto p = make<prbVerifyFileType>();
                p->Initialize(m_file->Path(), m_kind.className);
                idle(m_file.get());
                return log(p);
            }
            if (!m_objectType->SupportsFileFormat(m_file->Format())) {
                auto p = make<prbVerifyFileFormat>();
                p->Initialize(m_file->Path(), m_file->Type(), m_file->Format());
                idle(m_file.get());
                return log(p);
            }
            const int32_t dataOffset = m_file->GetLong();
            if (m_isHeaderLoaded) {
                m_file->Seek(dataOffset);
            } else {
                // The header section is empty; only the format is checked.
                if (m_file->Format().compare(QLatin1String("4.0"), Qt::CaseInsensitive) != 0)
                    zkhandler::RaiseInvalidCaseSelector(com::Variant(m_file->Format()));
                m_isHeaderLoaded = true;
            }
            if (!m_isDataLoaded && !headerOnly) {
                m_language.setText(m_file->GetString());
                m_language.invalidate();
                m_isDataLoaded = true;
            }
            m_file->putMode(zkcom::zkFileModeIdle);
            return true;
        } catch (...) {
            idle(m_file.get());
            throw;
        }
    });
}

void FilterDocument::Save()
{
    guard(u"Save", [&] {
        if (!m_file) return;
        m_isNew = false;
        if (!IsDirty()) return;
        if (m_file->Exists()) load(false);
        try {
            m_file->putType(m_objectType->Name());
            m_file->putFormat(m_objectType->FileFormat());
            m_file->putMode(zkcom::zkFileModeWrite);
            const int32_t start = m_file->Position();
            int32_t offset = 0;
            m_file->PutLong(offset);
            offset = m_file->Position();
            QString text = m_language.text();
            m_file->PutString(text);
            m_file->Seek(start);
            m_file->PutLong(offset);
            m_file->Commit();
            m_file->putMode(zkcom::zkFileModeIdle);
        } catch (...) {
            idle(m_file.get());
            throw;
        }
        m_isHeaderDirty = m_isDataDirty = false;
        Utility::NotifyDocumentChanged(m_kind.notification, m_name, m_name);
        refreshSheet();
    });
}

void FilterDocument::putIsDirty(bool value)
{
    guard(u"IsDirty", [&] {
        m_isHeaderDirty = m_isDataDirty = value;
        refreshSheet();
        updateEditor();
    });
}

QString FilterDocument::Path() { return m_file ? m_file->Path() : QString(); }
bool FilterDocument::IsUpdatable() { return m_file ? m_file->IsUpdatable() : true; }
int32_t FilterDocument::Size() { return m_file ? m_file->Size() : 0; }
com::Date FilterDocument::CreationTime() { return m_file ? m_file->CreationTime() : com::Date{}; }
com::Date FilterDocument::ModificationTime() { return m_file ? m_file->LastWriteTime() : com::Date{}; }
int32_t FilterDocument::Checksum() { return m_file ? m_file->Checksum() : 0; }

QString FilterDocument::Format()
{
    return guard(u"Format", [&] {
        if (!m_file) return QString();
        return m_file->Exists() ? m_file->Format() : m_objectType->FileFormat();
    });
}

void FilterDocument::putName(const QString& value)
{
    guard(u"Name", [&] {
        if (!m_file) {
            m_name = value;
            m_language.setName(value);
            return;
        }
        if (value == m_name) return;
        if (!zkwin32::IsValidIdentifier(value)) zkhandler::RaiseInvalidArgument(QStringLiteral("Name"), com::Variant(value));
        FilterCollection* filters = collection();
        if (value.compare(m_name, Qt::CaseInsensitive) != 0 && filters && filters->findFilter(value))
            throw com::Error(zkhandler::kErrProblemLog, QStringLiteral("Name already in use."));
        const QString oldName = m_name;
        m_file->putName(value + u'.' + m_objectType->FileExtension());
        m_name = value;
        m_language.setName(value);
        if (filters) filters->UpdateKey(oldName, value);
        Utility::NotifyDocumentChanged(m_kind.notification, oldName, value);
        refreshSheet();
        updateEditor();
    });
}

bool FilterDocument::Unload(int32_t Save)
{
    return guard(u"Unload", [&] {
        bool ok = true;
        if (auto sheet = Utility::PropertySheet()) ok = sheet->CommitChanges(com::ComPtr<IPropertySheet>(m_sheet));
        if (ok && m_editor) {
            ok = m_editor->CommitChanges();
            if (ok) ok = m_editor->UnloadForm(Save);
            if (ok) m_editor.reset();
            refreshSheet();
        } else if (ok && Save == kxUnloadSaveYes && IsDirty()) {
            // Without an editor a Yes still saves what changed rather than
            // dropping it; a failed save refuses the unload.
            try {
                this->Save();
            } catch (const com::Error&) {
                return false;
            }
        }
        if (ok) m_isHeaderLoaded = m_isDataLoaded = false;
        return ok;
    });
}

void FilterDocument::putText(const QString& value)
{
    guard(u"Text", [&] {
        load(false);
        if (value == m_language.text()) return;
        m_language.setText(value);
        m_isDataDirty = true;
        refreshSheet();
        updateEditor();
    });
}

QString FilterDocument::Text()
{
    return guard(u"Text", [&] {
        load(false);
        return m_language.text();
    });
}

bool FilterDocument::Compile()
{
    return guard(u"Compile", [&] {
        load(false);
        return m_language.compile();
    });
}

bool FilterDocument::Includes(int level, const QString& a, const QString& b, const QString& c)
{
    return m_language.includes(level, a, b, c);
}

com::ComPtr<com::IDispatch> FilterDocument::CreateReport()
{
    return guard(u"CreateReport", [&]() -> com::ComPtr<com::IDispatch> { zkhandler::RaiseInvalidState(); });
}

void FilterDocument::Interact(int32_t hWndParent)
{
    guard(u"Interact", [&] {
        if (m_editor) {
            if (m_editor->IsMinimized()) m_editor->Restore();
            m_editor->SetFocus();
            return;
        }
        if (!*m_kind.editorFactory) zkhandler::RaiseInvalidState();
        auto editor = (*m_kind.editorFactory)();
        if (!editor) zkhandler::RaiseInvalidState();
        m_editor = std::move(editor);
        m_editor->Interact(m_self, hWndParent);
        refreshSheet();
    });
}

void FilterDocument::SheetFormat(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties)
{
    guard(u"Format", [&] {
        Title = m_kind.title + QStringLiteral(": ") + m_name;
        QString help;
        if (auto guide = Utility::SingletonInstance(Utility::Singleton::UserGuide).as<_UserGuide>()) help = guide->Path();
        const QString file = QStringLiteral(" ") + m_kind.noun + QStringLiteral(" file");
        struct Row {
            const char* key;
            const char* caption;
            QString description;
            int32_t topic;
        };
        const Row rows[] = {
            {"Name", "Name", QStringLiteral("The name of the ") + m_kind.noun + u'.', 93},
            {"Text", "Text", QStringLiteral("The filter text."), 115},
            {"Size", "Size", QStringLiteral("The size (in bytes) of the") + file + u'.', 108},
            {"Format", "Format",
             QStringLiteral("The version of ") + Utility::ProductInfo()->Name() + QStringLiteral(" that created the") +
                 file + u'.',
             80},
            {"Created", "Date Created", QStringLiteral("The date and time at which the") + file + QStringLiteral(" was first saved."),
             75},
            {"Modified", "Date Modified",
             QStringLiteral("The date and time at which the") + file + QStringLiteral(" was most recently saved."), 76},
            {"Updatable", "Updatable",
             QStringLiteral("Indicates whether the") + file +
                 QStringLiteral(" is modifiable by the current user at the current time."),
             90},
            {"Checksum", "Checksum",
             QStringLiteral("A number used to verify that two ") + m_kind.noun +
                 QStringLiteral(" files are identical.") +
                 QStringLiteral(" The checksum is generated by a series of arithmetic operations involving every "
                                "byte in the file.") +
                 QStringLiteral(" Two files having the same name and size are not identical unless they also have "
                                "the same checksum."),
             71},
        };
        for (const Row& r : rows) {
            const QString key = QString::fromLatin1(r.key);
            com::ComPtr<_SheetProperty> p = SheetProperties->Add(key);
            p->putCaption(QString::fromLatin1(r.caption));
            p->putDescription(r.description);
            p->putHelpFileName(help);
            p->putHelpContextID(r.topic);
            if (key == QLatin1String("Text")) {
                // Editable in the sheet only while the editor is open on a
                // writable file.
                p->putLocked(!(m_editor && IsUpdatable()));
                p->putContinuousUpdates(true);
                p->putHasBuilder(true);
            } else {
                p->putLocked(true);
            }
        }
    });
}

void FilterDocument::GetValue(const QString& PropertyName, com::Variant& Value)
{
    guard(u"GetValue", [&] {
        auto is = [&](const char* row) { return PropertyName.compare(QLatin1String(row), Qt::CaseInsensitive) == 0; };
        if (is("Name"))
            Value = com::Variant(m_name);
        else if (is("Text"))
            Value = com::Variant(Text());
        else if (is("Format"))
            Value = com::Variant(Format());
        else if (is("Size"))
            Value = com::Variant(com::format(com::Variant(Size()), QStringLiteral("#,0")));
        else if (is("Created"))
            Value = com::Variant(com::format(com::Variant(CreationTime()), QStringLiteral("General Date")));
        else if (is("Modified"))
            Value = com::Variant(com::format(com::Variant(ModificationTime()), QStringLiteral("General Date")));
        else if (is("Updatable"))
            Value = com::Variant(IsUpdatable() ? QStringLiteral("Yes") : QStringLiteral("No"));
        else if (is("Checksum"))
            Value = com::Variant(QString::number(Checksum()));
        else
            zkhandler::RaiseInvalidCaseSelector(com::Variant(PropertyName));
    });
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

#include "Search.h"

#include "../projects/ObjectCache.h"
#include "References.h"
#include "SearchDefinitions.h"
#include "Searches.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../documents/DocumentNotifications.h"
#include "../documents/GlobalObjectInterface.h"
#include "../documents/Options.h"
#include "../documents/Singletons.h"
#include "../basics/StatusIndicator.h"
#include "../basics/WorkspaceServices.h"
#include "../errors/Utility.h"
#include "../documents/UtilitySheet.h"
#include "../documents/StoredDocuments.h"

#include <com/VbErrors.h>
#include <zkhandler.h>
#include <zkwin32.h>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"Search";

SearchWindowFactory& windowFactory()
{
    return WorkspaceServices::Current().get<Search::WindowSlot>();
}

SearchReportFactory& reportFactory()
{
    return WorkspaceServices::Current().get<Search::ReportSlot>();
}

}  // namespace

const com::IID& _Search::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{CED4446D-C20F-4F49-8326-40B3B12F328C}"));
    return id;
}

const com::CLSID& Search::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{AA2D7806-2717-4768-A7D2-9DDB6273E472}"));
    return id;
}

const com::InterfaceDescription& Search::dispatchTable()
{
    using S = _Search;
    static const auto table =
        com::InterfaceTable<S>(QStringLiteral("_Search"))
            .library(&typeLibrary)
            .propput(QStringLiteral("IsDirty"), 1, &S::putIsDirty)
            .propget(QStringLiteral("IsDirty"), 1, &S::IsDirty)
            .propget(QStringLiteral("Path"), 2, &S::Path)
            .propput(QStringLiteral("Name"), 3, &S::putName)
            .propget(QStringLiteral("Name"), 3, &S::Name)
            .propget(QStringLiteral("IsUpdatable"), 4, &S::IsUpdatable)
            .propget(QStringLiteral("IsVisible"), 5, &S::IsVisible)
            .propget(QStringLiteral("Size"), 6, &S::Size)
            .propget(QStringLiteral("CreationTime"), 7, &S::CreationTime)
            .propget(QStringLiteral("ModificationTime"), 8, &S::ModificationTime)
            .propget(QStringLiteral("Format"), 9, &S::Format)
            .propget(QStringLiteral("Checksum"), 10, &S::Checksum)
            .method(QStringLiteral("Unload"), 11, &S::Unload,
                    {com::optional(QStringLiteral("Save"), com::Variant::i4(kxUnloadSavePrompt))})
            .method(QStringLiteral("ClearResults"), 12, &S::ClearResults)
            .propget(QStringLiteral("StartingTime"), 13, &S::StartingTime)
            .propget(QStringLiteral("EndingTime"), 14, &S::EndingTime)
            .propget(QStringLiteral("ElapsedTime"), 15, &S::ElapsedTime)
            .propget(QStringLiteral("ObjectCount"), 16, &S::ObjectCount)
            .propget(QStringLiteral("PropertyCount"), 17, &S::PropertyCount)
            .propget(QStringLiteral("CachedPropertyCount"), 18, &S::CachedPropertyCount)
            .propget(QStringLiteral("ReferenceCount"), 19, &S::ReferenceCount)
            .propget(QStringLiteral("WasCompleted"), 20, &S::WasCompleted)
            .method(QStringLiteral("Execute"), 21, &S::Execute, {com::optional(QStringLiteral("StatusIndicator"))})
            .propget(QStringLiteral("References"), 22, &S::dispReferences)
            .propget(QStringLiteral("IsExecuting"), 23, &S::IsExecuting)
            .method(QStringLiteral("Save"), 24, &S::Save)
            .propget(QStringLiteral("IsNew"), 25, &S::IsNew)
            .propget(QStringLiteral("Criteria"), 26, &S::dispCriteria)
            .propget(QStringLiteral("OrigCriteria"), 27, &S::dispOrigCriteria)
            .method(QStringLiteral("OnProgress"), 28, &S::OnProgress, {"Cancel"})
            .method(QStringLiteral("CreateReport"), 29, &S::CreateReport)
            .method(QStringLiteral("Interact"), 30, &S::Interact, {com::optional(QStringLiteral("hWndParent"), com::Variant::i4(0))});
    return table;
}

Search::Search()
{
    m_objectType = Utility::ObjectTypeOf(kxObjectTypeSearch);
    m_criteria = make<SearchSpec>();
    m_criteria->Initialize(static_cast<_Search*>(this), &m_lender);
    m_origCriteria = make<SearchSpec>();
    m_origCriteria->Initialize(static_cast<_Search*>(this), &m_lender);
    newReferences();
}

Search::~Search()
{
    // The list and the criteria outlive the search only where a caller
    // still holds them; they do not hold it.
    if (m_references) m_references->ForgetParent();
    if (m_criteria) m_criteria->ForgetOwner();
    if (m_origCriteria) m_origCriteria->ForgetOwner();
}

void Search::newReferences()
{
    ValueDictionary();  // the process's value dictionary, made on first use
    m_references = make<References>();
    m_references->Initialize(static_cast<_Search*>(this), &m_lender);
}

void Search::refreshSheet()
{
    if (auto sheet = Utility::PropertySheet()) sheet->Refresh(com::ComPtr<IPropertySheet>(static_cast<IPropertySheet*>(this)));
}

void Search::updateWindow()
{
    if (m_window) m_window->UpdateForm();
}

void Search::notifyChanged(const QString& oldName, const QString& newName)
{
    Utility::NotifyDocumentChanged(QStringLiteral("OnSearchChanged"), oldName, newName);
}

// The workspace window is shown: changes of the criteria redraw the views.
// Without a global object (none made yet) nothing is shown.
static bool workspaceVisible()
{
    auto global = Utility::SingletonInstance(Utility::Singleton::GlobalObject).as<_GlobalObject>();
    return global && global->IsVisible();
}

void Search::InitializeNew(const QString& Name)
{
    zkhandler::guard(kClass, u"InitializeNew", [&] {
        if (!zkwin32::IsValidIdentifier(Name)) zkhandler::RaiseInvalidArgument(QStringLiteral("Name"), com::Variant(Name));
        m_file = Utility::MakeDocumentFile(m_objectType->GetPath(Name));
        m_name = Name;
        // The defaults of a search that is not listed yet tell nobody.
        m_criteria->TearDown();
        if (auto options = Utility::CurrentOptions()) {
            m_criteria->putOperation(static_cast<OperationConstants>(options->Operation()));
            m_criteria->putIncludeReadOnlyValues(options->IncludeReadOnlyValues());
            m_criteria->putTextMatching(static_cast<MatchTypeConstants>(options->TextMatching()));
            m_criteria->putMatchCase(options->MatchCase());
            m_criteria->putWordLetters(options->WordLetters());
            m_criteria->putWordDigits(options->WordDigits());
            m_criteria->putWordChars(options->WordChars());
            m_criteria->putObjectFilter(options->ObjectFilter());
            m_criteria->putPropertyFilter(options->PropertyFilter());
        }
        m_criteria->Initialize(static_cast<_Search*>(this), &m_lender);
        m_isHeaderLoaded = m_isHeaderDirty = m_isDataLoaded = m_isDataDirty = true;
        Save();
        m_isNew = true;
    });
}

bool Search::InitializeExisting(const QString& Name)
{
    return zkhandler::guard(kClass, u"InitializeExisting", [&] {
        m_file = Utility::MakeDocumentFile(m_objectType->GetPath(Name));
        m_name = Name;
        m_isNew = false;
        return load(true);
    });
}

void Search::TearDown()
{
    zkhandler::guard(kClass, u"TearDown", [&] {
        if (m_criteria) m_criteria->TearDown();
        m_criteria = nullptr;
        if (m_origCriteria) m_origCriteria->TearDown();
        m_origCriteria = nullptr;
        if (m_references) m_references->TearDown();
        m_references = nullptr;
    });
}

void Search::putIsDirty(bool value)
{
    zkhandler::guard(kClass, u"IsDirty", [&] {
        if (value == m_isHeaderDirty && value == m_isDataDirty) return;
        m_isHeaderDirty = m_isDataDirty = value;
        if (!m_isExecuting) {
            refreshSheet();
            updateWindow();
        }
        notifyChanged(m_name, m_name);
    });
}

bool Search::IsDirty() { return m_isHeaderDirty || m_isDataDirty; }
QString Search::Path() { return m_file ? m_file->Path() : QString(); }
QString Search::Name() { return m_name; }
bool Search::IsUpdatable() { return m_file ? m_file->IsUpdatable() : true; }
bool Search::IsVisible() { return m_window != nullptr; }
int32_t Search::Size() { return m_file ? m_file->Size() : 0; }
com::Date Search::CreationTime() { return m_file ? m_file->CreationTime() : com::Date{}; }
com::Date Search::ModificationTime() { return m_file ? m_file->LastWriteTime() : com::Date{}; }
int32_t Search::Checksum() { return m_file ? m_file->Checksum() : 0; }

QString Search::Format()
{
    return zkhandler::guard(kClass, u"Format", [&] {
        if (!m_file) return QString();
        return m_file->Exists() ? m_file->Format() : m_objectType->FileFormat();
    });
}

void Search::putName(const QString& value)
{
    zkhandler::guard(kClass, u"Name", [&] {
        if (!m_file) {
            m_name = value;
            return;
        }
        if (value == m_name) return;
        if (!zkwin32::IsValidIdentifier(value)) zkhandler::RaiseInvalidArgument(QStringLiteral("Name"), com::Variant(value));
        auto searches = Searches::Global();
        if (value.compare(m_name, Qt::CaseInsensitive) != 0 && searches && searches->Item(com::Variant(value)))
            throw com::Error(zkhandler::kErrProblemLog, QStringLiteral("Name already in use."));
        const QString oldName = m_name;
        m_file->putName(value + u'.' + m_objectType->FileExtension());
        m_name = value;
        if (searches) searches->UpdateKey(oldName, value);
        notifyChanged(oldName, value);
        refreshSheet();
        updateWindow();
    });
}

bool Search::Unload(UnloadSaveConstants Save)
{
    return zkhandler::guard(kClass, u"Unload", [&] {
        com::ComPtr<Search> hold(this);  // the window may remove the search
        bool ok = true;
        if (auto sheet = Utility::PropertySheet())
            ok = sheet->CommitChanges(com::ComPtr<IPropertySheet>(static_cast<IPropertySheet*>(this)));
        if (m_window && ok) {
            ok = m_window->CommitChanges();
            if (ok) ok = m_window->UnloadForm(Save);
            if (ok) m_window.reset();
            refreshSheet();
        }
        if (ok) {
            m_isHeaderLoaded = false;
            m_isDataLoaded = false;
            if (m_references) {
                m_references->TearDown();
                newReferences();
            }
        }
        return ok;
    });
}

void Search::ClearResults()
{
    zkhandler::guard(kClass, u"ClearResults", [&] {
        // The cleared figures and the empty list replace the file's for
        // good: the file's old list is never read back into the emptied one
        // (a run would add its hits to it, a save would write it again).
        // The header is read first when it is not in memory: once the data
        // counts as read, a load no longer reads the header either.
        if (!m_isHeaderLoaded) load(true);
        m_startingTime = m_endingTime = 0;
        m_elapsedTime = 0;
        m_headerFlags &= ~1;
        m_objectCount = m_propertyCount = m_cachedPropertyCount = 0;
        if (m_references) m_references->Clear();
        m_referenceCount = 0;
        m_isDataLoaded = true;
        m_isHeaderDirty = m_isDataDirty = true;
    });
}

void Search::ensureHeader()
{
    if (!m_isHeaderLoaded) load(true);
}

com::Date Search::StartingTime()
{
    return zkhandler::guard(kClass, u"StartingTime", [&] {
        ensureHeader();
        return com::Date(m_startingTime);
    });
}

com::Date Search::EndingTime()
{
    return zkhandler::guard(kClass, u"EndingTime", [&] {
        ensureHeader();
        return com::Date(m_endingTime);
    });
}

int32_t Search::ObjectCount()
{
    return zkhandler::guard(kClass, u"ObjectCount", [&] {
        ensureHeader();
        return m_objectCount;
    });
}

int32_t Search::PropertyCount()
{
    return zkhandler::guard(kClass, u"PropertyCount", [&] {
        ensureHeader();
        return m_propertyCount;
    });
}

int32_t Search::CachedPropertyCount()
{
    return zkhandler::guard(kClass, u"CachedPropertyCount", [&] {
        ensureHeader();
        return m_cachedPropertyCount;
    });
}

bool Search::WasCompleted()
{
    return zkhandler::guard(kClass, u"WasCompleted", [&] {
        ensureHeader();
        return (m_headerFlags & 1) != 0;
    });
}

com::ComPtr<References> Search::GetReferences()
{
    return zkhandler::guard(kClass, u"References", [&] {
        if (!m_isDataLoaded) load(false);
        return m_references;
    });
}

com::ComPtr<_References> Search::dispReferences()
{
    return com::ComPtr<_References>(GetReferences().get());
}

com::ComPtr<SearchSpec> Search::GetCriteria()
{
    return zkhandler::guard(kClass, u"Criteria", [&] {
        ensureHeader();
        return m_criteria;
    });
}

com::ComPtr<SearchSpec> Search::GetOrigCriteria()
{
    return zkhandler::guard(kClass, u"OrigCriteria", [&] {
        ensureHeader();
        return m_startingTime != 0 ? m_origCriteria : com::ComPtr<SearchSpec>();
    });
}

com::ComPtr<_SearchSpec> Search::dispCriteria()
{
    return com::ComPtr<_SearchSpec>(GetCriteria().get());
}

com::ComPtr<_SearchSpec> Search::dispOrigCriteria()
{
    return com::ComPtr<_SearchSpec>(GetOrigCriteria().get());
}

com::ComPtr<com::IDispatch> Search::CreateReport()
{
    return zkhandler::guard(kClass, u"CreateReport", [&]() -> com::ComPtr<com::IDispatch> {
        if (!reportFactory()) zkhandler::RaiseInvalidState();
        return reportFactory()(this);
    });
}

void Search::Interact(int32_t hWndParent)
{
    zkhandler::guard(kClass, u"Interact", [&] {
        if (m_window) {
            if (m_window->IsMinimized()) m_window->Restore();
            m_window->SetFocus();
            return;
        }
        if (!windowFactory()) zkhandler::RaiseInvalidState();
        auto window = windowFactory()();
        if (!window) zkhandler::RaiseInvalidState();
        m_window = std::move(window);
        m_window->Interact(this, false, hWndParent);
        refreshSheet();
    });
}

void Search::OnSearchSpecChanged()
{
    zkhandler::guard(kClass, u"OnSearchSpecChanged", [&] {
        m_isHeaderDirty = true;
        notifyChanged(m_name, m_name);
        if (workspaceVisible()) {
            refreshSheet();
            updateWindow();
        }
    });
}

void Search::OnReferencesChanged()
{
    zkhandler::guard(kClass, u"OnReferencesChanged", [&] {
        m_isHeaderDirty = true;
        if (!m_isExecuting && workspaceVisible()) refreshSheet();
        notifyChanged(m_name, m_name);
    });
}

// Saving or undoing replacements reconstitutes the objects that the
// search's own object filter selects.
QString Search::ReconstitutionObjectFilter()
{
    return zkhandler::guard(kClass, u"ReconstitutionObjectFilter", [&] {
        com::ComPtr<SearchSpec> criteria = GetCriteria();
        return criteria ? criteria->ObjectFilter() : QString();
    });
}

void Search::OnReferenceChanged()
{
    zkhandler::guard(kClass, u"OnReferenceChanged", [&] {
        m_isDataDirty = true;
        if (!m_isExecuting && workspaceVisible()) refreshSheet();
        notifyChanged(m_name, m_name);
    });
}

References* Search::RunReferences()
{
    // Without a file to read, or once it was read, the list is at hand:
    // GetReferences would only answer it.
    if ((!m_file || m_isDataLoaded) && m_references) return m_references.get();
    References* references = GetReferences().get();
    if (!references) zkhandler::RaiseInvalidState();
    return references;
}

SearchSpec* Search::RunCriteria()
{
    return m_criteria.get();
}

int32_t Search::RunRefreshLevel()
{
    return m_runRefreshLevel;
}

SearchDefinitions* Search::RunDefinitions()
{
    return m_runDefinitions.get();
}

SearchRunHeld* Search::RunHeld()
{
    return m_isExecuting ? &m_runHeld : nullptr;
}

KXLIB_CLASS(Search, kNotCreatable)

}  // namespace kxlib

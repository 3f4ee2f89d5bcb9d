#include "SubstitutionList.h"

#include "SubstitutionLists.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../controls/SheetProperties.h"
#include "../problems/DocumentProblems.h"
#include "../workspace/DelimitedText.h"
#include "../workspace/DocumentNotifications.h"
#include "../workspace/Singletons.h"
#include "../workspace/UserGuide.h"
#include "../workspace/ProductInfo.h"
#include "../workspace/Utility.h"

#include <com/Format.h>
#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <algorithm>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"SubstitutionList";
const QString kTypeName = QStringLiteral("SubstitutionList");

SubstitutionListEditorFactory& editorFactory()
{
    static SubstitutionListEditorFactory factory;
    return factory;
}

com::ComPtr<zkcom::IDictionary> valueDictionary()
{
    com::ComPtr<com::IDispatch> d = Utility::SingletonInstance(Utility::Singleton::ValueDictionary);
    com::ComPtr<zkcom::IDictionary> strings = d ? d.as<zkcom::IDictionary>() : nullptr;
    if (!strings) zkhandler::RaiseInvalidState();
    return strings;
}

template <class P, class... A>
void logProblem(const QString& procedure, A&&... args)
{
    auto problem = make<P>();
    problem->Initialize(std::forward<A>(args)...);
    bool retry = false;
    zkhandler::LogProblem(static_cast<IProblem*>(problem.get()), QStringLiteral("kxlib"), kClass.toString(),
                          procedure, false, retry);
}

// Puts a file back to idle after a failure, whatever that step raises.
void idle(zkcom::File* file)
{
    try {
        if (file && file->Mode() != zkcom::zkFileModeIdle) file->putMode(zkcom::zkFileModeIdle);
    } catch (...) {
    }
}

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

const com::IID& _SubstitutionList::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{5C8E1F2A-3B74-4D19-9E6A-0F2B7C4D8A61}"));
    return id;
}

const com::CLSID& SubstitutionList::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{A7D3B5C1-6E28-4F0A-8B94-2C1E5D7F3A08}"));
    return id;
}

const com::InterfaceDescription& SubstitutionList::dispatchTable()
{
    using S = _SubstitutionList;
    static const auto table =
        com::InterfaceTable<S>(QStringLiteral("_SubstitutionList"))
            .library(&typeLibrary)
            .propput(QStringLiteral("IsDirty"), 1, &S::putIsDirty)
            .propget(QStringLiteral("IsDirty"), 1, &S::IsDirty)
            .propget(QStringLiteral("Path"), 2, &S::Path)
            .propput(QStringLiteral("Name"), 3, &S::putName)
            .propget(QStringLiteral("Name"), 3, &S::Name)
            .propget(QStringLiteral("Description"), 4, &S::Description)
            .propget(QStringLiteral("IsUpdatable"), 5, &S::IsUpdatable)
            .propget(QStringLiteral("IsVisible"), 6, &S::IsVisible)
            .propget(QStringLiteral("Size"), 7, &S::Size)
            .propget(QStringLiteral("CreationTime"), 8, &S::CreationTime)
            .propget(QStringLiteral("ModificationTime"), 9, &S::ModificationTime)
            .propget(QStringLiteral("Format"), 10, &S::Format)
            .propget(QStringLiteral("Checksum"), 11, &S::Checksum)
            .method(QStringLiteral("Unload"), 12, &S::Unload, {com::optional(QStringLiteral("Save"), com::Variant::i4(kxUnloadSavePrompt))})
            .method(QStringLiteral("Add"), 13, &S::Add, {"FindWhat", "ReplaceWith"})
            .method(QStringLiteral("Remove"), 14, &S::Remove, {"Index"})
            .method(QStringLiteral("Clear"), 15, &S::Clear)
            .propget(QStringLiteral("Count"), 16, &S::Count)
            .method(QStringLiteral("Copy"), 17, &S::Copy, {"IndexList", "Count"})
            .method(QStringLiteral("Cut"), 18, &S::Cut, {"IndexList", "Count"})
            .method(QStringLiteral("Paste"), 19, &S::Paste,
                    {"Index", "SubstitutionList", "ValueCount", "RowOffset", "RowCount"})
            .propget(QStringLiteral("FindWhat"), 20, &S::FindWhat, {"Index"})
            .propput(QStringLiteral("FindWhat"), 20, &S::putFindWhat, {"Index", "RHS"})
            .propget(QStringLiteral("ReplaceWith"), 21, &S::ReplaceWith, {"Index"})
            .propput(QStringLiteral("ReplaceWith"), 21, &S::putReplaceWith, {"Index", "RHS"})
            .method(QStringLiteral("Save"), 22, &S::Save)
            .propget(QStringLiteral("IsNew"), 23, &S::IsNew)
            .method(QStringLiteral("CreateReport"), 24, &S::CreateReport)
            .method(QStringLiteral("Interact"), 25, &S::Interact, {"hWndParent"});
    return table;
}

SubstitutionList::SubstitutionList()
{
    m_objectType = Utility::ObjectTypeOf(kxObjectTypeSubstitutionList);
    m_strings = valueDictionary();
}

SubstitutionList::~SubstitutionList()
{
    // A dying list gives back the texts of the pairs it holds.
    const int32_t held = std::min<int32_t>(m_count, static_cast<int32_t>(m_pairs.size()));
    for (int32_t i = 0; i < held; ++i) releasePair(m_pairs[static_cast<size_t>(i)]);
}

void SubstitutionList::SetEditorFactory(SubstitutionListEditorFactory factory)
{
    editorFactory() = std::move(factory);
}

void SubstitutionList::releasePair(const Pair& pair)
{
    if (pair.FindID) m_strings->RemoveReference(pair.FindID);
    if (pair.ReplaceID) m_strings->RemoveReference(pair.ReplaceID);
}

void SubstitutionList::refreshSheet()
{
    if (auto sheet = Utility::PropertySheet()) sheet->Refresh(com::ComPtr<IPropertySheet>(static_cast<IPropertySheet*>(this)));
}

void SubstitutionList::notifyChanged(const QString& oldName, const QString& newName)
{
    Utility::NotifyDocumentChanged(QStringLiteral("OnSubstitutionListChanged"), oldName, newName);
}

void SubstitutionList::InitializeNew(const QString& Name)
{
    zkhandler::guard(kClass, u"InitializeNew", [&] {
        if (!zkwin32::IsValidIdentifier(Name)) zkhandler::RaiseInvalidArgument(QStringLiteral("Name"), com::Variant(Name));
        m_file = com::make<zkcom::File>();
        m_name = Name;
        m_file->putPath(m_objectType->GetPath(Name));
        m_isHeaderLoaded = m_isHeaderDirty = m_isDataLoaded = m_isDataDirty = true;
        Save();
        m_isNew = true;
    });
}

bool SubstitutionList::InitializeExisting(const QString& Name)
{
    return zkhandler::guard(kClass, u"InitializeExisting", [&] {
        m_file = com::make<zkcom::File>();
        m_name = Name;
        m_file->putPath(m_objectType->GetPath(Name));
        return load(true);
    });
}

void SubstitutionList::TearDown() {}

bool SubstitutionList::load(bool headerOnly)
{
    return zkhandler::guard(kClass, u"Load", [&] {
        if (m_name.isEmpty()) return false;
        if (!m_file || m_isDataLoaded || (headerOnly && m_isHeaderLoaded)) return true;
        if (!m_file->Exists()) {
            logProblem<prbVerifyFileExists>(QStringLiteral("Load"), m_file->Path(), kTypeName);
            return false;
        }
        try {
            m_file->putMode(zkcom::zkFileModeRead);
            if (m_file->Type().compare(kTypeName, Qt::CaseInsensitive) != 0) {
                const QString path = m_file->Path();
                idle(m_file.get());
                logProblem<prbVerifyFileType>(QStringLiteral("Load"), path, kTypeName);
                return false;
            }
            if (!m_objectType->SupportsFileFormat(m_file->Format())) {
                const QString path = m_file->Path(), type = m_file->Type(), format = m_file->Format();
                idle(m_file.get());
                logProblem<prbVerifyFileFormat>(QStringLiteral("Load"), path, type, format);
                return false;
            }
            const int32_t dataOffset = m_file->GetLong();
            if (m_isHeaderLoaded) {
                m_file->Seek(dataOffset);
            } else {
                if (m_file->Format() != QLatin1String("4.0"))
                    zkhandler::RaiseInvalidCaseSelector(com::Variant(m_file->Format()));
                const int32_t flags = m_file->GetLong();
                const int32_t count = m_file->GetPackedLong();
                // A pair takes two bytes at least.
                if (count < 0 || int64_t(count) * 2 > int64_t(m_file->Size()) - m_file->Position())
                    throw com::vbError(9);
                m_headerFlags = flags;
                m_count = count;
                m_pairs.clear();
                m_isHeaderLoaded = true;
            }
            if (!m_isDataLoaded && !headerOnly) loadData();
            m_file->putMode(zkcom::zkFileModeIdle);
            return true;
        } catch (...) {
            idle(m_file.get());
            throw;
        }
    });
}

void SubstitutionList::loadData()
{
    const int32_t count = m_count;
    const int64_t left = int64_t(m_file->Size()) - m_file->Position();
    const int32_t n = m_file->GetPackedLong();
    // A text takes a byte at least, a pair two.
    if (n < 0 || int64_t(n) + int64_t(count) * 2 > left) throw com::vbError(9);
    std::vector<int32_t> table;
    table.reserve(static_cast<size_t>(n));
    std::vector<Pair> pairs;
    try {
        for (int32_t i = 0; i < n; ++i) table.push_back(m_strings->AddReference(m_file->GetString()));
        pairs.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            const int32_t f = m_file->GetPackedLong();
            const int32_t r = m_file->GetPackedLong();
            if (f < 0 || f >= n || r < 0 || r >= n) throw com::vbError(9);
            Pair p;
            p.FindID = m_strings->AddSecondaryReference(table[static_cast<size_t>(f)]);
            pairs.push_back(p);
            pairs.back().ReplaceID = m_strings->AddSecondaryReference(table[static_cast<size_t>(r)]);
        }
    } catch (...) {
        // Every reference taken so far goes back: a bad file keeps nothing.
        for (const Pair& p : pairs) releasePair(p);
        for (int32_t id : table) m_strings->RemoveReference(id);
        throw;
    }
    for (int32_t id : table) m_strings->RemoveReference(id);
    m_pairs = std::move(pairs);
    m_isDataLoaded = true;
}

void SubstitutionList::saveData()
{
    auto local = com::make<zkcom::Dictionary>();
    local->putIgnoreCase(false);
    for (int32_t i = 0; i < m_count; ++i) {
        local->AddReference(m_strings->Item(m_pairs[static_cast<size_t>(i)].FindID));
        local->AddReference(m_strings->Item(m_pairs[static_cast<size_t>(i)].ReplaceID));
    }
    int32_t n = local->ItemCount();
    m_file->PutPackedLong(n);
    for (int32_t i = 0; i < n; ++i) {
        QString text = local->Item(local->Find(com::Variant(i)));
        m_file->PutString(text);
    }
    for (int32_t i = 0; i < m_count; ++i) {
        const Pair& p = m_pairs[static_cast<size_t>(i)];
        int32_t f = local->Index(local->Find(com::Variant(m_strings->Item(p.FindID))));
        int32_t r = local->Index(local->Find(com::Variant(m_strings->Item(p.ReplaceID))));
        m_file->PutPackedLong(f);
        m_file->PutPackedLong(r);
    }
}

// A stored list changes its pairs only once they are in memory; otherwise
// the next save would write a count that disagrees with its pairs.
void SubstitutionList::requireData()
{
    load(false);
    if (m_file && !m_isDataLoaded) zkhandler::RaiseInvalidState();
}

void SubstitutionList::checkIndex(int32_t index) const
{
    if (index < 0 || index >= m_count || index >= static_cast<int32_t>(m_pairs.size())) throw com::vbError(9);
}

std::vector<int32_t> SubstitutionList::indexList(const com::Variant& list, int32_t count) const
{
    std::vector<int32_t> indices;
    if (count <= 0) return indices;
    const com::Variant& v = list.deref();
    if (!v.isArray()) zkhandler::RaiseInvalidArgument(QStringLiteral("IndexList"), v);
    const auto array = v.arrayVal();
    std::vector<bool> seen(static_cast<size_t>(std::max(m_count, 0)), false);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = array->at({array->lbound() + i}).converted(com::VT_I4).i4Val();
        checkIndex(index);
        if (seen[static_cast<size_t>(index)]) throw com::vbError(9);
        seen[static_cast<size_t>(index)] = true;
        indices.push_back(index);
    }
    return indices;
}

QString SubstitutionList::row(const Pair& pair)
{
    return Utility::BuildTabDelimitedRow({m_strings->Item(pair.FindID), m_strings->Item(pair.ReplaceID)}, 2);
}

void SubstitutionList::putIsDirty(bool value)
{
    zkhandler::guard(kClass, u"IsDirty", [&] {
        m_isHeaderDirty = m_isDataDirty = value;
        refreshSheet();
        if (m_editor) m_editor->UpdateForm();
    });
}

bool SubstitutionList::IsDirty() { return m_isHeaderDirty || m_isDataDirty; }
QString SubstitutionList::Path() { return m_file ? m_file->Path() : QString(); }
QString SubstitutionList::Name() { return m_name; }
bool SubstitutionList::IsUpdatable() { return m_file ? m_file->IsUpdatable() : true; }
bool SubstitutionList::IsVisible() { return m_editor != nullptr; }
int32_t SubstitutionList::Size() { return m_file ? m_file->Size() : 0; }
com::Date SubstitutionList::CreationTime() { return m_file ? m_file->CreationTime() : com::Date{}; }
com::Date SubstitutionList::ModificationTime() { return m_file ? m_file->LastWriteTime() : com::Date{}; }
int32_t SubstitutionList::Checksum() { return m_file ? m_file->Checksum() : 0; }
bool SubstitutionList::IsNew() { return m_isNew; }

QString SubstitutionList::Format()
{
    return zkhandler::guard(kClass, u"Format", [&] {
        if (!m_file) return QString();
        return m_file->Exists() ? m_file->Format() : m_objectType->FileFormat();
    });
}

void SubstitutionList::putName(const QString& value)
{
    zkhandler::guard(kClass, u"Name", [&] {
        if (!m_file) {
            m_name = value;
            return;
        }
        if (value == m_name) return;
        if (!zkwin32::IsValidIdentifier(value)) zkhandler::RaiseInvalidArgument(QStringLiteral("Name"), com::Variant(value));
        auto lists = SubstitutionLists::Global();
        if (value.compare(m_name, Qt::CaseInsensitive) != 0 && lists && lists->Item(com::Variant(value)))
            throw com::Error(zkhandler::kErrProblemLog, QStringLiteral("Name already in use."));
        const QString oldName = m_name;
        m_file->putName(value + u'.' + m_objectType->FileExtension());
        m_name = value;
        if (lists) lists->UpdateKey(oldName, value);
        notifyChanged(oldName, value);
        refreshSheet();
        if (m_editor) m_editor->UpdateForm();
    });
}

QString SubstitutionList::Description()
{
    return zkhandler::guard(kClass, u"Description", [&] {
        load(false);
        if (m_count == 0) return QString();
        QString text = QStringLiteral("Replace '") + FindWhat(0) + QStringLiteral("' with '") + ReplaceWith(0) + u'\'';
        if (m_count >= 2) text += QStringLiteral(", '") + FindWhat(1) + QStringLiteral("' with '") + ReplaceWith(1) + u'\'';
        if (m_count >= 3) text += QStringLiteral(", ...");
        return text;
    });
}

bool SubstitutionList::Unload(UnloadSaveConstants Save)
{
    return zkhandler::guard(kClass, u"Unload", [&] {
        bool ok = true;
        if (auto sheet = Utility::PropertySheet())
            ok = sheet->CommitChanges(com::ComPtr<IPropertySheet>(static_cast<IPropertySheet*>(this)));
        if (m_editor && ok) {
            ok = m_editor->CommitChanges();
            if (ok) ok = m_editor->UnloadForm(Save);
            if (ok) m_editor.reset();
            refreshSheet();
        } else if (ok && Save == kxUnloadSaveYes && IsDirty()) {
            // Without an editor a Yes still saves what changed.
            try {
                this->Save();
            } catch (const com::Error&) {
                return false;
            }
        }
        if (ok) {
            m_isHeaderLoaded = false;
            m_isDataLoaded = false;
            Clear();
        }
        return ok;
    });
}

void SubstitutionList::AddPair(const QString& findWhat, const QString& replaceWith)
{
    QString f = findWhat, r = replaceWith;
    Add(f, r);
}

void SubstitutionList::Add(QString& FindWhat, QString& ReplaceWith)
{
    zkhandler::guard(kClass, u"Add", [&] {
        if (FindWhat.contains(kCrLf)) zkhandler::RaiseInvalidArgument(QStringLiteral("FindWhat"), com::Variant(FindWhat));
        if (ReplaceWith.contains(kCrLf))
            zkhandler::RaiseInvalidArgument(QStringLiteral("ReplaceWith"), com::Variant(ReplaceWith));
        requireData();
        if (m_pairs.capacity() == m_pairs.size()) m_pairs.reserve(static_cast<size_t>(m_count) + 32);
        Pair p;
        p.FindID = m_strings->AddReference(FindWhat);
        p.ReplaceID = m_strings->AddReference(ReplaceWith);
        m_pairs.resize(static_cast<size_t>(m_count));
        m_pairs.push_back(p);
        ++m_count;
        m_isDataDirty = true;
    });
}

void SubstitutionList::Remove(int32_t Index)
{
    zkhandler::guard(kClass, u"Remove", [&] {
        requireData();
        checkIndex(Index);
        releasePair(m_pairs[static_cast<size_t>(Index)]);
        m_pairs.erase(m_pairs.begin() + Index);
        --m_count;
        m_isDataDirty = true;
    });
}

void SubstitutionList::Clear()
{
    zkhandler::guard(kClass, u"Clear", [&] {
        // Only the pairs held are given back: a list whose pairs were never
        // read holds none, whatever its header counted.
        const int32_t held = std::min<int32_t>(m_count, static_cast<int32_t>(m_pairs.size()));
        for (int32_t i = 0; i < held; ++i) releasePair(m_pairs[static_cast<size_t>(i)]);
        m_pairs.clear();
        m_pairs.shrink_to_fit();
        m_count = 0;
    });
}

int32_t SubstitutionList::Count()
{
    return zkhandler::guard(kClass, u"Count", [&] {
        load(true);
        return m_count;
    });
}

QString SubstitutionList::Copy(const com::Variant& IndexList, int32_t Count)
{
    return zkhandler::guard(kClass, u"Copy", [&] {
        load(false);
        QStringList rows;
        for (int32_t index : indexList(IndexList, Count)) rows << row(m_pairs[static_cast<size_t>(index)]);
        return rows.join(kCrLf);
    });
}

QString SubstitutionList::Cut(const com::Variant& IndexList, int32_t Count)
{
    return zkhandler::guard(kClass, u"Cut", [&] {
        if (Count <= 0) return QString();
        requireData();
        const std::vector<int32_t> indices = indexList(IndexList, Count);
        QStringList rows;
        for (int32_t index : indices) rows << row(m_pairs[static_cast<size_t>(index)]);
        std::vector<bool> cut(static_cast<size_t>(m_count), false);
        for (int32_t index : indices) {
            releasePair(m_pairs[static_cast<size_t>(index)]);
            cut[static_cast<size_t>(index)] = true;
        }
        std::vector<Pair> kept;
        for (int32_t i = 0; i < m_count; ++i)
            if (!cut[static_cast<size_t>(i)]) kept.push_back(m_pairs[static_cast<size_t>(i)]);
        m_pairs = std::move(kept);
        m_count = static_cast<int32_t>(m_pairs.size());
        m_isDataDirty = true;
        return rows.join(kCrLf);
    });
}

void SubstitutionList::Paste(int32_t Index, const com::Variant& SubstitutionList, int32_t ValueCount,
                             const com::Variant& RowOffset, int32_t RowCount)
{
    zkhandler::guard(kClass, u"Paste", [&] {
        if (RowCount < 1) return;
        requireData();
        if (Index < 0 || Index > m_count) throw com::vbError(9);
        const com::Variant& values = SubstitutionList.deref();
        const com::Variant& offsets = RowOffset.deref();
        if (!values.isArray() && ValueCount > 0)
            zkhandler::RaiseInvalidArgument(QStringLiteral("SubstitutionList"), values);
        if (!offsets.isArray()) zkhandler::RaiseInvalidArgument(QStringLiteral("RowOffset"), offsets);
        const auto valueArray = values.isArray() ? values.arrayVal() : nullptr;
        const auto offsetArray = offsets.arrayVal();
        auto field = [&](int32_t i) {
            return valueArray->at({valueArray->lbound() + i}).converted(com::VT_BSTR).bstrVal();
        };
        // Read every row first, so that a bad argument changes nothing.
        std::vector<std::pair<QString, QString>> rows;
        for (int32_t j = 0; j < RowCount; ++j) {
            const int32_t offset = offsetArray->at({offsetArray->lbound() + j}).converted(com::VT_I4).i4Val();
            const int32_t next = j + 1 < RowCount
                                     ? offsetArray->at({offsetArray->lbound() + j + 1}).converted(com::VT_I4).i4Val()
                                     : ValueCount;
            const int32_t fields = next - offset;
            if (offset < 0 || fields < 0 || next > ValueCount) throw com::vbError(9);
            rows.emplace_back(fields >= 1 ? field(offset) : QString(), fields >= 2 ? field(offset + 1) : QString());
        }
        std::vector<Pair> inserted;
        for (const auto& [find, replace] : rows) {
            Pair p;
            p.FindID = m_strings->AddReference(find);
            p.ReplaceID = m_strings->AddReference(replace);
            inserted.push_back(p);
        }
        m_pairs.resize(static_cast<size_t>(m_count));
        m_pairs.insert(m_pairs.begin() + Index, inserted.begin(), inserted.end());
        m_count += RowCount;
        m_isDataDirty = true;
    });
}

QString SubstitutionList::FindWhat(int32_t Index)
{
    return zkhandler::guard(kClass, u"FindWhat", [&] {
        load(false);
        checkIndex(Index);
        return m_strings->Item(m_pairs[static_cast<size_t>(Index)].FindID);
    });
}

void SubstitutionList::putFindWhat(int32_t Index, QString& value)
{
    zkhandler::guard(kClass, u"FindWhat", [&] {
        requireData();
        checkIndex(Index);
        Pair& p = m_pairs[static_cast<size_t>(Index)];
        const int32_t id = m_strings->AddReference(value);
        m_strings->RemoveReference(p.FindID);
        p.FindID = id;
        m_isDataDirty = true;
    });
}

QString SubstitutionList::ReplaceWith(int32_t Index)
{
    return zkhandler::guard(kClass, u"ReplaceWith", [&] {
        load(false);
        checkIndex(Index);
        return m_strings->Item(m_pairs[static_cast<size_t>(Index)].ReplaceID);
    });
}

void SubstitutionList::putReplaceWith(int32_t Index, QString& value)
{
    zkhandler::guard(kClass, u"ReplaceWith", [&] {
        requireData();
        checkIndex(Index);
        Pair& p = m_pairs[static_cast<size_t>(Index)];
        const int32_t id = m_strings->AddReference(value);
        m_strings->RemoveReference(p.ReplaceID);
        p.ReplaceID = id;
        m_isDataDirty = true;
    });
}

void SubstitutionList::Save()
{
    zkhandler::guard(kClass, u"Save", [&] {
        if (!m_file) return;
        m_isNew = false;
        if (!IsDirty()) return;
        if (m_file->Exists()) load(false);
        // Never write a count that disagrees with the pairs in memory.
        if (!m_isDataLoaded) zkhandler::RaiseInvalidState();
        try {
            m_file->putType(m_objectType->Name());
            m_file->putFormat(m_objectType->FileFormat());
            m_file->putMode(zkcom::zkFileModeWrite);
            const int32_t p = m_file->Position();
            int32_t zero = 0;
            m_file->PutLong(zero);
            m_file->PutLong(m_headerFlags);
            m_file->PutPackedLong(m_count);
            int32_t d = m_file->Position();
            saveData();
            m_file->Seek(p);
            m_file->PutLong(d);
            m_file->Commit();
            m_file->putMode(zkcom::zkFileModeIdle);
        } catch (...) {
            idle(m_file.get());
            throw;
        }
        m_isHeaderDirty = m_isDataDirty = false;
        notifyChanged(m_name, m_name);
        refreshSheet();
    });
}

com::ComPtr<com::IDispatch> SubstitutionList::CreateReport()
{
    return zkhandler::guard(kClass, u"CreateReport", [&]() -> com::ComPtr<com::IDispatch> {
        zkhandler::RaiseInvalidState();
    });
}

void SubstitutionList::Interact(int32_t hWndParent)
{
    zkhandler::guard(kClass, u"Interact", [&] {
        if (!m_editor) {
            if (!editorFactory()) zkhandler::RaiseInvalidState();
            m_editor = editorFactory()();
            if (!m_editor) zkhandler::RaiseInvalidState();
            m_editor->Interact(this, hWndParent);
            refreshSheet();
        } else {
            if (m_editor->IsMinimized()) m_editor->Restore();
            m_editor->SetFocus();
        }
    });
}

// The list's file facts, every row locked.
void SubstitutionList::Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties)
{
    zkhandler::guard(kClass, u"Format", [&] {
        Title = QStringLiteral("Substitution List: ") + m_name;
        QString help;
        if (auto guide = Utility::SingletonInstance(Utility::Singleton::UserGuide).as<_UserGuide>()) help = guide->Path();
        struct Row {
            const char* key;
            const char* caption;
            QString description;
            int32_t topic;
        };
        const Row rows[] = {
            {"Name", "Name", QStringLiteral("The name of the substitution list."), 93},
            {"Description", "Description", QStringLiteral("A description of the substitution list."), 77},
            {"Size", "Size", QStringLiteral("The size (in bytes) of the substitution list file."), 108},
            {"Format", "Format",
             QStringLiteral("The version of ") + Utility::ProductInfo()->Name() +
                 QStringLiteral(" that created the substitution list file."),
             80},
            {"Created", "Date Created",
             QStringLiteral("The date and time at which the substitution list file was first saved."), 75},
            {"Modified", "Date Modified",
             QStringLiteral("The date and time at which the substitution list file was most recently saved."), 76},
            {"Updatable", "Updatable",
             QStringLiteral("Indicates whether the substitution list file is modifiable by the current user at the "
                            "current time."),
             90},
            {"Checksum", "Checksum",
             QStringLiteral("A number used to verify that two substitution list files are identical.") +
                 QStringLiteral(" The checksum is generated by a series of arithmetic operations involving every "
                                "byte in the file.") +
                 QStringLiteral(" Two files having the same name and size are not identical unless they also have "
                                "the same checksum."),
             71},
        };
        for (const Row& r : rows) {
            com::ComPtr<_SheetProperty> p = SheetProperties->Add(QString::fromLatin1(r.key));
            p->putCaption(QString::fromLatin1(r.caption));
            p->putDescription(r.description);
            p->putLocked(true);
            p->putHelpFileName(help);
            p->putHelpContextID(r.topic);
        }
    });
}

void SubstitutionList::GetValue(const QString& PropertyName, com::Variant& Value)
{
    zkhandler::guard(kClass, u"GetValue", [&] {
        if (PropertyName == QLatin1String("Name"))
            Value = com::Variant(Name());
        else if (PropertyName == QLatin1String("Description"))
            Value = com::Variant(Description());
        else if (PropertyName == QLatin1String("Format"))
            Value = com::Variant(Format());
        else if (PropertyName == QLatin1String("Size"))
            Value = com::Variant(com::format(com::Variant(Size()), QStringLiteral("#,0")));
        else if (PropertyName == QLatin1String("Created"))
            Value = com::Variant(com::format(com::Variant(CreationTime()), QStringLiteral("General Date")));
        else if (PropertyName == QLatin1String("Modified"))
            Value = com::Variant(com::format(com::Variant(ModificationTime()), QStringLiteral("General Date")));
        else if (PropertyName == QLatin1String("Updatable"))
            Value = com::Variant(IsUpdatable() ? QStringLiteral("Yes") : QStringLiteral("No"));
        else if (PropertyName == QLatin1String("Checksum"))
            Value = com::Variant(QString::number(Checksum()));
        else
            zkhandler::RaiseInvalidCaseSelector(com::Variant(PropertyName));
    });
}

void SubstitutionList::InvokeBuilder(const QString&, bool, com::Variant&) {}
void SubstitutionList::SetValue(const QString&, com::Variant, QString&) {}

KXLIB_CLASS(SubstitutionList, kNotCreatable)

}  // namespace kxlib

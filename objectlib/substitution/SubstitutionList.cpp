#include "SubstitutionList.h"

#include "SubstitutionLists.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../basics/DelimitedText.h"
#include "../documents/Singletons.h"
#include "../basics/WorkspaceServices.h"
#include "../errors/Utility.h"

#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <zkhandler.h>

#include <algorithm>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"SubstitutionList";

SubstitutionListEditorFactory& editorFactory()
{
    return WorkspaceServices::Current().get<SubstitutionList::EditorSlot>();
}

com::ComPtr<zkcom::IDictionary> valueDictionary()
{
    com::ComPtr<com::IDispatch> d = Utility::SingletonInstance(Utility::Singleton::ValueDictionary);
    com::ComPtr<zkcom::IDictionary> strings = d ? d.as<zkcom::IDictionary>() : nullptr;
    if (!strings) zkhandler::RaiseInvalidState();
    return strings;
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
    : m_document({kClass.toString(), QStringLiteral("OnSubstitutionListChanged"), kxObjectTypeSubstitutionList,
                  QStringLiteral("Substitution List"), QStringLiteral("substitution list"), true},
                 *this, this)
{
    m_strings = valueDictionary();
}

SubstitutionList::~SubstitutionList()
{
    // A dying list gives back the texts of the pairs it holds.
    const int32_t held = std::min<int32_t>(m_count, static_cast<int32_t>(m_pairs.size()));
    for (int32_t i = 0; i < held; ++i) releasePair(m_pairs[static_cast<size_t>(i)]);
}

void SubstitutionList::releasePair(const Pair& pair)
{
    if (pair.FindID) m_strings->RemoveReference(pair.FindID);
    if (pair.ReplaceID) m_strings->RemoveReference(pair.ReplaceID);
}

void SubstitutionList::InitializeNew(const QString& Name) { m_document.initializeNew(Name); }
bool SubstitutionList::InitializeExisting(const QString& Name) { return m_document.initializeExisting(Name); }

void SubstitutionList::TearDown() {}

void SubstitutionList::readHeader(zkcom::File& file)
{
    const int32_t flags = file.GetLong();
    const int32_t count = file.GetPackedLong();
    // A pair takes two bytes at least.
    if (count < 0 || int64_t(count) * 2 > int64_t(file.Size()) - file.Position()) throw com::vbError(9);
    m_headerFlags = flags;
    m_count = count;
    m_pairs.clear();
}

void SubstitutionList::readData(zkcom::File& file)
{
    const int32_t count = m_count;
    const int64_t left = int64_t(file.Size()) - file.Position();
    const int32_t n = file.GetPackedLong();
    // A text takes a byte at least, a pair two.
    if (n < 0 || int64_t(n) + int64_t(count) * 2 > left) throw com::vbError(9);
    std::vector<int32_t> table;
    table.reserve(static_cast<size_t>(n));
    std::vector<Pair> pairs;
    try {
        for (int32_t i = 0; i < n; ++i) table.push_back(m_strings->AddReference(file.GetString()));
        pairs.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            const int32_t f = file.GetPackedLong();
            const int32_t r = file.GetPackedLong();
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
}

void SubstitutionList::writeHeader(zkcom::File& file)
{
    file.PutLong(m_headerFlags);
    file.PutPackedLong(m_count);
}

void SubstitutionList::writeData(zkcom::File& file)
{
    auto local = com::make<zkcom::Dictionary>();
    local->putIgnoreCase(false);
    for (int32_t i = 0; i < m_count; ++i) {
        local->AddReference(m_strings->Item(m_pairs[static_cast<size_t>(i)].FindID));
        local->AddReference(m_strings->Item(m_pairs[static_cast<size_t>(i)].ReplaceID));
    }
    int32_t n = local->ItemCount();
    file.PutPackedLong(n);
    for (int32_t i = 0; i < n; ++i) {
        QString text = local->Item(local->Find(com::Variant(i)));
        file.PutString(text);
    }
    for (int32_t i = 0; i < m_count; ++i) {
        const Pair& p = m_pairs[static_cast<size_t>(i)];
        int32_t f = local->Index(local->Find(com::Variant(m_strings->Item(p.FindID))));
        int32_t r = local->Index(local->Find(com::Variant(m_strings->Item(p.ReplaceID))));
        file.PutPackedLong(f);
        file.PutPackedLong(r);
    }
}

// A stored list changes its pairs only once they are in memory; otherwise
// the next save would write a count that disagrees with its pairs.
void SubstitutionList::requireData()
{
    load(false);
    if (m_document.hasFile() && !m_document.isDataLoaded()) zkhandler::RaiseInvalidState();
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

void SubstitutionList::putIsDirty(bool value) { m_document.putIsDirty(value); }
bool SubstitutionList::IsDirty() { return m_document.isDirty(); }
QString SubstitutionList::Path() { return m_document.path(); }
QString SubstitutionList::Name() { return m_document.name(); }
bool SubstitutionList::IsUpdatable() { return m_document.isUpdatable(); }
bool SubstitutionList::IsVisible() { return m_document.isVisible(); }
int32_t SubstitutionList::Size() { return m_document.size(); }
com::Date SubstitutionList::CreationTime() { return m_document.creationTime(); }
com::Date SubstitutionList::ModificationTime() { return m_document.modificationTime(); }
int32_t SubstitutionList::Checksum() { return m_document.checksum(); }
bool SubstitutionList::IsNew() { return m_document.isNew(); }
QString SubstitutionList::Format() { return m_document.format(); }
void SubstitutionList::putName(const QString& value) { m_document.putName(value); }

bool SubstitutionList::nameInUse(const QString& name)
{
    auto lists = SubstitutionLists::Global();
    return lists && lists->Item(com::Variant(name));
}

void SubstitutionList::updateKey(const QString& oldName, const QString& newName)
{
    if (auto lists = SubstitutionLists::Global()) lists->UpdateKey(oldName, newName);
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

bool SubstitutionList::Unload(UnloadSaveConstants Save) { return m_document.unload(Save); }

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
        m_document.markDataDirty();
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
        m_document.markDataDirty();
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
        m_document.markDataDirty();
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
        m_document.markDataDirty();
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
        m_document.markDataDirty();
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
        m_document.markDataDirty();
    });
}

void SubstitutionList::Save() { m_document.save(); }

com::ComPtr<com::IDispatch> SubstitutionList::CreateReport()
{
    return zkhandler::guard(kClass, u"CreateReport", [&]() -> com::ComPtr<com::IDispatch> {
        const auto& factory = WorkspaceServices::Current().get<ReportSlot>();
        if (!factory) zkhandler::RaiseInvalidState();
        return factory(this);
    });
}

void SubstitutionList::Interact(int32_t hWndParent)
{
    m_document.interact(
        []() -> std::unique_ptr<Utility::IDocumentEditor> {
            if (!editorFactory()) zkhandler::RaiseInvalidState();
            return editorFactory()();
        },
        [&](Utility::IDocumentEditor& editor) {
            static_cast<ISubstitutionListEditor&>(editor).Interact(this, hWndParent);
        });
}

// The list's file facts, every row locked.
void SubstitutionList::Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties)
{
    m_document.sheetFormat({QStringLiteral("Description"), QStringLiteral("Description"),
                            QStringLiteral("A description of the substitution list."), 77},
                           {}, Title, SheetProperties);
}

void SubstitutionList::GetValue(const QString& PropertyName, com::Variant& Value)
{
    m_document.sheetValue(PropertyName, Qt::CaseSensitive, QStringLiteral("Description"),
                          [this] { return com::Variant(Description()); }, Value);
}

void SubstitutionList::InvokeBuilder(const QString&, bool, com::Variant&) {}
void SubstitutionList::SetValue(const QString&, com::Variant, QString&) {}

KXLIB_CLASS(SubstitutionList, kNotCreatable)

}  // namespace kxlib

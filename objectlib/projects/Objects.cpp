#include "Objects.h"

#include "../Object.h"
#include "../problems/ObjectProblems.h"
#include "Collection.h"
#include "DriverTrace.h"
#include "Project.h"

#include <projects/Object.h>

#include <com/VbErrors.h>
#include <zkhandler.h>

#include <QSet>

#include <array>
#include <vector>

namespace kxlib {

Objects::Objects() = default;
Objects::~Objects() = default;

namespace {

// The wrapper of a list item (null for none). The list holds only the
// wrappers it made, each added as its _Object interface, so the item is
// cast back along that path rather than searched for by a dynamic_cast
// (which crosses the virtual base of every interface).
kxlib::Object* wrapperOf(com::IDispatch* item) noexcept
{
    if (!item) return nullptr;
    auto* object = static_cast<kxlib::Object*>(static_cast<_Object*>(item));
    Q_ASSERT(object == dynamic_cast<kxlib::Object*>(item));
    return object;
}

// The wrapper under an ItemID (null for none).
com::ComPtr<kxlib::Object> objectAt(zkcom::IKXCollection* items, int32_t id)
{
    return com::ComPtr<kxlib::Object>(wrapperOf(items->Item(id).get()));
}

// A line of ObjectInfo: name, bitmap, version and four flags.
constexpr size_t kInfoFields = 7;

// A number field. Plain decimal digits (what the drivers write) are read
// here; any other text goes through the general conversion, which decides
// its value or its error.
int32_t infoNumber(QStringView field)
{
    if (!field.isEmpty() && field.size() <= 9) {
        int32_t n = 0;
        bool plain = true;
        for (const QChar c : field) {
            const char16_t u = c.unicode();
            if (u < u'0' || u > u'9') {
                plain = false;
                break;
            }
            n = n * 10 + (u - u'0');
        }
        if (plain) return n;
    }
    return com::vb::CLng(com::Variant(field.toString()));
}

// A flag field: "0", "1" and "-1" are read here, any other text through
// the general conversion.
bool infoFlag(QStringView field)
{
    const qsizetype size = field.size();
    if (size == 1 && field[0] == u'0') return false;
    if ((size == 1 && field[0] == u'1') || (size == 2 && field[0] == u'-' && field[1] == u'1')) return true;
    return com::vb::CBool(com::Variant(field.toString()));
}

using InfoFields = std::array<QStringView, kInfoFields>;

// The place of the first TAB or CR at or after `from` (`size` for none).
qsizetype nextTabOrCr(const char16_t* units, qsizetype from, qsizetype size)
{
    qsizetype i = from;
    for (; i < size; ++i)
        if (units[i] == u'\t' || units[i] == u'\r') return i;
    return size;
}

// Calls f with the fields of each line of ObjectInfo, in order, as views of
// the text; a line of other than seven fields raises "Invalid object info."
// before f sees it. Lines end at each CR LF (a CR alone is text), fields at
// each TAB, empty ones included: the parts QStringTokenizer gives. One pass
// over the units finds both, stopping only at TABs and CRs.
template <class F>
void forEachLine(QStringView text, F&& f)
{
    const char16_t* const units = text.utf16();
    const qsizetype size = text.size();
    InfoFields fields;
    size_t count = 0;
    qsizetype from = 0;  // where the current field starts
    for (qsizetype i = 0;; ++i) {
        i = nextTabOrCr(units, i, size);
        const bool atEnd = i == size;
        const bool lineEnd = atEnd || (units[i] == u'\r' && i + 1 < size && units[i + 1] == u'\n');
        if (lineEnd || units[i] == u'\t') {
            if (count < fields.size()) fields[count] = QStringView(units + from, i - from);
            ++count;
            from = i + 1;
        }
        if (!lineEnd) continue;
        if (count != fields.size())
            throw com::Error(zkhandler::kErrProblemLog, QStringLiteral("Invalid object info."));
        f(std::as_const(fields));
        if (atEnd) return;
        ++i;  // the LF
        from = i + 1;
        count = 0;
    }
}

}  // namespace

void Objects::Initialize(Collection* parent)
{
    zkhandler::guard(u"Objects", u"Initialize", [&] {
        if (!parent) zkhandler::RaiseInvalidArgument(QStringLiteral("Parent"), com::Variant::nothing());
        m_collection.reset(parent);
        m_isFresh = false;
    });
}

void Objects::TearDown()
{
    zkhandler::guard(u"Objects", u"TearDown", [&] {
        for (int32_t i = 0; i < LoadedCount(); ++i)
            if (auto object = LoadedItem(i)) object->TearDown();
        m_items = nullptr;
        m_collection.reset();
    });
}

void Objects::Forget(const void* gone)
{
    if (m_collection.points(gone)) m_collection.reset();
    for (int32_t i = 0; i < LoadedCount(); ++i)
        if (auto object = LoadedItem(i)) object->Forget(gone);
}

com::ComPtr<kxlib::Object> Objects::Add(const QString& objectName)
{
    return zkhandler::guard(u"Objects", u"Add", [&] {
        if (!m_items) zkhandler::RaiseInvalidState();
        auto object = make<kxlib::Object>();
        object->Initialize(m_collection.get(), objectName);
        m_items->Add(static_cast<_Object*>(object.get()), objectName);
        return object;
    });
}

int32_t Objects::Count()
{
    return zkhandler::guard(u"Objects", u"Count", [&] {
        KX_CALL(doRefresh());
        return m_items->Count();
    });
}

com::ComPtr<kxlib::Object> Objects::Item(const com::Variant& index)
{
    return zkhandler::guard(u"Objects", u"Item", [&] {
        KX_CALL(doRefresh());
        const com::Variant& at = index.deref();
        // A position (the walk's own form) needs neither conversion nor a
        // look-up by ItemID; outside the list it gives no object, as Find's 0 does.
        if (at.vt() == com::VT_I4) return com::ComPtr<kxlib::Object>(wrapperOf(m_items->ItemAtPosition(at.i4Val())));
        return objectAt(m_items.get(), m_items->Find(at));
    });
}

com::ComPtr<kxlib::Object> Objects::ItemAt(int32_t position)
{
    return zkhandler::guard(u"Objects", u"Item", [&] {
        KX_CALL(doRefresh());
        return com::ComPtr<kxlib::Object>(wrapperOf(m_items->ItemAtPosition(position)));
    });
}

int32_t Objects::LoadedCount() { return m_items ? m_items->Count() : 0; }

com::ComPtr<kxlib::Object> Objects::LoadedItem(int32_t position)
{
    // Read straight from the entry at the position (null outside the list,
    // as Find's 0 gives): the walks over every object step from one entry to
    // the next instead of a look-up by position and then by ItemID.
    if (!m_items) return nullptr;
    return com::ComPtr<kxlib::Object>(wrapperOf(m_items->ItemAtPosition(position)));
}

void Objects::Refresh() { m_isFresh = false; }

void Objects::Deactivate()
{
    for (int32_t i = 0; i < LoadedCount(); ++i) LoadedItem(i)->Deactivate();
}

void Objects::UpdateKey(const QString& oldName, const QString& newName)
{
    zkhandler::guard(u"Objects", u"UpdateKey", [&] {
        if (!m_items) zkhandler::RaiseInvalidState();
        m_items->putKey(m_items->Find(com::Variant(oldName)), newName);
    });
}

void Objects::doRefresh()
{
    if (m_isFresh) return;
    if (!m_items) m_items = make<zkcom::Collection>();
    if (!m_collection) zkhandler::RaiseInvalidState();
    const com::ComPtr<Collection> collection(m_collection.get());  // held across the driver's calls
    QString text;
    if (const auto inner = collection->InnerCollection()) {
        Project* project = collection->Parent();
        const QString platform = project->PlatformName();
        try {
            text = DriverTrace::run(platform, QStringLiteral("ICollection.EnumObjects"), {},
                                    [&] { return inner->EnumObjects(); });
        } catch (const com::Error& e) {
            auto problem = make<prbEnumObjects>();
            problem->Initialize(project->Name(), collection->Name(), platform, e.number(), e.description());
            bool retry = false;
            zkhandler::LogProblem(problem.get(), QStringLiteral("kxlib"), QStringLiteral("Objects"),
                                  QStringLiteral("Refresh"), false, retry);
            text.clear();
        }
    }
    // The lines and their fields are read as views of the driver's text;
    // only the name and the version are copied out.
    std::vector<bool> listed;  // by ItemID: the wrappers a line named
    int32_t listedCount = 0;
    if (!text.isEmpty()) {
        forEachLine(text, [&](const InfoFields& fields) {
            const int32_t bitmapId = infoNumber(fields[1]);
            const bool isReadable = infoFlag(fields[3]);
            const bool isUpdatable = infoFlag(fields[4]);
            const bool isSelfScanning = infoFlag(fields[5]);
            const bool isReconstitutable = infoFlag(fields[6]);
            if (fields[0].isEmpty()) return;
            const QString name = fields[0].toString();
            // One descent of the list finds the wrapper of the name or the
            // place a new one goes (making the wrapper changes no list).
            com::IDispatch* item = nullptr;
            zkcom::Collection::Tree::Place place;
            int32_t id = m_items->FindKey(name, item, place);
            com::ComPtr<kxlib::Object> object(wrapperOf(item));
            if (!object) {
                object = make<kxlib::Object>();
                object->Initialize(m_collection.get(), name);
                // An entry without an object keeps its key: Add refuses it.
                id = id ? m_items->Add(static_cast<_Object*>(object.get()), name)
                        : m_items->AddAt(place, static_cast<_Object*>(object.get()), name);
            }
            object->UpdateInfo(bitmapId, fields[2].toString(), isReadable, isUpdatable, isSelfScanning,
                               isReconstitutable);
            if (id > 0) {
                if (size_t(id) >= listed.size()) listed.resize(std::max(size_t(id) + 1, listed.size() * 2));
                if (!listed[size_t(id)]) {
                    listed[size_t(id)] = true;
                    ++listedCount;
                }
            }
        });
    }
    // A wrapper the driver no longer lists is torn down, giving back its
    // cache's dictionary references; a later listing makes a new one. When
    // every wrapper was named by a line, none can go: a name found under the
    // collection's comparison (which folds only "A".."Z") also equals its
    // key in small letters.
    if (listedCount == m_items->Count()) {
        m_isFresh = true;
        return;
    }
    // The names are read again from the text, which every line passed.
    QSet<QString> seen;
    if (!text.isEmpty()) {
        forEachLine(text, [&](const InfoFields& fields) {
            if (!fields[0].isEmpty()) seen.insert(fields[0].toString().toLower());
        });
    }
    for (int32_t i = m_items->Count() - 1; i >= 0; --i) {
        const int32_t id = m_items->Find(com::Variant(i));
        if (seen.contains(m_items->Key(id).toLower())) continue;
        const auto object = objectAt(m_items.get(), id);
        m_items->Remove(id);
        if (object) object->TearDown();
    }
    m_isFresh = true;
}

void Objects::AddToNameSpace(ObjectCacheStrings& table)
{
    const int32_t count = LoadedCount();
    for (int32_t i = 0; i < count; ++i) LoadedItem(i)->AddToNameSpace(table);
}

void Objects::Save(zkcom::RecordWriter& out, const ObjectCacheStrings& table)
{
    zkhandler::guard(u"Objects", u"Save", [&] {
        const int32_t count = LoadedCount();
        out.PutPackedLong(count);
        for (int32_t i = 0; i < count; ++i) KX_CALL(LoadedItem(i)->Save(out, table));
    });
}

void Objects::Load(Collection* parent, zkcom::IFile* file, const QStringList& strings)
{
    zkhandler::guard(u"Objects", u"Load", [&] {
        if (!parent) zkhandler::RaiseInvalidArgument(QStringLiteral("Parent"), com::Variant::nothing());
        m_collection.reset(parent);
        if (m_items)
            for (int32_t i = 0; i < LoadedCount(); ++i) LoadedItem(i)->TearDown();
        m_items = make<zkcom::Collection>();
        const int32_t count = file->GetPackedLong();
        // Each record needs at least three bytes (name, version, flag).
        if (count < 0 || int64_t(count) * 3 > int64_t(file->Size()) - file->Position()) throw com::vbError(9);
        for (int32_t i = 0; i < count; ++i) {
            auto object = make<kxlib::Object>();
            const QString name = KX_CALL(object->Load(parent, file, strings));
            if (m_items->Find(com::Variant(name))) {
                object->TearDown();
                continue;
            }
            m_items->Add(static_cast<_Object*>(object.get()), name);
        }
        m_isFresh = false;
    });
}

}  // namespace kxlib

#include "Procedures.h"

#include "ComponentIds.h"
#include "Instance.h"
#include "../TypeLibrary.h"

#include <support/Dictionary.h>
#include <zkhandler.h>

#include <com/VbErrors.h>

using namespace Qt::StringLiterals;

namespace kxvb {

namespace {

const QString kDeclarations = u"<declarations>"_s;
constexpr int32_t kErrProcedureCount = 5000;

// A line that holds spaces only (a tab or a comment is text).
bool isBlank(const QString& line)
{
    for (QChar c : line)
        if (c != u' ') return false;
    return true;
}

QString countKey(int32_t kind, const QString& name) { return QString::number(kind) + name; }

bool sameProcedure(const QString& name, int32_t kind, const QString& otherName, int32_t otherKind)
{
    return kind == otherKind && name.compare(otherName, Qt::CaseInsensitive) == 0;
}

// "End Sub", "End Function" or "End Property", as a statement of its own.
bool isEndLine(const QString& text)
{
    for (const QString& end : {u"End Sub"_s, u"End Function"_s, u"End Property"_s}) {
        if (!text.startsWith(end, Qt::CaseInsensitive)) continue;
        if (text.size() == end.size()) return true;
        const QChar next = text[end.size()];
        if (next == u' ' || next == u'\t' || next == u'\'' || next == u':') return true;
    }
    return false;
}

// A line that is a statement: not blank, no comment, no "#" directive.
bool isStatement(const QString& text)
{
    return !text.isEmpty() && !text.startsWith(u'\'') && !text.startsWith(u'#')
           && !text.startsWith(u"Rem "_s, Qt::CaseInsensitive) && text.compare(u"Rem"_s, Qt::CaseInsensitive) != 0;
}

// The number of lines of the range at `line` of a procedure that the
// module defined before (ProcStartLine and ProcCountLines answer for the
// first definition of a name): the lines ProcOfLine gives it, up to the End
// line after which a further definition of the same name begins.
int32_t laterRangeLength(vbide::CodeModule* module, const QString& name, int32_t kind, int32_t line, int32_t n)
{
    int32_t last = line;
    int32_t endLine = 0;
    for (int32_t at = line; at <= n; ++at) {
        if (at > line) {
            vbide::vbext_ProcKind k = vbide::vbext_pk_Proc;
            const QString of = KX_CALL(module->ProcOfLine(at, k));
            if (!sameProcedure(of, int32_t(k), name, kind)) break;
        }
        const QString text = KX_CALL(module->Lines(at, 1)).trimmed();
        if (endLine && isStatement(text)) return endLine - line + 1;
        if (isEndLine(text)) endLine = at;
        last = at;
    }
    return last - line + 1;
}

}  // namespace

std::vector<ProcedureRange> procedureRanges(vbide::CodeModule* module)
{
    std::vector<ProcedureRange> out;
    const int32_t n = KX_CALL(module->CountOfLines());
    int32_t line = KX_CALL(module->CountOfDeclarationLines()) + 1;
    while (line <= n) {
        vbide::vbext_ProcKind k = vbide::vbext_pk_Proc;
        const QString name = KX_CALL(module->ProcOfLine(line, k));
        const int32_t kind = int32_t(k);
        int32_t occurrence = 1;
        for (const ProcedureRange& r : out)
            if (sameProcedure(r.name, r.kind, name, kind)) ++occurrence;
        const int32_t count = occurrence == 1 ? KX_CALL(module->ProcCountLines(name, k))
                                              : laterRangeLength(module, name, kind, line, n);
        out.push_back({name, kind, occurrence, line, count});
        line += std::max(count, 1);
    }
    return out;
}

QString procedureEntryName(const QString& procName, int32_t procKind, int32_t occurrence)
{
    QString name = procName;
    switch (procKind) {
    case vbide::vbext_pk_Let: name += u".Let"_s; break;
    case vbide::vbext_pk_Set: name += u".Set"_s; break;
    case vbide::vbext_pk_Get: name += u".Get"_s; break;
    default: break;
    }
    return occurrence > 1 ? name + u" ("_s + QString::number(occurrence) + u')' : name;
}

const com::IID& _Procedure::iid()
{
    static const com::IID id = byBuild("{F69B6F4F-8AE7-4C5E-8653-A1A4229A7EEE}", "{7100B32D-58D1-4281-A6A5-10AA6FF69532}");
    return id;
}

const com::CLSID& Procedure::classId()
{
    static const com::CLSID id = byBuild("{FFC4A82B-EAAC-4CDD-B626-54E365FD6437}", "{8931041D-78A7-4280-BE25-B80DF9AA7ACD}");
    return id;
}

const com::IID& _Procedures::iid()
{
    static const com::IID id = byBuild("{19ECBE86-7522-431E-8CB6-B648F59A757F}", "{0E5D0B21-E190-4351-A982-3F060E644540}");
    return id;
}

const com::CLSID& Procedures::classId()
{
    static const com::CLSID id = byBuild("{7273A603-F8B2-4B17-BC0D-005A9ECEE0E0}", "{D10C22D0-5D6A-4B49-90BF-7D453B7B8821}");
    return id;
}

const com::InterfaceTable<_Procedure>& Procedure::dispatchTable()
{
    static const auto t = com::InterfaceTable<_Procedure>(u"_Procedure"_s)
                              .library(&typeLibrary)
                              .method(u"Initialize"_s, 0x60030002, &_Procedure::Initialize,
                                      {u"ParentCollection"_s, u"Module"_s, u"ProcName"_s, u"ProcKind"_s})
                              .method(u"TearDown"_s, 0x60030003, &_Procedure::TearDown)
                              .propget(u"Name"_s, 0x68030001, &_Procedure::Name)
                              .propget(u"Text"_s, 0x68030000, &_Procedure::Text)
                              .propput(u"Text"_s, 0x68030000, &_Procedure::putText);
    return t;
}

void Procedure::Initialize(_Procedures* ParentCollection, vbide::CodeModule* Module, const QString& ProcName,
                           int32_t ProcKind)
{
    const InstanceScope scope(m_guard);
    zkhandler::guard(u"Procedure", u"Initialize", [&] {
        m_parent = com::ComPtr<_Procedures>(ParentCollection);
        m_module = com::ComPtr<vbide::CodeModule>(Module);
        m_procName = ProcName;
        m_procKind = ProcKind;
    });
}

void Procedure::TearDown()
{
    const InstanceScope scope(m_guard);
    zkhandler::guard(u"Procedure", u"TearDown", [&] {
        m_module = nullptr;
        m_parent = nullptr;
    });
}

QString Procedure::Name()
{
    const InstanceScope scope(m_guard);
    return procedureEntryName(m_procName, m_procKind, m_occurrence);
}

std::pair<int32_t, int32_t> Procedure::range()
{
    if (!m_module) throw com::vbError(91);
    if (m_procName == kDeclarations) return {1, KX_CALL(m_module->CountOfDeclarationLines())};
    const auto kind = vbide::vbext_ProcKind(m_procKind);
    if (m_occurrence == 1) {
        const int32_t start = KX_CALL(m_module->ProcStartLine(m_procName, kind));
        return {start, KX_CALL(m_module->ProcCountLines(m_procName, kind))};
    }
    // A later definition of the name: found by walking the module.
    for (const ProcedureRange& r : procedureRanges(m_module.get()))
        if (r.occurrence == m_occurrence && sameProcedure(r.name, r.kind, m_procName, m_procKind)) return {r.start, r.count};
    throw com::vbError(35);
}

void Procedure::setIdentity(const QString& procName, int32_t procKind, int32_t occurrence)
{
    m_procName = procName;
    m_procKind = procKind;
    m_occurrence = occurrence;
}

QString Procedure::Text()
{
    const InstanceScope scope(m_guard);
    return zkhandler::guard(u"Procedure", u"Text", [&] {
        auto [start, count] = range();
        while (count > 0 && isBlank(KX_CALL(m_module->Lines(start, 1)))) {
            ++start;
            --count;
        }
        return count == 0 ? QString() : KX_CALL(m_module->Lines(start, count));
    });
}

void Procedure::putText(const QString& value)
{
    const InstanceScope scope(m_guard);
    zkhandler::guard(u"Procedure", u"Text", [&] {
        if (!m_module) throw com::vbError(91);
        // The procedures before the write, counted by kind and name.
        auto census = com::make<zkcom::Dictionary>();
        for (const ProcedureRange& r : procedureRanges(m_module.get())) census->AddReference(countKey(r.kind, r.name));

        const auto [start, count] = range();
        const QString old = count > 0 ? KX_CALL(m_module->Lines(start, count)) : QString();
        // The range's blank lines above its text stay as they are: only the
        // text itself is replaced, so an unchanged write changes nothing.
        QStringList leading;
        for (const QString& line : old.split(u"\r\n"_s)) {
            if (count == 0 || leading.size() >= count || !isBlank(line)) break;
            leading << line;
        }
        if (count > 0) KX_CALL(m_module->DeleteLines(start, count));
        const int32_t after = KX_CALL(m_module->CountOfLines());

        std::optional<com::Error> failure;
        int32_t added = 0;
        std::optional<ProcedureRange> written;  // the range the new text took
        try {
            QStringList inserted = leading;
            if (!value.isEmpty() || leading.isEmpty()) inserted << value;
            const QString text = inserted.join(u"\r\n"_s);
            if (!(text.isEmpty() && leading.isEmpty() && count == 0)) m_module->InsertLines(start, text);
        } catch (const com::Error& e) {
            failure = com::Error(e.number(), e.description(), QString(), e.helpFile(), e.helpContext());
        }
        if (!failure) {
            for (const ProcedureRange& r : procedureRanges(m_module.get())) {
                if (r.start == start) written = r;
                const int32_t id = census->Find(com::Variant(countKey(r.kind, r.name)));
                if (id != 0) census->RemoveReference(id);
                else ++added;
            }
            const int32_t vanished = census->ItemCount();
            if (added != vanished || added > 2)
                failure = com::Error(
                    com::vbErrorHResult(kErrProcedureCount),
                    u"This replacement would have changed the total number of procedures in the module."
                    u" Perhaps you deleted the procedure heading, created an additional procedure heading, or used"
                    u" incorrect syntax in the procedure heading."_s);
        }
        if (failure) {
            // The old lines go back exactly as they were.
            const int32_t k = KX_CALL(m_module->CountOfLines()) - after;
            if (k > 0) KX_CALL(m_module->DeleteLines(start, k));
            if (count > 0) KX_CALL(m_module->InsertLines(start, old));
            throw *failure;
        }
        // A write that gave the procedure another name or kind (or moved it
        // among the definitions of its name) re-keys the entry, and the
        // entries of the other definitions of both names follow.
        if (added == 1 && written && m_procName != kDeclarations
            && !(sameProcedure(written->name, written->kind, m_procName, m_procKind) && written->occurrence == m_occurrence)) {
            if (auto* parent = dynamic_cast<Procedures*>(m_parent.get())) {
                KX_CALL(parent->renumber(this, written->name, written->kind, written->occurrence));
            } else {
                const QString oldKey = Name();
                setIdentity(written->name, written->kind, written->occurrence);
                KX_CALL(m_parent->UpdateKey(oldKey, Name()));
            }
        }
    });
}

const com::InterfaceTable<_Procedures>& Procedures::dispatchTable()
{
    static const auto t = com::InterfaceTable<_Procedures>(u"_Procedures"_s)
                              .library(&typeLibrary)
                              .method(u"Initialize"_s, 0x60030001, &_Procedures::Initialize, {u"Module"_s})
                              .method(u"TearDown"_s, 0x60030002, &_Procedures::TearDown)
                              .method(u"UpdateKey"_s, 0x60030003, &_Procedures::UpdateKey, {u"OldName"_s, u"NewName"_s})
                              .propget(u"Count"_s, 0x68030000, &_Procedures::Count)
                              .method(u"Item"_s, 0x60030004, &_Procedures::Item, {u"Index"_s})
                              .method(u"NewEnum"_s, com::DISPID_NEWENUM, &_Procedures::NewEnum)
                              .flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN);
    return t;
}

zkcom::IKXCollection& Procedures::items()
{
    if (!m_items) throw com::vbError(91);
    return *m_items;
}

void Procedures::Initialize(vbide::CodeModule* Module)
{
    const InstanceScope scope(m_guard);
    zkhandler::guard(u"Procedures", u"Initialize", [&] {
        m_items = com::make<zkcom::Collection>();
        if (!Module) return;
        const auto add = [&](const QString& name, int32_t kind, int32_t occurrence) {
            auto entry = com::make<Procedure>();
            entry->Initialize(this, Module, name, kind);
            entry->setIdentity(name, kind, occurrence);
            KX_CALL(m_items->Add(entry.get(), entry->Name()));
        };
        add(kDeclarations, 0, 1);
        for (const ProcedureRange& r : procedureRanges(Module)) add(r.name, r.kind, r.occurrence);
    });
}

void Procedures::renumber(Procedure* entry, const QString& procName, int32_t procKind, int32_t occurrence)
{
    zkcom::IKXCollection& c = items();
    std::vector<com::ComPtr<Procedure>> entries;
    for (int32_t i = 0; i < c.Count(); ++i) {
        const auto item = c.Item(c.Find(com::Variant::i4(i))).as<_Procedure>();
        if (auto* p = dynamic_cast<Procedure*>(item.get())) entries.emplace_back(p);
    }
    const QString oldName = entry->procName();
    const int32_t oldKind = entry->procKind();
    const int32_t oldOccurrence = entry->occurrence();
    for (const auto& e : entries) {
        if (e.get() == entry) continue;
        int32_t n = e->occurrence();
        // The definitions after it of the name it had move up one, those
        // of its new name from its place on down one.
        if (sameProcedure(e->procName(), e->procKind(), oldName, oldKind) && n > oldOccurrence) --n;
        if (sameProcedure(e->procName(), e->procKind(), procName, procKind) && n >= occurrence) ++n;
        e->setIdentity(e->procName(), e->procKind(), n);
    }
    entry->setIdentity(procName, procKind, occurrence);
    // The keys anew, so that no two entries share one on the way.
    const auto fresh = com::make<zkcom::Collection>();
    for (const auto& e : entries) KX_CALL(fresh->Add(static_cast<_Procedure*>(e.get()), e->Name()));
    m_items = fresh;
}

void Procedures::TearDown()
{
    const InstanceScope scope(m_guard);
    zkhandler::guard(u"Procedures", u"TearDown", [&] {
        if (!m_items) return;
        const int32_t n = m_items->Count();
        for (int32_t i = 0; i < n; ++i) {
            com::ComPtr<_Procedure> entry = m_items->Item(m_items->Find(com::Variant::i4(i))).as<_Procedure>();
            if (entry) KX_CALL(entry->TearDown());
        }
        m_items = nullptr;
    });
}

void Procedures::UpdateKey(const QString& OldName, const QString& NewName)
{
    const InstanceScope scope(m_guard);
    zkhandler::guard(u"Procedures", u"UpdateKey", [&] {
        zkcom::IKXCollection& c = items();
        KX_CALL(c.putKey(c.Find(com::Variant(OldName)), NewName));
    });
}

int32_t Procedures::Count()
{
    const InstanceScope scope(m_guard);
    return zkhandler::guard(u"Procedures", u"Count", [&] { return items().Count(); });
}

com::ComPtr<_Procedure> Procedures::Item(const com::Variant& Index)
{
    const InstanceScope scope(m_guard);
    return zkhandler::guard(u"Procedures", u"Item", [&] {
        zkcom::IKXCollection& c = items();
        return c.Item(KX_CALL(c.Find(Index.deref()))).as<_Procedure>();
    });
}

com::ComPtr<_Procedure> Procedures::NewEnum()
{
    const InstanceScope scope(m_guard);
    return zkhandler::guard(u"Procedures", u"NewEnum", [&] { return com::ComPtr<_Procedure>(); });
}

}  // namespace kxvb

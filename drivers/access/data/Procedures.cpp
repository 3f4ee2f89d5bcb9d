#include "Procedures.h"

#include "CodeIds.h"

#include "../base/Build.h"
#include "../base/Library.h"
#include "../base/Problems.h"
#include "../base/Utility.h"

#include <driverkit/Library.h>
#include <driverkit/Refusal.h>

#include <com/LateBound.h>
#include <support/Dictionary.h>
#include <zkhandler.h>

#include <optional>

using namespace Qt::StringLiterals;
namespace vb = com::vb;

namespace kxac90 {

namespace {

constexpr char16_t kProcedure[] = u"Procedure";
constexpr char16_t kProcedures[] = u"Procedures";
const QString kDeclarations = u"<declarations>"_s;
constexpr qsizetype kMaxLineLength = 1023;
constexpr int32_t kErrProcedureCount = driverkit::kErrRefusal;
// A name no module holds: asking for it tests that the module reads as code.
const QString kProbeName = k97 ? u"kxac80_d87dcbs87oasbo87foa"_s : u"kxac90_d87dcbs87oasbo87foa"_s;
// Access 97: the companion library's procedure run after a replacement;
// Access compiles the database's code before it runs it.
const QString kPingProcedure = u"kxac80_Ping"_s;

// A line that is empty once spaces are removed at both ends.
bool isBlank(const QString& line)
{
    for (QChar c : line)
        if (c != u' ') return false;
    return true;
}

// The procedure key: the kind's digit, then the name ("0Main", "3Value").
QString procedureKey(int32_t kind, const QString& name) { return QString::number(kind) + name; }

// The late-bound members of the code module.
int32_t countOfLines(com::IDispatch* m) { return vb::CLng(com::getProperty(m, u"CountOfLines"_s)); }
int32_t countOfDeclarationLines(com::IDispatch* m)
{
    return vb::CLng(com::getProperty(m, u"CountOfDeclarationLines"_s));
}
QString procOfLine(com::IDispatch* m, int32_t line, int32_t& kind)
{
    com::Variant k = com::Variant::i4(0);
    const QString name = vb::CStr(com::getProperty(m, u"ProcOfLine"_s, com::Variant::i4(line), com::Variant::byRef(&k)));
    kind = vb::CLng(k);
    return name;
}
int32_t procStartLine(com::IDispatch* m, const QString& name, int32_t kind)
{
    return vb::CLng(com::getProperty(m, u"ProcStartLine"_s, name, com::Variant::i4(kind)));
}
int32_t procCountLines(com::IDispatch* m, const QString& name, int32_t kind)
{
    return vb::CLng(com::getProperty(m, u"ProcCountLines"_s, name, com::Variant::i4(kind)));
}
QString lines(com::IDispatch* m, int32_t start, int32_t count)
{
    return vb::CStr(com::getProperty(m, u"Lines"_s, com::Variant::i4(start), com::Variant::i4(count)));
}
void deleteLines(com::IDispatch* m, int32_t start, int32_t count)
{
    com::call(m, u"DeleteLines"_s, com::Variant::i4(start), com::Variant::i4(count));
}
void insertLines(com::IDispatch* m, int32_t line, const QString& text)
{
    com::call(m, u"InsertLines"_s, com::Variant::i4(line), text);
}

// Each procedure of the module from the first line after the
// declarations, as the host splits it.
template <class Visit>
void walkProcedures(com::IDispatch* m, Visit&& visit)
{
    const int32_t last = countOfLines(m);
    int32_t line = countOfDeclarationLines(m) + 1;
    while (line <= last) {
        int32_t kind = 0;
        const QString name = procOfLine(m, line, kind);
        visit(name, kind);
        line += procCountLines(m, name, kind);
    }
}

// An error of the host as it is raised again: number, description, help.
com::Error remembered(const com::Error& e)
{
    return com::Error(e.number(), zkhandler::StripProgramContext(e.description()), QString(), e.helpFile(),
                      e.helpContext());
}

}  // namespace

QString procedureItemName(const QString& procName, int32_t procKind)
{
    switch (procKind) {
    case 0: return procName;
    case 1: return procName + u".Let"_s;
    case 2: return procName + u".Set"_s;
    case 3: return procName + u".Get"_s;
    default: return QString();
    }
}

const com::IID& _Procedure::iid()
{
    static const com::IID id = driverkit::guidOf(code::kProcedureIds.iid);
    return id;
}

const com::CLSID& Procedure::classId()
{
    static const com::CLSID id = driverkit::guidOf(code::kProcedureIds.clsid);
    return id;
}

const com::IID& _Procedures::iid()
{
    static const com::IID id = driverkit::guidOf(code::kProceduresIds.iid);
    return id;
}

const com::CLSID& Procedures::classId()
{
    static const com::CLSID id = driverkit::guidOf(code::kProceduresIds.clsid);
    return id;
}

const com::InterfaceDescription& Procedure::dispatchTable()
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

const com::InterfaceDescription& Procedures::dispatchTable()
{
    static const auto t = com::InterfaceTable<_Procedures>(u"_Procedures"_s)
                              .library(&typeLibrary)
                              .method(u"Initialize"_s, 0x60030002, &_Procedures::Initialize, {u"Module"_s})
                              .method(u"TearDown"_s, 0x60030003, &_Procedures::TearDown)
                              .method(u"UpdateKey"_s, 0x60030004, &_Procedures::UpdateKey,
                                      {u"OldName"_s, u"NewName"_s})
                              .propget(u"Count"_s, 0x68030000, &_Procedures::Count)
                              .method(u"Item"_s, 0x60030005, &_Procedures::Item, {u"Index"_s})
                              .method(u"NewEnum"_s, com::DISPID_NEWENUM, &_Procedures::NewEnum)
                              .flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN);
    return t;
}

void addProcedureTypes(driverkit::LibraryBuilder& b)
{
    b.dualClass(Procedure::dispatchTable(), u"Procedure"_s, Procedure::classId(), false);
    b.dualClass(Procedures::dispatchTable(), u"Procedures"_s, Procedures::classId(), false);
}

// ---- Procedure ----

void Procedure::Initialize(_Procedures* ParentCollection, com::IDispatch* Module, const QString& ProcName,
                           int32_t ProcKind)
{
    m_guard.run([&] {
        zkhandler::guard(kProcedure, u"Initialize", [&] {
            m_parent = com::ComPtr<_Procedures>(ParentCollection);
            m_module = com::ComPtr<com::IDispatch>(Module);
            m_procName = ProcName;
            m_procKind = ProcKind;
        });
    });
}

void Procedure::TearDown()
{
    m_guard.run([&] {
        zkhandler::guard(kProcedure, u"TearDown", [&] {
            m_module = nullptr;
            m_parent = nullptr;
        });
    });
}

QString Procedure::Name()
{
    return m_guard.run([&] {
        return zkhandler::guard(kProcedure, u"Name", [&] { return procedureItemName(m_procName, m_procKind); });
    });
}

std::pair<int32_t, int32_t> Procedure::range()
{
    if (!m_module) throw com::vbError(91);
    com::IDispatch* m = m_module.get();
    if (m_procName == kDeclarations) return {1, KX_CALL(countOfDeclarationLines(m))};
    const int32_t start = KX_CALL(procStartLine(m, m_procName, m_procKind));
    return {start, KX_CALL(procCountLines(m, m_procName, m_procKind))};
}

QString Procedure::Text()
{
    return m_guard.run([&] {
        return zkhandler::guard(kProcedure, u"Text", [&] {
            auto [start, count] = range();
            com::IDispatch* m = m_module.get();
            while (count > 0 && isBlank(KX_CALL(lines(m, start, 1)))) {
                ++start;
                --count;
            }
            return count == 0 ? QString() : KX_CALL(lines(m, start, count));
        });
    });
}

void Procedure::putText(const QString& value)
{
    m_guard.run([&] {
        zkhandler::guard(kProcedure, u"Text", [&] {
            const QStringList newLines = value.split(u"\r\n"_s);
            for (qsizetype i = 0; i < newLines.size(); ++i)
                if (newLines[i].size() > kMaxLineLength)
                    driverkit::raiseRefusal(u"Line "_s + QString::number(i + 1)
                                            + u" exceeds maximum length of 1023 characters."_s);
            if (!m_module) throw com::vbError(91);
            com::IDispatch* m = m_module.get();

            // The module's procedures before the change, counted by key.
            auto census = com::make<zkcom::Dictionary>();
            census->putIgnoreCase(true);
            KX_CALL(walkProcedures(m, [&](const QString& name, int32_t kind) {
                census->AddReference(procedureKey(kind, name));
            }));

            // The lines replaced: from the first non-blank line of the range
            // (where Text reads) to its end; the blank lines above stay.
            auto [start, count] = range();
            while (count > 0 && isBlank(KX_CALL(lines(m, start, 1)))) {
                ++start;
                --count;
            }
            const QString saved = count > 0 ? KX_CALL(lines(m, start, count)) : QString();
            if (count > 0) KX_CALL(deleteLines(m, start, count));
            const int32_t linesAfterDelete = KX_CALL(countOfLines(m));

            std::optional<com::Error> failure;
            try {
                if (!value.isEmpty()) insertLines(m, start, value);
            } catch (const com::Error& e) {
                failure = remembered(e);
            }

            int32_t newKeys = 0;
            QString newName;
            int32_t newKind = 0;
            if (!failure) {
                KX_CALL(walkProcedures(m, [&](const QString& name, int32_t kind) {
                    const int32_t id = census->Find(com::Variant(procedureKey(kind, name)));
                    if (id != 0) {
                        census->RemoveReference(id);
                    } else {
                        ++newKeys;
                        newName = name;
                        newKind = kind;
                    }
                }));
                const int32_t vanished = census->ItemCount();
                if (newKeys != vanished || newKeys > 2)
                    failure = com::Error(
                        kErrProcedureCount,
                        u"This replacement would have changed the total number of procedures in the module."
                        u" Perhaps you deleted the procedure heading, created an additional procedure heading, or"
                        u" used incorrect syntax in the procedure heading."_s);
            }
            if (!failure) {
                // A module that no longer reads as code answers another error
                // than "no such procedure" (35) for a name it does not hold.
                try {
                    procCountLines(m, kProbeName, 0);
                } catch (const com::Error& e) {
                    if (Utility::errorNumber(e) != 35) failure = remembered(e);
                }
            }
            if (k97 && !failure) {
                // Whatever Access raised, the module no longer compiles.
                try {
                    const auto app = Utility::member(m, u"Application"_s);
                    com::call(app.get(), u"Run"_s, kPingProcedure);
                } catch (const com::Error&) {
                    failure = com::Error(
                        kErrProcedureCount,
                        u"After the procedure was modified, the module could no longer be compiled."_s);
                }
            }
            if (failure) {
                // The old lines go back exactly where they were.
                const int32_t added = KX_CALL(countOfLines(m)) - linesAfterDelete;
                if (added > 0) KX_CALL(deleteLines(m, start, added));
                if (count > 0) KX_CALL(insertLines(m, start, saved));
                throw *failure;
            }
            if (newKeys == 1) {
                const QString oldName = procedureItemName(m_procName, m_procKind);
                m_procName = newName;
                m_procKind = newKind;
                KX_CALL(m_parent->UpdateKey(oldName, procedureItemName(m_procName, m_procKind)));
            }
        });
    });
}

// ---- Procedures ----

Procedures::Procedures() : m_items(com::make<zkcom::Collection>()) {}

zkcom::IKXCollection& Procedures::items()
{
    if (!m_items) throw com::vbError(91);
    return *m_items;
}

void Procedures::Initialize(com::IDispatch* Module)
{
    m_guard.run([&] {
        zkhandler::guard(kProcedures, u"Initialize", [&] {
            if (!Module) return;
            zkcom::IKXCollection& c = items();
            const auto make = [&](const QString& name, int32_t kind) {
                auto item = com::make<Procedure>();
                item->Initialize(this, Module, name, kind);
                return item;
            };
            const int32_t last = KX_CALL(countOfLines(Module));
            const auto declarations = make(kDeclarations, 0);
            KX_CALL(c.Add(declarations.get(), declarations->Name()));
            int32_t line = KX_CALL(countOfDeclarationLines(Module)) + 1;
            while (line <= last) {
                int32_t kind = 0;
                const QString name = KX_CALL(procOfLine(Module, line, kind));
                const auto item = make(name, kind);
                const QString key = item->Name();
                if (c.Find(com::Variant(key)) == 0) {
                    KX_CALL(c.Add(item.get(), key));
                    line += KX_CALL(procCountLines(Module, name, kind));
                    continue;
                }
                // A second procedure of this name and kind: logged and left
                // out, its lines skipped up to the next procedure's.
                item->TearDown();
                const auto application = com::getProperty(Module, u"Application"_s);
                const auto currentProject = com::getProperty(application.dispatchVal(), u"CurrentProject"_s);
                const auto problem = com::make<prbVerifyProcedureName>();
                KX_CALL(problem->Initialize(vb::CStr(com::getProperty(currentProject.dispatchVal(), u"Path"_s)),
                                            vb::CStr(com::getProperty(Module, u"Name"_s)), key));
                bool retry = false;
                KX_CALL(zkhandler::LogProblem(problem.get(), QString::fromUtf16(kBuild.project), u"Procedures"_s,
                                              u"Initialize"_s, false, retry));
                bool ended = true;
                while (line < KX_CALL(countOfLines(Module))) {
                    ++line;
                    int32_t ignored = 0;
                    if (KX_CALL(procOfLine(Module, line, ignored)).compare(name, Qt::CaseInsensitive) != 0) {
                        ended = false;
                        break;
                    }
                }
                if (ended) break;
            }
        });
    });
}

void Procedures::TearDown()
{
    m_guard.run([&] {
        zkhandler::guard(kProcedures, u"TearDown", [&] {
            if (!m_items) return;
            const int32_t n = m_items->Count();
            for (int32_t i = 0; i < n; ++i) {
                const auto item = m_items->Item(m_items->Find(com::Variant::i4(i))).as<_Procedure>();
                if (item) KX_CALL(item->TearDown());
            }
            m_items = nullptr;
        });
    });
}

void Procedures::UpdateKey(const QString& OldName, const QString& NewName)
{
    m_guard.run([&] {
        zkhandler::guard(kProcedures, u"UpdateKey", [&] {
            zkcom::IKXCollection& c = items();
            KX_CALL(c.putKey(c.Find(com::Variant(OldName)), NewName));
        });
    });
}

int32_t Procedures::Count()
{
    return m_guard.run([&] { return zkhandler::guard(kProcedures, u"Count", [&] { return items().Count(); }); });
}

com::ComPtr<_Procedure> Procedures::Item(const com::Variant& Index)
{
    return m_guard.run([&] {
        return zkhandler::guard(kProcedures, u"Item", [&] {
            zkcom::IKXCollection& c = items();
            const com::Variant index = Index.deref();
            const int32_t id = index.vt() == com::VT_BSTR ? c.Find(index) : c.Find(com::Variant::i4(vb::CLng(index)));
            return c.Item(id).as<_Procedure>();
        });
    });
}

com::ComPtr<_Procedure> Procedures::NewEnum()
{
    return m_guard.run([&] { return com::ComPtr<_Procedure>(); });
}

}  // namespace kxac90

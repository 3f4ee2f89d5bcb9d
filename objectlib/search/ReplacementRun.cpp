// The replacement run: its passes, the name changes it follows, and the
// reconstitution after it (see ReplacementRun.h).

#include "ReplacementRun.h"

#include "References.h"
#include "ResultCursor.h"
#include "ReplaceJournal.h"

#include "../filters/ObjectFilter.h"
#include "../problems/ObjectProblems.h"
#include "../problems/SchemaProblems.h"
#include "../projects/Collections.h"
#include "../projects/Objects.h"
#include "../projects/Projects.h"
#include "../documents/PropertyCacheInterface.h"
#include "../documents/Singletons.h"
#include "../errors/Utility.h"

#include <support/Dictionary.h>
#include <zkhandler.h>

#include <map>
#include <set>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"References";
const QString kCrLf = QStringLiteral("\r\n");

// Outcome codes of one reference in a pass.
constexpr QChar kUnhandled = u'?';
constexpr QChar kDone = u' ';
constexpr QChar kReadFailed = u'R';
constexpr QChar kWriteFailed = u'W';
constexpr QChar kVerifyFailed = u'V';
constexpr QChar kSelectFailed = u'S';

template <class P, class... A>
void logProblem(const QString& method, A&&... args)
{
    auto problem = make<P>();
    problem->Initialize(std::forward<A>(args)...);
    bool retry = false;
    zkhandler::LogProblem(problem.get(), QStringLiteral("kxlib"), QStringLiteral("References"), method, false, retry);
}

void refreshPropertyCache()
{
    com::ComPtr<_PropertyCache> cache;
    if (auto instance = Utility::SingletonInstance(Utility::Singleton::PropertyCache))
        cache = instance.as<_PropertyCache>();
    // Outside a workspace: a cache of the row's class, for this refresh.
    if (!cache) cache = Utility::SingletonRowOf(Utility::Singleton::PropertyCache).factory().as<_PropertyCache>();
    cache->Refresh(false);
}

}  // namespace

ReplacementRun::ReplacementRun(References& references, ResultList& list, ResultCursor& cursor)
    : m_references(references), m_list(list), m_cursor(cursor)
{
}

void ReplacementRun::Apply(bool undo, bool selectedOnly, bool ignoreVerificationErrors,
                           _IStatusIndicator* statusIndicator)
{
    zkhandler::CapturedError captured;
    try {
        ResultCursor& c = m_cursor;
        if (c.depth != -1) KX_CALL(m_cursor.SelectItem(-1, kxdrv::kxModeIdle));
        const ReferenceStatusConstants from = undo ? kxReferenceStatusCompleted : kxReferenceStatusPending;

        // Every reference loses its error text; those of the from-status
        // that are not excluded (and selected, when asked) take part.
        std::vector<int32_t> list;
        for (size_t i = 0; i < m_list.records.size(); ++i) {
            ReferenceRecord& r = m_list.records[i];
            m_list.Release(r.ErrorText);
            r.ErrorText = 0;
            if (r.status() == from && !r.isExcluded() && (r.isSelected() || !selectedOnly))
                list.push_back(static_cast<int32_t>(i));
        }
        m_list.errorCount = 0;

        // The stored search agrees with the list from here on, and every
        // outcome reaches the journal before the host write it precedes.
        ReplaceJournal journal;
        if (m_references.Parent() && !list.empty()) {
            com::ComPtr<IReferencesOwner> owner;
            m_references.Parent()->QueryInterface(IReferencesOwner::iid(), owner.putVoid());
            QString path, stamp;
            if (owner && KX_CALL(owner->BeginReplaceJournal(path, stamp))) KX_CALL(journal.open(path, stamp));
        }
        KX_CALL(WorkspaceProjects()->Deactivate());

        KX_CALL(holdBackBrokenRenames(undo, list));
        KX_CALL(runPasses(undo, ignoreVerificationErrors, statusIndicator, list, journal));

        KX_CALL(m_cursor.SelectItem(-1, kxdrv::kxModeIdle));
        KX_CALL(refreshPropertyCache());
        KX_CALL(reconstitute(statusIndicator));
        KX_CALL(WorkspaceProjects()->Deactivate());
        return;
    } catch (const com::Error& e) {
        zkhandler::CaptureError(e, captured, kClass, u"ApplyChanges", zkhandler::LineOf(e, __LINE__));
    }
    // Roll back: close what is open and deactivate, every error ignored;
    // statuses and error texts changed so far stay.
    const auto ignoring = [&](auto&& step) {
        try {
            step();
        } catch (const com::Error&) {
            captured.RollbackFailed = true;
        }
    };
    // The statuses changed before the failure stay, so the search learns of
    // them (a pass cut short has not told it yet) and a save keeps them.
    ignoring([&] { m_references.notifyReferenceChanged(); });
    ignoring([&] { m_cursor.SelectItem(-1, kxdrv::kxModeIdle); });
    ignoring([&] { refreshPropertyCache(); });
    ignoring([&] { WorkspaceProjects()->Deactivate(); });
    zkhandler::PromoteCaptured(captured);
}

QString ReplacementRun::labelOf(int32_t record) const
{
    const ReferenceRecord& r = m_list.records[static_cast<size_t>(record)];
    return m_references.GetSiteName(r.ParentSegment) + u'.' + m_list.strings->Item(r.PropertyName);
}

com::Variant ReplacementRun::valueOf(int32_t record, bool replaced) const
{
    com::Variant v = replaced ? m_references.GetNewValue(record) : m_references.GetValue(record);
    if (v.vt() == com::VT_BSTR) v = com::Variant(v.bstrVal().left(v.bstrVal().size() / 2));
    return v;
}

namespace {

// Whether `text` names `name` as a whole word (letters, digits and "_" on
// neither side), without regard to case.
bool namesWord(const QString& text, const QString& name)
{
    const auto wordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + name.size();
        if ((at == 0 || !wordChar(text[at - 1])) && (end == text.size() || !wordChar(text[end]))) return true;
    }
    return false;
}

}  // namespace

void ReplacementRun::holdBackBrokenRenames(bool undo, std::vector<int32_t>& list)
{
    zkhandler::guard(kClass, u"ApplyChanges", [&] {
        // What the host is to hold now: the value the search read, or for an
        // undo the one the save wrote.
        const auto expected = [&](int32_t number) { return valueOf(number, undo); };
        struct Rename {
            int32_t record;
            QString name;  // the name the host holds now
        };
        std::vector<Rename> renames;
        for (int32_t number : list) {
            const ReferenceRecord& r = m_list.records[static_cast<size_t>(number)];
            if (m_list.strings->Item(r.PropertyName).compare(u"Name", Qt::CaseInsensitive) != 0) continue;
            const com::Variant name = expected(number);
            if (name.vt() == com::VT_BSTR && !name.bstrVal().trimmed().isEmpty())
                renames.push_back({number, name.bstrVal()});
        }
        if (renames.empty()) return;

        // Each dependant read once: whether the host still holds what the
        // run expects there.
        std::map<int32_t, bool> unchanged;
        const auto stillAsRead = [&](int32_t number) {
            if (const auto found = unchanged.find(number); found != unchanged.end()) return found->second;
            bool same = true;
            if (KX_CALL(m_cursor.SelectItem(number, kxdrv::kxModeRead))) {
                com::Variant current;
                QString readError;
                KX_CALL(m_cursor.ReadValue(number, current, readError));
                QString specimen1, specimen2;
                int32_t lineNo = 0;
                // A value that cannot be read is left to the passes, which
                // report it.
                if (readError.isEmpty() && m_cursor.property)
                    same = KX_CALL(m_cursor.property->Compare(expected(number), current, kxSimilarityIdentical, false,
                                                              specimen1, specimen2, lineNo));
            }
            unchanged.emplace(number, same);
            return same;
        };

        std::map<int32_t, QString> heldBack;
        for (const Rename& rename : renames) {
            std::vector<int32_t> dependants;
            for (int32_t number : list) {
                if (number == rename.record) continue;
                const com::Variant value = expected(number);
                if (value.vt() == com::VT_BSTR && namesWord(value.bstrVal(), rename.name)) dependants.push_back(number);
            }
            int32_t changed = -1;
            for (int32_t number : dependants)
                if (!stillAsRead(number)) {
                    changed = number;
                    break;
                }
            if (changed < 0) continue;
            const QString renamed = labelOf(rename.record), dependant = labelOf(changed);
            heldBack.emplace(rename.record,
                             renamed + QStringLiteral(" was not changed: ") + dependant +
                                 QStringLiteral(", which names '") + rename.name +
                                 QStringLiteral("', was changed by another user since it was read. Nothing of the "
                                                "rename was saved."));
            for (int32_t number : dependants)
                heldBack.emplace(number,
                                 number == changed
                                     ? dependant + QStringLiteral(" was changed by another user since it was read. It "
                                                                  "was not saved.")
                                     : labelOf(number) + QStringLiteral(" was not saved: it names '") + rename.name +
                                           QStringLiteral("', whose rename in ") + renamed +
                                           QStringLiteral(" was held back, as ") + dependant +
                                           QStringLiteral(" was changed by another user since it was read."));
        }
        KX_CALL(m_cursor.SelectItem(-1, kxdrv::kxModeIdle));
        m_cursor.idleRefused = false;
        if (heldBack.empty()) return;
        for (const auto& [number, text] : heldBack) {
            ReferenceRecord& r = m_list.records[static_cast<size_t>(number)];
            r.ErrorText = m_list.strings->AddReference(text);
            ++m_list.errorCount;
        }
        std::erase_if(list, [&](int32_t number) { return heldBack.count(number) != 0; });
        m_references.notifyReferenceChanged();
    });
}

void ReplacementRun::runPasses(bool undo, bool ignoreVerificationErrors, _IStatusIndicator* statusIndicator,
                               const std::vector<int32_t>& list, ReplaceJournal& journal)
{
    zkhandler::guard(kClass, u"ApplyChanges", [&] {
        ResultCursor& c = m_cursor;
        const ReferenceStatusConstants from = undo ? kxReferenceStatusCompleted : kxReferenceStatusPending;
        const ReferenceStatusConstants to = undo ? kxReferenceStatusPending : kxReferenceStatusCompleted;
        const bool diagnostic = Utility::DiagnosticMode();
        const auto plain = [&](const QString& message) {
            return diagnostic ? message : zkhandler::StripProgramContext(message);
        };
        const int32_t n = static_cast<int32_t>(list.size());
        // The status each reference has in the journal (-1: none recorded
        // in this run, so the stored one).
        std::vector<int> journaled(static_cast<size_t>(n), -1);
        const auto recordOutcome = [&](int32_t i, ReferenceStatusConstants status) {
            if (journaled[static_cast<size_t>(i)] == status) return;
            KX_CALL(journal.record(list[static_cast<size_t>(i)], status));
            journaled[static_cast<size_t>(i)] = status;
        };
        QString signature(n, kUnhandled);
        // The records this run has written successfully at least once.
        std::vector<bool> written(static_cast<size_t>(n), false);
        // Whether what a pass reads of a record is what the host made of this
        // run's own write: the record was written, and the property's rules
        // count the value as the one wanted (any value, when verification
        // errors are ignored). Anything else is another user's: a host that
        // stores a write only later (a form, a macro when it is closed) and
        // refused it then shows the other user's value here.
        const auto ownValue = [&](int32_t i, _PropertyDefinition* property, const com::Variant& wanted,
                                  const com::Variant& current) {
            if (!written[static_cast<size_t>(i)]) return false;
            if (ignoreVerificationErrors) return true;
            QString specimen1;
            QString specimen2;
            int32_t lineNo = 0;
            return KX_CALL(property->Compare(wanted, current, kxSimilarityFunctionallyEquivalent, false, specimen1,
                                             specimen2, lineNo));
        };
        std::set<QString> signatures;
        int32_t done = 0;
        float progress = 0;
        bool cancel = false;
        bool verifying = false;

        const auto report = [&](const QString& text, float percent) {
            if (!statusIndicator) return;
            bool stop = false;
            KX_CALL(statusIndicator->Update(text, percent, stop));
            if (stop) cancel = true;
        };

        while (!cancel) {
            for (int32_t i = 0; i < n && !cancel; ++i) {
                const int32_t number = list[static_cast<size_t>(i)];
                const QString label =
                    m_references.GetSiteName(m_list.records[static_cast<size_t>(number)].ParentSegment) + u'.' +
                    m_list.strings->Item(m_list.records[static_cast<size_t>(number)].PropertyName);
                if (verifying)
                    report(QStringLiteral("Verifying ") + label,
                           static_cast<float>(i) * 100.0f / static_cast<float>(n));
                else
                    report(QStringLiteral("Reading ") + label, progress);
                if (cancel) break;

                QString previousText;
                if (ReferenceRecord& r = m_list.records[static_cast<size_t>(number)]; r.ErrorText) {
                    previousText = m_list.strings->Item(r.ErrorText);
                    m_list.Release(r.ErrorText);
                    r.ErrorText = 0;
                    --m_list.errorCount;
                }
                const QChar previousCode = signature[i];
                QString newText = previousText;
                QChar newCode = previousCode;

                if (!KX_CALL(m_cursor.SelectItem(number, kxdrv::kxModeUpdate))) {
                    QString message = QStringLiteral("Unknown error.");
                    if (auto log = Utility::ProblemLog())
                        if (auto last = log->LastProblem()) message = plain(last->Description());
                    newText = QStringLiteral("Selection error: ") + message + kCrLf + kCrLf +
                              QStringLiteral("If the problem occurred during the current Kestrix session, you can "
                                             "find a more detailed description of the problem in the problem log.");
                    newCode = kSelectFailed;
                } else {
                    const QString oldName = c.depth == 1 ? c.object->Name() : QString();
                    const com::Variant wanted = valueOf(number, !undo);
                    com::Variant current;
                    QString readError;
                    KX_CALL(m_cursor.ReadValue(number, current, readError));
                    _PropertyDefinition* property = c.property.get();
                    QString specimen1;
                    QString specimen2;
                    int32_t lineNo = 0;
                    if (!readError.isEmpty()) {
                        newText = QStringLiteral("Read error: ") + plain(readError);
                        newCode = kReadFailed;
                    } else if (KX_CALL(property->Compare(wanted, current, kxSimilarityIdentical, false, specimen1,
                                                         specimen2, lineNo))) {
                        newText.clear();
                        newCode = kDone;
                    } else if (verifying) {
                        if (previousText.isEmpty() && !ignoreVerificationErrors &&
                            !KX_CALL(property->Compare(wanted, current, kxSimilarityFunctionallyEquivalent, true,
                                                       specimen1, specimen2, lineNo))) {
                            newText = QStringLiteral("Verification error");
                            if (lineNo != 0) newText += QStringLiteral(" on line ") + QString::number(lineNo);
                            newText += kCrLf + kCrLf + QStringLiteral("Expected: '") + specimen1 + u'\'' + kCrLf +
                                       QStringLiteral("Found: '") + specimen2 + u'\'';
                            newCode = kVerifyFailed;
                        }
                    } else if (!ownValue(i, property, wanted, current) &&
                               !KX_CALL(property->Compare(valueOf(number, undo), current, kxSimilarityIdentical,
                                                          false, specimen1, specimen2, lineNo))) {
                        // Before this run has written the value, the host no
                        // longer holds what the search read (or, for an undo,
                        // what the save wrote): another user changed it, and a
                        // write now would lose that change. (A host may keep
                        // a value this run wrote in its own form; the later
                        // passes write it again.)
                        newText = label + QStringLiteral(" was changed by another user since it was read. It was "
                                                         "not saved.");
                        newCode = kWriteFailed;
                    } else {
                        report(QStringLiteral("Writing ") + label, progress);
                        // Before the host holds the value, the journal says
                        // so: a kill from here on leaves the reference
                        // with the status the write gives it.
                        recordOutcome(i, to);
                        QString writeError;
                        KX_CALL(m_cursor.WriteValue(number, wanted, writeError));
                        if (!writeError.isEmpty()) {
                            newText = plain(writeError);
                            newCode = kWriteFailed;
                        } else {
                            newText.clear();
                            newCode = kDone;
                            written[static_cast<size_t>(i)] = true;
                        }
                    }
                    // A text carried over from an earlier pass has them already.
                    const bool fresh = newText != previousText || newCode != previousCode;
                    if (fresh && (newCode == kReadFailed || newCode == kWriteFailed || newCode == kVerifyFailed)) {
                        const QString limitations = property->Limitations();
                        if (!limitations.isEmpty()) newText += kCrLf + kCrLf + limitations;
                    }
                    KX_CALL(trackName(number, oldName));
                }

                ReferenceRecord& r = m_list.records[static_cast<size_t>(number)];
                if (newCode != previousCode) {
                    signature[i] = newCode;
                    if (newCode != kDone && previousCode == kDone && r.status() == to) {
                        r.Flags = static_cast<uint16_t>((r.Flags & ~ReferenceRecord::kStatusMask) | from);
                        ++m_list.statusCounts[from];
                        --m_list.statusCounts[to];
                        --done;
                    } else if (newCode == kDone && r.status() == from) {
                        r.Flags = static_cast<uint16_t>((r.Flags & ~ReferenceRecord::kStatusMask) | to);
                        --m_list.statusCounts[from];
                        ++m_list.statusCounts[to];
                        ++done;
                    }
                    progress = n ? static_cast<float>(done) * 100.0f / static_cast<float>(n) : 0.0f;
                }
                // The journal follows the status, also where no write
                // changed it (a failed write, a value found already there).
                if (journaled[static_cast<size_t>(i)] != -1 || r.status() == to) recordOutcome(i, r.status());
                if (!newText.isEmpty()) {
                    r.ErrorText = m_list.strings->AddReference(newText);
                    ++m_list.errorCount;
                }
            }

            m_references.notifyReferenceChanged();
            if (verifying) {
                cancel = true;
            } else if (!signatures.insert(signature).second) {
                verifying = true;
            }
        }

        // An object left between passes and refused by its driver then (a
        // save that could not be made) cannot be selected in the next pass,
        // which puts its references back. The object still open after the
        // last pass is left here: refused, its references are not in the
        // host and go back to where they were, with the refusal's text.
        if (c.depth < 1) return;
        const auto objectOf = [&](int32_t segment) {
            while (segment >= 0 && m_list.segments[static_cast<size_t>(segment)].depth() > 1)
                segment = m_list.segments[static_cast<size_t>(segment)].ParentSegment;
            return segment;
        };
        const int32_t open = objectOf(c.segment);
        c.idleRefused = false;
        KX_CALL(m_cursor.SelectItem(-1, kxdrv::kxModeIdle));
        if (!c.idleRefused) return;
        QString message = QStringLiteral("Unknown error.");
        if (auto log = Utility::ProblemLog())
            if (auto last = log->LastProblem()) message = plain(last->Description());
        for (int32_t i = 0; i < n; ++i) {
            const int32_t number = list[static_cast<size_t>(i)];
            ReferenceRecord& r = m_list.records[static_cast<size_t>(number)];
            if (r.status() != to || objectOf(r.ParentSegment) != open) continue;
            r.Flags = static_cast<uint16_t>((r.Flags & ~ReferenceRecord::kStatusMask) | from);
            ++m_list.statusCounts[from];
            --m_list.statusCounts[to];
            KX_CALL(recordOutcome(i, from));
            if (r.ErrorText) {
                m_list.Release(r.ErrorText);
                --m_list.errorCount;
            }
            r.ErrorText = m_list.strings->AddReference(QStringLiteral("Save error: ") + message);
            ++m_list.errorCount;
        }
        m_references.notifyReferenceChanged();
    });
}

// Follows a change of the name of the component the cursor stands on.
void ReplacementRun::trackName(int32_t, const QString& oldName)
{
    ResultCursor& c = m_cursor;
    QString newName;
    if (c.depth == 1) {
        try {
            newName = c.inner->Name();
        } catch (const com::Error& e) {
            logProblem<prbGetObjectName>(QStringLiteral("ApplyChanges"), c.project->Name(), c.collection->Name(),
                                         c.project->PlatformName(), e.number(), e.description());
            newName = oldName;
        }
        if (newName != oldName) KX_CALL(c.collection->OnObjectChanged(oldName, newName));
    } else {
        _ClassDefinition* cls = c.classes[static_cast<size_t>(c.depth)].get();
        const int32_t identifier = cls ? cls->IdentifierDispatchID() : -1;
        const SiteSegment& s = m_list.segments[static_cast<size_t>(c.segment)];
        if (identifier != -1 && s.segType() == kxSegTypeNamed) {
            int32_t errCode = 0;
            QString errMsg;
            const com::Variant name =
                KX_CALL(c.utility->GetProperty(c.components[static_cast<size_t>(c.depth)].get(), identifier,
                                               errCode, errMsg));
            if (errCode != 0) {
                com::ComPtr<_Interface> parent = cls->Parent();
                logProblem<prbGetComponentName>(QStringLiteral("ApplyChanges"), parent ? parent->Name() : QString(),
                                                cls->Name(), errCode, errMsg);
            } else {
                newName = com::vb::CStr(name);
            }
        }
    }
    SiteSegment& s = m_list.segments[static_cast<size_t>(c.segment)];
    if (newName.isEmpty() || s.segType() != kxSegTypeNamed) return;
    const int32_t id = m_list.strings->AddReference(newName);
    if (id == s.ObjectName) {
        m_list.Release(s.NewName);
        s.NewName = 0;
        m_list.Release(id);
    } else if (id == s.NewName) {
        m_list.Release(id);
    } else {
        m_list.Release(s.NewName);
        s.NewName = id;
    }
}

void ReplacementRun::reconstitute(_IStatusIndicator* statusIndicator)
{
    zkhandler::guard(kClass, u"Reconstitute", [&] {
        if (statusIndicator) {
            bool cancel = false;
            KX_CALL(statusIndicator->Update(QStringLiteral("Reconstituting..."), 0.0f, cancel));
        }
        QString filterText;
        if (m_references.Parent()) {
            com::ComPtr<IReferencesOwner> owner;
            m_references.Parent()->QueryInterface(IReferencesOwner::iid(), owner.putVoid());
            if (owner) filterText = KX_CALL(owner->ReconstitutionObjectFilter());
        }
        auto filter = make<ObjectFilter>();
        KX_CALL(filter->putText(filterText));
        KX_CALL(filter->Compile());

        auto projects = WorkspaceProjects();
        // Each project's collections that the filter includes, walked once
        // to count and once to reconstitute.
        const auto walk = [&](const std::function<void(Project*, Collection*, kxlib::Object*)>& visit,
                              bool deactivate) {
            const int32_t projectCount = KX_CALL(projects->Count());
            for (int32_t p = 0; p < projectCount; ++p) {
                auto project = KX_CALL(projects->Item(com::Variant(p)));
                if (!project) continue;
                const QString projectName = project->Name();
                if (KX_CALL(filter->IncludesProject(projectName))) {
                    auto collections = KX_CALL(project->GetCollections());
                    const int32_t collectionCount = collections ? KX_CALL(collections->Count()) : 0;
                    for (int32_t k = 0; k < collectionCount; ++k) {
                        auto collection = KX_CALL(collections->Item(com::Variant(k)));
                        if (!collection || !KX_CALL(filter->IncludesCollection(projectName, collection->Name())))
                            continue;
                        auto objects = KX_CALL(collection->GetObjects());
                        const int32_t objectCount = KX_CALL(objects->Count());
                        for (int32_t o = 0; o < objectCount; ++o)
                            if (auto object = KX_CALL(objects->Item(com::Variant(o))))
                                visit(project.get(), collection.get(), object.get());
                    }
                }
                if (deactivate) KX_CALL(project->Deactivate());
            }
        };

        int32_t total = 0;
        walk([&](Project*, Collection*, kxlib::Object* object) { total += object->IsReconstitutable() ? 1 : 0; },
             false);
        if (total == 0) return;
        int32_t done = 0;
        walk(
            [&](Project* project, Collection* collection, kxlib::Object* object) {
                if (!object->IsReconstitutable() ||
                    !KX_CALL(filter->IncludesObject(project->Name(), collection->Name(), object->Name())))
                    return;
                if (statusIndicator) {
                    bool cancel = false;
                    KX_CALL(statusIndicator->Update(QStringLiteral("Reconstituting ") + project->Name() + u'.' +
                                                        collection->Name() + Utility::NamedSiteKey(object->Name()),
                                                    static_cast<float>(done) * 100.0f / static_cast<float>(total),
                                                    cancel));
                }
                KX_CALL(object->Reconstitute());
                ++done;
            },
            true);
    });
}

}  // namespace kxlib

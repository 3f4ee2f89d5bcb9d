// The navigation cursor of the result list: from wherever it stands to the
// live component that holds a record's value, keeping the levels the two
// share; and reading and writing that value by dispatch id or through the
// property's read and write scripts.

#include "ResultCursor.h"

#include "References.h"

#include "../problems/DriverProblems.h"
#include "../problems/SchemaProblems.h"
#include "../problems/SolutionHost.h"
#include "../projects/Collections.h"
#include "../projects/DriverTrace.h"
#include "../projects/Objects.h"
#include "../projects/Projects.h"
#include "../documents/GlobalObjectInterface.h"
#include "../documents/Singletons.h"
#include "../errors/Utility.h"
#include "../documents/UtilityObjectMode.h"

#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <zkhandler.h>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"References";
const QString kCrLf = QStringLiteral("\r\n");

template <class P, class... A>
void logProblem(A&&... args)
{
    auto problem = make<P>();
    problem->Initialize(std::forward<A>(args)...);
    bool retry = false;
    zkhandler::LogProblem(problem.get(), QStringLiteral("kxlib"), QStringLiteral("References"),
                          QStringLiteral("SelectItem"), false, retry);
}

void logRuntimeError(int32_t number, const QString& text, int line)
{
    zkhandler::LogRuntimeError(number, text, QString(), 0, QStringLiteral("kxlib"), QStringLiteral("References"),
                               QStringLiteral("SelectItem"), line);
}

// Disposes of a driver object (traced in the driver event log while that
// is on); its error is logged, never raised.
void dispose(kxdrv::IObject* inner, const QString& platformName)
{
    if (!inner) return;
    try {
        DriverTrace::run(platformName, QStringLiteral("IObject.Dispose"), {}, [&] { inner->Dispose(); });
    } catch (const com::Error& e) {
        logRuntimeError(e.number(), e.description(), __LINE__);
    }
}

// The class definition of a live component, with the identifiers the
// classification found.
struct Classified {
    com::ComPtr<_ClassDefinition> cls;
    QString typeLibId, classId, interfaceId, progId;
};

Classified classify(com::IDispatch* component)
{
    Classified c;
    // The workspace's global object classifies; without one nothing is
    // classified (a new one would take over the interface definitions'
    // services).
    com::ComPtr<_GlobalObject> global;
    if (auto instance = Utility::SingletonInstance(Utility::Singleton::GlobalObject))
        global = instance.as<_GlobalObject>();
    if (!global) return c;
    com::ComPtr<_Class> cls;
    global->Classify(component, cls, c.typeLibId, c.classId, c.interfaceId, c.progId);
    c.cls = cls.as<_ClassDefinition>();
    return c;
}

com::ComPtr<_PropertyDefinition> propertyOf(_ClassDefinition* cls, const QString& name)
{
    com::ComPtr<_Properties> properties = cls ? cls->Properties() : nullptr;
    com::ComPtr<_Property> p = properties ? properties->Item(com::Variant(name)) : nullptr;
    return p.as<_PropertyDefinition>();
}

QString interfaceNameOf(_ClassDefinition* cls)
{
    com::ComPtr<_Interface> parent = cls ? cls->Parent() : nullptr;
    return parent ? parent->Name() : QString();
}

// The text of a failed read or write: its description, or "Error " and its
// number when it brings none (an empty text would read as success).
QString failureText(int32_t number, const QString& description)
{
    return description.isEmpty() ? QStringLiteral("Error ") + QString::number(number) : description;
}

}  // namespace

com::ComPtr<com::IDispatch> ResultCursor::scriptControlled()
{
    ResultCursor& c = *this;
    if (!c.scriptControl) {
        auto control = com::createObject(QStringLiteral("MSScriptControl.ScriptControl"));
        com::putProperty(control.get(), QStringLiteral("Language"), com::Variant(QStringLiteral("VBScript")));
        c.scriptControl = control;
    }
    return c.scriptControl;
}

// Closes the cursor's deepest level; the caller moves the cursor up.
void ResultCursor::closeLevel()
{
    ResultCursor& c = *this;
    const int32_t d = c.depth;
    if (d == 0) {
        if (c.project) KX_CALL(c.project->Deactivate());
        c.project = nullptr;
    } else if (d == 1) {
        if (c.inner) {
            if (!KX_CALL(Utility::SetObjectMode(c.project ? c.project->Name() : QString(),
                                                c.project ? c.project->PlatformName() : QString(),
                                                c.collection ? c.collection->Name() : QString(), c.objectName,
                                                c.inner.get(), kxdrv::kxModeIdle)))
                c.idleRefused = true;
            dispose(c.inner.get(), c.project ? c.project->PlatformName() : QString());
        }
        c.inner = nullptr;
        c.components[1] = nullptr;
        if (c.object) KX_CALL(c.object->ClearCache());
        c.object = nullptr;
        c.collection = nullptr;
        c.classes[1] = nullptr;
    } else if (d >= 2 && d < kLevels) {
        c.components[static_cast<size_t>(d)] = nullptr;
        c.classes[static_cast<size_t>(d)] = nullptr;
    }
}

bool ResultCursor::SelectItem(int32_t record, kxdrv::ModeConstants mode)
{
    return zkhandler::guard(kClass, u"SelectItem", [&]() -> bool {
        ResultCursor& c = *this;
        int32_t target = -1;
        int32_t targetDepth = -1;
        if (record != -1) {
            target = m_list.records.at(static_cast<size_t>(record)).ParentSegment;
            targetDepth = m_list.segments.at(static_cast<size_t>(target)).depth();
        }

        // Climb until the target's path and the cursor meet.
        std::array<int32_t, kLevels> path;
        path.fill(-1);
        while (targetDepth >= -1 && target != c.segment) {
            const int32_t td = targetDepth;
            const int32_t cd = c.depth;
            if (td >= cd && td >= 0) {
                path[static_cast<size_t>(td)] = target;
                target = m_list.segments[static_cast<size_t>(target)].ParentSegment;
                --targetDepth;
            }
            if (cd >= td && cd >= 0) {
                KX_CALL(closeLevel());
                c.segment = m_list.segments[static_cast<size_t>(c.segment)].ParentSegment;
                --c.depth;
            }
        }
        c.property = nullptr;
        if (record == -1) return true;

        const ReferenceRecord& r = m_list.records[static_cast<size_t>(record)];
        const int32_t recordDepth = m_list.segments[static_cast<size_t>(r.ParentSegment)].depth();
        for (int32_t d = c.depth + 1; d <= recordDepth; ++d) {
            const int32_t segment = path[static_cast<size_t>(d)];
            if (!KX_CALL(openLevel(d, segment, record, mode))) return false;
            c.segment = segment;
            c.depth = d;
        }

        _ClassDefinition* cls = c.classes[static_cast<size_t>(c.depth)].get();
        const QString propertyName = m_list.strings->Item(r.PropertyName);
        c.property = KX_CALL(propertyOf(cls, propertyName));
        if (!c.property) {
            logProblem<prbGetProperty>(c.project->PlatformName(), cls ? cls->Name() : QString(), propertyName);
            return false;
        }
        return true;
    });
}

// Opens level d of the cursor on a segment; False (problem logged) when it
// cannot.
bool ResultCursor::openLevel(int32_t d, int32_t segmentIndex, int32_t record, kxdrv::ModeConstants mode)
{
    ResultCursor& c = *this;
    const SiteSegment& s = m_list.segments.at(static_cast<size_t>(segmentIndex));
    const auto text = [&](int32_t id) { return id ? m_list.strings->Item(id) : QString(); };
    // The key of a named or indexed component; a renamed one by its new name.
    const auto keyOf = [&](const SiteSegment& seg, bool object) -> com::Variant {
        if (seg.segType() == kxSegTypeIndexed) return com::Variant(seg.ObjectName);
        if (seg.segType() == kxSegTypeNamed) return com::Variant(text(seg.NewName ? seg.NewName : seg.ObjectName));
        if (object) zkhandler::RaiseInvalidCaseSelector(com::Variant(int(seg.segType())));
        throw com::Error(-32755, QStringLiteral("A segment of the site name has neither an index nor a name."));
    };

    if (d == 0) {
        if (c.project) KX_CALL(c.project->Deactivate());
        const QString name = text(s.ObjectName);
        c.project = KX_CALL(WorkspaceProjects()->Item(com::Variant(name)));
        if (!c.project) {
            logProblem<prbGetProject>(name);
            return false;
        }
        return KX_CALL(c.project->ResetActivationFlags());
    }

    if (d == 1) {
        const QString collectionName = text(s.PropertyName);
        c.collection = KX_CALL(c.project->GetCollections()->Item(com::Variant(collectionName)));
        if (!c.collection) {
            logRuntimeError(
                -32767, QStringLiteral("Collection '") + collectionName + QStringLiteral("' was not found."), __LINE__);
            return false;
        }
        const com::Variant key = keyOf(s, true);
        c.objectName = com::vb::CStr(key);
        auto objects = KX_CALL(c.collection->GetObjects());
        c.object = KX_CALL(objects->Item(key));
        if (!c.object) {
            KX_CALL(objects->Refresh());
            c.object = KX_CALL(objects->Item(key));
        }
        if (!c.object) {
            logRuntimeError(-32767,
                            QStringLiteral("Object '") + c.objectName +
                                QStringLiteral("' was not found. It has apparently been deleted or renamed."),
                            __LINE__);
            c.collection = nullptr;
            return false;
        }
        const QString projectName = c.project->Name();
        const QString platformName = c.project->PlatformName();
        const auto drop = [&] {
            c.inner = nullptr;
            c.object = nullptr;
            c.collection = nullptr;
        };
        c.inner = KX_CALL(c.object->InnerObject());
        if (!c.inner) {
            c.object = nullptr;
            c.collection = nullptr;
            return false;
        }
        if (!KX_CALL(Utility::SetObjectMode(projectName, platformName, collectionName, c.objectName, c.inner.get(),
                                            mode))) {
            dispose(c.inner.get(), platformName);
            drop();
            return false;
        }
        c.components[1] = KX_CALL(c.utility->DefaultInterface(c.inner.get()));
        const Classified found = classify(c.components[1].get());
        if (!found.cls) {
            logProblem<prbClassifyComponent>(Utility::ComposeSiteName(projectName, collectionName, c.objectName),
                                             found.typeLibId, found.classId, found.interfaceId, found.progId);
            c.components[1] = nullptr;
            KX_CALL(Utility::SetObjectMode(projectName, platformName, collectionName, c.objectName, c.inner.get(),
                                           kxdrv::kxModeIdle));
            dispose(c.inner.get(), platformName);
            drop();
            return false;
        }
        c.classes[1] = found.cls;
        return true;
    }

    // A nested component, reached through a property of its parent.
    _ClassDefinition* parentClass = c.classes[static_cast<size_t>(d - 1)].get();
    com::IDispatch* parent = c.components[static_cast<size_t>(d - 1)].get();
    const QString propertyName = text(s.PropertyName);
    auto property = KX_CALL(propertyOf(parentClass, propertyName));
    if (!property) {
        logProblem<prbGetProperty>(c.project->PlatformName(), parentClass ? parentClass->Name() : QString(),
                                   propertyName);
        return false;
    }
    const int32_t dispatchId = property->DispatchID();
    int32_t errCode = 0;
    QString errMsg;
    QString failedName = propertyName;
    com::ComPtr<com::IDispatch> component;
    switch (property->Kind()) {
    case kxPropertyKindObject:
        try {
            component = c.utility->GetObject(parent, dispatchId, errCode, errMsg);
        } catch (const com::Error& e) {
            errCode = e.number();
            errMsg = e.description();
        }
        break;
    case kxPropertyKindCollection: {
        auto collection = KX_CALL(c.utility->GetObject(parent, dispatchId, errCode, errMsg));
        if (errCode == 0 && collection) {
            const com::Variant key = keyOf(s, false);
            try {
                // Read as VB reads coll.Item(key): method or property get.
                const com::Variant item = com::getProperty(collection.get(), QStringLiteral("Item"), key);
                if (item.deref().isObject()) component = com::ComPtr<com::IDispatch>(item.deref().dispatchVal());
            } catch (const com::Error& e) {
                errCode = e.number();
                errMsg = e.description();
                failedName = propertyName + QStringLiteral(".Item");
            }
        }
        break;
    }
    case kxPropertyKindObjectArray: {
        const com::Variant key = keyOf(s, false);
        try {
            component = c.utility->GetIndexedObject(parent, dispatchId, key, errCode, errMsg);
        } catch (const com::Error& e) {
            errCode = e.number();
            errMsg = e.description();
        }
        break;
    }
    default:
        break;
    }
    if (!component || errCode != 0) {
        logProblem<prbGetValue>(m_owner.GetSiteName(m_list.records[static_cast<size_t>(record)].ParentSegment),
                                interfaceNameOf(parentClass), parentClass ? parentClass->Name() : QString(),
                                failedName, errCode, errMsg);
        return false;
    }
    com::ComPtr<_ClassDefinition> cls = KX_CALL(property->RefClass()).as<_ClassDefinition>();
    if (!cls) {
        const Classified found = classify(component.get());
        if (!found.cls) {
            logProblem<prbClassifyComponent>(
                m_owner.GetSiteName(m_list.records[static_cast<size_t>(record)].ParentSegment), found.typeLibId,
                found.classId, found.interfaceId, found.progId);
            return false;
        }
        cls = found.cls;
    }
    c.components[static_cast<size_t>(d)] = component;
    c.classes[static_cast<size_t>(d)] = cls;
    return true;
}

// One read or write script of the selected property, run on the component
// the cursor stands on as the procedure `procedure` of the list's script
// control: the head line, the component as p(0) under its class's name, the
// assigned lines, the script and the tail line. The procedure receives the
// component and then `values` in p(). What the run answers goes to
// `answer` (when given); a failure of the run becomes errorText and leaves
// `answer` as it was.
void ResultCursor::runScript(const QString& head, const QString& tail, const QString& procedure,
                             const QStringList& assigned, const QString& script,
                             const std::vector<com::Variant>& values, com::Variant* answer, QString& errorText)
{
    const QString className = classes[static_cast<size_t>(depth)]->Name();
    QStringList lines{head, QStringLiteral("Set ") + className + QStringLiteral("=p(0)")};
    lines << assigned << script << tail;
    auto p = com::SafeArray::vector(com::VT_VARIANT, 0, static_cast<uint32_t>(values.size() + 1));
    p->element(0) = com::Variant(components[static_cast<size_t>(depth)].get());
    for (size_t i = 0; i < values.size(); ++i) p->element(static_cast<uint32_t>(i + 1)) = values[i];
    auto control = scriptControlled();
    com::call(control.get(), QStringLiteral("Reset"));
    com::call(control.get(), QStringLiteral("AddCode"), com::Variant(lines.join(kCrLf)));
    try {
        com::Variant answered =
            com::call(control.get(), QStringLiteral("Run"), com::Variant(procedure), com::Variant::array(p));
        if (answer) *answer = std::move(answered);
    } catch (const com::Error& e) {
        errorText = failureText(e.number(), e.description());
    }
}

ResultCursor::Site ResultCursor::currentSite(int32_t record) const
{
    if (!property || depth < 1) zkhandler::RaiseInvalidState();
    const ReferenceRecord& r = m_list.records.at(static_cast<size_t>(record));
    return {property.get(), components[static_cast<size_t>(depth)].get(), property->Name(),
            property->Kind() == kxPropertyKindArray, int32_t(r.ElementIndex)};
}

void ResultCursor::ReadValue(int32_t record, com::Variant& value, QString& errorText)
{
    zkhandler::guard(kClass, u"ReadValue", [&] {
        ResultCursor& c = *this;
        errorText.clear();
        const auto [property, component, name, isArray, elementIndex] = currentSite(record);
        const QString script = property->ReadScript();
        if (!script.isEmpty()) {
            // An element of an array property gets its index, as the
            // scanner's read scripts do.
            KX_CALL(runScript(QStringLiteral("Function ") + name + QStringLiteral(" (p())"),
                              QStringLiteral("End Function"), name,
                              isArray ? QStringList{QStringLiteral("Index=p(1)")} : QStringList{}, script,
                              isArray ? std::vector<com::Variant>{com::Variant(int(elementIndex))}
                                      : std::vector<com::Variant>{},
                              &value, errorText));
            return;
        }
        const int32_t dispatchId = property->DispatchID();
        if (dispatchId == -1) {
            errorText =
                QStringLiteral("Property '") + name + QStringLiteral("' has neither a dispatch ID nor a read script.");
            return;
        }
        int32_t errCode = 0;
        QString errMsg;
        switch (property->Kind()) {
        case kxPropertyKindValue:
            value = KX_CALL(c.utility->GetProperty(component, dispatchId, errCode, errMsg));
            if (errCode != 0) {
                errorText = failureText(errCode, errMsg);
            } else if (property->VarType() == com::VT_VARIANT) {
                value = value.deref().isNull() ? com::Variant(QString()) : com::Variant(com::vb::CStr(value));
            }
            break;
        case kxPropertyKindArray:
            // The indexed read raises the host's failure.
            try {
                value = c.utility->GetIndexedProperty(component, dispatchId, com::Variant(int(elementIndex)),
                                                      errCode, errMsg);
                if (errCode != 0) errorText = failureText(errCode, errMsg);
            } catch (const com::Error& e) {
                errorText = failureText(e.number(), e.description());
            }
            break;
        default:
            zkhandler::RaiseInvalidCaseSelector(com::Variant(property->Kind()));
        }
    });
}

void ResultCursor::WriteValue(int32_t record, const com::Variant& value, QString& errorText)
{
    zkhandler::guard(kClass, u"WriteValue", [&] {
        ResultCursor& c = *this;
        errorText.clear();
        const auto [property, component, name, isArray, elementIndex] = currentSite(record);
        const QString script = property->WriteScript();
        if (!script.isEmpty()) {
            // An element of an array property gets its index, so the script
            // writes the element the value was found in.
            const com::Variant v = value.deref();
            KX_CALL(runScript(QStringLiteral("Sub SetValue(p())"), QStringLiteral("End Sub"),
                              QStringLiteral("SetValue"),
                              isArray ? QStringList{name + QStringLiteral("=p(1)"), QStringLiteral("Index=p(2)")}
                                      : QStringList{name + QStringLiteral("=p(1)")},
                              script,
                              isArray ? std::vector<com::Variant>{v, com::Variant(int(elementIndex))}
                                      : std::vector<com::Variant>{v},
                              nullptr, errorText));
            return;
        }
        const int32_t dispatchId = property->DispatchID();
        if (dispatchId == -1) {
            errorText =
                QStringLiteral("Property '") + name + QStringLiteral("' has neither a dispatch ID nor a write script.");
            return;
        }
        const int32_t kind = property->Kind();
        if (kind != kxPropertyKindValue && kind != kxPropertyKindArray)
            zkhandler::RaiseInvalidCaseSelector(com::Variant(kind));
        try {
            if (kind == kxPropertyKindValue)
                c.utility->PutProperty(component, dispatchId, value.deref());
            else
                c.utility->PutIndexedProperty(component, dispatchId, com::Variant(int(elementIndex)), value.deref());
        } catch (const com::Error& e) {
            errorText = failureText(e.number(), e.description());
        }
    });
}

}  // namespace kxlib

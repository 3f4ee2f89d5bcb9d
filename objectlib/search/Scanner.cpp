#include "Scanner.h"

#include "../projects/ItemStream.h"
#include "../projects/Object.h"

#include "../TypeLibrary.h"
#include "../interfaces/Interfaces.h"
#include "../interfaces/SchemaInterfaces.h"
#include "../problems/SchemaProblems.h"
#include "../problems/SolutionHost.h"
#include "../projects/Project.h"
#include "../documents/GlobalObjectInterface.h"
#include "../errors/Utility.h"

#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <com/VbText.h>
#include <support/GlobalUtility.h>
#include <support/ScanBuffer.h>
#include <zkhandler.h>

#include <QVarLengthArray>

#include <vector>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

// The names of the guards the scan opens per object and per value, with
// their lengths known when compiled.
constexpr QStringView kClass = u"Scanner";
constexpr QStringView kScanObject = u"ScanObject";
constexpr QStringView kReadValue = u"ReadValue";
constexpr int32_t kErrNoReadMethod = -32767;
const QString kCrLf = u"\r\n"_s;

// A count or index held in 16 bits; beyond that the scan ends.
int16_t narrow(int64_t n)
{
    if (n < INT16_MIN || n > INT16_MAX) throw com::vbError(6);
    return int16_t(n);
}

QString interfaceNameOf(_ClassDefinition* cls)
{
    const auto parent = cls->Parent();
    return parent ? parent->Name() : QString();
}

// The class that lists a property.
com::ComPtr<_ClassDefinition> ownerOf(_PropertyDefinition* property)
{
    const auto parent = property->Parent();
    return parent ? parent.as<_ClassDefinition>() : nullptr;
}

// The property definitions of a class and their kinds: few per class, so
// kept in the scanning frame.
using Definitions = QVarLengthArray<com::ComPtr<_PropertyDefinition>, 16>;
using Kinds = QVarLengthArray<int32_t, 16>;

// The property definitions of a class, in list order, into `list` (empty).
void propertiesOf(_ClassDefinition* cls, Definitions& list)
{
    const auto properties = cls->Properties();
    if (!properties) return;
    std::vector<com::ComPtr<_Property>> items;
    properties->AppendInOrder(items);
    list.reserve(qsizetype(items.size()));
    for (const auto& item : items) list.push_back(item.as<_PropertyDefinition>());
}

// The facts of a definition that the scan reads per value: those it has at
// hand (_PropertyDefinition::KnownFacts), else through the getter (which
// derives, and raises what deriving raises).
int32_t kindOf(_PropertyDefinition* property)
{
    if (const auto facts = property->KnownFacts()) return facts->kind;
    return property->Kind();
}

int32_t dispatchIdOf(_PropertyDefinition* property)
{
    if (const auto facts = property->KnownFacts()) return facts->dispatchId;
    return property->DispatchID();
}

int32_t varTypeOf(_PropertyDefinition* property)
{
    if (const auto facts = property->KnownFacts()) return facts->varType;
    return property->VarType();
}

// HasPropertyPut and IsUpdatable together.
bool isWritable(_PropertyDefinition* property)
{
    if (const auto facts = property->KnownFacts()) return facts->hasPut && facts->isUpdatable;
    return property->HasPropertyPut() && property->IsUpdatable();
}

// A count written as plain decimal digits (at most four), read directly;
// -1 for any other text, which the general numeric reading or the script
// then decides.
int32_t plainCount(const QString& text)
{
    if (text.isEmpty() || text.size() > 4) return -1;
    int32_t n = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9') return -1;
        n = n * 10 + (u - u'0');
    }
    return n;
}

// A failure to set up a script (create the control, Reset, AddCode): it
// ends the scan, unlike an error of the script's run.
struct ScriptSetupError {
    com::Error error;
};

bool isObjectKind(int32_t kind) { return kind == kxPropertyKindObject || kind == kxPropertyKindObjectArray; }

}  // namespace

// A problem site: a text, or its parent's followed by ".Name", ("Name") or
// (index), or its parent's as it is. The text is made on first use (most
// scans log no problem) and kept; a parent outlives its children, which
// lie in the frames of the calls below it.
class Scanner::Site {
public:
    explicit Site(QString text) : m_text(std::move(text)), m_made(true) {}
    static Site same(const Site& parent) { return Site(parent, Same, QString(), 0); }
    static Site member(const Site& parent, const QString& name) { return Site(parent, Member, name, 0); }
    static Site named(const Site& parent, const QString& name) { return Site(parent, Named, name, 0); }
    static Site indexed(const Site& parent, int index) { return Site(parent, Indexed, QString(), index); }

    const QString& text() const
    {
        if (!m_made) {
            const QString& parent = m_parent->text();
            switch (m_kind) {
            case Same: m_text = parent; break;
            case Member: m_text = parent + u'.' + m_name; break;
            case Named: m_text = parent + Utility::NamedSiteKey(m_name); break;
            case Indexed: m_text = parent + u'(' + QString::number(m_index) + u')'; break;
            }
            m_made = true;
        }
        return m_text;
    }

private:
    enum Kind { Same, Member, Named, Indexed };
    Site(const Site& parent, Kind kind, const QString& name, int index)
        : m_parent(&parent), m_kind(kind), m_name(name), m_index(index)
    {
    }

    const Site* m_parent = nullptr;
    Kind m_kind = Same;
    QString m_name;
    int m_index = 0;
    mutable QString m_text;
    mutable bool m_made = false;
};

namespace {

// The problem site of a property.
QString propertySite(const QString& siteName, _PropertyDefinition* property, int index)
{
    if (property->IsTransparent()) return siteName;
    QString site = siteName + u'.' + property->Name();
    if (index != -1) site += u'(' + QString::number(index) + u')';
    return site;
}

// The text of a value read through a VARIANT-typed property.
com::Variant variantText(const com::Variant& read)
{
    const com::Variant& value = read.deref();
    if (value.isNull()) return com::Variant(QString());
    const com::VARTYPE vt = value.vt();
    if ((vt & com::VT_ARRAY) || vt == com::VT_DISPATCH || vt == com::VT_UNKNOWN || vt == com::VT_ERROR ||
        vt == com::VT_RECORD)
        items::RaiseUnsupportedVariant(vt);
    return com::Variant(com::vb::CStr(value));
}

}  // namespace

const com::CLSID& Scanner::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{D3A85F20-7C41-4E9B-8B26-F05C9E17D4A8}"_s);
    return id;
}

const com::InterfaceDescription& Scanner::dispatchTable()
{
    static const auto table = com::InterfaceTable<_Scanner>(u"_Scanner"_s)
                                  .library(&typeLibrary)
                                  .method(u"Scan"_s, 1, &_Scanner::Scan,
                                          {"ProjectName", "CollectionName", "ObjectName", "ObjectIsUpdatable",
                                           "InnerObject", "ScanBufferName"});
    return table;
}

void Scanner::logProblem(IProblem* problem, const QString& method, bool retryable, bool& retry)
{
    retry = false;
    zkhandler::LogProblem(problem, u"kxlib"_s, kClass.toString(), method, retryable, retry);
    if (!retry) m_target->RecordScanningError();
}

void Scanner::release()
{
    m_target = nullptr;
    m_scriptControl = nullptr;
}

void Scanner::LocalScan(Project* project, const QString& collectionName, const QString& objectName,
                        bool objectIsUpdatable, kxlib::Object* object, kxdrv::IObject* innerObject)
{
    zkhandler::CapturedError captured;
    try {
        const Site projectSite(KX_CALL(project->Name()));
        const Site siteName = Site::member(projectSite, collectionName);
        m_target = com::ComPtr<kxlib::Object>(object);
        m_objectIsUpdatable = objectIsUpdatable;
        const auto component = KX_CALL(zkcom::GlobalUtility::defaultInterfaceOf(innerObject));
        KX_CALL(walk(u"LocalScan"_s, siteName, collectionName, objectName, component.get()));
        release();
        return;
    } catch (const com::Error& e) {
        zkhandler::CaptureError(e, captured, kClass, u"LocalScan", zkhandler::LineOf(e, __LINE__));
    } catch (const std::exception& e) {
        zkhandler::CaptureError(zkhandler::FromStdException(e), captured, kClass, u"LocalScan", __LINE__);
    }
    try {
        release();
    } catch (...) {
    }
    zkhandler::PromoteCaptured(captured);
}

void Scanner::Scan(const QString& ProjectName, const QString& CollectionName, const QString& ObjectName,
                   bool ObjectIsUpdatable, com::IDispatch* InnerObject, const QString& ScanBufferName)
{
    zkhandler::CapturedError captured;
    const auto suppressor = zkhandler::SuppressAlerts();
    try {
        m_target = make<kxlib::Object>();
        m_target->InitializeForScan(ObjectName);
        m_objectIsUpdatable = ObjectIsUpdatable;
        auto buffer = com::make<zkcom::ScanBuffer>();
        KX_CALL(buffer->Initialize(ScanBufferName, 1));
        const Site projectSite(ProjectName);
        const Site siteName = Site::member(projectSite, CollectionName);
        const auto component = KX_CALL(zkcom::GlobalUtility::defaultInterfaceOf(InnerObject));
        if (auto interfaces = SolutionHost::Interfaces())
            if (auto* documents = dynamic_cast<Interfaces*>(interfaces.get())) KX_CALL(documents->Refresh());
        KX_CALL(walk(u"Scan"_s, siteName, CollectionName, ObjectName, component.get()));
        KX_CALL(m_target->SaveScanBuffer(buffer.get()));
        m_target->TearDown();
        release();
        return;
    } catch (const com::Error& e) {
        zkhandler::CaptureError(e, captured, kClass, u"Scan", zkhandler::LineOf(e, __LINE__));
    } catch (const std::exception& e) {
        zkhandler::CaptureError(zkhandler::FromStdException(e), captured, kClass, u"Scan", __LINE__);
    }
    try {
        if (m_target) m_target->TearDown();
        release();
    } catch (...) {
    }
    zkhandler::PromoteCaptured(captured);
}

void Scanner::walk(const QString& entry, const Site& siteName, const QString& collectionName,
                   const QString& objectName, com::IDispatch* component)
{
    com::ComPtr<_Class> found;
    QString typeLibId, classId, interfaceId, progId;
    KX_CALL(Utility::GlobalObject()->Classify(component, found, typeLibId, classId, interfaceId, progId));
    const auto cls = found ? found.as<_ClassDefinition>() : nullptr;
    if (!cls) {
        auto problem = make<prbClassifyComponent>();
        problem->Initialize(siteName.text(), typeLibId, classId, interfaceId, progId);
        bool retry = false;
        logProblem(problem.get(), entry, false, retry);
        return;
    }
    KX_CALL(ScanObject(siteName, collectionName, objectName, 0, -1, cls.get(), component));
}

void Scanner::ScanObject(const Site& siteName, const QString& propertyName, const QString& elementName,
                         int depth, int index, _ClassDefinition* cls, com::IDispatch* component)
{
    zkhandler::guard(kClass, kScanObject, [&] {
        depth = uint8_t(depth + 1);
        const QString interfaceName = KX_CALL(interfaceNameOf(cls));
        const QString className = KX_CALL(cls->Name());
        QString name = elementName;
        if (name.isEmpty() && index >= 0) {
            const int32_t identifier = KX_CALL(cls->IdentifierDispatchID());
            if (identifier != -1) {
                for (bool retry = true; retry;) {
                    retry = false;
                    int32_t errCode = 0;
                    QString errMsg;
                    com::Variant value;
                    try {
                        value = zkcom::GlobalUtility::readProperty(component, identifier, errCode, errMsg);
                    } catch (const com::Error& e) {
                        errCode = e.number();
                        errMsg = e.description();
                    }
                    if (errCode != 0) {
                        auto problem = make<prbGetComponentName>();
                        problem->Initialize(interfaceName, className, errCode, errMsg);
                        logProblem(problem.get(), u"ScanObject"_s, true, retry);
                    } else {
                        name = KX_CALL(com::vb::CStr(value));
                    }
                }
            }
        }

        ObjectCache& cache = m_target->Cache();
        if (!name.isEmpty()) {
            KX_CALL(cache.AddNamedComponent(interfaceName, className, propertyName, uint8_t(depth), name));
        } else if (index >= 0) {
            KX_CALL(cache.AddIndexedComponent(interfaceName, className, propertyName, uint8_t(depth),
                                              int16_t(index)));
        } else {
            KX_CALL(cache.AddUnindexedComponent(interfaceName, className, propertyName, uint8_t(depth)));
        }

        const Site site = !name.isEmpty() ? Site::named(siteName, name)
                          : index >= 0    ? Site::indexed(siteName, index)
                                          : Site::same(siteName);
        Definitions properties;
        KX_CALL(propertiesOf(cls, properties));
        Kinds kinds;
        kinds.reserve(properties.size());
        for (const auto& property : properties) kinds.push_back(KX_CALL(kindOf(property.get())));
        // Values first, then objects, then collections, so that every value
        // item follows its own component.
        for (int32_t pass : {kxPropertyKindValue, kxPropertyKindArray, kxPropertyKindObject,
                             kxPropertyKindObjectArray, kxPropertyKindCollection}) {
            for (qsizetype p = 0; p < properties.size(); ++p) {
                if (kinds[p] != pass) continue;
                _PropertyDefinition* property = properties[p].get();
                switch (pass) {
                case kxPropertyKindValue:
                case kxPropertyKindObject: KX_CALL(ReadValue(site, property, pass, depth, component, -1)); break;
                case kxPropertyKindArray:
                case kxPropertyKindObjectArray: {
                    const int16_t n = narrow(KX_CALL(ReadCount(property, component)));
                    if (n <= 0) break;
                    const int base = KX_CALL(property->IsOneBased()) ? 1 : 0;
                    narrow(int64_t(base) + n - 1);
                    for (int i = base; i <= base + n - 1; ++i)
                        KX_CALL(ReadValue(site, property, pass, depth, component, i));
                    break;
                }
                default: KX_CALL(ScanCollection(site, property, depth, component)); break;
                }
            }
        }
    });
}

com::ComPtr<com::IDispatch> Scanner::ScriptControl()
{
    if (!m_scriptControl) {
        auto control = KX_CALL(com::createObject(u"MSScriptControl.ScriptControl"_s));
        KX_CALL(com::putProperty(control.get(), u"Language"_s, com::Variant(u"VBScript"_s)));
        m_scriptControl = control;
    }
    return m_scriptControl;
}

com::Variant Scanner::runScript(const QString& functionName, const QString& className, const QString& body,
                                com::IDispatch* component, int index)
{
    QString text = u"Function "_s + functionName + u"(p())"_s + kCrLf + u"Set "_s + className + u"=p(0)"_s + kCrLf;
    if (index != -1) text += u"Index=p(1)"_s + kCrLf;
    text += body + kCrLf + u"End Function"_s;
    com::ComPtr<com::IDispatch> control;
    try {
        control = KX_CALL(ScriptControl());
        KX_CALL(com::call(control.get(), u"Reset"_s));
        KX_CALL(com::call(control.get(), u"AddCode"_s, com::Variant(text)));
    } catch (const com::Error& e) {
        throw ScriptSetupError{e};
    }
    auto arguments = com::SafeArray::vector(com::VT_VARIANT, 0, 3);
    arguments->element(0) = com::Variant(component);
    if (index != -1) arguments->element(1) = com::Variant(short(index));
    return com::call(control.get(), u"Run"_s, com::Variant(functionName), com::Variant::array(arguments));
}

void Scanner::ReadValue(const Site& siteName, _PropertyDefinition* property, int32_t kind, int depth,
                        com::IDispatch* component, int index)
{
    zkhandler::guard(kClass, kReadValue, [&] {
        const QString propertyName = KX_CALL(property->Name());
        const bool objectValued = isObjectKind(kind);
        // The names of the owning class and its interface go only into a
        // problem and a script: they are read when one needs them.
        const auto classNameOf = [&] {
            const auto owner = KX_CALL(ownerOf(property));
            return owner ? KX_CALL(owner->Name()) : QString();
        };
        const auto reportValue = [&](int32_t number, const QString& description) {
            const auto owner = KX_CALL(ownerOf(property));
            const QString className = owner ? KX_CALL(owner->Name()) : QString();
            const QString interfaceName = owner ? KX_CALL(interfaceNameOf(owner.get())) : QString();
            auto problem = make<prbGetValue>();
            problem->Initialize(propertySite(siteName.text(), property, index), interfaceName, className, propertyName,
                                number, description);
            bool retry = false;
            logProblem(problem.get(), u"ReadValue"_s, false, retry);
        };

        int32_t errCode = 0;
        QString errMsg;
        com::Variant value;
        com::ComPtr<com::IDispatch> object;
        const QString readScript = KX_CALL(property->ReadScript());
        if (!readScript.isEmpty()) {
            try {
                com::Variant result = runScript(propertyName, classNameOf(), readScript, component, index);
                if (objectValued) {
                    const com::Variant& r = result.deref();
                    if (r.vt() == com::VT_DISPATCH) object = com::ComPtr<com::IDispatch>(r.dispatchVal());
                    else if (!r.isEmpty() && !r.isNull()) throw com::vbError(13);
                } else {
                    value = result.deref();
                }
            } catch (const ScriptSetupError& e) {
                throw e.error;
            } catch (const com::Error& e) {
                errCode = e.number();
                errMsg = e.description();
            }
        } else {
            const int32_t dispatchId = KX_CALL(dispatchIdOf(property));
            if (dispatchId == -1) {
                errCode = kErrNoReadMethod;
                errMsg = u"The property has neither a ReadScript nor a DispatchID."_s;
            } else {
                using Reader = zkcom::GlobalUtility;
                try {
                    switch (kind) {
                    case kxPropertyKindArray:
                        value = Reader::readIndexedProperty(component, dispatchId, com::Variant(short(index)), errCode,
                                                            errMsg);
                        break;
                    case kxPropertyKindObject: object = Reader::readObject(component, dispatchId, errCode, errMsg); break;
                    case kxPropertyKindObjectArray:
                        object = Reader::readIndexedObject(component, dispatchId, com::Variant(short(index)), errCode,
                                                           errMsg);
                        break;
                    default: value = Reader::readProperty(component, dispatchId, errCode, errMsg); break;
                    }
                } catch (const com::Error& e) {
                    errCode = e.number();
                    errMsg = e.description();
                }
            }
        }

        if (errCode != 0) {
            if (KX_CALL(property->ErrorIsBenign(errCode))) return;
            reportValue(errCode, errMsg);
            return;
        }

        if (objectValued) {
            if (!object) return;
            com::ComPtr<_ClassDefinition> cls;
            if (const auto ref = KX_CALL(property->RefClass())) cls = ref.as<_ClassDefinition>();
            if (!cls) {
                com::ComPtr<_Class> found;
                QString typeLibId, classId, interfaceId, progId;
                KX_CALL(Utility::GlobalObject()->Classify(object.get(), found, typeLibId, classId, interfaceId,
                                                          progId));
                if (found) cls = found.as<_ClassDefinition>();
                if (!cls) {
                    auto problem = make<prbClassifyComponent>();
                    problem->Initialize(propertySite(siteName.text(), property, index), typeLibId, classId, interfaceId,
                                        progId);
                    bool retry = false;
                    logProblem(problem.get(), u"ReadValue"_s, false, retry);
                    return;
                }
            }
            const Site site =
                KX_CALL(property->IsTransparent()) ? Site::same(siteName) : Site::member(siteName, propertyName);
            KX_CALL(ScanObject(site, propertyName, QString(), depth, index, cls.get(), object.get()));
            return;
        }

        const bool updatable = m_objectIsUpdatable && KX_CALL(isWritable(property));
        try {
            // A text held by value is its own text form.
            if (KX_CALL(varTypeOf(property)) == com::VT_VARIANT && value.vt() != com::VT_BSTR)
                value = variantText(value);
            m_target->Cache().AddValue(propertyName, int16_t(index), value, updatable);
        } catch (const com::Error& e) {
            reportValue(e.number(), e.description());
        }
    });
}

int32_t Scanner::ReadCount(_PropertyDefinition* property, com::IDispatch* component)
{
    return zkhandler::guard(kClass, u"ReadCount", [&]() -> int32_t {
        for (;;) {
            const QString countScript = KX_CALL(property->CountScript());
            if (const int32_t fixed = plainCount(countScript); fixed >= 0) return fixed;
            if (com::text::isNumeric(countScript)) return KX_CALL(com::vb::CLng(com::Variant(com::text::val(countScript))));
            const QString propertyName = KX_CALL(property->Name());
            const auto owner = KX_CALL(ownerOf(property));
            const QString className = owner ? KX_CALL(owner->Name()) : QString();
            try {
                return com::vb::CLng(runScript(propertyName + u"Count"_s, className, countScript, component, -1));
            } catch (const ScriptSetupError& e) {
                throw e.error;
            } catch (const com::Error& e) {
                auto problem = make<prbGetComponentCount>();
                problem->Initialize(owner ? KX_CALL(interfaceNameOf(owner.get())) : QString(), className,
                                    propertyName, e.number(), e.description());
                bool retry = false;
                logProblem(problem.get(), u"ReadCount"_s, true, retry);
                if (!retry) return 0;
            }
        }
    });
}

void Scanner::ScanCollection(const Site& siteName, _PropertyDefinition* property, int depth,
                             com::IDispatch* component)
{
    zkhandler::guard(kClass, u"ScanCollection", [&] {
        const QString propertyName = KX_CALL(property->Name());
        const Site site = Site::member(siteName, propertyName);
        const auto owner = KX_CALL(ownerOf(property));
        const QString className = owner ? KX_CALL(owner->Name()) : QString();
        const QString interfaceName = owner ? KX_CALL(interfaceNameOf(owner.get())) : QString();
        const auto report = [&](IProblem* problem) {
            bool retry = false;
            logProblem(problem, u"ScanCollection"_s, false, retry);
        };

        int32_t errCode = 0;
        QString errMsg;
        com::ComPtr<com::IDispatch> collection;
        try {
            collection =
                zkcom::GlobalUtility::readObject(component, KX_CALL(property->DispatchID()), errCode, errMsg);
        } catch (const com::Error& e) {
            errCode = e.number();
            errMsg = e.description();
        }
        if (errCode != 0) {
            if (KX_CALL(property->ErrorIsBenign(errCode))) return;
            auto problem = make<prbGetValue>();
            problem->Initialize(site.text(), interfaceName, className, propertyName, errCode, errMsg);
            report(problem.get());
            return;
        }
        if (!collection) return;

        int32_t count = 0;
        try {
            count = com::vb::CLng(com::getProperty(collection.get(), u"Count"_s));
        } catch (const com::Error& e) {
            auto problem = make<prbGetComponentCount>();
            problem->Initialize(interfaceName, className, propertyName, e.number(), e.description());
            report(problem.get());
            return;
        }
        if (count < 1) return;

        const int32_t base = KX_CALL(property->IsOneBased()) ? 1 : 0;
        com::ComPtr<_ClassDefinition> refClass;
        if (const auto ref = KX_CALL(property->RefClass())) refClass = ref.as<_ClassDefinition>();
        for (int64_t i = base; i <= int64_t(base) + count - 1; ++i) {
            com::ComPtr<com::IDispatch> item;
            try {
                const com::Variant got = com::getProperty(collection.get(), u"Item"_s, com::Variant(int(i)));
                if (got.deref().vt() == com::VT_DISPATCH) item = com::ComPtr<com::IDispatch>(got.deref().dispatchVal());
                else if (!got.deref().isEmpty()) throw com::vbError(13);
            } catch (const com::Error& e) {
                auto problem = make<prbGetComponent>();
                problem->Initialize(interfaceName, className, propertyName, e.number(), e.description());
                report(problem.get());
                continue;
            }
            if (!item) {
                auto problem = make<prbGetComponent>();
                problem->Initialize(interfaceName, className, propertyName, 0, QString());
                report(problem.get());
                continue;
            }
            com::ComPtr<_ClassDefinition> cls = refClass;
            if (!cls) {
                com::ComPtr<_Class> found;
                QString typeLibId, classId, interfaceId, progId;
                KX_CALL(Utility::GlobalObject()->Classify(item.get(), found, typeLibId, classId, interfaceId, progId));
                if (found) cls = found.as<_ClassDefinition>();
                if (!cls) {
                    auto problem = make<prbClassifyComponent>();
                    problem->Initialize(site.text() + u'(' + QString::number(i) + u')', typeLibId, classId, interfaceId,
                                        progId);
                    report(problem.get());
                    continue;
                }
            }
            KX_CALL(ScanObject(site, propertyName, QString(), depth, narrow(i), cls.get(), item.get()));
        }
    });
}

KXLIB_CLASS(Scanner, kCreatable)

}  // namespace kxlib

// Interface: compiling the schema against its type library, and binding
// the platform's driver.
#include "Interface.h"

#include "Class.h"
#include "Properties.h"
#include "Property.h"
#include "SchemaServices.h"

#include "../Object.h"
#include "../problems/DriverProblems.h"
#include "../problems/SchemaProblems.h"
#include "Driver.h"
#include "../errors/DriverEventLog.h"
#include "../documents/Lifecycle.h"
#include "../errors/Utility.h"
#include "../basics/UtilityTypes.h"

#include <com/ClassFactory.h>
#include <os/Process.h>
#include <zkhandler.h>

#include <set>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

enum ScriptType : int32_t { kScriptRead = 0, kScriptWrite = 1, kScriptCount = 2 };

void logFinding(const QString& interfaceName, const QString& className, const QString& propertyName,
                PropertyErrorConstants kind)
{
    auto problem = make<prbCompileProperty>();
    problem->Initialize(interfaceName, className, propertyName, kind);
    bool retry = false;
    zkhandler::LogProblem(problem.get(), u"kxlib"_s, u"Interface"_s, u"Compile"_s, false, retry);
}

}  // namespace

void Interface::Compile()
{
    zkhandler::guard(u"Interface", u"Compile", [&] {
        if (m_compiled) return;
        KX_CALL(Load(false));
        if (!m_dataLoaded || !m_classes) return;
        const int32_t classCount = m_classes->Count();
        for (int32_t c = 0; c < classCount; ++c) {
            Class* cls = m_classes->At(c);
            com::ComPtr<zkcom::IKXTypeInfo> type = cls->TypeInfo();
            if (!type) continue;
            const Utility::Classification k = KX_CALL(Utility::ClassifyTypeInfo(type.get()));
            if (!k.isSearchable) {
                // The class cannot be searched: one finding names it.
                logFinding(m_name, cls->Name(), QString(), kxPropertyErrorMissingReadScript);
                continue;
            }
            std::set<QString> members;  // searchable members, hidden ones too, by name without case
            if (k.defaultInterface) {
                const int16_t count = k.defaultInterface->MemberCount();
                for (int16_t m = 0; m < count; ++m) {
                    com::ComPtr<zkcom::IMember> member = k.defaultInterface->GetMember(m);
                    if (KX_CALL(Utility::ClassifyMember(member.get())).isSearchable)
                        members.insert(member->Name().toLower());
                }
            }
            Properties* props = cls->PropertyList();
            const int32_t propCount = props ? props->Count() : 0;
            for (int32_t p = 0; p < propCount; ++p) {
                Property* property = props->At(p);
                const QString name = property->Name();
                const int32_t kind = property->Kind();
                if (kind == kxPropertyKindArray || kind == kxPropertyKindObjectArray) {
                    if (property->CountScript().isEmpty())
                        logFinding(m_name, cls->Name(), name, kxPropertyErrorMissingCountScript);
                    else if (!SchemaServices::ValidateScript(kScriptCount, property->CountScript()))
                        logFinding(m_name, cls->Name(), name, kxPropertyErrorInvalidCountScript);
                }
                if (property->DispatchID() == -1) {
                    if (property->ReadScript().isEmpty())
                        logFinding(m_name, cls->Name(), name, kxPropertyErrorMissingReadScript);
                    else if (!SchemaServices::ValidateScript(kScriptRead, property->ReadScript()))
                        logFinding(m_name, cls->Name(), name, kxPropertyErrorInvalidReadScript);
                    if (!property->WriteScript().isEmpty() &&
                        !SchemaServices::ValidateScript(kScriptWrite, property->WriteScript()))
                        logFinding(m_name, cls->Name(), name, kxPropertyErrorInvalidWriteScript);
                } else {
                    if (!property->ReadScript().isEmpty())
                        logFinding(m_name, cls->Name(), name, kxPropertyErrorRedundantReadScript);
                    if (!members.count(name.toLower()))
                        logFinding(m_name, cls->Name(), name, kxPropertyErrorMissingMember);
                }
            }
        }
        m_compiled = true;
    });
}

com::ComPtr<_Driver> Interface::Driver()
{
    return zkhandler::guard(u"Interface", u"Driver", [&]() -> com::ComPtr<_Driver> {
        if (m_driver) return m_driver;
        KX_CALL(Load(true));
        if (!m_headerLoaded) return {};
        com::ComPtr<zkcom::IKXTypeLib> lib = TypeLib();
        if (!lib) return {};
        const QString progId = lib->Name() + u".Driver"_s;
        const bool tracing = Utility::DriverEventLogging();
        auto traceFailure = [&](const com::Error& e) {
            if (!tracing) return;
            Utility::AddDriverEventParam(u"ErrCode"_s, QString::number(e.number()), true);
            Utility::AddDriverEventParam(u"ErrMsg"_s, e.description(), true);
        };

        if (tracing) Utility::BeginDriverEvent(m_name, u".Driver.New(\""_s + progId + u"\")"_s);
        com::ComPtr<kxdrv::IDriver> inner;
        try {
            com::ComPtr<com::IDispatch> created = com::createObject(progId);
            inner = created ? created.as<kxdrv::IDriver>() : nullptr;
            if (!inner) throw com::Error(com::E_NOINTERFACE, u"No such interface supported"_s);
        } catch (const com::Error& e) {
            traceFailure(e);
            if (tracing) Utility::EndDriverEvent();
            auto problem = make<prbStartDriver>();
            problem->Initialize(m_name, progId, e.number(), e.description());
            bool retry = false;
            zkhandler::LogProblem(problem.get(), u"kxlib"_s, u"Interface"_s, u"Driver"_s, false, retry);
            return {};
        }
        if (tracing) Utility::EndDriverEvent();

        if (tracing) Utility::BeginDriverEvent(m_name, u"Driver.Initialize"_s);
        com::ComPtr<IProblemLog> processLog = Utility::ProblemLog();
        com::ComPtr<com::IDispatch> log(processLog.get());
        try {
            inner->Initialize(static_cast<int32_t>(os::GetCurrentThreadId()), log);
        } catch (const com::Error& e) {
            traceFailure(e);
            if (tracing) Utility::EndDriverEvent();
            auto problem = make<prbInitializeDriver>();
            problem->Initialize(m_name, e.number(), e.description());
            bool retry = false;
            zkhandler::LogProblem(problem.get(), u"kxlib"_s, u"Interface"_s, u"Driver"_s, false, retry);
            return {};
        }
        if (tracing) Utility::EndDriverEvent();
        // The log the driver leaves in the argument becomes the process's,
        // unless it left none or something that is no problem log.
        if (log.get() != static_cast<com::IDispatch*>(processLog.get())) {
            if (com::ComPtr<IProblemLog> kept = log ? log.as<IProblemLog>() : nullptr) Utility::SetProblemLog(kept);
        }

        auto wrapper = make<kxlib::Driver>();
        KX_CALL(wrapper->Initialize(m_name, inner.get()));
        m_driver = com::ComPtr<_Driver>(wrapper.get());
        return m_driver;
    });
}

void Interface::ShutDownDriver()
{
    if (!m_driver) return;
    com::ComPtr<_Driver> driver = std::move(m_driver);
    driver->ShutDown();
}

}  // namespace kxlib

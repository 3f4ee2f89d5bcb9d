#include "Driver.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "SchemaInterfaces.h"
#include "../problems/DriverProblems.h"
#include "../problems/ObjectProblems.h"
#include "../problems/SolutionHost.h"
#include "../errors/DriverEventLog.h"
#include "../documents/Lifecycle.h"

#include <com/VbErrors.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

QString quoted(const QString& text)
{
    return u"\""_s + text + u"\""_s;
}

// One traced event: begun when logging is on, ended by finish() or when
// the scope ends.
class TracedCall {
public:
    TracedCall(const QString& platform, const QString& callText) : m_on(Utility::DriverEventLogging())
    {
        if (m_on) Utility::BeginDriverEvent(platform, callText);
    }
    ~TracedCall()
    {
        if (m_on && !m_ended) {
            try {
                Utility::EndDriverEvent();
            } catch (const com::Error&) {
                // A log that cannot be written ends with the call's failure.
            }
        }
    }
    void failed(const com::Error& e)
    {
        if (!m_on) return;
        Utility::AddDriverEventParam(u"ErrCode"_s, QString::number(e.number()), true);
        Utility::AddDriverEventParam(u"ErrMsg"_s, e.description(), true);
    }
    void output(const QString& name, const QString& value)
    {
        if (m_on) Utility::AddDriverEventParam(name, value, false);
    }
    void finish()
    {
        if (m_on && !m_ended) {
            m_ended = true;
            Utility::EndDriverEvent();
        }
    }

private:
    bool m_on;
    bool m_ended = false;
};

}  // namespace

const com::CLSID& Driver::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{2F6B8D31-C0A4-4E97-B53D-71E8A2C4F059}"_s);
    return id;
}

const com::InterfaceDescription& Driver::dispatchTable()
{
    using I = _Driver;
    static const auto table = com::InterfaceTable<I>(u"_Driver"_s)
                                  .library(&typeLibrary)
                                  .propget(u"InterfaceName"_s, 1, &I::InterfaceName)
                                  .method(u"LoadBitmap"_s, 2, &I::LoadBitmap, {"BitmapID", "Width", "Height"})
                                  .method(u"GetProject"_s, 3, &I::GetProject, {"ProjectName", "Parameters"})
                                  .method(u"GetProjectParameters"_s, 4, &I::GetProjectParameters,
                                          {"ProjectName", "Parameters", "Description", "DefaultName"})
                                  .method(u"ShutDown"_s, 5, &I::ShutDown);
    return table;
}

void Driver::Initialize(const QString& interfaceName, kxdrv::IDriver* innerDriver)
{
    zkhandler::guard(u"Driver", u"Initialize", [&] {
        m_interfaceName = interfaceName;
        m_inner = com::ComPtr<kxdrv::IDriver>(innerDriver);
        com::ComPtr<_Interfaces> all = SolutionHost::Interfaces();
        com::ComPtr<_Interface> owner = all ? KX_CALL(all->Item(com::Variant(interfaceName))) : nullptr;
        com::ComPtr<_InterfaceDocument> doc = owner ? owner.as<_InterfaceDocument>() : nullptr;
        com::ComPtr<zkcom::IKXTypeLib> lib = doc ? KX_CALL(doc->TypeLib()) : nullptr;
        if (!lib) return;
        m_resourceLibPath = KX_CALL(lib->Path());
        if (m_resourceLibPath.isEmpty()) return;  // a library of no file has no pictures
        m_resources = com::ComPtr<zkcom::IResourceLib>(make<zkcom::ResourceLib>());
        KX_CALL(m_resources->Open(m_resourceLibPath));
    });
}

com::ComPtr<com::IDispatch> Driver::LoadBitmap(int32_t BitmapID, int32_t Width, int32_t Height)
{
    return zkhandler::guard(u"Driver", u"LoadBitmap", [&]() -> com::ComPtr<com::IDispatch> {
        try {
            if (!m_resources) throw com::Error(com::vbErrorHResult(91), u"Object variable not set."_s);
            return m_resources->LoadBitmap(BitmapID, Width, Height);
        } catch (const com::Error& e) {
            auto problem = make<prbLoadBitmap>();
            problem->Initialize(m_interfaceName, m_resourceLibPath, BitmapID, e.number(), e.description());
            bool retry = false;
            zkhandler::LogProblem(problem.get(), u"kxlib"_s, u"Driver"_s, u"LoadBitmap"_s, false, retry);
            return {};
        }
    });
}

com::ComPtr<kxdrv::IProject> Driver::GetProject(const QString& ProjectName, const QString& Parameters)
{
    return zkhandler::guard(u"Driver", u"GetProject", [&]() -> com::ComPtr<kxdrv::IProject> {
        for (;;) {
            TracedCall trace(m_interfaceName,
                             u"Driver.GetProject("_s + quoted(ProjectName) + u", "_s + quoted(Parameters) + u")"_s);
            try {
                com::ComPtr<kxdrv::IProject> project = m_inner->GetProject(ProjectName, Parameters);
                trace.finish();
                return project;
            } catch (const com::Error& e) {
                trace.failed(e);
                trace.finish();
                auto problem = make<prbGetInnerProject>();
                problem->Initialize(ProjectName, m_interfaceName, e.number(), e.description());
                bool retry = false;
                zkhandler::LogProblem(problem.get(), u"kxlib"_s, u"Driver"_s, u"GetProject"_s, true, retry);
                if (!retry) return {};
            }
        }
    });
}

bool Driver::GetProjectParameters(const QString& ProjectName, QString& Parameters, QString& Description,
                                  QString& DefaultName)
{
    return zkhandler::guard(u"Driver", u"GetProjectParameters", [&] {
        for (;;) {
            TracedCall trace(m_interfaceName, u"Driver.GetProjectParameters("_s + quoted(ProjectName) + u")"_s);
            try {
                const bool answer = m_inner->GetProjectParameters(Parameters, Description, DefaultName);
                trace.output(u"Parameters"_s, Parameters);
                trace.output(u"Description"_s, Description);
                trace.output(u"DefaultName"_s, DefaultName);
                trace.finish();
                return answer;
            } catch (const com::Error& e) {
                trace.failed(e);
                trace.finish();
                auto problem = make<prbGetProjectParameters>();
                problem->Initialize(ProjectName, m_interfaceName, e.number(), e.description());
                bool retry = false;
                zkhandler::LogProblem(problem.get(), u"kxlib"_s, u"Driver"_s, u"GetProjectParameters"_s, true,
                                      retry);
                if (!retry) return false;
            }
        }
    });
}

void Driver::ShutDown()
{
    zkhandler::guard(u"Driver", u"ShutDown", [&] {
        for (;;) {
            TracedCall trace(m_interfaceName, u"Driver.ShutDown"_s);
            try {
                m_inner->ShutDown();
                trace.finish();
                return;
            } catch (const com::Error& e) {
                trace.failed(e);
                trace.finish();
                auto problem = make<prbShutdownDriver>();
                problem->Initialize(m_interfaceName, e.number(), e.description());
                bool retry = false;
                zkhandler::LogProblem(problem.get(), u"kxlib"_s, u"Driver"_s, u"ShutDown"_s, true, retry);
                if (!retry) return;
            }
        }
    });
}

KXLIB_CLASS(Driver, kNotCreatable)

}  // namespace kxlib

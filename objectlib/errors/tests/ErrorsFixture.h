#pragma once
// A test fixture for the error handling: its own registry root and home
// folder, a fresh process problem log, the test's copy of the error module
// bound to the object library, a scripted problem alert and recorded
// message boxes.

#include <contracts/ErrorInterfaces.h>
#include <errors/ProblemAlert.h>
#include <errors/ProblemLog.h>
#include <Object.h>
#include <basics/WorkspaceServices.h>
#include <TypeLibrary.h>
#include <errors/Utility.h>

#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>

namespace kxtest {

// The alert as the tests drive it: answers OK, Retry or Abort, and may run
// code while it is shown.
struct ScriptedAlert {
    enum Choice { OK, Retry, Abort };
    Choice choice = OK;
    int shown = 0;
    std::function<void()> whileShown;
};

class ErrorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registry.isValid() && home.isValid());
        // What the test installs in the workspace's service root goes with it.
        services.emplace();
        qputenv("KESTRIX_REGISTRY", registry.path().toLocal8Bit());
        qputenv("HOME", home.path().toLocal8Bit());
        zkhandler::BindComponent(kxlib::Utility::ErrorModuleBinding());
        log = kxlib::make<kxlib::ProblemLog>();
        kxlib::Utility::SetProblemLog(log);
        kxlib::Utility::SetDiagnosticMode(false);
        kxlib::Utility::SetProfilingEnabled(false);
        auto state = alert;
        root().set<kxlib::ProblemAlert::FactorySlot>([state] {
            struct A : kxlib::ProblemAlert {
                std::shared_ptr<ScriptedAlert> s;
                void Interact(kxlib::IProblem* problem, bool, bool& abort, bool& retry) override
                {
                    ++s->shown;
                    (void)problem->Description();
                    if (s->whileShown) s->whileShown();
                    abort = s->choice == ScriptedAlert::Abort;
                    retry = s->choice == ScriptedAlert::Retry;
                }
            };
            auto a = std::make_unique<A>();
            a->s = state;
            return std::unique_ptr<kxlib::ProblemAlert>(std::move(a));
        });
        responder = std::make_unique<ui::ModalBroker::Scoped>([this](const ui::ModalQuestion& q) {
            messages << q.text;
            titles << q.title;
            return ui::ModalAnswer{q.defaultResult, {}, 0};
        });
    }
    void TearDown() override
    {
        kxlib::Utility::SetProblemLog(nullptr);
        responder.reset();
        services.reset();
    }

    // The test's own service root.
    kxlib::WorkspaceServices& root() { return **services; }

    QTemporaryDir registry;
    QTemporaryDir home;
    std::optional<kxlib::WorkspaceServices::Scoped> services;
    com::ComPtr<kxlib::ProblemLog> log;
    std::shared_ptr<ScriptedAlert> alert = std::make_shared<ScriptedAlert>();
    std::unique_ptr<ui::ModalBroker::Scoped> responder;
    QStringList messages;
    QStringList titles;
};

// Files of this process cannot grow beyond `bytes` while the object lives:
// a write past it fails (also for a privileged user) instead of raising
// SIGXFSZ. Zero: no write to a file succeeds.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
};

}  // namespace kxtest

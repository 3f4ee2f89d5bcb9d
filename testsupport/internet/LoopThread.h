#pragma once
// The thread of a test server and its event loop. Events reach another
// thread only while an application object exists: ensureApplication makes
// a QCoreApplication for the rest of the program when it has none, so a
// program that needs a QApplication makes its own before its first server.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace kxtest {

class LoopThread : public QThread {
public:
    static void ensureApplication()
    {
        if (QCoreApplication::instance()) return;
        static int argc = 1;
        static char name[] = "kxtest";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }

    void stopLoop()
    {
        m_quit = true;
        if (QAbstractEventDispatcher* d = eventDispatcher()) d->wakeUp();
        wait();
    }

protected:
    void run() override
    {
        while (!m_quit) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

private:
    std::atomic<bool> m_quit{false};
};

}  // namespace kxtest

#pragma once
// The thread of a test server and its event loop. Events reach another
// thread only while an application object exists: ensureApplication makes
// a QCoreApplication for the rest of the program when it has none, so a
// program that needs a QApplication makes its own before its first server.
// The loop is the thread's own (exec), so stopping it is QThread's quit,
// safe from any thread and before or after the loop starts; nothing reaches
// the loop's dispatcher once the thread may have ended and deleted it.

#include <QCoreApplication>
#include <QThread>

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
        quit();
        wait();
    }

protected:
    void run() override { exec(); }
};

}  // namespace kxtest

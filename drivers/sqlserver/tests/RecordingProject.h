#pragma once
// A project whose change scripts are kept as they go to the server, for the
// tests that check a statement's exact text (and that none was sent). It is
// initialised by the test (Project::Initialize) and detached from its
// driver before the driver shuts down (DetachParent). One thread.
#include <Project.h>

#include <QStringList>

namespace kxsq70test {

class RecordingProject : public kxsq70::Project {
public:
    void ExecuteTransaction(const QString& Script) override
    {
        scripts << Script;
        Project::ExecuteTransaction(Script);
    }
    QStringList scripts;
};

}  // namespace kxsq70test

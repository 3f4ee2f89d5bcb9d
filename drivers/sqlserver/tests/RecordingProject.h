#pragma once
// A project whose change scripts are kept as they go to the server, for the
// tests that check a statement's exact text (and that none was sent). open
// initialises it on the driver; the test detaches it from the driver
// (DetachParent) before the driver shuts down. One thread.
#include <Driver.h>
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
    // A project "Shop" of the driver with the parameter text.
    static com::ComPtr<RecordingProject> open(kxsq70::Driver* driver, const QString& parameters)
    {
        auto p = com::make<RecordingProject>();
        p->Initialize(driver, QStringLiteral("Shop"), parameters);
        return p;
    }
    QStringList scripts;
};

}  // namespace kxsq70test

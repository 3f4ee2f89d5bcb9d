#pragma once
// Options: the driver's one setting, the path of the IDE program to start
// (VB6ExePath in the VB6 build, VB5ExePath in the VB5 build), for the
// current user. Not creatable; one per process, made and loaded by
// Options::current() at its first call.
//
// Load: the default is the program that project files are associated with
// (os::FindExecutable on a probe file "kxtest29837.vbp" in the temporary
// folder) when its name ends in the build's program name ("vb6.exe",
// compared without regard to case), else the fixed program: the installed
// program of the build's version (its stand-in registration "VB5"/"VB6"),
// or without one the build's program name in the home folder; a value stored under the build's
// registry key wins over the default. The probe is created only when no
// entry of that name exists, exclusively and never through a link, and is
// left as it is otherwise; the VB5 build deletes it afterwards when it is a
// regular file, ignoring any error.
// Save: stores the path; the fixed program (exactly, case-sensitive)
// deletes the stored value.
//
// Failures: com::Error with this library's context line: a probe that
// cannot be created (other than because it exists) or a registry that
// cannot be read fails Load, leaving the path as it was; a key that cannot
// be written fails Save. Concurrency: the caller's thread.

#include <com/DispatchObject.h>

namespace kxvb {

struct _Options : com::IDispatch {
    static const com::IID& iid();
    virtual void putExePath(const QString& path) = 0;
    virtual QString ExePath() = 0;
    virtual void Load() = 0;
    virtual void Save() = 0;
};

class Options : public com::DispatchObject<Options, _Options> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // The process's (the current instance's) Options, loaded at the first
    // call; a failing first Load is raised, the object kept all the same.
    static com::ComPtr<Options> current();

    void putExePath(const QString& path) override;
    QString ExePath() override;
    void Load() override;
    void Save() override;

    // The probe file's path and the fixed program's: the installed program of
    // this build's version (its stand-in registration), else VB#.exe in the
    // home folder.
    static QString probePath();
    static QString fixedProgram();

private:
    QString m_path;
};

}  // namespace kxvb

#pragma once
// Scanner: reads one live design object into the scanned-value cache of an
// Object. It classifies the object against the interface definitions,
// reads every property its class lists (by dispatch id, or through the
// property's read and count scripts in the Script Control) and follows the
// properties that lead to further objects and collections, recording each
// component and value through the cache's sinks. All values of a component
// are recorded before any of its sub-components.
//
// Two entries: LocalScan, in the library's own process, into the cache of
// the library's Object; and the public Scan, inside a host process, into a
// free-standing Object that is then written into a named scan buffer.
//
// Failure behaviour: a component that cannot be classified, named, counted
// or read is logged as a problem (prbClassifyComponent, prbGetComponentName,
// prbGetComponentCount, prbGetComponent, prbGetValue) and marks the scan
// (Object::RecordScanningError); the walk goes on. Errors a property's
// definition declares benign are skipped silently. Other errors end the
// scan and reach the caller after the target and the Script Control are
// released: a failure of the Script Control's Reset or AddCode, a
// component deeper than 15, a count or index beyond 32,767 (overflow), an
// identifier without a text form, an error of the schema objects or of the
// classification. Scan keeps problem alerts off for its whole run.
//
// Concurrency: one scan at a time per scanner, on the calling thread.
// Lifetime: the target and the Script Control are held for one scan only.

#include <Kxlib.h>
#include <errors/ErrorInterfaces.h>

#include <com/DispatchObject.h>

#include <driverapi/DriverInterfaces.h>
#include <support/GlobalUtility.h>

#include <QString>

namespace kxlib {

class Object;
class Project;
struct _ClassDefinition;
struct _PropertyDefinition;

struct _Scanner : com::IDispatch {
    KXLIB_DECLARE_IID("{9E4C2B71-5A3D-4F86-B0C7-2D8E61F4A935}")
    // Scans InnerObject inside the calling process and writes the result
    // into the scan buffer named ScanBufferName (which must exist).
    virtual void Scan(const QString& ProjectName, const QString& CollectionName, const QString& ObjectName,
                      bool ObjectIsUpdatable, com::IDispatch* InnerObject, const QString& ScanBufferName) = 0;
};

class KXLIB_API Scanner : public com::DispatchObject<Scanner, _Scanner> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Scan(const QString& ProjectName, const QString& CollectionName, const QString& ObjectName,
              bool ObjectIsUpdatable, com::IDispatch* InnerObject, const QString& ScanBufferName) override;

    // Scans InnerObject into the cache of `object` (which the caller has
    // cleared). The driver object is in read mode while this runs.
    void LocalScan(Project* project, const QString& collectionName, const QString& objectName,
                   bool objectIsUpdatable, kxlib::Object* object, kxdrv::IObject* innerObject);

private:
    // The problem site of a component, made into text only when a problem
    // names it (Scanner.cpp).
    class Site;

    // Classifies the object and walks it; `entry` names the scan's entry
    // in the problems it logs.
    void walk(const QString& entry, const Site& siteName, const QString& collectionName,
              const QString& objectName, com::IDispatch* component);
    void ScanObject(const Site& siteName, const QString& propertyName, const QString& elementName, int depth,
                    int index, _ClassDefinition* cls, com::IDispatch* component);
    // `kind` is the property's Kind, which the caller has read.
    void ReadValue(const Site& siteName, _PropertyDefinition* property, int32_t kind, int depth,
                   com::IDispatch* component, int index);
    int32_t ReadCount(_PropertyDefinition* property, com::IDispatch* component);
    void ScanCollection(const Site& siteName, _PropertyDefinition* property, int depth,
                        com::IDispatch* component);
    com::ComPtr<com::IDispatch> ScriptControl();
    // Loads one generated function and runs it with the component (and the
    // index when not -1) as its argument array.
    com::Variant runScript(const QString& functionName, const QString& className, const QString& body,
                           com::IDispatch* component, int index);
    void logProblem(IProblem* problem, const QString& method, bool retryable, bool& retry);
    void release();

    com::ComPtr<kxlib::Object> m_target;
    bool m_objectIsUpdatable = false;
    com::ComPtr<com::IDispatch> m_scriptControl;
};

}  // namespace kxlib
